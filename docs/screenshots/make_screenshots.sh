#!/usr/bin/env bash
# Redraws the screenshots in this folder with kuis-shot from the game's movie,
# at the stage's own size (480 x 800).
#   docs/screenshots/make_screenshots.sh [BUILD_DIR]     (default build/default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
shot=${1:-build/default}/tools/shot/kuis-shot
overlay=mc_gameover,mc_skorakhir,mc_best,btn_menuakhir
size=(--size 480x800)
"$shot" 1 "$here/loading.png" "${size[@]}" --text loader_txt=42%
"$shot" 30 "$here/intro.png" "${size[@]}"
"$shot" 76 "$here/menu.png" "${size[@]}" --banner
"$shot" 81 "$here/question.png" "${size[@]}" --hide "$overlay" --text text_skor=0
"$shot" 246 "$here/question_12.png" "${size[@]}" --hide "$overlay" --text text_skor=9 \
  --text text_waktutimer12a=4
"$shot" 666 "$here/question_40.png" "${size[@]}" --hide "$overlay" --text text_skor=21 \
  --text text_waktutimer40a=3
"$shot" 90 "$here/answer_transition.png" "${size[@]}" --hide "$overlay" --picture mc_yes=yes \
  --text text_skor=3
"$shot" 98 "$here/game_over.png" "${size[@]}" --picture mc_yes=yes --text text_skor=3 \
  --text mc_skorakhir=3 --text mc_best=7 --text text_waktutimer2a=2
"$shot" 98 "$here/interstitial.png" "${size[@]}" --picture mc_yes=yes --text mc_skorakhir=3 \
  --text mc_best=7 --interstitial
