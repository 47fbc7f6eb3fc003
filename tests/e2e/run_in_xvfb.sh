#!/usr/bin/env bash
# Runs a command in its own virtual X display with the WebEngine settings that give WebGL on
# Mesa's software renderer.
set -euo pipefail
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---ignore-gpu-blocklist}"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export QT_QPA_PLATFORM=xcb  # offscreen has no WebGL
unset DISPLAY WAYLAND_DISPLAY
exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
