#include "sound/wav.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/shell_state.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "sound/blaster.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

constexpr uint8_t kDspSpeakerOn = 0xD1;
constexpr uint8_t kDspSpeakerOff = 0xD3;
constexpr uint16_t kDspReset = 0x06;

// Opens a sound file for binary reading on the lowest free channel; nothing when the name is no
// file, or one the file layer refuses. Sounds fail quietly, and a missing file is never created.
std::optional<Channel> OpenSound(std::string_view name) {
  if (!M().dos.Exists(name)) return std::nullopt;
  try {
    return Channel(name, FileMode::Binary);
  } catch (const DosError&) {
    return std::nullopt;
  }
}

std::string ReadId(DosFile& file) { return ToUpperAscii(file.ReadBytes(4)); }

// Held in reset, the DSP drops a transfer it is stuck in and switches its speaker off.
void StopCard() {
  const auto port = static_cast<uint16_t>(S().sound.SoundPort + kDspReset);
  M().ports.Out(port, 1);
  M().ports.Out(port, 0);
}

}  // namespace

WavHeader ReadWavHeader(std::string_view name) {
  WavHeader header;
  const std::optional<Channel> sound = OpenSound(name);
  if (!sound) return header;
  DosFile& file = sound->file();

  const std::string riff = ReadId(file);
  (void)file.ReadInt32();  // RIFF length
  const std::string wave = ReadId(file);
  const std::string fmt = ReadId(file);
  const int32_t fmt_length = file.ReadInt32();
  (void)file.ReadInt16();  // format tag
  header.channels = file.ReadInt16();
  header.sample_rate = file.ReadInt32();
  header.byte_rate = file.ReadInt32();
  (void)file.ReadInt16();  // block align
  const int16_t bits = file.ReadInt16();
  int32_t bytes_read = 36;

  // The extra format bytes, counted in 16 bits.
  const auto extra = static_cast<int16_t>(static_cast<uint16_t>((int64_t{fmt_length} - 16) & 0xFFFF));
  if (extra > 0) {
    (void)file.ReadBytes(static_cast<size_t>(extra));
    bytes_read += extra;
  }
  std::string id = ReadId(file);
  bytes_read += 4;
  if (id == "FACT") {
    // Taken as 8 bytes whatever its length says.
    (void)file.ReadInt32();
    (void)file.ReadInt32();
    id = ReadId(file);
    bytes_read += 12;
  }
  header.data_length = file.ReadInt32();
  bytes_read += 4;
  // A file that claims more samples than it holds plays what it holds.
  const int64_t held = std::max<int64_t>(0, int64_t{file.Length()} - bytes_read);
  if (header.data_length > held) header.data_length = static_cast<int32_t>(held);

  // A header too long for a 16-bit offset is no file this player takes.
  if (bytes_read > std::numeric_limits<int16_t>::max()) return header;
  header.data_offset = static_cast<int16_t>(bytes_read);
  if (riff == "RIFF" && wave == "WAVE" && fmt == "FMT " && id == "DATA" && bits == 8) header.ok = -1;
  return header;
}

void PlayWav(std::string_view name) {
  SoundState& sound = S().sound;
  sound.SoundPort = ReadBlaster();
  if (sound.SoundPort == 0 || sound.SoundPort == -1 || sound.SoundPort == -2) return;
  if (ResetDsp() != -1) return;
  const WavHeader header = ReadWavHeader(name);
  if (header.ok != -1) return;
  // No samples, or no rate to play them at: the card is left alone.
  if (header.data_length <= 0 || header.channels == 0 || header.sample_rate == 0) return;
  if (!WriteDsp(kDspSpeakerOn)) return;

  const std::optional<Channel> samples_file = OpenSound(name);
  bool playing = samples_file.has_value();
  if (playing) {
    DosFile& file = samples_file->file();
    file.Seek(static_cast<uint32_t>(header.data_offset));
    const FarPointer buffer{kWavBufferSegment, 0};
    int32_t remaining = header.data_length;
    int16_t block = 0;
    do {
      if (block < std::numeric_limits<int16_t>::max()) ++block;
      const int32_t n = std::min(kWavBlockBytes, remaining);
      remaining -= n;
      const std::string samples = file.ReadBytes(static_cast<size_t>(n));
      std::copy(samples.begin(), samples.end(), M().memory.begin() + size_t{buffer.segment} * 16 + buffer.offset);
      playing = PlayBlock(buffer, n, header.sample_rate, header.byte_rate, header.channels, block);
    } while (playing && remaining > 0);
    EndOfInterrupt();
  }
  if (playing)
    (void)WriteDsp(kDspSpeakerOff);
  else
    StopCard();
}

}  // namespace zef
