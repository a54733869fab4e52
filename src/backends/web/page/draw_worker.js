// The drawing worker: the page's canvas, handed over, and the engine's
// commands replayed on it here, so that the canvas's raster runs beside the
// game's frame instead of after it on the page's one thread. It says it is
// up; the page (drawing.js) then posts the canvas with the game's font, and
// each frame: its commands and texts, the rasters it draws for the first
// time and those it dropped. Each frame is answered once drawn.
import { Replayer } from './replay.js';

let replayer = null;
let slow = 1;  // benchmarks: each frame made to take this many times its time (see drawing.js)
const rasters = new Map();  // the page's raster key → {canvas: an ImageBitmap, w, h, opaque}
let fontReady = null;       // the font's load, which the first frame waits for
const queue = [];
let busy = false;

const rasterOf = (pic, bucket, tint) => rasters.get(pic + '/' + bucket + '/' + tint) || null;

function drawFrame(m) {
  const canvas = replayer.ctx.canvas;
  if (canvas.width !== m.width) canvas.width = m.width;
  if (canvas.height !== m.height) canvas.height = m.height;
  // Dropped first: a raster swept may be made again for this very frame.
  for (const key of m.drop) {
    const r = rasters.get(key);
    if (r) r.canvas.close();
    rasters.delete(key);
  }
  for (const [key, bitmap, w, h, opaque] of m.rasters) rasters.set(key, { canvas: bitmap, w, h, opaque });
  const t0 = performance.now();
  const I = new Int32Array(m.cmds), F = new Float32Array(m.cmds), U8 = new Uint8Array(m.text);
  try {
    replayer.frame(I, F, U8, 0, I.length, 0, rasterOf);
  } catch (err) {
    // Answered all the same: the page waits for each frame's answer.
    console.error('drawing worker: frame ' + m.frame + ': ' + err.message);
  }
  if (slow > 1) {
    // The canvas rasterises what was drawn when read: so the raster is timed too.
    replayer.ctx.getImageData(0, 0, 1, 1);
    const until = t0 + (performance.now() - t0) * slow;
    while (performance.now() < until);
  }
  const t1 = performance.now();
  // at: when it was drawn, on the clock the page and the worker share.
  const reply = { drawn: m.frame, ms: t1 - t0, at: performance.timeOrigin + t1, kept: { ...replayer.counts } };
  if (m.grab) {
    const g = replayer.ctx;
    const data = g.getImageData(0, 0, canvas.width, canvas.height).data;
    reply.grabbed = { width: canvas.width, height: canvas.height, data };
    postMessage(reply, [data.buffer]);
  } else {
    postMessage(reply);
  }
}

async function drain() {
  if (busy) return;
  busy = true;
  if (fontReady) await fontReady;
  while (queue.length) drawFrame(queue.shift());
  busy = false;
}

onmessage = (e) => {
  const m = e.data;
  if (m.canvas) {
    const ctx = m.canvas.getContext('2d', { alpha: false });
    replayer = new Replayer(ctx, () => new OffscreenCanvas(1, 1), () => postMessage({ lost: true }));
    replayer.hides = m.hides !== false;
    slow = m.slow > 1 ? m.slow : 1;
    // The page has the font already; a worker sees only the fonts it adds itself.
    const face = m.font && typeof FontFace !== 'undefined' && self.fonts ? new FontFace('BahFont', m.font, { weight: 'bold' }) : null;
    fontReady = face
      ? face.load().then(
          (f) => self.fonts.add(f),
          (err) => console.warn('drawing worker: the font: ' + err.message + '; using a fallback font')
        )
      : null;
  } else if (m.loseContext) {
    // Tests: as if the canvas's context were lost.
    replayer.ctx.canvas.dispatchEvent(new Event('contextlost'));
    postMessage({ lossTold: true });
  } else {
    queue.push(m);
    drain();
  }
};
postMessage({ up: true });
