#!/usr/bin/env bash
# The long monkey run: EVENTS random events in every scene, then autoplay to
# the end of the game, under the sanitizer build. The monkey stays in its
# scene (--monkey-stay): when a tap leaves it, the scene is loaded again, so
# the menu's dialogs and the finale's buttons take as many events as a
# building scene. MODE roam lets the taps lead where they go instead.
#   tools/soak.sh [EVENTS] [SEED] [stay|roam]
# BUILD=DIR uses a sanitizer build already configured there (default: the asan preset).
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-100000}
seed=${2:-1}
mode=${3:-stay}
case "$mode" in
  stay) stay=--monkey-stay ;;
  roam) stay= ;;
  *) echo "soak: MODE is stay or roam, not $mode" >&2; exit 2 ;;
esac
if [ -n "${BUILD:-}" ]; then
  build=$BUILD
  cmake --build "$build" --target build-a-house >/dev/null
else
  build=build/asan
  cmake --preset asan >/dev/null && cmake --build --preset asan >/dev/null
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for scene in $(seq 0 11); do
  start=$(date +%s)
  # The monkey's line: its events by the scene (or full-screen ad) they went to.
  line=$(SDL_VIDEODRIVER=dummy "$build/build-a-house" --headless --scene "$scene" --monkey "$((seed + scene))" \
    --monkey-events "$events" $stay --autoplay-end stay | grep '^monkey:')
  echo "scene $scene: clean in $(( $(date +%s) - start )) s; $line"
done
