// Build a House: the page's half of the web back end, and its entry
// (index.html loads it as a module; the other modules of this folder come
// through its imports). It loads what the engine reads into its file system,
// replays the engine's drawing commands on a 2D canvas, plays sound through
// Web Audio, feeds mouse, touch, Escape and the back gesture to the engine,
// keeps the game playable offline through a service worker, and behaves as
// an app, not a document, on a phone. Tests reach the run through window.bah.
import './audio.js';
import './input.js';
import { launch } from './offline.js';
import { loadAndStart } from './startup.js';
import { fit } from './window.js';
import { loadWords } from './words.js';

fit();
loadWords();
launch();
loadAndStart();
