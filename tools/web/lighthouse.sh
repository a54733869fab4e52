#!/usr/bin/env bash
# Lighthouse (its mobile profile: a mid-range phone on a slow 4G line, both
# simulated) over the web bundle as tools/web/serve.mjs serves it on
# 127.0.0.1, with Debian's Chromium. Prints the four categories' scores of
# every run and their medians, then, for the median run (by performance), the
# timings, every audit that failed and every audit that could not run; the
# whole reports land in build/lighthouse/. Not part of ./test.
#   tools/web/lighthouse.sh [RUNS]     (default 3)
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
    --quiet --only-categories=performance,accessibility,best-practices,seo \
    --chrome-flags="--headless=new --no-sandbox --no-first-run --disable-background-networking --disable-component-update --disable-sync" \
    --output=json --output=html --output-path="$out/run$i"
done
node - "$out" "$runs" <<'EOF'
const fs = require('fs');
const [dir, runs] = process.argv.slice(2);
const reports = [];
for (let i = 1; i <= Number(runs); ++i) reports.push(JSON.parse(fs.readFileSync(`${dir}/run${i}.report.json`, 'utf8')));
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
const score = (r, c) => (r.categories[c].score === null ? NaN : Math.round(r.categories[c].score * 100));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const r0 = reports[0];
console.log(`Lighthouse ${r0.lighthouseVersion}, ${r0.environment.hostUserAgent.match(/Chrome\/[\d.]+/)[0]}, ${r0.configSettings.formFactor}, ${reports.length} runs`);
for (const c of categories) {
  const all = reports.map((x) => score(x, c));
  console.log(`${c.padEnd(15)} median ${String(median(all)).padStart(3)}  (runs ${all.join(' ')})`);
}
reports.sort((a, b) => score(a, 'performance') - score(b, 'performance'));
const r = reports[Math.floor(reports.length / 2)];
const ms = (id) => r.audits[id].displayValue;
console.log(`median run: FCP ${ms('first-contentful-paint')}, LCP ${ms('largest-contentful-paint')}, TBT ${ms('total-blocking-time')}, ` +
  `CLS ${ms('cumulative-layout-shift')}, Speed Index ${ms('speed-index')}`);
// Every audit that failed as Lighthouse counts it (a pass/fail audit that did
// not pass, any other scored one under 90), the counted ones short of full
// marks, and every audit that could not run.
const counted = new Set(categories.flatMap((c) => r.categories[c].auditRefs.filter((a) => a.weight > 0).map((a) => a.id)));
const scored = Object.values(r.audits).filter((a) => a.score !== null && ['binary', 'numeric', 'metricSavings'].includes(a.scoreDisplayMode));
const failed = scored.filter((a) => (a.scoreDisplayMode === 'binary' ? a.score < 1 : a.score < 0.9));
const short = scored.filter((a) => counted.has(a.id) && a.score >= 0.9 && a.score < 1);
const errored = Object.values(r.audits).filter((a) => a.scoreDisplayMode === 'error');
const show = (a) => `${a.id} (${Math.round(a.score * 100)})${a.displayValue ? ', ' + a.displayValue : ''}`;
console.log('failed audits: ' + (failed.length ? failed.map(show).join('; ') : 'none'));
if (short.length) console.log('short of full marks: ' + short.map(show).join('; '));
console.log('audits that could not run: ' + (errored.length ? '' : 'none'));
for (const a of errored) console.log(`  ${a.id}: ${a.errorMessage}`);
EOF
