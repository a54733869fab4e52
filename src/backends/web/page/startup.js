// The run: the assets into the engine's file system, the module, main, the stop screen.
import { audio, soundPlay, soundStop } from './audio.js';
import { canDraw, draw, drawingFont } from './drawing.js';
import { assetSizes, checkSize, decoder, fetchBody, load, LoadError } from './files.js';
import { backTrapped } from './input.js';
import { workers } from './offline.js';
import { loadPicture, pictureById, tellPicture } from './pictures.js';
import { loadSettings, saveSettings } from './settings.js';
import { ASSETS, bah, canvas, MODULE_CODE, run, screens, surface } from './state.js';
import { fit, insets, lockLandscape, pauseIfAway } from './window.js';
import { show, showPlain } from './words.js';

export function pageError(text) {
  if (run.running && !run.stopped) Module.ccall('bah_page_error', null, ['string'], [text]);
  else console.error('error: ' + text);
}

// The stop screen's words and button by how the run stopped, by their names in the table of texts.
const STOP_WORDS = {
  quit: ['page.quit', 'page.playAgain'],
  error: ['page.stopped', 'page.tryAgain'],
  load: ['page.loadFailed', 'page.tryAgain'],
};

function stoppedRun(how, text) {
  if (run.stopped) return;
  run.stopped = true;
  takeLines();
  bah.stoppedAs = { how, text };
  for (const key of [...audio.voices.keys()]) soundStop(key);
  if (audio.ctx) audio.ctx.close().catch(() => {});
  saveSettings();
  screens.loading.hidden = true;
  screens.turn.hidden = true;
  const [words, button] = STOP_WORDS[how] || STOP_WORDS.error;
  show(document.getElementById('stopped-text'), words);
  const detail = document.getElementById('stopped-detail');
  if (how === 'load') show(detail, 'page.checkConnection', { cause: text });
  else showPlain(detail, how === 'quit' ? '' : text);
  show(again, button);
  screens.stopped.hidden = false;
  // Leaves our history entry, so the next back gesture leaves the page.
  if (backTrapped) history.back();
}

// A file the start needs did not come (file: the bundle's path, when e does not name it).
export function loadFailed(file, e) {
  const text = (file ? file + ': ' : '') + e.message;
  console.error(text);
  stoppedRun('load', text);
}

// "Try again" starts the page afresh. Served from the offline cache it always
// can; otherwise only once the server answers, so that a tap while still
// offline leaves the child here and not on the browser's own error page.
const again = document.getElementById('again');
again.addEventListener('click', () => {
  const how = bah.stoppedAs && bah.stoppedAs.how;
  if (how === 'quit' || (workers && workers.controller)) return location.reload();
  again.disabled = true;
  fetchBody(location.href, 'blob').then(
    () => location.reload(),
    () => {
      again.disabled = false;
      show(document.getElementById('stopped-detail'), 'page.stillOffline');
    }
  );
});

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

export function takeLines() {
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

export let manifest = [];
export let moduleRan = false;  // the module's script ran as far as asking for its code (see loadModule)
let runtimeReady = false;
let assetsReady = false;

// The engine reads its scene files, particles.json and its words; the pictures, sounds
// and font the browser loads itself, so in the engine's file system they are
// named (the loader checks that each file a scene names is there) but empty.
const readByEngine = (f) => f === 'particles.json' || f.startsWith('scenes/') || f.startsWith('texts/');
const texts = new Map();

// Everything the start needs, each with its check (its size in files.json,
// and that it reads), so that a broken offline copy is found and fetched
// again (see load). The font too: the game's words are drawn in it.
async function loadAssets() {
  const named = (file) => (e) => {
    throw new LoadError(file + ': ' + e.message, e.transient === true);
  };
  const list = await load(ASSETS + 'files.json', 'json', (j) => {
    if (!j || !Array.isArray(j.files)) throw new LoadError('not the list of files', false);
    return j;
  }).catch(named(ASSETS + 'files.json'));
  manifest = list.files;
  for (const [file, size] of manifest) assetSizes.set(file, size);
  const fontFile = ASSETS + 'fonts/ComicNeue-Bold.otf';
  const font = (bytes, again) => {
    checkSize('fonts/ComicNeue-Bold.otf', bytes.byteLength, again);
    drawingFont(bytes);
    return new FontFace('BahFont', bytes, { weight: 'bold' }).load();
  };
  const jobs = [
    load(fontFile, 'arrayBuffer', font).then(
      (f) => document.fonts.add(f),
      (e) => {
        if (e.transient) named(fontFile)(e);
        console.warn(fontFile + ': ' + e.message + '; using a fallback font');
      }
    ),
  ];
  for (const [file] of manifest) {
    if (!readByEngine(file)) continue;
    const sized = (bytes, again) => {
      checkSize(file, bytes.byteLength, again);
      return bytes;
    };
    jobs.push(load(ASSETS + file, 'arrayBuffer', sized).then((bytes) => texts.set(file, new Uint8Array(bytes)), named(ASSETS + file)));
  }
  await Promise.all(jobs);
}

// The first frame waits only for the pictures it shows; the rest come after
// it, decoded when the page is idle.
export function preloadPictures() {
  for (const [file] of manifest)
    if (file.startsWith('sprites/') && /\.(svg|png)$/i.test(file)) loadPicture(file.slice(8), true);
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
  if (!runtimeReady || !assetsReady || starting || run.stopped) return;
  starting = true;
  fillFileSystem();
  // main in a task of its own: a phone stays answerable between the two.
  setTimeout(() => {
    fit();
    run.running = true;
    bah.startup.main = performance.now();
    Module.callMain([location.search, String(surface.w), String(surface.h), ...insets.map(String)]);
    if (!run.stopped) pauseIfAway();
  });
}

const page = {
  draw,
  canDraw,
  // Asked for on first use, and again on each use while it has failed.
  picture(id, name) {
    const p = loadPicture(name);
    pictureById[id] = p;
    p.askedAt = run.frames;
    if (p.img || p.failed) tellPicture(id, p);
    else if (p.waitingFor !== p.promise) {
      p.waitingFor = p.promise;
      p.promise.then(() => tellPicture(id, p));
    }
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
  lockLandscape,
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
  // The module's own fetch of its code has no time limit and no second try.
  instantiateWasm(imports, ready) {
    moduleRan = true;
    load(MODULE_CODE, 'arrayBuffer', (bytes) => WebAssembly.instantiate(bytes, imports)).then(
      (made) => ready(made.instance, made.module),
      (e) => loadFailed(MODULE_CODE, e)
    );
    return {};
  },
};

// The assets load beside the module (launch); main starts once both are in.
export function loadAndStart() {
  loadAssets().then(
    () => {
      bah.startup.assets = performance.now();
      assetsReady = true;
      start();
    },
    (e) => loadFailed(null, e)
  );
}
