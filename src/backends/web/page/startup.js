// The run: the assets into the engine's file system, the module, main, the stop screen.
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
