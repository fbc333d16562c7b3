#pragma once
// A Sound Blaster Pro compatible card: the DSP (reset, command and data ports, 8-bit single-cycle
// DMA output at normal and high speed, the speaker switch) and the mixer. Like a real card's
// jumpers, its settings follow the BLASTER value: the base port, A210 to A280 in steps of 10h
// (else 220h), wherever the value stands at the moment of an access; the DMA channel and the
// interrupt line each time the DSP is reset: D0, D1 or D3 and I2, I5 or I7, else channel 1 and
// line 5.
#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

#include "machine/audio.h"

namespace zef {

struct Machine;
class Dma8237;
class Pic8259;

namespace sb {
inline constexpr uint16_t kDefaultBase = 0x220;
inline constexpr uint16_t kLowestBase = 0x210, kHighestBase = 0x280, kBaseStep = 0x10;
// Ports, as offsets from the base.
inline constexpr uint16_t kMixerIndexPort = 0x04;
inline constexpr uint16_t kMixerDataPort = 0x05;
inline constexpr uint16_t kResetPort = 0x06;
inline constexpr uint16_t kReadDataPort = 0x0A;
inline constexpr uint16_t kWritePort = 0x0C;       // reading it: bit 7 set while the DSP is busy
inline constexpr uint16_t kReadStatusPort = 0x0E;  // bit 7 set while a byte waits to be read
inline constexpr uint8_t kBusy = 0x80;
inline constexpr uint8_t kDataReady = 0x80;
inline constexpr uint8_t kUnusedStatusBits = 0x7F;
inline constexpr uint8_t kResetAnswer = 0xAA;
// DSP commands.
inline constexpr uint8_t kSetTimeConstant = 0x40;
inline constexpr uint8_t kOutput8 = 0x14;
inline constexpr uint8_t kSetBlockSize = 0x48;
inline constexpr uint8_t kHighSpeedOutput8 = 0x91;
inline constexpr uint8_t kSpeakerOn = 0xD1;
inline constexpr uint8_t kSpeakerOff = 0xD3;
// Mixer registers and bits.
inline constexpr uint8_t kMixerReset = 0x00;
inline constexpr uint8_t kOutputControl = 0x0E;
inline constexpr uint8_t kMasterVolume = 0x22;
inline constexpr uint8_t kStereo = 0x02;     // output control
inline constexpr uint8_t kFilterOff = 0x20;  // output control; the output here is always smooth
inline constexpr uint8_t kMasterVolumeAtReset = 0x99;
// Timing, in microseconds.
inline constexpr uint64_t kResetAnswerMicros = 100;  // from the end of the reset pulse to AAh
inline constexpr uint64_t kByteMicros = 10;          // busy after each byte written
inline constexpr int kDefaultDma = 1;
inline constexpr int kDefaultIrq = 5;

// The card's settings as it reads them from a BLASTER value: blank-separated fields, each a
// letter and a number (hexadecimal after A); a setting the card cannot take keeps its default.
struct Jumpers {
  uint16_t base = kDefaultBase;
  int dma = kDefaultDma;
  int irq = kDefaultIrq;
};
Jumpers ReadJumpers(std::string_view blaster);
}  // namespace sb

class SoundBlaster : public AudioSource {
 public:
  SoundBlaster(Machine& machine, Dma8237& dma, Pic8259& pic);
  ~SoundBlaster() override;
  SoundBlaster(const SoundBlaster&) = delete;
  SoundBlaster& operator=(const SoundBlaster&) = delete;

  // Runs the DSP up to machine time: takes each byte from the DMA controller when its sample is
  // due, and ends the block when the last one has played.
  void Advance();
  void Render(uint64_t first, size_t frames, int32_t* mix) override;
  void Skip(uint64_t first, size_t frames) override;

  // A block is being played (or has ended and nothing has asked since).
  bool playing() const { return transfer_.active; }
  // The base port the card answers at now.
  uint16_t base();
  int dma_channel() const { return dma_channel_; }
  int irq() const { return irq_; }

 private:
  // The DAC's output: from `time` (in frames of the audio timeline) it moves in a straight line
  // from the level before to `left`, `right`, which it reaches after `ramp` frames.
  struct Level {
    double time;
    int32_t left, right;
    double ramp;
  };
  struct Transfer {
    bool active = false, high_speed = false, stereo = false;
    uint64_t start = 0;   // micros
    uint64_t period = 0;  // micros per byte
    uint32_t length = 0, taken = 0;
  };

  uint8_t ReadPort(uint16_t offset);
  void WritePort(uint16_t offset, uint8_t value);
  void WriteReset(uint8_t value);
  void WriteCommand(uint8_t value);
  void Execute();
  void Start(uint32_t length, bool high_speed);
  void Take(uint8_t byte, uint64_t due);
  void SetSpeaker(bool on);
  void ResetMixer();
  void FollowBlaster();
  void PushLevel(uint64_t micros, double ramp);
  void DropLevelsBefore(double end);  // frames of the timeline
  bool Ready(uint64_t now) const { return !reset_high_ && now >= ready_at_; }

  Machine& machine_;
  Dma8237& dma_;
  Pic8259& pic_;
  uint16_t base_ = sb::kDefaultBase;
  uint64_t base_read_at_ = UINT64_MAX;  // the environment's change count when base_ was read
  int dma_channel_ = sb::kDefaultDma;
  int irq_ = sb::kDefaultIrq;

  // The DSP.
  bool reset_high_ = false;
  uint64_t ready_at_ = 0;
  uint64_t busy_until_ = 0;
  std::deque<uint8_t> answers_;
  uint8_t last_read_ = 0xFF;
  uint8_t command_ = 0;
  int args_needed_ = 0, args_got_ = 0;
  std::array<uint8_t, 2> args_{};
  uint8_t time_constant_ = 0;
  uint16_t block_size_ = 0;
  bool speaker_ = false;
  uint8_t dac_left_ = 0x80, dac_right_ = 0x80;
  Transfer transfer_;

  // The mixer.
  uint8_t mixer_index_ = 0;
  std::array<uint8_t, 256> mixer_{};

  // What the card has sounded and the audio timeline has not yet taken.
  std::deque<Level> levels_;
  Level held_{0, 0, 0, 0};  // the level before the first in the queue
};

}  // namespace zef
