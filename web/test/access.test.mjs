// The page's accessible tree beside the canvas: the layers the host hands over, as Chromium's
// accessibility tree holds them; a control chosen in the tree clicking the screen at its place;
// the keys still the shell's; the live region; axe-core's check of the page.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import {
  CLOCK, LAUNCH_MILLIS, TEST_MILLIS, difference, headlessScreen, load, pageScreen, play, settle, start, stop,
  withOpenPage,
} from './support.mjs';

const FILE_MENU = ['click', 30, 5], RUN = ['click', 30, 82];
const SYSTEM_MENU = ['click', 5, 5], DOS_SHELL = [SYSTEM_MENU, ['click', 30, 42]];
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let world;
before(async () => { world = await start(); }, { timeout: 2 * LAUNCH_MILLIS });
after(() => stop(world), { timeout: 2 * LAUNCH_MILLIS });
const limit = { timeout: TEST_MILLIS };
const withPage = (options, body) => withOpenPage(world, options, body);

// The Mouse window's readout shows where the pointer is: the tree clicks a control's middle, which
// may be another pixel than the one the steps click.
const READOUT = { x1: 527, y1: 40, x2: 633, y2: 50 };

async function assertSameAsHeadless(page, steps, leftOut = [CLOCK]) {
  const diff = difference(await pageScreen(page), headlessScreen(steps), leftOut);
  assert.equal(diff, null, `the page differs from the headless shell: ${JSON.stringify(diff)}`);
}

// Layers as the host writes them (src/hosts/common/facing_json.h).
const control = (role, name, box, enabled = true) => ({ role, name, enabled, box });
const layer = (kind, title, { lines = [], controls = [], highlighted = -1, field = null } = {}) =>
  ({ kind, title, lines, controls, highlighted, field });
const DESKTOP = layer('desktop', '', {
  controls: [control('button', 'System menu', [0, 0, 11, 11]), control('title', 'File', [16, 0, 44, 11]),
    control('title', 'Edit', [52, 0, 80, 11], false), control('title', 'Options', [100, 0, 160, 11]),
    control('title', 'Control', [170, 0, 230, 11]), control('icon', 'Welcome', [10, 40, 50, 80])],
});
const FILE = layer('menu', 'File', {
  controls: [control('item', 'New...', [2, 14, 60, 22], false), control('item', 'Run...', [2, 77, 58, 87])],
  highlighted: 1,
});
const RUN_DIALOG = layer('runDialog', 'Run', { lines: ['Name:'], field: 'desk', controls: [control('button', 'Ok', [300, 200, 340, 214])] });
const PROMPT = layer('dosPrompt', 'DOS prompt', { lines: ['C:\\ZEF>dir', ' Volume in drive C is ZEF', 'C:\\ZEF>'] });

// Hands the page layers and changes, as the host does when they moved on.
async function hand(page, layers, said = []) {
  await page.evaluate((json) => window.zef.facing(json), JSON.stringify({ layers, said }));
}

// The page's accessibility tree, all of it, and the nodes in it that `match`.
async function snapshot(page) {
  return page.accessibility.snapshot({ interestingOnly: false });
}
function findAll(node, match, found = []) {
  if (match(node)) found.push(node);
  for (const child of node.children || []) findAll(child, match, found);
  return found;
}
function findOne(node, match, what) {
  const found = findAll(node, match);
  assert.equal(found.length, 1, `${what}: ${found.length} found`);
  return found[0];
}
const names = (node, role) => findAll(node, (n) => n.role === role).map((n) => n.name);
const dialogNamed = async (page, name) => findOne(await snapshot(page), (n) => n.role === 'dialog' && n.name === name, name);
const textOf = (node) => findAll(node, (n) => n.role === 'StaticText').map((n) => n.name).join('\n');

// What a screen reader's Enter does on the element of that role and name in the tree: the focus
// brought there, and a click on it.
async function choose(page, role, name) {
  const found = await page.evaluate((r, n) => {
    const element = [...document.querySelectorAll('#access [role]')].find((e) => e.getAttribute('role') === r && e.textContent === n);
    if (!element) return false;
    element.focus();
    element.click();
    return true;
  }, role, name);
  assert.ok(found, `no ${role} "${name}" in the tree`);
  await settle(page);
}

// axe-core's serious and critical findings on the page as it stands (axe injected first).
function seriousFindings(page) {
  return page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

describe('the accessible tree', () => {
  test('holds the layers it is handed: the menu bar, a menu, a dialog and its field, the DOS prompt', limit, () =>
    withPage({}, async (page) => {
      await hand(page, [DESKTOP, FILE]);
      let tree = await snapshot(page);
      const bar = findOne(tree, (n) => n.role === 'menubar', 'the menu bar');
      assert.deepEqual(names(bar, 'menuitem'), ['System menu', 'File', 'Edit', 'Options', 'Control']);
      assert.deepEqual(findAll(bar, (n) => n.disabled).map((n) => n.name), ['Edit']);
      assert.equal(findOne(bar, (n) => n.name === 'File' && n.role === 'menuitem', 'File').expanded, true);
      const menu = findOne(tree, (n) => n.role === 'menu', 'the open menu');
      assert.equal(menu.name, 'File');
      const items = findAll(menu, (n) => n.role === 'menuitem');
      assert.deepEqual(items.map((n) => [n.name, Boolean(n.disabled)]), [['New...', true], ['Run...', false]]);

      await hand(page, [DESKTOP, RUN_DIALOG]);
      tree = await snapshot(page);
      assert.equal(findAll(tree, (n) => n.role === 'menu').length, 0, 'the menu closed');
      const dialog = findOne(tree, (n) => n.role === 'dialog', 'the Run dialog');
      assert.equal(dialog.name, 'Run');
      const field = findOne(dialog, (n) => n.role === 'textbox', 'the field');
      assert.equal(field.value, 'desk');
      assert.equal(field.name, 'Name:');
      assert.deepEqual(names(dialog, 'button'), ['Ok']);
      await hand(page, [DESKTOP, { ...RUN_DIALOG, field: 'desktop\\welcome.zdi' }]);
      const changed = findOne(await snapshot(page), (n) => n.role === 'dialog', 'the Run dialog');
      assert.equal(findOne(changed, (n) => n.role === 'textbox', 'the field').value, 'desktop\\welcome.zdi');

      await hand(page, [PROMPT]);
      tree = await snapshot(page);
      assert.equal(findAll(tree, (n) => n.role === 'menubar').length, 0, 'no menu bar over the DOS prompt');
      const log = findOne(tree, (n) => n.role === 'log', 'the DOS prompt');
      assert.equal(textOf(log), PROMPT.lines.join('\n'));
    }));

  test('keeps the lines of a scrolling DOS prompt that stay, and the focus on a control that stays', limit, () =>
    withPage({}, async (page) => {
      await hand(page, [PROMPT]);
      await page.evaluate(() => { window.kept = document.querySelector('#access [role=log]').children[1]; });
      const scrolled = [...PROMPT.lines.slice(1), 'C:\\ZEF>ver', 'Zef DOS 6.22'];
      await hand(page, [{ ...PROMPT, lines: scrolled }]);
      const log = await page.evaluate(() => {
        const lines = [...document.querySelector('#access [role=log]').children];
        return { texts: lines.map((l) => l.textContent), keptFirst: lines[0] === window.kept };
      });
      assert.deepEqual(log.texts, scrolled);
      assert.equal(log.keptFirst, true, 'the line that stayed is the same element, moved up');

      await hand(page, [DESKTOP]);
      await page.evaluate(() => [...document.querySelectorAll('#access [role=menuitem]')].find((e) => e.textContent === 'Options').focus());
      await hand(page, [{ ...DESKTOP, highlighted: 2 }]);
      assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Options');
    }));

  test('says each change in its live region, the same words again too', limit, () => withPage({}, async (page) => {
    const region = () => page.evaluate(() => {
      const live = document.querySelector('#access [aria-live=polite]');
      return live && live.textContent;
    });
    await hand(page, [DESKTOP, FILE], [{ what: 'opened', kind: 'menu', sentence: 'File menu.' }]);
    assert.equal(await region(), 'File menu.');
    await hand(page, [DESKTOP, FILE], [{ what: 'highlightMoved', kind: 'menu', sentence: 'New..., unavailable.' },
      { what: 'highlightMoved', kind: 'menu', sentence: 'Run....' }]);
    assert.equal(await region(), 'New..., unavailable. Run....');
    await hand(page, [DESKTOP, FILE], [{ what: 'highlightMoved', kind: 'menu', sentence: 'Run....' },
      { what: 'highlightMoved', kind: 'menu', sentence: 'New..., unavailable.' }]);
    await hand(page, [DESKTOP, FILE], [{ what: 'highlightMoved', kind: 'menu', sentence: 'Run....' },
      { what: 'highlightMoved', kind: 'menu', sentence: 'New..., unavailable.' }]);
    assert.match(await region(), /^Run\.\.\.\. New\.\.\., unavailable\.\u00a0$/);
    // The DOS prompt's log says its own new lines.
    await hand(page, [PROMPT], [{ what: 'textChanged', kind: 'dosPrompt', sentence: 'C:\\ZEF>' }]);
    assert.match(await region(), /unavailable/);
  }));

  test('leaves the keys to the shell while the focus is in the tree', limit, () => withPage({}, async (page) => {
    await play(page, [FILE_MENU, RUN]);
    await page.focus('#access [role=menuitem]');
    await play(page, [['type', 'desktop\\']]);
    // The field in the tree shows the shell's field: keys and a phone's keyboard type into the shell's.
    await page.focus('#access input');
    await play(page, [['type', 'wel'], ['field', 'come']]);
    const field = await page.evaluate(() => ({ focused: document.activeElement.localName, value: document.activeElement.value }));
    assert.deepEqual(field, { focused: 'input', value: 'desktop\\welcome' });
    await assertSameAsHeadless(page, [FILE_MENU, RUN, ['type', 'desktop\\welcome']]);
  }));

  test('keeps the canvas named and the tree out of sight', limit, () => withPage({}, async (page) => {
    await hand(page, [DESKTOP, FILE]);
    const tree = await snapshot(page);
    findOne(tree, (n) => n.role === 'application' && n.name === 'Zef 2 screen', 'the named screen');
    const shown = await page.$eval('#access', (e) => {
      const r = e.getBoundingClientRect();
      return { width: r.width, height: r.height, display: getComputedStyle(e).display };
    });
    assert.ok(shown.width <= 1 && shown.height <= 1 && shown.display !== 'none', JSON.stringify(shown));
  }));

  test('passes axe-core\'s checks with no serious or critical finding', limit, () => withPage({}, async (page) => {
    await page.addScriptTag({ path: AXE });
    const cases = [[DESKTOP, FILE], [DESKTOP, RUN_DIALOG], [PROMPT],
      [DESKTOP, layer('calculator', 'Calculator', { field: '0', controls: [control('key', '7', [40, 185, 50, 195])] })],
      [DESKTOP, layer('printerSetup', 'Printer setup', { controls: [control('choice', 'Epson', [1, 1, 2, 2]), control('choice', 'HP', [3, 3, 4, 4])], highlighted: 0 })],
      [DESKTOP, layer('fatalError', 'Fatal error 53', { lines: ['File not found'] })]];
    for (const layers of cases) {
      await hand(page, layers);
      assert.deepEqual(await seriousFindings(page), [], layers.map((l) => l.kind).join(', '));
    }
  }));
});

describe('the tree of the running shell', () => {
  const menuTitles = (tree) => names(findOne(tree, (n) => n.role === 'menubar', 'the menu bar'), 'menuitem');
  const liveText = (page) => page.evaluate(() => document.querySelector('#access [aria-live=polite]').textContent);

  test('names the menu bar\'s titles, and a menu opened on the screen with its grey items', limit, () =>
    withPage({}, async (page) => {
      let tree = await snapshot(page);
      const titles = menuTitles(tree);
      for (const title of ['File', 'Edit', 'Options', 'Control']) assert.ok(titles.includes(title), `${title} in ${titles}`);
      assert.equal(findOne(tree, (n) => n.role === 'menuitem' && n.name === 'Edit', 'Edit').disabled, true);
      const before = await liveText(page);
      await play(page, [FILE_MENU]);
      assert.notEqual(await liveText(page), before, 'the live region said the menu');
      tree = await snapshot(page);
      const menu = findOne(tree, (n) => n.role === 'menu', 'the File menu');
      const item = (name) => findOne(menu, (n) => n.role === 'menuitem' && n.name === name, name);
      assert.equal(Boolean(item('Run...').disabled), false);
      assert.equal(item('New...').disabled, true);
    }));

  test('holds the Run dialog\'s field as it is typed, and an item\'s window once it opens', limit, () =>
    withPage({}, async (page) => {
      await play(page, [FILE_MENU, RUN, ['type', 'desktop\\welcome.zdi']]);
      const run = findOne(await snapshot(page), (n) => n.role === 'dialog', 'the Run dialog');
      assert.equal(findOne(run, (n) => n.role === 'textbox', 'its field').value, 'desktop\\welcome.zdi');
      await play(page, [['key', 'Enter']]);
      const welcome = await dialogNamed(page, 'Welcome to Zef 2');
      assert.match(textOf(welcome), /^Welcome!$/m);
    }));

  test('holds what a command writes at the DOS prompt', limit, () => withPage({}, async (page) => {
    await play(page, [...DOS_SHELL, ['type', 'echo Heard as well as seen'], ['key', 'Enter']]);
    const log = findOne(await snapshot(page), (n) => n.role === 'log', 'the DOS prompt');
    assert.match(textOf(log), /^Heard as well as seen *$/m);
  }));

  test('opens the Run dialog from the tree alone, and its field takes what is typed', limit, () =>
    withPage({}, async (page) => {
      await choose(page, 'menuitem', 'File');
      await choose(page, 'menuitem', 'Run...');
      await assertSameAsHeadless(page, [FILE_MENU, RUN], [CLOCK, READOUT]);
      findOne(await snapshot(page), (n) => n.role === 'dialog', 'the Run dialog');
      assert.equal(await page.evaluate(() => document.activeElement.closest('[role=dialog]') !== null), true,
        'the focus followed into the dialog');
      await play(page, [['type', 'desktop\\welcome.zdi'], ['key', 'Enter']]);
      await dialogNamed(page, 'Welcome to Zef 2');
    }));

  test('passes axe-core\'s checks over the shell\'s own layers', limit, () => withPage({}, async (page) => {
    await page.addScriptTag({ path: AXE });
    const welcome = [['key', 'Backspace'], ['type', 'desktop\\welcome.zdi'], ['key', 'Enter']];
    const dosPrompt = [['click', 320, 300], ...DOS_SHELL, ['type', 'dir'], ['key', 'Enter']];
    for (const steps of [[FILE_MENU], [RUN, ['type', 'x']], welcome, dosPrompt]) {
      await play(page, steps);
      assert.deepEqual(await seriousFindings(page), []);
    }
  }));
});

describe('keyboard reach from the page', () => {
  const checked = (page) => page.$eval('#keyboard-reach', (box) => box.checked);
  const front = async (page) => {
    const tree = await snapshot(page);
    const menus = findAll(tree, (n) => n.role === 'menu');
    const dialogs = findAll(tree, (n) => n.role === 'dialog');
    return { menus, dialogs };
  };

  test('?keys turns it on: the keys alone reach the Run dialog and open an item', limit, () =>
    withPage({}, async (page) => {
      await load(page, new URL('?keys', world.url).href);
      assert.equal(await checked(page), true);
      await page.focus('#screen');
      await play(page, [['key', 'F10']]);
      const { menus } = await front(page);
      assert.deepEqual(menus.map((m) => m.name), ['File']);
      const lit = await page.$$eval('#access [role=menu] [aria-current=true]', (items) => items.map((i) => i.textContent));
      assert.deepEqual(lit, ['Run...']);
      await play(page, [['key', 'Enter'], ['type', 'desktop\\welcome.zdi']]);
      const run = (await front(page)).dialogs;
      assert.equal(run.length, 1);
      assert.equal(findOne(run[0], (n) => n.role === 'textbox', 'the field').value, 'desktop\\welcome.zdi');
      await play(page, [['key', 'Enter']]);
      assert.match(textOf(await dialogNamed(page, 'Welcome to Zef 2')), /^Welcome!$/m);
    }));

  test('the checkbox turns it on and off, and gives the keys back to the screen', limit, () =>
    withPage({}, async (page) => {
      assert.equal(await checked(page), false);
      await page.click('#keyboard-reach');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
      const menuNames = async () => (await front(page)).menus.map((m) => m.name);
      await play(page, [['key', 'F10']]);
      assert.deepEqual(await menuNames(), ['File']);
      await play(page, [['key', 'Escape']]);
      assert.deepEqual(await menuNames(), []);
      await page.click('#keyboard-reach');
      assert.equal(await checked(page), false);
      await play(page, [['key', 'F10']]);
      assert.deepEqual(await menuNames(), []);
    }));
});
