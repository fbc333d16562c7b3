// Measures real DOS programs in the page (headless Chromium): the download the first program
// adds (the emulator's files and the page's worker script, raw and gzip -9), the time from Enter
// in the Run dialog to the program's first frame, cold (the first program of a fresh browser) and
// warm (the next ones), from its end to the shell's next frame, and the memory after each of five
// warm programs, which should stay flat. Memory is read after the garbage collector has run
// (CDP's HeapProfiler.collectGarbage, twice): the page's JavaScript heap (what it holds) and the
// resident memory of the browser and all its processes (the emulator's worker and its
// WebAssembly memory among them).
// Each round starts a browser of its own on each page in turn, so that pages compared (another
// build's folder named with --against) alternate and meet the same machine.
// Usage: node bench/web_dos.mjs [--rounds N] [--against PAGE_FOLDER]
//        (after the web build, with npm ci run in web and in web/test)
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { PAGE_FOLDER, openPage, play, printSizes, start, stop } from '../web/test/support.mjs';
import { dosProgram } from '../web/test/dos_program.mjs';

const option = (name) => {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const options = { rounds: option('rounds'), against: option('against') };
const ROUNDS = Math.max(1, Number(options.rounds) || 5);
const WARM = 5;
const RUN = [['click', 30, 5], ['click', 30, 82]];
const pages = [['this build', PAGE_FOLDER]];
if (options.against) pages.unshift(['against', options.against]);

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];
const ms = (x) => x.toFixed(0);
const mib = (x) => x.toFixed(1);

for (const [name, folder] of pages) {
  console.log(`download the first DOS program adds, ${name} (raw / gzip -9):`);
  const emulators = join(folder, 'emulators');
  const files = readdirSync(emulators).filter((n) => /\.(js|wasm)$/.test(n)).map((n) => 'emulators/' + n);
  if (existsSync(join(folder, 'dos_worker.js'))) files.push('dos_worker.js');
  printSizes(folder, files);
}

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

// One fresh browser on the page: a cold program and WARM warm ones, from the Run dialog.
async function round(folder) {
  const world = await start(folder);
  try {
    const { page } = await openPage(world);
    const cdp = await page.createCDPSession();
    await page.evaluate((bytes) => {
      FS.writeFile('/zef/c/zef/prog.exe', Uint8Array.from(bytes));
      // Each frame the shell presents, and when.
      const present = window.zef.present;
      window.shellFrames = [];
      window.zef.present = (...args) => { window.shellFrames.push(performance.now()); return present(...args); };
      document.addEventListener('keydown', (event) => { if (event.key === 'Enter') window.enterAt = performance.now(); }, true);
    }, Array.from(dosProgram()));
    const pid = world.browser.process().pid;
    const memory = async () => {
      for (let i = 0; i < 2; ++i) await cdp.send('HeapProfiler.collectGarbage');
      await new Promise((resolve) => setTimeout(resolve, 200));
      const { JSHeapUsedSize } = await page.metrics();
      return { heap: JSHeapUsedSize / 1048576, rss: browserMemory(pid) };
    };
    const result = { starts: [], backs: [], memory: [await memory()] };
    for (let run = 0; run <= WARM; ++run) {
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
      result.starts.push(toFirst);
      result.backs.push(toShell);
      await page.waitForFunction(() => !window.zef.storage.dirty && !window.zef.storage.syncing, { timeout: 30000 });
      result.memory.push(await memory());
    }
    return result;
  } finally {
    await stop(world);
  }
}

// The least-squares slope of readings, per program.
function slope(ys) {
  const n = ys.length, mx = (n - 1) / 2, my = ys.reduce((a, b) => a + b, 0) / n;
  let num = 0, den = 0;
  ys.forEach((y, x) => { num += (x - mx) * (y - my); den += (x - mx) ** 2; });
  return num / den;
}

const results = new Map(pages.map(([name]) => [name, []]));
for (let r = 0; r < ROUNDS; ++r) {
  for (const [name, folder] of r % 2 ? [...pages].reverse() : pages) results.get(name).push(await round(folder));
}

for (const [name, rounds] of results) {
  const cold = rounds.map((x) => x.starts[0]);
  const warm = rounds.flatMap((x) => x.starts.slice(1));
  const backs = rounds.flatMap((x) => x.backs.slice(1));
  const range = (xs) => `min ${ms(sorted(xs)[0])}, median ${ms(median(xs))}, max ${ms(sorted(xs).at(-1))} ms`;
  console.log(`\n${name}, ${rounds.length} rounds of a cold program and ${WARM} warm ones:`);
  console.log(`  Enter to the program's first frame: cold ${range(cold)}; warm ${range(warm)}`);
  console.log(`  the program's end to the shell's next frame, warm: ${range(backs)} ` +
    `(each: ${sorted(backs).map(ms).join(' ')}); cold ${range(rounds.map((x) => x.backs[0]))}`);
  // After the cold program (its module compiled and kept) and each warm one.
  for (const [what, key, unit] of [['the page\'s JavaScript heap', 'heap', 'MiB'], ['the browser\'s resident memory', 'rss', 'MiB']]) {
    console.log(`  ${what} after GC: before, after the cold program and after each warm one (${unit}):`);
    for (const x of rounds) console.log('    ' + x.memory.map((m) => mib(m[key])).join(', '));
    const slopes = rounds.map((x) => slope(x.memory.slice(2).map((m) => m[key])));
    console.log(`    growth over the warm programs after the first: median ${(median(slopes) * 1024).toFixed(0)} KiB a program ` +
      `(rounds: ${slopes.map((s) => (s * 1024).toFixed(0)).join(', ')})`);
  }
}
