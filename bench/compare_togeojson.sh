#!/usr/bin/env bash
# Reads one generated GPX (POINTS track points with elevation, time and heart rate) with our reader
# (plus statistics) and with @tmcw/togeojson under node (xmldom DOMParser, then gpx()), one after
# the other in the same run, and prints times, peak memories and the ratios.
#
#   bench/compare_togeojson.sh BUILD_DIR [POINTS]     (POINTS defaults to 1000000)
#
# togeojson needs about 50 times the file size in memory (about 15 GB for 1,000,000 points);
# NODE_HEAP_MB (default 16384) caps node's heap, and a failed node run is reported as such.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: $0 BUILD_DIR [POINTS]}
points=${2:-1000000}
bench="$build/bench/track_read_bench"
[ -x "$bench" ] || { echo "missing $bench: build the track_read_bench target" >&2; exit 1; }
[ -d "$root/node_modules/@tmcw/togeojson" ] || { echo "run npm ci in $root first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/track.gpx"
"$bench" --generate "$file" "$points"
bytes=$(stat -c %s "$file")

# Runs a command under /usr/bin/time; sets wall, cpu (user + system) in seconds and rss in kB.
measure() {
  local label=$1
  shift
  if /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$work/out" 2>&1; then
    read -r wall user system rss <"$work/time"
    cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
    printf '%-10s %s\n' "$label" "$(head -c 300 "$work/out")"
    return 0
  fi
  echo "$label failed:"
  tail -n 5 "$work/out"
  return 1
}

echo "file: $points points, $((bytes / 1000000)) MB"
measure crestova "$bench" --read-once "$file"
ours=("$wall" "$cpu" "$rss")
if ! measure togeojson node --max-old-space-size="${NODE_HEAP_MB:-16384}" "$root/bench/togeojson_convert.mjs" "$file"; then
  exit 1
fi
theirs=("$wall" "$cpu" "$rss")

awk -v bytes="$bytes" -v ow="${ours[0]}" -v oc="${ours[1]}" -v om="${ours[2]}" \
    -v tw="${theirs[0]}" -v tc="${theirs[1]}" -v tm="${theirs[2]}" 'BEGIN {
  mb = 1024
  printf "\n%-10s %10s %10s %14s %14s\n", "", "wall s", "cpu s", "peak RSS MB", "RSS / file"
  printf "%-10s %10.2f %10.2f %14.0f %14.2f\n", "crestova", ow, oc, om / mb, om * 1024 / bytes
  printf "%-10s %10.2f %10.2f %14.0f %14.2f\n", "togeojson", tw, tc, tm / mb, tm * 1024 / bytes
  printf "\ntogeojson / crestova: %.1fx wall time, %.1fx cpu time, %.1fx peak memory\n", tw / ow, tc / oc, tm / om
}'
