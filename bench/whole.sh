#!/usr/bin/env bash
# Whole-process figures, each beside a floor measured in the same run:
#  - the autoplay game headless, menu to finale at 60 fps, timed by hyperfine
#    (warm-up, 3 x RUNS runs) beside a headless start that plays one frame; the
#    game's own clock over the wall clock gives "faster than real time";
#  - peak memory headless and windowed, beside a bare SDL window;
#  - start-up to the first presented menu frame in a window under Xvfb, from
#    a warm and from an empty picture store, beside a bare SDL window and
#    renderer (bench/bare_window.cpp); and the whole short windowed run by
#    hyperfine beside the bare window's.
#   taskset -c N bench/whole.sh [RUNS]     (default 10; prints medians)
#   BAH_NO_PLAYTHROUGH=1 leaves out the windowed play-through's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
game=${BAH_GAME:-build/release/build-a-house}
bare=${BAH_BARE:-$(dirname "$game")/bah_bare_window}
[ -x "$game" ] || { echo "build first: cmake --preset release && cmake --build --preset release"; exit 1; }
command -v hyperfine >/dev/null || { echo "needs hyperfine (tools/deps.sh installs it)"; exit 1; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Median seconds of hyperfine's command N (0-based) in a JSON export.
hmedian() { jq -r ".results[$2].median" "$1"; }

echo "== machine: $(getconf _NPROCESSORS_ONLN) cores (this run on $(nproc)), $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1); load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== whole game headless, autoplay menu to finale at 60 fps, beside a headless start of one frame"
play=("$game" --headless --autoplay --autoplay-end stay --seed 7)
start=("$game" --headless --seconds 0.02 --seed 7)
game_s=$("${play[@]}" | sed -n 's/^game time: \([0-9.]*\) s/\1/p')
# Each run is a few tens of milliseconds, as long as the start itself: three
# times the runs, or the other cores' load decides the median.
hyperfine -N --style none --warmup 5 --runs $((runs * 3)) --export-json "$work/headless.json" \
  "${play[*]}" "${start[*]}" >/dev/null
wall=$(hmedian "$work/headless.json" 0)
floor=$(hmedian "$work/headless.json" 1)
# The fastest runs too: on a shared machine the other cores' load moves the
# median of runs this short more than it moves the fastest.
wall_min=$(jq -r '.results[0].min' "$work/headless.json")
floor_min=$(jq -r '.results[1].min' "$work/headless.json")
awk -v g="$game_s" -v w="$wall" -v f="$floor" -v wm="$wall_min" -v fm="$floor_min" 'BEGIN {
  printf "play-through: %.1f ms wall (median of runs), %.1f s of game: %.0fx real time   (target >= 2000x)\n", w * 1000, g, g / w
  printf "start of one frame (the floor): %.1f ms; play-through / start: %.2f; without the start: %.0fx real time\n", f * 1000, w / f, g / (w - f)
  printf "fastest runs: play-through %.1f ms, start %.1f ms: %.2f; %.0fx real time\n", wm * 1000, fm * 1000, wm / fm, g / wm
}'
rss=()
for i in $(seq "$runs"); do rss+=("$({ /usr/bin/time -f "%M" "${play[@]}" >/dev/null; } 2>&1 | tail -1)"); done
rss_start=()
for i in $(seq "$runs"); do rss_start+=("$({ /usr/bin/time -f "%M" "${start[@]}" >/dev/null; } 2>&1 | tail -1)"); done
echo "peak resident memory headless (median): $(( $(printf '%s\n' "${rss[@]}" | median | cut -d. -f1) / 1024 )) MB," \
  "a start of one frame $(( $(printf '%s\n' "${rss_start[@]}" | median | cut -d. -f1) / 1024 )) MB   (target < 40 MB)"

command -v xvfb-run >/dev/null || exit 0
[ -x "$bare" ] || { echo "no $bare: the windowed figures need the bench build"; exit 0; }
xvfb() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }
# From just before the exec to the first presented frame, dynamic linking included.
startup() { xvfb sh -c 'echo "start at: $(date +%s%N)"; exec env BAH_REPORT_FIRST_FRAME=1 "$@"' sh "$@" 2>/dev/null |
            awk '/^start at:/ {s = $3} /^first frame at:/ {printf "%.1f", ($4 - s) / 1e6}'; }
echo "== start-up to the first presented menu frame, windowed under Xvfb, beside a bare window"
# A cache folder of this run's own, for Mesa's compiled shaders and the
# game's rasterised pictures; one untimed start of each fills it.
export XDG_CACHE_HOME=$work/cache
startup "$game" --seconds 0.05 >/dev/null
startup "$bare" 0.05 >/dev/null
starts=() colds=() bares=()
for i in $(seq "$runs"); do
  ms=$(startup "$game" --seconds 0.05); [ -n "$ms" ] && starts+=("$ms")
  # As the first start after installing: no rasterised pictures kept yet.
  rm -rf "$XDG_CACHE_HOME/build-a-house"
  ms=$(startup "$game" --seconds 0.05); [ -n "$ms" ] && colds+=("$ms")
  ms=$(startup "$bare" 0.05); [ -n "$ms" ] && bares+=("$ms")
done
s=$(printf '%s\n' "${starts[@]}" | median) c=$(printf '%s\n' "${colds[@]}" | median) b=$(printf '%s\n' "${bares[@]}" | median)
awk -v s="$s" -v c="$c" -v b="$b" -v n="${#starts[@]}" 'BEGIN {
  printf "start-up (median of %d): %.1f ms, bare window %.1f ms: +%.1f ms, %.2fx   (target < 150 ms, within 40 ms of the bare window)\n", n, s, b, s - b, s / b
  printf "first start-up, no pictures kept (median): %.1f ms: +%.1f ms, %.2fx the bare window\n", c, c - b, c / b
}'
# The whole short run, start to exit, under one X server for all runs.
startup "$game" --seconds 0.05 >/dev/null  # the pictures kept again
xvfb hyperfine -N --style none --warmup 2 --runs "$runs" --export-json "$work/window.json" \
  "$game --seconds 0.05" "$bare 0.05" >/dev/null 2>&1
awk -v g="$(hmedian "$work/window.json" 0)" -v b="$(hmedian "$work/window.json" 1)" 'BEGIN {
  printf "a windowed run of 0.05 s, start to exit (hyperfine median): %.1f ms, bare window %.1f ms: %.2fx\n", g * 1000, b * 1000, g / b }'
kb_bare=() kb_first=()
for i in $(seq "$runs"); do
  kb_bare+=("$({ xvfb /usr/bin/time -f "%M" "$bare" 0.05 >/dev/null; } 2>&1 | tail -1)")
  kb_first+=("$({ xvfb /usr/bin/time -f "%M" "$game" --seconds 0.05 >/dev/null; } 2>&1 | tail -1)")
done
mb_bare=$(( $(printf '%s\n' "${kb_bare[@]}" | median | cut -d. -f1) / 1024 ))
echo "peak resident memory (median): bare window $mb_bare MB," \
  "the game's first frame $(( $(printf '%s\n' "${kb_first[@]}" | median | cut -d. -f1) / 1024 )) MB"
[ -n "${BAH_NO_PLAYTHROUGH:-}" ] && exit 0  # the play-through takes three minutes
kb=$( { xvfb /usr/bin/time -f "%M" "$game" --autoplay --autoplay-end stay >/dev/null; } 2>&1 | tail -1)
echo "peak resident memory, windowed play-through (one run): $(( kb / 1024 )) MB, +$(( kb / 1024 - mb_bare )) MB over the bare window   (target < 80 MB; within 20 MB)"
