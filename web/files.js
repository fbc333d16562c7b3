// The page's files in and out of drive C:: files put on it from the Files button or dropped on the
// page, under the names DOS would give them (src/hosts/common/dropped_file.cpp does the same for
// the window, by the same rule); a file or the whole drive downloaded, the drive as a .zip and
// brought back from one; and, when the shell ends on its error screen, a way back: the drive
// downloaded, the sample disk's own files put back, or a start afresh with the download offered
// first. Every change goes through the file system's calls, which drive_storage.js keeps in storage.
'use strict';

(function () {
  const DISK = '/zef/c', SAMPLE = '/sample';
  // The page holds its whole drive in the browser's memory, and keeps it in the browser's storage.
  const MAX_FILE_BYTES = 32 * 1024 * 1024;
  const MAX_DRIVE_BYTES = 256 * 1024 * 1024;
  const REFUSED = '"*?:<>|+=;,[]\\/';
  const DEVICES = new Set(['CON', 'PRN', 'AUX', 'NUL', 'COM1', 'COM2', 'COM3', 'COM4', 'LPT1', 'LPT2', 'LPT3',
    'LPT4', 'CLOCK$']);

  // --- DOS names ---
  // Spaces and control characters dropped, what DOS cannot hold (another alphabet's letters
  // among it) made "_", the extension after the last dot, other dots dropped, upper case, the
  // name cut to 8 and the extension to 3.
  function holdable(text) {
    let out = '';
    for (const c of text) {
      const code = c.codePointAt(0);
      if (code > 127 || REFUSED.includes(c)) out += '_';
      else if (code > 32 && code !== 127) out += c.toUpperCase();
    }
    return out;
  }
  function dosName(hostName) {
    const dot = hostName.lastIndexOf('.');
    const stem = holdable(dot < 0 ? hostName : hostName.slice(0, dot)).replace(/\./g, '').slice(0, 8);
    const extension = dot < 0 ? '' : holdable(hostName.slice(dot + 1)).slice(0, 3);
    if (!stem) return { name: '', refusal: 'its name has nothing before the dot that DOS could keep' };
    if (DEVICES.has(stem)) return { name: '', refusal: stem + ' is the name of a DOS device' };
    return { name: extension ? stem + '.' + extension : stem, refusal: '' };
  }

  // --- The drive, through the file system's calls ---
  const exists = (path) => FS.analyzePath(path).exists;
  const isDir = (path) => FS.isDir(FS.stat(path).mode);
  const namesIn = (path) => FS.readdir(path).filter((name) => name !== '.' && name !== '..').sort();
  // The host name in `folder` that DOS takes for `name`, ignoring case, or null.
  function hostName(folder, name) {
    const wanted = name.toUpperCase();
    return namesIn(folder).find((n) => n.toUpperCase() === wanted) || null;
  }
  // The host path of a path from the drive's root ("zef/system/unknown.bmg"), each name matched
  // as DOS matches it; for a missing last name, the path it is made under.
  function hostPath(relative) {
    let path = DISK;
    const parts = relative.split('/').filter(Boolean);
    for (let i = 0; i < parts.length; ++i) {
      const found = exists(path) && isDir(path) ? hostName(path, parts[i]) : null;
      if (!found && i < parts.length - 1) return null;
      path += '/' + (found || parts[i].toLowerCase());
    }
    return path;
  }
  const dosPath = (relative) => 'C:\\' + relative.split('/').filter(Boolean).join('\\').toUpperCase();
  // The shell's home as C:\ZEFDIR.INI names it, from the drive's root ("zef"); "" for the root.
  function home() {
    try {
      const lines = FS.readFile(hostPath('zefdir.ini'), { encoding: 'utf8' }).split(/\r?\n/).map((l) => l.trim());
      const named = lines.slice(lines.indexOf('[zefdir]') + 1).find(Boolean);
      if (lines.includes('[zefdir]') && named) {
        const relative = named.replace(/^c:/i, '').replace(/\\/g, '/').replace(/^\/+|\/+$/g, '');
        const path = hostPath(relative);
        if (path && exists(path) && isDir(path)) return path.slice(DISK.length + 1);
      }
    } catch (error) {
      // no zefdir.ini: the root
    }
    return '';
  }
  function walk(path, relative, out) {
    for (const name of namesIn(path)) {
      const full = path + '/' + name, rel = relative ? relative + '/' + name : name;
      if (isDir(full)) {
        out.push({ path: rel, dir: true });
        walk(full, rel, out);
      } else {
        out.push({ path: rel, dir: false, size: FS.stat(full).size });
      }
    }
    return out;
  }
  const driveFiles = () => walk(DISK, '', []);
  function makeFolders(path) {
    let at = '';
    for (const part of path.split('/').filter(Boolean)) {
      at += '/' + part;
      if (!exists(at)) FS.mkdir(at);
    }
  }
  const removeTree = (path) => window.ZefDrive.removeTree(path);
  const megabytes = (bytes) => (bytes / (1024 * 1024)).toFixed(bytes < 10 * 1024 * 1024 ? 1 : 0) + ' MB';
  async function storageFree() {
    try {
      const { quota, usage } = await navigator.storage.estimate();
      return typeof quota === 'number' ? Math.max(0, quota - (usage || 0)) : Infinity;
    } catch (error) {
      return Infinity;
    }
  }

  // --- Putting files on the drive ---
  // One file onto drive C:, into the home or, for a desktop item, its desktop folder. Answers
  // what happened, in a sentence.
  async function putFile(file, free) {
    const name = dosName(file.name);
    const refused = (why) => ({ ok: false, text: `${file.name} was not put on drive C: because ${why}.` });
    if (name.refusal) return refused(name.refusal);
    if (file.size > MAX_FILE_BYTES) {
      return refused(`it is ${megabytes(file.size)}, more than the ${megabytes(MAX_FILE_BYTES)} a file on this page's drive can hold`);
    }
    const base = home();
    let folder = base;
    if (name.name.endsWith('.ZDI')) {
      const desktop = hostPath(base ? base + '/desktop' : 'desktop');
      if (desktop && exists(desktop) && isDir(desktop)) folder = desktop.slice(DISK.length + 1);
    }
    const folderPath = folder ? DISK + '/' + folder : DISK;
    const existing = hostName(folderPath, name.name);
    const replaced = existing ? FS.stat(folderPath + '/' + existing).size : 0;
    if (file.size - replaced > free) {
      return refused(`it is ${megabytes(file.size)} and the browser's storage has ${megabytes(free)} free for this page`);
    }
    const data = new Uint8Array(await file.arrayBuffer());
    if (existing && isDir(folderPath + '/' + existing)) return refused(`a folder of that name is there`);
    FS.writeFile(folderPath + '/' + (existing || name.name.toLowerCase()), data);
    const where = dosPath((folder ? folder + '/' : '') + name.name);
    return { ok: true, where, text: `Put ${file.name} on drive C: as ${where}${existing ? ', in place of the file of that name' : ''}.` };
  }
  async function putFiles(files) {
    if (!ready()) return notReady();
    let free = await storageFree();
    const said = [];
    for (const file of files) {
      const outcome = await putFile(file, free);
      if (outcome.ok) free -= file.size;
      said.push(outcome);
    }
    tell(said.map((s) => s.text), said.some((s) => !s.ok));
    refreshList();
    return said;
  }

  // --- Downloads, and the drive as a .zip ---
  // page.js's: a link to the bytes, clicked.
  const download = (blob, name) => window.zef.download(blob, name);
  // The zip library, loaded the first time it is needed.
  let zipLibrary = null;
  function loadZip() {
    zipLibrary ??= new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'jszip.js';
      script.onload = () => resolve(window.JSZip);
      script.onerror = () => reject(new Error('the zip library jszip.js could not be loaded'));
      document.head.appendChild(script);
    });
    return zipLibrary;
  }
  async function driveZip() {
    const JSZip = await loadZip();
    const zip = new JSZip();
    for (const entry of driveFiles()) {
      const full = DISK + '/' + entry.path;
      const date = new Date(FS.stat(full).mtime);
      if (entry.dir) zip.folder(entry.path);
      else zip.file(entry.path, FS.readFile(full), { date, binary: true });
    }
    return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', compressionOptions: { level: 6 } });
  }
  async function downloadDrive() {
    if (!ready()) return notReady();
    const bytes = await driveZip();
    download(new Blob([bytes], { type: 'application/zip' }), 'zef2-drive-c.zip');
    tell([`Drive C: downloaded as zef2-drive-c.zip (${megabytes(bytes.length)}).`]);
  }
  // A drive from a .zip: its entries, or why it cannot be one. A zip made of one folder holding
  // the drive is taken as the drive.
  async function readDriveZip(bytes) {
    const JSZip = await loadZip();
    let zip;
    try {
      zip = await JSZip.loadAsync(bytes);
    } catch (error) {
      return { refusal: `it is not a .zip file this page can read (${error.message})` };
    }
    const entries = [];
    let total = 0;
    for (const entry of Object.values(zip.files)) {
      const parts = entry.name.replace(/\\/g, '/').split('/').filter(Boolean);
      if (parts.length === 0) continue;
      if (parts.some((p) => p === '.' || p === '..')) return { refusal: `it names a file outside its folder (${entry.name})` };
      const size = entry._data && entry._data.uncompressedSize;
      if (size > MAX_FILE_BYTES) return { refusal: `${entry.name} in it is more than ${megabytes(MAX_FILE_BYTES)}` };
      total += size || 0;
      entries.push({ parts, entry });
    }
    if (total > MAX_DRIVE_BYTES) return { refusal: `it holds ${megabytes(total)}, more than the ${megabytes(MAX_DRIVE_BYTES)} a drive of this page holds` };
    const atTop = (list) => list.some(({ parts }) => parts.length === 1 && parts[0].toUpperCase() === 'ZEFDIR.INI');
    let drive = entries;
    if (!atTop(drive)) {
      const tops = new Set(entries.map(({ parts }) => parts[0]));
      const inner = entries.filter(({ parts }) => parts.length > 1).map(({ parts, entry }) => ({ parts: parts.slice(1), entry }));
      if (tops.size !== 1 || !atTop(inner)) return { refusal: 'it holds no ZEFDIR.INI at its top, as drive C: does' };
      drive = inner;
    }
    return { entries: drive, total };
  }
  // Drive C: made what the .zip holds, every other file of it gone; then the page starts again
  // with it.
  async function bringBackDrive(file) {
    if (!ready()) return notReady();
    const read = await readDriveZip(new Uint8Array(await file.arrayBuffer()));
    if (read.refusal) return tell([`${file.name} was not brought back as drive C: because ${read.refusal}.`], true);
    if (!confirm(`Drive C: becomes what ${file.name} holds, and everything on it now is lost. Go on?`)) return;
    // Written aside and then moved into place, so a drive cut short never passes for the disk.
    const aside = DISK + '.zip';
    removeTree(aside);
    FS.mkdir(aside);
    for (const { parts, entry } of read.entries) {
      const path = aside + '/' + parts.join('/');
      if (entry.dir) {
        makeFolders(path);
        continue;
      }
      makeFolders(aside + '/' + parts.slice(0, -1).join('/'));
      FS.writeFile(path, await entry.async('uint8array'));
      if (entry.date) FS.utime(path, entry.date.getTime(), entry.date.getTime());
    }
    removeTree(DISK);
    FS.rename(aside, DISK);
    tell([`Drive C: brought back from ${file.name}; Zef 2 starts again with it.`]);
    await kept();
    location.reload();
  }
  // Until what was written is in the browser's storage (at once when nothing is being kept).
  const kept = () => window.ZefDrive.keep();

  // --- Repair: the sample disk's own files put back ---
  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }
  // The sample disk's files that drive C: lacks or holds otherwise: zefdir.ini, zef2.ini, the
  // pictures, system\, sounds\ and the sample items.
  function repairPlan() {
    const plan = [];
    for (const entry of walk(SAMPLE, '', [])) {
      if (entry.dir) continue;
      const target = hostPath(entry.path);
      const have = target && exists(target) && !isDir(target) ? FS.readFile(target) : null;
      if (!have || !sameBytes(have, FS.readFile(SAMPLE + '/' + entry.path))) {
        plan.push({ path: entry.path, dos: dosPath(entry.path), missing: !have });
      }
    }
    return plan;
  }
  function repair(plan) {
    for (const { path } of plan) {
      const parts = path.split('/');
      let folder = DISK;
      for (const part of parts.slice(0, -1)) {
        const found = hostName(folder, part);
        if (found && !isDir(folder + '/' + found)) FS.unlink(folder + '/' + found);
        folder += '/' + (found && isDir(folder + '/' + found) ? found : part);
        if (!exists(folder)) FS.mkdir(folder);
      }
      const name = parts[parts.length - 1];
      const existing = hostName(folder, name);
      if (existing && isDir(folder + '/' + existing)) removeTree(folder + '/' + existing);
      FS.writeFile(folder + '/' + (existing && !isDir(folder + '/' + existing) ? existing : name), FS.readFile(SAMPLE + '/' + path));
    }
  }

  // Drive C: is there once the browser's storage has been read.
  const ready = () => Boolean(window.FS && window.zef && window.zef.firstFrameAt !== null && exists(DISK));
  const notReady = () => tell(['Drive C: is not ready yet: try again once the desktop shows.'], true);

  // --- On the page ---
  function element(tag, attributes = {}, ...children) {
    const e = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes)) {
      if (key.startsWith('on')) e.addEventListener(key.slice(2), value);
      else e.setAttribute(key, value);
    }
    e.append(...children);
    return e;
  }
  function pageButton(id, text, title, action) {
    const b = element('button', { id, type: 'button', title }, text);
    b.addEventListener('click', () => {
      b.blur();
      action();
    });
    return b;
  }
  function picker(accept, multiple, action) {
    const input = element('input', { type: 'file', hidden: '' });
    if (accept) input.accept = accept;
    input.multiple = multiple;
    input.addEventListener('change', () => {
      const files = [...input.files];
      input.value = '';
      if (files.length) action(files);
    });
    document.body.appendChild(input);
    return input;
  }

  const message = element('div', { id: 'files-message', role: 'status', hidden: '' });
  // Words for the person, until clicked away; good news also goes by itself after a while.
  let fading = null;
  function tell(lines, trouble = false) {
    message.replaceChildren(...lines.map((line) => element('p', {}, line)));
    message.classList.toggle('trouble', trouble);
    message.hidden = lines.length === 0;
    clearTimeout(fading);
    if (!trouble) fading = setTimeout(() => { message.hidden = true; }, 10000);
  }
  message.addEventListener('click', () => { message.hidden = true; });

  const filesInput = picker('', true, putFiles);
  const zipInput = picker('.zip,application/zip', false, ([file]) => bringBackDrive(file));
  const list = element('ul', { id: 'files-list' });
  function refreshList() {
    if (panel.hidden || !ready()) return;
    hint.textContent = `Files put on drive C: go into the shell's folder (${dosPath(home())}), ` +
      'desktop items (.zdi) into its desktop folder, under the names DOS gives them. You can also drop files ' +
      'anywhere on the page.';
    list.replaceChildren(...driveFiles().filter((e) => !e.dir).map((e) => {
      const name = e.path.split('/').pop();
      const link = element('button', { type: 'button', class: 'file', title: 'Download ' + dosPath(e.path) },
        dosPath(e.path), element('span', { class: 'size' }, ` ${e.size} bytes`));
      link.addEventListener('click', () => download(new Blob([FS.readFile(DISK + '/' + e.path)]), name));
      return element('li', {}, link);
    }));
  }
  const hint = element('p', {});
  const panel = element('div', { id: 'files', hidden: '' },
    hint,
    element('p', {},
      pageButton('files-put', 'Put files on C:...', 'Choose files to copy onto drive C:', () => filesInput.click()),
      pageButton('files-zip', 'Download the drive (.zip)', 'All of drive C: as one .zip file', () => downloadDrive()),
      pageButton('files-unzip', 'Bring back a drive (.zip)...', 'Drive C: made what a .zip of it holds', () => zipInput.click()),
      pageButton('files-close', 'Close', '', () => { panel.hidden = true; })),
    element('p', {}, 'Click a file to download it:'),
    list);

  // --- The way back from the error screen, and starting afresh ---
  const dialog = element('div', { id: 'files-dialog', role: 'dialog', hidden: '' });
  function ask(lines, choices) {
    return new Promise((resolve) => {
      dialog.replaceChildren(...lines.map((line) => (typeof line === 'string' ? element('p', {}, line) : line)),
        element('p', {}, ...choices.map(([id, text, value]) => pageButton(id, text, '', () => {
          if (value === 'download') return downloadDrive();
          dialog.hidden = true;
          resolve(value);
        }))));
      dialog.hidden = false;
    });
  }
  async function startAfresh(go) {
    const answer = await ask(['Start afresh from the sample disk? What you changed on drive C: is lost.',
      'You can download the drive first, and bring it back later from the Files button.'],
    [['afresh-download', 'Download the drive first', 'download'], ['afresh-go', 'Start afresh', true],
      ['afresh-cancel', 'Cancel', false]]);
    if (answer) go();
  }
  async function offerRepair() {
    const plan = repairPlan();
    if (plan.length === 0) {
      return tell(['The sample disk\'s own files are all there as they came; the fault is in another file.'], true);
    }
    const shown = element('ul', { id: 'repair-list' },
      ...plan.map((p) => element('li', {}, p.dos + (p.missing ? ' (missing)' : ' (changed)'))));
    const answer = await ask(['These files of the sample disk are put back as they came; every other file on ' +
      'drive C: is kept:', shown], [['repair-go', 'Put them back', true], ['repair-cancel', 'Cancel', false]]);
    if (!answer) return;
    repair(plan);
    tell([`Put back ${plan.length} file${plan.length === 1 ? '' : 's'} of the sample disk. Start again to use them.`]);
  }
  function afreshNow() {
    const afresh = document.getElementById('afresh');
    if (afresh) afresh.click();
  }

  function install() {
    const bar = document.getElementById('bar');
    const status = document.getElementById('status');
    bar.insertBefore(pageButton('files-open', 'Files', 'Put files on drive C:, or take them off', () => {
      panel.hidden = !panel.hidden;
      refreshList();
    }), status);
    document.body.append(message, panel, dialog);
    const ended = document.getElementById('ended');
    const help = element('p', { id: 'ended-help', hidden: '' },
      'The shell ended on its error screen. A file on drive C: may be at fault (a setting, an item, a ' +
      'missing picture): repair puts back the sample disk\'s own files and keeps every other file.');
    const ways = element('p', { id: 'ended-ways', hidden: '' },
      pageButton('ended-download', 'Download the drive', 'All of drive C: as one .zip file', () => downloadDrive()),
      pageButton('ended-repair', 'Repair...', 'Put back the sample disk\'s own files that are missing or changed', offerRepair),
      pageButton('ended-afresh', 'Start afresh...', 'Drive C: copied again from the sample disk', afreshNow));
    ended.append(help, ways);
    // Shown when the shell ends, and only for an end on the error screen.
    new MutationObserver(() => {
      const fatal = !ended.hidden && window.zef && window.zef.fatalCode > 0;
      help.hidden = ways.hidden = !fatal;
    }).observe(ended, { attributes: true, attributeFilter: ['hidden'] });
    // Files dropped anywhere on the page.
    document.addEventListener('dragover', (event) => {
      if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
      }
    });
    document.addEventListener('drop', (event) => {
      if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
      event.preventDefault();
      putFiles([...event.dataTransfer.files]);
    });
  }
  install();

  window.zefFiles = { dosName, putFiles, driveZip, readDriveZip, bringBackDrive, repairPlan, repair, startAfresh, home };
})();
