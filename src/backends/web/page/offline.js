// The service worker that keeps the bundle for offline play, and updates.
// sw.js (made by tools/web/sw.mjs) keeps the whole bundle, a cache for each
// version, so the second visit and every visit offline start from it. A
// newer bundle installs in the background and waits. It takes over, and the
// page reloads as the new version, once it is in, the page is quiet (its
// first frame drawn, no file on its way) and no one has touched the page:
// at the latest, early in the next launch. A child never loses a game to
// it, and a game never runs on files of two versions.
import { dropCached, inFlight, LoadError, whenQuiet } from './files.js';
import { touched } from './input.js';
import { loadFailed, moduleRan } from './startup.js';
import { MODULE_SCRIPT, RETRY_MAX_MS, run, STALL_MS, UPDATE_WAIT_MS } from './state.js';

export const workers = window.isSecureContext && navigator.serviceWorker;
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

let registerAgain = null, registerTimer = 0;  // a registration that failed, waiting to be tried again

// After the first frame, so that the first visit's menu does not wait on
// the download of everything else (the pictures and sounds it fetches then
// come first).
export function keepOffline() {
  if (!workers || run.stopped) return;
  presented = true;
  // Offline for a moment (no sw.js, or the copy of the bundle broke off):
  // again once the browser is back online, or in a while.
  const later = () => {
    if (registerAgain) return;
    registerAgain = () => {
      window.removeEventListener('online', registerAgain);
      clearTimeout(registerTimer);
      registerAgain = null;
      keepOffline();
    };
    window.addEventListener('online', registerAgain);
    registerTimer = setTimeout(registerAgain, RETRY_MAX_MS);
  };
  workers.register('sw.js').then(
    (reg) => {
      watch(reg);
      takeOver(reg);
      const copying = reg.installing;
      if (copying && !workers.controller)
        copying.addEventListener('statechange', () => copying.state === 'redundant' && !reg.active && later());
    },
    (e) => {
      console.warn('offline: no service worker (' + e.message + '); the page needs the server until it has one');
      later();
    }
  );
}

// The script of the module. One that does not come, or comes broken (its
// code never asked for), stops the start; a broken one is dropped from the
// offline cache and fetched from the server once more (under another
// address, past the browser's memory of the broken one).
function loadModule(again = false) {
  const module = document.createElement('script');
  module.src = MODULE_SCRIPT + (again ? '?again=1' : '');
  module.async = true;
  let done = false;
  const timer = setTimeout(() => fail(new LoadError('no answer for ' + STALL_MS / 1000 + ' s', true)), STALL_MS);
  const fail = async (e) => {
    if (done) return;
    done = true;
    clearTimeout(timer);
    // Broken: once more, from the server (whether or not the offline cache had it).
    if (!again && !e.transient) {
      const dropped = await dropCached(MODULE_SCRIPT);
      console.warn(MODULE_SCRIPT + ': ' + (dropped ? 'the offline copy was broken' : 'broken') + ' (' + e.message + '); asking the server');
      return loadModule(true);
    }
    loadFailed(MODULE_SCRIPT, e);
  };
  module.onerror = () => fail(new LoadError('no answer, or an error from the server', true));
  module.onload = () => {
    if (!moduleRan) return fail(new LoadError('not the game\'s script', false));
    done = true;
    clearTimeout(timer);
  };
  document.body.appendChild(module);
}

// The page asks for nothing: Chrome's own install banner stays away (its
// menu still adds the game to the home screen).
window.addEventListener('beforeinstallprompt', (e) => e.preventDefault());

// At launch the server is asked for a newer version, and the module
// (build-a-house.js) loads once it has answered: a page that compiles its
// module or draws its game may hold the browser's question back for as
// long as it is busy. Offline the question fails at once, and the cache is
// all there is.
export function launch() {
  if (!workers || !workers.controller) return loadModule();
  workers.getRegistration().then((reg) => {
    if (!reg || reg.waiting) return loadModule();  // a newer version is in: it takes over after the first frame
    watch(reg);
    const asked = reg.update().catch(() => {});
    Promise.race([asked, new Promise((ok) => setTimeout(ok, UPDATE_WAIT_MS))]).then(() => loadModule());
  }, () => loadModule());
}
