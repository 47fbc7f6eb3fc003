#!/usr/bin/env bash
# `crestova --render` refuses what it cannot do with status 2 and the reason, before it needs a
# display: a missing track, an unreadable one, an unknown style or follow mode, an output it cannot write.
# Usage: render_failures_test.sh CRESTOVA SOURCE_DIR
set -uo pipefail
app=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
failures=0
expect() {  # expect REASON_PART ARGUMENTS...
  local want=$1
  shift
  local err status
  err=$("$app" --render "$@" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 2 ] || [[ "$err" != *"$want"* ]]; then
    echo "FAIL: crestova --render $* gave status $status and: $err (wanted 2 and \"$want\")" >&2
    failures=$((failures + 1))
  fi
  [ ! -e "$work/out.webm" ] || { echo "FAIL: $* left a file" >&2; failures=$((failures + 1)); }
}
good="$src/samples/day-hike.gpx"
expect "cannot read the track $work/missing.gpx" "$work/missing.gpx" -o "$work/out.webm"
expect "cannot read the track $src/tests/fixtures/cli/broken.gpx: Invalid file (malformed XML)" "$src/tests/fixtures/cli/broken.gpx" -o "$work/out.webm"
expect "unknown style comic" "$good" -o "$work/out.webm" --style comic
expect "unknown follow mode drone" "$good" -o "$work/out.webm" --follow drone
expect "cannot write $work/no-such-folder/out.webm" "$good" -o "$work/no-such-folder/out.webm"
expect "must end in .webm or .mp4" "$good" -o "$work/out.avi"
expect "no output file" "$good"
[ "$failures" -eq 0 ] && echo "every refusal ok"
exit "$failures"
