// The engine's command buffer replayed on the canvas, once a frame.
// WebRenderer (web_renderer.cpp) writes it; the layout of each command is
// commands.js, made by the build from tools/web/commands.json as the C++
// writer's header is.
import { preloadSounds } from './audio.js';
import { CLEAR, IMAGE, RECT, TEXT } from './commands.js';
import { decoder } from './files.js';
import { keepOffline } from './offline.js';
import { css, FONT, layout, raster, sweepRasters } from './pictures.js';
import { saveSettings } from './settings.js';
import { preloadPictures, takeLines } from './startup.js';
import { bah, canvas, ctx, run, screens, SWEEP_EVERY } from './state.js';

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
      case CLEAR.op:
        ctx.fillStyle = css(F[i + CLEAR.r], F[i + CLEAR.g], F[i + CLEAR.b]);
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        i += CLEAR.size;
        break;
      case IMAGE.op: {
        const tint = (Math.round(F[i + IMAGE.r] * 255) << 16) | (Math.round(F[i + IMAGE.g] * 255) << 8) | Math.round(F[i + IMAGE.b] * 255);
        const r = raster(I[i + IMAGE.picture], I[i + IMAGE.bucket], tint & 0xffffff);
        if (r) {
          const su = F[i + IMAGE.u0] * r.w, sv = F[i + IMAGE.v0] * r.h;
          const sw = (F[i + IMAGE.u1] - F[i + IMAGE.u0]) * r.w, sh = (F[i + IMAGE.v1] - F[i + IMAGE.v0]) * r.h;
          if (sw > 0 && sh > 0) {
            ctx.setTransform(F[i + IMAGE.m00], F[i + IMAGE.m10], F[i + IMAGE.m01], F[i + IMAGE.m11], F[i + IMAGE.tx], F[i + IMAGE.ty]);
            ctx.globalAlpha = Math.min(1, F[i + IMAGE.alpha]);
            ctx.drawImage(r.canvas, su, sv, sw, sh, F[i + IMAGE.x], F[i + IMAGE.y], F[i + IMAGE.w], F[i + IMAGE.h]);
          }
        }
        i += IMAGE.size;
        break;
      }
      case TEXT.op: {
        const at = textPtr + I[i + TEXT.at];
        const text = decoder.decode(U8.subarray(at, at + I[i + TEXT.length]));
        const px = F[i + TEXT.px], wrap = F[i + TEXT.wrap];
        ctx.setTransform(F[i + TEXT.m00], F[i + TEXT.m10], F[i + TEXT.m01], F[i + TEXT.m11], F[i + TEXT.tx], F[i + TEXT.ty]);
        ctx.globalAlpha = Math.min(1, F[i + TEXT.alpha]);
        ctx.fillStyle = css(F[i + TEXT.r], F[i + TEXT.g], F[i + TEXT.b]);
        ctx.font = 'bold ' + px + 'px ' + FONT;
        ctx.textAlign = 'center';
        ctx.textBaseline = 'middle';
        const lines = layout(text, px, wrap);
        const step = px * 1.2;
        const top = -(lines.length - 1) * step * 0.5;
        // The letters' edge first, stroked twice its width so half shows round each letter.
        const edge = F[i + TEXT.edge];
        if (edge > 0) {
          ctx.globalAlpha = Math.min(1, F[i + TEXT.edgeAlpha]);
          ctx.strokeStyle = css(F[i + TEXT.edgeR], F[i + TEXT.edgeG], F[i + TEXT.edgeB]);
          ctx.lineWidth = edge * 2;
          ctx.lineJoin = 'round';
          lines.forEach((line, n) => ctx.strokeText(line, 0, top + n * step));
          ctx.globalAlpha = Math.min(1, F[i + TEXT.alpha]);
        }
        lines.forEach((line, n) => ctx.fillText(line, 0, top + n * step));
        i += TEXT.size;
        break;
      }
      case RECT.op:
        ctx.setTransform(F[i + RECT.m00], F[i + RECT.m10], F[i + RECT.m01], F[i + RECT.m11], F[i + RECT.tx], F[i + RECT.ty]);
        ctx.globalAlpha = Math.min(1, F[i + RECT.alpha]);
        ctx.fillStyle = css(F[i + RECT.r], F[i + RECT.g], F[i + RECT.b]);
        ctx.fillRect(F[i + RECT.x], F[i + RECT.y], F[i + RECT.w], F[i + RECT.h]);
        i += RECT.size;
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
