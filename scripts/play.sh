#!/usr/bin/env bash
# Plays the game: the desktop window where one can open, else a scripted game
# on the headless back end, told as it happens.
set -uo pipefail

usage() {
  cat <<EOF
usage: scripts/play.sh [BUILD_DIR]

Plays Kuis from BUILD_DIR (default build/default): the desktop window when
one can open; when none can (no display, or a DISPLAY nothing answers on),
a short scripted game played on the headless back end (scripts/demo.scenario),
told line by line. On a terminal each line comes at its moment in the game;
elsewhere the lines come at once. That game keeps its best score in a
temporary folder of its own, removed when it ends.

Options:
  -h, --help  this help

Exit status: the game's own (0 when it ends normally), 2 for bad usage,
kuis-sim's when the headless game fails.
EOF
}

case ${1:-} in
  -h | --help) usage; exit 0 ;;
  -*) printf '%s\n' "play.sh: unknown option $1" "Try '$0 --help' for more." >&2; exit 2 ;;
esac
[ $# -le 1 ] || { printf '%s\n' "play.sh: one BUILD_DIR at most" "Try '$0 --help' for more." >&2; exit 2; }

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

# Shows each line of the narration ("  3.1 s  what happened") when the game's
# clock reaches its time, counted from the first line.
at_game_pace() {
  local start line tenths due now
  start=${EPOCHREALTIME/./}
  while IFS= read -r line; do
    tenths=${line%% s *}
    tenths=${tenths// /}
    tenths=${tenths/./}
    if [[ $tenths =~ ^[0-9]+$ ]]; then
      due=$((start + 10#$tenths * 100000))
      now=${EPOCHREALTIME/./}
      if [ "$due" -gt "$now" ]; then
        sleep "$(printf '%d.%06d' $(((due - now) / 1000000)) $(((due - now) % 1000000)))"
      fi
    fi
    printf '%s\n' "$line"
  done
}

echo "make play: $why, so here is a scripted game played headless instead." >&2
echo "make play: the best score is kept in a temporary folder for this run." >&2
sim=("$build/tools/sim/kuis-sim" --narrate "$(dirname "$0")/demo.scenario")
if [ -t 1 ]; then
  "${sim[@]}" | at_game_pace
  exit "${PIPESTATUS[0]}"
fi
exec "${sim[@]}"
