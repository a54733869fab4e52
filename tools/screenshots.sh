#!/usr/bin/env bash
# Makes the README's pictures: each scene headless, autoplayed, at a moment
# that shows what the child does there, at 16:9 (OUT_DIR), and at 4:3, 1:1
# and 21:9 (OUT_DIR/4x3, 1x1, 21x9).   tools/screenshots.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
game=build/release/build-a-house
[ -x "$game" ] || { cmake --preset release >/dev/null && cmake --build --preset release >/dev/null; }
#      folder  width height
shapes=".      640 360
4x3    480 360
1x1    360 360
21x9   840 360"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
#        scene seconds
moments="0 4.5
1 13
2 4
3 11
4 4
5 3.5
6 3.5
7 9
8 36
9 5
10 9
11 6"
while read -r folder width height; do
  mkdir -p "$out/$folder"
  while read -r scene t; do
    rm -rf "${tmp:?}"/*
    play=(--autoplay --autoplay-end stay)
    # The menu and the finale animate by themselves; autoplay would leave them at once.
    if [ "$scene" = 0 ] || [ "$scene" = 11 ]; then play=(); fi
    SDL_VIDEODRIVER=dummy "$game" --headless --scene "$scene" "${play[@]}" --seconds "$t" \
      --screenshot-every "$t" --screenshots "$tmp" --width "$width" --height "$height" >/dev/null
    shot=$(ls "$tmp" | grep -v -- '-last' | head -1 || true)
    cp "$tmp/${shot:-$(ls "$tmp" | tail -1)}" "$out/$folder/scene$(printf '%02d' "$scene").png"
  done <<<"$moments"
done <<<"$shapes"
# A child who waits in scene 7: the hand carries a block's ghost to its outline.
rm -rf "${tmp:?}"/*
SDL_VIDEODRIVER=dummy "$game" --headless --scene 7 --seconds 6.4 --screenshot-every 6.4 --screenshots "$tmp" \
  --width 640 --height 360 >/dev/null
cp "$tmp/$(ls "$tmp" | grep -v -- '-last' | head -1)" "$out/hint.png"
# The menu's street of a child who has built five houses: settings of its own,
# the houses file beside them.
rm -rf "${tmp:?}"/*
mkdir -p "$tmp/prefs" "$tmp/shots"
echo '{}' >"$tmp/prefs/settings.json"
cat >"$tmp/prefs/houses.json" <<'JSON'
{"version": 1, "houses": [
  {"wall1": "green", "wall2": "red", "built": 1798761600},
  {"wall1": "blue", "wall2": "blue", "built": 1798765200},
  {"wall1": "red", "wall2": "blue", "built": 1798768800},
  {"wall1": "green", "wall2": "green", "built": 1798772400},
  {"wall1": "blue", "wall2": "red", "built": 1798776000}]}
JSON
SDL_VIDEODRIVER=dummy "$game" --headless --scene 0 --seconds 4.5 --screenshot-every 4.5 --screenshots "$tmp/shots" \
  --settings "$tmp/prefs/settings.json" --width 960 --height 540 >/dev/null
cp "$tmp/shots/$(ls "$tmp/shots" | grep -v -- '-last' | head -1)" "$out/street.png"
echo "pictures in $out"
