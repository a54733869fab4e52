#!/usr/bin/env bash
# The web page in a real Chromium, and its most important tests again in
# Firefox ESR (docs/web.md): builds the web bundle and the native release (the
# reference run) when needed, installs both browsers and the tests' npm
# packages when missing, and runs tests/web/browser_test.mjs, then
# tests/web/firefox_test.mjs. First the lint of the page's script and the web
# build's tools (eslint, tools/web/eslint.config.js): an error or a warning
# fails; the drawing commands' layout table (tests/web/commands_test.mjs) and
# what the replay leaves out under opaque pictures (tests/web/covers_test.mjs).
# After the Chromium tests, the kept picture's pixels against redrawall=1
# (tests/web/kept_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/deps.sh
bah_install "${BAH_WEB_TEST_PACKAGES[@]}" firefox-esr
command -v node >/dev/null || bah_install nodejs
command -v npm >/dev/null || bah_install npm
# Build output only when a build fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
quiet() { "$@" >"$log" 2>&1 || { cat "$log"; return 1; }; }
quiet tools/web/build.sh
if [ ! -f build/release/CMakeCache.txt ]; then quiet cmake --preset release; fi
quiet cmake --build --preset release -j "$(nproc)" --target build-a-house
if [ ! -d tests/web/node_modules/playwright-core ] || [ ! -d tests/web/node_modules/puppeteer-core ] || [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
status=0
echo "web: eslint"
tools/web/node_modules/.bin/eslint -c tools/web/eslint.config.js --max-warnings 0 \
  src/backends/web/page src/backends/web/library_bah.js tools/web/*.mjs tools/web/*.js tests/web/commands_test.mjs tests/web/covers_test.mjs || status=1
node --test tests/web/commands_test.mjs tests/web/covers_test.mjs || status=1
node --test tests/web/browser_test.mjs || status=1
node --test tests/web/kept_test.mjs || status=1
node --test tests/web/firefox_test.mjs || status=1
exit $status
