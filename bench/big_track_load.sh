#!/usr/bin/env bash
# Loading a big recorded track in the real application under Xvfb, against the fixture server:
# for generated tracks of 100,000 and 1,000,000 points (elevation, time and heart rate on each), the
# time from the start of the load to the track drawn, the longest event-loop stall meanwhile, and the
# peak resident memory of the application process (/usr/bin/time -v; Chromium's helper processes
# are separate and not counted). Then, for comparison, the longest stall while the camera makes the
# same move to the track's bounds without loading it: what the map's drawing alone costs the event
# loop. With CRESTOVA_PROBE_STACKS=1 the event thread's stacks at each stall are summed up by the Qt
# function on them, and kept whole in /tmp/crestova-load-stacks-POINTS[-camera].txt.
#   bench/big_track_load.sh [BUILD_DIR] [POINTS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${CRESTOVA_BUILD_DIR:-$root/build}}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
probe="$build/tests/e2e/crestova_load_probe"
writer="$build/tests/e2e/crestova_generate_track"
server="$build/tools/crestova-fixture-server"
for f in "$probe" "$writer" "$server"; do
  [ -x "$f" ] || { echo "missing $f (build crestova_load_probe, crestova_generate_track and crestova-fixture-server)" >&2; exit 1; }
done

work="$(mktemp -d)"
source "$root/bench/fixture_server.sh"
serve_fixtures "$server" "$work"

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), cores: $(nproc)"
for points in "${sizes[@]}"; do
  track="$work/track-$points.gpx"
  "$writer" "$points" "$track"
  timing="$work/time.txt"
  result="$work/result.txt"
  if ! "$root/tests/e2e/run_in_xvfb.sh" /usr/bin/time -v -o "$timing" "$probe" "$track" >"$result" 2>"$work/err.txt"; then
    echo "$points points: the probe failed" >&2
    tail -n 20 "$work/err.txt" >&2
    continue
  fi
  echo "== $points points ($(du -m "$track" | cut -f1) MB of GPX)"
  cat "$result"
  echo "peak RSS of the application process $(awk -F': ' '/Maximum resident set size/ {print $2}' "$timing") kB," \
       "wall $(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$timing")"
  if "$root/tests/e2e/run_in_xvfb.sh" "$probe" --camera-only "$track" >"$result" 2>"$work/err-camera.txt"; then
    cat "$result"
  else
    echo "$points points: the camera-only probe failed" >&2
    tail -n 20 "$work/err-camera.txt" >&2
  fi
  if [ -n "${CRESTOVA_PROBE_STACKS:-}" ]; then
    echo "-- event-thread stacks at stalls (load, then camera only), by the first Qt library on them"
    cp "$work/err.txt" "/tmp/crestova-load-stacks-$points.txt"
    cp "$work/err-camera.txt" "/tmp/crestova-load-stacks-$points-camera.txt"
    for f in "$work/err.txt" "$work/err-camera.txt"; do
      # The first Qt function named on each stack, or the first Qt library when none is named.
      awk 'function flush() { if (lib != "" && !named) print "somewhere in " lib }
           /^----- event thread, stalled/ {flush(); named = 0; lib = ""; next}
           lib == "" && match($0, /libQt6[A-Za-z]*/) {lib = substr($0, RSTART, RLENGTH)}
           !named && /libQt6[A-Za-z]*\.so\.6\(_Z/ {named = 1; sub(/^[^(]*\(/, ""); sub(/\+0x.*/, ""); print}
           END {flush()}' "$f" |
        c++filt | sed -E 's/\(.*//' | sort | uniq -c | sort -rn | head -6
    done
  fi
  rm -f "$track"
done
