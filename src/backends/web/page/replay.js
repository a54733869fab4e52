// The engine's command buffer replayed on a 2D canvas: the page's own
// canvas, or the one it handed to the drawing worker (draw_worker.js). No
// document here, so both can run it. The layout of each command is
// commands.js, made by the build from tools/web/commands.json as the C++
// writer's header is. What the engine found standing still is drawn between
// keep-begin and keep-end into the kept picture, a second canvas of the
// main one's size, and show-kept copies it onto the main one: whole, or a
// box of it where something changed (the canvas keeps the rest from the
// frame before). Keep-mend draws into the kept picture as it stands, where
// the engine clips it round what joined it or left it. A clip cuts what
// follows at a box of whole pixels; the engine gives this canvas only bands
// across its whole width, the one cut it makes exactly (cutsInRows).
import { CLEAR, CLIP, IMAGE, KEEPBEGIN, KEEPEND, KEEPMEND, RECT, SHOWKEPT, TEXT } from './commands.js';

const FONT = '"BahFont", "Comic Neue", "Comic Sans MS", sans-serif';
const decoder = new TextDecoder();

// Both canvases are opaque, so drawing the kept picture over the main one
// replaces every pixel: 'copy' gives the same bytes, but the canvas takes
// 'source-over' of an opaque picture that covers it for a plain copy (0.08
// against 0.49 ms at 1280 × 720).
const KEPT_OP = 'source-over';

function css(r, g, b) {
  const c = (v) => Math.max(0, Math.min(255, Math.round(v * 255)));
  return 'rgb(' + c(r) + ',' + c(g) + ',' + c(b) + ')';
}

// An upright picture drawn at full alpha over pixels hides them whole
// where its raster's rows are opaque (pictures.js finds them). What a later
// one hides is left out of an earlier picture's drawing: a frame drawn anew
// paints the sky under the ground no more. Only whole pixels are hidden
// for certain: one texel in from the opaque rows (the smoothing reads the
// texels round a pixel), and pixels wholly inside the picture's edges.
// The earlier picture is drawn in parts, each a clipped copy of its
// drawing, and only where that gives its own pixels: upright, and every
// part from its left edge (the canvas samples a scaled picture's row a
// shade apart where a cut starts it further in; a turned one's edges it
// smooths otherwise where cut).
const MAX_PIECES = 12;  // parts an earlier picture is drawn in, at most

export class Replayer {
  // ctx: the 2D context drawn on. makeKept(): a canvas for the kept picture,
  // one that sees the fonts ctx sees. lost(): the kept picture is gone (its
  // context, or the main one's, was lost); the engine must draw it anew.
  constructor(ctx, makeKept, lost) {
    this.ctx = ctx;
    this.makeKept = makeKept;
    this.lost = lost;
    this.kept = { canvas: null, ctx: null, valid: false };
    this.counts = { drawn: 0, mended: 0, shown: 0, parts: 0, lost: 0 };  // frames that drew it, mended it, showed it whole, boxes of it shown, frames that found it lost
    // Each context's state as last set, so that a command sets only what
    // differs. A canvas given a size, or a context restored, starts from the
    // defaults again.
    this.states = new WeakMap();
    this.layouts = new Map();  // text/px/wrap → lines
    this.hides = true;  // false: every picture drawn whole (tests, to compare)
    this.covers = [];  // this frame's: {at, pass, x0, y0, x1, y1, gaps}, by `at`
    this.clipped = null;  // the context a clip is set on (saved before it)
    this.counts.hidden = 0;  // pictures drawn in parts, or left out, for what hides them
    const canvas = ctx.canvas;
    canvas.addEventListener('contextlost', () => this.loseKept());
    canvas.addEventListener('contextrestored', () => this.states.delete(ctx));
  }

  loseKept() {
    if (!this.kept.valid) return;
    this.kept.valid = false;
    ++this.counts.lost;
    this.lost();
  }

  keptContext(w, h) {
    const kept = this.kept;
    if (!kept.canvas) {
      kept.canvas = this.makeKept();
      kept.canvas.addEventListener('contextlost', () => this.loseKept());
      kept.canvas.addEventListener('contextrestored', () => kept.ctx && this.states.delete(kept.ctx));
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
  showKept(st, x, y, w, h) {
    const { kept, ctx } = this, canvas = ctx.canvas;
    if (!kept.valid || !this.keptFits()) {
      this.loseKept();
      return false;
    }
    transform(ctx, st, 1, 0, 0, 1, 0, 0);
    alpha(ctx, st, 1);
    ctx.globalCompositeOperation = KEPT_OP;
    ctx.imageSmoothingEnabled = false;
    if (x === 0 && y === 0 && w === canvas.width && h === canvas.height) {
      ctx.drawImage(kept.canvas, 0, 0);
      ++this.counts.shown;
    } else {
      ctx.drawImage(kept.canvas, x, y, w, h, x, y, w, h);
      ++this.counts.parts;
    }
    ctx.imageSmoothingEnabled = true;
    ctx.globalCompositeOperation = 'source-over';
    return true;
  }

  stateOf(g) {
    let st = this.states.get(g);
    if (!st || st.w !== g.canvas.width || st.h !== g.canvas.height) {
      st = { m: [NaN, 0, 0, 0, 0, 0], alpha: NaN, fill: '', font: '', w: g.canvas.width, h: g.canvas.height };
      g.textAlign = 'center';
      g.textBaseline = 'middle';
      this.states.set(g, st);
    }
    return st;
  }

  // A text's lines, wrapped at `wrap` pixels (none: its own line breaks
  // only), measured in the font the main context is set to.
  layout(text, px, wrap) {
    const key = px + '/' + wrap + '/' + text;
    let lines = this.layouts.get(key);
    if (lines) return lines;
    lines = [];
    for (const para of text.split('\n')) {
      if (!(wrap > 0)) {
        lines.push(para);
        continue;
      }
      let line = '';
      for (const word of para.split(' ')) {
        const next = line ? line + ' ' + word : word;
        if (line && this.ctx.measureText(next).width > wrap) {
          lines.push(line);
          line = word;
        } else {
          line = next;
        }
      }
      lines.push(line);
    }
    if (this.layouts.size > 512) this.layouts.clear();
    this.layouts.set(key, lines);
    return lines;
  }

  // Where this frame's opaque pictures hide what is under them, in
  // this.covers; false when none does.
  findCovers(I, F, base, end, raster) {
    const covers = this.covers;
    covers.length = 0;
    if (!this.hides) return false;
    let pass = 0;
    for (let i = base; i < end; ) {
      const op = I[i];
      if (PASSES.has(op)) ++pass;
      else if (op === IMAGE.op) addCover(coverOf(I, F, i, pass, raster), covers);
      const size = SIZES.get(op);
      if (!size) break;
      i += size;
    }
    return covers.length > 0;
  }

  // The parts of image command i's box that no later cover of its pass
  // hides, as [x0, y0, x1, y1] flat; null: all of it (draw it whole).
  visiblePieces(F, i, pass, canvas) {
    // Covers are in command order: none after this one, nothing to work out.
    if (this.covers[this.covers.length - 1].at <= i) return null;
    const m00 = F[i + IMAGE.m00], m10 = F[i + IMAGE.m10], m01 = F[i + IMAGE.m01], m11 = F[i + IMAGE.m11];
    if (m10 !== 0 || m01 !== 0) return null;  // turned: drawn whole
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    const dx = F[i + IMAGE.x], dy = F[i + IMAGE.y], dw = F[i + IMAGE.w], dh = F[i + IMAGE.h];
    for (let corner = 0; corner < 4; ++corner) {
      const u = corner & 1 ? dx + dw : dx, v = corner & 2 ? dy + dh : dy;
      const x = m00 * u + m01 * v + F[i + IMAGE.tx], y = m10 * u + m11 * v + F[i + IMAGE.ty];
      x0 = Math.min(x0, x), y0 = Math.min(y0, y), x1 = Math.max(x1, x), y1 = Math.max(y1, y);
    }
    // Whole pixels round it (smoothing reaches a pixel past the edge), on the canvas.
    x0 = Math.max(0, Math.floor(x0) - 1), y0 = Math.max(0, Math.floor(y0) - 1);
    x1 = Math.min(canvas.width, Math.ceil(x1) + 1), y1 = Math.min(canvas.height, Math.ceil(y1) + 1);
    if (!(x0 < x1 && y0 < y1)) return null;
    return this.unhidden(i, pass, x0, y0, x1, y1, true);
  }

  // The parts of the box [x0, x1) × [y0, y1) that no cover after command i
  // in its pass hides, as visiblePieces gives them; with `fromLeft`, every
  // part starts at x0 (a picture's; a clear is one colour, cut anywhere).
  unhidden(i, pass, x0, y0, x1, y1, fromLeft) {
    let p = [x0, y0, x1, y1], cut = false;
    for (const c of this.covers) {
      if (c.at <= i || c.pass !== pass) continue;
      const next = [];
      for (let k = 0; k < p.length; k += 4) {
        const px0 = p[k], py0 = p[k + 1], px1 = p[k + 2], py1 = p[k + 3];
        const meets = c.x0 < px1 && px0 < c.x1 && c.y0 < py1 && py0 < c.y1;
        if (meets && c.x0 <= px0 && c.x1 >= px1) {
          // Across it: what is above and below, and the seams between (from
          // the left, as far as the last).
          if (py0 < c.y0) next.push(px0, py0, px1, c.y0);
          if (c.y1 < py1) next.push(px0, c.y1, px1, py1);
          const ry0 = Math.max(py0, c.y0), ry1 = Math.min(py1, c.y1);
          let reach = px0;
          for (let g = 0; g < c.gaps.length; g += 2) {
            const gx0 = Math.max(px0, c.gaps[g]), gx1 = Math.min(px1, c.gaps[g + 1]);
            if (!(gx0 < gx1)) continue;
            if (fromLeft) reach = gx1;
            else next.push(gx0, ry0, gx1, ry1);
          }
          if (reach > px0) next.push(px0, ry0, reach, ry1);
          cut = true;
        } else if (meets && c.gaps.length === 0 && c.y0 <= py0 && c.y1 >= py1 && (!fromLeft || (px0 < c.x0 && c.x1 >= px1))) {
          // Down it: left and right (from the left: only where it hides the right end).
          if (px0 < c.x0) next.push(px0, py0, c.x0, py1);
          if (c.x1 < px1) next.push(c.x1, py0, px1, py1);
          cut = true;
        } else {
          next.push(px0, py0, px1, py1);
        }
      }
      if (next.length > MAX_PIECES * 4) break;  // the parts so far still hold all it shows
      p = next;
    }
    return cut ? p : null;
  }

  // The commands I[base, end) (F: the same words as floats), their texts in
  // U8 from textBase; raster(picture, bucket, tint) is what an image draws,
  // {canvas, w, h}, or null while it is not there.
  frame(I, F, U8, base, end, textBase, raster) {
    const ctx = this.ctx;
    let g = ctx;  // where the commands draw: the main canvas, or the kept picture
    let st = this.stateOf(g);
    let i = base;
    const hiding = this.findCovers(I, F, base, end, raster);
    let pass = 0;  // see PASSES
    while (i < end) {
      switch (I[i]) {
        case CLEAR.op:
          transform(g, st, 1, 0, 0, 1, 0, 0);
          alpha(g, st, 1);
          fill(g, st, css(F[i + CLEAR.r], F[i + CLEAR.g], F[i + CLEAR.b]));
          {
            const pieces = hiding ? this.unhidden(i, pass, 0, 0, g.canvas.width, g.canvas.height, false) : null;
            if (!pieces) g.fillRect(0, 0, g.canvas.width, g.canvas.height);
            else for (let k = 0; k < pieces.length; k += 4) g.fillRect(pieces[k], pieces[k + 1], pieces[k + 2] - pieces[k], pieces[k + 3] - pieces[k + 1]);
          }
          i += CLEAR.size;
          break;
        case IMAGE.op: {
          const a = Math.min(1, F[i + IMAGE.alpha]);
          if (!(a > 0)) {
            i += IMAGE.size;
            break;
          }
          const r = raster(I[i + IMAGE.picture], I[i + IMAGE.bucket], tintOf(F, i));
          if (r) {
            const su = F[i + IMAGE.u0] * r.w, sv = F[i + IMAGE.v0] * r.h;
            const sw = (F[i + IMAGE.u1] - F[i + IMAGE.u0]) * r.w, sh = (F[i + IMAGE.v1] - F[i + IMAGE.v0]) * r.h;
            if (sw > 0 && sh > 0) {
              transform(g, st, F[i + IMAGE.m00], F[i + IMAGE.m10], F[i + IMAGE.m01], F[i + IMAGE.m11], F[i + IMAGE.tx], F[i + IMAGE.ty]);
              alpha(g, st, a);
              const dx = F[i + IMAGE.x], dy = F[i + IMAGE.y], dw = F[i + IMAGE.w], dh = F[i + IMAGE.h];
              const pieces = hiding ? this.visiblePieces(F, i, pass, g.canvas) : null;
              if (!pieces) {
                g.drawImage(r.canvas, su, sv, sw, sh, dx, dy, dw, dh);
              } else {
                // Each part cut from the same drawing: its pixels come out as drawn whole.
                ++this.counts.hidden;
                for (let k = 0; k < pieces.length; k += 4) {
                  g.save();
                  g.setTransform(1, 0, 0, 1, 0, 0);
                  g.beginPath();
                  g.rect(pieces[k], pieces[k + 1], pieces[k + 2] - pieces[k], pieces[k + 3] - pieces[k + 1]);
                  g.clip();
                  g.setTransform(st.m[0], st.m[1], st.m[2], st.m[3], st.m[4], st.m[5]);
                  g.drawImage(r.canvas, su, sv, sw, sh, dx, dy, dw, dh);
                  g.restore();
                }
              }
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
          const at = textBase + I[i + TEXT.at];
          const text = decoder.decode(U8.subarray(at, at + I[i + TEXT.length]));
          const px = F[i + TEXT.px], wrap = F[i + TEXT.wrap];
          transform(g, st, F[i + TEXT.m00], F[i + TEXT.m10], F[i + TEXT.m01], F[i + TEXT.m11], F[i + TEXT.tx], F[i + TEXT.ty]);
          const font = 'bold ' + px + 'px ' + FONT;
          if (st.font !== font) g.font = st.font = font;
          // layout measures on the main canvas
          const main = this.stateOf(ctx);
          if (main.font !== font) ctx.font = main.font = font;
          const lines = this.layout(text, px, wrap);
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
          this.unclip();
          g = this.keptContext(I[i + KEEPBEGIN.width], I[i + KEEPBEGIN.height]);
          st = this.stateOf(g);
          ++pass;
          this.kept.valid = true;
          ++this.counts.drawn;
          i += KEEPBEGIN.size;
          break;
        case KEEPMEND.op: {
          this.unclip();
          const kept = this.kept, canvas = ctx.canvas;
          // Lost, or of another size, since the engine last heard: it draws
          // the picture anew, and this frame's showings of it find none.
          if (kept.valid && this.keptFits()) ++this.counts.mended;
          else this.loseKept();
          g = this.keptContext(canvas.width, canvas.height);
          st = this.stateOf(g);
          ++pass;
          i += KEEPMEND.size;
          break;
        }
        case KEEPEND.op:
          this.unclip();
          g = ctx;
          st = this.stateOf(g);
          ++pass;
          i += KEEPEND.size;
          break;
        case CLIP.op:
          this.unclip();
          st = this.stateOf(g);
          if (I[i + CLIP.w] >= 0) {
            // Saved, so that the next clip or none restores what was before it.
            g.save();
            transform(g, st, 1, 0, 0, 1, 0, 0);
            g.beginPath();
            g.rect(I[i + CLIP.x], I[i + CLIP.y], I[i + CLIP.w], I[i + CLIP.h]);
            g.clip();
            this.clipped = g;
          }
          ++pass;
          i += CLIP.size;
          break;
        case SHOWKEPT.op:
          this.showKept(st, I[i + SHOWKEPT.x], I[i + SHOWKEPT.y], I[i + SHOWKEPT.w], I[i + SHOWKEPT.h]);
          i += SHOWKEPT.size;
          break;
        default:
          console.error('drawing: unknown command ' + I[i] + ' at ' + (i - base));
          i = end;
      }
    }
    this.unclip();  // a frame never clips the next
  }

  // The kept picture is of the main canvas's size and its context is there.
  keptFits() {
    const { kept, ctx } = this;
    return kept.canvas.width === ctx.canvas.width && kept.canvas.height === ctx.canvas.height && !(kept.ctx.isContextLost && kept.ctx.isContextLost());
  }

  // Drops the clip set, and with it the state the context was in before it.
  unclip() {
    const g = this.clipped;
    if (!g) return;
    g.restore();
    this.states.delete(g);  // set anew from the defaults when next used
    this.clipped = null;
  }
}

// Commands after which a frame draws a new pass: on the kept picture or off
// it, or cut at another box. A cover hides only what its own pass drew
// before it: the kept picture is shown between two of its passes, and what
// a clip cut out of an earlier pass a later pass does not draw.
const PASSES = new Set([KEEPBEGIN.op, KEEPMEND.op, KEEPEND.op, CLIP.op]);

// What image command i hides for certain, {at, pass, x0, y0, x1, y1,
// gaps} in whole pixels of the canvas, or null: drawn upright, unmirrored,
// at full alpha, from a raster with opaque rows (see the top).
function coverOf(I, F, i, pass, raster) {
  if (!(Math.min(1, F[i + IMAGE.alpha]) >= 1) || F[i + IMAGE.m10] !== 0 || F[i + IMAGE.m01] !== 0) return null;
  const m00 = F[i + IMAGE.m00], m11 = F[i + IMAGE.m11];
  if (!(m00 > 0 && m11 > 0)) return null;
  const r = raster(I[i + IMAGE.picture], I[i + IMAGE.bucket], tintOf(F, i));
  if (!r || !r.opaque) return null;
  const sv = F[i + IMAGE.v0] * r.h;
  const sw = (F[i + IMAGE.u1] - F[i + IMAGE.u0]) * r.w, sh = (F[i + IMAGE.v1] - F[i + IMAGE.v0]) * r.h;
  // The opaque texels of the part drawn: its opaque rows one texel in (the
  // smoothing reads the rows round a pixel), and across all of it (each
  // texel of such a row, and each one the smoothing reads beside it, is opaque).
  const ty0 = Math.max(r.opaque[0], sv) + 1, ty1 = Math.min(r.opaque[1], sv + sh) - 1;
  if (!(sw > 0 && ty0 < ty1)) return null;
  const kx = (F[i + IMAGE.w] / sw) * m00, ky = (F[i + IMAGE.h] / sh) * m11;
  const ox = m00 * F[i + IMAGE.x] + F[i + IMAGE.tx], oy = m11 * F[i + IMAGE.y] + F[i + IMAGE.ty];
  const x0 = Math.ceil(ox), x1 = Math.floor(ox + sw * kx);
  const y0 = Math.ceil(oy + (ty0 - sv) * ky), y1 = Math.floor(oy + (ty1 - sv) * ky);
  if (!(x0 < x1 && y0 < y1)) return null;
  return { at: i, pass, x0, y0, x1, y1, gaps: [] };
}

// Tiles of one layer, side by side, join into one cover across the screen;
// the few pixels of each seam (drawn by both, by neither whole) stay to be
// drawn under it. The joined cover hides only what is drawn before its first tile.
const SEAM = 4;  // pixels between two tiles' covers, at most
function addCover(c, covers) {
  if (!c) return;
  const last = covers[covers.length - 1];
  if (last && last.pass === c.pass && last.y0 === c.y0 && last.y1 === c.y1 && c.x0 >= last.x0 && c.x0 <= last.x1 + SEAM) {
    if (c.x0 > last.x1) last.gaps.push(last.x1, c.x0);
    last.x1 = Math.max(last.x1, c.x1);
    return;
  }
  covers.push(c);
}

// The colour an image command tints its picture by, as 0xRRGGBB.
function tintOf(F, i) {
  return ((Math.round(F[i + IMAGE.r] * 255) << 16) | (Math.round(F[i + IMAGE.g] * 255) << 8) | Math.round(F[i + IMAGE.b] * 255)) & 0xffffff;
}

// Calls use(picture, bucket, tint) for each picture the commands I[base, end)
// draw; gives back how many bytes of their texts they use.
const SIZES = new Map([CLEAR, IMAGE, TEXT, RECT, KEEPBEGIN, KEEPEND, SHOWKEPT, KEEPMEND, CLIP].map((c) => [c.op, c.size]));
export function scan(I, F, base, end, use) {
  let textEnd = 0;
  for (let i = base; i < end; ) {
    const op = I[i];
    if (op === IMAGE.op && Math.min(1, F[i + IMAGE.alpha]) > 0) use(I[i + IMAGE.picture], I[i + IMAGE.bucket], tintOf(F, i));
    else if (op === TEXT.op) textEnd = Math.max(textEnd, I[i + TEXT.at] + I[i + TEXT.length]);
    const size = SIZES.get(op);
    if (!size) break;
    i += size;
  }
  return textEnd;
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
