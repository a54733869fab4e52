// Files fetched (counted, so an update waits until none is on its way),
// pictures rasterised per size bucket, and text.
// Every file the page fetches comes through here, so that a switch to a
// newer version (see offline, below) can wait until none is on its way.
let inFlight = 0;
const whenQuiet = [];

function fetchBody(url, as) {
  ++inFlight;
  return fetch(url)
    .then((res) => {
      if (!res.ok) throw new Error('HTTP ' + res.status);
      return res[as]();
    })
    .finally(() => {
      if (--inFlight === 0) for (const f of whenQuiet.splice(0)) f();
    });
}

// ------------------------------------------------------------ pictures
// Every picture is fetched once as text: its size comes from the file as
// the SDL back end reads it, and the Image is made from the same bytes.
const pictureByName = new Map();  // name → {img, w, h, svg, failed, promise, text}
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
  if (p) return p;
  p = { img: null, w: 0, h: 0, svg: /\.svg$/i.test(name), failed: false, text: null };
  pictureByName.set(name, p);
  p.promise = (async () => {
    try {
      const blob = await fetchBody(spritePath(name), 'blob');
      let size = null;
      if (p.svg) {
        p.text = await blob.text();
        size = svgSize(p.text);
      }
      const url = URL.createObjectURL(p.svg ? new Blob([p.text], { type: 'image/svg+xml' }) : blob);
      const img = new Image();
      await new Promise((ok, fail) => {
        img.onload = ok;
        img.onerror = () => fail(new Error('not a picture the browser can show'));
        img.src = url;
      });
      p.w = size ? size[0] : img.naturalWidth;
      p.h = size ? size[1] : img.naturalHeight;
      if (!(p.w > 0 && p.h > 0)) throw new Error('no size');
      p.img = img;
    } catch (e) {
      p.failed = true;
      console.error('sprites/' + name + ': ' + e.message);
    }
    return p;
  })();
  return p;
}

function tellPicture(id, p) {
  if (!running) return;
  if (p.img) Module._bah_picture_ready(id, p.w, p.h);
  else Module._bah_picture_failed(id);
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
