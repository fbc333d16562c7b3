// The page's sound rests: its audio context is suspended after a spell of silence and running
// while a sound plays, and what the shell hands over reaches the worklet whole and in order, the
// blocks that came while the context woke included.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { LAUNCH_MILLIS, TEST_MILLIS, clientPoint, openPage, settle, start, stop } from './support.mjs';

let world;
before(async () => { world = await start(); }, { timeout: 2 * LAUNCH_MILLIS });
after(() => stop(world), { timeout: 2 * LAUNCH_MILLIS });

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A click on the first menu's title opens it with its sound; the menu is closed again after.
async function menuSound(page) {
  const title = await clientPoint(page, 30, 5), away = await clientPoint(page, 330, 205);
  await page.mouse.click(title.x, title.y);
  let running = false, heard = false;
  for (let k = 0; k < 20 && !heard; ++k) {
    await sleep(20);
    ({ running, heard } = await page.evaluate(() => ({
      running: window.zef.audio.context?.state === 'running',
      heard: window.zef.audio.queued > 0,
    })));
  }
  await page.keyboard.press('Escape');
  await page.mouse.click(away.x, away.y);
  await settle(page);
  return { running, heard };
}

// The samples the shell handed over and those the worklet was given, each as a count and a
// running hash of the samples in order; the sound held while the context woke; the longest queue
// the worklet told of.
async function watchSound(page) {
  await page.evaluate(() => {
    const tally = () => ({ samples: 0, hash: 0 });
    const watch = (window.soundWatch = { handed: tally(), played: tally(), held: 0, longest: 0 });
    const add = (into, sample) => {
      ++into.samples;
      into.hash = (Math.imul(into.hash, 31) + sample) | 0;
    };
    const push = window.zef.audioPush;
    window.zef.audioPush = (stereo, frames) => {
      for (let i = 0; i < frames * 2; ++i) add(watch.handed, HEAP16[(stereo >> 1) + i]);
      push(stereo, frames);
    };
    const port = window.zef.audio.node.port;
    const post = port.postMessage.bind(port);
    port.postMessage = (message, transfer) => {
      for (const sample of message.held || message) add(watch.played, Math.round(sample * 32768));
      if (message.held) watch.held += message.held.length / 2;
      post(message, transfer);
    };
    port.addEventListener('message', (event) => { watch.longest = Math.max(watch.longest, event.data); });
  });
}

describe('the page\'s sound', () => {
  test('rests after a silence and wakes for a sound, which reaches the worklet whole', { timeout: TEST_MILLIS }, async () => {
    const { context, page } = await openPage(world);
    try {
      assert.equal(await page.evaluate(() => window.zef.audio.context), null, 'sound started before a gesture');
      await menuSound(page);  // the gesture that starts the page's sound
      await page.waitForFunction(() => window.zef.audio.node, { timeout: 5000 });
      await watchSound(page);

      await page.waitForFunction(() => window.zef.audio.context.state === 'suspended', { timeout: 5000 });
      const resting = await page.evaluate(() => ({ reports: window.zef.audio.queued, held: window.zef.audio.held.length }));
      assert.deepEqual(resting, { reports: 0, held: 0 }, 'the context rested with sound still queued');

      // Clicked while the context rests, on a device slow to wake: the sound that comes meanwhile
      // is held, then played whole, though longer than the queue the worklet keeps otherwise.
      await page.evaluate(() => {
        const context = window.zef.audio.context, resume = context.resume.bind(context);
        context.resume = () => new Promise((done) => setTimeout(done, 300)).then(resume);
      });
      const second = await menuSound(page);
      assert.ok(second.running, 'the context was not running while the sound played');
      assert.ok(second.heard, 'the sound after the rest never reached the worklet');
      await page.waitForFunction(() => window.zef.audio.context.state === 'suspended', { timeout: 5000 });
      const { handed, played, held, longest } = await page.evaluate(() => window.soundWatch);
      assert.ok(handed.samples > 0, 'the shell handed no sound over');
      assert.deepEqual(played, handed, 'the worklet was not given every sample handed over, in order');
      const rate = await page.evaluate(() => window.zef.audio.context.sampleRate);
      // Longer than the 50 ms the worklet keeps queued otherwise; the first report of its queue
      // comes eight render quanta of 128 frames into the sound.
      assert.ok(held > rate / 20, `only ${held} frames were held while the context woke`);
      assert.ok(longest >= held - 9 * 128, `the worklet cut the sound held while the context woke (${longest} of ${held})`);
    } finally {
      await context.close();
    }
  });
});
