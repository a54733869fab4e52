// The engine's command buffer replayed on the canvas, once a frame.
// WebRenderer (web_renderer.cpp) writes it; the layout of each command is
// commands.js, made by the build from tools/web/commands.json as the C++
// writer's header is. What the engine found standing still is drawn between
// keep-begin and keep-end into the kept picture, a second canvas of the
// main one's size, and show-kept copies it whole onto the main one.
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
bah.kept = { drawn: 0, shown: 0, lost: 0 };  // frames that drew it, showed it, found it lost
bah.replay = { frames: 0, ms: 0 };             // the time spent replaying commands, for the benchmarks

function loseKept() {
  if (!kept.valid) return;
  kept.valid = false;
  ++bah.kept.lost;
  if (run.running && !run.stopped) Module._bah_kept_lost();
}
canvas.addEventListener('contextlost', loseKept);

function keptContext(w, h) {
  if (!kept.canvas) {
    // A canvas of the document's, not an OffscreenCanvas: it sees the page's fonts.
    kept.canvas = document.createElement('canvas');
    kept.canvas.addEventListener('contextlost', loseKept);
  }
  if (kept.canvas.width !== w || kept.canvas.height !== h) {
    kept.canvas.width = w;
    kept.canvas.height = h;
    kept.ctx = null;
  }
  kept.ctx ??= kept.canvas.getContext('2d', { alpha: false });
  return kept.ctx;
}

// Copies the kept picture onto the main canvas, pixel for pixel; false when there is none to show.
function showKept() {
  if (!kept.valid || kept.canvas.width !== canvas.width || kept.canvas.height !== canvas.height || (kept.ctx.isContextLost && kept.ctx.isContextLost())) {
    loseKept();
    return false;
  }
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.globalCompositeOperation = 'copy';
  ctx.imageSmoothingEnabled = false;
  ctx.drawImage(kept.canvas, 0, 0);
  ctx.imageSmoothingEnabled = true;
  ctx.globalCompositeOperation = 'source-over';
  return true;
}

export function draw(base, count, textPtr) {
  takeLines();
  const t0 = performance.now();
  const I = Module.HEAP32, F = Module.HEAPF32, U8 = Module.HEAPU8;
  const end = base + count;
  let i = base;
  ++run.frames;
  let g = ctx;  // where the commands draw: the main canvas, or the kept picture
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.globalAlpha = 1;
  while (i < end) {
    switch (I[i]) {
      case CLEAR.op:
        g.fillStyle = css(F[i + CLEAR.r], F[i + CLEAR.g], F[i + CLEAR.b]);
        g.fillRect(0, 0, g.canvas.width, g.canvas.height);
        i += CLEAR.size;
        break;
      case IMAGE.op: {
        const tint = (Math.round(F[i + IMAGE.r] * 255) << 16) | (Math.round(F[i + IMAGE.g] * 255) << 8) | Math.round(F[i + IMAGE.b] * 255);
        const r = raster(I[i + IMAGE.picture], I[i + IMAGE.bucket], tint & 0xffffff);
        if (r) {
          const su = F[i + IMAGE.u0] * r.w, sv = F[i + IMAGE.v0] * r.h;
          const sw = (F[i + IMAGE.u1] - F[i + IMAGE.u0]) * r.w, sh = (F[i + IMAGE.v1] - F[i + IMAGE.v0]) * r.h;
          if (sw > 0 && sh > 0) {
            g.setTransform(F[i + IMAGE.m00], F[i + IMAGE.m10], F[i + IMAGE.m01], F[i + IMAGE.m11], F[i + IMAGE.tx], F[i + IMAGE.ty]);
            g.globalAlpha = Math.min(1, F[i + IMAGE.alpha]);
            g.drawImage(r.canvas, su, sv, sw, sh, F[i + IMAGE.x], F[i + IMAGE.y], F[i + IMAGE.w], F[i + IMAGE.h]);
          }
        }
        i += IMAGE.size;
        break;
      }
      case TEXT.op: {
        const at = textPtr + I[i + TEXT.at];
        const text = decoder.decode(U8.subarray(at, at + I[i + TEXT.length]));
        const px = F[i + TEXT.px], wrap = F[i + TEXT.wrap];
        g.setTransform(F[i + TEXT.m00], F[i + TEXT.m10], F[i + TEXT.m01], F[i + TEXT.m11], F[i + TEXT.tx], F[i + TEXT.ty]);
        g.globalAlpha = Math.min(1, F[i + TEXT.alpha]);
        g.fillStyle = css(F[i + TEXT.r], F[i + TEXT.g], F[i + TEXT.b]);
        g.font = 'bold ' + px + 'px ' + FONT;
        if (g !== ctx) ctx.font = g.font;  // layout measures on the main canvas
        g.textAlign = 'center';
        g.textBaseline = 'middle';
        const lines = layout(text, px, wrap);
        const step = px * 1.2;
        const top = -(lines.length - 1) * step * 0.5;
        // The letters' edge first, stroked twice its width so half shows round each letter.
        const edge = F[i + TEXT.edge];
        if (edge > 0) {
          g.globalAlpha = Math.min(1, F[i + TEXT.edgeAlpha]);
          g.strokeStyle = css(F[i + TEXT.edgeR], F[i + TEXT.edgeG], F[i + TEXT.edgeB]);
          g.lineWidth = edge * 2;
          g.lineJoin = 'round';
          lines.forEach((line, n) => g.strokeText(line, 0, top + n * step));
          g.globalAlpha = Math.min(1, F[i + TEXT.alpha]);
        }
        lines.forEach((line, n) => g.fillText(line, 0, top + n * step));
        i += TEXT.size;
        break;
      }
      case RECT.op:
        g.setTransform(F[i + RECT.m00], F[i + RECT.m10], F[i + RECT.m01], F[i + RECT.m11], F[i + RECT.tx], F[i + RECT.ty]);
        g.globalAlpha = Math.min(1, F[i + RECT.alpha]);
        g.fillStyle = css(F[i + RECT.r], F[i + RECT.g], F[i + RECT.b]);
        g.fillRect(F[i + RECT.x], F[i + RECT.y], F[i + RECT.w], F[i + RECT.h]);
        i += RECT.size;
        break;
      case KEEPBEGIN.op:
        g = keptContext(I[i + KEEPBEGIN.width], I[i + KEEPBEGIN.height]);
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.globalAlpha = 1;
        kept.valid = true;
        ++bah.kept.drawn;
        i += KEEPBEGIN.size;
        break;
      case KEEPEND.op:
        g = ctx;
        i += KEEPEND.size;
        break;
      case SHOWKEPT.op:
        if (showKept()) ++bah.kept.shown;
        i += SHOWKEPT.size;
        break;
      default:
        console.error('drawing: unknown command ' + I[i] + ' at ' + (i - base));
        i = end;
    }
  }
  ++bah.replay.frames;
  bah.replay.ms += performance.now() - t0;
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
