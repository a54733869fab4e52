// Where a frame's time goes on the page: a Chromium trace of the autoplay
// under a 4× slower CPU, from game second START for SECONDS of wall time,
// its renderer main thread split per drawn frame into the wasm frame, the
// command replay (drawing.js), the canvas's raster at commit, its hand-over
// to the compositor and the rest, with the longest tasks.
//   taskset -c N node tools/web/bench_trace.mjs [START] [SECONDS] [redrawall]
// Needs a built bundle (tools/web/build.sh) and the browser test's packages.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const dist = process.env.BAH_WEB_DIST || path.join(repo, 'build/web/dist');
const { chromium } = createRequire(path.join(repo, 'tests/web/package.json'))('playwright-core');
const [t0s = '5', secs = '30', mode = ''] = process.argv.slice(2);
const extra = mode === 'redrawall' ? '&redrawall=1' : '';
const work = mkdtempSync(path.join(tmpdir(), 'bah-trace-'));
const traceFile = path.join(work, 'trace.json');
const server = spawn(process.execPath, [path.join(repo, 'tools/web/serve.mjs'), dist, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((ok) => server.stdout.on('data', (t) => { const m = String(t).match(/(http:\/\/127\.0\.0\.1:\d+\/)/); if (m) ok(m[1]); }));
const browser = await chromium.launch({
  executablePath: process.env.BAH_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
await page.goto(base + '?w=1280&h=720&autoplay=1&seed=7&end=stay' + extra);
await page.waitForFunction((t) => window.bah && window.bah.firstFrameMs !== null && window.bah.status().t > t, Number(t0s), { timeout: 60000, polling: 100 });
const r0 = await page.evaluate(() => ({ ...window.bah.replay, s: window.bah.status() }));
await browser.startTracing(page, { path: traceFile, categories: ['devtools.timeline', 'toplevel', 'v8.execute', 'blink', 'cc'] });
await page.waitForTimeout(Number(secs) * 1000);
const r1 = await page.evaluate(() => ({ ...window.bah.replay, s: window.bah.status() }));
await browser.stopTracing();
await browser.close(); server.kill();
const tr = JSON.parse(readFileSync(traceFile, 'utf8'));
rmSync(work, { recursive: true, force: true });
const ev = tr.traceEvents || tr;
const threads = {};
for (const e of ev) if (e.name === 'thread_name') threads[e.pid + ':' + e.tid] = e.args.name;
const main = ev.filter((e) => threads[e.pid + ':' + e.tid] === 'CrRendererMain' && e.ph === 'X' && e.dur !== undefined);
const tasks = main.filter((e) => e.name === 'ThreadControllerImpl::RunTask');
const within = (p, name) => main.filter((e) => e.name === name && e.ts >= p.ts && e.ts + e.dur <= p.ts + p.dur).reduce((n, e) => n + e.dur, 0);
const wall = (Math.max(...tasks.map((t) => t.ts + t.dur)) - Math.min(...tasks.map((t) => t.ts))) / 1e6;
const sum = (name) => main.filter((e) => e.name === name).reduce((n, e) => n + e.dur, 0) / 1e3;
const frames = main.filter((e) => e.name === 'FireAnimationFrame').length;
console.log(`${mode || 'kept'}: scenes ${r0.s.scene}→${r1.s.scene}, game ${r0.s.t.toFixed(1)}→${r1.s.t.toFixed(1)} s over ${wall.toFixed(1)} s of trace, ${frames} frames drawn (${(frames / wall).toFixed(1)} a second)`);
const busy = tasks.reduce((n, t) => n + t.dur, 0) / 1e3;
const fire = sum('FireAnimationFrame'), layers = sum('LayerTreeHost::DoUpdateLayers'), produce = sum('Canvas2DResourceProvider::ProduceCanvasResource');
const replay = ((r1.ms - r0.ms) / (r1.frames - r0.frames)) * frames;
const row = (what, ms) => console.log(`  ${what.padEnd(58)} ${(ms / frames).toFixed(2).padStart(6)} ms a frame  ${(100 * ms / busy).toFixed(0).padStart(3)} %`);
row('main thread busy (all tasks)', busy);
row('animation frame callback (wasm frame + command replay)', fire);
row('  of it the command replay (drawing.js, timed in the page)', replay);
row('  so the wasm frame (engine.frame, drawFrame, commands)', fire - replay);
row('canvas raster at commit (DoUpdateLayers)', layers - produce);
row('canvas hand-over to the compositor (ProduceCanvasResource)', produce);
row('everything else (style, layout, paint, GC, other tasks)', busy - fire - layers);
// the longest main-thread tasks
const long = tasks.map((t) => ({ ms: t.dur / 1e3, fire: within(t, 'FireAnimationFrame') / 1e3, layers: within(t, 'LayerTreeHost::DoUpdateLayers') / 1e3 })).sort((a, b) => b.ms - a.ms).slice(0, 8);
console.log('  longest tasks (ms: total / rAF callback / canvas raster):', long.map((l) => `${l.ms.toFixed(0)}/${l.fire.toFixed(0)}/${l.layers.toFixed(0)}`).join(' '));
