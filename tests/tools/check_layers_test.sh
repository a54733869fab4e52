#!/usr/bin/env bash
# tools/check_layers.sh against copies of src/ and CMakeLists.txt with one
# planted fault each: every fault must fail it with its line, and the
# untouched copy must pass.
#   tests/tools/check_layers_test.sh [REPO]   (default: this script's repository)
set -euo pipefail
repo=$(cd "${1:-"$(dirname "$0")/../.."}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# NAME, then what to do to the copy (run in it), then a line the check must print.
case_() {
  local name=$1 plant=$2 want=$3
  rm -rf "$work/copy"
  mkdir -p "$work/copy"
  cp -r "$repo/src" "$work/copy/src"
  cp "$repo/CMakeLists.txt" "$work/copy/CMakeLists.txt"
  (cd "$work/copy" && eval "$plant")
  local out rc=0
  out=$("$repo/tools/check_layers.sh" "$work/copy/src" "$work/copy/CMakeLists.txt" 2>&1) || rc=$?
  if [ -z "$want" ]; then
    if [ $rc -ne 0 ]; then
      echo "FAIL $name: expected a pass, got exit $rc:"; echo "$out"; failures=$((failures + 1))
    fi
  elif [ $rc -ne 1 ] || ! grep -qF -- "$want" <<<"$out"; then
    echo "FAIL $name: expected exit 1 and the line"; echo "  $want"; echo "got exit $rc:"; echo "$out"
    failures=$((failures + 1))
  fi
}

plant_include() { sed -i "1a $2" "$1"; }

case_ "the tree as it is" ":" ""
case_ "a relative include of the same layer" \
  'plant_include src/engine/ease.cpp "#include \"tween.hpp\""' ""
case_ "a relative include up to a higher layer" \
  'plant_include src/engine/ease.cpp "#include \"../scenes/scenes.hpp\""' \
  "engine/ease.cpp:2: includes scenes/scenes.hpp, of layer scenes (bah_scenes), which layer engine (bah_engine) does not link"
case_ "a layer above the back ends including one it does not link" \
  'plant_include src/shell/store.cpp "#include \"backends/sdl/renderer.hpp\""' \
  "shell/store.cpp:2: includes backends/sdl/renderer.hpp, of layer backends/sdl (bah_sdl), which layer shell (bah_shell) does not link"
case_ "one back end including another" \
  'plant_include src/backends/sdl/text.cpp "#include \"adsdk/ads_sim.hpp\""' \
  "which layer backends/sdl (bah_sdl) does not link"
case_ "a link taken out of CMakeLists.txt" \
  'sed -i "s/^bah_layer(bah_app src\/app bah_scenes bah_adsdk bah_headless /bah_layer(bah_app src\/app bah_scenes bah_adsdk /" CMakeLists.txt' \
  "app/main.cpp"
case_ "an include that climbs out of src/" \
  'plant_include src/engine/ease.cpp "#include \"../../tools/asset_check_lib.hpp\""' \
  "engine/ease.cpp:2: includes ../../tools/asset_check_lib.hpp, which climbs out of src/"
case_ "a folder in no layer" 'mkdir src/extra && echo "int x;" > src/extra/x.cpp' \
  "extra/x.cpp: in no layer"
case_ "a layer whose target CMakeLists.txt does not build" \
  'sed -i "s/^bah_layer(bah_state src\/state bah_engine)/bah_layer(bah_gamestate src\/state bah_engine)/" CMakeLists.txt' \
  "layer state: no target bah_state"

if [ $failures -ne 0 ]; then
  echo "check_layers_test: $failures case(s) failed"
  exit 1
fi
echo "check_layers_test: every case as expected"
