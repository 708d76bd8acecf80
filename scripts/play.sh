#!/bin/sh
# The game's main job: a window where a display exists, else the headless autoplay demo.
cd "$(dirname "$0")/.."
if [ -n "$DISPLAY" ] && [ -x build/bin/vantorr ] && build/bin/vantorr --help-window >/dev/null 2>&1; then
  exec build/bin/vantorr
fi
exec build/bin/vantorr --headless --autoplay
