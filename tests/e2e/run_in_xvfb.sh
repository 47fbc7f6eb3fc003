#!/usr/bin/env bash
# Runs a command in its own virtual X display with the WebEngine settings that give WebGL on
# Mesa's software renderer, in English whatever the machine's language.
set -euo pipefail
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---ignore-gpu-blocklist}"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export QT_QPA_PLATFORM=xcb  # offscreen has no WebGL
# The application takes its first language from the system locale, which Qt reads before main (a
# library's static initialiser asks for it), so it is pinned here rather than in the program.
# LANGUAGE too: Qt prefers it to LC_ALL.
export LC_ALL=en_GB.UTF-8 LANG=en_GB.UTF-8 LANGUAGE=en
unset DISPLAY WAYLAND_DISPLAY

# The server picks a free display itself and says which (-displayfd): `xvfb-run -a` looks for a free
# number first and starts the server after, so two runs starting together (ours, or another
# session's) can pick the same one and one of them fails.
here="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$here"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
cookie="$(mcookie)"
# The server loads every cookie of its file, whatever display the entry names.
xauth -q -f "$here/auth" add :0 . "$cookie" 2>/dev/null
Xvfb -displayfd 3 -auth "$here/auth" -nolisten tcp -screen 0 1280x800x24 3>"$here/display" \
  2>"$here/server.log" &
server=$!
for _ in $(seq 300); do
  [ -s "$here/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$here/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$here/server.log" >&2
  exit 1
fi
display=":$(tr -d '[:space:]' <"$here/display")"
xauth -q -f "$here/auth" add "$display" . "$cookie"
# Each run its own runtime folder: nothing of the session's, or of another run's, is shared.
mkdir -m 700 "$here/runtime"
status=0
DISPLAY="$display" XAUTHORITY="$here/auth" XDG_RUNTIME_DIR="$here/runtime" "$@" || status=$?
exit "$status"
