// Files in and out of the page's drive C:: put on it by the Files button and by a drop, the drive
// downloaded as a .zip and brought back from it, and the way back from the error screen.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import {
  LAUNCH_MILLIS, TEST_MILLIS, difference, headlessScreen, load, openPage, pageScreen, play, settle, start, stop,
} from './support.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const FILE_MENU = ['click', 30, 5], RUN = ['click', 30, 82];
const OPEN_OPTIONS = [['click', 130, 5], ['click', 150, 23]];
const OPEN_WALLPAPER = ['click', 250, 174], OK = ['click', 390, 253];

// A desktop item of our own (the sample's welcome under another name) and a wallpaper of our own.
const ITEM = readFileSync(join(ROOT, 'data/zef/desktop/welcome.zdi'));
function bmg(width, height, colour) {
  const rows = [`${width},${height}`];
  for (let y = 0; y < height; ++y) rows.push(Array.from({ length: width }, (_, x) => ' ' + colour(x, y)).join(','));
  return Buffer.from(rows.join('\r\n') + '\r\n');
}
const STRIPES = bmg(20, 20, (x, y) => ((x + y) % 8 < 4 ? 1 : 14));

let world, work;
before(async () => {
  world = await start();
  work = mkdtempSync(join(tmpdir(), 'zef-files-'));
}, { timeout: 2 * LAUNCH_MILLIS });
after(async () => {
  await stop(world);
  rmSync(work, { recursive: true, force: true });
}, { timeout: 2 * LAUNCH_MILLIS });
const limit = { timeout: TEST_MILLIS };

async function withPage(body) {
  const { context, page } = await openPage(world);
  page.on('dialog', (dialog) => dialog.accept());
  try {
    await body(page, context);
  } finally {
    await context.close();
  }
}

async function message(page) {
  return page.$eval('#files-message', (m) => (m.hidden ? '' : m.textContent));
}

// Files put on the drive the two ways a person does it.
const WAYS = {
  async 'the Files button'(page, files) {
    const folder = mkdtempSync(join(work, 'put-'));
    for (const [name, bytes] of files) writeFileSync(join(folder, name), bytes);
    await page.click('#files-open');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#files-put')]);
    await chooser.accept(files.map(([name]) => join(folder, name)));
    await page.waitForFunction(() => !document.getElementById('files-message').hidden);
    await page.click('#files-close');
  },
  async 'a drop'(page, files) {
    await page.evaluate((list) => {
      const data = new DataTransfer();
      for (const [name, bytes] of list) data.items.add(new File([new Uint8Array(bytes)], name));
      document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, files.map(([name, bytes]) => [name, [...bytes]]));
    await page.waitForFunction(() => !document.getElementById('files-message').hidden);
  },
};

// Every file of drive C: and a digest of its bytes.
function driveContents(page) {
  return page.evaluate(() => {
    const out = {};
    const walk = (path, rel) => {
      for (const name of FS.readdir(path).filter((n) => n !== '.' && n !== '..')) {
        const full = path + '/' + name;
        if (FS.isDir(FS.stat(full).mode)) {
          out[rel + name + '/'] = 'folder';
          walk(full, rel + name + '/');
        } else {
          let h = 0x811c9dc5;
          for (const byte of FS.readFile(full)) h = Math.imul(h ^ byte, 16777619) >>> 0;
          out[rel + name] = `${FS.stat(full).size}:${h}`;
        }
      }
    };
    walk('/zef/c', '');
    return out;
  });
}

const kept = (page) => page.waitForFunction(() => !window.zef.storage.dirty && !window.zef.storage.syncing);

// Downloads of this browser context land in a folder of their own.
async function downloadsTo(context) {
  const folder = mkdtempSync(join(work, 'downloads-'));
  const session = await world.browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, browserContextId: context.id });
  return folder;
}
async function downloaded(folder, name) {
  const path = join(folder, name);
  for (let i = 0; i < 200 && !existsSync(path); ++i) await new Promise((r) => setTimeout(r, 50));
  assert.ok(existsSync(path), `${name} was not downloaded (${readdirSync(folder).join(', ')})`);
  return path;
}

describe('files on the page', () => {
  test('makes the DOS names the window makes', limit, () => withPage(async (page) => {
    const rows = readFileSync(join(ROOT, 'tests/fixtures/dos_names.tsv'), 'utf8').split('\n')
      .filter((line) => line && !line.startsWith('#')).map((line) => line.split('\t'));
    const made = await page.evaluate((hosts) => hosts.map((h) => window.zefFiles.dosName(h)), rows.map(([host]) => host));
    rows.forEach(([host, wanted], i) => {
      if (wanted === '-') assert.ok(made[i].name === '' && made[i].refusal, `${host}: ${JSON.stringify(made[i])}`);
      else assert.deepEqual(made[i], { name: wanted, refusal: '' }, host);
    });
  }));

  for (const [way, put] of Object.entries(WAYS)) {
    test(`puts a .zdi and a .bmg on drive C: by ${way}, which Run opens and Options takes as wallpaper`, limit,
      () => withPage(async (page) => {
        await put(page, [['My Note.zdi', ITEM], ['Stripes.bmg', STRIPES]]);
        const said = await message(page);
        assert.match(said, /as C:\\ZEF\\DESKTOP\\MYNOTE\.ZDI\./);
        assert.match(said, /as C:\\ZEF\\STRIPES\.BMG\./);
        const files = { 'zef/desktop/mynote.zdi': ITEM, 'zef/stripes.bmg': STRIPES };
        // The new wallpaper draws the desktop anew, with the new item's icon.
        const wallpaper = [...OPEN_OPTIONS, OPEN_WALLPAPER, ['type', 'stripes.bmg'], ['key', 'Enter'], OK];
        await play(page, wallpaper);
        assert.equal(difference(await pageScreen(page), headlessScreen(wallpaper, files)), null, 'the wallpaper');
        const open = [...wallpaper, FILE_MENU, RUN, ['type', 'desktop\\mynote.zdi'], ['key', 'Enter']];
        await play(page, open.slice(wallpaper.length));
        assert.equal(difference(await pageScreen(page), headlessScreen(open, files)), null, 'the item opened');
        const ini = await page.evaluate(() => FS.readFile('/zef/c/zef/zef2.ini', { encoding: 'utf8' }));
        assert.match(ini, /^background=stripes\.bmg\r?$/im);
      }));
  }

  test('says why a file cannot go on drive C:, and puts the others', limit, () => withPage(async (page) => {
    const big = new Uint8Array(33 * 1024 * 1024);
    await page.evaluate((size) => {
      const data = new DataTransfer();
      data.items.add(new File(['x'], 'con.txt'));
      data.items.add(new File(['x'], '.profile'));
      data.items.add(new File([new Uint8Array(size)], 'big.dat'));
      data.items.add(new File(['mine'], 'a long name.text'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, big.length);
    await page.waitForFunction(() => !document.getElementById('files-message').hidden);
    const said = await message(page);
    assert.match(said, /con\.txt was not put on drive C: because CON is the name of a DOS device\./);
    assert.match(said, /\.profile was not put on drive C: because its name has nothing before the dot/);
    assert.match(said, /big\.dat was not put on drive C: because it is 33 MB, more than the 32 MB/);
    assert.match(said, /Put a long name\.text on drive C: as C:\\ZEF\\ALONGNAM\.TEX\./);
    const names = await page.evaluate(() => FS.readdir('/zef/c/zef'));
    assert.ok(names.includes('alongnam.tex'), names.join(' '));
    assert.ok(!names.some((n) => /^(con|big)/i.test(n)), names.join(' '));
  }));

  test('downloads the drive as a .zip before Start afresh, and brings it back equal', limit,
    () => withPage(async (page, context) => {
      await WAYS['a drop'](page, [['mine.txt', Buffer.from('my own words\r\n')], ['Stripes.bmg', STRIPES]]);
      await page.evaluate(() => {
        FS.unlink('/zef/c/zef/hills.bmg');
        FS.mkdir('/zef/c/zef/work');
        FS.writeFile('/zef/c/zef/work/notes.txt', 'notes');
      });
      await kept(page);
      const before = await driveContents(page);
      const folder = await downloadsTo(context);
      await page.click('#afresh');
      await page.click('#afresh-download');
      const zip = await downloaded(folder, 'zef2-drive-c.zip');
      await Promise.all([page.waitForNavigation(), page.click('#afresh-go')]);
      await page.waitForFunction(() => window.zef && window.zef.frames > 0, { timeout: 20000 });
      await settle(page);
      const afresh = await driveContents(page);
      assert.equal(afresh['zef/mine.txt'], undefined, 'Start afresh kept a file of the old drive');
      assert.notEqual(afresh['zef/hills.bmg'], undefined);

      await page.click('#files-open');
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#files-unzip')]);
      await Promise.all([page.waitForNavigation({ timeout: 20000 }), chooser.accept([zip])]);
      await page.waitForFunction(() => window.zef && window.zef.frames > 0, { timeout: 20000 });
      await settle(page);
      assert.deepEqual(await driveContents(page), before);
    }));

  test('downloads one file of the drive from the Files panel', limit, () => withPage(async (page, context) => {
    const folder = await downloadsTo(context);
    await page.click('#files-open');
    await page.evaluate(() => [...document.querySelectorAll('#files-list button')]
      .find((b) => b.title === 'Download C:\\ZEF\\ZEF2.INI').click());
    const ini = await downloaded(folder, 'zef2.ini');
    assert.deepEqual(readFileSync(ini), readFileSync(join(ROOT, 'data/zef/zef2.ini')));
  }));

  test('refuses a .zip that holds no drive C:', limit, () => withPage(async (page) => {
    const refusal = await page.evaluate(async () => {
      const read = await window.zefFiles.readDriveZip(new Uint8Array([80, 75, 5, 6, ...new Array(18).fill(0)]));
      return read.refusal;
    });
    assert.match(refusal, /no ZEFDIR\.INI at its top/);
  }));

  const breakages = {
    'a broken zef2.ini': [() => FS.writeFile('/zef/c/zef/zef2.ini', 'saver=randomblock\r\nbackground=weave\r\n'),
      ['C:\\ZEF\\ZEF2.INI (changed)']],
    'a deleted wallpaper': [() => FS.unlink('/zef/c/zef/weave.bmg'), ['C:\\ZEF\\WEAVE.BMG (missing)']],
  };
  for (const [name, [breakIt, replaced]] of Object.entries(breakages)) {
    test(`repairs the drive after ${name}, keeping the user's own files`, limit, () => withPage(async (page) => {
      await WAYS['a drop'](page, [['mine.txt', Buffer.from('my own words\r\n')]]);
      await page.evaluate(breakIt);
      await kept(page);
      await load(page, page.url());
      assert.equal(await page.$eval('#ended-ways', (e) => e.hidden), true, 'the ways back before the shell ended');
      await play(page, [['key', 'Enter']]);
      await page.waitForFunction(() => !document.getElementById('ended').hidden);
      assert.equal(await page.$eval('#ended-ways', (e) => e.hidden), false, 'no way back on the error screen');
      await page.click('#ended-repair');
      const listed = await page.$$eval('#repair-list li', (items) => items.map((i) => i.textContent));
      assert.deepEqual(listed, replaced);
      await page.click('#repair-go');
      await page.click('#again');
      await settle(page);
      assert.equal(difference(await pageScreen(page), headlessScreen([])), null, 'the shell did not start again');
      const mine = await page.evaluate(() => FS.readFile('/zef/c/zef/mine.txt', { encoding: 'utf8' }));
      assert.equal(mine, 'my own words\r\n');
    }));
  }
});
