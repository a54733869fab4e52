#!/usr/bin/env bash
# Builds the loaders' fuzz targets with clang and runs each for SECONDS
# (default 10) from the corpus in tools/fuzz/corpus/. Exits non-zero on any
# crash, leak or timeout; the input that did it is kept in <build>/artifacts/.
#
# A quick run (under 60 s, as ./test does) builds at -O0 in build/fuzz, so it
# starts soon. A long run builds optimised, still with ASan and UBSan, in
# build/fuzz-opt, tries several times the inputs a second, and then keeps the
# new inputs it found that are small and reach code the corpus did not, in
# tools/fuzz/corpus/ (to be committed), so that every later run starts there.
#   tools/fuzz/run.sh [SECONDS] [TARGET...]     targets: scene settings particles build_list
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene settings particles build_list)
keep_bytes=512  # a kept input is at most this big

if [ "$seconds" -ge 60 ]; then
  build=build/fuzz-opt opt="-O2" long=1
else
  build=build/fuzz opt="-O0" long=0
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DBAH_FUZZ=ON -DBAH_SDL=OFF -DBAH_BENCH=OFF \
  -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="$opt -gline-tables-only" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -j "$(nproc)"
mkdir -p "$build/artifacts"

# Targets that write files do it in memory where the machine has it.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
scratch_root=$(mktemp -d)
trap 'rm -rf "$scratch_root"' EXIT
status=0
for target in "${targets[@]}"; do
  corpus="tools/fuzz/corpus/$target"
  scratch="$scratch_root/$target"
  mkdir -p "$scratch"
  log="$build/fuzz_$target.log"
  echo "== fuzz_$target: ${seconds} s ($opt)"
  if ASAN_OPTIONS=detect_leaks=1 "$build/fuzz_$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
      -detect_leaks=1 -print_final_stats=1 -dict=tools/fuzz/json.dict -artifact_prefix="$build/artifacts/fuzz_$target-" \
      "$scratch" "$corpus" >"$log" 2>&1; then
    grep -E '^Done [0-9]+ runs|^stat::number_of_executed_units|^stat::average_exec_per_sec' "$log" || tail -n 1 "$log"
  else
    tail -n 60 "$log"
    echo "fuzz_$target: FAILED (log: $log)"
    status=1
    continue
  fi
  if [ "$long" = 1 ]; then
    small="$scratch_root/$target-small"
    mkdir -p "$small"
    find "$scratch" -type f -size -$((keep_bytes + 1))c -exec cp {} "$small/" \;
    before=$(ls "$corpus" | wc -l)
    # Edges only, not how often each is taken: a few inputs, not hundreds.
    "$build/fuzz_$target" -merge=1 -use_counters=0 -timeout=5 -rss_limit_mb=2048 "$corpus" "$small" >"$log.merge" 2>&1 ||
      { tail -n 20 "$log.merge"; status=1; }
    echo "fuzz_$target: corpus $before -> $(ls "$corpus" | wc -l) inputs"
  fi
done
exit $status
