// What every part of the page shares: the address's options, the canvas and
// the screens over it, and window.bah, what tests and the console see of the run.
const ASSETS = 'assets/';
const MODULE_SCRIPT = 'build-a-house.js';
const MODULE_CODE = 'build-a-house.wasm';
const SETTINGS_KEY = 'build-a-house/settings';
const SETTINGS_FILE = '/settings/settings.json';
// The houses of the menu's street, a file the engine keeps beside the settings.
const HOUSES_KEY = 'build-a-house/houses';
const HOUSES_FILE = '/settings/houses.json';
const MAX_DPR = 2;          // sharper than this costs fill time a child does not see
const MAX_SIDE = 4096;      // rasters and canvas sides stay within what every browser allows
const SWEEP_EVERY = 120;    // frames
const UNUSED_FRAMES = 600;  // a raster not drawn for 10 s is dropped
const LATE_SOUND_MS = 300;  // a short sound whose clip arrives later than this is skipped
const UPDATE_WAIT_MS = 1000;  // the longest a launch waits for the server to say whether there is a newer version
// A load that receives nothing for this long is given up (tests shorten it
// with window.bahStallMs, set before the page's script runs).
const STALL_MS = window.bahStallMs > 0 ? window.bahStallMs : 15000;
const RETRY_MS = 2000;       // a file that failed on the network is asked for again at its next use after this,
const RETRY_MAX_MS = 30000;  // doubling up to this while it keeps failing; at once when the browser is back online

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
  stoppedAs: null,     // {how, text} once the run is over: how is quit, error or load
  traceToConsole: query.get('trace') === '1',
  status: () => (running ? JSON.parse(Module.UTF8ToString(Module._bah_status())) : { started: false }),
  probe: (name) => (running ? JSON.parse(Module.ccall('bah_probe', 'string', ['string'], [name])) : { found: false }),
  frameStats: () => (running ? JSON.parse(Module.UTF8ToString(Module._bah_frame_stats())) : {}),
  presses: () => (running ? JSON.parse(Module.UTF8ToString(Module._bah_presses())) : []),
  setFast: (on) => running && Module._bah_fast(on ? 1 : 0),
  // The pictures the page has: loaded, on their way, and failed (`missing`:
  // failed ones the game drew in the last frames).
  pictures: () => {
    const seen = { ready: [], loading: [], failed: [], missing: [] };
    for (const [name, p] of pictureByName) {
      if (p.img) seen.ready.push(name);
      else if (!p.failed) seen.loading.push(name);
      else {
        seen.failed.push(name);
        if (p.askedAt >= frames - 2) seen.missing.push(name);
      }
    }
    return seen;
  },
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
