#!/usr/bin/env bash
# Draws every question screen as it opens (countdown 5, score 0, no overlay)
# at a phone's 360 x 640 with kuis-shot, and tiles the 81 of them, each
# captioned with its number and its right answer, into questions.png here.
#   docs/contact_sheet/make_contact_sheet.sh [BUILD_DIR]     (default build/default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-build/default}
shot=$build/tools/shot/kuis-shot
sheet=$build/tools/shot/kuis-sheet
for tool in "$shot" "$sheet"; do
  [ -x "$tool" ] || { echo "make_contact_sheet: $tool is not built (make build)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "N answer" a line, from the questions' source.
python3 - "$root/artwork/source/questions.json" >"$work/answers" <<'PY'
import json, sys
for q in json.load(open(sys.argv[1], encoding="utf-8")):
    print(q["n"], "YA" if q["answer"] == "yes" else "TIDAK")
PY

tiles=()
while read -r n answer; do
  "$shot" $((66 + 15 * n)) "$work/q$n.png" --size 360x640 \
    --hide mc_gameover,mc_skorakhir,mc_best,btn_menuakhir,mc_salah,mc_waktuhabis,mc_rekorbaru
  tiles+=("$work/q$n.png=$n · $answer")
done <"$work/answers"
"$sheet" "$here/questions.png" --columns 9 \
  --title "Kuis: the 81 question screens at 360 x 640, each with its right answer" "${tiles[@]}"
echo "wrote $here/questions.png"
