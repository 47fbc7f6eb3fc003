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
exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
