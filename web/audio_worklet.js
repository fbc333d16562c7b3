// The machine's sound as the page hands it over (interleaved stereo blocks), played as it comes.
// After a gap a small cushion is gathered first, so the next blocks arrive before they are due;
// a queue grown long (the tab was busy) is cut short, as late sound is worse than lost sound, but
// for the sound the page held while the context woke ({ held: block }), which is played whole.
// The page hears from it only while there is sound: the queue's length now and then as it plays,
// and once more when the queue has run dry, which lets the page rest the context.
'use strict';

// sampleRate is the context's, made at the host's rate.
const CUSHION_FRAMES = Math.round(sampleRate / 100);  // 10 ms
const MOST_FRAMES = Math.round(sampleRate / 20);      // 50 ms
const REPORT_EVERY = 8;        // render quanta between reports of the queue's length while it plays

class ZefSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.queued = 0;
    this.playing = false;
    this.quanta = 0;
    this.most = MOST_FRAMES;  // the longest queue, the held sound's length more until it has played
    this.port.onmessage = (event) => {
      const block = event.data.held || event.data;
      if (event.data.held) this.most += block.length / 2;
      this.blocks.push(block);
      this.queued += block.length / 2;
      while (this.queued > this.most && this.blocks.length > 1) {
        const dropped = this.blocks.shift();
        this.queued -= (dropped.length - this.offset) / 2;
        this.offset = 0;
      }
    };
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let i = 0;
    if (!this.playing && this.queued >= CUSHION_FRAMES) {
      this.playing = true;
      this.quanta = 0;
    }
    const played = this.playing;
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
    if (this.blocks.length === 0) {
      this.playing = false;
      this.most = MOST_FRAMES;
    }
    if (played && (!this.playing || ++this.quanta % REPORT_EVERY === 0)) this.port.postMessage(this.queued);
    return true;
  }
}

registerProcessor('zef-sound', ZefSound);
