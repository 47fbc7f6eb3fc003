#!/usr/bin/env bash
# How many frames a live recording captures here: the day hike recorded live in the real
# application under Xvfb (the window of the window tests, 800x560), against the fixture server,
# from the start to the automatic stop of an animation of SECONDS. Live capture keeps what the
# renderer drew in real time, so on software rendering this is far below SECONDS x 30; compare
# with the frame-exact export (bench/render_full.sh).
#   bench/live_recording.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${CRESTOVA_BUILD_DIR:-$root/build}}"
seconds="${2:-20}"
probe="$build/tests/e2e/crestova_record_probe"
server="$build/tools/crestova-fixture-server"
for f in "$probe" "$server"; do
  [ -x "$f" ] || { echo "missing $f (build crestova_record_probe and crestova-fixture-server)" >&2; exit 1; }
done

work="$(mktemp -d)"
source "$root/bench/fixture_server.sh"
serve_fixtures "$server" "$work"

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), cores: $(nproc)"
out="$work/live.webm"
"$root/tests/e2e/run_in_xvfb.sh" "$probe" "$out" "$seconds" 2>&1 | grep -E '^(map|saved|recorded|page:)' || true
[ -s "$out" ] || { echo "no video was written" >&2; exit 1; }
info=$(ffprobe -v error -count_frames -select_streams v:0 \
  -show_entries stream=codec_name,width,height,nb_read_frames -show_entries format=duration \
  -of default=noprint_wrappers=1 "$out" | tr '\n' ' ')
echo "file: $(stat -c %s "$out") bytes; ffprobe: $info"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$out")
awk -v f="$frames" -v n="$seconds" 'BEGIN { printf "%d frames for %s s of animation: %.2f per second (30 asked)\n", f, n, f / n }'
