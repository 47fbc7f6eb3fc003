#!/usr/bin/env bash
# The full-size frame-exact export from the command line, once: the day hike at 1920x1080, 30 fps,
# 20 s (600 frames) while the virtual screen is 1280x800, against the fixture server. Reports the
# wall time, the per-frame split the render prints (waiting for the renderer, capture), the encoding
# of the film's own frames (platform_video_encode_bench), and what ffprobe counts in the file. Too slow
# for the test suite on software rendering (0.5-2 s a frame); the window test runs a short export.
#   bench/render_full.sh [BUILD_DIR] [SIZE] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${CRESTOVA_BUILD_DIR:-$root/build}}"
size="${2:-1920x1080}"
seconds="${3:-20}"
app="$build/src/crestova"
server="$build/tools/crestova-fixture-server"
for f in "$app" "$server"; do
  [ -x "$f" ] || { echo "missing $f (build the targets crestova and crestova-fixture-server)" >&2; exit 1; }
done

work="$(mktemp -d)"
source "$root/bench/fixture_server.sh"
serve_fixtures "$server" "$work"
export HOME="$work/home" XDG_CACHE_HOME="$work/home/cache" XDG_DATA_HOME="$work/home/data"

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), cores: $(nproc)"
out="$work/film.webm"
start=$(date +%s.%N)
"$root/tests/e2e/run_in_xvfb.sh" "$app" --render "$root/samples/day-hike.gpx" -o "$out" \
  --size "$size" --fps 30 --duration "$seconds" 2>&1 | tr '\r' '\n' | grep -v '^frame ' || true
end=$(date +%s.%N)
[ -s "$out" ] || { echo "no video was written" >&2; exit 1; }
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,width,height,codec_name \
  -of default=noprint_wrappers=1 "$out" | tr '\n' ' ')
echo "file: $(stat -c %s "$out") bytes; ffprobe: $frames"
awk -v s="$start" -v e="$end" -v n="$seconds" 'BEGIN { t = e - s; printf "wall time %.0f s, %.2f s per frame\n", t, t / (n * 30) }'
encode_bench="$build/bench/platform_video_encode_bench"
if [ -x "$encode_bench" ]; then
  # The encoder runs beside the capture on its own thread; this is its cost for these frames alone.
  CRESTOVA_BENCH_FILM="$out" "$encode_bench" --benchmark_filter='BM_EncodeFrame/webm/1280/720' 2>/dev/null |
    awk '/BM_EncodeFrame/ { for (i = 1; i <= NF; ++i) if ($i ~ /^seconds_per_frame=/) { split($i, v, "="); print "encoding the film'"'"'s frames: " v[2] " per frame" } }'
fi
