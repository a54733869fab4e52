// The engine's command buffer replayed on the canvas, once a frame.
// WebRenderer (web_renderer.cpp) writes it; the layout of each command is
// commands.js, made by the build from tools/web/commands.json as the C++
// writer's header is. What the engine found standing still is drawn between
// keep-begin and keep-end into the kept picture, a second canvas of the
// main one's size, and show-kept copies it onto the main one: whole, or a
// box of it where something changed (the canvas keeps the rest from the
// frame before).
import { preloadSounds } from './audio.js';
import { CLEAR, IMAGE, KEEPBEGIN, KEEPEND, RECT, SHOWKEPT, TEXT } from './commands.js';
import { decoder } from './files.js';
import { keepOffline } from './offline.js';
import { css, FONT, layout, raster, sweepRasters } from './pictures.js';
import { saveSettings } from './settings.js';
import { preloadPictures, takeLines } from './startup.js';
import { bah, canvas, ctx, run, screens, SWEEP_EVERY } from './state.js';

// The kept picture: valid once drawn, until its canvas or the main one loses
// its context. The module is told, so that its next frame draws it anew.
const kept = { canvas: null, ctx: null, valid: false };
bah.kept = { drawn: 0, shown: 0, parts: 0, lost: 0 };  // frames that drew it, showed it whole, boxes of it shown, frames that found it lost
bah.replay = { frames: 0, ms: 0 };             // the time spent replaying commands, for the benchmarks

function loseKept() {
  if (!kept.valid) return;
  kept.valid = false;
  ++bah.kept.lost;
  if (run.running && !run.stopped) Module._bah_kept_lost();
}
canvas.addEventListener('contextlost', loseKept);
canvas.addEventListener('contextrestored', () => states.delete(ctx));

// Both canvases are opaque, so drawing the kept picture over the main one
// replaces every pixel: 'copy' gives the same bytes, but the canvas takes
// 'source-over' of an opaque picture that covers it for a plain copy (0.08
// against 0.49 ms at 1280 × 720).
const KEPT_OP = 'source-over';

function keptContext(w, h) {
  if (!kept.canvas) {
    // A canvas of the document's, not an OffscreenCanvas: it sees the page's fonts.
    kept.canvas = document.createElement('canvas');
    kept.canvas.addEventListener('contextlost', loseKept);
    kept.canvas.addEventListener('contextrestored', () => kept.ctx && states.delete(kept.ctx));
  }
  if (kept.canvas.width !== w || kept.canvas.height !== h) {
    kept.canvas.width = w;
    kept.canvas.height = h;
  }
  kept.ctx ??= kept.canvas.getContext('2d', { alpha: false });
  return kept.ctx;
}

// Copies the kept picture's box x, y, w × h onto the main canvas, pixel for
// pixel; false when there is none to show.
function showKept(st, x, y, w, h) {
  if (!kept.valid || kept.canvas.width !== canvas.width || kept.canvas.height !== canvas.height || (kept.ctx.isContextLost && kept.ctx.isContextLost())) {
    loseKept();
    return false;
  }
  transform(ctx, st, 1, 0, 0, 1, 0, 0);
  alpha(ctx, st, 1);
  ctx.globalCompositeOperation = KEPT_OP;
  ctx.imageSmoothingEnabled = false;
  if (x === 0 && y === 0 && w === canvas.width && h === canvas.height) {
    ctx.drawImage(kept.canvas, 0, 0);
    ++bah.kept.shown;
  } else {
    ctx.drawImage(kept.canvas, x, y, w, h, x, y, w, h);
    ++bah.kept.parts;
  }
  ctx.imageSmoothingEnabled = true;
  ctx.globalCompositeOperation = 'source-over';
  return true;
}

// Each context's state as last set, so that a command sets only what differs.
// A canvas given a size, or a context restored, starts from the defaults again.
const states = new WeakMap();
function stateOf(g) {
  let st = states.get(g);
  if (!st || st.w !== g.canvas.width || st.h !== g.canvas.height) {
    st = { m: [NaN, 0, 0, 0, 0, 0], alpha: NaN, fill: '', font: '', w: g.canvas.width, h: g.canvas.height };
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    states.set(g, st);
  }
  return st;
}
function transform(g, st, a, b, c, d, e, f) {
  const m = st.m;
  if (m[0] === a && m[1] === b && m[2] === c && m[3] === d && m[4] === e && m[5] === f) return;
  m[0] = a, m[1] = b, m[2] = c, m[3] = d, m[4] = e, m[5] = f;
  g.setTransform(a, b, c, d, e, f);
}
function alpha(g, st, a) {
  if (st.alpha !== a) g.globalAlpha = st.alpha = a;
}
function fill(g, st, css) {
  if (st.fill !== css) g.fillStyle = st.fill = css;
}

// Tests: window.bahGrab = {at: [frames], hold: [frames]}, set before the
// page's script runs, keeps the canvas's pixels of those frames (counted from
// the first drawn) in bah.grabbed, and holds the game after each hold frame
// until bah.resume() (a resize resumes it too).
const grab = window.bahGrab ? { at: new Set(window.bahGrab.at || []), hold: new Set(window.bahGrab.hold || []) } : null;
bah.grabbed = new Map();  // frame → {width, height, data, hash, kept: bah.kept as it was}
bah.held = 0;
bah.resume = () => {
  bah.held = 0;
  Module._bah_paused(0);
};

function grabFrame(frame) {
  if (grab.at.has(frame)) {
    const data = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0x811c9dc5;  // FNV-1a over the pixels, four bytes at a time
    const words = new Uint32Array(data.buffer, data.byteOffset, data.byteLength >> 2);
    for (let k = 0; k < words.length; ++k) hash = Math.imul(hash ^ words[k], 16777619);
    bah.grabbed.set(frame, { width: canvas.width, height: canvas.height, data, hash: hash >>> 0, kept: { ...bah.kept } });
  }
  if (grab.hold.has(frame)) {
    bah.held = frame;
    Module._bah_paused(1);
  }
}

export function draw(base, count, textPtr) {
  takeLines();
  const t0 = performance.now();
  const I = Module.HEAP32, F = Module.HEAPF32, U8 = Module.HEAPU8;
  const end = base + count;
  let i = base;
  ++run.frames;
  let g = ctx;  // where the commands draw: the main canvas, or the kept picture
  let st = stateOf(g);
  while (i < end) {
    switch (I[i]) {
      case CLEAR.op:
        transform(g, st, 1, 0, 0, 1, 0, 0);
        alpha(g, st, 1);
        fill(g, st, css(F[i + CLEAR.r], F[i + CLEAR.g], F[i + CLEAR.b]));
        g.fillRect(0, 0, g.canvas.width, g.canvas.height);
        i += CLEAR.size;
        break;
      case IMAGE.op: {
        const a = Math.min(1, F[i + IMAGE.alpha]);
        if (!(a > 0)) {
          i += IMAGE.size;
          break;
        }
        const tint = (Math.round(F[i + IMAGE.r] * 255) << 16) | (Math.round(F[i + IMAGE.g] * 255) << 8) | Math.round(F[i + IMAGE.b] * 255);
        const r = raster(I[i + IMAGE.picture], I[i + IMAGE.bucket], tint & 0xffffff);
        if (r) {
          const su = F[i + IMAGE.u0] * r.w, sv = F[i + IMAGE.v0] * r.h;
          const sw = (F[i + IMAGE.u1] - F[i + IMAGE.u0]) * r.w, sh = (F[i + IMAGE.v1] - F[i + IMAGE.v0]) * r.h;
          if (sw > 0 && sh > 0) {
            transform(g, st, F[i + IMAGE.m00], F[i + IMAGE.m10], F[i + IMAGE.m01], F[i + IMAGE.m11], F[i + IMAGE.tx], F[i + IMAGE.ty]);
            alpha(g, st, a);
            g.drawImage(r.canvas, su, sv, sw, sh, F[i + IMAGE.x], F[i + IMAGE.y], F[i + IMAGE.w], F[i + IMAGE.h]);
          }
        }
        i += IMAGE.size;
        break;
      }
      case TEXT.op: {
        const a = Math.min(1, F[i + TEXT.alpha]);
        const edge = F[i + TEXT.edge], edgeAlpha = Math.min(1, F[i + TEXT.edgeAlpha]);
        if (!(a > 0) && !(edge > 0 && edgeAlpha > 0)) {
          i += TEXT.size;
          break;
        }
        const at = textPtr + I[i + TEXT.at];
        const text = decoder.decode(U8.subarray(at, at + I[i + TEXT.length]));
        const px = F[i + TEXT.px], wrap = F[i + TEXT.wrap];
        transform(g, st, F[i + TEXT.m00], F[i + TEXT.m10], F[i + TEXT.m01], F[i + TEXT.m11], F[i + TEXT.tx], F[i + TEXT.ty]);
        const font = 'bold ' + px + 'px ' + FONT;
        if (st.font !== font) g.font = st.font = font;
        // layout measures on the main canvas
        const main = stateOf(ctx);
        if (main.font !== font) ctx.font = main.font = font;
        const lines = layout(text, px, wrap);
        const step = px * 1.2;
        const top = -(lines.length - 1) * step * 0.5;
        // The letters' edge first, stroked twice its width so half shows round each letter.
        if (edge > 0 && edgeAlpha > 0) {
          alpha(g, st, edgeAlpha);
          g.strokeStyle = css(F[i + TEXT.edgeR], F[i + TEXT.edgeG], F[i + TEXT.edgeB]);
          g.lineWidth = edge * 2;
          g.lineJoin = 'round';
          lines.forEach((line, n) => g.strokeText(line, 0, top + n * step));
        }
        if (a > 0) {
          alpha(g, st, a);
          fill(g, st, css(F[i + TEXT.r], F[i + TEXT.g], F[i + TEXT.b]));
          lines.forEach((line, n) => g.fillText(line, 0, top + n * step));
        }
        i += TEXT.size;
        break;
      }
      case RECT.op: {
        const a = Math.min(1, F[i + RECT.alpha]);
        if (a > 0) {
          transform(g, st, F[i + RECT.m00], F[i + RECT.m10], F[i + RECT.m01], F[i + RECT.m11], F[i + RECT.tx], F[i + RECT.ty]);
          alpha(g, st, a);
          fill(g, st, css(F[i + RECT.r], F[i + RECT.g], F[i + RECT.b]));
          g.fillRect(F[i + RECT.x], F[i + RECT.y], F[i + RECT.w], F[i + RECT.h]);
        }
        i += RECT.size;
        break;
      }
      case KEEPBEGIN.op:
        g = keptContext(I[i + KEEPBEGIN.width], I[i + KEEPBEGIN.height]);
        st = stateOf(g);
        kept.valid = true;
        ++bah.kept.drawn;
        i += KEEPBEGIN.size;
        break;
      case KEEPEND.op:
        g = ctx;
        st = stateOf(g);
        i += KEEPEND.size;
        break;
      case SHOWKEPT.op:
        showKept(st, I[i + SHOWKEPT.x], I[i + SHOWKEPT.y], I[i + SHOWKEPT.w], I[i + SHOWKEPT.h]);
        i += SHOWKEPT.size;
        break;
      default:
        console.error('drawing: unknown command ' + I[i] + ' at ' + (i - base));
        i = end;
    }
  }
  ++bah.replay.frames;
  bah.replay.ms += performance.now() - t0;
  if (grab) grabFrame(run.frames);
  if (bah.firstFrameMs === null) {
    bah.firstFrameMs = performance.now();
    screens.loading.hidden = true;
    preloadSounds();
    preloadPictures();
    setTimeout(keepOffline, 0);
  }
  if (run.frames % SWEEP_EVERY === 0) sweepRasters();
  if (run.frames % 30 === 0) saveSettings();
}
