#!/usr/bin/env bash
# Builds the web bundle into build/web/dist (see docs/web.md): the module and
# the page, the home-screen icons, and the service worker that keeps it all
# for offline play. Installs emscripten, rsvg-convert and the build's npm
# packages when they are missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/deps.sh
bah_install "${BAH_WEB_BUILD_PACKAGES[@]}" librsvg2-bin
command -v npm >/dev/null || bah_install npm
# Debian's emscripten runs its JS tools on the system's node modules (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f build/web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build/web -G Ninja -DBAH_WEB=ON -DBAH_SDL=OFF -DBAH_BENCH=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/web -j "${BAH_JOBS:-$(nproc)}"
dist=build/web/dist

# Home-screen icons from the game's own icon. A launcher may crop a maskable
# icon to any shape that holds the central circle of 80 %: that variant is the
# icon at 60 % (its rounded corners, strokes included, reach 37.5 % from the
# centre) on the page's sky colour.
mkdir -p "$dist/icons"
icon=packaging/icon.svg
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$icon" -o "$dist/icons/icon-$size.png"
done
rsvg-convert -w 180 -h 180 "$icon" -o "$dist/icons/apple-touch-icon.png"
# The favicon: the same icon, as drawn and small.
cp "$icon" "$dist/icons/icon.svg"
rsvg-convert -w 32 -h 32 "$icon" -o "$dist/icons/icon-32.png"
padded=build/web/icon-maskable.svg
cat >"$padded" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
  <rect width="512" height="512" fill="#96d6ff"/>
  <image x="102.4" y="102.4" width="307.2" height="307.2" href="data:image/svg+xml;base64,$(base64 -w0 "$icon")"/>
</svg>
EOF
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$padded" -o "$dist/icons/maskable-$size.png"
done

# The service worker, last: it lists every file of the bundle.
if [ ! -d tools/web/node_modules/workbox-build ] || [ tools/web/package-lock.json -nt tools/web/node_modules/.package-lock.json ]; then
  (cd tools/web && npm ci --no-audit --no-fund --loglevel=error)
fi
node tools/web/sw.mjs "$dist"
