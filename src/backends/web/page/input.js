// Pointer, keys and the back gesture to the engine; the page's own gestures refused.
import { canvas, run, surface } from './state.js';

let owner = null;  // the pointer that pressed first owns the game's one pointer
let last = { x: 0, y: 0 };
export let backTrapped = false;
// From the first tap or key anywhere on the page, the page is never reloaded under a child.
export let touched = false;
for (const type of ['pointerdown', 'keydown']) window.addEventListener(type, () => (touched = true), { capture: true, passive: true });

function toCanvas(e) {
  const r = canvas.getBoundingClientRect();
  return {
    x: ((e.clientX - r.left) * surface.w) / (r.width || 1),
    y: ((e.clientY - r.top) * surface.h) / (r.height || 1),
  };
}

function userActed() {
  // An entry of our own in the history: the back gesture comes to the game.
  // Pushed after a tap, as browsers skip entries pushed without one.
  if (!backTrapped && !run.stopped) {
    backTrapped = true;
    history.pushState({ bah: 'back' }, '');
  }
}

export function release(e) {
  if (owner === null || (e && e.pointerId !== owner)) return;
  owner = null;
  if (e) last = toCanvas(e);
  if (run.running && !run.stopped) Module._bah_pointer(2, last.x, last.y);
}

canvas.addEventListener('pointerdown', (e) => {
  e.preventDefault();
  userActed();
  if (owner !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
  owner = e.pointerId;
  try {
    canvas.setPointerCapture(e.pointerId);
  } catch {
    /* the pointer is already gone */
  }
  last = toCanvas(e);
  if (run.running) Module._bah_pointer(0, last.x, last.y);
});
canvas.addEventListener('pointermove', (e) => {
  // A finger moves the pointer only while it is down; the mouse always does.
  if (owner === null ? e.pointerType !== 'mouse' : e.pointerId !== owner) return;
  last = toCanvas(e);
  if (run.running) Module._bah_pointer(1, last.x, last.y);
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
  if ((e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') && run.running && !run.stopped) Module._bah_back();
});
window.addEventListener('popstate', () => {
  if (!backTrapped || run.stopped) return;
  if (run.running) Module._bah_back();
  history.pushState({ bah: 'back' }, '');
});
