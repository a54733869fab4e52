#!/usr/bin/env bash
# Lighthouse (its mobile profile: a mid-range phone on a slow 4G line, both
# simulated) over the web bundle as tools/web/serve.mjs serves it on
# 127.0.0.1, with Debian's Chromium. Prints the performance and best-practices
# scores; the whole report lands in build/lighthouse/. Not part of ./test.
#   tools/web/lighthouse.sh [RUNS]     (default 3; the median run is kept)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}
source tools/deps.sh
bah_install chromium
tools/web/build.sh >/dev/null
if [ ! -d tools/web/lighthouse/node_modules/lighthouse ] || [ tools/web/lighthouse/package-lock.json -nt tools/web/lighthouse/node_modules/.package-lock.json ]; then
  (cd tools/web/lighthouse && npm ci --no-audit --no-fund --loglevel=error)
fi
out=build/lighthouse
mkdir -p "$out"

log=$(mktemp)
node tools/web/serve.mjs build/web/dist 0 >"$log" &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do grep -q serving "$log" && break; sleep 0.1; done
url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$log")

for i in $(seq "$runs"); do
  # --no-sandbox: Chromium refuses to run as root without it.
  CHROME_PATH=/usr/bin/chromium node tools/web/lighthouse/node_modules/lighthouse/cli/index.js "$url" \
    --quiet --only-categories=performance,best-practices \
    --chrome-flags="--headless=new --no-sandbox --no-first-run --disable-background-networking --disable-component-update --disable-sync" \
    --output=json --output=html --output-path="$out/run$i"
done
node - "$out" "$runs" <<'EOF'
const fs = require('fs');
const [dir, runs] = process.argv.slice(2);
const reports = [];
for (let i = 1; i <= Number(runs); ++i) reports.push(JSON.parse(fs.readFileSync(`${dir}/run${i}.report.json`, 'utf8')));
const score = (r, c) => Math.round(r.categories[c].score * 100);
reports.sort((a, b) => score(a, 'performance') - score(b, 'performance'));
const r = reports[Math.floor(reports.length / 2)];
const ms = (id) => r.audits[id].displayValue;
console.log(`Lighthouse ${r.lighthouseVersion}, ${r.environment.hostUserAgent.match(/Chrome\/[\d.]+/)[0]}, ${r.configSettings.formFactor}, ${reports.length} runs`);
console.log(`performance ${reports.map((x) => score(x, 'performance')).join(' ')} (median ${score(r, 'performance')}); ` +
  `best practices ${reports.map((x) => score(x, 'best-practices')).join(' ')}`);
console.log(`median run: FCP ${ms('first-contentful-paint')}, LCP ${ms('largest-contentful-paint')}, TBT ${ms('total-blocking-time')}, ` +
  `CLS ${ms('cumulative-layout-shift')}, Speed Index ${ms('speed-index')}`);
const failed = Object.values(r.audits).filter((a) => a.scoreDisplayMode === 'binary' && a.score === 0).map((a) => a.id);
if (failed.length) console.log('failed audits: ' + failed.join(', '));
EOF
