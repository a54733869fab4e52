// Files fetched (counted, so an update waits until none is on its way),
// pictures rasterised per size bucket, and text.
// Every file the page fetches comes through here, so that a switch to a
// newer version (see offline, below) can wait until none is on its way, and
// so that a file that stops coming is given up on.
let inFlight = 0;
const whenQuiet = [];

// `transient`: the network or the server failed (no connection, no answer,
// 5xx), so the same file may come on a later try; otherwise the file itself
// is wrong (404, a body the browser cannot read).
class LoadError extends Error {
  constructor(message, transient) {
    super(message);
    this.transient = transient;
  }
}

async function fetchBody(url, as) {
  ++inFlight;
  const stop = new AbortController();
  let timer = 0;
  // The clock restarts with every piece that arrives: a slow line is fine, a stalled one is not.
  const stall = () => {
    clearTimeout(timer);
    timer = setTimeout(() => stop.abort(), STALL_MS);
  };
  const broken = (what) => new LoadError(stop.signal.aborted ? 'no answer for ' + STALL_MS / 1000 + ' s' : what, true);
  try {
    stall();
    let res;
    try {
      res = await fetch(url, { signal: stop.signal });
    } catch (e) {
      throw broken('no connection');
    }
    if (!res.ok) throw new LoadError('HTTP ' + res.status, res.status >= 500 || res.status === 408 || res.status === 429);
    const chunks = [];
    let size = 0;
    try {
      const reader = res.body.getReader();
      for (;;) {
        stall();
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        size += value.length;
      }
    } catch (e) {
      throw broken('the connection broke off');
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const c of chunks) {
      bytes.set(c, at);
      at += c.length;
    }
    if (as === 'blob') return new Blob([bytes], { type: res.headers.get('Content-Type') || '' });
    if (as === 'json') return JSON.parse(decoder.decode(bytes));
    return bytes.buffer;
  } finally {
    clearTimeout(timer);
    if (--inFlight === 0) for (const f of whenQuiet.splice(0)) f();
  }
}

// A file is fetched, then checked (`check(body, again)` reads it, or throws). One that
// came from the offline cache and is wrong is dropped from the cache and
// asked of the server instead; offline that fails too. (A network failure is
// never the cached copy's: a copy being made in the background is kept.)
async function load(url, as, check = (body) => body) {
  try {
    return await check(await fetchBody(url, as));
  } catch (e) {
    if (e.transient || !(await dropCached(url))) throw e;
    console.warn(url + ': the offline copy was broken (' + e.message + '); asking the server');
    return check(await fetchBody(url, as), true);
  }
}

// Every asset's size as the bundle has it (assets/files.json). A copy of
// another size in the offline cache is cut short or broken; the server's
// word (the first visit's, or the second try's, `again`) is taken as it is.
const assetSizes = new Map();  // path under assets/ → bytes

function checkSize(file, bytes, again) {
  if (again || !workers || !workers.controller) return;
  const want = assetSizes.get(file);
  if (want !== undefined && bytes !== want) throw new LoadError(bytes + ' bytes where the bundle has ' + want, false);
}

// Drops the file from the offline cache; false when it was not there. Any
// version's cache: a waiting version that has it too asks the server.
async function dropCached(url) {
  if (!window.caches) return false;
  const path = new URL(url, location.href).pathname;
  let dropped = false;
  try {
    for (const name of await caches.keys()) {
      if (!name.startsWith('build-a-house-')) continue;
      const cache = await caches.open(name);
      for (const req of await cache.keys()) if (new URL(req.url).pathname === path && (await cache.delete(req))) dropped = true;
    }
  } catch (e) {
    console.warn('offline: the cache cannot be changed (' + e.message + ')');
  }
  return dropped;
}

// A file that failed on the network is asked for again on its next use,
// after a pause that grows while it keeps failing; back online, at once.
function retryDue(f) {
  return f.transient && navigator.onLine !== false && performance.now() - f.failedAt >= f.retryMs;
}

function noteFailure(f, e) {
  const again = f.failedAt !== undefined;
  f.transient = e.transient === true;
  f.retryMs = again ? Math.min(RETRY_MAX_MS, f.retryMs * 2) : RETRY_MS;
  f.failedAt = performance.now();
  return again;
}

const failedFiles = [];  // every entry above that may be asked for again
window.addEventListener('online', () => {
  for (const f of failedFiles) f.failedAt = -Infinity;
});

// ------------------------------------------------------------ pictures
// Every picture is fetched as text: its size comes from the file as the SDL
// back end reads it, and the Image is made from the same bytes. One that
// failed on the network is fetched again at its next use (the engine asks
// for a failed picture each time it would draw it).
const pictureByName = new Map();  // name → {name, img, w, h, svg, failed, error, promise, text, askedAt}
const pictureById = [];           // engine's id → entry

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

function loadPicture(name) {
  let p = pictureByName.get(name);
  if (p && !(p.failed && retryDue(p))) return p;
  if (!p) {
    p = { name, img: null, w: 0, h: 0, svg: /\.svg$/i.test(name), failed: false, text: null, askedAt: -1 };
    pictureByName.set(name, p);
  }
  p.failed = false;
  p.told = false;
  // The size comes from the file as the SDL back end reads it, and the Image from the same bytes.
  const show = async (blob, again) => {
    checkSize('sprites/' + name, blob.size, again);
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

function tellPicture(id, p) {
  if (!running || stopped) return;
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

function raster(pic, bucket, tint) {
  const key = pic + '/' + bucket + '/' + tint;
  let r = rasters.get(key);
  if (r) {
    r.used = frames;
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
  r = { canvas: c, w, h, used: frames };
  rasters.set(key, r);
  return r;
}

function sweepRasters() {
  for (const [key, r] of rasters)
    if (frames - r.used > UNUSED_FRAMES) rasters.delete(key);
}

// ------------------------------------------------------------ text
const FONT = '"BahFont", "Comic Neue", "Comic Sans MS", sans-serif';
const layouts = new Map();  // text/px/wrap → lines
const decoder = new TextDecoder('utf-8');

function layout(text, px, wrap) {
  const key = px + '/' + wrap + '/' + text;
  let lines = layouts.get(key);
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
      if (line && ctx.measureText(next).width > wrap) {
        lines.push(line);
        line = word;
      } else {
        line = next;
      }
    }
    lines.push(line);
  }
  if (layouts.size > 512) layouts.clear();
  layouts.set(key, lines);
  return lines;
}

function css(r, g, b) {
  const c = (v) => Math.max(0, Math.min(255, Math.round(v * 255)));
  return 'rgb(' + c(r) + ',' + c(g) + ',' + c(b) + ')';
}
