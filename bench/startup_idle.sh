#!/usr/bin/env bash
# Time from start to the map's first "idle" against the fixture server, and peak memory: the
# application process's own (/usr/bin/time -v) and the whole process tree's, Chromium's helper
# processes included (sampled every 0.2 s).
#   bench/startup_idle.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${CRESTOVA_BUILD_DIR:-$root/build}}"
runs="${2:-3}"
probe="$build/tests/e2e/crestova_startup_probe"
server="$build/tools/crestova-fixture-server"
for f in "$probe" "$server"; do
  [ -x "$f" ] || { echo "missing $f (build the targets crestova_startup_probe and crestova-fixture-server)" >&2; exit 1; }
done

work="$(mktemp -d)"
source "$root/bench/fixture_server.sh"
serve_fixtures "$server" "$work"
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---ignore-gpu-blocklist}"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export QT_QPA_PLATFORM=xcb

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), cores: $(nproc)"
# Resident memory of a process and all its descendants, in kB.
tree_rss() {
  local pids=("$1") all=() total=0 p
  while [ ${#pids[@]} -gt 0 ]; do
    all+=("${pids[@]}")
    mapfile -t pids < <(for p in "${pids[@]}"; do pgrep -P "$p" || true; done)
  done
  for p in "${all[@]}"; do
    local rss
    rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$p/status" 2>/dev/null || true)"  # gone, or a zombie
    total=$((total + ${rss:-0}))
  done
  echo "$total"
}

for i in $(seq 1 "$runs"); do
  timing="$(mktemp)"
  result="$(mktemp)"
  xvfb-run -a -s "-screen 0 1280x800x24" /usr/bin/time -v -o "$timing" "$probe" >"$result" 2>/dev/null &
  run_pid=$!
  peak=0
  while kill -0 "$run_pid" 2>/dev/null; do
    now="$(tree_rss "$run_pid")"
    [ "$now" -gt "$peak" ] && peak="$now"
    sleep 0.2
  done
  wait "$run_pid" || echo "run $i: the probe failed" >&2
  sed "s/^/run $i: /" "$result"
  echo "run $i: peak RSS application process $(awk -F': ' '/Maximum resident set size/ {print $2}' "$timing") kB," \
       "whole process tree ${peak} kB (Xvfb included), wall $(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$timing")"
  rm -f "$timing" "$result"
done
