#!/usr/bin/env bash
# The window's CPU on the idle menu, side by side in one run under one Xvfb
# (Mesa's llvmpipe): the game drawing every layer every frame (--redraw-all),
# the game keeping what stood still and painting only the boxes that changed
# (the default), and a bare SDL window
# presenting a clear at the same rate (bench/bare_window.cpp). Each process's
# CPU time (all its threads: llvmpipe's, the sound's) is read from /proc over
# SECONDS, after SETTLE seconds of start-up (the menu's intro, the sound
# opening), with its presents a second over the same run. Interleaved, RUNS
# times; medians.
#   taskset -c N bench/window_cpu.sh [RUNS] [SECONDS]     (default 5 runs of 10 s)
#   BAH_SETTLE=S (default 4), BAH_GAME=, BAH_BARE= pick other binaries;
#   BAH_BY_THREAD=1 also prints each run's CPU by thread name (llvmpipe-N as one);
#   BAH_PEER=BINARY also runs another build's game the default way, in turn
#   with the rest (a build in its own tree: it finds its assets from there).
# Pinned to one core, Xvfb shares it too; its CPU is not counted.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
secs=${2:-10}
settle=${BAH_SETTLE:-4}
game=${BAH_GAME:-build/release/build-a-house}
bare=${BAH_BARE:-$(dirname "$game")/bah_bare_window}
[ -x "$game" ] && [ -x "$bare" ] || { echo "build first: cmake --preset release && cmake --build --preset release"; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (Debian's xvfb)"; exit 1; }
if [ -z "${BAH_WINDOW_CPU_X:-}" ]; then
  exec env BAH_WINDOW_CPU_X=1 xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
# As present_gaps.sh: SDL's disk driver opens as a sound card does (the music is decoded).
if [ -z "${SDL_AUDIODRIVER:-}" ]; then export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The picture store and Mesa's shader cache warm after the first start; no
# window place kept from another run.
export XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
tick=$(getconf CLK_TCK)
# utime + stime of a process, all threads, in clock ticks.
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
# Ticks by thread name over the run so far, digits dropped: "name=ticks ...".
by_thread() {
  for t in /proc/"$1"/task/*/stat; do sed 's/^[0-9]* (\(.*\)) /\1 /' "$t" | awk '{gsub(/[0-9]+$/, "", $1); print $1, $13 + $14}'; done |
    awk '{a[$1] += $2} END {for (k in a) printf "%s=%d ", k, a[k]}'
}
# "CPU_SECONDS_PER_SECOND PRESENTS_PER_SECOND" of one run of the command.
measure() {
  local out=$work/out pid t0 t1 s0 s1 n
  env BAH_REPORT_PRESENTS=$((settle + secs)) "$@" >"$out" 2>/dev/null &
  pid=$!
  sleep "$settle"
  t0=$(ticks "$pid")
  s0=$(date +%s%N)
  sleep "$secs"
  t1=$(ticks "$pid")
  s1=$(date +%s%N)
  [ -n "${BAH_BY_THREAD:-}" ] && echo "  threads (ticks since start): $(by_thread "$pid")" >&2
  wait "$pid" || true
  n=$(sed -n 's/^presents: \([0-9]*\) in .*/\1/p' "$out")
  awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$tick" -v n="${n:-0}" -v t=$((settle + secs)) \
    'BEGIN { printf "%.4f %.1f\n", (b - a) / hz / ((e - s) / 1e9), n / t }'
}
run_s=$((settle + secs + 1))
redraw=("$game" --seconds "$run_s" --settings "$work/settings.json" --redraw-all)
kept=("$game" --seconds "$run_s" --settings "$work/settings.json")
bare_cmd=("$bare" "$run_s")
peer=${BAH_PEER:-}
[ -z "$peer" ] || [ -x "$peer" ] || { echo "no peer binary at $peer"; exit 1; }
peer_cmd=("$peer" --seconds "$run_s" --settings "$work/settings.json")
kinds="redraw kept ${peer:+peer }bare"
echo "== machine: $(getconf _NPROCESSORS_ONLN) cores (this run on $(nproc)), $(sed -n "s/^model name\s*: //p" /proc/cpuinfo | head -1); load: $(cut -d" " -f1-3 /proc/loadavg)"
echo "== the idle menu in a 1280 x 720 window, CPU over ${secs} s after ${settle} s, ${runs} runs interleaved"
"${kept[@]}" >/dev/null 2>&1 || true  # the picture store, Mesa's shaders
declare -A cpu fps
for i in $(seq "$runs"); do
  for kind in $kinds; do
    case $kind in
      redraw) r=$(measure "${redraw[@]}") ;;
      kept) r=$(measure "${kept[@]}") ;;
      peer) r=$(measure "${peer_cmd[@]}") ;;
      bare) r=$(measure "${bare_cmd[@]}") ;;
    esac
    cpu[$kind]+="${r% *}"$'\n'
    fps[$kind]+="${r#* }"$'\n'
    echo "run $i $kind: ${r% *} s of CPU a second, ${r#* } presents a second"
  done
done
for kind in $kinds; do
  m=$(printf '%s' "${cpu[$kind]}" | median)
  f=$(printf '%s' "${fps[$kind]}" | median)
  declare "med_$kind=$m"
  echo "$kind: median $m s of CPU a second (each: $(printf '%s' "${cpu[$kind]}" | tr '\n' ' ')), $f presents a second"
done
awk -v r="$med_redraw" -v k="$med_kept" -v b="$med_bare" 'BEGIN {
  printf "kept / bare window: %.2f   (target <= 4)\n", k / b
  printf "redraw-all / bare window: %.2f\n", r / b
  printf "redraw-all / kept: %.2f\n", r / k
}'
if [ -n "$peer" ]; then
  awk -v k="$med_kept" -v p="$med_peer" -v b="$med_bare" \
    'BEGIN { printf "peer / bare window: %.2f\nkept / peer: %.3f\n", p / b, k / p }'
fi
