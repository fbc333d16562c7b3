// What the page's tests share: the browser, the page's server, the headless shell's screenshot of
// the same steps on the same disk, and the comparison of the two screens.
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync, inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from '../static_server.mjs';

export const W = 640, H = 350;
const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const PAGE_FOLDER = process.env.ZEF_WEB_BUILD || join(ROOT, 'build-web/page');
const ZEF = process.env.ZEF_BINARY || join(ROOT, 'build/zef');
// The menu bar's clock shows the browser's time of day, the headless clock its own.
export const CLOCK = { x1: 495, y1: 0, x2: 590, y2: 11 };

// How long the browser has to start and answer, and how long a test may take in all.
export const LAUNCH_MILLIS = 30000;
export const TEST_MILLIS = 120000;

// ZEF_BROWSER names another Chromium to run.
export function browserPath() {
  if (process.env.ZEF_BROWSER) return process.env.ZEF_BROWSER;
  for (const path of ['/usr/bin/chromium-headless-shell', '/usr/bin/chromium']) if (existsSync(path)) return path;
  throw new Error('no Chromium: install chromium-headless-shell');
}

// The page's server (of the built page, or of another folder) and a browser. A browser that
// cannot start rejects with its reason, and the server is closed again, so that nothing is left
// to keep the process alive.
export async function start(folder = PAGE_FOLDER) {
  const executablePath = browserPath();
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-default-apps',
    '--disable-sync', '--no-first-run', '--no-default-browser-check', '--disable-gpu',
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  if (executablePath.endsWith('/chromium')) args.push('--headless=new');
  const { server, url } = await serve(folder);
  try {
    const browser = await puppeteer.launch({ executablePath, args, headless: true, timeout: LAUNCH_MILLIS });
    return { server, url, browser };
  } catch (error) {
    server.close();
    throw new Error(`the browser ${executablePath} did not start: ${error.message}`);
  }
}

// Ends what start made: the browser, killed when it has not closed within LAUNCH_MILLIS, then
// the server and the connections it still holds.
export async function stop(world) {
  if (!world) return;
  const closed = world.browser.close().then(() => true, () => true);
  const late = new Promise((done) => setTimeout(done, LAUNCH_MILLIS, false).unref());
  if (!(await Promise.race([closed, late]))) world.browser.process()?.kill('SIGKILL');
  world.server.close();
  world.server.closeAllConnections();
}

// A page of its own browser profile (so its own empty storage), the desktop shown. beforeLoad(page)
// may prepare the page before its first load.
export async function openPage(world, { touch = false, beforeLoad = null } = {}) {
  const context = await world.browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.setViewport({ width: 800, height: 640, hasTouch: touch, isMobile: touch });
  if (beforeLoad) await beforeLoad(page);
  await load(page, world.url);
  return { context, page };
}

// body(page) on a page that openPage made, closed again whatever the body does.
export async function withOpenPage(world, options, body) {
  const { context, page } = await openPage(world, options);
  try {
    await body(page);
  } finally {
    await context.close();
  }
}

export async function load(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.zef && window.zef.frames > 0, { timeout: 20000 });
  await settle(page);
}

// Waits until the screen (pointer, cursor and clock aside) has not changed for a while and the
// shell is idle, waiting for input (not playing a sound, say, which a click would cut short).
export async function settle(page, quiet = 300) {
  await page.evaluate(async (clock, quietMillis) => {
    const hash = () => {
      let h = 0;
      const indices = window.zef.indices;
      for (let y = 0; y < 350; ++y)
        for (let x = 0; x < 640; ++x)
          if (y > clock.y2 || x < clock.x1 || x > clock.x2) h = (h * 31 + indices[y * 640 + x]) | 0;
      return h;
    };
    let last = hash(), since = performance.now();
    const deadline = since + 10000;
    // Quiet, not busy, and every key and click handed over taken: a slow shell has not yet seen
    // the last one, however long the screen has stood still.
    const resting = () => performance.now() - since >= quietMillis && performance.now() - window.zef.busyAt >= quietMillis &&
      window.zef.pending() === 0;
    while (!resting() && performance.now() < deadline) {
      await new Promise((r) => setTimeout(r, 50));
      const now = hash();
      if (now !== last) {
        last = now;
        since = performance.now();
      }
    }
  }, CLOCK, quiet);
}

// The page's client point at the middle of screen pixel (x, y).
export async function clientPoint(page, x, y) {
  const r = await page.$eval('#screen', (canvas) => {
    const b = canvas.getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x + 0.5) * r.width / W, y: r.top + (y + 0.5) * r.height / H };
}

// Steps as both hosts take them: ['click', x, y], ['type', text], ['key', name], ['tap', x, y].
export async function play(page, steps) {
  for (const [kind, a, b] of steps) {
    if (kind === 'click' || kind === 'tap') {
      const p = await clientPoint(page, a, b);
      if (kind === 'click') await page.mouse.click(p.x, p.y);
      else await page.touchscreen.tap(p.x, p.y);
    } else if (kind === 'type') {
      await page.keyboard.type(a);
    } else if (kind === 'key') {
      await page.keyboard.press(a);
    } else if (kind === 'field') {
      // What a phone's keyboard types into the page's field: text without key events.
      for (const c of a) await page.keyboard.sendCharacter(c);
    }
    await settle(page);
  }
}

function scriptOf(steps) {
  const lines = ['wait 1'];
  for (const [kind, a, b] of steps) {
    if (kind === 'click' || kind === 'tap') lines.push(`click ${a} ${b}`);
    else if (kind === 'type' || kind === 'field') lines.push(`type ${a}`);
    else if (kind === 'key') lines.push(`key ${a}`);
    lines.push('wait 0.5');
  }
  return lines;
}

// The headless shell's screen after the same steps on a fresh copy of the sample disk, with
// `files` (paths from the drive's root, and their bytes) put on it, and `options` for the program.
export function headlessScreen(steps, files = {}, options = []) {
  const work = mkdtempSync(join(tmpdir(), 'zef-web-'));
  try {
    cpSync(join(ROOT, 'data'), join(work, 'disk'), { recursive: true });
    for (const [path, bytes] of Object.entries(files)) writeFileSync(join(work, 'disk', path), bytes);
    writeFileSync(join(work, 'script.txt'), scriptOf(steps).concat(`shot ${join(work, 'shot.png')}`).join('\n') + '\n');
    execFileSync(ZEF, ['--headless', '--drive', `C=${join(work, 'disk')}`, '--script', join(work, 'script.txt'), ...options],
      { cwd: work, stdio: ['ignore', 'ignore', 'inherit'], timeout: TEST_MILLIS });
    return readPaletteIndices(join(work, 'shot.png'));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

export async function pageScreen(page) {
  return Uint8Array.from(await page.evaluate(() => Array.from(window.zef.indices)));
}

// Pixels that differ outside the areas left out, and where the first is.
export function difference(a, b, leftOut = [CLOCK]) {
  let count = 0, first = null;
  for (let y = 0; y < H; ++y)
    for (let x = 0; x < W; ++x) {
      if (leftOut.some((r) => x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2)) continue;
      if (a[y * W + x] !== b[y * W + x]) {
        ++count;
        first ??= { x, y, page: a[y * W + x], headless: b[y * W + x] };
      }
    }
  return count === 0 ? null : { count, first };
}

// The colour indices of a palette PNG as the headless shell writes them.
export function readPaletteIndices(file) {
  const png = readFileSync(file);
  let at = 8, width = 0, height = 0, depth = 0, type = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const kind = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') [width, height, depth, type] = [body.readUInt32BE(0), body.readUInt32BE(4), body[8], body[9]];
    if (kind === 'IDAT') data.push(body);
    at += 12 + length;
  }
  if (type !== 3 || width !== W || height !== H) throw new Error(`${file}: not a ${W}x${H} palette picture`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = Math.ceil(width * depth / 8);
  const rows = [];
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    const bpp = Math.max(1, depth / 8);
    for (let i = 0; i < stride; ++i) {
      const left = i >= bpp ? row[i - bpp] : 0, up = previous[i], corner = i >= bpp ? previous[i - bpp] : 0;
      if (filter === 1) row[i] += left;
      else if (filter === 2) row[i] += up;
      else if (filter === 3) row[i] += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        row[i] += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
    }
    rows.push(row);
    previous = row;
  }
  const indices = new Uint8Array(width * height);
  const perByte = 8 / depth, mask = (1 << depth) - 1;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const byte = rows[y][Math.floor(x / perByte)];
      indices[y * width + x] = depth === 8 ? byte : (byte >> (8 - depth * (1 + (x % perByte)))) & mask;
    }
  return indices;
}

// The sizes of the files named in folder, raw and gzip -9, each and in all, for the benchmarks.
export function printSizes(folder, names) {
  const kb = (n) => (n / 1024).toFixed(1) + ' KiB';
  let raw = 0, packed = 0;
  const width = Math.max(17, ...names.map((name) => name.length));
  for (const name of [...names].sort()) {
    const bytes = readFileSync(join(folder, name));
    const gz = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    console.log(`  ${name.padEnd(width)} ${kb(bytes.length).padStart(10)} ${kb(gz).padStart(10)}`);
  }
  console.log(`  ${'all'.padEnd(width)} ${kb(raw).padStart(10)} ${kb(packed).padStart(10)}`);
}
