// Drive C: in the browser's storage, kept safely: one shell a drive across the site's tabs and
// windows (a Web Lock held for as long as the shell runs on it), every change written back in one
// transaction that starts at once (so that a page hidden or closed right after a change still
// keeps it), and the page saying in words when the browser keeps nothing (no storage, storage
// refused, full or cleared), while the shell goes on with the drive in memory.
//
// The drive is kept in the database, store and entries that Emscripten's IDBFS uses (one entry a
// file or folder, by path: its time, mode and contents), so a drive kept by an earlier page is
// found again. The writes are this file's own, from a copy of what storage holds: every write
// is a difference against it, no reading back first, and an aborted write is told, not lost.
'use strict';

(function () {
  const LOCK = 'zef2-drive-c';        // the Web Lock of the site's drive
  const CHANNEL = 'zef2-drive-c';     // where a tab asks the one holding the drive to hand it over
  const TAKE_AT_ONCE = 'zef-take';    // sessionStorage: this tab asked to use the shell here
  const WAIT_BEFORE_TELLING = 400;    // ms the lock may take before the page says who holds it
  const ANSWER_MILLIS = 5000;         // ms a holder has to hand over before the page says it has not
  const OPEN_MILLIS = 10000;          // ms the browser has to open its storage
  const REOPEN_MILLIS = 1000;         // ms from storage cleared under the page to opening it again
  const SERVE_COMMAND = 'web/build_and_serve.sh';

  // What the page and its tests read: whether the drive is held here, kept, and why not.
  const storage = {
    dirty: false, syncing: false, syncs: 0,
    held: false,       // this tab holds the drive (the lock)
    stopped: false,    // the shell went to another tab, or the page is going away
    kept: false,       // changes reach the browser's storage
    problem: null,     // null, or why they do not: 'missing', 'refused', 'full', 'evicted', 'file'
    reason: '',        // the words shown for it
    persisted: null,   // whether the browser agreed to keep the site's storage for good
    loaded: false,     // the drive in memory was read from storage (empty or not)
  };

  // --- The message area, under the page's bar ---
  let note = null;
  function noteArea() {
    if (!note) {
      note = document.createElement('div');
      note.id = 'drive-note';
      note.setAttribute('role', 'status');
      note.hidden = true;
      const stage = document.getElementById('stage');
      if (stage) stage.before(note);
      else document.body.prepend(note);
    }
    return note;
  }
  // Shows words of a kind ('problem', 'elsewhere' or 'info') and the buttons given as
  // [label, action] pairs; nothing shown hides the area.
  function tell(kind, words, buttons = []) {
    const area = noteArea();
    area.replaceChildren();
    area.className = kind || '';
    area.hidden = !words;
    if (words) fill(area, words, buttons);
    // The screen is fitted to the room left to it, which the area takes lines of.
    window.dispatchEvent(new Event('resize'));
  }
  function fill(area, words, buttons) {
    const text = document.createElement('span');
    text.textContent = words;
    area.append(text);
    for (const [label, action] of buttons) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', () => {
        button.disabled = true;
        action();
      });
      area.append(' ', button);
    }
  }

  noteArea();

  // --- Opened from a file: nothing can load, so say at once how to serve the page ---
  if (location.protocol === 'file:') {
    storage.problem = 'file';
    storage.reason = 'Zef 2 cannot run from a file opened from disk: browsers hand a page its code, sound ' +
      'and storage only when a web server serves it. From the source folder run ' + SERVE_COMMAND +
      ' and open the address it prints (http://127.0.0.1:8080/), or copy this folder to any static ' +
      'web server.';
    const show = () => tell('problem', storage.reason);
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', show);
    else show();
  }

  // --- Files of the drive in memory ---
  function exists(path) {
    return FS.analyzePath(path).exists;
  }
  function removeTree(path) {
    if (!exists(path)) return;
    if (!FS.isDir(FS.stat(path).mode)) return FS.unlink(path);
    for (const name of FS.readdir(path)) if (name !== '.' && name !== '..') removeTree(path + '/' + name);
    FS.rmdir(path);
  }
  function copyTree(from, to) {
    FS.mkdir(to);
    for (const name of FS.readdir(from)) {
      if (name === '.' || name === '..') continue;
      const source = from + '/' + name, target = to + '/' + name;
      if (FS.isDir(FS.stat(source).mode)) copyTree(source, target);
      else FS.writeFile(target, FS.readFile(source));
    }
  }
  // Every file and folder under root, by path, with its time of change in milliseconds.
  function localTimes(root) {
    const times = new Map();
    const visit = (path) => {
      for (const name of FS.readdir(path)) {
        if (name === '.' || name === '..') continue;
        const child = path + '/' + name;
        const stat = FS.stat(child);
        times.set(child, stat.mtime.getTime());
        if (FS.isDir(stat.mode)) visit(child);
      }
    };
    visit(root);
    return times;
  }

  // --- The browser's storage ---
  let root = '/zef';
  let db = null;
  let stored = new Map();  // what storage holds: path -> time of change, as last written or read
  // Files written since the last write began: written again whatever their time says, as a file
  // can change and keep its time (a copy that keeps the source's date, two writes in a millisecond).
  let touched = new Set();
  let writing = Promise.resolve();

  function promised(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = (event) => {
        event.preventDefault();
        reject(request.error);
      };
    });
  }
  function settled(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onabort = () => reject(transaction.error || new DOMException('The write was aborted.', 'AbortError'));
    });
  }
  function withTimeout(promise, millis, what) {
    let timer;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new DOMException(what + ' did not answer.', 'TimeoutError')), millis);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  function openDatabase() {
    const request = indexedDB.open(root, IDBFS.DB_VERSION);
    request.onupgradeneeded = () => {
      const base = request.result;
      const files = base.objectStoreNames.contains(IDBFS.DB_STORE_NAME)
        ? request.transaction.objectStore(IDBFS.DB_STORE_NAME) : base.createObjectStore(IDBFS.DB_STORE_NAME);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onblocked = () => console.warn('zef: the drive\'s storage waits for another page to let go of it');
    return withTimeout(promised(request), OPEN_MILLIS, 'The browser\'s storage').then((base) => {
      // The browser closes the connection itself when it clears the site's storage.
      base.onclose = () => lost(new DOMException('The browser cleared this site\'s storage.', 'EvictedError'));
      base.onversionchange = () => {
        base.close();
        lost(new DOMException('Another page replaced this site\'s storage.', 'EvictedError'));
      };
      return base;
    });
  }

  // The drive's entries in storage, as [path, entry] in the order of their paths.
  async function readEntries() {
    const files = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME);
    const [paths, entries] = await Promise.all([promised(files.getAllKeys()), promised(files.getAll())]);
    return paths.map((path, i) => [path, entries[i]]).filter(([path, entry]) =>
      typeof path === 'string' && path.startsWith(root + '/') && entry && entry.timestamp instanceof Date);
  }

  // Reads the whole drive from storage into memory.
  async function readDrive() {
    stored = new Map();
    const folders = [];
    for (const [path, entry] of await readEntries()) {
      IDBFS.storeLocalEntry(path, entry, (error) => {
        // An entry this page cannot make again is left in storage, the rest of the drive read.
        if (error) return console.warn('zef: ' + path + ' not read from storage:', error);
        stored.set(path, entry.timestamp.getTime());
        if (FS.isDir(entry.mode)) folders.push([path, entry.timestamp]);
      });
    }
    // Filling a folder changed its time: the folders get theirs back, the deepest first.
    for (const [path, time] of folders.reverse()) FS.utime(path, time, time);
  }

  // Writes what differs from what storage holds, in one transaction begun before this returns.
  function writeChanges() {
    const now = localTimes(root);
    const written = touched;
    touched = new Set();
    const puts = [...now].filter(([path, time]) => stored.get(path) !== time || written.has(path))
      .map(([path]) => path).sort();
    const removes = [...stored.keys()].filter((path) => !now.has(path)).sort().reverse();
    storage.dirty = false;
    if (puts.length === 0 && removes.length === 0) return Promise.resolve();
    const again = () => {
      for (const path of written) touched.add(path);
    };
    const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    const files = transaction.objectStore(IDBFS.DB_STORE_NAME);
    const done = settled(transaction);
    try {
      for (const path of puts) {
        IDBFS.loadLocalEntry(path, (error, entry) => {
          if (error) throw error;
          files.put(entry, path);
        });
      }
      for (const path of removes) files.delete(path);
    } catch (error) {
      // Half a change is no change: nothing of this write reaches storage.
      done.catch(() => {});
      transaction.abort();
      again();
      throw error;
    }
    if (transaction.commit) transaction.commit();
    return done.then(() => {
      for (const path of puts) stored.set(path, now.get(path));
      for (const path of removes) stored.delete(path);
    }, (error) => {
      again();
      throw error;
    });
  }

  // Writes the drive back now, if it is held here and storage takes it. Resolves when written.
  let inFlight = 0;
  function keep() {
    if (!storage.held || !storage.kept || !db) return writing;
    let begun;
    try {
      begun = writeChanges();
    } catch (error) {
      begun = Promise.reject(error);
    }
    ++inFlight;
    storage.syncing = true;
    writing = Promise.all([writing, begun]).then(() => {
      ++storage.syncs;
    }, (error) => {
      storage.dirty = true;
      if (storage.kept) fail(error);
    }).finally(() => {
      storage.syncing = --inFlight > 0;
      // What changed while the disk was being written goes next, not at some later sleep.
      if (storage.dirty && !storage.syncing) keep();
    });
    return writing;
  }

  function classify(error) {
    const name = error && error.name;
    if (name === 'QuotaExceededError') return 'full';
    if (name === 'EvictedError' || name === 'InvalidStateError') return 'evicted';
    return 'refused';
  }
  const WHY = {
    missing: () => 'this browser gives the page no storage (IndexedDB)',
    refused: (error) => 'the browser refused the page its storage (' + describe(error) + ')',
    full: () => 'the browser\'s storage for this site is full',
    evicted: () => 'the browser cleared this site\'s storage',
  };
  function describe(error) {
    if (!error) return 'no reason given';
    return [error.name, error.message].filter(Boolean).join(': ');
  }

  // Storage failed: the drive goes on in memory, and the page says so for as long as that lasts.
  function fail(error, problem = classify(error)) {
    console.warn('zef: drive C: not kept:', error);
    storage.kept = false;
    storage.problem = problem;
    storage.reason = 'Changes to drive C: are not being kept: ' + WHY[problem](error) +
      '. They last only until this page is closed or reloaded.';
    if (storage.stopped) return;
    // Trying again writes the drive in memory over what storage holds: only when that drive
    // came from storage.
    const again = storage.loaded ? [['Try again', () => tryAgain(problem)]] : [];
    tell('problem', storage.reason, again);
  }

  // The connection closed under the page: one fresh start of storage, with the whole drive.
  let reopening = false;
  function lost(error) {
    if (db) db.onclose = db.onversionchange = null;
    db = null;
    if (!storage.loaded || storage.stopped || reopening) return;
    // A write may have met the closed connection first and told of it already.
    if (storage.kept) fail(error);
    // The clearing still under way would abort an opening at once.
    reopening = true;
    setTimeout(() => {
      reopening = false;
      tryAgain('evicted');
    }, REOPEN_MILLIS);
  }

  // Once, when the person asks or storage was cleared: storage opened again and the drive written.
  async function tryAgain(problemIfNot) {
    if (!storage.held || storage.stopped || storage.problem === 'missing') return;
    try {
      if (!db) {
        db = await openDatabase();
        stored = new Map((await readEntries()).map(([path, entry]) => [path, entry.timestamp.getTime()]));
      }
      storage.kept = true;
      storage.problem = null;
      storage.reason = '';
      await keep();
      const cleared = 'The browser cleared this site\'s storage; drive C: was written to it again. ';
      if (storage.kept) tellKept(problemIfNot === 'evicted' ? cleared : '');
    } catch (error) {
      fail(error, problemIfNot === 'evicted' ? problemIfNot : classify(error));
    }
  }

  function tellKept(first = '') {
    if (storage.stopped) return;
    const words = first + (storage.persisted === true
      ? 'Drive C: is kept in this browser, which has agreed to keep it for good.'
      : storage.persisted === false
        ? 'Drive C: is kept in this browser, which did not agree to keep it for good: it may clear it ' +
          'when space runs short.'
        : 'Drive C: is kept in this browser, which may clear it when space runs short.');
    tell('info', words);
  }

  async function askToPersist() {
    if (!navigator.storage || !navigator.storage.persist) return tellKept();
    try {
      storage.persisted = (await navigator.storage.persisted()) || (await navigator.storage.persist());
    } catch (error) {
      storage.persisted = false;
    }
    if (storage.kept && !storage.stopped && !noteArea().textContent) tellKept();
  }

  // --- One shell a drive: the lock, and handing it over ---
  let release = null;            // lets go of the lock
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;
  const stopHooks = [];

  // Stops the shell here for good: nothing more is written from this tab.
  function stopHere() {
    if (storage.stopped) return;
    storage.stopped = true;
    for (const hook of stopHooks) hook();
  }
  function letGo() {
    storage.held = false;
    if (release) release();
    release = null;
  }
  function tellGone(words) {
    document.body.classList.add('drive-elsewhere');
    tell('elsewhere', words, [['Use it here', () => {
      sessionStorage.setItem(TAKE_AT_ONCE, '1');
      location.reload();
    }]]);
  }

  // The holder's side: another tab asked for the drive, so the shell stops, its changes written.
  async function handOver() {
    if (!storage.held || storage.stopped) return;
    const unkept = !storage.kept && storage.problem;
    stopHere();
    await keep();
    letGo();
    tellGone('Zef 2 is now open in another tab or window of this browser, with drive C: as this tab left it' +
      (unkept ? ' when storage last took it' : '') + '. The shell here has stopped.');
  }
  const tabId = Math.random().toString(36).slice(2) + Date.now().toString(36);
  let askedBy = null;  // another waiting tab that asked for the drive, as this one heard it
  if (channel) {
    channel.onmessage = (event) => {
      if (!event.data || event.data.kind !== 'take') return;
      if (event.data.from !== tabId) askedBy = event.data.from;
      handOver();
    };
  }

  function lockHeld() {
    storage.held = true;
    return new Promise((resolve) => { release = resolve; });
  }

  // Resolves once this tab holds the drive; until then says who has it and offers to take it.
  function acquire() {
    if (!navigator.locks) {
      storage.held = true;  // no locks in this browser: one tab is all it can tell of
      return Promise.resolve();
    }
    return new Promise((granted) => {
      let told = null, asked = false;
      const take = () => {
        asked = true;
        tell('elsewhere', 'Asking the other tab to hand over Zef 2...');
        if (channel) channel.postMessage({ kind: 'take', from: tabId });
        // Taking the drive from a tab that does not answer could let its late writes in: the
        // lock comes when it answers or closes.
        setTimeout(() => {
          if (storage.held) return;
          tell('elsewhere', 'The other tab with Zef 2 has not answered yet. Closing it hands the shell over ' +
            'to this tab, with drive C: as that tab last wrote it.');
        }, ANSWER_MILLIS);
      };
      const got = () => {
        clearTimeout(told);
        tell('', '');
        granted();
      };
      const queue = () => navigator.locks.request(LOCK, () => {
        // Handed over for another waiting tab that asked: its turn first, this tab's after it.
        if (askedBy && !asked) {
          askedBy = null;
          queue();
          return undefined;
        }
        got();
        return lockHeld();
      });
      queue();
      const atOnce = sessionStorage.getItem(TAKE_AT_ONCE);
      sessionStorage.removeItem(TAKE_AT_ONCE);
      told = setTimeout(() => {
        if (storage.held) return;
        if (atOnce) return take();
        tell('elsewhere', 'Zef 2 is open in another tab or window of this browser, on the same drive C:. ' +
          'It runs in one at a time; using it here stops it there, its changes kept.', [['Use it here', take]]);
      }, WAIT_BEFORE_TELLING);
    });
  }

  // --- Closing, hiding and coming back ---
  // A write begins before the page goes, so a reload right after a change keeps it.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') keep();
  });
  window.addEventListener('pagehide', () => {
    if (!storage.held) return;
    keep();
    stopHere();
    letGo();
  });
  // A page brought back from the browser's cache let go of the drive when it went: load it anew.
  window.addEventListener('pageshow', (event) => {
    if (event.persisted && storage.stopped) location.reload();
  });

  // --- Watching the drive for changes ---
  // Every change of the file system comes through these; the path, where one is at hand, tells
  // whether it was the disk's.
  function watch() {
    const ofDisk = (path) => typeof path !== 'string' || path.startsWith(root + '/');
    const wrap = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function (...args) {
        const path = pathOf(args[0]);
        if (ofDisk(path)) {
          storage.dirty = true;
          if (typeof path === 'string') touched.add(path);
        }
        return original.apply(this, args);
      };
    };
    // This file system keeps a file that a rename replaces in its table of names, so that no
    // file of that name can be made again once the new one is gone: the old one goes first.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      try {
        const replaced = FS.lookupPath(to).node;
        if (!FS.isDir(replaced.mode) && replaced !== FS.lookupPath(from).node) FS.unlink(to);
      } catch (error) {
        // nothing stands at `to`, or `from` is missing and the rename reports it
      }
      if (typeof to === 'string' && ofDisk(to)) touched.add(to);
      return rename.call(this, from, to);
    };
    wrap('write', (stream) => stream && stream.path);
    for (const name of ['rename', 'unlink', 'rmdir', 'mkdir', 'mknod', 'utime']) wrap(name, (path) => path);
    // Opening with O_TRUNC and ftruncate come here with the file's node.
    wrap('truncate', (path) => (path && typeof path === 'object' ? FS.getPath(path) : path));
  }

  // Ready once this tab holds the drive and has it in memory: read from storage, or (on a first
  // visit, after Start afresh, or with no storage) copied from the sample disk.
  async function prepare({ disk, sample, afresh }) {
    root = disk.slice(0, disk.lastIndexOf('/'));
    await acquire();
    FS.mkdir(root);
    FS.mount(MEMFS, {}, root);
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      fail(new Error('no IndexedDB'), 'missing');
    } else {
      try {
        db = await openDatabase();
        await readDrive();
        storage.kept = storage.loaded = true;
      } catch (error) {
        fail(error);
      }
    }
    if (afresh) {
      removeTree(disk);
      history.replaceState(null, '', location.pathname);
    }
    // Earlier pages copied the sample disk aside first; what one cut short is no drive. A copy
    // now reaches storage in one write, whole or not at all.
    removeTree(disk + '.part');
    if (!exists(disk)) copyTree(sample, disk);
    watch();
    await keep();
    if (storage.kept) askToPersist();
  }

  window.ZefDrive = {
    storage,
    prepare,
    keep,
    // Called whenever the shell goes to sleep.
    idle() {
      if (storage.dirty && !storage.syncing) keep();
    },
    // hook() runs once when the shell here must stop (its drive went to another tab).
    onStop(hook) {
      stopHooks.push(hook);
    },
    exists,
    removeTree,
    copyTree,
  };
})();
