#!/usr/bin/env bash
# Makes the README's pictures: each scene headless, autoplayed, at a moment
# that shows what the child does there.   tools/screenshots.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
game=build/release/build-a-house
[ -x "$game" ] || { cmake --preset release >/dev/null && cmake --build --preset release >/dev/null; }
mkdir -p "$out"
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
while read -r scene t; do
  rm -rf "$tmp"/*
  play=(--autoplay --autoplay-end stay)
  # The menu and the finale animate by themselves; autoplay would leave them at once.
  if [ "$scene" = 0 ] || [ "$scene" = 11 ]; then play=(); fi
  SDL_VIDEODRIVER=dummy "$game" --headless --scene "$scene" "${play[@]}" --seconds "$t" \
    --screenshot-every "$t" --screenshots "$tmp" --width 640 --height 360 >/dev/null
  shot=$(ls "$tmp" | grep -v -- '-last' | head -1 || true)
  cp "$tmp/${shot:-$(ls "$tmp" | tail -1)}" "$out/scene$(printf '%02d' "$scene").png"
done <<<"$moments"
echo "pictures in $out"
