// Pictures rasterised per size bucket.
// Every picture is fetched as text: its size comes from the file as the SDL
// back end reads it, and the Image is made from the same bytes. One that
// failed on the network is fetched again at its next use (the engine asks
// for a failed picture each time it would draw it).
import { checkSize, failedFiles, load, LoadError, noteFailure, retryDue } from './files.js';
import { loadFailed } from './startup.js';
import { ASSETS, bah, MAX_SIDE, run, UNUSED_FRAMES } from './state.js';

const pictureByName = new Map();  // name → {name, img, w, h, svg, failed, error, promise, text, askedAt, hurry}
export const pictureById = [];    // engine's id → entry

// What tests see of the pictures: loaded, on their way, and failed
// (`missing`: failed ones the game drew in the last frames).
bah.pictures = () => {
  const seen = { ready: [], loading: [], failed: [], missing: [] };
  for (const [name, p] of pictureByName) {
    if (p.img) seen.ready.push(name);
    else if (!p.failed) seen.loading.push(name);
    else {
      seen.failed.push(name);
      if (p.askedAt >= run.frames - 2) seen.missing.push(name);
    }
  }
  return seen;
};

function spritePath(name) {
  return ASSETS + 'sprites/' + name.split('/').map(encodeURIComponent).join('/');
}

function svgSize(text) {
  const open = text.indexOf('<svg');
  if (open < 0) return null;
  const tag = text.slice(open, text.indexOf('>', open));
  const attr = (n) => {
    const m = tag.match(new RegExp('[\\s]' + n + '\\s*=\\s*["\']([^"\']*)["\']'));
    return m ? m[1] : '';
  };
  const num = (v) => {
    const s = v.endsWith('px') ? v.slice(0, -2) : v;
    return /^[0-9]*\.?[0-9]+(e[-+]?[0-9]+)?$/i.test(s) && parseFloat(s) > 0 ? parseFloat(s) : 0;
  };
  const w = num(attr('width')), h = num(attr('height'));
  if (w > 0 && h > 0) return [w, h];
  const box = attr('viewBox').trim().split(/[\s,]+/).map(Number);
  if (box.length === 4 && box[2] > 0 && box[3] > 0) return [box[2], box[3]];
  return null;
}

// A picture read ahead of its use is decoded (on the main thread) only in
// an idle moment, one picture each, unless the game asks for it first:
// decoded all at once after the first frame, they held the menu's intro to
// seven frames a second on a slow phone (a 4× slower CPU).
const idle = window.requestIdleCallback ? (f) => window.requestIdleCallback(f, { timeout: 1000 }) : (f) => setTimeout(f, 16);
let idleTurn = Promise.resolve();
function decodeWhenIdle(p) {
  const asked = new Promise((ok) => (p.hurry = ok));
  const turn = idleTurn.then(() => new Promise((ok) => idle(ok)));
  idleTurn = turn;
  return Promise.race([turn, asked]).then(() => {
    p.hurry = null;
  });
}

// `ahead`: read ahead of its use (see decodeWhenIdle).
export function loadPicture(name, ahead = false) {
  let p = pictureByName.get(name);
  if (p && !(p.failed && retryDue(p))) {
    if (!ahead && p.hurry) p.hurry();
    return p;
  }
  if (!p) {
    p = { name, img: null, w: 0, h: 0, svg: /\.svg$/i.test(name), failed: false, text: null, askedAt: -1, hurry: null };
    pictureByName.set(name, p);
  }
  p.failed = false;
  p.told = false;
  // The size comes from the file as the SDL back end reads it, and the Image from the same bytes.
  const show = async (blob, again) => {
    checkSize('sprites/' + name, blob.size, again);
    if (ahead && !again) await decodeWhenIdle(p);
    const text = p.svg ? await blob.text() : null;
    const size = p.svg ? svgSize(text) : null;
    const url = URL.createObjectURL(p.svg ? new Blob([text], { type: 'image/svg+xml' }) : blob);
    const img = new Image();
    await new Promise((ok, fail) => {
      img.onload = ok;
      img.onerror = () => fail(new LoadError('not a picture the browser can show', false));
      img.src = url;
    });
    const w = size ? size[0] : img.naturalWidth, h = size ? size[1] : img.naturalHeight;
    if (!(w > 0 && h > 0)) throw new LoadError('no size', false);
    return { img, w, h, text };
  };
  p.promise = load(spritePath(name), 'blob', show).then(
    (got) => {
      Object.assign(p, got);
      return p;
    },
    (e) => {
      p.failed = true;
      p.error = e;
      const again = noteFailure(p, e);
      if (!again) failedFiles.push(p);
      // The first failure is an error; the tries after it only notes.
      (again ? console.warn : console.error)('sprites/' + name + ': ' + e.message);
      return p;
    }
  );
  return p;
}

export function tellPicture(id, p) {
  if (!run.running || run.stopped) return;
  if (p.img) return Module._bah_picture_ready(id, p.w, p.h);
  // The first frame waits for its pictures: one the network failed stops
  // the start, so that "Try again" can have it all.
  if (p.error.transient && bah.firstFrameMs === null) return loadFailed('assets/sprites/' + p.name, p.error);
  if (p.told) return;
  p.told = true;
  Module._bah_picture_failed(id);
}

// Rasters: a picture drawn at a size bucket, tinted by a colour.
const rasters = new Map();

function makeCanvas(w, h) {
  if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(w, h);
  const c = document.createElement('canvas');
  c.width = w;
  c.height = h;
  return c;
}

export function raster(pic, bucket, tint) {
  const key = pic + '/' + bucket + '/' + tint;
  let r = rasters.get(key);
  if (r) {
    r.used = run.frames;
    return r;
  }
  const p = pictureById[pic];
  if (!p || !p.img) return null;
  let w = p.w, h = p.h;
  if (bucket > 0) {
    const k = bucket / Math.max(p.w, p.h);
    w = p.w * k;
    h = p.h * k;
  }
  w = Math.max(1, Math.min(MAX_SIDE, Math.round(w)));
  h = Math.max(1, Math.min(MAX_SIDE, Math.round(h)));
  const c = makeCanvas(w, h);
  const g = c.getContext('2d');
  g.imageSmoothingQuality = 'high';
  g.drawImage(p.img, 0, 0, w, h);
  if (tint !== 0xffffff) {
    // Multiply by the colour, then take the picture's own alpha back.
    g.globalCompositeOperation = 'multiply';
    g.fillStyle = '#' + tint.toString(16).padStart(6, '0');
    g.fillRect(0, 0, w, h);
    g.globalCompositeOperation = 'destination-in';
    g.drawImage(p.img, 0, 0, w, h);
  }
  r = { key, canvas: c, w, h, used: run.frames, opaque: opaqueRows(g, w, h) };
  rasters.set(key, r);
  return r;
}

// The longest run of rows [top, bottom) of a raster whose every pixel is
// opaque, or null: what the picture hides of what is drawn under it
// (replay.js). Read once, as it is made; small pictures hide little.
const COVER_MIN_AREA = 128 * 128;
function opaqueRows(g, w, h) {
  if (w * h < COVER_MIN_AREA) return null;
  let px;
  try {
    px = new Uint32Array(g.getImageData(0, 0, w, h).data.buffer);  // RGBA, alpha the top byte
  } catch {
    return null;  // a canvas the browser will not read back: it hides nothing
  }
  let opaque = null;
  for (let y = 0, top = -1; y <= h; ++y) {
    let whole = y < h;
    for (let x = y * w, stop = x + w; whole && x < stop; ++x) whole = px[x] >>> 24 === 255;
    if (whole) {
      if (top < 0) top = y;
    } else {
      if (top >= 0 && (!opaque || y - top > opaque[1] - opaque[0])) opaque = [top, y];
      top = -1;
    }
  }
  return opaque;
}

// Drops the rasters not drawn for a while; gives back their keys.
export function sweepRasters() {
  const gone = [];
  for (const [key, r] of rasters) {
    if (run.frames - r.used <= UNUSED_FRAMES) continue;
    rasters.delete(key);
    gone.push(key);
  }
  return gone;
}
