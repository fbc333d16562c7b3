/*
 * Streams stereo samples to disk behind a 44-byte header that is written twice. Open puts down a
 * header for zero frames to hold its place, Write appends samples and counts the frames written,
 * and Close seeks back and rewrites the header from that count.
 */
#include "hosts/capture/wav_writer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "machine/audio.h"

namespace zef {

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kFrameBytes = 4;
// Keeps both 32-bit sizes in the header from overflowing: 1073741812 frames make 4294967248 data
// bytes, and the size at the front adds 36 to that.
constexpr uint64_t kMaxFrames = (0xFFFFFFFFull - kHeaderBytes) / kFrameBytes;

void Put16(uint8_t*& at, uint32_t value) {
  *at++ = static_cast<uint8_t>(value);
  *at++ = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t*& at, uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at, value >> 16);
}

std::array<uint8_t, kHeaderBytes> Header(uint64_t frames) {
  const auto data = static_cast<uint32_t>(frames * kFrameBytes);
  std::array<uint8_t, kHeaderBytes> header{};
  uint8_t* at = header.data();
  for (char c : {'R', 'I', 'F', 'F'}) *at++ = static_cast<uint8_t>(c);
  // Counts everything after the first 8 bytes of the file: 44100 frames give 176400 bytes of data
  // and 176436 here.
  Put32(at, kHeaderBytes - 8 + data);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) *at++ = static_cast<uint8_t>(c);
  Put32(at, 16);
  Put16(at, 1);  // PCM
  Put16(at, 2);
  Put32(at, kAudioRate);
  Put32(at, kAudioRate * kFrameBytes);
  Put16(at, kFrameBytes);
  Put16(at, 16);
  for (char c : {'d', 'a', 't', 'a'}) *at++ = static_cast<uint8_t>(c);
  Put32(at, data);
  return header;
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::filesystem::path& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  frames_ = 0;
  const auto header = Header(0);
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

void WavWriter::Write(const int16_t* stereo, size_t frames) {
  if (!file_) return;
  // frames_ stays at or below kMaxFrames, so the subtraction cannot wrap; once full, count is 0.
  const auto count = static_cast<size_t>(std::min<uint64_t>(frames, kMaxFrames - frames_));
  std::vector<uint8_t> bytes(count * kFrameBytes);
  uint8_t* at = bytes.data();
  for (size_t i = 0; i < count * 2; ++i) Put16(at, static_cast<uint16_t>(stereo[i]));
  frames_ += std::fwrite(bytes.data(), kFrameBytes, count, file_);
}

void WavWriter::Close() {
  if (!file_) return;
  const auto header = Header(frames_);
  if (std::fseek(file_, 0, SEEK_SET) == 0) std::fwrite(header.data(), 1, header.size(), file_);
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace zef
