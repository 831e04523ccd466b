#!/usr/bin/env bash
# Plays the game: the desktop window where one can open, else a scripted game
# on the headless back end, told as it happens.
#   scripts/play.sh [BUILD_DIR]     (default build/default)
set -uo pipefail
build=${1:-build/default}
kuis=$build/src/platform/sdl/kuis
no_window=3  # kuis's exit status when it cannot open its window
if [ -x "$kuis" ]; then
  "$kuis"
  status=$?
  [ "$status" -eq "$no_window" ] || exit "$status"
  why="no window could open"
else
  why="the desktop game is not built"
fi
echo "make play: $why, so here is a scripted game played headless instead:" >&2
exec "$build/tools/sim/kuis-sim" --narrate "$(dirname "$0")/demo.scenario"
