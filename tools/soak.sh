#!/usr/bin/env bash
# The long monkey run: 100k random events in every scene, then autoplay to
# the end of the game, under the sanitizer build.   tools/soak.sh [EVENTS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-100000}
seed=${2:-1}
cmake --preset asan >/dev/null && cmake --build --preset asan >/dev/null
for scene in $(seq 0 11); do
  start=$(date +%s)
  SDL_VIDEODRIVER=dummy build/asan/build-a-house --headless --scene "$scene" --monkey "$((seed + scene))" \
    --monkey-events "$events" --autoplay-end stay
  echo "scene $scene: $events events clean ($(( $(date +%s) - start )) s)"
done
