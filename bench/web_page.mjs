// Measures the page in headless Chromium: load to the first desktop frame, download size, the
// tab's processor use idle and with the pointer moving, input-to-frame latency, sound latency.
// Usage: node bench/web_page.mjs   (after the web build; run web/test's npm ci once)
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { PAGE_FOLDER, clientPoint, load, openPage, settle, start, stop } from '../web/test/support.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)];
const kb = (n) => (n / 1024).toFixed(1) + ' KiB';

console.log('download size (raw / gzip -9):');
let raw = 0, packed = 0;
// Every file of the page's folder that a first visit fetches: all that a server hands out, but
// the zip library, which the Files panel fetches only when a .zip is made or read.
const pageFiles = readdirSync(PAGE_FOLDER, { withFileTypes: true })
  .filter((entry) => entry.isFile() && entry.name !== 'jszip.js');
for (const file of pageFiles.map((entry) => entry.name).sort()) {
  const bytes = readFileSync(join(PAGE_FOLDER, file));
  const gz = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  packed += gz;
  console.log(`  ${file.padEnd(17)} ${kb(bytes.length).padStart(10)} ${kb(gz).padStart(10)}`);
}
console.log(`  ${'all'.padEnd(17)} ${kb(raw).padStart(10)} ${kb(packed).padStart(10)}`);

const world = await start();
const { context, page } = await openPage(world);
const firsts = [await page.evaluate(() => window.zef.firstFrameAt)];
for (let i = 0; i < 4; ++i) {
  await load(page, world.url);
  firsts.push(await page.evaluate(() => window.zef.firstFrameAt));
}
console.log(`load to first desktop frame: first visit ${firsts[0].toFixed(0)} ms, ` +
  `later visits median ${median(firsts.slice(1)).toFixed(0)} ms (${firsts.slice(1).map((x) => x.toFixed(0)).join(', ')})`);

const session = await page.createCDPSession();
await session.send('Performance.enable');
async function busy(seconds, during) {
  const metric = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const before = await metric();
  const t0 = Date.now();
  await during(seconds * 1000);
  const after = await metric();
  const wall = (Date.now() - t0) / 1000;
  return (100 * (after.TaskDuration - before.TaskDuration) / wall).toFixed(2) + ' % of one core';
}
await settle(page);
console.log('processor use, idle desktop:', await busy(5, sleep));
await page.evaluate(() => { window.zef.latencies.length = 0; });
const moving = await busy(5, async (ms) => {
  const end = Date.now() + ms;
  for (let i = 0; Date.now() < end; ++i) {
    const p = await clientPoint(page, 100 + (i * 7) % 400, 100 + (i * 3) % 200);
    await page.mouse.move(p.x, p.y);
    await sleep(16);
  }
});
console.log('processor use, pointer moving:', moving);
const moves = await page.evaluate(() => [...window.zef.latencies]);
console.log(`input-to-frame latency, pointer moves: median ${median(moves).toFixed(1)} ms, 95th ${p95(moves).toFixed(1)} ms (${moves.length} frames)`);

// The menu sound: a click on a title opens its menu and plays it.
const sound = [];
for (let i = 0; i < 5; ++i) {
  const p = await clientPoint(page, 30, 5);
  await page.mouse.click(p.x, p.y);
  for (let k = 0; k < 6; ++k) {
    await sleep(25);
    const s = await page.evaluate(() => (window.zef.audioRunning() && window.zef.audio.queued > 0 ? window.zef.soundLatency() : null));
    if (s !== null) sound.push(s * 1000);
  }
  await page.keyboard.press('Escape');
  await page.mouse.click(p.x + 300, p.y + 200);
  await settle(page);
}
const audioState = await page.evaluate(() => {
  const c = window.zef.audio.context;
  return c ? { state: c.state, base: c.baseLatency, output: c.outputLatency } : null;
});
console.log('audio context:', JSON.stringify(audioState));
console.log(sound.length ? `sound latency while the menu sound plays: median ${median(sound).toFixed(1)} ms, most ${Math.max(...sound).toFixed(1)} ms` : 'sound latency: no sound reached the worklet');
await context.close();
await stop(world);
