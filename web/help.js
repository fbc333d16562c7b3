// The page's Help: a button in the bar and a short sheet over the screen, of how the shell is used,
// its keys, and what the page does otherwise than the window. While the sheet is open the keys
// are its own (Escape closes it) and none reaches the shell.
'use strict';

(function () {
  const sheet = document.createElement('div');
  sheet.id = 'help';
  sheet.hidden = true;
  sheet.setAttribute('role', 'dialog');
  sheet.setAttribute('aria-label', 'Help');
  sheet.innerHTML = `
<div id="help-text">
<h2>Zef 2</h2>
<p>A desktop shell of DOS days, in its own emulated PC. Everything happens with the left button:
menus and buttons act on the press.</p>
<ul>
<li>Items open from <b>File &gt; Run...</b>: type a name and press Enter, for instance
<code>desktop\\welcome.zdi</code>. The desktop's icons show the items there but do not open on a
click. A name ending in <code>.txt</code> opens TextEdit, which any key closes.</li>
<li>An open item closes on a click anywhere.</li>
<li><b>Options &gt; Options...</b> chooses the wallpaper and the screen saver's time. The
button at the left end of the menu bar holds About, the DOS Shell (<code>exit</code> comes back)
and the Calculator; <b>Control</b> reboots or leaves the shell.</li>
</ul>
<h3>Keys</h3>
<ul>
<li><b>Alt+Enter</b>: full screen and back. <b>Ctrl+F5</b>: a screenshot (a PNG download).
<b>Ctrl+F6</b>: start recording the sound, and again to stop (a WAV download).</li>
<li>Letters, digits and signs are typed as your keyboard gives them, those made with AltGr or
Option too (<code>\\ @ [ ] { }</code>). Ctrl with a letter goes to the shell; keys the browser keeps
for itself (Ctrl+W, Ctrl+T) never do.</li>
<li>On a phone or tablet a tap is a click where it lands and one finger moves the pointer; two
fingers pinch to zoom and drag to pan; <b>Keyboard</b> raises the device's keyboard; in TextEdit a
tap is a key.</li>
</ul>
<h3>Otherwise than the window</h3>
<ul>
<li>Drive C: is kept in this browser's storage for this site; <b>Start afresh</b> copies the sample
disk again and loses your changes.</li>
<li>Programs (<code>.exe</code>) cannot run here; the DOS prompt's own commands all work.</li>
<li>Sound starts with the first click or key, as browsers require.</li>
<li>Control &gt; Reboot restarts the shell, not the page; Exit Zef shows a button that starts it again.</li>
</ul>
</div>
<button id="help-close" type="button">Close</button>`;
  document.body.appendChild(sheet);

  const open = document.createElement('button');
  open.id = 'help-open';
  open.type = 'button';
  open.title = 'How the shell is used, and its keys';
  open.textContent = 'Help';
  const bar = document.getElementById('bar');
  bar.insertBefore(open, document.getElementById('status'));

  const canvas = document.getElementById('screen');
  function show(shown) {
    sheet.hidden = !shown;
    if (shown) document.getElementById('help-close').focus();
    else canvas.focus();
  }
  open.addEventListener('click', () => show(true));
  document.getElementById('help-close').addEventListener('click', () => show(false));
  sheet.addEventListener('click', (event) => { if (event.target === sheet) show(false); });
  // Caught before the page's own keys, which would hand them to the shell.
  window.addEventListener('keydown', (event) => {
    if (sheet.hidden) return;
    event.stopImmediatePropagation();
    if (event.key === 'Escape') {
      event.preventDefault();
      show(false);
    }
  }, true);
})();
