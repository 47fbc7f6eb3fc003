#!/usr/bin/env bash
# Starts the built application.
#   scripts/launch.sh BUILD_DIR DEMO [ARGS...]
# DEMO=1 runs the local fixture server and points every service at it (offline demo).
# Without a display the window opens in a virtual one (xvfb-run).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR DEMO(0|1) [ARGS...]" >&2
  exit 2
fi
build="$1"
demo="$2"
shift 2

app="$build/src/crestova"
if [ ! -x "$app" ]; then
  echo "Crestova is not built: $app is missing (run scripts/build.sh)." >&2
  exit 1
fi

# WebGL on Mesa's software renderer needs the GPU blocklist ignored; Chromium's sandbox does not
# start as root.
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---ignore-gpu-blocklist}"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

server_pid=""
server_out=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
  [ -n "$server_out" ] && rm -f "$server_out"
  return 0
}
trap stop_server EXIT

if [ "$demo" = "1" ]; then
  server="$build/tools/crestova-fixture-server"
  if [ ! -x "$server" ]; then
    echo "The demo needs the fixture server: $server is missing (run scripts/build.sh)." >&2
    exit 1
  fi
  server_out="$(mktemp)"
  "$server" --port 0 >"$server_out" &
  server_pid=$!
  url=""
  for _ in $(seq 1 300); do
    line="$(head -n 1 "$server_out" 2>/dev/null || true)"
    case "$line" in
      "listening on "*) url="${line#listening on }"; break ;;
    esac
    if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ -z "$url" ]; then
    echo "The fixture server did not start." >&2
    exit 1
  fi
  export CRESTOVA_SERVICES_URL="$url"
  echo "Demo services: $CRESTOVA_SERVICES_URL" >&2
fi

# The application runs as a child so that an interrupt or a stop request reaches it (and the
# virtual display) before the fixture server is stopped.
child=""
forward_stop() {
  [ -n "$child" ] || return 0
  kill -TERM -- "-$child" 2>/dev/null || kill -TERM "$child" 2>/dev/null || true
}
trap forward_stop INT TERM
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Its own process group: xvfb-run, Xvfb and the application stop together.
  setsid xvfb-run -a -s "-screen 0 1280x800x24" "$app" "$@" &
else
  "$app" "$@" &
fi
child=$!
status=0
wait "$child" || status=$?
while kill -0 "$child" 2>/dev/null; do
  status=0
  wait "$child" || status=$?
done
exit "$status"
