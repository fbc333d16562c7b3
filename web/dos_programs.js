// Real DOS programs in the page: DOSBox compiled to WebAssembly (the npm package emulators, which
// the build copies into the folder emulators beside the page, with its licence), fetched only
// when the first program starts and compiled once for all the programs after it. Each program
// gets a worker of its own (dos_worker.js), stopped when it ends, which frees its memory. The
// shell's drives go in, each at its own letter, the autoexec goes to the drive and folders the
// program was started from and runs it by its DOS name with its arguments; its screen takes the
// canvas and the keyboard and pointer go to it. When it ends (or "End program" or Ctrl+F9 ends
// it) the worker answers in one message with the files it made, changed or deleted, which come
// back onto the drives in memory, and their write to storage begins before the shell goes on.
// Every call into the emulator has a time limit: a failure is said on the screen until a key or
// a click, and leaves the drives as they were.
'use strict';

(function () {
  const SCRIPT = 'emulators/emulators.js';  // the package's side in the page: its protocol
  const WASM = 'emulators/wdosbox.wasm';
  const WORKER = 'dos_worker.js';
  const LOAD_MILLIS = 20000;    // the emulator's script and its WebAssembly
  const START_MILLIS = 20000;   // DOSBox to start with the drives
  const CALL_MILLIS = 10000;    // one call into it: what changed on the drives
  const ENDED = 'rem ZEF-ENDED';  // the autoexec's line after the program: it has ended
  const END_KEY = 'F9';         // with Ctrl: ends the program, as the button does

  const state = { loading: null, running: null, runs: 0, sessions: 0, lastFrameAt: null, startedAt: null };

  function withTimeout(promise, millis, what) {
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(what + ' did not answer within ' + millis / 1000 + ' s')), millis);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  function loadScript() {
    if (window.emulators) return Promise.resolve(window.emulators);
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = SCRIPT;
      script.onload = () => (window.emulators ? resolve(window.emulators) : reject(new Error('no emulator in ' + SCRIPT)));
      script.onerror = () => {
        script.remove();
        reject(new Error(SCRIPT + ' could not be loaded'));
      };
      document.head.appendChild(script);
    });
  }
  // Compiled as it downloads where the server says it is WebAssembly, from its bytes elsewhere.
  async function compileEmulator() {
    let response;
    try {
      response = await fetch(WASM);
    } catch (error) {
      throw new Error(WASM + ' could not be loaded');
    }
    if (!response.ok) throw new Error(WASM + ' could not be loaded (' + response.status + ')');
    const type = response.headers.get('content-type') || '';
    if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(type)) return WebAssembly.compileStreaming(response);
    return WebAssembly.compile(await response.arrayBuffer());
  }
  // The package's protocol and the emulator's compiled module, once for the page.
  function loadEmulator() {
    if (!state.loading) {
      state.loading = withTimeout(Promise.all([loadScript(), compileEmulator()]), LOAD_MILLIS, 'The DOS emulator')
        .then(([emulators, module]) => ({ emulators, module }));
      state.loading.catch(() => { state.loading = null; });
    }
    return state.loading;
  }

  // A worker of the emulator's own, spoken to through the package's protocol, given the drives
  // (their folders, and their files as [path, bytes], handed over) in one message, and asked in
  // one what changed on them. stop() ends the worker and frees its memory.
  function startWorker(module, drives) {
    const worker = new Worker(WORKER);
    const sessionId = 'zef-' + ++state.sessions;
    let handler = null, asked = 0, failed;
    const early = [], waiting = new Map();
    const failure = new Promise((_, reject) => { failed = reject; });
    failure.catch(() => {});
    worker.onerror = (event) => {
      event.preventDefault();
      console.warn('zef: the DOS emulator\'s worker:', event.message);
      failed(new Error('its worker failed (' + (event.message || 'no reason given') + ')'));
    };
    worker.onmessage = (event) => {
      const data = event.data;
      if (!data || data.name === undefined) return;
      if (data.name === 'zef-changes') {
        const answer = waiting.get(data.props.asked);
        waiting.delete(data.props.asked);
        if (answer) answer(data.props);
      } else if (handler) {
        handler(data.name, data.props);
      } else {
        early.push(data);
      }
    };
    const transport = {
      sessionId,
      net: null,
      sendMessageToServer: (name, props, transfer) => worker.postMessage({ name, props }, transfer || []),
      initMessageHandler(next) {
        handler = next;
        for (const data of early.splice(0)) handler(data.name, data.props);
      },
      exit: () => worker.terminate(),
    };
    worker.postMessage({ name: 'wc-install', props: { module, sessionId } });
    worker.postMessage({ name: 'zef-drives', props: drives }, drives.files.map(([, bytes]) => bytes.buffer));
    return {
      transport,
      failure,
      // Resolves with { tree: [[path, isFolder]], changed: [[path, bytes]] }, or { error }.
      changes() {
        const id = ++asked;
        return new Promise((resolve) => {
          waiting.set(id, resolve);
          worker.postMessage({ name: 'zef-changes', props: { asked: id } });
        });
      },
      stop: () => worker.terminate(),
    };
  }

  // --- The drives: what goes in, and what comes back ---
  // Every file and folder under root, by path from it ("ZEF/PROG.COM").
  function driveTree(root) {
    const files = new Map(), folders = [];
    (function walk(path, rel) {
      for (const name of FS.readdir(path)) {
        if (name === '.' || name === '..') continue;
        const full = path + '/' + name, inside = rel ? rel + '/' + name : name;
        const mode = FS.stat(full).mode;
        if (FS.isDir(mode)) {
          folders.push(inside);
          walk(full, inside);
        } else if (FS.isFile(mode)) {
          files.set(inside, FS.readFile(full));
        }
      }
    })(root, '');
    return { files, folders };
  }
  // What came back of one drive from the worker's answer: its files, its folders (each after the
  // one it is in) and the bytes of those that are new or changed, by path from the drive's root.
  function cameBack(drive, answer) {
    const top = folderOf(drive.letter), inside = top + '/';
    const files = new Set(), folders = [], changed = new Map();
    let found = false;
    for (const [path, isFolder] of answer.tree) {
      if (path === top) found = found || isFolder;
      if (!path.startsWith(inside)) continue;
      const rel = path.slice(inside.length);
      if (isFolder) folders.push(rel);
      else files.add(rel);
    }
    // A drive that is not there did not come back: nothing of it is taken for deleted.
    if (!found) throw new Error('drive ' + drive.letter + ': did not come back from the DOS emulator');
    for (const [path, bytes] of answer.changed) if (path.startsWith(inside)) changed.set(path.slice(inside.length), bytes);
    return { drive, files, folders, changed };
  }
  const folderOf = (letter) => 'drive_' + letter.toLowerCase();

  function autoexec(drives, command) {
    const lines = ['@echo off'];
    for (const { letter } of drives) lines.push(`mount ${letter} ${folderOf(letter)} >nul`);
    for (const { letter, current } of [...drives].reverse()) lines.push(letter + ':', 'cd ' + (current || '\\'));
    lines.push('cls', command, ENDED);
    return ['[sdl]', 'autolock=false', '[cpu]', 'cycles=max', '[autoexec]', ...lines, ''].join('\n');
  }

  // --- Keys: the emulator's codes by the key's place on the keyboard ---
  const NAMED = {
    Space: 32, Quote: 39, Comma: 44, Minus: 45, Period: 46, Slash: 47, Semicolon: 59, Equal: 61,
    BracketLeft: 91, Backslash: 92, BracketRight: 93, Backquote: 96, Escape: 256, Enter: 257,
    NumpadEnter: 257, Tab: 258, Backspace: 259, Insert: 260, Delete: 261, ArrowRight: 262,
    ArrowLeft: 263, ArrowDown: 264, ArrowUp: 265, PageUp: 266, PageDown: 267, Home: 268, End: 269,
    CapsLock: 280, ShiftLeft: 340, ControlLeft: 341, AltLeft: 342, ShiftRight: 344, ControlRight: 345,
    AltRight: 346,
  };
  function keyCode(code) {
    if (NAMED[code]) return NAMED[code];
    let m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    if ((m = /^(?:Digit|Numpad)([0-9])$/.exec(code))) return 48 + Number(m[1]);
    if ((m = /^F([0-9]{1,2})$/.exec(code)) && Number(m[1]) <= 12) return 289 + Number(m[1]);
    return null;
  }
  const TYPED = { ' ': 32, '\n': 257 };
  function typedCodes(text) {
    return [...text.toUpperCase()].map((c) => TYPED[c] || (/[A-Z0-9]/.test(c) ? c.charCodeAt(0) : null)).filter((c) => c);
  }

  // --- The page while a program runs ---
  let page = null;  // what page.js hands over: canvas, redraw, keep, endButton
  let note = null;
  function tellOnScreen(words) {
    if (!note) {
      note = document.createElement('div');
      note.id = 'dos-note';
      note.setAttribute('role', 'status');
      note.style.cssText = 'position:fixed;left:50%;bottom:12%;transform:translateX(-50%);max-width:90%;' +
        'padding:0.4em 0.8em;background:#000c;color:#fff;font:16px monospace;border:1px solid #fff;z-index:5';
      document.body.appendChild(note);
    }
    note.textContent = words;
    note.hidden = !words;
  }
  // Resolves at the next key or click.
  function untilKeyOrClick() {
    return new Promise((resolve) => {
      const done = (event) => {
        event.preventDefault();
        event.stopImmediatePropagation();
        document.removeEventListener('keydown', done, true);
        document.removeEventListener('pointerdown', done, true);
        resolve();
      };
      document.addEventListener('keydown', done, true);
      document.addEventListener('pointerdown', done, true);
    });
  }

  function listen(run) {
    const canvas = page.canvas;
    const key = (event, down) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (down && event.ctrlKey && event.key === END_KEY) return run.end();
      const code = keyCode(event.code);
      if (code !== null && !(down && event.repeat)) run.ci.sendKeyEvent(code, down);
    };
    const point = (event, down) => {
      if (event.target !== canvas) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      const r = canvas.getBoundingClientRect();
      run.ci.sendMouseMotion(Math.min(1, Math.max(0, (event.clientX - r.left) / r.width)),
        Math.min(1, Math.max(0, (event.clientY - r.top) / r.height)));
      if (down !== undefined) run.ci.sendMouseButton(event.button === 2 ? 1 : 0, down);
    };
    // The device's own keyboard types into the page's field: each character pressed and let go.
    const typed = (event) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      const type = event.inputType;
      const codes = type === 'insertLineBreak' || type === 'insertParagraph' ? [257]
        : type === 'deleteContentBackward' ? [259] : typedCodes(event.data || '');
      if (codes.length) run.ci.simulateKeyPress(...codes);
    };
    const handlers = [
      ['keydown', (e) => key(e, true)], ['keyup', (e) => key(e, false)], ['beforeinput', typed],
      ['pointerdown', (e) => point(e, true)], ['pointermove', (e) => point(e)], ['pointerup', (e) => point(e, false)],
    ];
    for (const [name, handler] of handlers) document.addEventListener(name, handler, true);
    return () => { for (const [name, handler] of handlers) document.removeEventListener(name, handler, true); };
  }

  let image = null;  // the program's frame, kept for the next program of its size
  function showFrames(ci) {
    const canvas = page.canvas, context = canvas.getContext('2d');
    ci.events().onFrame((rgb, rgba) => {
      const width = ci.width(), height = ci.height();
      if (!width || !height) return;
      if (canvas.width !== width || canvas.height !== height) [canvas.width, canvas.height] = [width, height];
      if (!image || image.width !== width || image.height !== height) image = context.createImageData(width, height);
      const out = image.data;
      if (rgba) {
        out.set(rgba.subarray(0, out.length));
      } else if (rgb) {
        for (let i = 0, j = 0; j < out.length; i += 3, j += 4) {
          out[j] = rgb[i];
          out[j + 1] = rgb[i + 1];
          out[j + 2] = rgb[i + 2];
          out[j + 3] = 255;
        }
      }
      context.putImageData(image, 0, 0);
      state.lastFrameAt = performance.now();
      if (state.firstFrameAt === null) state.firstFrameAt = state.lastFrameAt;
    });
  }

  // The emulator's sound, one channel at its own rate, as the page's: both channels at the
  // page's rate, each sample the nearest in time.
  function hearSound(ci) {
    const to = ZEF_HOST.sampleRate;
    let at = 0;  // where the next sample out falls in the emulator's samples, carried across blocks
    ci.events().onSoundPush((samples) => {
      const from = ci.soundFrequency();  // told once the emulator's sound has started
      if (!from || samples.length === 0) return;
      const step = from / to;
      const count = Math.max(0, Math.ceil((samples.length - at) / step));
      const block = new Float32Array(count * 2);
      for (let i = 0; i < count; ++i) block[2 * i] = block[2 * i + 1] = samples[Math.min(samples.length - 1, Math.floor(at + i * step))];
      at = at + count * step - samples.length;
      if (count > 0) page.sound(block);
    });
  }

  // Runs the command on the drives ("C|/zef/c|\ZEF" lines, the current drive first); resolves
  // with 1 when it ran, 0 when it could not (and the page has said why).
  async function run(drivesText, command, atPrompt) {
    const drives = drivesText.split('\n').filter((l) => l).map((line) => {
      const [letter, root, current] = line.split('|');
      return { letter, root, current };
    });
    state.startedAt = performance.now();
    state.firstFrameAt = null;
    const before = drives.map((drive) => ({ ...drive, ...driveTree(drive.root) }));
    let link = null, ran = 0, stopListening = () => {};
    try {
      const { emulators, module } = await loadEmulator();
      // The files' bytes go to the worker (copies, read for it); the page keeps their names.
      const folders = [], files = [];
      for (const drive of before) {
        const top = folderOf(drive.letter);
        folders.push(top, ...drive.folders.map((path) => top + '/' + path));
        for (const [path, contents] of drive.files) files.push([top + '/' + path, contents]);
        drive.files = new Set(drive.files.keys());
      }
      link = startWorker(module, { folders, files });
      const ci = await withTimeout(Promise.race([emulators.backend([autoexec(drives, command)], link.transport, {}), link.failure]),
        START_MILLIS, 'The DOS emulator');
      let finish;
      const ended = new Promise((resolve) => { finish = resolve; });
      const running = { ci, end: () => finish('ended') };
      state.running = running;
      ci.events().onMessage((type, ...args) => {
        if (args.some((arg) => typeof arg === 'string' && arg.endsWith('command line: ' + ENDED))) finish('done');
      });
      showFrames(ci);
      hearSound(ci);
      stopListening = listen(running);
      page.endButton.hidden = false;
      page.endButton.onclick = () => { page.endButton.blur(); running.end(); };
      const how = await ended;
      page.endButton.hidden = true;
      page.endButton.onclick = null;
      stopListening();
      stopListening = () => {};
      state.endedAt = performance.now();
      // All that comes back is in hand before any of it is written: a failure changes nothing.
      const answer = await withTimeout(link.changes(), CALL_MILLIS, 'The DOS emulator');
      if (answer.error) throw new Error(answer.error);
      const after = before.map((drive) => cameBack(drive, answer));
      // The drives in memory first, then their write to storage, begun at once (so that a page
      // closed from here on still keeps them) and finished while the shell goes on.
      for (const back of after) putBack(back);
      page.keep();
      link.stop();
      ran = 1;
      // At the prompt the last screen stays to be read, until a key or a click.
      if (atPrompt && how === 'done') {
        tellOnScreen('The program has ended. Press a key to return to the shell.');
        await untilKeyOrClick();
        tellOnScreen('');
      }
    } catch (error) {
      console.warn('zef:', error);
      page.endButton.hidden = true;
      page.endButton.onclick = null;
      stopListening();
      if (link) link.stop();
      tellOnScreen('Cannot run ' + command.split(' ')[0] + ': ' + error.message + '. Press a key.');
      await untilKeyOrClick();
      tellOnScreen('');
    } finally {
      state.running = null;
      ++state.runs;
      page.restore();
      state.backAt = performance.now();
    }
    return ran;
  }

  // Writes what differs onto the drive: files the program removed, then folders (the deepest
  // first), folders made, and files written. Removals go first, so that a file deleted and made
  // again under its name in other letters is kept.
  // New names are written in lower case, as the shell makes them.
  function putBack({ drive, files, folders, changed }) {
    const root = drive.root;
    const had = new Set(drive.folders);
    const named = new Map();
    const hostPath = (path) => {
      const cut = path.lastIndexOf('/');
      const parent = cut < 0 ? '' : path.slice(0, cut), name = path.slice(cut + 1);
      const inParent = parent ? (named.get(parent) || parent) + '/' : '';
      return inParent + (had.has(path) || drive.files.has(path) ? name : name.toLowerCase());
    };
    for (const path of drive.files) if (!files.has(path)) FS.unlink(root + '/' + path);
    const kept = new Set(folders);
    for (const path of [...drive.folders].reverse()) if (!kept.has(path)) FS.rmdir(root + '/' + path);
    for (const path of folders) {
      named.set(path, hostPath(path));
      if (!had.has(path)) FS.mkdir(root + '/' + named.get(path));
    }
    for (const [path, contents] of changed) FS.writeFile(root + '/' + hostPath(path), contents);
  }

  window.ZefDos = {
    state,
    attach(hooks) { page = hooks; },
    run,
  };
})();
