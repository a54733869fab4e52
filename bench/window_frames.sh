#!/usr/bin/env bash
# A window frame's CPU, the game's drawing paths and a bare window side by
# side in one process under one Xvfb (bench/window_frames.cpp says what each
# mode is). Pinned to one core, Xvfb with it.
#   taskset -c N bench/window_frames.sh [REPS] [FRAMES] [SCENE] [LEAD_IN_SECONDS] [FPS]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BAH_FRAMES:-build/release/bah_window_frames}
[ -x "$bin" ] || { echo "build first: cmake --preset release && cmake --build --preset release"; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (Debian's xvfb)"; exit 1; }
echo "== machine: $(getconf _NPROCESSORS_ONLN) cores (this run on $(nproc)), $(sed -n "s/^model name\s*: //p" /proc/cpuinfo | head -1); load: $(cut -d" " -f1-3 /proc/loadavg)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Mesa's shader cache and the picture store start empty, the same for every mode.
export XDG_CACHE_HOME=$work/cache
exec xvfb-run -a -s "-screen 0 1280x720x24" "$bin" "$@"
