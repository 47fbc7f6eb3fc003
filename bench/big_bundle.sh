#!/usr/bin/env bash
# A project bundle of about 300 MB (the day hike and 300 photos of 750 KB of random bytes each),
# made here at run time and read by the same core reader the window uses, through
# `crestova-cli bundle-info`: the result must be sound (every photo read, the track's figures),
# and the wall time and peak memory are reported. Too heavy for the test suite on a shared machine.
#   bench/big_bundle.sh [BUILD_DIR] [PHOTOS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${CRESTOVA_BUILD_DIR:-$root/build}}"
photos="${2:-300}"
cli="$build/src/cli/crestova-cli"
[ -x "$cli" ] || { echo "missing $cli (build the target crestova-cli)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$root/samples/day-hike.gpx" "$work/big.csb" "$photos" <<'PY'
import base64, json, os, sys
gpx, out, count = open(sys.argv[1], encoding="utf-8").read(), sys.argv[2], int(sys.argv[3])
with open(out, "w", encoding="utf-8") as f:
    f.write('{\n  "version": 1,\n  "app": "Crestova",\n  "trackName": "Big",\n  "gpx": ')
    f.write(json.dumps(gpx))
    f.write(',\n  "photos": [')
    for i in range(count):
        data = base64.b64encode(b"\xff\xd8" + os.urandom(750 * 1024)).decode()
        photo = {"id": f"p{i}", "lng": 6.9, "lat": 45.9, "filename": f"p{i}.jpg", "takenAt": None,
                 "dataUrl": "data:image/jpeg;base64," + data}
        f.write(("," if i else "") + "\n    " + json.dumps(photo))
    f.write('\n  ],\n  "flags": [],\n  "display": {},\n  "departure": null,\n  "speedKmh": null\n}\n')
PY
size=$(stat -c %s "$work/big.csb")
echo "bundle: $((size / 1024 / 1024)) MB, $photos photos; load: $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
/usr/bin/time -v -o "$work/time" "$cli" bundle-info "$work/big.csb" >"$work/info.json" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || { echo "bundle-info failed with status $status: $(cat "$work/err")" >&2; exit 1; }
read_photos=$(python3 -c 'import json,sys; j=json.load(open(sys.argv[1])); print(len(j["photos"]), j["pointCount"])' "$work/info.json")
set -- $read_photos
[ "$1" -eq "$photos" ] || { echo "read $1 photos of $photos" >&2; exit 1; }
[ "$2" -ge 2 ] || { echo "the track has $2 points" >&2; exit 1; }
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time")
peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
echo "read every photo ($1) and the track ($2 points) in $wall; peak memory $((peak / 1024)) MB" \
     "($(awk -v p="$peak" -v s="$size" 'BEGIN { printf "%.1f", p * 1024 / s }') x the file)"
