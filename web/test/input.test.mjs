// Every keyboard, touch screens and the Help on the page: text typed with AltGr or Option, a pinch
// zoom and a tap on the zoomed screen, a tap closing TextEdit, the sheet of Help keeping the keys.
// Each screen is compared with the headless shell's after the same steps.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  CLOCK, LAUNCH_MILLIS, TEST_MILLIS, clientPoint, difference, headlessScreen, pageScreen, play, settle, start, stop,
  withOpenPage,
} from './support.mjs';

const FILE_MENU = ['click', 30, 5], RUN = ['click', 30, 82];
// A tap presses with no hover before it: the Mouse window's readout lags behind (page.test.mjs).
const READOUT = { x1: 527, y1: 40, x2: 633, y2: 50 };
// CDP's modifier bits.
const ALT = 1, CTRL = 2, SHIFT = 8;

let world;
before(async () => { world = await start(); }, { timeout: 2 * LAUNCH_MILLIS });
after(() => stop(world), { timeout: 2 * LAUNCH_MILLIS });
const limit = { timeout: TEST_MILLIS };

const withPage = (options, body) => withOpenPage(world, options, body);
// A page that takes itself for one on a Mac, as Option's keys come there.
const onMac = (page) => page.evaluateOnNewDocument(() => {
  Object.defineProperty(Navigator.prototype, 'platform', { get: () => 'MacIntel' });
});

async function assertSameAsHeadless(page, steps, leftOut = [CLOCK]) {
  const diff = difference(await pageScreen(page), headlessScreen(steps), leftOut);
  assert.equal(diff, null, `the page differs from the headless shell: ${JSON.stringify(diff)}`);
}

// A key as the browser has it from the system: its character, the key it sits on, the modifiers
// held. Answers whether the page kept the key from the browser.
async function pressKey(page, { key, code, modifiers }) {
  const session = await page.createCDPSession();
  await page.evaluate(() => {
    window.keptFromBrowser = null;
    window.addEventListener('keydown', (event) => { window.keptFromBrowser = event.defaultPrevented; }, { once: true });
  });
  const text = [...key].length === 1 ? key : undefined;
  await session.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', modifiers, key, code, text });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', modifiers, key, code });
  await session.detach();
  return page.evaluate(() => window.keptFromBrowser);
}

// The signs of paths and lists on a German layout: with AltGr on Windows and Linux (Ctrl and Alt
// both held), with Option on a Mac.
const TYPED = '\\@[]{}';
const ALT_GR = [['\\', 'Minus'], ['@', 'KeyQ'], ['[', 'Digit8'], [']', 'Digit9'], ['{', 'Digit7'], ['}', 'Digit0']]
  .map(([key, code]) => ({ key, code, modifiers: CTRL | ALT }));
const OPTION = [['\\', 'Digit7', SHIFT], ['@', 'KeyL', 0], ['[', 'Digit5', 0], [']', 'Digit6', 0], ['{', 'Digit8', 0],
  ['}', 'Digit9', 0]].map(([key, code, shift]) => ({ key, code, modifiers: ALT | shift }));

describe('every keyboard', () => {
  const cases = [
    { what: 'AltGr (Ctrl+Alt)', keys: ALT_GR, options: {} },
    { what: 'Option on a Mac', keys: OPTION, options: { beforeLoad: onMac } },
  ];
  for (const { what, keys, options } of cases) {
    test(`types the signs made with ${what} into the Run dialog`, limit, () => withPage(options, async (page) => {
      await play(page, [FILE_MENU, RUN]);
      for (const key of keys) assert.equal(await pressKey(page, key), true, `${key.key} was left to the browser`);
      await settle(page);
      await assertSameAsHeadless(page, [FILE_MENU, RUN, ['type', TYPED]]);
    }));
  }

  test('leaves Alt with a letter to the browser and keeps its own shortcuts', limit, () => withPage({}, async (page) => {
    await play(page, [FILE_MENU, RUN]);
    // Alt+D is the browser's (the address bar) off a Mac: no text, and not kept from it.
    assert.equal(await pressKey(page, { key: 'd', code: 'KeyD', modifiers: ALT }), false);
    await page.evaluate(() => {
      window.shortcuts = { screenshots: 0, fullScreen: 0 };
      window.zef.savePng = () => ++window.shortcuts.screenshots;
      document.documentElement.requestFullscreen = () => { ++window.shortcuts.fullScreen; return Promise.resolve(); };
    });
    assert.equal(await pressKey(page, { key: 'F5', code: 'F5', modifiers: CTRL }), true);
    assert.equal(await pressKey(page, { key: 'Enter', code: 'Enter', modifiers: ALT }), true);
    await page.waitForFunction(() => window.shortcuts.screenshots === 1, { timeout: 5000 });
    assert.deepEqual(await page.evaluate(() => window.shortcuts), { screenshots: 1, fullScreen: 1 });
    await settle(page);
    await assertSameAsHeadless(page, [FILE_MENU, RUN]);
  }));
});

// Touches as the system gives them: each step the fingers down, as [x, y] client points.
async function touches(page, steps) {
  const session = await page.createCDPSession();
  const points = (fingers) => fingers.map(([x, y], id) => ({ x, y, id }));
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(steps[0]) });
  for (const fingers of steps.slice(1)) {
    await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(fingers) });
  }
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}

// Two fingers from `middle`, `from` pixels apart to `to`, moving the middle by `shift`.
function pinch(middle, from, to, shift = [0, 0], steps = 8) {
  const frames = [];
  for (let i = 0; i <= steps; ++i) {
    const spread = (from + (to - from) * i / steps) / 2;
    const x = middle.x + shift[0] * i / steps, y = middle.y + shift[1] * i / steps;
    frames.push([[x - spread, y - spread], [x + spread, y + spread]]);
  }
  return frames;
}

const zoomOf = (page) => page.evaluate(() => ({ ...window.zef.touch.zoom }));

describe('a touch screen', () => {
  test('zooms with a pinch, pans with two fingers, and a tap lands where the screen shows', limit,
    () => withPage({ touch: true }, async (page) => {
      const before = await clientPoint(page, 30, 82);
      // Neither gesture is the pointer: the shell's pointer stays where it was, no press made.
      await touches(page, pinch(await clientPoint(page, 150, 100), 40, 100));
      await settle(page);
      const zoomed = await zoomOf(page);
      assert.ok(Math.abs(zoomed.scale - 2.5) < 0.01, `the pinch zoomed to ${zoomed.scale}`);
      await assertSameAsHeadless(page, []);
      // Dragged right and down until the screen's top left corner shows at the canvas's own.
      await touches(page, pinch({ x: 380, y: 280 }, 60, 60, [300, 300]));
      await settle(page);
      const panned = await zoomOf(page);
      assert.equal(panned.scale, zoomed.scale);
      assert.deepEqual([panned.x, panned.y], [0, 0], `two fingers panned ${JSON.stringify([zoomed, panned])}`);
      await assertSameAsHeadless(page, []);

      // Run... is shown elsewhere now, larger; a tap there opens it as a click would.
      const shown = await clientPoint(page, 30, 82);
      assert.ok(Math.hypot(shown.x - before.x, shown.y - before.y) > 50, 'the zoom did not move Run...');
      await play(page, [['tap', 30, 5], ['tap', 30, 82]]);
      await assertSameAsHeadless(page, [FILE_MENU, RUN], [CLOCK, READOUT]);
    }));

  test('closes TextEdit with a tap, as a key does', limit, () => withPage({ touch: true }, async (page) => {
    const open = [['tap', 30, 5], ['tap', 30, 82], ['type', 'notes.txt'], ['key', 'Enter']];
    await play(page, open);
    assert.equal(await page.evaluate(() => window.zef.anyKey), true);
    await assertSameAsHeadless(page, open, [CLOCK, READOUT]);
    // On the File menu's title, where a click that got through would open the menu.
    await play(page, [['tap', 30, 5]]);
    assert.equal(await page.evaluate(() => window.zef.anyKey), false);
    await assertSameAsHeadless(page, [...open, ['key', 'Escape']], [CLOCK, READOUT]);
  }));

  test('suggests turning a narrow screen held upright', limit, () => withPage({ touch: true }, async (page) => {
    const shown = () => page.$eval('#turn', (hint) => getComputedStyle(hint).display !== 'none');
    for (const [width, height, expected] of [[360, 640, true], [640, 360, false], [800, 1280, false]]) {
      await page.setViewport({ width, height, hasTouch: true, isMobile: true });
      assert.equal(await shown(), expected, `${width}x${height}`);
    }
    await page.setViewport({ width: 360, height: 640, hasTouch: true, isMobile: true });
    await page.tap('#turn');
    assert.equal(await shown(), false, 'a tap did not put the word away');
  }));
});

describe('the Help', () => {
  test('opens from its button, keeps the keys from the shell, and Escape closes it', limit,
    () => withPage({}, async (page) => {
      await play(page, [FILE_MENU, RUN]);
      await page.click('#help-open');
      assert.equal(await page.$eval('#help', (sheet) => !sheet.hidden), true);
      assert.match(await page.$eval('#help', (sheet) => sheet.textContent), /File > Run\.\.\./);
      await page.keyboard.type('abc');
      await page.keyboard.press('Escape');
      assert.equal(await page.$eval('#help', (sheet) => sheet.hidden), true);
      await play(page, [['type', 'd']]);
      await assertSameAsHeadless(page, [FILE_MENU, RUN, ['type', 'd']]);
    }));
});
