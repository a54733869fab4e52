// The page's half of the web back end: loads what the engine reads into its
// file system, replays the engine's drawing commands on a 2D canvas, plays
// sound through Web Audio, and feeds mouse, touch, Escape and the browser's
// back gesture to the engine. It keeps the game playable offline through a
// service worker and behaves as an app, not a document, on a phone. Tests
// reach the run through window.bah.
'use strict';

(function () {
  const ASSETS = 'assets/';
  const SETTINGS_KEY = 'build-a-house/settings';
  const SETTINGS_FILE = '/settings/settings.json';
  const MAX_DPR = 2;          // sharper than this costs fill time a child does not see
  const MAX_SIDE = 4096;      // rasters and canvas sides stay within what every browser allows
  const SWEEP_EVERY = 120;    // frames
  const UNUSED_FRAMES = 600;  // a raster not drawn for 10 s is dropped
  const LATE_SOUND_MS = 300;  // a short sound whose clip arrives later than this is skipped
  const UPDATE_WAIT_MS = 1000;  // the longest a launch waits for the server to say whether there is a newer version

  const query = new URLSearchParams(location.search);
  const fixedW = parseInt(query.get('w') || '0', 10) || 0;
  const fixedH = parseInt(query.get('h') || '0', 10) || 0;
  // insets=L,T,R,B (CSS pixels) stands in for the device's safe-area insets;
  // the engine checks the value and stops on a bad one.
  const givenInsets = (query.get('insets') || '').split(',').map(Number);

  const canvas = document.getElementById('game');
  const ctx = canvas.getContext('2d', { alpha: false });
  const screens = {
    loading: document.getElementById('loading'),
    turn: document.getElementById('turn'),
    stopped: document.getElementById('stopped'),
  };

  // What tests and the console can see of the run.
  const bah = {
    log: [],    // the game's log, one JSON text a line, as --log-json writes it
    trace: [],  // platform events, as --trace writes them (with ?trace=1)
    firstFrameMs: null,  // since navigation
    startup: {},         // ms since navigation: assets, runtime, main
    stoppedAs: null,     // {how, text} once the run is over
    traceToConsole: query.get('trace') === '1',
    status: () => (running ? JSON.parse(Module.UTF8ToString(Module._bah_status())) : { started: false }),
    probe: (name) => (running ? JSON.parse(Module.ccall('bah_probe', 'string', ['string'], [name])) : { found: false }),
    frameStats: () => (running ? JSON.parse(Module.UTF8ToString(Module._bah_frame_stats())) : {}),
    presses: () => (running ? JSON.parse(Module.UTF8ToString(Module._bah_presses())) : []),
    setFast: (on) => running && Module._bah_fast(on ? 1 : 0),
    sound: () => ({
      context: audio.ctx ? audio.ctx.state : 'none',
      time: audio.ctx ? audio.ctx.currentTime : 0,
      playing: [...audio.voices.values()].filter((v) => v.source).map((v) => v.name),
      started: audio.started.slice(),
    }),
  };
  window.bah = bah;

  let running = false;   // main has started the loop
  let stopped = false;
  let frames = 0;

  // ------------------------------------------------------------ fetching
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

  // ------------------------------------------------------------ drawing
  // The layout of each command is written by WebRenderer (web_renderer.cpp).
  const OP_CLEAR = 1, OP_IMAGE = 2, OP_TEXT = 3, OP_RECT = 4;

  function draw(base, count, textPtr) {
    takeLines();
    const I = Module.HEAP32, F = Module.HEAPF32, U8 = Module.HEAPU8;
    const end = base + count;
    let i = base;
    ++frames;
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
          let y = -(lines.length - 1) * step * 0.5;
          for (const line of lines) {
            ctx.fillText(line, 0, y);
            y += step;
          }
          i += 15;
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
    if (frames % SWEEP_EVERY === 0) sweepRasters();
    if (frames % 30 === 0) saveSettings();
  }

  // ------------------------------------------------------------ sound
  // Browsers allow sound only after a tap: the context is made then. Until
  // then clips are only fetched, and music asked for waits to start.
  const audio = { ctx: null, bytes: new Map(), clips: new Map(), voices: new Map(), unlocked: false, started: [] };

  function soundPath(name) {
    return ASSETS + 'sounds/' + name.split('/').map(encodeURIComponent).join('/');
  }

  function clipBytes(name) {
    let b = audio.bytes.get(name);
    if (!b) {
      b = fetchBody(soundPath(name), 'arrayBuffer');
      b.catch(() => {});
      audio.bytes.set(name, b);
    }
    return b;
  }

  function clip(name) {
    let c = audio.clips.get(name);
    if (c) return c;
    const ac = audio.ctx;
    c = clipBytes(name)
      .then((bytes) => new Promise((ok, fail) => ac.decodeAudioData(bytes.slice(0), ok, fail)))
      .catch((e) => {
        pageError('sounds/' + name + ': the browser cannot play the sound (' + ((e && e.message) || e) + ')');
        return null;
      });
    audio.clips.set(name, c);
    return c;
  }

  function preloadSounds() {
    for (const [file] of manifest)
      if (file.startsWith('sounds/') && /\.(wav|ogg|mp3)$/i.test(file)) clipBytes(file.slice(7));
  }

  function startVoice(key, voice) {
    clip(voice.name).then((buffer) => {
      if (audio.voices.get(key) !== voice || stopped) return;
      if (!buffer || (!voice.loop && performance.now() - voice.asked > LATE_SOUND_MS)) {
        audio.voices.delete(key);
        return;
      }
      const ac = audio.ctx;
      const src = ac.createBufferSource();
      src.buffer = buffer;
      src.loop = voice.loop;
      const gain = ac.createGain();
      gain.gain.value = voice.volume;
      src.connect(gain).connect(ac.destination);
      src.onended = () => {
        if (audio.voices.get(key) === voice) audio.voices.delete(key);
      };
      voice.source = src;
      src.start();
      if (audio.started.length < 1000) audio.started.push(voice.name);
    });
  }

  function soundPlay(key, name, loop, volume) {
    soundStop(key);
    // Before the first tap only music waits for its turn; a click sound would come late.
    if (!audio.unlocked && !loop) return;
    const voice = { name, loop, volume, source: null, asked: performance.now() };
    audio.voices.set(key, voice);
    if (audio.ctx) startVoice(key, voice);
  }

  function soundStop(key) {
    const v = audio.voices.get(key);
    if (!v) return;
    audio.voices.delete(key);
    if (v.source) {
      try {
        v.source.stop();
      } catch (e) {
        /* already ended */
      }
    }
  }

  function unlockAudio() {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    audio.unlocked = true;
    audio.ctx = new AC();
    audio.ctx.resume().catch(() => {});
    // Older Safari starts a context only once something plays inside the tap.
    const blank = audio.ctx.createBufferSource();
    blank.buffer = audio.ctx.createBuffer(1, 1, 22050);
    blank.connect(audio.ctx.destination);
    blank.start(0);
    for (const [key, voice] of audio.voices) startVoice(key, voice);
  }

  // Which event lets sound start differs: Chrome takes a finger's pointerup
  // (not its pointerdown), Safari a touchend; and Safari stops the context
  // when the page goes away and lets it run again only inside a later tap.
  // So every tap and key asks, until the context runs.
  function wakeAudio() {
    if (stopped || away()) return;
    if (!audio.unlocked) unlockAudio();
    else if (audio.ctx.state !== 'running') audio.ctx.resume().catch(() => {});
  }
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown'])
    window.addEventListener(type, wakeAudio, { capture: true, passive: true });

  // ------------------------------------------------------------ settings
  // The engine keeps its settings in a file; the page keeps that file in localStorage.
  let savedStamp = 0;

  function loadSettings() {
    Module.FS.mkdirTree('/settings');
    let text = null;
    try {
      text = localStorage.getItem(SETTINGS_KEY);
    } catch (e) {
      console.warn('settings: localStorage is not available; settings last until the page closes');
    }
    if (text !== null) Module.FS.writeFile(SETTINGS_FILE, text);
    savedStamp = settingsStamp();
  }

  function settingsStamp() {
    try {
      return Module.FS.stat(SETTINGS_FILE).mtime.getTime();
    } catch (e) {
      return 0;
    }
  }

  function saveSettings() {
    if (!running) return;
    const stamp = settingsStamp();
    if (stamp === savedStamp) return;
    savedStamp = stamp;
    try {
      localStorage.setItem(SETTINGS_KEY, Module.FS.readFile(SETTINGS_FILE, { encoding: 'utf8' }));
    } catch (e) {
      console.warn('settings: not kept (' + e.message + ')');
    }
  }

  // ------------------------------------------------------------ input
  let owner = null;  // the pointer that pressed first owns the game's one pointer
  let last = { x: 0, y: 0 };
  let backTrapped = false;
  // From the first tap or key anywhere on the page, the page is never reloaded under a child.
  let touched = false;
  for (const type of ['pointerdown', 'keydown']) window.addEventListener(type, () => (touched = true), { capture: true, passive: true });

  function toCanvas(e) {
    const r = canvas.getBoundingClientRect();
    return {
      x: ((e.clientX - r.left) * canvas.width) / (r.width || 1),
      y: ((e.clientY - r.top) * canvas.height) / (r.height || 1),
    };
  }

  function userActed() {
    // An entry of our own in the history: the back gesture comes to the game.
    // Pushed after a tap, as browsers skip entries pushed without one.
    if (!backTrapped && !stopped) {
      backTrapped = true;
      history.pushState({ bah: 'back' }, '');
    }
  }

  function release(e) {
    if (owner === null || (e && e.pointerId !== owner)) return;
    owner = null;
    if (e) last = toCanvas(e);
    if (running && !stopped) Module._bah_pointer(2, last.x, last.y);
  }

  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    userActed();
    if (owner !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    owner = e.pointerId;
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (err) {
      /* the pointer is already gone */
    }
    last = toCanvas(e);
    if (running) Module._bah_pointer(0, last.x, last.y);
  });
  canvas.addEventListener('pointermove', (e) => {
    // A finger moves the pointer only while it is down; the mouse always does.
    if (owner === null ? e.pointerType !== 'mouse' : e.pointerId !== owner) return;
    last = toCanvas(e);
    if (running) Module._bah_pointer(1, last.x, last.y);
  });
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener('lostpointercapture', release);

  // An app, not a document. The style sheet turns off zoom, panning,
  // pull-to-refresh and selection where browsers honour touch-action and
  // user-select; Safari zooms on a pinch or a double tap whatever the page
  // says, so its gestures are refused here too, as are the long-press menu
  // and dragging a picture off the page.
  const refuse = (e) => {
    if (e.cancelable) e.preventDefault();
  };
  const active = { passive: false };
  for (const type of ['gesturestart', 'gesturechange', 'gestureend', 'touchmove', 'dblclick', 'contextmenu', 'selectstart', 'dragstart'])
    document.addEventListener(type, refuse, active);
  let lastTouchEnd = -1e9;
  document.addEventListener('touchend', (e) => {
    if (e.timeStamp - lastTouchEnd < 400) refuse(e);  // the second tap of a double tap
    lastTouchEnd = e.timeStamp;
  }, active);

  window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') e.preventDefault();
    userActed();
  });
  window.addEventListener('keyup', (e) => {
    if ((e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') && running && !stopped) Module._bah_back();
  });
  window.addEventListener('popstate', () => {
    if (!backTrapped || stopped) return;
    if (running) Module._bah_back();
    history.pushState({ bah: 'back' }, '');
  });

  // ------------------------------------------------------------ window
  let portrait = false;
  let insets = [0, 0, 0, 0];  // left, top, right, bottom in canvas pixels
  const safeProbe = document.getElementById('safe');
  if (givenInsets.length === 4 && givenInsets.every((v) => v >= 0 && v <= 1000)) {
    const [l, t, r, b] = givenInsets;
    safeProbe.style.padding = t + 'px ' + r + 'px ' + b + 'px ' + l + 'px';
  }

  // The safe-area insets of the window (CSS pixels): the probe's padding is
  // env(safe-area-inset-*), which the browser resolves for us.
  function safeInsets() {
    const st = getComputedStyle(safeProbe);
    const px = (v) => Math.max(0, parseFloat(v) || 0);
    return { l: px(st.paddingLeft), t: px(st.paddingTop), r: px(st.paddingRight), b: px(st.paddingBottom) };
  }

  // The part of each inset that falls on the canvas, in canvas pixels: a
  // letterboxed canvas may sit clear of the window's edges.
  function canvasInsets(w, h, cssW, cssH, left, top, vw, vh) {
    const s = safeInsets(), kx = w / (cssW || 1), ky = h / (cssH || 1);
    return [
      Math.max(0, s.l - left) * kx,
      Math.max(0, s.t - top) * ky,
      Math.max(0, s.r - (vw - left - cssW)) * kx,
      Math.max(0, s.b - (vh - top - cssH)) * ky,
    ];
  }

  function fit() {
    const vw = window.innerWidth, vh = window.innerHeight;
    let w, h, cssW, cssH;
    if (fixedW > 0 && fixedH > 0) {
      w = fixedW;
      h = fixedH;
      const k = Math.min(vw / w, vh / h);
      cssW = w * k;
      cssH = h * k;
    } else {
      const dpr = Math.min(window.devicePixelRatio || 1, MAX_DPR);
      cssW = vw;
      cssH = vh;
      w = Math.round(vw * dpr);
      h = Math.round(vh * dpr);
      const over = Math.max(w, h) / MAX_SIDE;
      if (over > 1) {
        w = Math.round(w / over);
        h = Math.round(h / over);
      }
    }
    w = Math.max(1, w);
    h = Math.max(1, h);
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    const left = (vw - cssW) / 2, top = (vh - cssH) / 2;
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    insets = canvasInsets(w, h, cssW, cssH, left, top, vw, vh);
    portrait = vh > vw && window.matchMedia('(pointer: coarse)').matches;
    screens.turn.hidden = !portrait || stopped;
    if (running) {
      Module._bah_viewport(w, h, ...insets);
      pauseIfAway();
    }
  }

  const away = () => document.hidden || portrait;

  // Away (a hidden tab, a locked phone, held upright) stops game time, and
  // with it the ads' timers, and the sound where it is; back, all go on from
  // there. A browser that refuses to resume the sound without a tap gets it
  // back on the next one (wakeAudio).
  function pauseIfAway() {
    const gone = away();
    if (gone) release(null);
    Module._bah_paused(gone ? 1 : 0);
    if (audio.ctx && !stopped) (gone ? audio.ctx.suspend() : audio.ctx.resume()).catch(() => {});
  }

  window.addEventListener('resize', fit);
  // Turning a phone changes which edges the notch and the home bar are on;
  // some browsers settle the new insets only after the event.
  const refit = () => {
    fit();
    requestAnimationFrame(fit);
  };
  window.addEventListener('orientationchange', refit);
  if (screen.orientation && screen.orientation.addEventListener) screen.orientation.addEventListener('change', refit);
  document.addEventListener('visibilitychange', () => {
    if (!running) return;
    pauseIfAway();
    if (document.hidden) saveSettings();
  });
  window.addEventListener('pagehide', saveSettings);

  let landscapeLocked = false;
  document.addEventListener('fullscreenchange', () => {
    landscapeLocked = false;
  });

  // ------------------------------------------------------------ the run
  function pageError(text) {
    if (running && !stopped) Module.ccall('bah_page_error', null, ['string'], [text]);
    else console.error('error: ' + text);
  }

  function stoppedRun(how, text) {
    stopped = true;
    takeLines();
    bah.stoppedAs = { how, text };
    for (const key of [...audio.voices.keys()]) soundStop(key);
    if (audio.ctx) audio.ctx.close().catch(() => {});
    saveSettings();
    screens.loading.hidden = true;
    screens.turn.hidden = true;
    document.getElementById('stopped-text').textContent =
      how === 'quit' ? 'Bye bye! See you soon.' : 'Oh no, the game stopped.';
    document.getElementById('stopped-detail').textContent = how === 'quit' ? '' : text;
    document.getElementById('again').textContent = how === 'quit' ? 'Play again' : 'Try again';
    screens.stopped.hidden = false;
    // Leaves our history entry, so the next back gesture leaves the page.
    if (backTrapped) history.back();
  }
  document.getElementById('again').addEventListener('click', () => location.reload());

  // Log and trace lines arrive through a character device of the engine's file
  // system. Writes only keep the bytes (they happen inside the game's frame);
  // the lines are cut and handed on once the frame is drawn.
  const devices = [];

  function lineDevice(FS, path, minor, prefix, lines, toConsole) {
    const d = { chunks: [], prefix, lines, toConsole, rest: new Uint8Array(0) };
    devices.push(d);
    const dev = FS.makedev(64, minor);
    FS.registerDevice(dev, {
      open() {},
      close() {},
      read() {
        return 0;
      },
      write(stream, buffer, offset, length) {
        d.chunks.push(buffer.slice(offset, offset + length));
        return length;
      },
    });
    FS.mkdev(path, dev);
  }

  function takeLines() {
    for (const d of devices) {
      if (!d.chunks.length) continue;
      const pieces = [d.rest, ...d.chunks];
      d.chunks = [];
      const all = new Uint8Array(pieces.reduce((n, p) => n + p.length, 0));
      let at = 0;
      for (const p of pieces) {
        all.set(p, at);
        at += p.length;
      }
      let start = 0;
      for (let k = 0; k < all.length; ++k) {
        if (all[k] !== 10) continue;
        const line = decoder.decode(all.subarray(start, k));
        start = k + 1;
        d.lines.push(line);
        if (d.toConsole) console.log(d.prefix + line);
      }
      d.rest = all.slice(start);
    }
  }

  let manifest = [];
  let runtimeReady = false;
  let assetsReady = false;

  // The engine reads its scene files and particles.json; the pictures, sounds
  // and font the browser loads itself, so in the engine's file system they are
  // named (the loader checks that each file a scene names is there) but empty.
  const readByEngine = (f) => f === 'particles.json' || f.startsWith('scenes/');
  const texts = new Map();

  async function loadAssets() {
    const named = (file) => (e) => {
      throw new Error(file + ': ' + e.message);
    };
    manifest = (await fetchBody(ASSETS + 'files.json', 'json').catch(named('assets/files.json'))).files;
    const font = new FontFace('BahFont', 'url(' + ASSETS + 'fonts/ComicNeue-Bold.otf)', { weight: 'bold' });
    const jobs = [
      font.load().then((f) => document.fonts.add(f)).catch(() => console.warn('fonts: Comic Neue not loaded; using a fallback')),
    ];
    for (const [file] of manifest) {
      if (readByEngine(file)) {
        jobs.push(
          fetchBody(ASSETS + file, 'arrayBuffer').then((bytes) => texts.set(file, new Uint8Array(bytes)), named(file))
        );
      }
    }
    await Promise.all(jobs);
  }

  // The first frame waits only for the pictures it shows; the rest come after it.
  function preloadPictures() {
    for (const [file] of manifest)
      if (file.startsWith('sprites/') && /\.(svg|png)$/i.test(file)) loadPicture(file.slice(8));
  }

  function fillFileSystem() {
    const FS = Module.FS;
    const folders = new Set();
    for (const [file] of manifest) {
      const path = '/assets/' + file;
      const folder = path.slice(0, path.lastIndexOf('/'));
      if (!folders.has(folder)) FS.mkdirTree(folder);
      folders.add(folder);
      FS.writeFile(path, texts.get(file) || new Uint8Array(0));
    }
    lineDevice(FS, '/dev/bah_log', 0, 'log ', bah.log, true);
    lineDevice(FS, '/dev/bah_trace', 1, 'trace ', bah.trace, bah.traceToConsole);
    loadSettings();
  }

  let starting = false;

  function start() {
    if (!runtimeReady || !assetsReady || starting) return;
    starting = true;
    fillFileSystem();
    // main in a task of its own: a phone stays answerable between the two.
    setTimeout(() => {
      fit();
      running = true;
      bah.startup.main = performance.now();
      Module.callMain([location.search, String(canvas.width), String(canvas.height), ...insets.map(String)]);
      if (!stopped) pauseIfAway();
    });
  }

  const page = {
    draw,
    picture(id, name) {
      const p = loadPicture(name);
      pictureById[id] = p;
      if (p.img || p.failed) tellPicture(id, p);
      else p.promise.then(() => tellPicture(id, p));
    },
    soundPlay,
    soundStop,
    openUrl(url) {
      // A new tab that has no way back into the game.
      window.open(url, '_blank', 'noopener,noreferrer');
    },
    fullscreen(on) {
      const el = document.documentElement;
      if (on && !document.fullscreenElement && el.requestFullscreen) el.requestFullscreen().catch(() => {});
      else if (!on && document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
    },
    cursor(visible) {
      canvas.style.cursor = visible ? '' : 'none';
    },
    lockLandscape() {
      if (landscapeLocked || !document.fullscreenElement || !screen.orientation || !screen.orientation.lock) return;
      landscapeLocked = true;
      screen.orientation.lock('landscape').catch(() => {});
    },
    stopped: stoppedRun,
  };

  window.Module = {
    page,
    noInitialRun: true,
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    onRuntimeInitialized() {
      bah.startup.runtime = performance.now();
      runtimeReady = true;
      start();
    },
    onAbort(what) {
      stoppedRun('error', 'the game stopped: ' + what);
    },
  };

  // ------------------------------------------------------------ offline
  // sw.js (made by tools/web/sw.mjs) keeps the whole bundle, a cache for each
  // version, so the second visit and every visit offline start from it. A
  // newer bundle installs in the background and waits. It takes over, and the
  // page reloads as the new version, once it is in, the page is quiet (its
  // first frame drawn, no file on its way) and no one has touched the page:
  // at the latest, early in the next launch. A child never loses a game to
  // it, and a game never runs on files of two versions.
  const workers = window.isSecureContext && navigator.serviceWorker;
  let switching = false;
  let watched = false;
  let presented = false;  // the first frame is on the page

  function takeOver(reg) {
    if (!reg || !reg.waiting || !workers.controller || touched || switching || !presented) return false;
    switching = true;
    workers.addEventListener('controllerchange', () => {
      if (!touched) location.reload();
    });
    // Not while the old version is serving a file: the switch deletes its cache.
    const next = reg.waiting;
    const ask = () => next.postMessage({ type: 'SKIP_WAITING' });
    if (inFlight === 0) ask();
    else whenQuiet.push(ask);
    return true;
  }

  function watch(reg) {
    if (watched) return;
    watched = true;
    const follow = (next) =>
      next &&
      next.addEventListener('statechange', () => {
        if (next.state === 'installed') takeOver(reg);
      });
    follow(reg.installing);
    reg.addEventListener('updatefound', () => follow(reg.installing));
  }

  // After the first frame, so that the first visit's menu does not wait on
  // the download of everything else (the pictures and sounds it fetches then
  // come first).
  function keepOffline() {
    if (!workers || stopped) return;
    presented = true;
    workers.register('sw.js').then(
      (reg) => {
        watch(reg);
        takeOver(reg);
      },
      (e) => console.warn('offline: no service worker (' + e.message + '); the page needs the server on every visit')
    );
  }

  // At launch the server is asked for a newer version, and the module
  // (build-a-house.js) loads once it has answered: a page that compiles its
  // module or draws its game may hold the browser's question back for as
  // long as it is busy. Offline the question fails at once, and the cache is
  // all there is.
  function loadModule() {
    const module = document.createElement('script');
    module.src = 'build-a-house.js';
    module.async = true;
    document.body.appendChild(module);
  }

  // The page asks for nothing: Chrome's own install banner stays away (its
  // menu still adds the game to the home screen).
  window.addEventListener('beforeinstallprompt', (e) => e.preventDefault());

  function launch() {
    if (!workers || !workers.controller) return loadModule();
    workers.getRegistration().then((reg) => {
      if (!reg || reg.waiting) return loadModule();  // a newer version is in: it takes over after the first frame
      watch(reg);
      const asked = reg.update().catch(() => {});
      Promise.race([asked, new Promise((ok) => setTimeout(ok, UPDATE_WAIT_MS))]).then(loadModule);
    }, loadModule);
  }

  fit();
  launch();
  loadAssets().then(
    () => {
      bah.startup.assets = performance.now();
      assetsReady = true;
      start();
    },
    (e) => stoppedRun('error', 'the game could not load: ' + e.message)
  );
})();
