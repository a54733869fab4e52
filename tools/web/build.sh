#!/usr/bin/env bash
# Builds the web bundle into build/web/dist (see docs/web.md). Installs
# emscripten when it is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/deps.sh
bah_install "${BAH_WEB_BUILD_PACKAGES[@]}"
# Debian's emscripten runs its JS tools on the system's node modules (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f build/web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build/web -G Ninja -DBAH_WEB=ON -DBAH_SDL=OFF -DBAH_BENCH=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/web -j "$(nproc)"
