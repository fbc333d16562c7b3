// Measures real DOS programs in the page (headless Chromium): the download the first program
// adds (the emulator's files, raw and gzip -9), the time from Enter in the Run dialog to the
// program's first frame and from its end to the shell's next frame, cold (the first program of
// the page) and warm (the next ones), and the memory of all the browser's processes after each of
// five programs, which should stay flat.
// Usage: node bench/web_dos.mjs   (after the web build, with npm ci run in web and in web/test)
import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { PAGE_FOLDER, openPage, play, printSizes, start, stop } from '../web/test/support.mjs';
import { dosProgram } from '../web/test/dos_program.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const RUN = [['click', 30, 5], ['click', 30, 82]];

console.log('download the first DOS program adds (raw / gzip -9):');
const folder = join(PAGE_FOLDER, 'emulators');
printSizes(folder, readdirSync(folder).filter((n) => /\.(js|wasm)$/.test(n)));

// The resident memory of the browser and all its processes, in MiB.
function browserMemory(pid) {
  const table = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,rss=']).toString().trim().split('\n')
    .map((line) => line.trim().split(/\s+/).map(Number));
  const tree = new Set([pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, parent] of table) if (tree.has(parent) && !tree.has(p)) { tree.add(p); grew = true; }
  }
  return table.filter(([p]) => tree.has(p)).reduce((sum, [, , rss]) => sum + rss, 0) / 1024;
}

const world = await start();
const { context, page } = await openPage(world);
await page.evaluate((bytes) => {
  FS.writeFile('/zef/c/zef/prog.exe', Uint8Array.from(bytes));
  // Each frame the shell presents, and when.
  const present = window.zef.present;
  window.shellFrames = [];
  window.zef.present = (...args) => { window.shellFrames.push(performance.now()); return present(...args); };
  document.addEventListener('keydown', (event) => { if (event.key === 'Enter') window.enterAt = performance.now(); }, true);
}, Array.from(dosProgram()));
const pid = world.browser.process().pid;
const memory = [browserMemory(pid)];
const starts = [], backs = [];
for (let run = 0; run < 6; ++run) {
  await play(page, RUN);
  await page.keyboard.type('c:\\zef\\prog.exe');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.ZefDos.state.running && window.ZefDos.state.firstFrameAt !== null, { timeout: 30000 });
  await page.keyboard.press('k');
  await page.waitForFunction((runs) => window.ZefDos.state.runs > runs && !window.ZefDos.state.running, { timeout: 30000 }, run);
  await page.waitForFunction(() => window.shellFrames.some((t) => t > window.ZefDos.state.endedAt), { timeout: 30000 });
  const [toFirst, toShell] = await page.evaluate(() => {
    const s = window.ZefDos.state;
    return [s.firstFrameAt - window.enterAt, window.shellFrames.find((t) => t > s.endedAt) - s.endedAt];
  });
  starts.push(toFirst);
  backs.push(toShell);
  await page.evaluate(() => new Promise((r) => setTimeout(r, 500)));
  if (run > 0) memory.push(browserMemory(pid));
}
const ms = (xs) => xs.map((x) => x.toFixed(0)).join(', ');
console.log(`Enter to the program's first frame: cold ${starts[0].toFixed(0)} ms, warm median ` +
  `${median(starts.slice(1)).toFixed(0)} ms (${ms(starts.slice(1))})`);
console.log(`the program's end to the shell's next frame: cold ${backs[0].toFixed(0)} ms, warm median ` +
  `${median(backs.slice(1)).toFixed(0)} ms (${ms(backs.slice(1))})`);
console.log(`browser memory (RSS, all processes): before ${memory[0].toFixed(0)} MiB, after each of five warm ` +
  `programs ${memory.slice(1).map((m) => m.toFixed(0)).join(', ')} MiB`);
await context.close();
await stop(world);
