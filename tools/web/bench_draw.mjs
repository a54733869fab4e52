// Drawing a frame on the page, side by side in one Chromium (software
// drawing, 1280 × 720 for all):
//   floor     a page that shows the idle menu as one full-screen picture per
//             frame (a screenshot of it, drawImage at each animation frame);
//   redraw    the game's idle menu with redrawall=1: every layer every frame;
//   kept      the game's idle menu with the kept picture, drawn in the page's
//             drawing worker (as the page draws where it can);
//   page      the same drawn on the page's main thread (draw=main).
// Main-thread work per second (Performance.getMetrics TaskDuration) over
// --seconds, --reps times in turn, medians; beside it the CPU of the page's
// renderer process by thread (from /proc: the main thread, the drawing
// worker, the rest) and of the GPU process, which composites. Then the
// autoplay under a CPU --throttle times slower
// (Emulation.setCPUThrottlingRate), page and kept: the interval between
// animation frames and the game's clock against the wall's (without the time
// full-screen ads held the game), and the interval between frames drawn
// (as the worker answered each; a frame it was behind for is not drawn),
// --autoplay-reps times (0: none). Chromium
// cannot slow a worker down (the call is for pages only), so the page's
// drawing worker is made to take --slow-worker times as long over each frame
// itself (window.bahSlowDrawing; by default the throttle, 1: not slowed),
// and its CPU a frame is given too.
//   taskset -c N node tools/web/bench_draw.mjs [--reps 5] [--seconds 10] [--throttle 4] [--autoplay-reps 1]
// Needs a built bundle (tools/web/build.sh) and the browser test's packages
// (tests/web/run.sh installs them).
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const dist = process.env.BAH_WEB_DIST || path.join(repo, 'build/web/dist');
const { chromium } = createRequire(path.join(repo, 'tests/web/package.json'))('playwright-core');
const arg = (name, dflt) => (process.argv.includes(name) ? Number(process.argv[process.argv.indexOf(name) + 1]) : dflt);
const reps = arg('--reps', 5), seconds = arg('--seconds', 10), throttle = arg('--throttle', 4);
const autoplayReps = arg('--autoplay-reps', 1);
const slowWorker = arg('--slow-worker', throttle);
const W = 1280, H = 720;
const SIZE = `w=${W}&h=${H}`;

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const quantile = (v, q) => {
  const s = [...v].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const f = (x, n = 3) => x.toFixed(n);

// The floor: one picture, drawn whole at each animation frame.
const floorPage = (png) => `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="${W}" height="${H}" style="width:${W}px;height:${H}px"></canvas>
<script>
const c = document.getElementById('c').getContext('2d', { alpha: false });
const img = new Image();
window.frames_ = 0;
img.onload = () => {
  const frame = () => { c.drawImage(img, 0, 0); ++window.frames_; requestAnimationFrame(frame); };
  requestAnimationFrame(frame);
};
img.src = '${png}';
</script></body></html>`;

// CPU seconds of each thread of the renderer and GPU processes, by kind:
// main (the renderer's main thread), worker (dedicated workers), other.
// Only one page is open at a time, so the other renderers stay idle.
const TICK = 100;  // the kernel's clock ticks a second (getconf CLK_TCK)
async function cpu() {
  const out = { main: 0, worker: 0, other: 0, gpu: 0 };
  for (const p of (await browserCdp.send('SystemInfo.getProcessInfo')).processInfo) {
    if (p.type !== 'renderer' && p.type !== 'GPU') continue;
    let tasks;
    try {
      tasks = readdirSync(`/proc/${p.id}/task`);
    } catch {
      continue;  // gone since
    }
    for (const t of tasks) {
      let stat, comm;
      try {
        stat = readFileSync(`/proc/${p.id}/task/${t}/stat`, 'utf8');
        comm = readFileSync(`/proc/${p.id}/task/${t}/comm`, 'utf8').trim();
      } catch {
        continue;
      }
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const sec = (Number(f[11]) + Number(f[12])) / TICK;  // utime, stime
      if (p.type === 'GPU') out.gpu += sec;
      else if (String(t) === String(p.id)) out.main += sec;
      else if (comm.startsWith('DedicatedWorker')) out.worker += sec;
      else out.other += sec;
    }
  }
  return out;
}
const cpuSince = (a, b, wall) => Object.fromEntries(Object.keys(a).map((k) => [k, (b[k] - a[k]) / wall]));

const server = spawn(process.execPath, [path.join(repo, 'tools/web/serve.mjs'), dist, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((ok) => server.stdout.on('data', (t) => {
  const m = String(t).match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
  if (m) ok(m[1]);
}));
const browser = await chromium.launch({
  executablePath: process.env.BAH_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

const browserCdp = await browser.newBrowserCDPSession();

async function open(url, { throttleRate = 1, init, initArg, body } = {}) {
  const context = await browser.newContext({ viewport: { width: W, height: H } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  if (throttleRate > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttleRate });
  if (init) await page.addInitScript(init, initArg);
  if (body) await page.route(url, (r) => r.fulfill({ contentType: 'text/html', body }));
  await page.goto(url);
  return { context, page, cdp };
}

const metrics = async (cdp) => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));

// The idle menu once its intro has played: the game's own page.
async function gameMenu(query) {
  const o = await open(base + '?' + SIZE + query);
  await o.page.waitForFunction(() => window.bah && window.bah.firstFrameMs !== null && window.bah.status().t > 5, null, { timeout: 60000, polling: 100 });
  return o;
}

async function menuShot() {
  const { context, page } = await gameMenu('');
  const png = await page.screenshot({ type: 'png' });
  await context.close();
  return 'data:image/png;base64,' + png.toString('base64');
}

// Main-thread work per wall second over `seconds`, and frames per second.
async function measure(o, frames) {
  const m0 = await metrics(o.cdp), f0 = await o.page.evaluate(frames), c0 = await cpu(), t0 = Date.now();
  await o.page.waitForTimeout(seconds * 1000);
  const m1 = await metrics(o.cdp), f1 = await o.page.evaluate(frames), c1 = await cpu(), wall = (Date.now() - t0) / 1000;
  return {
    ...cpuSince(c0, c1, wall),
    task: (m1.TaskDuration - m0.TaskDuration) / wall,
    script: (m1.ScriptDuration - m0.ScriptDuration) / wall,
    fps: (f1.n - f0.n) / wall,
    replayMs: f1.ms !== undefined && f1.n > f0.n ? (f1.ms - f0.ms) / (f1.n - f0.n) : NaN,
  };
}

const gameFrames = () => ({ n: window.bah.replay.frames, ms: window.bah.replay.ms });
const pages = {
  floor: async (png) => {
    const o = await open(base + 'floor.html', { body: floorPage(png) });
    await o.page.waitForFunction(() => window.frames_ > 30, null, { timeout: 20000 });
    return { o, frames: () => ({ n: window.frames_ }) };
  },
  redraw: async () => ({ o: await gameMenu('&redrawall=1'), frames: gameFrames }),
  kept: async () => ({ o: await gameMenu(''), frames: gameFrames }),
  page: async () => ({ o: await gameMenu('&draw=main'), frames: gameFrames }),
};

try {
  console.log(`Chromium ${browser.version()}, ${W} × ${H}, software drawing; ${reps} × ${seconds} s per page`);
  const got = { floor: [], redraw: [], kept: [], page: [] };
  const names = Object.keys(pages);
  const png = reps > 0 ? await menuShot() : '';
  for (let r = 0; r < reps; ++r) {
    for (let k = 0; k < names.length; ++k) {
      const name = names[(r + k) % names.length];  // each page in each place of the turn
      const { o, frames } = await pages[name](png);
      got[name].push(await measure(o, frames));
      await o.context.close();
    }
  }
  const med = (name, key) => median(got[name].map((x) => x[key]));
  if (reps > 0) console.log('\nidle menu, main-thread work per second (TaskDuration), medians:');
  for (const name of reps > 0 ? names : []) {
    const runs = got[name].map((x) => f(x.task)).join(' ');
    console.log(`  ${name.padEnd(7)} ${f(med(name, 'task'))} s/s  (runs ${runs}), script ${f(med(name, 'script'))} s/s, ` +
      `${f(med(name, 'fps'), 1)} frames/s` + (name === 'floor' ? '' : `, command replay ${f(med(name, 'replayMs'))} ms a frame`));
    console.log(`  ${''.padEnd(7)} CPU s/s: renderer main thread ${f(med(name, 'main'))}, drawing worker ${f(med(name, 'worker'))}, ` +
      `its other threads ${f(med(name, 'other'))}; GPU process ${f(med(name, 'gpu'))}; ` +
      `all ${f(median(got[name].map((x) => x.main + x.worker + x.other + x.gpu)))}`);
  }
  const floor = med('floor', 'task');
  if (reps > 0) console.log(`  redraw ÷ floor ${f(med('redraw', 'task') / floor, 2)}, kept ÷ floor ${f(med('kept', 'task') / floor, 2)}, ` +
    `redraw ÷ kept ${f(med('redraw', 'task') / med('kept', 'task'), 2)}, page ÷ floor ${f(med('page', 'task') / floor, 2)}`);
  const all = (name) => median(got[name].map((x) => x.main + x.worker + x.other + x.gpu));
  if (reps > 0) console.log(`  all CPU of the renderer and GPU processes: kept ÷ floor ${f(all('kept') / all('floor'), 2)}, ` +
    `page ÷ floor ${f(all('page') / all('floor'), 2)}, kept ÷ page ${f(all('kept') / all('page'), 2)}`);

  for (let r = 0; r < autoplayReps; ++r) {
    for (const [name, extra] of r % 2 ? [['kept', ''], ['page', '&draw=main']] : [['page', '&draw=main'], ['kept', '']]) {
      // Animation frame times, from the page's first script on.
      const init = (slow) => {
        window.bahSlowDrawing = slow;
        window.bahDrawnTimes = [];
        window.rafTimes = [];
        const tick = (t) => {
          window.rafTimes.push(t);
          window.requestAnimationFrame(tick);
        };
        window.requestAnimationFrame(tick);
      };
      const o = await open(base + '?autoplay=1&seed=7&end=stay&' + SIZE + extra, { throttleRate: throttle, init, initArg: slowWorker });
      await o.page.waitForFunction(() => window.bah && window.bah.firstFrameMs !== null, null, { timeout: 60000, polling: 200 });
      const m0 = await metrics(o.cdp), c0 = await cpu(), t0 = Date.now();
      await o.page.waitForFunction(() => window.bah.status().autoplayDoneAt >= 0 || window.bah.status().stuck !== '', null, { timeout: 900000, polling: 250 });
      const m1 = await metrics(o.cdp), c1 = await cpu(), cpuWall = (Date.now() - t0) / 1000;
      const res = await o.page.evaluate(() => {
        const s = window.bah.status();
        const first = window.bah.firstFrameMs;
        const times = window.rafTimes.filter((t) => t >= first);
        const gaps = times.slice(1).map((t, n) => t - times[n]);
        const drawn = window.bahDrawnTimes.filter((t) => t >= first);
        const drawnGaps = drawn.slice(1).map((t, n) => t - drawn[n]);
        return {
          game: s.t, wall: (performance.now() - first) / 1000, adHeld: s.adHeld, gaps, drawnGaps, stuck: s.stuck,
          replay: window.bah.replay.ms / window.bah.replay.frames, frames: window.bah.replay.frames, refused: window.bah.replay.refused,
          kept: window.bah.kept, engine: window.bah.frameStats(),
        };
      });
      await o.context.close();
      console.log(`\nautoplay at ${throttle}× slower CPU, ${name}${name === 'kept' ? `, the worker ${slowWorker}× slower` : ''}${res.stuck ? ' (STUCK: ' + res.stuck + ')' : ''}:`);
      console.log(`  frame interval p50 ${f(quantile(res.gaps, 0.5), 1)} ms, p95 ${f(quantile(res.gaps, 0.95), 1)} ms, ` +
        `p99 ${f(quantile(res.gaps, 0.99), 1)} ms over ${res.gaps.length} frames; ` +
        `over 20 ms: ${f((100 * res.gaps.filter((g) => g > 20).length) / res.gaps.length, 1)} %, over 100 ms: ${res.gaps.filter((g) => g > 100).length}, ` +
        `longest ${f(Math.max(...res.gaps), 0)} ms`);
      // What shows: a frame the worker was too far behind for is not drawn.
      const dg = res.drawnGaps;
      console.log(`  frames drawn: interval p50 ${f(quantile(dg, 0.5), 1)} ms, p95 ${f(quantile(dg, 0.95), 1)} ms, p99 ${f(quantile(dg, 0.99), 1)} ms ` +
        `over ${dg.length} frames; over 20 ms: ${f((100 * dg.filter((g) => g > 20).length) / dg.length, 1)} %`);
      // While a full-screen ad is up the game's clock stands still, as it should.
      console.log(`  game clock ÷ wall clock ${f(res.game / (res.wall - res.adHeld))} leaving out the ads' ${f(res.adHeld, 2)} s, ` +
        `${f(res.game / res.wall)} with them (${f(res.game, 1)} s of game in ${f(res.wall, 1)} s)`);
      console.log(`  main-thread work ${f((m1.TaskDuration - m0.TaskDuration) / res.wall)} s/s; command replay ${f(res.replay)} ms a frame, ` +
        `engine.frame p50 ${f(res.engine.p50)} ms; kept picture drawn ${res.kept.drawn}, shown ${res.kept.shown}`);
      const c = cpuSince(c0, c1, cpuWall);
      console.log(`  CPU s/s: renderer main thread ${f(c.main)}, drawing worker ${f(c.worker)} ` +
        `(${f((c.worker * cpuWall * 1000) / res.frames, 2)} ms a frame; ` +
        `frames it was too far behind for: ${res.refused}), other threads ${f(c.other)}, GPU process ${f(c.gpu)}`);
    }
  }
} finally {
  await browser.close();
  server.kill();
}
