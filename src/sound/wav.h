#pragma once
// WAV files: the header of an 8-bit RIFF WAVE file, and playing one through the card.
#include <cstdint>
#include <string_view>

namespace zef {

struct WavHeader {
  int16_t data_offset = 0;  // the first sample's byte position, from 0
  int32_t data_length = 0;  // sample bytes
  int16_t channels = 0;
  int32_t sample_rate = 0;
  int32_t byte_rate = 0;
  int16_t ok = 0;  // -1 when the file can be played
};

// Samples go to the card in blocks of at most this many bytes, each read after the last played.
inline constexpr int32_t kWavBlockBytes = 7053;
// Where each block lies in conventional memory: the start of a 64 KB page, so a block never
// crosses into the next one.
inline constexpr uint16_t kWavBufferSegment = 0x7000;

// Reads the header field by field; missing bytes read as 0. A name that is no file gives ok 0.
WavHeader ReadWavHeader(std::string_view name);
// Plays the file and returns when it has ended. A sound that cannot be played is skipped quietly.
void PlayWav(std::string_view name);

}  // namespace zef
