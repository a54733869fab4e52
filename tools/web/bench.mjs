// Figures of the web page (docs/web.md): gzip sizes of the bundle, the time
// to the first menu frame in headless Chromium, and the game's own work per
// frame (engine.frame, timed in the page) over an autoplay run.
//   node tools/web/bench.mjs [--realtime SECONDS]
// Needs a built bundle (tools/web/build.sh) and the browser test's packages
// (tests/web/run.sh installs them).
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const dist = path.join(repo, 'build/web/dist');
const { chromium } = createRequire(path.join(repo, 'tests/web/package.json'))('playwright-core');
const realtime = process.argv.includes('--realtime') ? Number(process.argv[process.argv.indexOf('--realtime') + 1]) : 0;

function files(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}
const gz = (f) => gzipSync(readFileSync(f), { level: 9 }).length;
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

const all = files(dist);
const code = ['build-a-house.wasm', 'build-a-house.js'].map((f) => path.join(dist, f));
console.log(`wasm + js, gzip: ${mb(code.reduce((n, f) => n + gz(f), 0))} (raw ${mb(code.reduce((n, f) => n + statSync(f).size, 0))})`);
console.log(`whole bundle, gzip: ${mb(all.reduce((n, f) => n + gz(f), 0))} (raw ${mb(all.reduce((n, f) => n + statSync(f).size, 0))}, ${all.length} files)`);

const server = spawn(process.execPath, [path.join(repo, 'tools/web/serve.mjs'), dist, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((ok) => server.stdout.on('data', (t) => {
  const m = String(t).match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
  if (m) ok(m[1]);
}));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const firsts = [];
  for (let i = 0; i < 7; ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    await page.goto(base + '?w=1280&h=720');
    await page.waitForFunction(() => window.bah && window.bah.firstFrameMs !== null, null, { timeout: 20000 });
    const t = await page.evaluate(() => ({ first: window.bah.firstFrameMs, ...window.bah.startup }));
    firsts.push(t.first);
    if (i === 6) console.log(`  the last load: assets in ${t.assets.toFixed(0)} ms, module ready ${t.runtime.toFixed(0)} ms, main ${t.main.toFixed(0)} ms, first frame ${t.first.toFixed(0)} ms`);
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first menu frame after navigation: median ${firsts[3].toFixed(0)} ms (of 7 fresh loads: ${firsts.map((x) => x.toFixed(0)).join(' ')})`);

  const runs = [['fast: every frame of a whole autoplay run, batched per display frame', '&fast=1']];
  if (realtime > 0) runs.push([`at the display's pace: the first ${realtime} s of an autoplay run`, '']);
  for (const [what, extra] of runs) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    await page.goto(base + '?autoplay=1&fps=60&seed=7&end=stay&w=1280&h=720' + extra);
    if (extra) {
      await page.waitForFunction(() => { const s = window.bah.status(); return s.frame !== undefined && s.autoplayDoneAt >= 0; }, null, { timeout: 300000, polling: 200 });
    } else {
      await page.waitForTimeout(realtime * 1000);
    }
    const s = await page.evaluate(() => window.bah.frameStats());
    console.log(`engine.frame in the page, ${what}: ${s.frames} frames, p50 ${s.p50.toFixed(3)} ms, p99 ${s.p99.toFixed(3)} ms, ` +
      `p99.9 ${s.p999.toFixed(2)} ms, max ${s.max.toFixed(2)} ms, ${s.over1ms} over 1 ms`);
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
