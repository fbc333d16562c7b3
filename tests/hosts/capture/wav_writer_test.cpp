/*
 * Writes a few stereo frames with WavWriter and checks the finished WAV byte by byte, then checks
 * that a writer whose Open failed ignores Write and Close. The sizes in the header are read only
 * after Close, which fills them in.
 */
#include "hosts/capture/wav_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/test_machine.h"

namespace zef::test {
namespace {

uint32_t Le(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  // Goes from the highest byte down, as WAV numbers are little-endian. Without the cast a byte
  // such as 0xFF could be sign-extended and spoil the higher bits.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

TEST_F(MachineTest, WavWriterWritesStereo16BitAndFixesTheSizesOnClose) {
  WavWriter writer;
  ASSERT_TRUE(writer.Open(tm.disk / "out.wav"));
  const int16_t first[] = {1, -1, 0x1234, -0x1234};
  const int16_t second[] = {32767, -32768};
  writer.Write(first, 2);
  writer.Write(second, 1);
  writer.Close();
  const std::string file = tm.ReadFile("out.wav");
  // 44 bytes of header, then three frames of two 2-byte samples. The RIFF size leaves out its own
  // first 8 bytes, hence 36 + 12.
  ASSERT_EQ(file.size(), 44u + 12);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(Le(file, 4, 4), 36u + 12);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le(file, 16, 4), 16u);
  EXPECT_EQ(Le(file, 20, 2), 1u);
  EXPECT_EQ(Le(file, 22, 2), 2u);
  EXPECT_EQ(Le(file, 24, 4), 44100u);
  EXPECT_EQ(Le(file, 28, 4), 44100u * 4);
  EXPECT_EQ(Le(file, 32, 2), 4u);
  EXPECT_EQ(Le(file, 34, 2), 16u);
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(Le(file, 40, 4), 12u);
  const uint32_t samples[] = {1, 0xFFFF, 0x1234, 0xEDCC, 0x7FFF, 0x8000};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Le(file, 44 + 2 * i, 2), samples[i]) << i;
  EXPECT_EQ(writer.frames(), 3u);
}

TEST_F(MachineTest, WavWriterThatCannotOpenStaysClosed) {
  WavWriter writer;
  EXPECT_FALSE(writer.Open(tm.disk / "no such folder" / "out.wav"));
  EXPECT_FALSE(writer.is_open());
  const int16_t frame[] = {1, 1};
  writer.Write(frame, 1);
  writer.Close();
  EXPECT_FALSE(tm.Exists("no such folder"));
}

}  // namespace
}  // namespace zef::test
