// Measures the page in headless Chromium: load to the first desktop frame, download size, the
// tab's processor use idle and with the pointer moving, input-to-frame latency, the menu sound's
// latency after a silence, and the idle processor use before the first click and after sound has
// played, both the tab's main thread and all of the browser's processes.
// Usage: node bench/web_page.mjs   (after the web build; run web/test's npm ci once)
//        ZEF_WEB_BUILD=/path/to/page node bench/web_page.mjs   measures another build's page
import { readFileSync, readdirSync } from 'node:fs';
import { PAGE_FOLDER, clientPoint, load, openPage, printSizes, settle, start, stop } from '../web/test/support.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)];

console.log('download size (raw / gzip -9):');
// Every file of the page's folder that a first visit fetches: all that a server hands out, but
// the zip library, which the Files panel fetches only when a .zip is made or read.
const pageFiles = readdirSync(PAGE_FOLDER, { withFileTypes: true })
  .filter((entry) => entry.isFile() && entry.name !== 'jszip.js');
printSizes(PAGE_FOLDER, pageFiles.map((entry) => entry.name));

const world = await start();
const { context, page } = await openPage(world);
const firsts = [await page.evaluate(() => window.zef.firstFrameAt)];
for (let i = 0; i < 4; ++i) {
  await load(page, world.url);
  firsts.push(await page.evaluate(() => window.zef.firstFrameAt));
}
console.log(`load to first desktop frame: first visit ${firsts[0].toFixed(0)} ms, ` +
  `later visits median ${median(firsts.slice(1)).toFixed(0)} ms (${firsts.slice(1).map((x) => x.toFixed(0)).join(', ')})`);

// Processor time so far of the browser and every process below it, in seconds.
function browserSeconds(root) {
  const parent = new Map(), ticks = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
      parent.set(+pid, +fields[1]);
      ticks.set(+pid, +fields[11] + +fields[12]);
    } catch {
      // ended meanwhile
    }
  }
  const within = (pid) => pid === root || (parent.has(pid) && pid > 1 && within(parent.get(pid)));
  let sum = 0;
  for (const [pid, t] of ticks) if (within(pid)) sum += t;
  return sum / 100;  // USER_HZ
}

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
// The tab's main thread and the whole browser, idle for a span.
const browserPid = world.browser.process().pid;
async function idle(seconds) {
  const b0 = browserSeconds(browserPid), t0 = Date.now();
  const tab = await busy(seconds, sleep);
  const all = (100 * (browserSeconds(browserPid) - b0) / ((Date.now() - t0) / 1000)).toFixed(2);
  return `${tab} (tab), ${all} % (all the browser's processes)`;
}
await settle(page);
console.log('processor use, idle desktop before the first click:', await idle(10));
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

// The menu sound: a click on a title opens its menu and plays it. The first click starts the
// page's sound; each later one comes after a silence long enough for the sound to rest. What the
// page hands the worklet is watched: the click to the first block of the sound handed over, then
// the sound's latency from there (the worklet's queue and the context's own latency).
const title = await clientPoint(page, 30, 5), away = await clientPoint(page, 330, 205);
async function menuSound() {
  await page.evaluate(() => { if (window.soundWatch) window.soundWatch.armed = true; });
  await page.mouse.click(title.x, title.y);
  const latencies = [];
  for (let k = 0; k < 6; ++k) {
    await sleep(25);
    const s = await page.evaluate(() => (window.zef.audioRunning() && window.zef.audio.queued > 0 ? window.zef.soundLatency() : null));
    if (s !== null) latencies.push(s * 1000);
  }
  await page.keyboard.press('Escape');
  await page.mouse.click(away.x, away.y);
  await settle(page);
  return latencies;
}
await menuSound();
await page.waitForFunction(() => window.zef.audio.node, { timeout: 5000 });
await page.evaluate(() => {
  const watch = (window.soundWatch = { armed: false, clickAt: null, handedAt: null, reports: 0 });
  document.querySelector('canvas').addEventListener('pointerdown', () => {
    if (!watch.armed) return;
    watch.armed = false;
    watch.clickAt = performance.now();
    watch.handedAt = null;
  }, true);
  const port = window.zef.audio.node.port;
  const post = port.postMessage.bind(port);
  port.postMessage = (message, transfer) => {
    const block = message.held || message;  // the sound held while the context woke, or a block
    if (watch.handedAt === null && watch.clickAt !== null && block.some((s) => s !== 0)) watch.handedAt = performance.now();
    post(message, transfer);
  };
  port.addEventListener('message', () => ++watch.reports);
});
const handed = [], sound = [];
for (let i = 0; i < 7; ++i) {
  await sleep(2000);
  sound.push(...await menuSound());
  const { clickAt, handedAt } = await page.evaluate(() => window.soundWatch);
  if (handedAt !== null) handed.push(handedAt - clickAt);
}
const audioState = await page.evaluate(() => {
  const c = window.zef.audio.context;
  return c ? { state: c.state, base: c.baseLatency, output: c.outputLatency } : null;
});
console.log('audio context:', JSON.stringify(audioState));
const figures = (xs) => `median ${median(xs).toFixed(1)} ms, least ${Math.min(...xs).toFixed(1)}, most ${Math.max(...xs).toFixed(1)} ms (${xs.length})`;
console.log(handed.length ? `menu sound after 2 s of silence, click to its first block in the worklet: ${figures(handed)}` : 'menu sound: no block reached the worklet');
console.log(sound.length ? `sound latency while the menu sound plays: ${figures(sound)}` : 'sound latency: no sound reached the worklet');
await sleep(2000);
const reports0 = await page.evaluate(() => window.soundWatch.reports);
console.log('processor use, idle desktop after sound has played:', await idle(10));
const reports = (await page.evaluate(() => window.soundWatch.reports)) - reports0;
console.log(`the worklet's reports to the page meanwhile: ${(reports / 10).toFixed(1)} a second; audio context ${await page.evaluate(() => window.zef.audio.context.state)}`);
await context.close();
await stop(world);
