#include "sound/blaster.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "base/numbers.h"
#include "base/shell_state.h"
#include "base/wait_seconds.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

// Card ports, from the base.
constexpr uint16_t kMixerIndex = 0x04;
constexpr uint16_t kMixerData = 0x05;
constexpr uint16_t kDspReset = 0x06;
constexpr uint16_t kDspReadData = 0x0A;
constexpr uint16_t kDspWrite = 0x0C;
constexpr uint16_t kDspReadStatus = 0x0E;
constexpr uint8_t kBit7 = 0x80;
constexpr uint8_t kDspResetAnswer = 0xAA;

constexpr uint8_t kDspSetTimeConstant = 0x40;
constexpr uint8_t kDspOutput8 = 0x14;
constexpr uint8_t kDspSetBlockSize = 0x48;
constexpr uint8_t kDspHighSpeedOutput8 = 0x91;
constexpr int32_t kHighSpeedAbove = 22000;  // bytes a second

constexpr uint8_t kMixerReset = 0x00;
constexpr uint8_t kMixerMasterVolume = 0x22, kMasterVolumeFull = 0xFF;
constexpr uint8_t kMixerOutputControl = 0x0E, kStereoFilterOff = 0x22;

// The PC AT's DMA ports by channel.
struct DmaPorts {
  uint16_t page, address, count, mask, mode, clear_flip_flop, status;
  uint8_t terminal_count;
};
constexpr std::array<DmaPorts, 8> kDma = {{
    {0x87, 0x00, 0x01, 0x0A, 0x0B, 0x0C, 0x08, 0x01},
    {0x83, 0x02, 0x03, 0x0A, 0x0B, 0x0C, 0x08, 0x02},
    {0x81, 0x04, 0x05, 0x0A, 0x0B, 0x0C, 0x08, 0x04},
    {0x82, 0x06, 0x07, 0x0A, 0x0B, 0x0C, 0x08, 0x08},
    {0x8F, 0xC0, 0xC2, 0xD4, 0xD6, 0xD8, 0xD0, 0x01},
    {0x8B, 0xC4, 0xC6, 0xD4, 0xD6, 0xD8, 0xD0, 0x02},
    {0x89, 0xC8, 0xCA, 0xD4, 0xD6, 0xD8, 0xD0, 0x04},
    {0x8A, 0xCC, 0xCE, 0xD4, 0xD6, 0xD8, 0xD0, 0x08},
}};
constexpr uint8_t kDmaMaskSet = 0x04;
constexpr uint8_t kDmaSingleReadNoAutoInit = 0x48;

constexpr uint16_t kPicCommand = 0x20;
constexpr uint8_t kPicNonSpecificEoi = 0x20;

constexpr double kDspWriteLimit = 1.0;  // seconds for the DSP to take one byte
constexpr double kBlockGrace = 1.0;     // seconds beyond a block's own length
constexpr double kSecondsPerDay = 86400.0;
// The time limits look at the clock only this often, so the waits stay port polls as written.
constexpr int kReadsPerClockLook = 16;

uint16_t CardPort(uint16_t offset) { return static_cast<uint16_t>(S().sound.SoundPort + offset); }

// Seconds on the time-of-day clock since `start`, across midnight.
double Since(float start) {
  double elapsed = M().clock.Timer() - static_cast<double>(start);
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

uint8_t Byte(uint32_t value, int shift) { return static_cast<uint8_t>(value >> shift & 0xFF); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int16_t ReadBlaster() {
  const std::string s = ToUpperAscii(M().dos.Environ("BLASTER"));
  if (s.empty()) return 0;
  const size_t a = s.find('A');
  const size_t hex_from = a == std::string::npos ? 0 : a + 1;
  int result = 0;
  for (size_t i = hex_from; i < s.size() && i < hex_from + 3; ++i) {
    const int digit = HexDigit(s[i]);
    if (digit < 0) break;
    result = result * 16 + digit;
  }
  if (result == 0xCB) result = -1;
  if (result > 0) {
    const size_t d = s.find('D');
    double channel = 0;
    try {
      channel = std::nearbyint(LeadingNumber(std::string_view(s).substr(d == std::string::npos ? 0 : d + 1)));
    } catch (const DosError&) {
      channel = -1;  // a number too large for any reading of it
    }
    // A channel beyond 16 bits is as far outside 0..7 as any: no card, not an overflow.
    S().sound.SoundDma = channel >= -32768 && channel <= 32767 ? static_cast<int16_t>(channel) : int16_t{-1};
    if (S().sound.SoundDma < 0 || S().sound.SoundDma > 7) result = -2;
  }
  return static_cast<int16_t>(result);
}

int16_t ResetDsp() {
  M().ports.Out(CardPort(kDspReset), 1);
  WaitSeconds(0.1f);
  M().ports.Out(CardPort(kDspReset), 0);
  const auto start = static_cast<float>(M().clock.Timer());
  bool timed_out = false, ready = false;
  do {
    timed_out = Since(start) > 1.0;
    ready = (M().ports.In(CardPort(kDspReadStatus)) & kBit7) != 0;
  } while (!ready && !timed_out);
  if (timed_out) return 0;
  return M().ports.In(CardPort(kDspReadData)) == kDspResetAnswer ? -1 : 0;
}

bool WriteDsp(uint8_t value) {
  const uint16_t port = CardPort(kDspWrite);
  float start = 0;
  for (int reads = 0; M().ports.In(port) & kBit7; ++reads) {
    if (reads % kReadsPerClockLook != kReadsPerClockLook - 1) continue;
    if (reads == kReadsPerClockLook - 1)
      start = static_cast<float>(M().clock.Timer());
    else if (Since(start) > kDspWriteLimit)
      return false;
  }
  M().ports.Out(port, value);
  return true;
}

bool PlayBlock(FarPointer buffer, int32_t length, int32_t sample_rate, int32_t byte_rate, int16_t channels,
               int16_t block_number) {
  const int c = S().sound.SoundDma;
  if (c < 0 || c > 7 || length < 1 || length > 65536) return false;
  const DmaPorts& dma = kDma[c];
  const auto k = static_cast<uint8_t>(c % 4);
  const auto count = static_cast<uint16_t>(length - 1);
  const uint32_t address = uint32_t{buffer.segment} * 16 + buffer.offset;
  auto& ports = M().ports;

  ports.Out(dma.mask, static_cast<uint8_t>(kDmaMaskSet + k));
  ports.Out(dma.clear_flip_flop, 0);
  ports.Out(dma.mode, static_cast<uint8_t>(kDmaSingleReadNoAutoInit + k));
  ports.Out(dma.address, Byte(address, 0));
  ports.Out(dma.address, Byte(address, 8));
  ports.Out(dma.page, Byte(address, 16));
  ports.Out(dma.count, Byte(count, 0));
  ports.Out(dma.count, Byte(count, 8));
  ports.Out(dma.mask, k);
  // The card is an 8-bit card: the 16-bit controller would count this block in words.
  if (c > 3) return false;

  const double product = static_cast<double>(channels) * sample_rate;
  if (product == 0) return false;
  // The time constant as the card takes it: only its low byte, whatever the file asked for.
  const auto exact = static_cast<int64_t>(std::nearbyint(256.0 - 1000000.0 / product));
  const auto time_constant = static_cast<uint8_t>(exact & 0xFF);

  if (block_number == 1) {
    if (!WriteDsp(kDspSetTimeConstant) || !WriteDsp(time_constant)) return false;
    ports.Out(CardPort(kMixerIndex), kMixerReset);
    ports.Out(CardPort(kMixerData), 0x00);
    ports.Out(CardPort(kMixerIndex), kMixerMasterVolume);
    ports.Out(CardPort(kMixerData), kMasterVolumeFull);
    if (channels == 2) {
      ports.Out(CardPort(kMixerIndex), kMixerOutputControl);
      ports.Out(CardPort(kMixerData), kStereoFilterOff);
    }
  }
  const bool high_speed = byte_rate > kHighSpeedAbove;
  if (!WriteDsp(high_speed ? kDspSetBlockSize : kDspOutput8) || !WriteDsp(Byte(count, 0)) || !WriteDsp(Byte(count, 8)))
    return false;
  if (high_speed && !WriteDsp(kDspHighSpeedOutput8)) return false;

  // A block so short that it ended before the first read of the status is done then: the read
  // that clears the terminal counts must not lose our own.
  const double limit = length * (256.0 - time_constant) / 1e6 + kBlockGrace;
  const auto start = static_cast<float>(M().clock.Timer());
  bool done = (ports.In(dma.status) & dma.terminal_count) != 0;
  for (int reads = 1; !done; ++reads) {
    done = (ports.In(dma.status) & dma.terminal_count) != 0;
    if (!done && reads % kReadsPerClockLook == 0 && Since(start) > limit) return false;
  }
  (void)ports.In(CardPort(kDspReadStatus));
  return true;
}

void EndOfInterrupt() { M().ports.Out(kPicCommand, kPicNonSpecificEoi); }

}  // namespace zef
