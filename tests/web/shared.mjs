// What the Chromium and the Firefox browser tests share: the bundle and its
// server, the native run they are held to, and the check against it.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const dist = process.env.BAH_WEB_DIST || path.join(repo, 'build/web/dist');
const nativeGame = process.env.BAH_NATIVE || path.join(repo, 'build/release/build-a-house');
export const SKY = [150, 214, 255];  // the page's and the renderer's background
export const SEED = 7;
export const AUTOPLAY = `?autoplay=1&fps=60&seed=${SEED}&end=stay&fast=1&trace=1`;

// A folder of this run's own, gone at its end (removeWork).
export const work = mkdtempSync(path.join(tmpdir(), 'bah-web-'));
export const removeWork = () => rmSync(work, { recursive: true, force: true });

export function startServer(root = dist, port = 0) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'tools/web/serve.mjs'), root, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      const m = text.match(/serving (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) resolve({ child, url: m[1] });
    });
    child.on('exit', (code) => reject(new Error('the static server stopped (' + code + ')')));
  });
}

// The bundle as a host may put it, in a folder of a bigger site, on a server of its own.
export async function serveCopy(name) {
  const root = path.join(work, name);
  const dir = path.join(root, 'games', 'build-a-house');
  cpSync(dist, dir, { recursive: true });
  const { child, url } = await startServer(root);
  return { root, dir, child, url: url + 'games/build-a-house/' };
}

// The native headless run of the same seed at 1280 × 720: the reference trace
// and log, made once.
let nativeOnce = null;
export const nativeRun = () => (nativeOnce ??= new Promise((resolve, reject) => {
  const trace = path.join(work, 'native-trace.jsonl'), log = path.join(work, 'native-log.jsonl');
  execFile(nativeGame, ['--headless', '--autoplay', '--autoplay-end', 'stay', '--seed', String(SEED), '--trace', trace, '--log-json', log],
    { maxBuffer: 1 << 24 }, (err) => {
      if (err) return reject(err);
      const lines = (f) => readFileSync(f, 'utf8').split('\n').filter(Boolean);
      resolve({ trace: lines(trace), log: lines(log) });
    });
}));

export const traceEvents = (lines) => lines.map((l) => JSON.parse(l));

// What the page has at the end of an autoplay run (see assertNativeRun).
export const AUTOPLAY_DONE = () => {
  const s = window.bah.status();
  return s.frame !== undefined && (s.autoplayDoneAt >= 0 || s.stuck !== '' || s.stopped);
};
export const AUTOPLAY_RESULT = () => ({
  status: window.bah.status(), stats: window.bah.frameStats(), trace: window.bah.trace, log: window.bah.log,
  presses: window.bah.presses(),
});

// The same game, frame for frame, as the native headless run at 1280 × 720.
// `houses`: how many the menu's street shows, kept by earlier visits of the
// page; the native run starts with none.
export async function assertNativeRun(web, { houses = 0 } = {}) {
  assert.equal(web.status.stuck, '');
  const ref = await nativeRun();
  const done = web.status.autoplayDoneAt;
  const upTo = (lines) => lines.filter((l) => JSON.parse(l).frame <= done);
  const webTrace = traceEvents(upTo(web.trace)), refTrace = traceEvents(ref.trace);
  const scenes = (ev) => ev.filter((e) => e.event === 'load_scene').map((e) => e.index);
  assert.deepEqual(scenes(webTrace), scenes(refTrace), 'scene order');
  assert.deepEqual(scenes(webTrace).at(-1), 11, 'reached the finale');
  const steps = (ev) => ev.filter((e) => e.event === 'step').map((e) => `${e.frame} ${e.script}.${e.step}`);
  assert.deepEqual(steps(webTrace), steps(refTrace), 'steps and their frames');
  const street = (lines) => lines.filter((l) => JSON.parse(l).event === 'street');
  const others = (lines) => lines.filter((l) => JSON.parse(l).event !== 'street');
  assert.deepEqual(street(upTo(web.trace)).map((l) => JSON.parse(l).houses), [houses], 'houses on the street');
  if (houses === 0) assert.deepEqual(upTo(web.trace), ref.trace, 'every trace line');
  else assert.deepEqual(others(upTo(web.trace)), others(ref.trace), 'every trace line but the street\'s');
  assert.deepEqual(upTo(web.log), ref.log, 'every log line');
}

// Chromium as every page test runs it: headless, software drawing, nothing of its own on the network.
export const launchChromium = () =>
  chromium.launch({
    executablePath: process.env.BAH_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
