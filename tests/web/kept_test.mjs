// The kept picture on the page changes no pixel, and nor does the drawing
// worker: the same frames of the autoplay (a fixed frame time, so the runs
// show the same game time) read back from the canvas (getImageData) with
// redrawall=1, every layer drawn every frame, with the kept picture, with
// every layer drawn on the page's own thread, and with no picture left out
// where a later opaque one hides it, are the same bytes. Among them are
// frames of the idle menu that only show the kept picture again, frames
// after a resize and after the canvas's context was said lost (the kept
// picture dropped and drawn anew), frames after it was mended where an item
// joined it or left it, and frames of the first scene. Run
// through tests/web/run.sh.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, SEED, startServer } from './shared.mjs';

const RESIZE_AT = 700, LOST_AT = 950;
const GRAB = [1, 2, 30, 61, 62, 63, 120, 121, 300, 446, 448, 450, 500, 600, RESIZE_AT, RESIZE_AT + 1, RESIZE_AT + 2,
  RESIZE_AT + 70, 800, 801, 900, LOST_AT, LOST_AT + 1, LOST_AT + 2, 1020, 1021];
const HOLD = [1, RESIZE_AT, LOST_AT];

let server, base, browser;
before(async () => {
  ({ child: server, url: base } = await startServer());
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

// One run: held after its first frame until every picture has loaded (so a
// picture late on the network cannot make the two runs differ), resized at
// RESIZE_AT, its canvas's context said lost at LOST_AT.
async function play(extra, { noCovers = false } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(([at, hold, none]) => {
    window.bahGrab = { at, hold };
    if (none) window.bahNoCovers = true;
  }, [GRAB, HOLD, noCovers]);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  await page.goto(base + `?autoplay=1&fps=60&seed=${SEED}&end=stay` + extra);
  const held = (frame) => page.waitForFunction((f) => window.bah.held === f, frame, { timeout: 60000, polling: 50 });
  await held(1);
  await page.waitForFunction(() => window.bah.pictures().loading.length === 0, null, { timeout: 30000 });
  await page.evaluate(() => window.bah.resume());
  await held(RESIZE_AT);
  await page.setViewportSize({ width: 1024, height: 768 });  // the resize lets the game go on
  await held(LOST_AT);
  await page.evaluate(async () => {
    await window.bah.loseContext();
    window.bah.resume();
  });
  await page.waitForFunction((n) => window.bah.grabbed.size === n, GRAB.length, { timeout: 60000, polling: 100 });
  const frames = await page.evaluate(() => [...window.bah.grabbed].map(([frame, g]) => ({ frame, width: g.width, height: g.height, hash: g.hash, kept: g.kept })));
  const drawsIn = await page.evaluate(() => window.bah.drawsIn);
  return { context, page, problems, drawsIn, frames: new Map(frames.map((f) => [f.frame, f])) };
}

// The largest difference of one channel between the two runs' pixels of a frame, and how many bytes differ.
async function difference(a, b, frame) {
  const bytes = (run) => run.page.evaluate((f) => {
    const d = window.bah.grabbed.get(f).data;
    let s = '';
    for (let k = 0; k < d.length; k += 0x8000) s += String.fromCharCode.apply(null, d.subarray(k, k + 0x8000));
    return btoa(s);
  }, frame).then((t) => Buffer.from(t, 'base64'));
  const [x, y] = await Promise.all([bytes(a), bytes(b)]);
  let most = 0, count = 0;
  for (let k = 0; k < x.length; ++k) {
    const d = Math.abs(x[k] - y[k]);
    if (d) ++count, most = Math.max(most, d);
  }
  return { most, count };
}

test('with the kept picture the canvas shows the same bytes as with every layer drawn every frame', async () => {
  // Drawn in the page's drawing worker, as the page draws where it can, and
  // on the page itself (draw=main), as where it cannot; and every picture
  // drawn whole, none left out where a later one hides it.
  const [whole, kept, onPage, uncut] = await Promise.all([play('&redrawall=1'), play(''), play('&redrawall=1&draw=main'), play('&redrawall=1', { noCovers: true })]);
  assert.deepEqual([whole.drawsIn, kept.drawsIn, onPage.drawsIn, uncut.drawsIn], ['worker', 'worker', 'page', 'worker']);
  for (const [a, b, what] of [[whole, kept, 'kept'], [whole, onPage, 'drawn on the page'], [uncut, whole, 'left out where hidden']]) {
    for (const f of GRAB) {
      const x = a.frames.get(f), y = b.frames.get(f);
      assert.deepEqual([y.width, y.height], [x.width, x.height], `${what}, frame ${f}: the canvas's size`);
      if (x.hash === y.hash) continue;
      const d = await difference(a, b, f);
      assert.fail(`${what}, frame ${f}: ${d.count} bytes differ, by up to ${d.most}`);
    }
  }
  const was = (run, f) => run.frames.get(f).kept;
  if (process.env.BAH_DEBUG) console.log(JSON.stringify(GRAB.map((f) => [f, was(kept, f)])));
  // The redraw run never keeps; the kept run keeps, shows it again without
  // drawing it (whole, or boxes of it round what changed over the canvas's
  // last frame), and draws it anew after the resize and the lost context.
  const { hidden, ...keeping } = was(whole, GRAB.at(-1));
  assert.deepEqual(keeping, { drawn: 0, mended: 0, shown: 0, parts: 0, lost: 0 }, 'redrawall=1 keeps nothing');
  assert.ok(hidden > GRAB.at(-1), `pictures left out in part where a later one hides them: ${hidden}`);
  assert.equal(was(uncut, GRAB.at(-1)).hidden, 0);
  const reused = (how) => GRAB.filter((f) => kept.frames.has(f - 1) && was(kept, f).drawn === was(kept, f - 1).drawn && how(was(kept, f), was(kept, f - 1)));
  const seen = JSON.stringify(GRAB.map((f) => [f, was(kept, f)]));
  assert.ok(reused((k, b) => k.shown === b.shown && k.parts > b.parts).length > 0, 'a frame that shows only boxes of it: ' + seen);
  // What joins it or leaves it is mended in bands of whole rows, not drawn anew.
  assert.ok(was(kept, GRAB.at(-1)).mended > 0, 'mended: ' + seen);
  // At the new size every layer is drawn until the still ones have settled again.
  assert.equal(was(kept, RESIZE_AT + 1).shown, was(kept, RESIZE_AT).shown, 'the kept picture of the old size is not shown');
  assert.ok(was(kept, RESIZE_AT + 70).drawn > was(kept, RESIZE_AT).drawn, 'kept again at the new size');
  // The lost one is drawn anew in the very next frame.
  const lost = (k) => [k.drawn, k.lost];
  assert.deepEqual(lost(was(kept, LOST_AT + 1)), lost(was(kept, LOST_AT)).map((n) => n + 1), 'drawn anew once lost');
  assert.deepEqual([whole.problems, kept.problems, onPage.problems, uncut.problems], [[], [], [], []]);
  await Promise.all([whole, kept, onPage, uncut].map((run) => run.context.close()));
});
