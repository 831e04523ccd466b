#!/usr/bin/env bash
# Redraws the screenshots in this folder with kuis-shot from the game's movie.
#   docs/screenshots/make_screenshots.sh [BUILD_DIR]     (default build/default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
shot=${1:-build/default}/tools/shot/kuis-shot
overlay=mc_gameover,mc_skorakhir,mc_best,btn_menuakhir
"$shot" 76 "$here/menu.png" --size 540x900 --banner
"$shot" 81 "$here/question.png" --size 540x900 --hide "$overlay" --text text_skor=0
"$shot" 143 "$here/answer_transition.png" --size 540x900 --hide "$overlay" --picture mc_yes=yes \
  --text text_skor=3
"$shot" 83 "$here/game_over.png" --size 540x900 --picture mc_no=no --text text_skor=12 \
  --text mc_skorakhir=12 --text mc_best=15
"$shot" 83 "$here/interstitial.png" --size 540x900 --picture mc_no=no --text mc_skorakhir=12 \
  --text mc_best=15 --interstitial
