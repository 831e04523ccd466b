#!/usr/bin/env bash
# Redraws the screenshots in this folder with kuis-shot from the game's movie,
# at a phone's shape (480 x 987: the stage at its own scale, with the
# letterbox bars above and below it).
#   docs/screenshots/make_screenshots.sh [BUILD_DIR]     (default build/default)
#
# They show one game, as kuis-sim plays it with a best score of 12 stored and
# the stand-in ad network's interstitial ready 300 ms after it is asked for:
#   file "12" / ads ready 300 / draw 0.3 0.9 / until depan / down btn_play /
#   wait 300 / answer right / up bola / until 3a / wait 1100 / answer right /
#   up bola / until 11a / wait 2100 / answer wrong / up bola
# Question 1 is answered rightly at once (3 points), question 3 one second in
# (3 points, score 6), and at question 11 the ball hits TIDAK with 3 seconds
# left: game over with 6 against the best of 12, and, as question 11 asks for
# one at a wrong answer, the interstitial over it. The banner placed on the
# menu stays for the rest of the run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
shot=${1:-build/default}/tools/shot/kuis-shot
[ -x "$shot" ] || { echo "make_screenshots: $shot is not built (make build)" >&2; exit 1; }
# What a game start hides: the overlay and what it says besides the scores.
overlay=mc_gameover,mc_skorakhir,mc_best,btn_menuakhir,mc_salah,mc_waktuhabis,mc_rekorbaru
common=(--size 480x987)
play=("${common[@]}" --banner)
"$shot" 1 "$here/loading.png" "${common[@]}" --text loader_txt=42%
"$shot" 30 "$here/intro.png" "${common[@]}"
"$shot" 76 "$here/menu.png" "${play[@]}"
# Question 1 as it opens: the artwork's score and countdown.
"$shot" 81 "$here/question.png" "${play[@]}" --hide "$overlay"
# Its answer transition, the ball back at its start.
"$shot" 90 "$here/answer_transition.png" "${play[@]}" --hide "$overlay" --picture mc_yes=yes \
  --text text_skor=3
"$shot" 111 "$here/question_3.png" "${play[@]}" --hide "$overlay" --text text_skor=3 \
  --text text_waktutimer3a=4
"$shot" 231 "$here/question_11.png" "${play[@]}" --hide "$overlay" --text text_skor=6 \
  --text text_waktutimer11a=3
# The game over rests on j11a; the ball stays where it met TIDAK. The overlay
# says "Salah!" (a wrong answer), and 6 against 12 is no new best.
over=("${play[@]}" --hide mc_waktuhabis,mc_rekorbaru --picture mc_no=no --text text_skor=6
  --text text_waktutimer11a=3
  --text mc_skorakhir=6 --text mc_best=12 --position bola=286.2,543.7 --picture bola=satu)
"$shot" 233 "$here/game_over.png" "${over[@]}"
"$shot" 233 "$here/interstitial.png" "${over[@]}" --interstitial

# At 3x on other screens, where the stage leaves room round it: the bars
# carry the sky and the hills on, and the game over's shade covers the whole
# screen. A phone of 390 x 844 points with its notch and home bar (the safe
# area's insets), the same phone held sideways, and a tablet of 1180 x 820
# points held sideways.
phone=(--size 1170x2532 --pixel-ratio 3 --safe-area 47,0,34,0)
sideways=(--size 2532x1170 --pixel-ratio 3 --safe-area 0,47,21,47)
tablet=(--size 3540x2460 --pixel-ratio 3 --safe-area 24,0,20,0)
"$shot" 233 "$here/game_over_phone_3x.png" "${over[@]}" "${phone[@]}"
"$shot" 111 "$here/question_3_phone_sideways_3x.png" "${play[@]}" --hide "$overlay" \
  --text text_skor=3 --text text_waktutimer3a=4 "${sideways[@]}"
"$shot" 76 "$here/menu_tablet_sideways_3x.png" "${play[@]}" "${tablet[@]}"
