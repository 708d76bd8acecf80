#!/bin/sh
# The game's main job. The executable picks a window where a display exists and the
# headless autoplay demo elsewhere.
cd "$(dirname "$0")/.."
exec build/bin/vantorr
