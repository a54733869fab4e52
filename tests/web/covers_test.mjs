// What the replay leaves out of a picture where a later opaque one hides it
// (src/backends/web/page/replay.js), on a context that notes each picture
// drawn and the clip it was drawn in: the sky under two tiles of ground is
// drawn above and below them and, from its left edge, as far as the seam
// between them (a cut further in would sample it otherwise), and only where
// a cover hides for certain. That the pixels come out the same is
// kept_test.mjs's, in a real Chromium. Needs the built bundle (run.sh).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

const page = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../build/web/dist/page');
const { CLEAR, CLIP, IMAGE, KEEPBEGIN, KEEPEND } = await import(pathToFileURL(path.join(page, 'commands.js')));
const { Replayer } = await import(pathToFileURL(path.join(page, 'replay.js')));

const W = 100, H = 100;

class NotingContext {
  constructor() {
    this.canvas = { width: W, height: H, addEventListener() {} };
    this.drawn = [];  // [picture's name, clip [x0, y0, x1, y1] or null]
    this.clipped = null;
    this.saved = [];
  }
  setTransform() {}
  save() {
    this.saved.push(this.clipped);
  }
  restore() {
    this.clipped = this.saved.pop();
  }
  beginPath() {}
  rect(x, y, w, h) {
    this.path = [x, y, x + w, y + h];
  }
  clip() {
    this.clipped = this.path;
  }
  fillRect(x, y, w, h) {
    this.drawn.push(['clear', [x, y, x + w, y + h]]);
  }
  drawImage(img) {
    this.drawn.push([img.name, this.clipped]);
  }
}

// Rasters by picture number: the sky opaque all over, the ground's rows
// opaque from its top, a little round picture opaque nowhere whole.
const RASTERS = [
  { canvas: { name: 'sky' }, w: 100, h: 100, opaque: [0, 100] },
  { canvas: { name: 'ground' }, w: 60, h: 40, opaque: [0, 40] },
  { canvas: { name: 'ball' }, w: 10, h: 10, opaque: null },
];

// Image commands: [picture, x, y, w, h, {alpha, turn}]; 'keep' and 'end' around the kept picture's; {clip: [x, y, w, h]}.
function replay(list) {
  const size = (c) => (c === 'keep' ? KEEPBEGIN.size : c === 'end' ? KEEPEND.size : c === 'clear' ? CLEAR.size : c.clip ? CLIP.size : IMAGE.size);
  const buffer = new ArrayBuffer(list.reduce((n, c) => n + size(c), 0) * 4);
  const I = new Int32Array(buffer), F = new Float32Array(buffer);
  let at = 0;
  for (const c of list) {
    if (c === 'keep') {
      I[at] = KEEPBEGIN.op;
      I[at + KEEPBEGIN.width] = W;
      I[at + KEEPBEGIN.height] = H;
    } else if (c === 'end') {
      I[at] = KEEPEND.op;
    } else if (c === 'clear') {
      I[at] = CLEAR.op;
    } else if (c.clip) {
      I[at] = CLIP.op;
      [I[at + CLIP.x], I[at + CLIP.y], I[at + CLIP.w], I[at + CLIP.h]] = c.clip;
    } else {
      const [pic, x, y, w, h, { alpha = 1, turn = 0 } = {}] = c;
      I[at] = IMAGE.op;
      I[at + IMAGE.picture] = pic;
      const floats = { m00: Math.cos(turn), m10: Math.sin(turn), m01: -Math.sin(turn), m11: Math.cos(turn), tx: 0, ty: 0,
        x, y, w, h, u0: 0, v0: 0, u1: 1, v1: 1, alpha, r: 1, g: 1, b: 1 };
      for (const [field, v] of Object.entries(floats)) F[at + IMAGE[field]] = v;
    }
    at += size(c);
  }
  const ctx = new NotingContext();
  const replayer = new Replayer(ctx, () => new NotingContext().canvas, () => {});
  replayer.keptContext = () => ctx;  // the kept picture drawn here too, to see it
  replayer.frame(I, F, new Uint8Array(0), 0, I.length, 0, (pic) => RASTERS[pic]);
  return { drawn: ctx.drawn, hidden: replayer.counts.hidden };
}

// The ground in two tiles past both sides of the screen, 60 to 100 down.
const tiles = [[1, -10, 60, 60, 40], [1, 50, 60, 60, 40]];
const sky = [0, 0, 0, 100, 100];

// A pillar of ground down the whole screen, at its right end or in its middle.
const pillar = (x, w) => [1, x, -10, w, 120];

// The same two meeting half a pixel in: their seam is the pixel 50.
const seamed = [[1, -10, 60, 60.5, 40], [1, 50.5, 60, 60, 40]];

test('the sky is drawn only where no later opaque picture hides it for certain, each part from its left edge', () => {
  // One texel in from the tiles' opaque rows the band 61..99 is hidden.
  const { drawn, hidden } = replay([sky, ...tiles]);
  assert.deepEqual(drawn, [['sky', [0, 0, 100, 61]], ['sky', [0, 99, 100, 100]], ['ground', null], ['ground', null]]);
  assert.equal(hidden, 1);
  // Under a seam the band is drawn from the left as far as the seam, and
  // beside a pillar only the part left of it; a clear is one colour, so cut
  // anywhere: the seam alone.
  assert.deepEqual(replay([sky, ...seamed]).drawn[2], ['sky', [0, 61, 51, 99]]);
  assert.deepEqual(replay([sky, pillar(60, 50)]).drawn[0], ['sky', [0, 0, 60, 100]], 'left of a pillar at the right');
  assert.deepEqual(replay(['clear', ...seamed]).drawn.slice(0, 3), [['clear', [0, 0, 100, 61]], ['clear', [0, 99, 100, 100]], ['clear', [50, 61, 51, 99]]]);
});

test('what does not hide for certain leaves the picture under it drawn whole', () => {
  const cases = [
    ['drawn before it', [...tiles, sky]],
    ['see-through', [sky, [1, -10, 60, 60, 40, { alpha: 0.99 }], [1, 50, 60, 60, 40, { alpha: 0.99 }]]],
    ['turned', [sky, [1, -10, 60, 60, 40, { turn: 0.01 }], [1, 50, 60, 60, 40, { turn: 0.01 }]]],
    ['over a turned picture', [[0, 0, 0, 100, 100, { turn: 0.01 }], ...tiles]],
    ['leaving a part right of it', [sky, pillar(30, 40)]],
    ['no opaque rows', [sky, [2, -10, 0, 120, 100]]],
    ['on the kept picture', [sky, 'keep', ...tiles, 'end']],
    ['cut at a box after the picture', [sky, { clip: [0, 0, 100, 100] }, ...tiles]],
    ['tiles too far apart to join', [sky, [1, -10, 60, 50, 40], [1, 50, 60, 60, 40]]],
  ];
  for (const [what, list] of cases) {
    const { drawn } = replay(list);
    assert.deepEqual(drawn.find(([name]) => name === 'sky'), ['sky', null], what);
  }
});

test('a picture hidden all over is not drawn, nor the clear under a sky past every edge', () => {
  assert.deepEqual(replay([[2, 20, 70, 10, 10], ...tiles]).drawn.map(([name]) => name), ['ground', 'ground']);
  assert.deepEqual(replay(['clear', [0, -10, -10, 120, 120]]).drawn, [['sky', null]]);
  // A sky just the screen's size hides all but its top and bottom rows, one texel in from its edges.
  assert.deepEqual(replay(['clear', sky]).drawn.slice(0, 2), [['clear', [0, 0, 100, 1]], ['clear', [0, 99, 100, 100]]]);
});
