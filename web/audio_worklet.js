// The machine's sound as the page hands it over (interleaved stereo blocks), played as it comes.
// After a gap a small cushion is gathered first, so the next blocks arrive before they are due;
// a queue grown long (the tab was busy) is cut short, as late sound is worse than lost sound.
'use strict';

// sampleRate is the context's, made at the host's rate.
const CUSHION_FRAMES = Math.round(sampleRate / 100);  // 10 ms
const MOST_FRAMES = Math.round(sampleRate / 20);      // 50 ms
const REPORT_EVERY = 8;        // render quanta between reports of the queue's length

class ZefSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.queued = 0;
    this.playing = false;
    this.quanta = 0;
    this.port.onmessage = (event) => {
      this.blocks.push(event.data);
      this.queued += event.data.length / 2;
      while (this.queued > MOST_FRAMES && this.blocks.length > 1) {
        const dropped = this.blocks.shift();
        this.queued -= (dropped.length - this.offset) / 2;
        this.offset = 0;
      }
    };
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let i = 0;
    if (!this.playing && this.queued >= CUSHION_FRAMES) this.playing = true;
    while (this.playing && i < left.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      for (; i < left.length && this.offset < block.length; this.offset += 2, ++i) {
        left[i] = block[this.offset];
        right[i] = block[this.offset + 1];
        --this.queued;
      }
      if (this.offset >= block.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    for (; i < left.length; ++i) left[i] = right[i] = 0;
    if (this.blocks.length === 0) this.playing = false;
    if (++this.quanta % REPORT_EVERY === 0) this.port.postMessage(this.queued);
    return true;
  }
}

registerProcessor('zef-sound', ZefSound);
