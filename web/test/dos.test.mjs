// Real DOS programs in the page, through its DOS emulator: a small program of the test's own
// (dos_program.mjs) run from the prompt with arguments and from the Run dialog, its screen and a
// key, the file it writes on drive C: afterwards and after a reload, a program that never ends
// ended by the button, the emulator failing to load, and a first visit fetching none of it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { CLOCK, LAUNCH_MILLIS, TEST_MILLIS, difference, headlessScreen, load, pageScreen, play, start, stop, withOpenPage } from './support.mjs';
import { TONE_HERTZ, WRITTEN, dosProgram } from './dos_program.mjs';

const DOS_SHELL = [['click', 5, 5], ['click', 30, 42]];
const RUN = [['click', 30, 5], ['click', 30, 82]];
const OUT = '/zef/c/zef/' + WRITTEN.toLowerCase();
const WAIT = { timeout: 30000 };
// The clock, and the Mouse window's readout of where the pointer last was.
const LEFT_OUT = [CLOCK, { x1: 527, y1: 40, x2: 633, y2: 50 }];

let world;
before(async () => { world = await start(); }, { timeout: 2 * LAUNCH_MILLIS });
after(() => stop(world), { timeout: 2 * LAUNCH_MILLIS });
const limit = { timeout: TEST_MILLIS };

async function putProgram(page, name, options) {
  await page.evaluate((name, bytes) => FS.writeFile('/zef/c/zef/' + name, Uint8Array.from(bytes)), name,
    Array.from(dosProgram(options)));
}

// Every file of drive C: and its bytes, as text for comparing.
const driveFiles = (page) => page.evaluate(() => {
  const files = {};
  (function walk(path) {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const full = path + '/' + name;
      if (FS.isDir(FS.stat(full).mode)) walk(full);
      else files[full] = Array.from(FS.readFile(full)).join(',');
    }
  })('/zef/c');
  return files;
});

// The program's screen on the canvas: the emulator's size, and its first line (where the
// program printed) not blank.
async function waitForProgramScreen(page) {
  await page.waitForFunction(() => window.ZefDos.state.running && window.ZefDos.state.firstFrameAt !== null, WAIT);
  await page.waitForFunction(() => {
    const canvas = document.getElementById('screen');
    if (canvas.height === 350) return false;
    const row = canvas.getContext('2d').getImageData(0, 0, canvas.width, 16).data;
    return row.some((v, i) => i % 4 !== 3 && v > 128);
  }, WAIT);
}

async function waitForShell(page, framesBefore) {
  await page.waitForFunction((n) => !window.ZefDos.state.running && window.zef.frames > n &&
    document.getElementById('screen').height === 350, WAIT, framesBefore);
  await page.waitForFunction(() => !window.zef.storage.dirty && !window.zef.storage.syncing, WAIT);
}

const readOut = (page, path = OUT) => page.evaluate((p) => FS.analyzePath(p).exists ? FS.readFile(p, { encoding: 'utf8' }) : null, path);

describe('DOS programs in the page', () => {
  test('runs a program at the prompt with its arguments; its file stays over a reload', limit,
    () => withOpenPage(world, {}, async (page) => {
      await putProgram(page, 'prog.com');
      await play(page, [...DOS_SHELL, ['type', 'cd \\zef'], ['key', 'Enter']]);
      await page.keyboard.type('prog hello there');
      await page.keyboard.press('Enter');
      await waitForProgramScreen(page);
      const frames = await page.evaluate(() => window.zef.frames);
      await page.keyboard.press('x');
      // Its last screen stays, with a line saying so, until a key.
      await page.waitForFunction(() => /has ended/.test(document.getElementById('dos-note')?.textContent || ''), WAIT);
      assert.notEqual(await page.$eval('#screen', (c) => c.height), 350);
      await page.keyboard.press('Space');
      await waitForShell(page, frames);
      assert.equal(await readOut(page), 'KEY=x hello there');
      // The prompt goes on: exit there brings the desktop back as it would have come.
      const exit = [['type', 'exit'], ['key', 'Enter']];
      await play(page, exit);
      assert.equal(difference(await pageScreen(page), headlessScreen([...DOS_SHELL, ...exit]), LEFT_OUT), null,
        'the prompt did not go on');
      await load(page, page.url());
      assert.equal(await readOut(page), 'KEY=x hello there');
    }));

  test('runs PROG.EXE from the Run dialog, and the desktop is back', limit, () => withOpenPage(world, {}, async (page) => {
    await putProgram(page, 'prog.exe');
    await play(page, RUN);
    await page.keyboard.type('c:\\zef\\prog.exe');
    const frames = await page.evaluate(() => window.zef.frames);
    await page.keyboard.press('Enter');
    await waitForProgramScreen(page);
    await page.keyboard.press('k');
    await waitForShell(page, frames);
    const written = Object.entries(await driveFiles(page)).filter(([path]) => path.endsWith('/' + WRITTEN.toLowerCase()));
    assert.equal(written.length, 1, 'the program wrote its file once');
    assert.match(String.fromCharCode(...written[0][1].split(',').map(Number)), /^KEY=k/);
    // The desktop as it first was, but for where the pointer was left.
    await play(page, []);
    const leftOut = [...LEFT_OUT, { x1: 20, y1: 70, x2: 50, y2: 105 }];
    assert.equal(difference(await pageScreen(page), headlessScreen([]), leftOut), null, 'the desktop is not back');
  }));

  test('brings back only what the program changed, kept by a reload the moment it lands', limit,
    () => withOpenPage(world, {}, async (page) => {
      await putProgram(page, 'prog.exe', { remove: 'OLD.TXT' });
      // What the drive holds before, and what each file must be after.
      const files = [
        ['out.txt', 'KEY=z', 'KEY=k'],     // rewritten with bytes of the same size
        ['old.txt', 'old', null],          // deleted
        ['sub/same.dat', Array.from({ length: 256 }, (_, i) => i), 'untouched'],
        ['prog.exe', null, 'untouched'],
      ];
      await page.evaluate((files) => {
        FS.mkdir('/zef/c/zef/empty');
        FS.mkdir('/zef/c/zef/sub');
        for (const [path, bytes] of files) if (bytes) FS.writeFile('/zef/c/zef/' + path, typeof bytes === 'string' ? bytes : Uint8Array.from(bytes));
      }, files);
      const contents = () => page.evaluate((paths) => paths.map((path) => {
        const full = '/zef/c/zef/' + path;
        return FS.analyzePath(full).exists ? [Array.from(FS.readFile(full)).join(','), FS.stat(full).mtime.getTime()] : null;
      }), files.map(([path]) => path));
      const was = await contents();
      await page.waitForFunction(() => !window.zef.storage.dirty && !window.zef.storage.syncing, WAIT);
      // The page goes the moment the program's file is back on the drive in memory.
      await page.evaluate((path) => {
        const write = FS.writeFile;
        FS.writeFile = function (to, ...rest) {
          const done = write.call(this, to, ...rest);
          if (to === path) location.reload();
          return done;
        };
      }, OUT);
      await play(page, RUN);
      await page.keyboard.type('c:\\zef\\prog.exe');
      await page.keyboard.press('Enter');
      await waitForProgramScreen(page);
      await Promise.all([page.waitForNavigation(WAIT), page.keyboard.press('k')]);
      await page.waitForFunction(() => window.zef && window.zef.frames > 0, WAIT);
      const now = await contents();
      files.forEach(([path, , after], i) => {
        if (after === null) assert.equal(now[i], null, path + ' was not deleted');
        else if (after === 'untouched') assert.deepEqual(now[i], was[i], path + ' was written again');
        else assert.equal(now[i] && String.fromCharCode(...now[i][0].split(',').map(Number)), after, path);
      });
      assert.ok(await page.evaluate(() => FS.isDir(FS.stat('/zef/c/zef/empty').mode)), 'the empty folder is gone');
    }));

  // The emulator's own timing moves its tone's pitch by some per cent: a sound taken at the wrong
  // rate, or one channel read as two, is off by half or twice.
  test('the program\'s tone reaches the page\'s sound near its pitch', limit, () => withOpenPage(world, {}, async (page) => {
    await putProgram(page, 'prog.exe', { tone: true });
    await play(page, RUN);
    await page.waitForFunction(() => window.zef.audio.node, WAIT);
    // What the page's worklet is given, its first channel.
    await page.evaluate(() => {
      const heard = (window.heard = []);
      const port = window.zef.audio.node.port, post = port.postMessage.bind(port);
      port.postMessage = (message, transfer) => {
        const block = message.held || message;
        for (let i = 0; i < block.length; i += 2) heard.push(block[i]);
        post(message, transfer);
      };
    });
    await page.keyboard.type('c:\\zef\\prog.exe');
    const frames = await page.evaluate(() => window.zef.frames);
    await page.keyboard.press('Enter');
    await waitForProgramScreen(page);
    const rate = await page.evaluate(() => ZEF_HOST.sampleRate);
    // Half a second, from a tenth of a second after the tone starts.
    const [skip, take] = [rate / 10, rate / 2];
    await page.waitForFunction((skip, take) => {
      const start = window.heard.findIndex((v) => Math.abs(v) > 0.01);
      return start >= 0 && window.heard.length - start >= skip + take;
    }, WAIT, skip, take);
    const samples = await page.evaluate((skip, take) => {
      const start = window.heard.findIndex((v) => Math.abs(v) > 0.01) + skip;
      return window.heard.slice(start, start + take);
    }, skip, take);
    await page.keyboard.press('k');
    await waitForShell(page, frames);
    const low = Math.min(...samples), high = Math.max(...samples), middle = (low + high) / 2;
    assert.ok(high - low > 0.05, `the tone is too quiet to hear (${low} to ${high})`);
    let crossings = 0;
    for (let i = 1; i < samples.length; ++i) if ((samples[i - 1] < middle) !== (samples[i] < middle)) ++crossings;
    const hertz = crossings / 2 / (samples.length / rate);
    assert.ok(Math.abs(hertz - TONE_HERTZ) < TONE_HERTZ * 0.1, `the tone came out at ${hertz.toFixed(0)} Hz`);
  }));

  test('the pointer reaches the program: a click where it lands', limit, () => withOpenPage(world, {}, async (page) => {
    await putProgram(page, 'prog.exe', { pointer: true });
    await play(page, RUN);
    await page.keyboard.type('c:\\zef\\prog.exe');
    const frames = await page.evaluate(() => window.zef.frames);
    await page.keyboard.press('Enter');
    await waitForProgramScreen(page);
    const r = await page.$eval('#screen', (canvas) => {
      const b = canvas.getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    // Moved there first, as a hand does, then clicked.
    const [fx, fy] = [0.75, 0.25];
    await page.mouse.move(r.left + r.width / 2, r.top + r.height / 2);
    await page.mouse.move(r.left + r.width * fx, r.top + r.height * fy, { steps: 10 });
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.mouse.down();
    await new Promise((resolve) => setTimeout(resolve, 100));
    await page.mouse.up();
    await waitForShell(page, frames);
    const bytes = await page.evaluate((path) => Array.from(FS.readFile(path)), OUT);
    const [x, y] = [bytes[0] | (bytes[1] << 8), bytes[2] | (bytes[3] << 8)];
    assert.ok(Math.abs(x - 640 * fx) <= 32 && Math.abs(y - 200 * fy) <= 10, `the program saw the click at ${x}, ${y}`);
  }));

  test('ends a program that never ends by the button, keeping what it wrote', limit,
    () => withOpenPage(world, {}, async (page) => {
      await putProgram(page, 'forever.com', { forever: true });
      await play(page, [...DOS_SHELL, ['type', 'cd \\zef'], ['key', 'Enter']]);
      await page.keyboard.type('forever');
      await page.keyboard.press('Enter');
      await waitForProgramScreen(page);
      const frames = await page.evaluate(() => window.zef.frames);
      // The file is written before the loop; the button ends the program wherever it is.
      await new Promise((resolve) => setTimeout(resolve, 300));
      await page.click('#end-program');
      await waitForShell(page, frames);
      assert.equal(await readOut(page), 'KEY=-');
      assert.equal(await page.$eval('#end-program', (b) => b.hidden), true);
    }));

  test('says so when the emulator cannot load, leaving the drive as it was', limit, () => withOpenPage(world, {
    beforeLoad: async (page) => {
      await page.setRequestInterception(true);
      page.on('request', (request) => (request.url().includes('/emulators/') ? request.abort() : request.continue()));
    },
  }, async (page) => {
    await putProgram(page, 'prog.com');
    await play(page, [...DOS_SHELL, ['type', 'cd \\zef'], ['key', 'Enter']]);
    const before = await driveFiles(page);
    const frames = await page.evaluate(() => window.zef.frames);
    await page.keyboard.type('prog');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /^Cannot run/.test(document.getElementById('dos-note')?.textContent || ''), WAIT);
    await page.keyboard.press('Space');
    await waitForShell(page, frames);
    assert.deepEqual(await driveFiles(page), before);
  }));

  test('fetches nothing of the emulator on a first visit', limit, () => withOpenPage(world, {
    beforeLoad: (page) => {
      page.fetched = [];
      page.on('request', (request) => page.fetched.push(request.url()));
    },
  }, async (page) => {
    await play(page, [['click', 320, 300]]);
    assert.ok(page.fetched.some((url) => url.endsWith('/zef2.wasm')), 'the requests were not seen');
    assert.deepEqual(page.fetched.filter((url) => url.includes('/emulators/') || url.endsWith('/dos_worker.js')), []);
    assert.equal(await page.evaluate(() => 'emulators' in window), false);
  }));
});

