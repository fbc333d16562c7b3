// Keyboard reach on the page, turned on through the shell's export: the keys alone reach the Run
// dialog and open a desktop item, as they do in the headless shell with --keyboard-reach; off, F10
// does nothing.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  CLOCK, LAUNCH_MILLIS, TEST_MILLIS, difference, headlessScreen, pageScreen, play, start, stop, withOpenPage,
} from './support.mjs';

let world;
before(async () => { world = await start(); }, { timeout: 2 * LAUNCH_MILLIS });
after(() => stop(world), { timeout: 2 * LAUNCH_MILLIS });
const limit = { timeout: TEST_MILLIS };

// F10 opens File with "Run..." lit, its only live item.
const WELCOME = [['key', 'F10'], ['key', 'Enter'], ['type', 'desktop\\welcome.zdi'], ['key', 'Enter']];

async function assertSameAsHeadless(page, steps, options) {
  const diff = difference(await pageScreen(page), headlessScreen(steps, {}, options), [CLOCK]);
  assert.equal(diff, null, `the page differs from the headless shell: ${JSON.stringify(diff)}`);
}

describe('keyboard reach', () => {
  test('the keys alone open a desktop item, and a key closes it', limit, () => withOpenPage(world, {}, async (page) => {
    await page.evaluate(() => window.Module._zef_keyboard_reach(1));
    await play(page, WELCOME);
    await assertSameAsHeadless(page, WELCOME, ['--keyboard-reach']);
    const titleBar = await page.evaluate(() => window.zef.indices[73 * 640 + 153]);
    assert.equal(titleBar, 1, 'the welcome window is open');
    const closed = [...WELCOME, ['key', 'Space']];
    await play(page, closed.slice(WELCOME.length));
    await assertSameAsHeadless(page, [], []);
  }));

  test('turned off again, F10 does nothing', limit, () => withOpenPage(world, {}, async (page) => {
    await page.evaluate(() => { window.Module._zef_keyboard_reach(1); window.Module._zef_keyboard_reach(0); });
    await play(page, [['key', 'F10']]);
    await assertSameAsHeadless(page, [], []);
  }));
});
