// The web page in a real Chromium: it loads and draws the menu, a real click
// on Play starts the loading bar, the test ad closes with a click, the back
// gesture and Escape reach the game, quitting shows the goodbye screen, links
// open with no way back into the game, the address is checked, settings come
// from localStorage, the safe insets reach the game in canvas pixels, an
// autoplay run gives the native headless run's trace and log line for line at
// every screen shape, across resizes and past a notch, a phone's gestures
// never zoom or scroll the page, a hidden page stops the game's clocks and
// sound, and the bundle installs from a sub-path: its manifest and icons, a
// visit offline from the cache, a rebuilt bundle taken up whole. Run through
// tests/web/run.sh.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFileSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { decodePng, pixelAt, pixelSummary } from './png.mjs';
import {
  AUTOPLAY, AUTOPLAY_DONE, AUTOPLAY_RESULT, SKY, assertNativeRun, launchChromium, nativeRun, removeWork, repo, serveCopy,
  startServer, traceEvents,
} from './shared.mjs';

const AD_BACK = [38, 44, 64];  // a full-screen test ad

let server, base, browser;
before(async () => {
  ({ child: server, url: base } = await startServer());
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  removeWork();
});

// A page of its own, 1280 × 720 like the headless runs; page errors fail the test.
async function open(query, { init, viewport = { width: 1280, height: 720 }, deviceScaleFactor = 1, phone = false, at = base, network, waitUntil = 'load' } = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor, hasTouch: phone, isMobile: phone });
  // Nothing leaves the machine: the store page is a stand-in.
  await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) =>
    route.fulfill({ status: 200, contentType: 'text/html', body: '<title>store</title>' }));
  if (network) await network(context);
  for (const script of [init ?? []].flat()) await context.addInitScript(script);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => {
    if (process.env.BAH_DEBUG) console.log('console', page.url().slice(0, 60), m.type(), m.text().slice(0, 300));
    if (m.type() === 'error') problems.push(m.text());
  });
  await page.goto(at + query, { waitUntil });
  return { page, context, problems };
}

const status = (page) => page.evaluate(() => window.bah.status());

// The game's table of words, which the page shows its words from.
const WORDS = JSON.parse(readFileSync(path.join(repo, 'assets/texts/en.json'), 'utf8'));
// The same table with every word marked, to see that the page takes its words from the file.
const MARKED = Object.fromEntries(Object.entries(WORDS).map(([name, words]) => [name, '[' + words + ']']));

// For what only an async look can tell (page.waitForFunction takes a promise for a yes).
async function eventually(what, fn, timeout = 30000) {
  for (const end = Date.now() + timeout; ; await new Promise((ok) => setTimeout(ok, 200))) {
    if (await fn().catch(() => false)) return;
    if (Date.now() > end) throw new Error('waited for ' + what);
  }
}
const probe = (page, name) => page.evaluate((n) => window.bah.probe(n), name);

async function until(page, what, fn, arg, timeout = 20000) {
  try {
    return await page.waitForFunction(fn, arg, { timeout, polling: 50 });
  } catch (e) {
    const s = await status(page).catch(() => ({}));
    throw new Error('waited for ' + what + '; status ' + JSON.stringify(s));
  }
}

// Canvas pixels → page coordinates, for a click where the game draws a thing.
async function pagePoint(page, sx, sy) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById('game');
    const r = c.getBoundingClientRect();
    return { x: r.left + (x * r.width) / c.width, y: r.top + (y * r.height) / c.height };
  }, [sx, sy]);
}

// Waits until the button is enabled, at rest and the topmost thing under its centre, then clicks it.
async function clickButton(page, name) {
  await until(page, name + ' ready', (n) => {
    const p = window.bah.probe(n);
    return p.found && p.active && p.enabled && p.onScreen && !p.moving && p.onTop;
  }, name);
  const p = await probe(page, name);
  const at = await pagePoint(page, p.screenX, p.screenY);
  await page.mouse.click(at.x, at.y);
}

async function screenshot(page) {
  return decodePng(await page.screenshot());
}

describe('the menu', () => {
  test('draws within a second, and a click on Play fills the loading bar', async () => {
    // A phone-like screen: the canvas has twice the pixels of the page.
    const { page, context, problems } = await open('', { viewport: { width: 960, height: 540 }, deviceScaleFactor: 2 });
    await until(page, 'the first frame', () => window.bah.firstFrameMs !== null && window.bah.status().picturesSettled);
    const firstFrameMs = await page.evaluate(() => window.bah.firstFrameMs);
    console.log(`first menu frame ${firstFrameMs.toFixed(0)} ms after navigation`);
    await until(page, 'the title in place', () => window.bah.status().t > 2.5);

    const shot = await screenshot(page);
    const seen = pixelSummary(shot, SKY);
    assert.ok(seen.away > 0.5, `only ${(seen.away * 100).toFixed(0)} % of the screen is not plain sky`);
    assert.ok(seen.colours > 100, `only ${seen.colours} colours on screen`);
    assert.deepEqual(await page.evaluate(() => [window.bah.status().frame > 0, document.getElementById('game').width]), [true, 1920]);
    assert.deepEqual(pixelAt(shot, shot.width / 2, 4), [255, 255, 255], 'the test banner strip at the top');

    const bar0 = await probe(page, 'FillingBar');
    assert.equal(bar0.active, false, 'no loading bar before Play');
    assert.deepEqual(await page.evaluate(() => window.bah.sound()), { context: 'none', time: 0, playing: [], started: [] }, 'silent before a tap');
    await clickButton(page, 'play');
    // The tap lets sound start: the music that waited, and the click.
    await until(page, 'the music and the click', () => {
      const s = window.bah.sound();
      return s.context === 'running' && s.playing.includes('bgsound.mp3') && s.started.includes('click.flac');
    });
    await until(page, 'the bar to grow', (w) => {
      const b = window.bah.probe('FillingBar');
      return b.active && b.width > w + 0.5;
    }, bar0.width);
    const bar1 = await probe(page, 'FillingBar');
    await until(page, 'the bar to grow on', (w) => window.bah.probe('FillingBar').width > w + 0.5 || window.bah.status().scene === 1, bar1.width);

    // Scene 1 opens behind a full-screen test ad that a click closes.
    await until(page, 'the test interstitial', () => {
      const s = window.bah.status();
      return s.scene === 1 && s.fullScreenAd === 'interstitial';
    });
    const ad = await screenshot(page);
    assert.deepEqual(pixelAt(ad, ad.width * 0.15, ad.height * 0.85), AD_BACK, 'the interstitial covers the game');
    const s = await status(page);
    const [x, y, w, h] = s.adClose;
    const close = await pagePoint(page, x + w / 2, y + h / 2);
    const k = ad.width / 960;  // screenshot pixels per page pixel
    assert.deepEqual(pixelAt(ad, close.x * k, close.y * k), [255, 255, 255], 'the close button has its white cross');
    await page.mouse.click(close.x, close.y);
    await until(page, 'the ad to close', () => window.bah.status().fullScreenAd === 'none');
    const t = (await status(page)).t;
    await until(page, 'scene 1 to play on', (t0) => window.bah.status().t > t0 + 0.5, t);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the back gesture and Escape open the exit dialog; yes says goodbye', async () => {
    const { page, context, problems } = await open('?w=1280&h=720&trace=1');
    await until(page, 'the menu', () => window.bah.status().t > 0.5);
    // A tap first: browsers keep a history entry for the back gesture only after one.
    const sky = await pagePoint(page, 640, 150);
    await page.mouse.click(sky.x, sky.y);
    const pop = async () => until(page, 'the exit dialog', () => {
      const p = window.bah.probe('pop');
      return Math.abs(p.x) < 0.05 && !p.moving;
    });
    await page.goBack();
    await pop();
    assert.equal(new URL(page.url()).search, '?w=1280&h=720&trace=1', 'the page stayed');
    await clickButton(page, 'no');
    await until(page, 'the dialog to leave', () => window.bah.probe('pop').x > 5);

    await page.keyboard.press('Escape');
    await pop();
    await clickButton(page, 'yes');
    await until(page, 'the goodbye screen', () => window.bah.stoppedAs !== null);
    assert.deepEqual(await page.evaluate(() => window.bah.stoppedAs), { how: 'quit', text: '' });
    assert.equal(await page.isVisible('#stopped'), true);
    assert.match(await page.textContent('#stopped-text'), /Bye/);
    const events = traceEvents(await page.evaluate(() => window.bah.trace));
    assert.equal(events.at(-1).event, 'quit');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('the rate button, past the grown-ups\' gate, opens the store page in a tab that cannot reach the game', async () => {
    const { page, context, problems } = await open('?w=1280&h=720&trace=1');
    await clickButton(page, 'rate');
    // A grown-up reads the gate's sum and taps its digits; the store opens on the last one.
    await until(page, 'the gate', () => {
      const p = window.bah.probe('gateKey0');
      return p.found && p.active && p.onScreen && !p.moving && p.onTop;
    });
    const question = (await probe(page, 'gateQuestion')).text;
    const [a, b] = question.match(/\d+/g).map(Number);
    const digits = String(a + b);
    const popup = context.waitForEvent('page');
    for (const d of digits) {
      const key = await probe(page, 'gateKey' + d);
      const at = await pagePoint(page, key.screenX, key.screenY);
      await page.mouse.click(at.x, at.y);
    }
    const store = await popup;
    await store.waitForLoadState();
    assert.match(store.url(), /^https:\/\/play\.google\.com\/store\/apps\/details\?id=/);
    assert.equal(await store.evaluate(() => window.opener), null);
    const events = traceEvents(await page.evaluate(() => window.bah.trace));
    assert.ok(events.some((e) => e.event === 'open_url' && e.url === store.url()));
    assert.deepEqual(problems, []);
    await context.close();
  });
});

// Fingers as the phone's touch screen sends them (Playwright's own touch has one finger).
async function fingers(context, page) {
  const cdp = await context.newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  return {
    async tap([x, y], holdMs = 30) {
      await send('touchStart', [[x, y]]);
      await page.waitForTimeout(holdMs);
      await send('touchEnd', []);
    },
    // Each finger from its start to its end in four steps.
    async move(paths) {
      await send('touchStart', paths.map((p) => p[0]));
      for (let i = 1; i <= 4; ++i)
        await send('touchMove', paths.map(([[x0, y0], [x1, y1]]) => [x0 + ((x1 - x0) * i) / 4, y0 + ((y1 - y0) * i) / 4]));
      await send('touchEnd', []);
    },
  };
}

describe('a phone', () => {
  test('held upright shows the hint to turn it and pauses; sideways a tap plays', async () => {
    const { page, context, problems } = await open('', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, phone: true });
    await until(page, 'the game to start', () => window.bah.status().picturesSettled === true && window.bah.status().frame !== undefined);
    assert.equal(await page.isVisible('#turn'), true);
    assert.equal(await page.textContent('#turn p'), WORDS['turn.sideways'] + ' ' + WORDS['turn.toPlay']);
    const t0 = (await status(page)).t;
    await page.waitForTimeout(500);
    assert.equal((await status(page)).t, t0, 'no game time passes upright');

    await page.setViewportSize({ width: 844, height: 390 });
    await until(page, 'game time to pass sideways', (t) => window.bah.status().t > t + 0.2, t0);
    assert.equal(await page.isVisible('#turn'), false);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('game').width, document.getElementById('game').height]), [1688, 780]);
    // A touch is the same one pointer a mouse is.
    await until(page, 'play ready', () => {
      const p = window.bah.probe('play');
      return p.enabled && p.onScreen && !p.moving && p.onTop;
    });
    const p = await probe(page, 'play');
    const at = await pagePoint(page, p.screenX, p.screenY);
    await page.touchscreen.tap(at.x, at.y);
    await until(page, 'the loading bar', () => window.bah.probe('FillingBar').active);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a child who waits is shown the hand on Play, and a finger anywhere ends it', async () => {
    const { page, context, problems } = await open('?trace=1', { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, phone: true });
    await until(page, 'a hint at Play', () => window.bah.trace.some((l) => l.includes('"event":"hint"') && l.includes('"object":"play"')));
    await until(page, 'the hand drawn', () => window.bah.probe('hintHand').alpha > 0.5);
    // Bare sky, left of the builder and under the banner.
    await page.touchscreen.tap(20, 150);
    await until(page, 'the hand gone', () => window.bah.probe('hintHand').alpha === 0);
    assert.equal(await page.evaluate(() => window.bah.probe('FillingBar').active), false, 'the tap started nothing');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a double tap, a pinch, a long press or a drag off the canvas neither zooms, scrolls nor selects', async () => {
    // A 16:9 canvas on a wider phone: bars of page at its sides, off the canvas.
    const { page, context, problems } = await open('?w=1280&h=720', { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, phone: true });
    await until(page, 'a running game', () => window.bah.status().t > 0.2);
    const bar = await page.evaluate(() => document.getElementById('game').getBoundingClientRect().left);
    assert.ok(bar > 40, `a bar of ${bar} CSS pixels beside the canvas`);
    await page.evaluate(() => {
      window.moved = [];
      const note = (what) => (e) => window.moved.push(what + ' ' + e.type);
      window.addEventListener('scroll', note('page'));
      visualViewport.addEventListener('scroll', note('view'));
      visualViewport.addEventListener('resize', note('view'));
      // A menu or a selection the page let through.
      for (const type of ['contextmenu', 'selectstart'])
        window.addEventListener(type, (e) => setTimeout(() => e.defaultPrevented || window.moved.push('let ' + type)));
    });
    const f = await fingers(context, page);
    const off = bar / 2, mid = 195;  // in the bar; half way down
    const gestures = [
      ['a double tap off the canvas', async () => { await f.tap([off, mid]); await f.tap([off, mid]); }],
      ['a double tap on the canvas', async () => { await f.tap([422, mid]); await f.tap([422, mid]); }],
      ['a pinch off the canvas', () => f.move([[[off, 150], [off, 20]], [[off, 240], [off, 370]]])],
      ['a pinch on the canvas', () => f.move([[[380, mid], [200, mid]], [[460, mid], [640, mid]]])],
      ['a drag down from the top off the canvas', () => f.move([[[off, 10], [off, 380]]])],
      ['a drag up and across off the canvas', () => f.move([[[off, 380], [off + 300, 10]]])],
      ['a long press off the canvas', () => f.tap([off, mid], 800)],
    ];
    for (const [name, run] of gestures) {
      await run();
      await page.waitForTimeout(100);
      const seen = await page.evaluate(() => ({
        scale: visualViewport.scale, view: [visualViewport.offsetLeft, visualViewport.offsetTop], page: [scrollX, scrollY],
        events: window.moved.splice(0), selected: String(getSelection()),
      }));
      assert.deepEqual(seen, { scale: 1, view: [0, 0], page: [0, 0], events: [], selected: '' }, name);
    }
    // Upright, over the hint's words: nothing to select there either.
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForTimeout(100);
    const words = await page.evaluate(() => {
      window.moved = [];  // the turn itself resized the view
      const r = document.querySelector('#turn p').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await f.tap(words, 800);
    await page.waitForTimeout(150);
    assert.deepEqual(await page.evaluate(() => [String(getSelection()), window.moved, visualViewport.scale]), ['', [], 1]);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

// The tab hidden or shown again, as the phone locking or the child coming back tells the page.
const hide = (page, hidden) => page.evaluate((on) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => on });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (on ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// Sound as the strictest browsers allow it: a context made outside a tap
// starts suspended, and resume() works only inside a tap (Safari after every
// return to the page). A tap is what Chrome counts: a key, a mouse's
// pointerdown, a finger's pointerup or touchend, a click.
const STRICT_AUDIO = () => {
  let inTap = false;
  const tap = (e) => {
    if (e.type === 'pointerdown' ? e.pointerType !== 'mouse' : e.type === 'pointerup' && e.pointerType === 'mouse') return;
    inTap = true;
    setTimeout(() => (inTap = false));
  };
  for (const type of ['keydown', 'pointerdown', 'pointerup', 'touchend', 'click']) window.addEventListener(type, tap, true);
  const Real = window.AudioContext;
  const resume = Real.prototype.resume;
  Real.prototype.resume = function () {
    return inTap ? resume.call(this) : Promise.reject(new DOMException('not inside a tap', 'NotAllowedError'));
  };
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      if (!inTap) this.suspend();
    }
  };
};

// When the ads' start was asked for and when it completed, in page time.
const ADS_CLOCK = () => {
  window.adsAt = {};
  const stamp = setInterval(() => {
    for (const line of (window.bah && window.bah.trace) || []) {
      const call = JSON.parse(line).call;
      if ((call === 'Initialize' || call === 'InitializationComplete') && !(call in window.adsAt)) window.adsAt[call] = performance.now();
    }
    if ('InitializationComplete' in window.adsAt) clearInterval(stamp);
  }, 10);
};

describe('away and back', () => {
  test('a finger\'s first tap starts the sound; hidden, game time, the ads\' timers and the music stop, and all go on from there', async () => {
    // Ads that take 8 s of their own time to start, away for 5 s: the page
    // stamps when the ads' start was asked for and when it completed.
    const { page, context, problems } = await open('?adslatency=8&trace=1', { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, phone: true, init: [STRICT_AUDIO, ADS_CLOCK] });
    await until(page, 'the menu', () => window.bah.status().t > 0.3);
    const [w, h] = (await status(page)).viewport;
    const sky = await pagePoint(page, w / 2, h * 0.21);
    await page.touchscreen.tap(sky.x, sky.y);
    await until(page, 'the music', () => window.bah.sound().context === 'running' && window.bah.sound().playing.includes('bgsound.mp3'));
    const adsReady = () => page.evaluate(() => window.bah.trace.map((l) => JSON.parse(l)).find((e) => e.call === 'InitializationComplete'));

    assert.equal(await adsReady(), undefined, 'the ads still starting when the page is hidden');
    const hiddenAt = await page.evaluate(() => performance.now());
    await hide(page, true);
    const before = await status(page);
    const heard = await until(page, 'the sound to stop', () => window.bah.sound().context === 'suspended').then(() => page.evaluate(() => window.bah.sound()));
    await page.waitForTimeout(5000);
    const away = await status(page);
    assert.deepEqual([away.t, away.frame], [before.t, before.frame], 'no game time away');
    assert.deepEqual(await page.evaluate(() => window.bah.sound()), heard, 'the music holds where it was');
    assert.equal(await adsReady(), undefined, 'the ads waited');

    const shownAt = await page.evaluate(() => performance.now());
    await hide(page, false);
    await until(page, 'game time again', (t) => window.bah.status().t > t + 0.2, before.t);
    assert.ok((await status(page)).t < before.t + 1.5, 'game time goes on from where it stopped');
    // This browser resumes the sound only inside a tap: the next one.
    assert.equal((await page.evaluate(() => window.bah.sound())).context, 'suspended');
    await page.touchscreen.tap(sky.x, sky.y);
    await until(page, 'the music again', () => window.bah.sound().context === 'running');
    const back = await page.evaluate(() => window.bah.sound());
    assert.ok(back.time >= heard.time && back.time < heard.time + 1, `the music goes on from ${heard.time} s, at ${back.time} s`);
    assert.deepEqual(back.started, heard.started, 'the music was not started again');
    assert.ok(back.playing.includes('bgsound.mp3'));
    await until(page, 'the ads', () => 'InitializationComplete' in window.adsAt, undefined, 30000);
    const at = await page.evaluate(() => window.adsAt);
    // Their clock started after the navigation (page time 0) and not later
    // than the stamp, which a busy first frame may delay.
    const [asked, done, gone] = [at.Initialize / 1000, at.InitializationComplete / 1000, (shownAt - hiddenAt) / 1000];
    assert.ok(asked < gone - 1, `the ads' start asked for at ${asked.toFixed(2)} s: too late to tell`);
    assert.ok(done > 8 + gone - 0.25, `the ads done at ${done.toFixed(2)} s, asked for by ${asked.toFixed(2)} s, ${gone.toFixed(2)} s away: the time away did not count`);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('the address and the stored settings', () => {
  const cases = [
    { name: 'a seed that is no number', query: '?seed=seven', error: /seed=seven: expected a whole number/ },
    { name: 'no frames a second', query: '?fps=0', error: /fps=0: expected frames a second/ },
    { name: 'fast without a fixed frame time', query: '?fast=1', error: /fast=1 needs fps/ },
    { name: 'an unknown ads network', query: '?ads=sometimes', error: /ads=sometimes: expected online, offline or flaky/ },
    { name: 'a width without a height', query: '?w=1280', error: /w and h go together/ },
    { name: 'a broken escape', query: '?scene=%4', error: /broken %-escape/ },
    { name: 'insets short of four sizes', query: '?insets=5,6', error: /insets=5,6: expected four CSS pixel sizes/ },
  ];
  for (const c of cases) {
    test('stops with one line for ' + c.name, async () => {
      const { page, context } = await open(c.query);
      await until(page, 'the error screen', () => window.bah.stoppedAs !== null, undefined, 10000);
      const stopped = await page.evaluate(() => window.bah.stoppedAs);
      assert.equal(stopped.how, 'error');
      assert.match(stopped.text, c.error);
      assert.equal(await page.isVisible('#stopped-detail'), true);
      await context.close();
    });
  }

  test('runs with keys the game does not know, as a host may add them', async () => {
    const { page, context, problems } = await open('?utm_source=news&w=1280&h=720');
    await until(page, 'a running game', () => window.bah.status().t > 0.3);
    assert.deepEqual(problems, []);
    await context.close();
  });

  const consent = [
    { name: 'consent stored', stored: '{"ConsentSet": 1}', consent: true, errors: 0 },
    { name: 'nothing stored', stored: null, consent: false, errors: 0 },
    { name: 'a corrupt value', stored: '{"ConsentSet": ', consent: false, errors: 1 },
  ];
  for (const c of consent) {
    test('the ads consent follows localStorage: ' + c.name, async () => {
      const init = c.stored === null ? undefined : `localStorage.setItem('build-a-house/settings', ${JSON.stringify(c.stored)})`;
      const { page, context } = await open('?w=1280&h=720&trace=1', { init });
      await until(page, 'the ads consent call', () =>
        window.bah.trace.some((l) => l.includes('"SetAppLovinUserConsent"')));
      const call = traceEvents(await page.evaluate(() => window.bah.trace)).find((e) => e.call === 'SetAppLovinUserConsent');
      assert.equal(call.consent, c.consent);
      const s = await status(page);
      assert.equal(s.errors, c.errors);
      await context.close();
    });
  }

  test('a settings file the engine writes is in localStorage after a reload', async () => {
    const { page, context } = await open('?w=1280&h=720');
    await until(page, 'a running game', () => window.bah.status().t > 0.3);
    // What Settings::save leaves in the file system (the game itself only reads).
    await page.evaluate(() => window.Module.FS.writeFile('/settings/settings.json', '{\n  "ConsentSet": 1\n}\n'));
    await until(page, 'the page to store it', () => localStorage.getItem('build-a-house/settings') !== null);
    await page.reload();
    await until(page, 'a running game again', () => window.bah.status().t > 0.3);
    const file = await page.evaluate(() => window.Module.FS.readFile('/settings/settings.json', { encoding: 'utf8' }));
    assert.deepEqual(JSON.parse(file), { ConsentSet: 1 });
    await context.close();
  });
});

describe('safe insets', () => {
  test('reach the game in canvas pixels, letterboxed or not, and again after a resize', async () => {
    // A 1280 × 720 canvas in a 1024 × 768 window is drawn at 0.8, 96 CSS pixels
    // below the top: the top inset misses it and only 4 of the bottom's 100 fall on it.
    const { page, context, problems } = await open('?w=1280&h=720&insets=40,20,0,100', { viewport: { width: 1024, height: 768 } });
    const steps = [
      { viewport: null, canvas: [1280, 720], insets: [50, 0, 0, 5] },
      { viewport: { width: 1280, height: 720 }, canvas: [1280, 720], insets: [40, 20, 0, 100] },
      { viewport: { width: 640, height: 720 }, canvas: [1280, 720], insets: [80, 0, 0, 0] },
    ];
    for (const s of steps) {
      if (s.viewport) await page.setViewportSize(s.viewport);
      await until(page, `insets ${s.insets}`, (want) => JSON.stringify(window.bah.status().insets) === want, JSON.stringify(s.insets));
      assert.deepEqual((await status(page)).viewport, s.canvas);
    }
    // The window's own insets at pixel ratio 2 (none in this browser) and a stand-in of the address.
    for (const c of [{ query: '', insets: [0, 0, 0, 0] }, { query: '?insets=50,0,0,21', insets: [100, 0, 0, 42] }]) {
      const phone = await open(c.query, { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, phone: true });
      await until(phone.page, 'a running game', () => window.bah.status().t > 0.2);
      const st = await status(phone.page);
      assert.deepEqual([st.viewport, st.insets], [[1688, 780], c.insets], c.query || 'no insets');
      assert.deepEqual(phone.problems, []);
      await phone.context.close();
    }
    assert.deepEqual(problems, []);
    await context.close();
  });
});

async function playToEnd(page) {
  await until(page, 'the end of the autoplay', AUTOPLAY_DONE, undefined, 240000);
  return page.evaluate(AUTOPLAY_RESULT);
}

describe('autoplay', () => {
  // Every press came down clear of the insets, and every button pressed
  // (the test ad's cross too) lay whole on the screen and clear of them.
  function assertPressesClear(presses) {
    const names = new Set(presses.filter((p) => p.button).map((p) => p.name));
    for (const want of ['play', 'ad close', 'next', 'btn1']) assert.ok(names.has(want), `pressed ${want}; pressed ${[...names]}`);
    const off = presses.filter((p) => (p.button && !p.onScreen) || p.pressSafe === false);
    assert.deepEqual(off.map((p) => `${p.name} in scene ${p.scene} at frame ${p.frame}`), [], 'presses under the insets');
  }

  const shapes = [
    { name: '16:9, a canvas of 1280 × 720', query: '&w=1280&h=720', canvas: [1280, 720] },
    { name: '4:3, a tablet with touch at pixel ratio 2', viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, phone: true, canvas: [2048, 1536] },
    { name: '1:1', viewport: { width: 700, height: 700 }, canvas: [700, 700] },
    // A notch on the left and a home bar: 50 and 21 CSS pixels at pixel ratio 2.
    { name: 'a phone with a notch', query: '&insets=50,0,0,21', viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, phone: true, canvas: [1688, 780], insets: [100, 0, 0, 42] },
  ];
  for (const c of shapes) {
    test(`at ${c.name} gives the native run's scenes, steps, times and log lines`, async () => {
      const started = Date.now();
      nativeRun().catch(() => {});  // under way while the page plays; awaited in the checks
      const { page, context, problems } = await open(AUTOPLAY + (c.query || ''), c);
      const web = await playToEnd(page);
      console.log(`autoplay at ${c.name}: ${((Date.now() - started) / 1000).toFixed(1)} s for ${web.status.autoplayDoneAt} frames;` +
        ` engine.frame p50 ${web.stats.p50.toFixed(3)} ms, p99 ${web.stats.p99.toFixed(3)} ms, max ${web.stats.max.toFixed(2)} ms`);
      assert.deepEqual([web.status.viewport, web.status.insets], [c.canvas, c.insets || [0, 0, 0, 0]]);
      await assertNativeRun(web);
      assertPressesClear(web.presses);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  test('resized twice while a piece is dragged plays on as if never resized', async () => {
    nativeRun().catch(() => {});
    const { page, context, problems } = await open(AUTOPLAY);
    // Fast up to the walls scene, then a frame a display frame, so the resizes
    // land inside its first drag. The check runs in the page on every display
    // frame (a fast one plays at most 12 ms of frames), so it cannot miss the scene.
    await page.waitForFunction(() => {
      if (window.bah.status().scene !== 8) return false;
      window.bah.setFast(false);
      return true;
    }, undefined, { polling: 'raf', timeout: 60000 });
    await page.waitForFunction(() => window.bah.status().held, undefined, { polling: 'raf', timeout: 20000 });
    for (const size of [{ width: 1024, height: 768 }, { width: 700, height: 700 }]) {
      await page.setViewportSize(size);
      // Whether the piece is held is read in the page on the first display
      // frame at the new size: a round trip more and a busy machine could
      // let the drag end before the test asks.
      const landed = await page.waitForFunction(([w, h]) => {
        const s = window.bah.status();
        if (s.viewport[0] !== w || s.viewport[1] !== h) return false;
        window.bahLanded ??= { frame: s.frame, held: s.held };
        return s.frame > window.bahLanded.frame + 3 && window.bahLanded;
      }, [size.width, size.height], { polling: 'raf', timeout: 20000 });
      assert.equal((await landed.jsonValue()).held, true, `still dragging when the size became ${size.width} × ${size.height}`);
      await page.evaluate(() => delete window.bahLanded);
    }
    await page.evaluate(() => window.bah.setFast(true));
    await assertNativeRun(await playToEnd(page));
    assert.deepEqual(problems, []);
    await context.close();
  });
});

const cached = (page) => until(page, 'the bundle in the cache', () => navigator.serviceWorker.controller !== null, undefined, 30000);

// Independent and mostly waiting on the network and the service worker: side by side.
describe('on a home screen', { concurrency: true }, () => {

  // The manifest as the browser reads it: it parses, would install, and
  // names icons that exist, the maskable one within its safe zone.
  async function assertManifest(page, context, appUrl) {
    const cdp = await context.newCDPSession(page);
    const parsed = await cdp.send('Page.getAppManifest');
    assert.deepEqual(parsed.errors, [], 'the browser parses it');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), [], 'the browser would install it');

    const m = JSON.parse(parsed.data);
    const sky = await page.evaluate(() => getComputedStyle(document.getElementById('loading')).backgroundColor);
    const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
    assert.deepEqual([m.name, m.display, m.orientation], ['Build a House', 'fullscreen', 'landscape']);
    assert.ok(m.short_name && m.short_name.length <= 12, `a short name that fits under an icon: ${m.short_name}`);
    assert.deepEqual([rgb(m.theme_color), rgb(m.background_color)], [sky, sky], 'the loading screen\'s colour');
    // Relative: the app is the folder it was served from, wherever that is.
    for (const key of ['start_url', 'scope', 'id']) assert.equal(new URL(m[key], parsed.url).href, appUrl, key);

    const sizes = new Set();
    for (const icon of m.icons) {
      const res = await fetch(new URL(icon.src, parsed.url));
      assert.equal(res.status, 200, icon.src);
      const png = decodePng(Buffer.from(await res.arrayBuffer()));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      sizes.add(`${icon.purpose} ${icon.sizes}`);
      const { colours } = pixelSummary(png, [0, 0, 0]);
      assert.ok(colours > 20, `${icon.src} is a picture (${colours} colours)`);
      if (icon.purpose !== 'maskable') continue;
      // A launcher may cut away all but the central circle of 80 %: only
      // background outside it, and no hole anywhere.
      const edge = pixelAt(png, 0, 0);
      const r = png.width / 2;
      let outside = 0;
      for (let y = 0; y < png.height; ++y) {
        for (let x = 0; x < png.width; ++x) {
          const hole = png.pixels[(y * png.width + x) * 4 + 3] !== 255;
          const away = Math.hypot(x + 0.5 - r, y + 0.5 - r) > 0.4 * png.width;
          if (hole || (away && pixelAt(png, x, y).some((v, i) => Math.abs(v - edge[i]) > 2))) ++outside;
        }
      }
      assert.equal(outside, 0, `${icon.src}: pixels of picture or hole outside the safe zone`);
    }
    for (const want of ['any 192x192', 'any 512x512', 'maskable 512x512']) assert.ok(sizes.has(want), `an icon for ${want}`);
  }

  test('installs from a sub-path, and after one visit, offline, a reload plays the autoplay to the finale from the cache alone', async () => {
    nativeRun().catch(() => {});
    const site = await serveCopy('offline');
    const { page, context, problems } = await open(AUTOPLAY, { at: site.url });
    await assertManifest(page, context, site.url);
    await cached(page);
    await playToEnd(page);
    // No network and no server: whatever is not in the cache fails.
    site.child.kill();
    await context.setOffline(true);
    const network = [];
    // A blob: address is the page's own memory (a picture decoded from bytes
    // it has); one that the reload cuts short came from nowhere.
    const fromAfar = (url) => !url.startsWith('blob:');
    page.on('response', (r) => r.fromServiceWorker() || !fromAfar(r.url()) || network.push(r.url()));
    page.on('requestfailed', (r) => fromAfar(r.url()) && network.push(r.url() + ' failed'));
    await page.reload();
    // The first visit's house is kept beside the settings and stands on the street.
    await assertNativeRun(await playToEnd(page), { houses: 1 });
    assert.deepEqual(network, [], 'everything came from the cache');
    assert.equal(await page.evaluate(() => window.bah.drawsIn), 'worker', 'the drawing worker came from the cache too');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a rebuilt bundle is taken up whole on the next visit, never under a child\'s finger, and the old cache is gone', async () => {
    const site = await serveCopy('update');
    const picture = 'assets/sprites/house_finished.svg';
    // A new bundle: the page and a picture changed, the service worker made again.
    const rebuild = async (n) => {
      const index = path.join(site.dir, 'index.html');
      writeFileSync(index, readFileSync(index, 'utf8').replace(/(<meta name="bundle"[^>]*>)?<title>/, `<meta name="bundle" content="${n}"><title>`));
      appendFileSync(path.join(site.dir, picture), `<!-- bundle ${n} -->\n`);
      // The list of asset files with their sizes, as a build writes it.
      const list = path.join(site.dir, 'assets/files.json');
      const files = JSON.parse(readFileSync(list, 'utf8'));
      for (const f of files.files) if ('assets/' + f[0] === picture) f[1] = statSync(path.join(site.dir, picture)).size;
      writeFileSync(list, JSON.stringify(files));
      await new Promise((ok, fail) => execFile(process.execPath, [path.join(repo, 'tools/web/sw.mjs'), site.dir], (err) => (err ? fail(err) : ok())));
    };
    const seen = async (page) => page.evaluate(async (file) => ({
      bundle: document.querySelector('meta[name="bundle"]')?.content ?? '1',
      picture: [...(await (await fetch(file)).text()).matchAll(/bundle (\d+)/g)].at(-1)?.[1] ?? '1',
      caches: (await caches.keys()).length,
    }), picture);
    const bundleIs = (page, n) => until(page, 'bundle ' + n, (want) =>
      (document.querySelector('meta[name="bundle"]')?.content ?? '1') === want && window.bah, n, 30000);
    // The visit ends with the phone put away, as visits do (in this browser a
    // page that draws holds back the check for a newer version).
    const putAway = (page) => page.waitForFunction(() => window.bah.firstFrameMs !== null).then(() => hide(page, true)).catch(() => {});
    try {
      const { page, context, problems } = await open('', { at: site.url });
      await cached(page);
      const [first] = await page.evaluate(() => caches.keys());
      const oneCache = () => eventually('the older cache to go', async () => (await page.evaluate(() => caches.keys())).length === 1);

      // Untouched, the page takes the new version as soon as it is in.
      await rebuild(2);
      await page.goto(site.url);
      await putAway(page);
      await bundleIs(page, '2');
      await oneCache();
      assert.deepEqual(await seen(page), { bundle: '2', picture: '2', caches: 1 });
      const [second] = await page.evaluate(() => caches.keys());
      assert.notEqual(second, first, 'a cache of its own');

      // Touched, the page plays on with its own version's files; the next launch takes the new one.
      await rebuild(3);
      await page.goto(site.url);
      await page.mouse.click(5, 5);
      await putAway(page);
      await eventually('bundle 3 waiting', () => page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null));
      await hide(page, false);
      assert.deepEqual(await seen(page), { bundle: '2', picture: '2', caches: 2 });
      await page.goto(site.url);
      await bundleIs(page, '3');
      await oneCache();
      assert.deepEqual(await seen(page), { bundle: '3', picture: '3', caches: 1 });
      assert.ok(!(await page.evaluate(() => caches.keys())).includes(second), 'the old cache is gone');
      assert.deepEqual(problems, [], 'nothing failed across the switches');
      await context.close();
    } finally {
      site.child.kill();
    }
  });
});

// A load that stalls is given up after this (the page's own limit is 15 s).
const STALL_MS = 3000;
const SHORT_STALL = `window.bahStallMs = ${STALL_MS}`;
const playing = (page) => until(page, 'a running game', () => window.bah.stoppedAs === null && window.bah.status().t > 0.3, undefined, 30000);

// The stop screen for a load that failed: its line names the file, its words
// are those of `words` (the table the page was served), and "Try again"
// (once the network is right) gives a running game.
async function assertStopsThenPlays(page, file, mend, words = WORDS) {
  await until(page, 'the stop screen', () => window.bah && window.bah.stoppedAs !== null, undefined, 8 * STALL_MS + 10000);
  const stopped = await page.evaluate(() => window.bah.stoppedAs);
  assert.equal(stopped.how, 'load', JSON.stringify(stopped));
  assert.ok(stopped.text.startsWith(file + ': '), `the line names ${file}: ${stopped.text}`);
  assert.deepEqual(await page.evaluate(() => [!document.getElementById('stopped').hidden, document.getElementById('loading').hidden]), [true, true]);
  // The table may come after the stop screen: its words then take the place of the page's own.
  await page.waitForFunction((w) => document.getElementById('stopped-text').textContent === w, words['page.loadFailed']);
  assert.equal(await page.textContent('#stopped-detail'), words['page.checkConnection'].replace('{cause}', stopped.text));
  assert.equal(await page.textContent('#again'), words['page.tryAgain']);
  await mend();
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  await playing(page);
}

describe('loads that fail', { concurrency: true }, () => {
  // A first visit, with the file failing on the network as it may: no answer
  // at all, or the server's error.
  const cases = [
    { file: 'build-a-house.js', fault: 'no answer' },
    { file: 'build-a-house.js', fault: 500 },
    { file: 'build-a-house.wasm', fault: 'no answer' },
    { file: 'build-a-house.wasm', fault: 500 },
    { file: 'assets/files.json', fault: 500 },
    { file: 'assets/scenes/mainmenu.json', fault: 'no answer' },
    { file: 'assets/fonts/ComicNeue-Bold.otf', fault: 'no answer' },
    { file: 'assets/sprites/sky.svg', fault: 'no answer' },
    { file: 'assets/sprites/sky.svg', fault: 500 },
    // The words come from the table, also where the module never comes...
    { file: 'build-a-house.wasm', fault: 500, words: MARKED },
    // ...and from the page's own copy where the table itself does not.
    { file: 'assets/texts/en.json', fault: 500 },
  ];
  for (const c of cases) {
    test(`${c.file} with ${c.fault === 500 ? 'HTTP 500' : 'no answer'}: the stop screen, and "Try again" plays`, async () => {
      const failing = (url) => new URL(url).pathname === '/' + c.file;
      const held = [];
      const fail = (route) => (c.fault === 500 ? route.fulfill({ status: 500, body: 'server trouble' }) : held.push(route));
      // A page whose script never comes never finishes loading.
      const table = (url) => new URL(url).pathname === '/assets/texts/en.json';
      const marked = (route) => route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(c.words) });
      const network = (ctx) => Promise.all([ctx.route(failing, fail), c.words && ctx.route(table, marked)]);
      const { page, context } = await open('?w=1280&h=720', { init: SHORT_STALL, network, waitUntil: 'commit' });
      await assertStopsThenPlays(page, c.file, () => context.unroute(failing, fail), c.words);
      await context.close();
    });
  }

  test('page/draw_worker.js with HTTP 500: the page draws the menu itself', async () => {
    const failing = (url) => new URL(url).pathname === '/page/draw_worker.js';
    const network = (ctx) => ctx.route(failing, (route) => route.fulfill({ status: 500, body: 'server trouble' }));
    const { page, context, problems } = await open('?w=1280&h=720', { network });
    await until(page, 'the title in place', () => window.bah.firstFrameMs !== null && window.bah.status().t > 2.5);
    assert.equal(await page.evaluate(() => window.bah.drawsIn), 'page');
    const seen = pixelSummary(await screenshot(page), SKY);
    assert.ok(seen.away > 0.5 && seen.colours > 100, `the menu is not drawn: ${JSON.stringify(seen)}`);
    assert.deepEqual(problems.filter((p) => !p.includes('500') && !/drawing worker/.test(p)), []);
    await context.close();
  });
});

describe('the network away for a moment', { concurrency: true }, () => {
  // The pictures of the finale the menu does not show: none is in before the
  // first frame, so all of them are fetched while the network is away.
  const finale = [...new Set(readFileSync(path.join(repo, 'assets/scenes/scene11.json'), 'utf8').match(/[a-z_]+\.svg/g))];
  const menu = new Set(readFileSync(path.join(repo, 'assets/scenes/mainmenu.json'), 'utf8').match(/[a-z_]+\.svg/g));
  const later = finale.filter((f) => !menu.has(f));
  const cases = [
    { name: 'offline for 3 s', fault: 'offline' },
    { name: 'the server failing pictures for 3 s', fault: 500 },
  ];
  for (const c of cases) {
    test(`${c.name} once the first frame is up: every picture that failed comes at its next use, and the finale is whole`, async () => {
      // The blip starts with the first sound, which the page fetches right
      // after its first frame, just before the pictures the menu does not need.
      let blipUntil = 0;
      const failed = new Set();
      const network = (context) => context.route((url) => new URL(url).pathname.includes('/assets/'), async (route) => {
        const name = new URL(route.request().url()).pathname.split('/').pop();
        const sprite = route.request().url().includes('/sprites/');
        if (!blipUntil && route.request().url().includes('/sounds/')) {
          blipUntil = Date.now() + 3000;
          if (c.fault === 'offline') {
            await context.setOffline(true);
            setTimeout(() => context.setOffline(false), 3000);
          }
        }
        if (!blipUntil || Date.now() >= blipUntil || (c.fault === 500 && !sprite)) return route.fallback();
        if (sprite) failed.add(name);
        return c.fault === 500 ? route.fulfill({ status: 500, body: 'server trouble' }) : route.abort('internetdisconnected');
      });
      const { page, context } = await open(AUTOPLAY, { network });
      const web = await playToEnd(page);
      assert.equal(web.status.stuck, '');
      assert.equal(traceEvents(web.trace).filter((e) => e.event === 'load_scene').at(-1).index, 11, 'reached the finale');
      assert.ok(later.filter((f) => failed.has(f)).length >= 5, `the finale's own pictures failed: ${[...failed]}`);
      // What the blip cost (the finale may come before or after it ends) comes
      // back where the game draws it: the house, the lawn, the garden wall, the buttons.
      const whole = ['house_door.svg', 'lawn.svg', 'garden_wall.svg', 'roof_mid.svg', 'btn_home.svg', 'btn_replay.svg'];
      await eventually('every picture of the finale', async () => {
        const seen = await page.evaluate(() => window.bah.pictures());
        return seen.missing.length === 0 && seen.loading.length === 0 && whole.every((f) => seen.ready.includes(f));
      });
      // The offline copy, which could not be made in the blip, is made after it.
      await cached(page);
      await context.close();
    });
  }
});

describe('a broken file in the offline cache', { concurrency: true }, () => {
  // Half of the file, as a disk or an interrupted write may leave it, in
  // place of the cached copy (the server's copy is whole).
  const breakCopy = (page, file, key) => page.evaluate(async ([file, key]) => {
    let at = key;
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const req of await cache.keys()) if (new URL(req.url).pathname.endsWith('/' + file)) at = { cache: name, url: req.url };
    }
    const whole = await fetch(file);
    const bytes = new Uint8Array(await whole.arrayBuffer());
    const type = whole.headers.get('Content-Type') || 'application/octet-stream';
    await (await caches.open(at.cache)).put(at.url, new Response(bytes.slice(0, bytes.length >> 1), { headers: { 'Content-Type': type } }));
    return at;
  }, [file, key]);
  const inCache = (page, file) => page.evaluate(async (file) => {
    for (const name of await caches.keys())
      for (const req of await (await caches.open(name)).keys()) if (new URL(req.url).pathname.endsWith('/' + file)) return true;
    return false;
  }, file);

  test('assets/sounds/bgsound.mp3: dropped and fetched from the server, and the music plays at the first tap', async () => {
    const site = await serveCopy('broken-sound');
    try {
      const { page, context, problems } = await open('?w=1280&h=720', { at: site.url });
      await cached(page);
      await playing(page);
      await breakCopy(page, 'assets/sounds/bgsound.mp3', null);
      await page.reload();
      await playing(page);
      // The clip is read at the first tap, which lets sound start.
      const sky = await pagePoint(page, 640, 150);
      await page.mouse.click(sky.x, sky.y);
      await until(page, 'the music', () => window.bah.sound().playing.includes('bgsound.mp3'));
      assert.equal(await inCache(page, 'assets/sounds/bgsound.mp3'), false, 'the broken copy is gone');
      assert.equal((await status(page)).errors, 0, 'no error line');
      assert.deepEqual(problems, []);
      await context.close();
    } finally {
      site.child.kill();
    }
  });

  test('a copy of another version\'s file is kept where it is that version\'s own, and dropped where it is broken', async () => {
    const { page, context, problems } = await open('?w=1280&h=720');
    await playing(page);
    const got = await page.evaluate(async () => {
      const { assetSizes, dropCached } = await import('./page/files.js');
      const file = 'sprites/only_in_this_test.svg', url = 'assets/' + file;
      assetSizes.set(file, 10);  // this page's version has it at 10 bytes
      const versions = { ours: [10, 5], next: [12, 12], nextCutShort: [12, 7] };  // [its list's size, its copy's]
      for (const [name, [listed, size]] of Object.entries(versions)) {
        const cache = await caches.open('build-a-house-test-' + name);
        await cache.put('assets/files.json', new Response(JSON.stringify({ files: [[file, listed]] })));
        await cache.put(url, new Response(new Uint8Array(size)));
      }
      const holds = async () => {
        const held = {};
        for (const name of Object.keys(versions)) held[name] = !!(await (await caches.open('build-a-house-test-' + name)).match(url));
        return held;
      };
      const first = [await dropCached(url), await holds()];
      // Only the next version's own copy left: nothing to drop, and the server may hand that version's file.
      const second = [await dropCached(url), await holds()];
      const nowhere = await dropCached('assets/sprites/in_no_cache.svg');
      for (const name of Object.keys(versions)) await caches.delete('build-a-house-test-' + name);
      return { first, second, nowhere };
    });
    const left = { ours: false, next: true, nextCutShort: false };
    assert.deepEqual(got, { first: [true, left], second: [true, left], nowhere: false });
    assert.deepEqual(problems, []);
    await context.close();
  });

  const files = ['build-a-house.js', 'build-a-house.wasm', 'assets/files.json', 'assets/scenes/mainmenu.json', 'assets/sprites/sky.svg', 'assets/fonts/ComicNeue-Bold.otf'];
  files.forEach((file, i) => {
    test(`${file}: online, dropped and fetched from the server; offline, the stop screen and a "Try again" that plays`, async () => {
      const site = await serveCopy('broken-' + i);
      try {
        const { page, context } = await open('?w=1280&h=720', { at: site.url });
        await cached(page);
        await playing(page);
        const key = await breakCopy(page, file, null);
        await page.reload();
        await playing(page);
        assert.equal(await inCache(page, file), false, 'the broken copy is gone');
        assert.deepEqual(await page.evaluate(() => [window.bah.status().errors, [...document.fonts].some((f) => f.family === 'BahFont' && f.status === 'loaded')]),
          [0, true], 'no error line, and the game\'s font');
        // Broken again, and no network (the service worker's own fetches
        // are not the page's: its server goes too, and comes back at its address).
        await breakCopy(page, file, key);
        await context.setOffline(true);
        await new Promise((ok) => site.child.once('exit', ok).kill());
        await page.reload();
        await assertStopsThenPlays(page, file, async () => {
          ({ child: site.child } = await startServer(site.root, new URL(site.url).port));
          await context.setOffline(false);
        });
        await context.close();
      } finally {
        site.child.kill();
      }
    });
  });
});
