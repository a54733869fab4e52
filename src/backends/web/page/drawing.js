// The engine's command buffer replayed on the canvas, once a frame.
// The layout of each command is written by WebRenderer (web_renderer.cpp).
import { preloadSounds } from './audio.js';
import { decoder } from './files.js';
import { keepOffline } from './offline.js';
import { css, FONT, layout, raster, sweepRasters } from './pictures.js';
import { saveSettings } from './settings.js';
import { preloadPictures, takeLines } from './startup.js';
import { bah, canvas, ctx, run, screens, SWEEP_EVERY } from './state.js';

const OP_CLEAR = 1, OP_IMAGE = 2, OP_TEXT = 3, OP_RECT = 4;

export function draw(base, count, textPtr) {
  takeLines();
  const I = Module.HEAP32, F = Module.HEAPF32, U8 = Module.HEAPU8;
  const end = base + count;
  let i = base;
  ++run.frames;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  while (i < end) {
    switch (I[i]) {
      case OP_CLEAR:
        ctx.fillStyle = css(F[i + 1], F[i + 2], F[i + 3]);
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        i += 4;
        break;
      case OP_IMAGE: {
        const tint = (Math.round(F[i + 18] * 255) << 16) | (Math.round(F[i + 19] * 255) << 8) | Math.round(F[i + 20] * 255);
        const r = raster(I[i + 1], I[i + 2], tint & 0xffffff);
        if (r) {
          const su = F[i + 13] * r.w, sv = F[i + 14] * r.h;
          const sw = (F[i + 15] - F[i + 13]) * r.w, sh = (F[i + 16] - F[i + 14]) * r.h;
          if (sw > 0 && sh > 0) {
            ctx.setTransform(F[i + 3], F[i + 4], F[i + 5], F[i + 6], F[i + 7], F[i + 8]);
            ctx.globalAlpha = Math.min(1, F[i + 17]);
            ctx.drawImage(r.canvas, su, sv, sw, sh, F[i + 9], F[i + 10], F[i + 11], F[i + 12]);
          }
        }
        i += 21;
        break;
      }
      case OP_TEXT: {
        const at = textPtr + I[i + 1];
        const text = decoder.decode(U8.subarray(at, at + I[i + 2]));
        const px = F[i + 3], wrap = F[i + 4];
        ctx.setTransform(F[i + 5], F[i + 6], F[i + 7], F[i + 8], F[i + 9], F[i + 10]);
        ctx.globalAlpha = Math.min(1, F[i + 11]);
        ctx.fillStyle = css(F[i + 12], F[i + 13], F[i + 14]);
        ctx.font = 'bold ' + px + 'px ' + FONT;
        ctx.textAlign = 'center';
        ctx.textBaseline = 'middle';
        const lines = layout(text, px, wrap);
        const step = px * 1.2;
        const top = -(lines.length - 1) * step * 0.5;
        // The letters' edge first, stroked twice its width so half shows round each letter.
        const edge = F[i + 15];
        if (edge > 0) {
          ctx.globalAlpha = Math.min(1, F[i + 16]);
          ctx.strokeStyle = css(F[i + 17], F[i + 18], F[i + 19]);
          ctx.lineWidth = edge * 2;
          ctx.lineJoin = 'round';
          lines.forEach((line, n) => ctx.strokeText(line, 0, top + n * step));
          ctx.globalAlpha = Math.min(1, F[i + 11]);
        }
        lines.forEach((line, n) => ctx.fillText(line, 0, top + n * step));
        i += 20;
        break;
      }
      case OP_RECT:
        ctx.setTransform(F[i + 1], F[i + 2], F[i + 3], F[i + 4], F[i + 5], F[i + 6]);
        ctx.globalAlpha = Math.min(1, F[i + 11]);
        ctx.fillStyle = css(F[i + 12], F[i + 13], F[i + 14]);
        ctx.fillRect(F[i + 7], F[i + 8], F[i + 9], F[i + 10]);
        i += 15;
        break;
      default:
        console.error('drawing: unknown command ' + I[i] + ' at ' + (i - base));
        i = end;
    }
  }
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
