#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs the application.
#   scripts/run.sh [FILE]       the application against the public services
#   scripts/run.sh --demo [FILE] offline demo: the local fixture server stands in for the services
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
build="${CRESTOVA_BUILD_DIR:-$root/build}"
demo=0
if [ "${1:-}" = "--demo" ]; then demo=1; shift; fi

if [ ! -x "$build/src/crestova" ]; then
  # No window yet: show what the track core makes of the sample track.
  "$build/src/cli/crestova-cli" info "${1:-$root/samples/day-hike.gpx}"
  exit 0
fi
exec "$root/scripts/launch.sh" "$build" "$demo" "$@"
