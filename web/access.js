// The page's accessible tree: what the shell faces, in words, beside the canvas, for a screen
// reader. The host hands over the layers from the desktop to the front whenever they change
// (src/hosts/common/facing_json.h): the menu bar, an open menu, a dialog with its text, field and
// buttons, the DOS prompt's screen. Each change's sentence is said in a polite live region.
// Activating a control here (a click, a screen reader's Enter) clicks its place on the screen
// through the canvas's own path, so it does just what a click there does. The tree never takes
// the keyboard from the canvas: keys typed anywhere still go to the shell, except those that move
// about the tree itself or press one of its buttons.
'use strict';

(function () {
  const DIALOGS = new Set(['messageBox', 'runDialog', 'zdiWindow', 'options', 'printerSetup', 'calculator', 'fatalError']);
  const KIND_NAMES = {
    desktop: 'Desktop', menu: 'Menu', messageBox: 'Message', runDialog: 'Run', zdiWindow: 'Window',
    options: 'Options', printerSetup: 'Printer setup', calculator: 'Calculator', dosPrompt: 'DOS prompt',
    screenSaver: 'Screen saver', fatalError: 'Fatal error',
  };

  let takeTyping = () => {};  // the page's own (page.js), for the fields of the tree

  // A wanted element: its tag, attributes, and either its text or its children.
  function el(tag, attrs, content) {
    return Array.isArray(content) ? { tag, attrs, children: content } : { tag, attrs, text: content ?? '' };
  }

  // Makes parent's element children what `wanted` says, keeping the elements that stay (and so
  // the focus on them) and touching only what changed.
  function patch(parent, wanted) {
    wanted.forEach((want, i) => {
      let node = parent.children[i];
      if (!node || node.localName !== want.tag || node.zefKey !== want.attrs.key) {
        const fresh = document.createElement(want.tag);
        fresh.zefKey = want.attrs.key;
        if (want.tag === 'input') takeTyping(fresh, () => fresh.zefValue ?? '');
        if (node) parent.replaceChild(fresh, node);
        else parent.appendChild(fresh);
        node = fresh;
      }
      const attrs = Object.entries(want.attrs).filter(([name, value]) => name !== 'key' && value !== undefined && value !== null);
      for (const name of [...node.getAttributeNames()]) if (!attrs.some(([n]) => n === name)) node.removeAttribute(name);
      for (const [name, value] of attrs) if (node.getAttribute(name) !== String(value)) node.setAttribute(name, value);
      if (want.value !== undefined) {
        node.zefValue = want.value;
        if (node.value !== want.value) node.value = want.value;
      }
      if (want.attrs.role === 'log') scrollLog(node, want.children.map((line) => line.text));
      if (want.children) patch(node, want.children);
      else if (node.textContent !== want.text) node.textContent = want.text;
    });
    while (parent.children.length > wanted.length) parent.lastElementChild.remove();
  }

  // The screen's lines of a log, as it scrolls: the lines gone off the top are taken away, so
  // that only the new ones at the bottom are additions a screen reader says.
  function scrollLog(log, lines) {
    const shown = [...log.children].map((line) => line.textContent);
    if (shown.slice(0, -1).every((line, i) => line === lines[i])) return;
    for (let gone = 1; gone < shown.length; ++gone) {
      const kept = shown.length - gone - 1;  // the last line shown may have changed since
      if (kept > 0 && kept <= lines.length && shown.slice(gone, gone + kept).every((line, i) => line === lines[i])) {
        for (let i = 0; i < gone; ++i) log.firstElementChild.remove();
        return;
      }
    }
  }

  function boxOf(control) {
    return control.box ? control.box.join(',') : undefined;
  }

  function layerName(layer) {
    return layer.title || KIND_NAMES[layer.kind] || 'Screen';
  }

  // A control as a button of the given role; the highlighted one is marked current.
  function controlButton(control, role, layerIndex, index, highlighted, extra = {}) {
    return el('button', {
      key: `${role}:${control.name}`, type: 'button', role: role === 'button' ? undefined : role, 'data-box': boxOf(control),
      'aria-disabled': control.enabled ? undefined : 'true',
      'aria-current': index === highlighted && role !== 'radio' ? 'true' : undefined,
      id: `access-${layerIndex}-${index}`, ...extra,
    }, control.name);
  }

  function desktop(layer, li, openMenu) {
    const bar = [], icons = [], others = [];
    layer.controls.forEach((control, i) => {
      if (control.role === 'title' || (control.role === 'button' && bar.length === 0)) {
        const expanded = control.name === openMenu;
        bar.push(controlButton(control, 'menuitem', li, i, layer.highlighted,
          { 'aria-haspopup': 'menu', 'aria-expanded': expanded ? 'true' : 'false' }));
      } else if (control.role === 'icon') {
        icons.push(el('li', { key: control.name }, [controlButton(control, 'button', li, i, layer.highlighted)]));
      } else {
        others.push(controlButton(control, 'button', li, i, layer.highlighted));
      }
    });
    const parts = [el('div', { key: 'bar', role: 'menubar', 'aria-label': 'Menu bar' }, bar)];
    if (icons.length) parts.push(el('ul', { key: 'icons', 'aria-label': 'Desktop items' }, icons));
    parts.push(...others);
    return el('div', { key: 'desktop', role: 'region', 'aria-label': 'Desktop' }, parts);
  }

  function menu(layer, li) {
    const items = layer.controls.map((control, i) => controlButton(control, 'menuitem', li, i, layer.highlighted));
    return el('div', { key: `menu:${layer.title}`, role: 'menu', 'aria-label': layerName(layer) }, items);
  }

  // A dialog named by its title, with its lines, its field and its controls.
  function dialog(layer, li) {
    const titleId = `access-title-${li}`;
    const parts = [el('h2', { key: 'title', id: titleId }, layerName(layer))];
    for (const [i, line] of layer.lines.entries()) parts.push(el('p', { key: `line${i}` }, line));
    if (layer.field !== null && layer.field !== undefined) {
      const label = layer.kind === 'calculator' ? 'Display' : layer.lines.length ? layer.lines[layer.lines.length - 1] : layerName(layer);
      const field = el('input', {
        key: 'field', type: 'text', 'aria-label': label, autocomplete: 'off', spellcheck: 'false',
        readonly: layer.kind === 'calculator' ? '' : undefined,
      }, '');
      field.value = layer.field;  // the field's text is its value, not its content
      parts.push(field);
    }
    const choices = [], buttons = [];
    layer.controls.forEach((control, i) => {
      if (control.role === 'choice') {
        choices.push(controlButton(control, 'radio', li, i, layer.highlighted, { 'aria-checked': i === layer.highlighted ? 'true' : 'false' }));
      } else {
        buttons.push(controlButton(control, 'button', li, i, layer.highlighted));
      }
    });
    if (choices.length) parts.push(el('div', { key: 'choices', role: 'radiogroup', 'aria-label': layerName(layer) }, choices));
    if (buttons.length) parts.push(el('div', { key: 'buttons', role: 'group', 'aria-label': 'Buttons' }, buttons));
    const role = layer.kind === 'fatalError' ? 'alertdialog' : 'dialog';
    return el('div', { key: `${layer.kind}:${layer.title}`, role, 'aria-labelledby': titleId }, parts);
  }

  function prompt(layer) {
    return el('div', { key: 'dosPrompt', role: 'log', 'aria-label': layerName(layer), 'aria-relevant': 'additions' },
      layer.lines.map((line) => el('div', {}, line)));
  }

  function other(layer, li) {
    const parts = layer.lines.map((line, i) => el('p', { key: `line${i}` }, line));
    layer.controls.forEach((control, i) => parts.push(controlButton(control, 'button', li, i, layer.highlighted)));
    return el('div', { key: `${layer.kind}:${layer.title}`, role: 'region', 'aria-label': layerName(layer) }, parts);
  }

  function layerElement(layer, li, layers) {
    if (layer.kind === 'desktop') {
      const open = layers.find((l) => l.kind === 'menu');
      return desktop(layer, li, open ? open.title : null);
    }
    if (layer.kind === 'menu') return menu(layer, li);
    if (layer.kind === 'dosPrompt') return prompt(layer);
    if (DIALOGS.has(layer.kind)) return dialog(layer, li);
    return other(layer, li);
  }

  // The tree in `root`; host.click(x, y) clicks the screen there, as the canvas does. The
  // checkbox `reach` turns keyboard reach on and off (host.keyboardReach), on from the start when
  // host.on says so.
  window.ZefAccess = function (root, reach, host) {
    takeTyping = host.takeTyping;
    reach.checked = host.on;
    reach.addEventListener('change', () => {
      host.keyboardReach(reach.checked);
      host.focusScreen();
    });
    const layersBox = document.createElement('div');
    const said = document.createElement('div');
    said.id = 'access-said';
    said.setAttribute('role', 'status');
    said.setAttribute('aria-live', 'polite');
    root.append(layersBox, said);
    let inTree = false;  // the focus is in the tree, or was on an element that has gone
    let frontKey = null;

    document.addEventListener('focusin', (event) => { inTree = root.contains(event.target); });
    root.addEventListener('click', (event) => {
      const control = event.target.closest('[data-box]');
      if (!control || !root.contains(control)) return;
      const [x1, y1, x2, y2] = control.dataset.box.split(',').map(Number);
      host.click((x1 + x2) >> 1, (y1 + y2) >> 1);
    });
    // Tab moves about the tree, and Enter or Space press its buttons; a field's keys are the
    // shell's, as every other key.
    root.addEventListener('keydown', (event) => {
      const onButton = event.target.localName === 'button';
      if (event.key === 'Tab' || (onButton && (event.key === 'Enter' || event.key === ' '))) event.stopPropagation();
    });

    function say(sentences) {
      if (sentences.length === 0) return;
      let text = sentences.join(' ');
      // The same words again are still a change to be heard.
      if (said.textContent === text) text += '\u00a0';
      said.textContent = text;
    }

    // The front layer's first thing to work: its field, its highlighted control or its first.
    function focusFront() {
      const front = layersBox.lastElementChild;
      if (!front) return;
      const target = front.querySelector('input') || front.querySelector('[aria-current="true"]') ||
        front.querySelector('button:not([aria-disabled])') || front.querySelector('button');
      if (target) target.focus();
    }

    return {
      // The shell runs: it hears whether keyboard reach is on.
      started() {
        host.keyboardReach(reach.checked);
      },
      update(json) {
        const model = JSON.parse(json);
        const layers = model.layers;
        patch(layersBox, layers.map((layer, i) => layerElement(layer, i, layers)));
        say(model.said.filter((change) => change.sentence && !(change.kind === 'dosPrompt' && change.what === 'textChanged'))
          .map((change) => change.sentence));
        const front = layers.length ? `${layers.length}:${layers[layers.length - 1].kind}:${layers[layers.length - 1].title}` : null;
        // A layer opened from the tree (or over the control that opened it) takes the focus there.
        const opened = front !== frontKey;
        frontKey = front;
        if (inTree && (opened || !root.contains(document.activeElement))) focusFront();
      },
      // The shell has ended: nothing faces the person.
      clear() {
        patch(layersBox, []);
        frontKey = null;
      },
    };
  };
})();
