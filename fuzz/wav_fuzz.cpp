// A WAV file of any bytes: its header read field by field, and the whole sound path on a
// headless machine (the driver, the card, the DMA and interrupt controllers) when it plays.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_machine.h"
#include "sound/wav.h"

using namespace zef;
using zef::fuzz::Require;

namespace {

// The bytes of the file at `at`, missing ones as 0, as the header reader sees them.
std::string Id(std::string_view file, size_t at) {
  std::string id(4, '\0');
  for (size_t i = 0; i < 4 && at + i < file.size(); ++i) {
    const char c = file[at + i];
    id[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return id;
}

uint32_t Le(std::string_view file, size_t at, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = bytes; i-- > 0;) value = value << 8 | (at + i < file.size() ? static_cast<uint8_t>(file[at + i]) : 0u);
  return value;
}

// What an accepted header must hold, checked against the bytes themselves.
void CheckAccepted(std::string_view file, const WavHeader& h) {
  Require(Id(file, 0) == "RIFF" && Id(file, 8) == "WAVE" && Id(file, 12) == "FMT ", "a file without its ids was taken");
  Require(Le(file, 34, 2) == 8, "a file of other than 8 bits was taken");
  Require(h.data_offset >= 44, "the samples start inside the header");
  const auto at = static_cast<size_t>(h.data_offset);
  Require(Id(file, at - 8) == "DATA", "the data length was not read after the data id");
  // The length the file declares, cut to the bytes it holds after the offset.
  const int64_t declared = static_cast<int32_t>(Le(file, at - 4, 4));
  const int64_t held = file.size() > at ? static_cast<int64_t>(file.size() - at) : 0;
  Require(h.data_length == std::min(declared, held), "the data length is not what the file holds");
  Require(h.channels == static_cast<int16_t>(Le(file, 22, 2)), "the channels are not the file's");
  Require(static_cast<uint32_t>(h.sample_rate) == Le(file, 24, 4), "the sample rate is not the file's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file = fuzz::Bytes(data, size);
  fuzz::FuzzMachine fm(1000);
  fm.rig.WriteFile("s.wav", file);
  WavHeader header;
  Require(fm.Run([&] { header = ReadWavHeader("s.wav"); }), "reading a header failed");
  Require(fm.ChannelsClosed(), "reading a header left the file open");
  if (header.ok == -1) CheckAccepted(file, header);

  M().dos.SetEnviron("BLASTER", "A220 I5 D1 T4");
  // Sounds fail quietly: no file makes an error of them.
  if (fm.Run([] { PlayWav("s.wav"); })) Require(fm.ChannelsClosed(), "a sound left its file open");
  Require(fm.error_code() == 0, "a sound that cannot play raised an error");
  return 0;
}
