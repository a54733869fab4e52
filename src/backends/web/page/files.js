// Files fetched: counted, given up when they stall, checked, and asked for again.
// Every file the page fetches comes through here, so that a switch to a
// newer version (see offline, below) can wait until none is on its way, and
// so that a file that stops coming is given up on.
import { workers } from './offline.js';
import { RETRY_MAX_MS, RETRY_MS, STALL_MS } from './state.js';

export let inFlight = 0;
export const whenQuiet = [];

// `transient`: the network or the server failed (no connection, no answer,
// 5xx), so the same file may come on a later try; otherwise the file itself
// is wrong (404, a body the browser cannot read).
export class LoadError extends Error {
  constructor(message, transient) {
    super(message);
    this.transient = transient;
  }
}

export async function fetchBody(url, as) {
  ++inFlight;
  const stop = new AbortController();
  let timer = 0;
  // The clock restarts with every piece that arrives: a slow line is fine, a stalled one is not.
  const stall = () => {
    clearTimeout(timer);
    timer = setTimeout(() => stop.abort(), STALL_MS);
  };
  const broken = (what) => new LoadError(stop.signal.aborted ? 'no answer for ' + STALL_MS / 1000 + ' s' : what, true);
  try {
    stall();
    let res;
    try {
      res = await fetch(url, { signal: stop.signal });
    } catch {
      throw broken('no connection');
    }
    if (!res.ok) throw new LoadError('HTTP ' + res.status, res.status >= 500 || res.status === 408 || res.status === 429);
    const chunks = [];
    let size = 0;
    try {
      const reader = res.body.getReader();
      for (;;) {
        stall();
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        size += value.length;
      }
    } catch {
      throw broken('the connection broke off');
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const c of chunks) {
      bytes.set(c, at);
      at += c.length;
    }
    if (as === 'blob') return new Blob([bytes], { type: res.headers.get('Content-Type') || '' });
    if (as === 'json') return JSON.parse(decoder.decode(bytes));
    return bytes.buffer;
  } finally {
    clearTimeout(timer);
    if (--inFlight === 0) for (const f of whenQuiet.splice(0)) f();
  }
}

// A file is fetched, then checked (`check(body, again)` reads it, or throws). One that
// came from the offline cache and is wrong is dropped from the cache and
// asked of the server instead; offline that fails too. (A network failure is
// never the cached copy's: a copy being made in the background is kept.)
export async function load(url, as, check = (body) => body) {
  try {
    return await check(await fetchBody(url, as));
  } catch (e) {
    if (e.transient || !(await dropCached(url))) throw e;
    console.warn(url + ': the offline copy was broken (' + e.message + '); asking the server');
    return check(await fetchBody(url, as), true);
  }
}

// Every asset's size as the bundle has it (assets/files.json). A copy of
// another size in the offline cache is cut short or broken; the server's
// word (the first visit's, or the second try's, `again`) is taken as it is.
export const assetSizes = new Map();  // path under assets/ → bytes

export function checkSize(file, bytes, again) {
  if (again || !workers || !workers.controller) return;
  const want = assetSizes.get(file);
  if (want !== undefined && bytes !== want) throw new LoadError(bytes + ' bytes where the bundle has ' + want, false);
}

// Drops the file from the offline cache, where a copy of it is broken;
// false when there was none and no other version holds another copy (the
// server has nothing newer: asking it again is no use). A copy in a cache
// whose own list (its assets/files.json) gives the file another size than
// this page's is another version's file: it is dropped only where it
// differs from that list. (A page still on one version may be handed the
// next's file while that version waits: its copy is not the broken one.)
export async function dropCached(url) {
  if (!window.caches) return false;
  const path = new URL(url, location.href).pathname;
  const at = path.lastIndexOf('/assets/');
  const file = at < 0 ? '' : path.slice(at + '/assets/'.length);
  const ours = at < 0 ? undefined : assetSizes.get(file);  // only assets are in the lists
  let dropped = false, another = false;
  try {
    for (const name of await caches.keys()) {
      if (!name.startsWith('build-a-house-')) continue;
      const cache = await caches.open(name);
      const keys = await cache.keys();
      const copies = keys.filter((req) => new URL(req.url).pathname === path);
      if (copies.length === 0) continue;
      const theirs = ours === undefined ? undefined : await listedSize(cache, keys, file);
      for (const req of copies) {
        if (theirs !== undefined && theirs !== ours) {
          another = true;
          const body = await cache.match(req);
          if (body && (await body.arrayBuffer()).byteLength === theirs) continue;
        }
        if (await cache.delete(req)) dropped = true;
      }
    }
  } catch (e) {
    console.warn('offline: the cache cannot be changed (' + e.message + ')');
  }
  return dropped || another;
}

// The file's size in a cache's own list of its version's files; undefined
// when the list is not there or cannot be read.
async function listedSize(cache, keys, file) {
  const list = keys.find((req) => new URL(req.url).pathname.endsWith('/assets/files.json'));
  try {
    const entry = list && (await (await cache.match(list)).json()).files.find((f) => f[0] === file);
    return entry ? entry[1] : undefined;
  } catch {
    return undefined;
  }
}

// A file that failed on the network is asked for again on its next use,
// after a pause that grows while it keeps failing; back online, at once.
export function retryDue(f) {
  return f.transient && navigator.onLine !== false && performance.now() - f.failedAt >= f.retryMs;
}

export function noteFailure(f, e) {
  const again = f.failedAt !== undefined;
  f.transient = e.transient === true;
  f.retryMs = again ? Math.min(RETRY_MAX_MS, f.retryMs * 2) : RETRY_MS;
  f.failedAt = performance.now();
  return again;
}

export const failedFiles = [];  // every entry above that may be asked for again
window.addEventListener('online', () => {
  for (const f of failedFiles) f.failedAt = -Infinity;
});

export const decoder = new TextDecoder('utf-8');
