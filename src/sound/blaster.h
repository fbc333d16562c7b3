#pragma once
// The Sound Blaster driver: the card found through BLASTER, its DSP reset and command bytes, one
// block of 8-bit samples played from memory by a single-cycle DMA transfer, and the end of
// interrupt. Everything goes through I/O ports and is polled; no interrupt handler is installed.
#include <cstdint>

namespace zef {

// A real-mode address: the DMA controller sees segment * 16 + offset.
struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

// The base port described by BLASTER; 0 without one (or with a base of 0), -1 for a base of CBh,
// -2 for a DMA channel outside 0..7. Sets SoundDma whenever a positive base was read.
int16_t ReadBlaster();
// -1 when the DSP answered its reset with AAh within about a second, else 0.
int16_t ResetDsp();
// Waits until the DSP can take a byte and writes it; false when it took none within a second.
bool WriteDsp(uint8_t value);
// Plays `length` (1..65536) bytes of 8-bit unsigned samples from `buffer`, which must lie within
// one 64 KB page, and returns when the DMA controller reports the transfer done. Block number 1
// sends the time constant and the mixer settings. False when the sound had to be given up: a
// channel of the 16-bit controller, a DSP that took no byte, or a transfer still unfinished a
// second after its own length.
bool PlayBlock(FarPointer buffer, int32_t length, int32_t sample_rate, int32_t byte_rate, int16_t channels,
               int16_t block_number);
// The non-specific end of interrupt to the master interrupt controller.
void EndOfInterrupt();

}  // namespace zef
