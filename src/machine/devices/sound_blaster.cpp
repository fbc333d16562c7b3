/*
 * Plays blocks of 8-bit samples by pulling bytes from the DMA controller on the machine's clock.
 * Bytes written to the DSP reach WriteCommand, which collects arguments and calls Execute; Start
 * sets up a block, Advance takes the bytes that have fallen due, and Take turns them into entries
 * of levels_, which Render mixes into the audio output and then drops. Port accesses, Render and
 * Skip call Advance first, so the state is current and levels_ stays in time order. The end of a
 * block raises the interrupt line, and reading the status port lowers it.
 */
#include "machine/devices/sound_blaster.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "machine/devices/dma8237.h"
#include "machine/devices/pic8259.h"
#include "machine/machine.h"

namespace zef {

using namespace sb;

namespace {

constexpr double kFramesPerMicro = kAudioRate / 1e6;
// Past this many levels nobody is taking the sound; the oldest half goes.
constexpr size_t kMaxLevels = size_t{1} << 16;

double FrameTime(uint64_t micros) { return static_cast<double>(micros) * kFramesPerMicro; }

// The SB Pro's master volume has eight steps a side; each step below the top takes 4 dB.
double VolumeGain(int step) { return std::pow(10.0, (step - 7) * 4.0 / 20.0); }

// A sample of 128 is silence. At step 7 a sample of 192 becomes 64 * 256 = 16384, and at step 4,
// 12 dB lower, about a quarter of that.
int32_t Scaled(uint8_t sample, int step) {
  return static_cast<int32_t>(std::lround((sample - 128) * 256 * VolumeGain(step)));
}

}  // namespace

Jumpers sb::ReadJumpers(std::string_view blaster) {
  Jumpers jumpers;
  std::istringstream fields{std::string(blaster)};
  std::string field;
  while (fields >> field) {
    if (field.size() < 2 || !std::isdigit(static_cast<unsigned char>(field[1]))) continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(field[0])));
    // A220 is read as 220h, while the other numbers are decimal. A number that fails its check
    // below leaves the default, or what an earlier field set.
    const long number = std::strtol(field.c_str() + 1, nullptr, letter == 'A' ? 16 : 10);
    if (letter == 'A' && number >= kLowestBase && number <= kHighestBase && number % kBaseStep == 0)
      jumpers.base = static_cast<uint16_t>(number);
    if (letter == 'D' && (number == 0 || number == 1 || number == 3)) jumpers.dma = static_cast<int>(number);
    if (letter == 'I' && (number == 2 || number == 5 || number == 7)) jumpers.irq = static_cast<int>(number);
  }
  return jumpers;
}

SoundBlaster::SoundBlaster(Machine& machine, Dma8237& dma, Pic8259& pic)
    : machine_(machine), dma_(dma), pic_(pic) {
  ResetMixer();
  // Every base the card can be set to is wired; only the one set answers, the others float.
  for (uint16_t base = kLowestBase; base <= kHighestBase; base = static_cast<uint16_t>(base + kBaseStep)) {
    for (const uint16_t offset :
         {kMixerIndexPort, kMixerDataPort, kResetPort, kReadDataPort, kWritePort, kReadStatusPort}) {
      machine.ports.Register(
          static_cast<uint16_t>(base + offset),
          [this, base, offset](uint16_t) -> uint8_t { return base == this->base() ? ReadPort(offset) : 0xFF; },
          [this, base, offset](uint16_t, uint8_t value) {
            if (base == this->base()) WritePort(offset, value);
          });
    }
  }
  machine.audio.AddSource(this);
}

uint16_t SoundBlaster::base() {
  const uint64_t changes = machine_.dos.environment_changes();
  // BLASTER is parsed again only when the environment's change count has moved.
  if (changes != base_read_at_) {
    base_ = ReadJumpers(machine_.dos.Environ("BLASTER")).base;
    base_read_at_ = changes;
  }
  return base_;
}

SoundBlaster::~SoundBlaster() { machine_.audio.RemoveSource(this); }

uint8_t SoundBlaster::ReadPort(uint16_t offset) {
  Advance();
  const uint64_t now = machine_.host.Micros();
  switch (offset) {
    case kMixerIndexPort:
      return mixer_index_;
    case kMixerDataPort:
      return mixer_[mixer_index_];
    case kReadDataPort:
      // With nothing queued, or before the DSP is ready, the port repeats the last byte read.
      if (Ready(now) && !answers_.empty()) {
        last_read_ = answers_.front();
        answers_.pop_front();
      }
      return last_read_;
    case kWritePort: {
      const bool busy = !Ready(now) || now < busy_until_ || (transfer_.active && transfer_.high_speed);
      return static_cast<uint8_t>(kUnusedStatusBits | (busy ? kBusy : 0));
    }
    case kReadStatusPort:  // also acknowledges the DSP's interrupt
      pic_.SetLine(irq_, false);
      return static_cast<uint8_t>(kUnusedStatusBits | (Ready(now) && !answers_.empty() ? kDataReady : 0));
    default:
      return 0xFF;
  }
}

void SoundBlaster::WritePort(uint16_t offset, uint8_t value) {
  Advance();
  switch (offset) {
    case kMixerIndexPort:
      mixer_index_ = value;
      break;
    case kMixerDataPort:
      if (mixer_index_ == kMixerReset)
        ResetMixer();
      else
        mixer_[mixer_index_] = value;
      break;
    case kResetPort:
      WriteReset(value);
      break;
    case kWritePort:
      WriteCommand(value);
      break;
    default:
      break;
  }
}

void SoundBlaster::ResetMixer() {
  mixer_.fill(0);
  mixer_[kMasterVolume] = kMasterVolumeAtReset;
}

void SoundBlaster::WriteReset(uint8_t value) {
  const bool high = (value & 1) != 0;
  if (high && !reset_high_) {
    // Held in reset, the DSP drops whatever it was doing.
    transfer_ = Transfer{};
    // This must come while irq_ still names the old line; FollowBlaster may choose another when
    // the pulse ends, and the old one would stay high.
    pic_.SetLine(irq_, false);
    args_needed_ = 0;
    answers_.clear();
    SetSpeaker(false);
  } else if (!high && reset_high_) {
    // The answer is queued at once, but Ready hides it from both read ports until this time.
    ready_at_ = machine_.host.Micros() + kResetAnswerMicros;
    answers_.assign(1, kResetAnswer);
    dac_left_ = dac_right_ = 0x80;
    FollowBlaster();
  }
  reset_high_ = high;
}

void SoundBlaster::FollowBlaster() {
  const Jumpers jumpers = ReadJumpers(machine_.dos.Environ("BLASTER"));
  dma_channel_ = jumpers.dma;
  irq_ = jumpers.irq;
}

void SoundBlaster::WriteCommand(uint8_t value) {
  const uint64_t now = machine_.host.Micros();
  // A byte written while the DSP cannot take it is lost; high-speed output takes none until its
  // block has ended.
  if (!Ready(now) || now < busy_until_ || (transfer_.active && transfer_.high_speed)) return;
  busy_until_ = now + kByteMicros;
  if (args_needed_ > 0) {
    // At most two arguments are ever awaited, which is the size of args_; the last one runs the
    // command.
    args_[args_got_++] = value;
    if (--args_needed_ == 0) Execute();
    return;
  }
  command_ = value;
  args_got_ = 0;
  switch (value) {
    case kSetTimeConstant:
      args_needed_ = 1;
      break;
    case kOutput8:
    case kSetBlockSize:
      args_needed_ = 2;
      break;
    default:
      Execute();
      break;
  }
}

void SoundBlaster::Execute() {
  // The low byte comes first: FFh, 07h gives 07FFh, which starts a block of 2048 bytes. The
  // commands widen the word before adding 1, so FFFFh means 65536 bytes and not 0.
  const auto word = static_cast<uint16_t>(args_[0] | args_[1] << 8);
  switch (command_) {
    case kSetTimeConstant:
      time_constant_ = args_[0];
      break;
    case kOutput8:
      Start(uint32_t{word} + 1, false);
      break;
    case kSetBlockSize:
      block_size_ = word;
      break;
    case kHighSpeedOutput8:
      Start(uint32_t{block_size_} + 1, true);
      break;
    case kSpeakerOn:
      SetSpeaker(true);
      break;
    case kSpeakerOff:
      SetSpeaker(false);
      break;
    default:
      break;  // commands this card does not know do nothing
  }
}

void SoundBlaster::Start(uint32_t length, bool high_speed) {
  transfer_.active = true;
  transfer_.high_speed = high_speed;
  // Stereo is fixed for the block here, so a mixer write in the middle cannot upset the
  // alternation of left and right.
  transfer_.stereo = (mixer_[kOutputControl] & kStereo) != 0;
  transfer_.start = machine_.host.Micros();
  // The period lies between 1 and 256 microseconds; a time constant of 165 gives 91.
  transfer_.period = 256u - time_constant_;  // 1000000 / (256 - time constant) bytes a second
  transfer_.length = length;
  transfer_.taken = 0;
}

void SoundBlaster::Advance() {
  if (!transfer_.active) return;
  const uint64_t now = machine_.host.Micros();
  while (transfer_.taken < transfer_.length) {
    // Byte i is taken when its sample is due to end, so the block ends when its last has played.
    const uint64_t due = transfer_.start + (transfer_.taken + 1) * transfer_.period;
    // With a start of 1000 and a period of 91, byte 0 is due at 1091 and byte 1 at 1182. One call
    // takes all bytes that are due, however long ago the last call was.
    if (due > now) return;
    const auto byte = dma_.ReadForDevice(dma_channel_);
    if (!byte) {
      // The request is not granted: the DSP waits for it.
      transfer_.start = now - transfer_.taken * transfer_.period;
      return;
    }
    Take(*byte, due);
    ++transfer_.taken;
  }
  // The DSP stops here even if the DMA channel has reloaded itself; the next block needs a new
  // output command.
  transfer_.active = false;
  pic_.SetLine(irq_, true);
}

void SoundBlaster::Take(uint8_t byte, uint64_t due) {
  const auto period = static_cast<double>(transfer_.period) * kFramesPerMicro;
  if (!transfer_.stereo) {
    dac_left_ = dac_right_ = byte;
    PushLevel(due, period);
    return;
  }
  // Stereo bytes alternate left and right; a frame sounds once its right byte is in.
  if (transfer_.taken % 2 == 0) {
    dac_left_ = byte;
    // Advance has not counted this byte yet. If it is the last of a block of odd length, it falls
    // through and sounds with the previous right value.
    if (transfer_.taken + 1 < transfer_.length) return;
  } else {
    dac_right_ = byte;
  }
  PushLevel(due, 2 * period);
}

void SoundBlaster::SetSpeaker(bool on) {
  if (speaker_ == on) return;
  speaker_ = on;
  // A ramp of 0 makes the switch take effect at once.
  PushLevel(machine_.host.Micros(), 0);
}

void SoundBlaster::PushLevel(uint64_t micros, double ramp) {
  Level level{FrameTime(micros), 0, 0, ramp};
  if (speaker_) {
    // The volume is applied as the level is queued, so a later mixer write changes only later
    // levels. The reset value 99h gives step 4 on both sides.
    const uint8_t volume = mixer_[kMasterVolume];
    level.left = Scaled(dac_left_, volume >> 5);
    level.right = Scaled(dac_right_, volume >> 1 & 7);
  }
  levels_.push_back(level);
  if (levels_.size() > kMaxLevels) {
    // The last level to be dropped becomes held_, so the first one kept still has a value to ramp
    // from.
    held_ = levels_[kMaxLevels / 2 - 1];
    levels_.erase(levels_.begin(), levels_.begin() + kMaxLevels / 2);
  }
}

void SoundBlaster::Render(uint64_t first, size_t frames, int32_t* mix) {
  Advance();
  size_t next = 0;  // levels before `next` have begun
  for (size_t i = 0; i < frames; ++i) {
    const auto t = static_cast<double>(first + i);
    while (next < levels_.size() && levels_[next].time <= t) ++next;
    int32_t left = held_.left, right = held_.right;
    if (next > 0) {
      const Level& level = levels_[next - 1];
      left = level.left;
      right = level.right;
      // A level with a ramp of 0 never gets in here, so the division is sound. With a time of 100
      // and a ramp of 4, frame 101 lies a quarter of the way from the level before.
      if (t < level.time + level.ramp) {
        const Level& before = next > 1 ? levels_[next - 2] : held_;
        const double a = (t - level.time) / level.ramp;
        left = before.left + static_cast<int32_t>(std::lround((level.left - before.left) * a));
        right = before.right + static_cast<int32_t>(std::lround((level.right - before.right) * a));
      }
    }
    mix[2 * i] += left;
    mix[2 * i + 1] += right;
  }
  DropLevelsBefore(static_cast<double>(first + frames));
}

void SoundBlaster::Skip(uint64_t first, size_t frames) {
  // Time that is not rendered still uses up the block, so its DMA transfers and interrupt come
  // when they are due.
  Advance();
  DropLevelsBefore(static_cast<double>(first + frames));
}

// Keeps the level still sounding at `end` and the one before it.
void SoundBlaster::DropLevelsBefore(double end) {
  // The front goes only once its successor has begun by `end`; as held_ it is then the starting
  // point of that successor's ramp.
  while (levels_.size() >= 2 && levels_[1].time <= end) {
    held_ = levels_.front();
    levels_.pop_front();
  }
  // The last level can go once its ramp is complete, because from then on held_ alone gives the
  // same output.
  if (levels_.size() == 1 && levels_[0].time + levels_[0].ramp <= end) {
    held_ = levels_.front();
    levels_.pop_front();
  }
}

}  // namespace zef
