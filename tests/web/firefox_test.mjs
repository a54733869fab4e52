// The browser tests that matter most, again in Debian's Firefox ESR, driven by
// puppeteer-core over WebDriver BiDi: the menu draws, a real click and a
// finger's tap on Play start the game and its sound, the autoplay gives the
// native run's trace and log, and after one visit the page plays from its
// offline copy, offline and with the server gone. Run through tests/web/run.sh, after
// browser_test.mjs (which has the rest, in Chromium).
//
// What this Firefox cannot do headless here: it has no sound device, so its
// mock audio context stands in (media.cubeb.force_mock_context); and it
// neither zooms nor scrolls a page under a finger at all (desktop Firefox;
// its phone-like zooming prefs crash it headless), so the phone page's
// no-zoom check would prove nothing and is left to Chromium: the test that
// would make it checks that first and is skipped with that reason.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { decodePng, pixelSummary } from './png.mjs';
import { AUTOPLAY, AUTOPLAY_DONE, AUTOPLAY_RESULT, SKY, assertNativeRun, nativeRun, removeWork, serveCopy, startServer } from './shared.mjs';

let server, base, browser;

before(async () => {
  ({ child: server, url: base } = await startServer());
  browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.BAH_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: { 'media.cubeb.force_mock_context': true },
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  removeWork();
});

// A page of its own (a user context: its own storage and service workers);
// page errors and console errors are kept.
async function open(query, { viewport = { width: 1280, height: 720 }, at = base } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  await page.goto(at + query);
  return { page, context, problems };
}

async function until(page, what, fn, arg, timeout = 20000) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 50 }, arg);
  } catch (e) {
    const s = await page.evaluate(() => (window.bah ? window.bah.status() : {})).catch(() => ({}));
    throw new Error('waited for ' + what + '; status ' + JSON.stringify(s));
  }
}

// Where on the page the game draws a button, once it is ready for a press.
async function buttonAt(page, name) {
  await until(page, name + ' ready', (n) => {
    const p = window.bah.probe(n);
    return p.found && p.active && p.enabled && p.onScreen && !p.moving && p.onTop;
  }, name);
  return page.evaluate((n) => {
    const p = window.bah.probe(n), c = document.getElementById('game'), r = c.getBoundingClientRect();
    return { x: r.left + (p.screenX * r.width) / c.width, y: r.top + (p.screenY * r.height) / c.height };
  }, name);
}

const playToEnd = async (page) => {
  await until(page, 'the end of the autoplay', AUTOPLAY_DONE, undefined, 240000);
  return page.evaluate(AUTOPLAY_RESULT);
};

describe('Firefox', () => {
  const presses = [
    { name: 'a mouse click', press: (page, at) => page.mouse.click(at.x, at.y), pointer: 'mouse' },
    { name: 'a finger\'s tap', press: (page, at) => page.touchscreen.tap(at.x, at.y), pointer: 'touch', hasTouch: true },
  ];
  for (const c of presses) {
    test(`the menu draws at pixel ratio 2, and ${c.name} on Play starts the game and its sound`, async () => {
      const { page, context, problems } = await open('', { viewport: { width: 960, height: 540, deviceScaleFactor: 2, hasTouch: !!c.hasTouch } });
      await until(page, 'the title in place', () => window.bah.firstFrameMs !== null && window.bah.status().t > 2.5);
      const seen = pixelSummary(decodePng(Buffer.from(await page.screenshot())), SKY);
      assert.ok(seen.away > 0.5 && seen.colours > 100, `the menu drawn: ${JSON.stringify(seen)}`);
      assert.equal(await page.evaluate(() => document.getElementById('game').width), 1920);
      assert.deepEqual(await page.evaluate(() => window.bah.sound().context), 'none', 'silent before a tap');
      await page.evaluate(() => {
        window.pointers = [];
        window.addEventListener('pointerdown', (e) => window.pointers.push(e.pointerType), true);
      });
      await c.press(page, await buttonAt(page, 'play'));
      await until(page, 'the loading bar, the music and the click', () => {
        const s = window.bah.sound();
        return window.bah.probe('FillingBar').active && s.context === 'running' && s.playing.includes('bgsound.mp3') && s.started.includes('click.flac');
      });
      assert.deepEqual(await page.evaluate(() => window.pointers), [c.pointer]);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  test('the autoplay gives the native run\'s scenes, steps, times and log lines', async () => {
    nativeRun().catch(() => {});
    const { page, context, problems } = await open(AUTOPLAY + '&w=1280&h=720');
    await assertNativeRun(await playToEnd(page));
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('after one visit, offline and with the server gone, a reload plays the autoplay to the finale from the offline copy', async () => {
    nativeRun().catch(() => {});
    const site = await serveCopy('firefox-offline');
    const { page, context, problems } = await open(AUTOPLAY, { at: site.url });
    await until(page, 'the bundle in the cache', () => navigator.serviceWorker.controller !== null, undefined, 30000);
    await playToEnd(page);
    // No network and no server: whatever is not in the cache fails.
    await new Promise((ok) => site.child.once('exit', ok).kill());
    await page.setOfflineMode(true);
    await page.reload();
    // The first visit's finale put a house on the menu's street.
    await assertNativeRun(await playToEnd(page), { houses: 1 });
    assert.deepEqual(await page.evaluate(() => window.bah.pictures().failed), [], 'every picture from the cache');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('a phone\'s double tap and drag neither zoom nor scroll the page', async (t) => {
    // First: does this Firefox zoom or scroll a plain page of words at all?
    const { page, context } = await open('', { viewport: { width: 844, height: 390, hasTouch: true } });
    await page.setContent('<meta name="viewport" content="width=device-width, initial-scale=1"><p style="font-size:20px">' + 'words '.repeat(600) + '</p>');
    const tap = async (x, y) => {
      await page.touchscreen.touchStart(x, y);
      await page.touchscreen.touchEnd();
    };
    await tap(200, 200);
    await tap(200, 200);
    await page.touchscreen.touchStart(300, 350);
    await page.touchscreen.touchMove(300, 50);
    await page.touchscreen.touchEnd();
    await new Promise((ok) => setTimeout(ok, 800));
    const moved = await page.evaluate(() => visualViewport.scale !== 1 || scrollY !== 0);
    await context.close();
    if (!moved) return t.skip('this Firefox neither zooms nor scrolls a page under a finger: the check is Chromium\'s');
    assert.fail('this Firefox moves a page under a finger: the game page\'s check belongs here now');
  });
});
