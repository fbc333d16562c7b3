// A small DOS program for the page's tests, as the bytes of a .COM image (which DOS loads as such
// under an .EXE name too, having no header): it prints a line, reads a key, and writes OUT.TXT in
// the current folder holding "KEY=" and the key, then its command tail; then it ends. The one
// that never ends writes the file first (its key "-") and then loops for good. One given a file
// to remove deletes it (in the current folder) before it writes its own. One with a tone sounds
// TONE_HERTZ on the PC speaker while it waits for the key. One for the pointer waits for the
// mouse's left button instead of a key, and writes where the pointer was (x and y, 16 bits each,
// low byte first, in the mouse driver's 640 by 200) in place of "KEY=".
export const PRINTED = 'HELLO FROM DOS';
export const WRITTEN = 'OUT.TXT';
export const TONE_HERTZ = 1000;

export function dosProgram({ forever = false, remove = null, tone = false, pointer = false } = {}) {
  const code = [];
  const fixups = [];  // [offset in code, label]: a 16-bit address of the data
  const at = (label) => { fixups.push([code.length, label]); code.push(0, 0); };
  code.push(0xba); at('message');                                   // mov dx, message
  code.push(0xb4, 0x09, 0xcd, 0x21);                                // print it
  const divisor = Math.round(1193182 / TONE_HERTZ);
  if (tone) {
    code.push(0xb0, 0xb6, 0xe6, 0x43);                              // timer 2 a square wave
    code.push(0xb8, divisor & 0xff, divisor >> 8, 0xe6, 0x42, 0x88, 0xe0, 0xe6, 0x42);  // of divisor
    code.push(0xe4, 0x61, 0x0c, 0x03, 0xe6, 0x61);                  // to the speaker
  }
  if (pointer) {
    code.push(0x31, 0xc0, 0xcd, 0x33);                              // the mouse driver reset
    code.push(0xb8, 0x03, 0x00, 0xcd, 0x33);                        // its buttons in BX, x, y
    code.push(0xf6, 0xc3, 0x01, 0x74, 0xf6);                        // again until the left one
    code.push(0x89, 0x0e); at('data');                              // mov [data], cx
    code.push(0x89, 0x16); at('y');                                 // mov [data + 2], dx
  } else if (!forever) {
    code.push(0xb4, 0x00, 0xcd, 0x16);                              // wait for a key: AL
    code.push(0xa2); at('key');                                     // mov [key], al
  }
  if (tone) code.push(0xe4, 0x61, 0x24, 0xfc, 0xe6, 0x61);          // the speaker off
  if (remove) {
    code.push(0xb4, 0x41, 0xba); at('remove');                     // delete it
    code.push(0xcd, 0x21);
  }
  code.push(0xb4, 0x3c, 0x31, 0xc9, 0xba); at('name');              // create OUT.TXT
  code.push(0xcd, 0x21, 0x89, 0xc3);                                // its handle in BX
  code.push(0xb4, 0x40, 0xb9, 0x05, 0x00, 0xba); at('data');        // write "KEY=k"
  code.push(0xcd, 0x21);
  code.push(0x8a, 0x0e, 0x80, 0x00, 0x30, 0xed, 0xba, 0x81, 0x00);  // the tail: CX bytes at 81h
  code.push(0xb4, 0x40, 0xcd, 0x21);
  code.push(0xb4, 0x3e, 0xcd, 0x21);                                // close
  if (forever) code.push(0xeb, 0xfe);                               // loop for good
  else code.push(0xb8, 0x00, 0x4c, 0xcd, 0x21);                     // end
  const text = (s) => [...s].map((c) => c.charCodeAt(0));
  const labels = {};
  const data = [];
  const put = (label, bytes) => { labels[label] = 0x100 + code.length + data.length; data.push(...bytes); };
  put('message', text(PRINTED + '\r\n$'));
  put('name', [...text(WRITTEN), 0]);
  put('data', text('KEY=-'));
  if (remove) put('remove', [...text(remove), 0]);
  labels.key = labels.data + 4;
  labels.y = labels.data + 2;
  for (const [offset, label] of fixups) {
    code[offset] = labels[label] & 0xff;
    code[offset + 1] = labels[label] >> 8;
  }
  return Uint8Array.from([...code, ...data]);
}
