// Each frame's drawing commands (WebRenderer, web_renderer.cpp) to the
// canvas. Where the browser can hand a canvas to a worker, the page does:
// the commands and the rasters they draw for the first time are posted to
// draw_worker.js, which replays them there, and the canvas's raster runs on
// the worker's thread beside the next game frame on this one. Otherwise, or
// with ?draw=main, they are replayed here (replay.js, the same code).
import { preloadSounds } from './audio.js';
import { keepOffline } from './offline.js';
import { raster, sweepRasters } from './pictures.js';
import { Replayer, scan } from './replay.js';
import { saveSettings } from './settings.js';
import { preloadPictures, takeLines } from './startup.js';
import { bah, canvas, query, run, screens, surface, SWEEP_EVERY } from './state.js';

// The most frames posted and not yet drawn: while the worker is this far
// behind the engine draws no frame, so that what shows never lags the game
// by more than this. A test that grabs frames (bahGrab, below) pairs them by
// number with another run's, so there every frame is drawn.
const MAX_BEHIND = window.bahGrab ? Infinity : 2;

bah.kept = { drawn: 0, mended: 0, shown: 0, parts: 0, lost: 0 };  // frames that drew it, mended it, showed it whole, boxes of it shown, frames that found it lost
// The time spent on the commands in the page (replaying them, or posting
// them), and in the worker, for the benchmarks; frames the worker was behind for.
bah.replay = { frames: 0, ms: 0, workerMs: 0, refused: 0 };
bah.drawsIn = null;  // 'worker' or 'page', from the first frame

const keptLost = () => {
  if (run.running && !run.stopped) Module._bah_kept_lost();
};

let replayer = null;  // drawing here
let worker = null;    // or there, once it is up
let workerUp = false;
let posted = 0, answered = 0;
let font = null;      // the game's font, for the worker

// Benchmarks: window.bahSlowDrawing = K, set before the page's script runs,
// makes the worker take K times as long over each frame (its raster
// included), as a K times slower core would: the browser's CPU throttling
// slows only the page's main thread. window.bahDrawnTimes = [], set so,
// gets the time each frame was drawn (on the page's performance.now clock,
// by the worker or the page).
const drawnTimes = Array.isArray(window.bahDrawnTimes) ? window.bahDrawnTimes : null;

// The worker is started at once, and takes the canvas at the first frame if
// it is up by then: one that failed to load, or is slow to, leaves the page
// drawing as before rather than a canvas no one draws on.
if (canvas.transferControlToOffscreen && typeof OffscreenCanvas !== 'undefined' && typeof Worker !== 'undefined' && query.get('draw') !== 'main') {
  try {
    worker = new Worker(new URL('./draw_worker.js', import.meta.url), { type: 'module' });
    worker.onmessage = (e) => answer(e.data);
    worker.onerror = (e) => console.error('drawing worker: ' + (e.message || 'failed to load'));
  } catch (e) {
    console.error('drawing worker: ' + e.message);
    worker = null;
  }
}

function chooseWhere() {
  if (worker && workerUp) {
    const offscreen = canvas.transferControlToOffscreen();
    surface.inWorker = true;
    worker.postMessage({ canvas: offscreen, font, slow: window.bahSlowDrawing, hides: !window.bahNoCovers }, [offscreen]);
    bah.drawsIn = 'worker';
    return;
  }
  if (worker) worker.terminate();
  worker = null;
  const ctx = canvas.getContext('2d', { alpha: false });
  // The kept picture: a canvas of the document's, not an OffscreenCanvas: it sees the page's fonts.
  replayer = new Replayer(ctx, () => document.createElement('canvas'), keptLost);
  replayer.hides = !window.bahNoCovers;
  bah.kept = replayer.counts;
  bah.drawsIn = 'page';
}

// The game's font, which the page has loaded for itself (startup.js): a
// worker sees only the fonts it adds.
export function drawingFont(bytes) {
  font = bytes.slice(0);
}

// Tests: window.bahGrab = {at: [frames], hold: [frames]}, set before the
// page's script runs, keeps the canvas's pixels of those frames (counted from
// the first drawn) in bah.grabbed, and holds the game after each hold frame
// until bah.resume() (a resize resumes it too).
const grab = window.bahGrab ? { at: new Set(window.bahGrab.at || []), hold: new Set(window.bahGrab.hold || []) } : null;
bah.grabbed = new Map();  // frame → {width, height, data, hash, kept: bah.kept as it was}
bah.held = 0;
// Tests: as if the canvas's context were lost; resolves once the game is told.
let lossTold = null;
bah.loseContext = () => {
  if (!worker) {
    canvas.dispatchEvent(new Event('contextlost'));
    return Promise.resolve();
  }
  worker.postMessage({ loseContext: true });
  return new Promise((ok) => (lossTold = ok));
};
bah.resume = () => {
  bah.held = 0;
  Module._bah_paused(0);
};

function keepGrab(frame, width, height, data, kept) {
  let hash = 0x811c9dc5;  // FNV-1a over the pixels, four bytes at a time
  const words = new Uint32Array(data.buffer, data.byteOffset, data.byteLength >> 2);
  for (let k = 0; k < words.length; ++k) hash = Math.imul(hash ^ words[k], 16777619);
  bah.grabbed.set(frame, { width, height, data, hash: hash >>> 0, kept });
}

function holdAfter(frame) {
  if (grab && grab.hold.has(frame)) {
    bah.held = frame;
    Module._bah_paused(1);
  }
}

// Once the first frame is on the canvas.
function firstFrameShown() {
  if (bah.firstFrameMs !== null) return;
  bah.firstFrameMs = performance.now();
  screens.loading.hidden = true;
  preloadSounds();
  preloadPictures();
  setTimeout(keepOffline, 0);
}

// The worker's answer to a frame, or word that its kept picture was lost.
function answer(m) {
  if (m.up) return (workerUp = true);
  if (m.lost) return keptLost();
  if (m.lossTold) return lossTold && lossTold();
  ++answered;
  if (drawnTimes) drawnTimes.push(m.at - performance.timeOrigin);
  bah.replay.workerMs += m.ms;
  Object.assign(bah.kept, m.kept);
  if (m.grabbed) keepGrab(m.drawn, m.grabbed.width, m.grabbed.height, m.grabbed.data, m.kept);
  firstFrameShown();
}

// Rasters the worker has, and those swept since the last frame.
const sent = new Set();
let dropped = [];

function post(base, count, textPtr) {
  const I = Module.HEAP32, F = Module.HEAPF32, U8 = Module.HEAPU8;
  const end = base + count;
  const fresh = [], moved = [];
  const textEnd = scan(I, F, base, end, (pic, bucket, tint) => {
    const r = raster(pic, bucket, tint);
    if (!r || sent.has(r.key)) return;
    // Made here (the pictures are the document's), drawn there.
    const bitmap = r.canvas.transferToImageBitmap();
    r.canvas = null;
    sent.add(r.key);
    fresh.push([r.key, bitmap, r.w, r.h, r.opaque]);
    moved.push(bitmap);
  });
  const cmds = I.slice(base, end).buffer;
  const text = U8.slice(textPtr, textPtr + textEnd).buffer;
  const frame = run.frames;
  worker.postMessage({ frame, width: surface.w, height: surface.h, cmds, text, rasters: fresh, drop: dropped, grab: !!grab && grab.at.has(frame) }, [cmds, text, ...moved]);
  dropped = [];
  ++posted;
}

// Whether the engine should draw this frame: not while the worker is too far
// behind (the game goes on; the next frame drawn paints what changed since
// the last one drawn).
export function canDraw() {
  if (!worker || posted - answered < MAX_BEHIND) return true;
  takeLines();
  ++bah.replay.refused;
  return false;
}

// The engine's frame.
export function draw(base, count, textPtr) {
  takeLines();
  if (!bah.drawsIn) chooseWhere();
  const t0 = performance.now();
  ++run.frames;
  if (worker) {
    post(base, count, textPtr);
  } else {
    replayer.frame(Module.HEAP32, Module.HEAPF32, Module.HEAPU8, base, base + count, textPtr, raster);
    if (drawnTimes) drawnTimes.push(performance.now());
    if (grab && grab.at.has(run.frames)) {
      const data = replayer.ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      keepGrab(run.frames, canvas.width, canvas.height, data, { ...bah.kept });
    }
    firstFrameShown();
  }
  ++bah.replay.frames;
  bah.replay.ms += performance.now() - t0;
  holdAfter(run.frames);
  if (run.frames % SWEEP_EVERY === 0) {
    for (const key of sweepRasters()) if (sent.delete(key)) dropped.push(key);
  }
  if (run.frames % 30 === 0) saveSettings();
}
