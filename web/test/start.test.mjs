// A browser that cannot start fails the browser tests at once, with its reason, and leaves nothing
// open behind it: the process that asked ends by itself.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';
import { LAUNCH_MILLIS } from './support.mjs';

const SUPPORT = new URL('./support.mjs', import.meta.url).href;
const work = mkdtempSync(join(tmpdir(), 'zef-browser-'));
after(() => rmSync(work, { recursive: true, force: true }));

// A "browser" that says why it cannot run and ends.
const broken = join(work, 'broken-browser');
writeFileSync(broken, '#!/bin/sh\necho "zef-test: this browser cannot start" >&2\nexit 1\n');
chmodSync(broken, 0o755);

// start() in a process of its own, which must end of itself well before the launch's time limit.
function startIn(env) {
  const began = Date.now();
  const run = spawnSync(process.execPath, ['--input-type=module', '-e',
    `import { start } from ${JSON.stringify(SUPPORT)};
     try { await start(); console.log('started'); } catch (error) { console.error(error.message); process.exitCode = 1; }`],
  { env: { ...process.env, ...env }, encoding: 'utf8', timeout: LAUNCH_MILLIS });
  return { ...run, millis: Date.now() - began };
}

describe('a browser that cannot start', () => {
  const cases = [
    { what: 'exits at once', env: { ZEF_BROWSER: broken }, reason: 'zef-test: this browser cannot start' },
    { what: 'has no folder for its profile', env: { TMPDIR: join(work, 'none-such') }, reason: 'none-such' },
    { what: 'is not there', env: { ZEF_BROWSER: join(work, 'no-browser') }, reason: 'no-browser' },
  ];
  for (const { what, env, reason } of cases) {
    test(`that ${what} fails start() with its reason, and nothing is left open`, { timeout: 2 * LAUNCH_MILLIS }, () => {
      const run = startIn(env);
      assert.equal(run.signal, null, `start() did not end within ${LAUNCH_MILLIS} ms:\n${run.stdout}${run.stderr}`);
      assert.equal(run.status, 1, run.stdout + run.stderr);
      assert.match(run.stderr, /did not start/);
      assert.ok(run.stderr.includes(reason), `the reason is not told:\n${run.stderr}`);
      assert.ok(run.millis < LAUNCH_MILLIS / 2, `it took ${run.millis} ms`);
    });
  }
});
