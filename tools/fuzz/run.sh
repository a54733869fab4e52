#!/usr/bin/env bash
# Builds the loaders' fuzz targets with clang in build/fuzz and runs each for
# SECONDS (default 10). Exits non-zero on any crash, leak or timeout; the
# input that did it is kept in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DBAH_FUZZ=ON -DBAH_SDL=OFF -DBAH_BENCH=OFF \
  -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O0 -gline-tables-only" >/dev/null
cmake --build "$build" --target fuzz_scene fuzz_settings -j "$(nproc)"
mkdir -p "$build/artifacts"

# New inputs go to a scratch folder; the committed corpus stays as it is.
scratch_root=$(mktemp -d)
trap 'rm -rf "$scratch_root"' EXIT
status=0
for target in scene settings; do
  scratch="$scratch_root/$target"
  mkdir -p "$scratch"
  log="$build/fuzz_$target.log"
  echo "== fuzz_$target: ${seconds} s"
  if ASAN_OPTIONS=detect_leaks=1 "$build/fuzz_$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
      -detect_leaks=1 -dict=tools/fuzz/json.dict -artifact_prefix="$build/artifacts/fuzz_$target-" \
      "$scratch" "tools/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^Done [0-9]+ runs' "$log" || tail -n 1 "$log"
  else
    tail -n 60 "$log"
    echo "fuzz_$target: FAILED (log: $log)"
    status=1
  fi
done
exit $status
