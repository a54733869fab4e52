#!/usr/bin/env bash
# Whole-process figures: the autoplay game headless (speed against real time,
# peak memory) and start-up to the first menu frame in a window under Xvfb,
# beside a bare SDL window and renderer (bench/bare_window.cpp).
#   bench/whole.sh [RUNS]        (default 5; prints medians)
#   BAH_NO_PLAYTHROUGH=1 leaves out the windowed play-through's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
game=${BAH_GAME:-build/release/build-a-house}
[ -x "$game" ] || { echo "build first: cmake --preset release && cmake --build --preset release"; exit 1; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

echo "== whole game, headless, no pictures, autoplay menu to finale at 60 fps"
ratios=() rss=()
for i in $(seq "$runs"); do
  out=$( { /usr/bin/time -f "%e %M" "$game" --headless --autoplay --autoplay-end stay --seed "$i" >/tmp/bah_whole.out; } 2>&1 | tail -1)
  wall=${out% *}
  game_s=$(sed -n 's/^game time: \([0-9.]*\) s/\1/p' /tmp/bah_whole.out)
  ratios+=("$(awk -v g="$game_s" -v w="$wall" 'BEGIN { printf "%.0f", g / (w > 0.005 ? w : 0.005) }')")
  rss+=("${out#* }")
done
echo "faster than real time (median of $runs): $(printf '%s\n' "${ratios[@]}" | median)x   (target >= 2000x)"
echo "peak resident memory headless (median): $(( $(printf '%s\n' "${rss[@]}" | median | cut -d. -f1) / 1024 )) MB   (target < 40 MB)"

if command -v xvfb-run >/dev/null; then
  # The yardstick: a bare SDL window and renderer, one frame, measured in the same runs.
  bare=${BAH_BARE:-$(dirname "$game")/bah_bare_window}
  [ -x "$bare" ] || bare=""
  xvfb() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }
  # From just before the exec to the first presented frame, dynamic linking included.
  startup() { xvfb sh -c 'echo "start at: $(date +%s%N)"; exec env BAH_REPORT_FIRST_FRAME=1 "$@"' sh "$@" 2>/dev/null |
              awk '/^start at:/ {s = $3} /^first frame at:/ {printf "%.1f", ($4 - s) / 1e6}'; }
  echo "== start-up to the first presented menu frame, windowed under Xvfb"
  # A cache folder of this run's own, for Mesa's compiled shaders and the
  # game's rasterised pictures; one untimed start of each fills it.
  cache=$(mktemp -d)
  trap 'rm -rf "$cache"' EXIT
  export XDG_CACHE_HOME=$cache
  startup "$game" --seconds 0.05 >/dev/null
  [ -n "$bare" ] && startup "$bare" 0.05 >/dev/null
  starts=() colds=() bares=()
  for i in $(seq "$runs"); do
    ms=$(startup "$game" --seconds 0.05); [ -n "$ms" ] && starts+=("$ms")
    # As the first start after installing: no rasterised pictures kept yet.
    rm -rf "$cache/build-a-house"
    ms=$(startup "$game" --seconds 0.05); [ -n "$ms" ] && colds+=("$ms")
    if [ -n "$bare" ]; then ms=$(startup "$bare" 0.05); [ -n "$ms" ] && bares+=("$ms"); fi
  done
  [ ${#starts[@]} -gt 0 ] && echo "start-up (median): $(printf '%s\n' "${starts[@]}" | median) ms   (target < 150 ms)"
  [ ${#colds[@]} -gt 0 ] && echo "first start-up, no pictures kept (median): $(printf '%s\n' "${colds[@]}" | median) ms"
  [ ${#bares[@]} -gt 0 ] && echo "bare window start-up (median): $(printf '%s\n' "${bares[@]}" | median) ms   (the game within 40 ms of it)"
  if [ -n "$bare" ]; then
    kb=$( { xvfb /usr/bin/time -f "%M" "$bare" 0.05 >/dev/null; } 2>&1 | tail -1)
    echo "peak resident memory, bare window: $(( kb / 1024 )) MB"
    kb=$( { xvfb /usr/bin/time -f "%M" "$game" --seconds 0.05 >/dev/null; } 2>&1 | tail -1)
    echo "peak resident memory, the game's first frame: $(( kb / 1024 )) MB"
  fi
  [ -n "${BAH_NO_PLAYTHROUGH:-}" ] && exit 0  # the play-through takes three minutes
  out=$( { xvfb /usr/bin/time -f "%M" "$game" --autoplay --autoplay-end stay >/dev/null; } 2>&1 | tail -1)
  echo "peak resident memory, windowed play-through: $(( out / 1024 )) MB   (target < 80 MB; within 20 MB of the bare window)"
fi
