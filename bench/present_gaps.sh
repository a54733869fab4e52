#!/usr/bin/env bash
# The longest gap between presented frames over the first six seconds of the
# menu in a window under Xvfb (Mesa's llvmpipe), from a warm picture store and
# from an empty one, beside the same for a second game binary (a peer: say,
# the build before a change) measured in the same runs, interleaved.
#   taskset -c N bench/present_gaps.sh [RUNS] [PEER_BINARY]     (default 5)
# A peer is a game binary in its own build tree: it finds its assets beside it.
# Prints each run's longest gap and the number over 50 ms, then medians.
# Pinned to one core, the sound's helper thread shares it with the frames.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
peer=${2:-}
game=${BAH_GAME:-build/release/build-a-house}
[ -x "$game" ] || { echo "build first: cmake --preset release && cmake --build --preset release"; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (Debian's xvfb)"; exit 1; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
# Without a sound card the device would fail at once; SDL's disk driver opens
# as a card does (and the music is decoded), unless a driver is named.
if [ -z "${SDL_AUDIODRIVER:-}" ]; then export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null; fi
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
export XDG_CACHE_HOME=$cache
# One line per run: "LONGEST_MS OVER_50 FRAME" (the frame after the longest gap).
# A run that prints no such line (a peer that finds no assets beside it, say)
# stops the bench with the game's own last words.
gaps() {
  local out line
  out=$(xvfb-run -a -s "-screen 0 1280x720x24" env BAH_REPORT_PRESENTS=6 "$1" --seconds 6.5 2>&1) || true
  line=$(sed -n 's/^presents: .* longest gap \([0-9.]*\) ms (frame \([0-9]*\)), \([0-9]*\) over 50 ms$/\1 \3 \2/p' <<<"$out")
  [ -n "$line" ] || { echo "$1 printed no gaps: $(tail -1 <<<"$out")" >&2; exit 1; }
  echo "$line"
}
bins=("$game")
[ -n "$peer" ] && bins+=("$peer")
echo "== machine: $(getconf _NPROCESSORS_ONLN) cores (this run on $(nproc)), $(sed -n "s/^model name\s*: //p" /proc/cpuinfo | head -1); load: $(cut -d" " -f1-3 /proc/loadavg)"
for b in "${bins[@]}"; do gaps "$b" >/dev/null; done  # Mesa's shader cache, the picture store
declare -A warm cold
for i in $(seq "$runs"); do
  for b in "${bins[@]}"; do
    warm[$b]+="$(gaps "$b")"$'\n'
    rm -rf "$cache/build-a-house"
    cold[$b]+="$(gaps "$b")"$'\n'
  done
done
for b in "${bins[@]}"; do
  for kind in warm cold; do
    declare -n runs_of=$kind
    lines=$(printf '%s' "${runs_of[$b]}" | sed '/^$/d')
    echo "$b, $kind picture store: longest gaps ms: $(echo "$lines" | cut -d' ' -f1 | tr '\n' ' ')" \
      "| over 50 ms: $(echo "$lines" | cut -d' ' -f2 | tr '\n' ' ')| at frame: $(echo "$lines" | cut -d' ' -f3 | tr '\n' ' ')" \
      "| median longest $(echo "$lines" | cut -d' ' -f1 | median) ms"
  done
done
