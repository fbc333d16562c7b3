#pragma once
// Small WAV files built field by field, so each test says only what it changes.
#include <cstdint>
#include <optional>
#include <string>

namespace zef::test {

struct WavSpec {
  std::string riff = "RIFF", wave = "WAVE", fmt = "fmt ", data = "data";
  int32_t fmt_length = 16;
  int16_t channels = 1;
  int32_t sample_rate = 11025;
  std::optional<int32_t> byte_rate = {};  // else sample rate times channels
  int16_t bits = 8;
  bool fact = false;
  int32_t fact_length = 4;
  std::string chunk_before_data = {};  // a whole extra chunk, id and all
  std::optional<int32_t> data_length = {};  // else the number of samples
  std::string samples = {};
};

inline void Put(std::string& out, int64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

inline std::string BuildWav(const WavSpec& s) {
  std::string out = s.riff;
  Put(out, 36 + static_cast<int64_t>(s.samples.size()), 4);
  out += s.wave + s.fmt;
  Put(out, s.fmt_length, 4);
  Put(out, 1, 2);
  Put(out, s.channels, 2);
  Put(out, s.sample_rate, 4);
  Put(out, s.byte_rate.value_or(s.sample_rate * s.channels), 4);
  Put(out, s.channels * s.bits / 8, 2);
  Put(out, s.bits, 2);
  out.append(static_cast<size_t>(s.fmt_length > 16 ? s.fmt_length - 16 : 0), '\x5A');
  if (s.fact) {
    out += "fact";
    Put(out, s.fact_length, 4);
    Put(out, static_cast<int64_t>(s.samples.size()), 4);
  }
  out += s.chunk_before_data + s.data;
  Put(out, s.data_length ? *s.data_length : static_cast<int64_t>(s.samples.size()), 4);
  return out + s.samples;
}

}  // namespace zef::test
