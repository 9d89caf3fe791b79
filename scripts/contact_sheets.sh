#!/usr/bin/env bash
# Renders contact sheets of every shipped level offscreen into a folder, so anyone can look at the
# levels without playing them: for each level the bot's winning run (start, the obstacles as they
# come, the final stage, the win) and the losing bot's run (a cut or a wrong panel, the loss).
#
#     bash scripts/contact_sheets.sh [OUT_DIR] [LEVEL...]     (default: contact-sheets/, every level)
#
# Needs a built release tree (cmake --build --preset release). Each run is played headless first to
# learn how many frames the level takes, then again offscreen drawing only the frames of the sheet.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-contact-sheets}
shift || true
exe=${PELLWICK:-build/release/src/app/pellwick}
[ -x "$exe" ] || { echo "contact_sheets: no $exe; build with: cmake --build --preset release" >&2; exit 1; }
if [ $# -gt 0 ]; then
  levels=("$@")
else
  mapfile -t levels < <(python3 -c 'import json,re,sys
text = re.sub(r"^\s*//.*$", "", open("content/game.json").read(), flags=re.M)
print("\n".join(json.loads(text)["Scenes"]))')
fi
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# Software GL: keep it to a few cores.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
for level in "${levels[@]}"; do
  for aim in autoplay autoplay-wrong; do
    rm -rf "$data"/*
    "$exe" --headless --"$aim" --scene "$level" --frames 9000 --seed 13 --data-dir "$data" > /dev/null 2>&1 || true
    frames=$(grep -o 'autoplay: [a-z]* after [0-9]*' "$data/pellwick.log" | head -1 | grep -o '[0-9]*$' || true)
    if [ -z "$frames" ]; then
      echo "contact_sheets: $level ($aim) did not end within 9000 frames; see $data/pellwick.log" >&2
      trap - EXIT
      exit 1
    fi
    cells=$([ "$aim" = autoplay ] && echo 17 || echo 11)
    total=$((frames + 140))
    every=$(( total / cells > 20 ? total / cells : 20 ))
    name=$([ "$aim" = autoplay ] && echo win || echo lose)
    rm -rf "$data"/*
    SDL_VIDEODRIVER=offscreen "$exe" --"$aim" --scene "$level" --frames "$total" --seed 13 --data-dir "$data" \
      --contact-sheet "$out/$level-$name.png" --sheet-every "$every" > /dev/null 2>&1
    echo "$out/$level-$name.png: $frames frames to the $( [ "$name" = win ] && echo win || echo loss )"
  done
done
