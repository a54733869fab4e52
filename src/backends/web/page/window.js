// The canvas fitted to the window, the safe insets, turning upright and going away.
import { audio } from './audio.js';
import { release } from './input.js';
import { saveSettings } from './settings.js';
import { canvas, fixedH, fixedW, givenInsets, MAX_DPR, MAX_SIDE, run, screens, surface } from './state.js';

let portrait = false;
export let insets = [0, 0, 0, 0];  // left, top, right, bottom in canvas pixels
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

export function fit() {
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
  surface.w = w;
  surface.h = h;
  if (!surface.inWorker) {
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
  }
  canvas.style.width = cssW + 'px';
  canvas.style.height = cssH + 'px';
  const left = (vw - cssW) / 2, top = (vh - cssH) / 2;
  canvas.style.left = left + 'px';
  canvas.style.top = top + 'px';
  insets = canvasInsets(w, h, cssW, cssH, left, top, vw, vh);
  portrait = vh > vw && window.matchMedia('(pointer: coarse)').matches;
  screens.turn.hidden = !portrait || run.stopped;
  if (run.running) {
    Module._bah_viewport(w, h, ...insets);
    pauseIfAway();
  }
}

export const away = () => document.hidden || portrait;

// Away (a hidden tab, a locked phone, held upright) stops game time, and
// with it the ads' timers, and the sound where it is; back, all go on from
// there. A browser that refuses to resume the sound without a tap gets it
// back on the next one (wakeAudio).
export function pauseIfAway() {
  const gone = away();
  if (gone) release(null);
  Module._bah_paused(gone ? 1 : 0);
  if (audio.ctx && !run.stopped) (gone ? audio.ctx.suspend() : audio.ctx.resume()).catch(() => {});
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
  if (!run.running) return;
  pauseIfAway();
  if (document.hidden) saveSettings();
});
window.addEventListener('pagehide', saveSettings);

// Once a fullscreen: a phone held upright in it is turned to landscape.
let landscapeLocked = false;
document.addEventListener('fullscreenchange', () => {
  landscapeLocked = false;
});

export function lockLandscape() {
  if (landscapeLocked || !document.fullscreenElement || !screen.orientation || !screen.orientation.lock) return;
  landscapeLocked = true;
  screen.orientation.lock('landscape').catch(() => {});
}
