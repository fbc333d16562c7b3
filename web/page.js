// The page's side of the browser host (src/hosts/browser/browser_host.cpp): the canvas, the input
// queue the host drains from its polls, the sleeps it hands back to the browser, sound through
// Web Audio, drive C: (kept by drive_storage.js), downloads and full screen. What it shares with
// the host (the screen's size, the inks, the sound's rate, the event kinds and the named keys)
// comes from the host's own constants: ZEF_HOST, which the build writes into host_constants.js.
'use strict';

(function () {
  const W = ZEF_HOST.width, H = ZEF_HOST.height;
  const { MOVE, BUTTON, KEY, TEXT, SCREENSHOT, RECORD, REDRAW } = ZEF_HOST.events;
  const NAMED_KEYS = new Set(ZEF_HOST.keys);
  const DISK = '/zef/c', SAMPLE = '/sample';

  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  canvas.width = W;
  canvas.height = H;
  const context = canvas.getContext('2d');
  const image = context.createImageData(W, H);
  const keys = document.getElementById('keys');
  const statusLine = document.getElementById('status');
  const shape = params.has('square') ? W / H : 4 / 3;

  const events = [];
  // Events held until the host has taken those before them and looked again: a press after the
  // move to its place, as a hand moves the pointer before it presses.
  const afterTaken = [];
  let wakeUp = null;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => wake();

  function wake() {
    if (!wakeUp) return;
    const resume = wakeUp;
    wakeUp = null;
    resume();
  }

  function queue(kind, a = 0, b = 0, text = '', at = performance.now()) {
    const last = events[events.length - 1];
    // Moves in a row: only where the pointer ends up matters.
    if (kind === MOVE && last && last.kind === MOVE) events.pop();
    events.push({ kind, a, b, text, at });
    wake();
  }

  // --- Screen ---
  function fit() {
    const stage = document.getElementById('stage');
    const room = stage.getBoundingClientRect();
    let width = room.width, height = room.width / shape;
    if (height > room.height) {
      height = room.height;
      width = height * shape;
    }
    canvas.style.width = Math.max(1, Math.floor(width)) + 'px';
    canvas.style.height = Math.max(1, Math.floor(height)) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function screenPoint(event) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - r.left) * W / r.width), Math.floor((event.clientY - r.top) * H / r.height)];
  }

  // --- Pointer and touch: a touch is the left button where it lands; two zoom (touch.js) ---
  const touch = window.ZefTouch && window.ZefTouch(canvas, {
    move: (x, y, at) => queue(MOVE, x, y, '', at),
    press: (down, at) => queue(BUTTON, 0, down ? 1 : 0, '', at),
    key: (name, at) => queue(KEY, 0, 0, name, at),
    point: screenPoint,
    anyKey: () => zef.anyKey,
  });
  function pointerEvent(event, down) {
    if (touch && touch.take(event)) return;
    const [x, y] = screenPoint(event);
    queue(MOVE, x, y, '', event.timeStamp);
    if (down === undefined) return;
    const button = event.pointerType === 'mouse' ? { 0: 0, 2: 1 }[event.button] : 0;
    if (button !== undefined) queue(BUTTON, button, down ? 1 : 0, '', event.timeStamp);
  }
  canvas.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    startAudio();
    if (document.activeElement !== keys) canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    pointerEvent(event, true);
  });
  canvas.addEventListener('pointermove', (event) => pointerEvent(event));
  canvas.addEventListener('pointerup', (event) => pointerEvent(event, false));
  canvas.addEventListener('pointercancel', (event) => pointerEvent(event, false));
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('touchstart', (event) => event.preventDefault(), { passive: false });

  // --- The accessible tree beside the canvas (access.js): a control chosen there is a click on
  // the screen at its place, as the pointer makes it ---
  const access = window.ZefAccess(document.getElementById('access'), document.getElementById('keyboard-reach'), {
    click(x, y) {
      startAudio();
      queue(MOVE, x, y);
      afterTaken.push({ kind: BUTTON, a: 0, b: 1 }, { kind: BUTTON, a: 0, b: 0 });
    },
    keyboardReach(on) {
      if (typeof Module._zef_keyboard_reach === 'function') Module._zef_keyboard_reach(on ? 1 : 0);
    },
    focusScreen: () => canvas.focus(),
    takeTyping,
    on: params.has('keys'),
  });

  // --- Keys ---
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  // A character the layout gives, with AltGr (Ctrl and Alt both down on Windows, AltGraph on
  // Linux) or Option (on a Mac, Alt with the composed character as the key) among the rest. Alt
  // alone elsewhere, Ctrl alone and the Command key are shortcuts, the browser's own among them.
  const onMac = /^(Mac|iP)/.test(navigator.platform || '');
  function isText(event) {
    if ([...event.key].length !== 1 || event.metaKey) return false;
    const altGraph = event.getModifierState('AltGraph') || (event.ctrlKey && event.altKey);
    if (altGraph) return true;
    if (event.ctrlKey) return false;
    return !event.altKey || onMac;
  }
  document.addEventListener('keydown', (event) => {
    startAudio();
    const key = event.key;
    if (event.altKey && key === 'Enter') {
      if (!event.repeat) toggleFullScreen();
    } else if (event.ctrlKey && (key === 'F5' || key === 'F6')) {
      if (!event.repeat) queue(key === 'F5' ? SCREENSHOT : RECORD);
    } else if (NAMED_KEYS.has(key)) {
      queue(KEY, event.ctrlKey ? 1 : 0, 0, key, event.timeStamp);
    } else if (event.ctrlKey && !event.altKey && /^[a-zA-Z]$/.test(key)) {
      queue(KEY, 1, 0, key, event.timeStamp);
    } else if (isText(event)) {
      queue(TEXT, 0, 0, key, event.timeStamp);
    } else {
      return;
    }
    event.preventDefault();
  });
  // The device's own keyboard types into a field (this one, or the tree's): what it types goes on
  // to the machine, and the field shows again what it showed before (shown()).
  function takeTyping(field, shown = () => '') {
    field.addEventListener('beforeinput', (event) => {
      const type = event.inputType;
      if (type === 'insertText' && event.data) queue(TEXT, 0, 0, event.data, event.timeStamp);
      else if (type === 'insertLineBreak' || type === 'insertParagraph') queue(KEY, 0, 0, 'Enter', event.timeStamp);
      else if (type === 'deleteContentBackward') queue(KEY, 0, 0, 'Backspace', event.timeStamp);
      else return;
      event.preventDefault();
    });
    field.addEventListener('input', () => {
      // What a keyboard composed past beforeinput.
      const before = shown();
      const composed = field.value.startsWith(before) ? field.value.slice(before.length) : field.value;
      if (composed) queue(TEXT, 0, 0, composed);
      field.value = before;
    });
  }
  takeTyping(keys);

  function button(id, action) {
    const element = document.getElementById(id);
    element.addEventListener('click', () => {
      element.blur();
      action();
    });
  }
  button('keyboard', () => keys.focus());
  button('fullscreen', () => { startAudio(); toggleFullScreen(); });
  // files.js asks first, offering to download the drive.
  button('afresh', () => window.zefFiles.startAfresh(() => { location.search = '?afresh'; }));

  // --- Sound: started on the first gesture, as browsers require. After a spell of silence the
  // context rests (suspended, so that the browser's audio thread sleeps); a gesture or a sound wakes
  // it, and the blocks handed over while it wakes are held and then played whole, in order. ---
  const REST_MILLIS = 1000;
  // Held at most: a second of stereo samples; a context slower to wake loses the oldest.
  const HELD_MOST = ZEF_HOST.sampleRate * 2;
  const audio = {
    context: null, node: null, queued: 0, resting: false, waking: null, held: [], heldSamples: 0, heard: 0, restTimer: null,
  };
  function startAudio() {
    if (audio.context) return wakeAudio();
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !window.AudioWorkletNode) return;
    const sound = new Context({ sampleRate: ZEF_HOST.sampleRate, latencyHint: 'interactive' });
    audio.context = sound;
    audio.resting = true;
    sound.audioWorklet.addModule('audio_worklet.js').then(() => {
      const node = new AudioWorkletNode(sound, 'zef-sound', { outputChannelCount: [2] });
      node.port.onmessage = (event) => { audio.queued = event.data; };
      node.connect(sound.destination);
      audio.node = node;
      wakeAudio();
    }).catch((error) => console.warn('zef: no sound:', error));
  }
  function wakeAudio() {
    audio.heard = performance.now();
    restAudioSoon();
    if (!audio.node || audio.waking || (!audio.resting && audio.context.state === 'running')) return;
    audio.waking = audio.context.resume().then(() => {
      audio.resting = false;
      audio.waking = null;
      if (audio.held.length === 0) return;
      const held = new Float32Array(audio.heldSamples);
      audio.held.splice(0).reduce((at, block) => (held.set(block, at), at + block.length), 0);
      audio.heldSamples = 0;
      audio.node.port.postMessage({ held }, [held.buffer]);
    }, (error) => {
      audio.waking = null;
      audio.held.length = audio.heldSamples = 0;
      console.warn('zef: sound did not resume:', error);
    });
  }
  function restAudioSoon() {
    if (audio.restTimer !== null) return;
    audio.restTimer = setTimeout(() => {
      audio.restTimer = null;
      if (audio.resting) return;
      if (audio.waking || audio.queued > 0 || performance.now() - audio.heard < REST_MILLIS) return restAudioSoon();
      audio.resting = true;
      audio.context.suspend().catch(() => {});
    }, Math.max(REST_MILLIS / 10, audio.heard + REST_MILLIS - performance.now()));
  }

  // --- Drive C: in the browser's storage, held by one tab at a time (drive_storage.js) ---
  const drive = window.ZefDrive;
  const storage = drive.storage;
  // The drive went to another tab: the shell here sleeps for good and takes no more input.
  drive.onStop(() => {
    wakeUp = null;
    events.length = 0;
    if (audio.context) audio.context.suspend();
  });

  // --- Downloads ---
  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  function nextCapture(extension) {
    const key = 'zef-captures-' + extension;
    const n = (parseInt(localStorage.getItem(key) || '0', 10) || 0) + 1;
    localStorage.setItem(key, String(n));
    return n;
  }

  // --- What the host calls ---
  const zef = {
    indices: new Uint8Array(W * H),  // the colour indices shown, for tests
    palette: new Uint8Array(ZEF_HOST.inks * 4),
    frames: 0,
    firstFrameAt: null,
    inputAt: null,
    busyAt: 0,
    latencies: [],
    storage,
    audio,
    touch,
    anyKey: false,  // the shell waits for a key and nothing else
    // Input handed over that the shell has not yet taken, for tests that wait for it to rest.
    pending: () => events.length + afterTaken.length,

    waitsForAnyKey(waiting) {
      zef.anyKey = waiting !== 0;
    },

    nextEvent(fields, text, size) {
      const event = events.shift();
      if (!event) {
        for (const held of afterTaken.splice(0)) queue(held.kind, held.a, held.b);
        return 0;
      }
      HEAP32[fields >> 2] = event.a;
      HEAP32[(fields >> 2) + 1] = event.b;
      stringToUTF8(event.text, text, size);
      if (zef.inputAt === null && (event.kind === MOVE || event.kind === BUTTON || event.kind === KEY || event.kind === TEXT)) {
        zef.inputAt = event.at;
      }
      return event.kind;
    },
    wait(millis) {
      if (storage.stopped) return new Promise(() => {});
      // Short waits are a busy shell's (sound, a pause of its own); long ones an idle shell's.
      if (millis < 10) zef.busyAt = performance.now();
      return new Promise((resolve) => {
        let timer = null;
        wakeUp = () => {
          clearTimeout(timer);
          resolve();
        };
        if (events.length > 0) return wake();
        if (millis <= 0) channel.port2.postMessage(0);
        else timer = setTimeout(wake, millis);
      });
    },
    present(rgba, indices, palette) {
      image.data.set(HEAPU8.subarray(rgba, rgba + W * H * 4));
      context.putImageData(image, 0, 0);
      zef.indices.set(HEAPU8.subarray(indices, indices + W * H));
      zef.palette.set(HEAPU8.subarray(palette, palette + ZEF_HOST.inks * 4));
      ++zef.frames;
      if (zef.firstFrameAt === null) {
        zef.firstFrameAt = performance.now();
        statusLine.textContent = '';
        access.started();
      }
      if (zef.inputAt !== null) {
        const at = zef.inputAt;
        zef.inputAt = null;
        requestAnimationFrame(() => zef.latencies.push(performance.now() - at));
      }
    },
    audioRunning() {
      return audio.node ? 1 : 0;
    },
    audioPush(stereo, frames) {
      const samples = HEAP16.subarray(stereo >> 1, (stereo >> 1) + frames * 2);
      const block = new Float32Array(frames * 2);
      for (let i = 0; i < block.length; ++i) block[i] = samples[i] / 32768;
      zef.playBlock(block);
    },
    // A block of stereo samples at the page's rate, to be heard after those before it.
    playBlock(block) {
      if (!audio.node) return;
      wakeAudio();
      if (!audio.resting) {
        audio.node.port.postMessage(block, [block.buffer]);
        return;
      }
      audio.held.push(block);
      audio.heldSamples += block.length;
      while (audio.heldSamples > HELD_MOST) audio.heldSamples -= audio.held.shift().length;
    },
    // Seconds from a block's handing over to its sound leaving the device.
    soundLatency() {
      if (!audio.context) return null;
      return audio.queued / ZEF_HOST.sampleRate + (audio.context.baseLatency || 0) + (audio.context.outputLatency || 0);
    },
    idle() {
      drive.idle();
    },
    facing(json) {
      access.update(json);
    },
    savePng(rgba) {
      const picture = document.createElement('canvas');
      picture.width = W;
      picture.height = H;
      const shot = new ImageData(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + W * H * 4).buffer), W, H);
      picture.getContext('2d').putImageData(shot, 0, 0);
      const name = 'zef' + String(nextCapture('png')).padStart(4, '0') + '.png';
      picture.toBlob((blob) => download(blob, name), 'image/png');
    },
    nextCapture,
    download,  // files.js's downloads too
    downloadFile(path, name) {
      const data = FS.readFile(path);
      FS.unlink(path);
      download(new Blob([data], { type: 'audio/wav' }), name);
    },
    waitForRestart() {
      const ended = document.getElementById('ended');
      ended.hidden = false;
      return new Promise((resolve) => {
        access.clear();
        document.getElementById('again').onclick = () => {
          ended.hidden = true;
          access.started();
          canvas.focus();
          resolve();
        };
      });
    },
    // A real DOS program: web/dos_programs.js runs it; resolves when it has ended.
    runDosProgram(drives, command, atPrompt) {
      return window.ZefDos.run(drives, command, atPrompt);
    },
    prepareDisk() {
      return drive.prepare({ disk: DISK, sample: SAMPLE, afresh: params.has('afresh') });
    },
  };

  window.zef = zef;
  window.ZefDos.attach({
    canvas,
    endButton: document.getElementById('end-program'),
    keep: () => drive.keep(),
    sound: (block) => zef.playBlock(block),
    // The shell's screen again, whole.
    restore() {
      canvas.width = W;
      canvas.height = H;
      queue(REDRAW);
    },
  });
  window.Module = {
    zef,
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { if (zef.firstFrameAt === null) statusLine.textContent = text || 'Starting...'; },
  };
  canvas.focus();
})();
