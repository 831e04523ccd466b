#!/usr/bin/env bash
# Plays the game: the desktop window when a display is there, else a scripted
# headless game printed as a transcript.
set -euo pipefail
build=${1:-build/default}
if [ -x "$build/src/platform/sdl/kuis" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$build/src/platform/sdl/kuis"
fi
exec "$build/tools/sim/kuis-sim" "$(dirname "$0")/demo.scenario"
