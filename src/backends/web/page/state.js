// What every part of the page shares: the address's options, the canvas and
// the screens over it, the run's state, and window.bah, what tests and the
// console see of the run.
export const ASSETS = 'assets/';
export const MODULE_SCRIPT = 'build-a-house.js';
export const MODULE_CODE = 'build-a-house.wasm';
export const SETTINGS_KEY = 'build-a-house/settings';
export const SETTINGS_FILE = '/settings/settings.json';
// The houses of the menu's street, a file the engine keeps beside the settings.
export const HOUSES_KEY = 'build-a-house/houses';
export const HOUSES_FILE = '/settings/houses.json';
export const MAX_DPR = 2;          // sharper than this costs fill time a child does not see
export const MAX_SIDE = 4096;      // rasters and canvas sides stay within what every browser allows
export const SWEEP_EVERY = 120;    // frames
export const UNUSED_FRAMES = 600;  // a raster not drawn for 10 s is dropped
export const LATE_SOUND_MS = 300;  // a short sound whose clip arrives later than this is skipped
export const UPDATE_WAIT_MS = 1000;  // the longest a launch waits for the server to say whether there is a newer version
// A load that receives nothing for this long is given up (tests shorten it
// with window.bahStallMs, set before the page's script runs).
export const STALL_MS = window.bahStallMs > 0 ? window.bahStallMs : 15000;
export const RETRY_MS = 2000;       // a file that failed on the network is asked for again at its next use after this,
export const RETRY_MAX_MS = 30000;  // doubling up to this while it keeps failing; at once when the browser is back online

export const query = new URLSearchParams(location.search);
export const fixedW = parseInt(query.get('w') || '0', 10) || 0;
export const fixedH = parseInt(query.get('h') || '0', 10) || 0;
// insets=L,T,R,B (CSS pixels) stands in for the device's safe-area insets;
// the engine checks the value and stops on a bad one.
export const givenInsets = (query.get('insets') || '').split(',').map(Number);

export const canvas = document.getElementById('game');
// The canvas's size in its own pixels (fit sets it). A canvas handed to the
// drawing worker is given its size there, with each frame.
export const surface = { w: canvas.width, h: canvas.height, inWorker: false };
export const screens = {
  loading: document.getElementById('loading'),
  turn: document.getElementById('turn'),
  stopped: document.getElementById('stopped'),
};

// Changed by the part that owns each moment: startup.js starts and stops the
// run, drawing.js counts the frames.
export const run = {
  running: false,  // main has started the loop
  stopped: false,
  frames: 0,
};

// What tests and the console can see of the run.
export const bah = {
  log: [],    // the game's log, one JSON text a line, as --log-json writes it
  trace: [],  // platform events, as --trace writes them (with ?trace=1)
  firstFrameMs: null,  // since navigation
  startup: {},         // ms since navigation: assets, runtime, main
  stoppedAs: null,     // {how, text} once the run is over: how is quit, error or load
  traceToConsole: query.get('trace') === '1',
  status: () => (run.running ? JSON.parse(Module.UTF8ToString(Module._bah_status())) : { started: false }),
  probe: (name) => (run.running ? JSON.parse(Module.ccall('bah_probe', 'string', ['string'], [name])) : { found: false }),
  frameStats: () => (run.running ? JSON.parse(Module.UTF8ToString(Module._bah_frame_stats())) : {}),
  presses: () => (run.running ? JSON.parse(Module.UTF8ToString(Module._bah_presses())) : []),
  setFast: (on) => run.running && Module._bah_fast(on ? 1 : 0),
  // pictures() and sound() come with their parts (pictures.js, audio.js).
};
window.bah = bah;
