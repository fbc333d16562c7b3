// The DOS emulator's worker: the emulator's own script (emulators/wdosbox.js, as it comes) and,
// heard before it, two messages of the page's own. The drives come in one message, every file
// and folder of them, and are written in when the emulator is told to run, before it does; then
// every file's size and a hash of its bytes are noted. Asked later which files the program made,
// changed or deleted, the worker answers in one message with the drives' paths as they are and
// the bytes of the files that are new or differ in size or hash, so that unchanged files never
// travel back.
'use strict';

(function () {
  const HOME = '/home/web_user';
  const OWN = '.jsdos';  // the emulator's own settings, no drive's
  let drives = null;     // { folders, files: [[path, bytes]] } from the page, until written in
  let started = null;    // path -> [size, hash] when the emulator was told to run

  // Two 32-bit lanes over the bytes (FNV-1a and a multiply-rotate), as one string.
  function hashOf(bytes) {
    let a = 0x811c9dc5, b = 0x9747b28c ^ bytes.length;
    for (let i = 0; i < bytes.length; ++i) {
      a = Math.imul(a ^ bytes[i], 0x01000193);
      b = Math.imul(b + bytes[i], 0xcc9e2d51);
      b = (b << 13) | (b >>> 19);
    }
    return (a >>> 0).toString(36) + ':' + (b >>> 0).toString(36);
  }

  // Every file and folder under HOME but the emulator's own, by path from it: a file with its
  // size, a folder with null.
  function walk(FS) {
    const found = new Map();
    (function visit(path, rel) {
      for (const name of FS.readdir(path)) {
        if (name === '.' || name === '..' || (!rel && name === OWN)) continue;
        const full = path + '/' + name, inside = rel ? rel + '/' + name : name;
        const stat = FS.stat(full);
        if (FS.isDir(stat.mode)) {
          found.set(inside, null);
          visit(full, inside);
        } else if (FS.isFile(stat.mode)) {
          found.set(inside, stat.size);
        }
      }
    })(HOME, '');
    return found;
  }

  function writeDrives(FS) {
    for (const path of drives.folders) FS.mkdirTree(HOME + '/' + path);
    for (const [path, bytes] of drives.files) FS.writeFile(HOME + '/' + path, bytes);
    drives = null;
  }

  function noteStart(FS) {
    started = new Map();
    for (const [path, size] of walk(FS)) {
      if (size !== null) started.set(path, [size, hashOf(FS.readFile(HOME + '/' + path))]);
    }
  }

  function changes(FS) {
    const tree = [], changed = [], transfer = [];
    for (const [path, size] of walk(FS)) {
      tree.push([path, size === null]);
      if (size === null) continue;
      const was = started.get(path);
      const bytes = FS.readFile(HOME + '/' + path);
      if (was && was[0] === size && was[1] === hashOf(bytes)) continue;
      changed.push([path, bytes]);
      transfer.push(bytes.buffer);
    }
    return { props: { tree, changed }, transfer };
  }

  self.addEventListener('message', (event) => {
    const data = event.data;
    if (!data || !data.props) return;
    const FS = self.Module && self.Module.FS;
    if (data.name === 'zef-drives') {
      drives = data.props;
    } else if (data.name === 'wc-run' && FS) {
      if (drives) writeDrives(FS);
      noteStart(FS);
    } else if (data.name === 'zef-changes') {
      let answer;
      try {
        if (!FS || !started) throw new Error('the emulator has not started');
        answer = changes(FS);
      } catch (error) {
        answer = { props: { error: String((error && error.message) || error) }, transfer: [] };
      }
      answer.props.asked = data.props.asked;
      self.postMessage({ name: 'zef-changes', props: answer.props }, answer.transfer);
    }
  });
})();

importScripts('emulators/wdosbox.js');
