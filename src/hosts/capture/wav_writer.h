#pragma once
// Writes the machine's sound output as a WAV file: 16-bit signed PCM, 44100 Hz, 2 channels. The
// sizes in the header are right once the file is closed.
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace zef {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates or empties the file; false when it cannot be written.
  bool Open(const std::filesystem::path& path);
  // Appends interleaved left, right frames. Past what a WAV file can hold, frames are dropped.
  void Write(const int16_t* stereo, size_t frames);
  // Fixes the header and closes; nothing happens when the writer is not open.
  void Close();

  bool is_open() const { return file_ != nullptr; }
  uint64_t frames() const { return frames_; }

 private:
  std::FILE* file_ = nullptr;
  uint64_t frames_ = 0;
};

}  // namespace zef
