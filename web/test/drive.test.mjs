// Drive C: in the browser's storage: one tab at a time on the drive, handing it over without
// losing a change of either tab; storage that is missing, refused or full told on the page while
// the shell runs on; a reload right after a change keeping it; the page opened from a file.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { LAUNCH_MILLIS, PAGE_FOLDER, TEST_MILLIS, clientPoint, headlessScreen, difference, load, pageScreen, play,
  settle, start, stop } from './support.mjs';

const OPEN_OPTIONS = [['click', 130, 5], ['click', 150, 23]];
const SAVER_PAGE = ['click', 320, 80], LATER = ['click', 325, 140], OK = ['click', 390, 253];
const BLANK_420 = [...OPEN_OPTIONS, SAVER_PAGE, LATER, LATER, OK];
const FILE_MENU = [['click', 30, 5]];
const INI = '/zef/c/zef/zef2.ini';

let world;
before(async () => { world = await start(); }, { timeout: 2 * LAUNCH_MILLIS });
after(() => stop(world), { timeout: 2 * LAUNCH_MILLIS });
const limit = { timeout: TEST_MILLIS };

async function inContext(body) {
  const context = await world.browser.createBrowserContext();
  try {
    await body(context);
  } finally {
    await context.close();
  }
}

async function newPage(context, prepare = async () => {}) {
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.setViewport({ width: 800, height: 640 });
  await prepare(page);
  return page;
}

const note = (page) => page.$eval('#drive-note', (area) => (area.hidden ? '' : area.textContent));
const state = (page) => page.evaluate(() => ({ ...window.ZefDrive.storage }));
const written = (page) => page.waitForFunction(() => !window.zef.storage.dirty && !window.zef.storage.syncing);
const blankTime = (page) => page.evaluate((ini) =>
  /^blanktime= *(\d+)/im.exec(FS.readFile(ini, { encoding: 'utf8' }))?.[1], INI);
const has = (page, path) => page.evaluate((file) => FS.analyzePath(file).exists, path);

// The drive's paths as the site's storage holds them, read in a page of that site.
function storedPaths(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/zef');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const keys = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => {
        open.result.close();
        resolve(keys.result);
      };
    };
  }));
}

// Counts the writes a page begins from now on.
function countWrites(page) {
  return page.evaluate(() => {
    window.writesBegun = 0;
    const original = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...args) {
      if (args[1] === 'readwrite') ++window.writesBegun;
      return original.apply(this, args);
    };
  });
}

// Changes drive C: from the page, as a program would, and lets the page see it as it goes to sleep.
async function makeFile(page, name, text) {
  await page.evaluate((path, body) => {
    FS.writeFile(path, body);
    window.zef.idle();
    document.dispatchEvent(new Event('visibilitychange'));
  }, '/zef/c/zef/' + name, text);
}

async function waiting(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => !document.getElementById('drive-note').hidden &&
    document.getElementById('drive-note').className === 'elsewhere', { timeout: 20000 });
}
async function useItHere(page) {
  await page.click('#drive-note button');
  await page.waitForFunction(() => window.zef && window.zef.frames > 0, { timeout: 20000 });
  await settle(page);
}

// A first tab of the context, its blank time changed to 420 and a file made, not yet written.
async function firstTab(context, file) {
  const page = await newPage(context);
  await load(page, world.url);
  await play(page, BLANK_420);
  await makeFile(page, file, file);
  return page;
}

// A tab that does not hold the drive changes it, hides, and begins no write.
async function assertWritesNothing(page, file) {
  await countWrites(page);
  await makeFile(page, file, file);
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(await page.evaluate(() => window.writesBegun), 0);
}

describe('drive C: in one tab at a time', () => {
  test('a second tab says the shell is open in another, and using it here loses nothing of either tab', limit,
    () => inContext(async (context) => {
      const a = await firstTab(context, 'froma.txt');

      const b = await newPage(context);
      await waiting(b, world.url);
      assert.match(await note(b), /Zef 2 is open in another tab/);
      assert.equal(await b.evaluate(() => window.zef.frames), 0, 'the second tab started a shell of its own');

      await useItHere(b);
      assert.match(await note(a), /now open in another tab/);
      assert.deepEqual((({ held, stopped }) => ({ held, stopped }))(await state(a)), { held: false, stopped: true });
      assert.equal(await has(b, '/zef/c/zef/froma.txt'), true, 'the first tab\'s file did not come over');
      assert.equal(await blankTime(b), '420', 'the first tab\'s blank time did not come over');

      // The stopped tab writes nothing, whatever changes in it.
      await assertWritesNothing(a, 'late.txt');
      await makeFile(b, 'fromb.txt', 'B');
      await written(b);
      const paths = await storedPaths(b);
      assert.ok(paths.includes('/zef/c/zef/froma.txt') && paths.includes('/zef/c/zef/fromb.txt'), paths.join(' '));
      assert.ok(!paths.includes('/zef/c/zef/late.txt'), 'the stopped tab\'s file reached storage');

      await load(b, world.url);
      assert.deepEqual([await has(b, '/zef/c/zef/froma.txt'), await has(b, '/zef/c/zef/fromb.txt'), await blankTime(b)],
        [true, true, '420']);
    }));

  test('a tab left open after another started afresh never brings its old drive back', limit,
    () => inContext(async (context) => {
      const a = await firstTab(context, 'old.txt');
      const b = await newPage(context);
      await waiting(b, world.url + '?afresh');
      await useItHere(b);
      assert.equal(await has(b, '/zef/c/zef/old.txt'), false);
      assert.notEqual(await blankTime(b), '420');

      // The old tab, changed again and hidden, writes nothing; asked to take the drive back, it
      // loads the drive as the other tab left it.
      await assertWritesNothing(a, 'older.txt');
      await useItHere(a);
      assert.match(await note(b), /now open in another tab/);
      assert.deepEqual([await has(a, '/zef/c/zef/old.txt'), await has(a, '/zef/c/zef/older.txt')], [false, false]);
      assert.notEqual(await blankTime(a), '420');
    }));

  test('of two waiting tabs, the one that asks gets the drive', limit, () => inContext(async (context) => {
    const a = await firstTab(context, 'froma.txt');
    const first = await newPage(context);
    await waiting(first, world.url);
    const asker = await newPage(context);
    await waiting(asker, world.url);
    await useItHere(asker);
    assert.equal(await has(asker, '/zef/c/zef/froma.txt'), true);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await first.evaluate(() => window.zef.frames), 0);
    assert.match(await note(first), /Zef 2 is open in another tab/);
    assert.match(await note(a), /now open in another tab/);
  }));

  test('a waiting tab says when the other does not answer, and starts by itself when that one closes', limit,
    () => inContext(async (context) => {
      const a = await newPage(context);
      await load(a, world.url);
      await makeFile(a, 'froma.txt', 'A');
      // The first tab busy for longer than the second waits for an answer.
      await a.evaluate(() => setTimeout(() => {
        const end = performance.now() + 15000;
        while (performance.now() < end);
      }, 0));
      const b = await newPage(context);
      await waiting(b, world.url);
      await b.click('#drive-note button');
      await b.waitForFunction(() => /has not answered/.test(document.getElementById('drive-note').textContent),
        { timeout: 20000 });
      assert.equal(await b.evaluate(() => window.zef.frames), 0);
      await a.close({ runBeforeUnload: false });
      await b.waitForFunction(() => window.zef && window.zef.frames > 0, { timeout: 20000 });
      await settle(b);
      assert.equal(await has(b, '/zef/c/zef/froma.txt'), true);
    }));
});

describe('storage that fails', () => {
  const quota = (bytes) => async (page) => {
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(world.url).origin, quotaSize: bytes });
  };
  const cases = [
    { what: 'missing', why: /no storage \(IndexedDB\)/,
      before: (page) => page.evaluateOnNewDocument(() =>
        Object.defineProperty(window, 'indexedDB', { value: undefined })) },
    { what: 'refused', why: /refused the page its storage \(SecurityError: The user denied it\.\)/,
      before: (page) => page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = () => { throw new DOMException('The user denied it.', 'SecurityError'); };
      }) },
    { what: 'too small for the drive', why: /storage for this site is full/, before: quota(100 * 1024) },
    { what: 'filled during the session', why: /storage for this site is full/, before: quota(400 * 1024),
      during: async (page) => {
        assert.equal((await state(page)).kept, true, 'the drive did not fit in storage to begin with');
        await makeFile(page, 'big.bin', 'x'.repeat(1 << 20));
      } },
  ];
  for (const { what, why, before: setUp = async () => {}, during = async () => {} } of cases) {
    test(`storage ${what}: the page says so, the shell runs, and nothing is claimed kept`, limit,
      () => inContext(async (context) => {
        const page = await newPage(context, setUp);
        await load(page, world.url);
        await during(page);
        await page.waitForFunction(() => window.ZefDrive.storage.problem !== null, { timeout: 20000 });
        const said = await note(page);
        assert.match(said, /Changes to drive C: are not being kept/);
        assert.match(said, why);
        assert.doesNotMatch(said, /is kept in this browser/);
        assert.equal((await state(page)).kept, false);

        // No retries: the next changes begin no write, and the shell goes on as ever.
        await countWrites(page);
        await play(page, BLANK_420);
        assert.equal(await blankTime(page), '420');
        await play(page, FILE_MENU);
        assert.equal(difference(await pageScreen(page), headlessScreen([...BLANK_420, ...FILE_MENU])), null);
        assert.equal(await page.evaluate(() => window.writesBegun), 0);
        assert.equal(await note(page), said);
      }));
  }
});

describe('drive C: kept', () => {
  test('a reload the moment Ok has written the settings keeps them', limit, () => inContext(async (context) => {
    const page = await newPage(context);
    await load(page, world.url);
    await page.waitForFunction(() => /is kept in this browser/.test(document.getElementById('drive-note').textContent));
    await play(page, BLANK_420.slice(0, -1));
    await page.evaluate((ini) => {
      const rename = FS.rename;
      FS.rename = function (from, to) {
        const done = rename.call(this, from, to);
        if (to.endsWith(ini)) location.reload();
        return done;
      };
    }, 'zef2.ini');
    const p = await clientPoint(page, OK[1], OK[2]);
    await Promise.all([page.waitForNavigation(), page.mouse.click(p.x, p.y)]);
    await page.waitForFunction(() => window.zef && window.zef.frames > 0, { timeout: 20000 });
    await settle(page);
    assert.equal(await blankTime(page), '420');
  }));

  for (const { granted, words } of [{ granted: true, words: /which has agreed to keep it for good/ },
    { granted: false, words: /which did not agree to keep it for good/ }]) {
    test(`asks the browser to keep the site's storage, and says it was ${granted ? '' : 'not '}granted`, limit,
      () => inContext(async (context) => {
        const origin = new URL(world.url).origin;
        if (granted) await context.overridePermissions(origin, ['persistent-storage']);
        const page = await newPage(context, async (tab) => {
          if (granted) return;
          await tab.evaluateOnNewDocument(() => { StorageManager.prototype.persist = async () => false; });
        });
        await load(page, world.url);
        await page.waitForFunction(() => window.ZefDrive.storage.persisted !== null);
        assert.equal((await state(page)).persisted, granted);
        assert.match(await note(page), words);
      }));
  }

  test('a file changed and given back its old time is kept all the same', limit, () => inContext(async (context) => {
    const page = await newPage(context);
    await load(page, world.url);
    const path = '/zef/c/zef/dated.txt';
    await makeFile(page, 'dated.txt', 'first');
    await written(page);
    await page.evaluate((file) => {
      const time = FS.stat(file).mtime;
      FS.writeFile(file, 'second');
      FS.utime(file, time, time);
      window.zef.idle();
    }, path);
    await written(page);
    await load(page, world.url);
    assert.equal(await page.evaluate((file) => FS.readFile(file, { encoding: 'utf8' }), path), 'second');
  }));

  test('storage cleared under the page is told, and the drive written to it again', limit,
    () => inContext(async (context) => {
      const page = await newPage(context);
      await load(page, world.url);
      const cdp = await page.createCDPSession();
      await cdp.send('Storage.clearDataForOrigin', { origin: new URL(world.url).origin, storageTypes: 'indexeddb' });
      await page.waitForFunction(() => /cleared this site's storage; drive C: was written to it again/
        .test(document.getElementById('drive-note').textContent), { timeout: 20000 });
      await makeFile(page, 'after.txt', 'after');
      await written(page);
      const paths = await storedPaths(page);
      assert.ok(paths.includes(INI) && paths.includes('/zef/c/zef/after.txt'), paths.join(' '));
    }));

  test('opened from a file, the page says at once how to serve it', limit, () => inContext(async (context) => {
    // Its scripts fail to load the shell, as they must: no listener for the page's errors.
    const page = await context.newPage();
    await page.goto(`file://${PAGE_FOLDER}/index.html`);
    await page.waitForFunction(() => !document.getElementById('drive-note').hidden, { timeout: 2000 });
    assert.match(await note(page), /cannot run from a file opened from disk.*web\/build_and_serve\.sh/);
  }));
});
