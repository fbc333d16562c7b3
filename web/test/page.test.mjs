// The page in a real browser: each scenario is played on the page and by the headless shell on
// the same disk, and the two screens must agree pixel for pixel (the clock aside).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  CLOCK, LAUNCH_MILLIS, TEST_MILLIS, clientPoint, difference, headlessScreen, load, pageScreen, play, settle, start,
  stop, withOpenPage,
} from './support.mjs';

const FILE_MENU = ['click', 30, 5], RUN = ['click', 30, 82];
const OPEN_OPTIONS = [['click', 130, 5], ['click', 150, 23]];
const SAVER_PAGE = ['click', 320, 80], LATER = ['click', 325, 140], OK = ['click', 390, 253];
const SYSTEM_MENU = ['click', 5, 5];
const CALCULATOR = [SYSTEM_MENU, ['click', 30, 52]];
const CALCULATOR_KEYS = { 7: [44, 191], 3: [109, 235], 2: [77, 235], '+': [144, 205], '*': [109, 170], '=': [144, 252] };
const DOS_SHELL = [SYSTEM_MENU, ['click', 30, 42]];
// DIR's dates are the copies' own and its free space the host disk's: those cells are the hosts'.
const DIR_DATES = { x1: 216, y1: 84, x2: 343, y2: 223 }, DIR_FREE = { x1: 0, y1: 238, x2: 639, y2: 251 };

// A tap presses where it lands with no hover before it, so the Mouse window's readout has not
// caught up with the pointer when the menu opens, as it has after the script's move.
const READOUT = { x1: 527, y1: 40, x2: 633, y2: 50 };

let world;
before(async () => { world = await start(); }, { timeout: 2 * LAUNCH_MILLIS });
after(() => stop(world), { timeout: 2 * LAUNCH_MILLIS });
const limit = { timeout: TEST_MILLIS };

async function assertSameAsHeadless(page, steps, leftOut = [CLOCK]) {
  const shown = await pageScreen(page);
  const expected = headlessScreen(steps);
  const diff = difference(shown, expected, leftOut);
  assert.equal(diff, null, `the page differs from the headless shell: ${JSON.stringify(diff)}`);
}

const withPage = (options, body) => withOpenPage(world, options, body);

describe('the page', () => {
  test('shows the desktop', limit, () => withPage({}, async (page) => {
    await assertSameAsHeadless(page, []);
    const blank = await page.evaluate(() => window.zef.indices.every((i) => i === 0));
    assert.equal(blank, false);
  }));

  test('opens a desktop item from Run, and a click closes it', limit, () => withPage({}, async (page) => {
    const open = [FILE_MENU, RUN, ['type', 'desktop\\welcome.zdi'], ['key', 'Enter']];
    await play(page, open);
    await assertSameAsHeadless(page, open);
    const closed = [...open, ['click', 320, 300]];
    await play(page, closed.slice(open.length));
    await assertSameAsHeadless(page, closed);
    await assertSameAsHeadless(page, [['click', 320, 300]]);
  }));

  test('keeps the blank time changed in Options over a reload', limit, () => withPage({}, async (page) => {
    const change = [...OPEN_OPTIONS, SAVER_PAGE, LATER, LATER, OK];
    await play(page, change);
    await page.waitForFunction(() => !window.zef.storage.dirty && !window.zef.storage.syncing);
    await load(page, page.url());
    const look = [...OPEN_OPTIONS, SAVER_PAGE];
    await play(page, look);
    await assertSameAsHeadless(page, [...change, ...look]);
    const ini = await page.evaluate(() => FS.readFile('/zef/c/zef/zef2.ini', { encoding: 'utf8' }));
    assert.match(ini, /^blanktime= *420\r?$/im);
  }));

  test('computes 7 + 3 * 2 = 20 in the Calculator', limit, () => withPage({}, async (page) => {
    const steps = [...CALCULATOR, ...[...'7+3*2='].map((k) => ['click', ...CALCULATOR_KEYS[k]])];
    await play(page, steps);
    await assertSameAsHeadless(page, steps);
  }));

  const dirAndExit = 'runs dir and exit at the DOS prompt, and answers a host program as not available';
  test(dirAndExit, limit, () => withPage({}, async (page) => {
    const dir = [...DOS_SHELL, ['type', 'dir'], ['key', 'Enter']];
    await play(page, dir);
    await assertSameAsHeadless(page, dir, [DIR_DATES, DIR_FREE]);
    // A host program on the drive is answered, in the message's row, as ECHO would show the words.
    await page.evaluate(() => {
      FS.writeFile('/zef/c/zef/game', '#!/bin/sh\n');
      FS.chmod('/zef/c/zef/game', 0o755);
    });
    await play(page, [['type', 'cls'], ['key', 'Enter'], ['type', 'game'], ['key', 'Enter']]);
    const said = [...DOS_SHELL, ['type', 'cls'], ['key', 'Enter'],
      ['type', 'echo Programs cannot run in this web version.'], ['key', 'Enter']];
    const otherRows = [{ x1: 0, y1: 0, x2: 639, y2: 13 }, { x1: 0, y1: 28, x2: 639, y2: 349 }];
    assert.equal(difference(await pageScreen(page), headlessScreen(said), otherRows), null);
    const back = [...dir, ['type', 'exit'], ['key', 'Enter']];
    await play(page, [['type', 'exit'], ['key', 'Enter']]);
    await assertSameAsHeadless(page, back);
  }));

  test('takes taps and the keyboard field on a touch screen', limit, () => withPage({ touch: true }, async (page) => {
    const steps = [['tap', 30, 5], ['tap', 30, 82]];
    await play(page, steps);
    await assertSameAsHeadless(page, steps, [CLOCK, READOUT]);
    await page.tap('#keyboard');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
    const typed = [['field', 'desktop\\welcomx'], ['key', 'Backspace'], ['field', 'e.zdi']];
    await play(page, typed);
    await assertSameAsHeadless(page, [...steps, ...typed], [CLOCK, READOUT]);
    await play(page, [['key', 'Enter']]);
    await assertSameAsHeadless(page, [...steps, ...typed, ['key', 'Enter']], [CLOCK, READOUT]);
  }));

  const reload = 'leaves zef2.ini whole when the page reloads during a settings write';
  test(reload, limit, () => withPage({}, async (page) => {
    const change = [...OPEN_OPTIONS, SAVER_PAGE, LATER];
    // Reloads at the moment the shell renames its new settings into place, and at the moment the
    // page starts to write the disk back to the browser's storage.
    for (const moment of ['rename', 'write']) {
      await play(page, change);
      await page.evaluate((moment) => {
        const [owner, hook] = moment === 'write' ? [IDBDatabase.prototype, 'transaction'] : [FS, 'rename'];
        const original = owner[hook];
        owner[hook] = function (...args) {
          if (moment === 'write' ? args[1] === 'readwrite' : String(args[1]).endsWith('zef2.ini')) location.reload();
          return original.apply(this, args);
        };
      }, moment);
      const p = await clientPoint(page, OK[1], OK[2]);
      await Promise.all([page.waitForNavigation(), page.mouse.click(p.x, p.y)]);
      await page.waitForFunction(() => window.zef && window.zef.frames > 0, { timeout: 20000 });
      await settle(page);
      const ini = await page.evaluate(() => FS.readFile('/zef/c/zef/zef2.ini', { encoding: 'utf8' }));
      assert.match(ini, /^\[end\]\r?$/m, `${moment}: zef2.ini is cut short:\n${ini}`);
      assert.match(ini, /^blanktime= *(300|360|420|480)\r?$/im, `${moment}: no blank time in:\n${ini}`);
    }
    await assertSameAsHeadless(page, []);
  }));
});
