// The page's touch screen: one finger is the pointer (it moves it, and a tap clicks where it
// lands), two fingers zoom the screen by pinching and pan it by dragging. page.js hands every
// pointer event of the canvas to take(), which keeps the touches it deals with; the zoom is a
// transform of the canvas, so a point of the page maps to the screen pixel shown under it.
'use strict';

// hooks: move(x, y, at) and press(down, at) send the pointer to the shell, key(name, at) a named
// key; point(event) is the screen pixel under an event; anyKey() says whether the shell is waiting
// for a key and nothing else, so that a tap is a key there.
window.ZefTouch = function (canvas, hooks) {
  // A second finger that lands within this of the first makes a gesture of the two.
  const GESTURE_MILLIS = 120;
  const MAX_ZOOM = 4, STILL_PIXELS = 8;
  const fingers = new Map();  // pointerId -> { x, y } in client pixels
  const zoom = { scale: 1, x: 0, y: 0 };
  // The one finger that is the pointer: its press waits for GESTURE_MILLIS, or sent already.
  let pointer = null;  // { id, timer, pressed, point, at, key, x, y }
  let gesture = null;  // { scale, x, y, middle, spread } as the two fingers began

  function show() {
    canvas.style.transformOrigin = '0 0';
    canvas.style.transform = zoom.scale === 1 ? '' : `translate(${zoom.x}px, ${zoom.y}px) scale(${zoom.scale})`;
  }
  // The zoomed screen always covers the canvas's own place: it cannot be panned off.
  function clamp() {
    zoom.scale = Math.min(MAX_ZOOM, Math.max(1, zoom.scale));
    const width = canvas.offsetWidth, height = canvas.offsetHeight;
    zoom.x = Math.min(0, Math.max(width * (1 - zoom.scale), zoom.x));
    zoom.y = Math.min(0, Math.max(height * (1 - zoom.scale), zoom.y));
  }
  function reset() {
    Object.assign(zoom, { scale: 1, x: 0, y: 0 });
    show();
  }
  window.addEventListener('resize', reset);
  document.addEventListener('fullscreenchange', reset);

  function two() {
    const [a, b] = [...fingers.values()];
    return { middle: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }, spread: Math.max(1, Math.hypot(a.x - b.x, a.y - b.y)) };
  }
  function beginGesture() {
    if (pointer) clearTimeout(pointer.timer);
    pointer = null;
    gesture = { scale: zoom.scale, x: zoom.x, y: zoom.y, ...two() };
  }
  function moveGesture() {
    const now = two();
    // The canvas's place untransformed, in client pixels; the screen point under the fingers'
    // middle as they began stays under their middle now.
    const box = canvas.getBoundingClientRect();
    const left = box.left - zoom.x, top = box.top - zoom.y;
    const scale = Math.min(MAX_ZOOM, Math.max(1, gesture.scale * now.spread / gesture.spread));
    const px = (gesture.middle.x - left - gesture.x) / gesture.scale, py = (gesture.middle.y - top - gesture.y) / gesture.scale;
    Object.assign(zoom, { scale, x: now.middle.x - left - px * scale, y: now.middle.y - top - py * scale });
    clamp();
    show();
  }

  function press() {
    clearTimeout(pointer.timer);
    if (pointer.pressed) return;
    pointer.pressed = true;
    if (pointer.key) return hooks.key('Escape', pointer.at);
    hooks.move(pointer.point[0], pointer.point[1], pointer.at);
    hooks.press(true, pointer.at);
  }

  function take(event) {
    if (event.pointerType !== 'touch') return false;
    const at = event.timeStamp, id = event.pointerId;
    if (event.type === 'pointerdown') {
      fingers.set(id, { x: event.clientX, y: event.clientY });
      if (fingers.size === 1) {
        // A tap while the shell waits for nothing but a key is that key, and no click.
        pointer = { id, pressed: false, point: hooks.point(event), at, key: hooks.anyKey(), x: event.clientX, y: event.clientY };
        pointer.timer = setTimeout(press, GESTURE_MILLIS);
      } else if (fingers.size === 2 && (!pointer || !pointer.pressed)) {
        beginGesture();
      }
      return true;
    }
    if (!fingers.has(id)) return true;
    if (event.type === 'pointermove') {
      fingers.set(id, { x: event.clientX, y: event.clientY });
      if (gesture && fingers.size === 2) moveGesture();
      else if (pointer && pointer.id === id) {
        pointer.point = hooks.point(event);
        pointer.at = at;
        // A finger that settles as it lands still waits for a second one.
        const still = Math.hypot(event.clientX - pointer.x, event.clientY - pointer.y) < STILL_PIXELS;
        if (!pointer.key && (pointer.pressed || !still)) {
          press();
          hooks.move(pointer.point[0], pointer.point[1], at);
        }
      }
      return true;
    }
    // pointerup, or pointercancel: the browser took the touch, and one not yet pressed is dropped
    fingers.delete(id);
    if (pointer && pointer.id === id && event.type === 'pointercancel' && !pointer.pressed) {
      clearTimeout(pointer.timer);
      pointer = null;
    }
    if (pointer && pointer.id === id) {
      if (!pointer.pressed) press();
      if (!pointer.key) {
        const [x, y] = hooks.point(event);
        hooks.move(x, y, at);
        hooks.press(false, at);
      }
      pointer = null;
    }
    if (fingers.size < 2) gesture = null;
    return true;
  }

  return { take, zoom, reset };
};

// A narrow screen held upright shows the shell as a strip: the page suggests turning it.
(function () {
  const hint = document.createElement('div');
  hint.id = 'turn';
  hint.textContent = 'Turn the device sideways for a larger screen.';
  hint.addEventListener('click', () => hint.classList.add('dismissed'));
  document.body.insertBefore(hint, document.getElementById('stage'));
})();
