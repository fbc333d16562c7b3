/*
 * Runs the shell's WAV reader and player on files built in memory and checks the header fields,
 * the port traffic, the captured sound and the time playing takes. A test puts a file on the
 * machine's drive, names another card in BLASTER if it needs one, starts its recorders, and only
 * then calls PlayWav. Port lines read as "out PORT BYTE" or "in PORT BYTE" in hex, and the checks
 * match them as text. Expected durations rest on 91 microseconds a byte, the step that time
 * constant 165 gives (256 - 165).
 */
#include "base/wait_seconds.h"
#include "sound/wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "machine/audio_capture.h"
#include "machine/devices/devices.h"
#include "sound/port_log.h"
#include "sound/wav_fixture.h"
#include "support/test_shell.h"

namespace zef::test {
namespace {

class WavTest : public ShellTest {
 protected:
  // The default card of these tests. A test may set BLASTER again before it plays, but the port
  // texts with 022x in them hold only for base 220h.
  WavTest() { tm.machine.dos.SetEnviron("BLASTER", "A220 I5 D1 T3"); }
  void Write(const std::string& name, const WavSpec& spec) { tm.WriteFile(name, BuildWav(spec)); }
  // Plays a file made from `spec` and returns the port writes from the speaker going on.
  std::vector<std::string> PlayedWrites(const WavSpec& spec) {
    Write("s.wav", spec);
    PortLog log(tm);
    PlayWav("s.wav");
    auto writes = log.Writes();
    const auto on = std::find(writes.begin(), writes.end(), "out 022C D1");
    // An empty result means that the speaker never went on, which is how a refused file shows. The
    // search names port 022C, so the card must be at base 220h for this to tell anything.
    return on == writes.end() ? std::vector<std::string>{} : std::vector<std::string>(on, writes.end());
  }
  // The machine's present time, the clock by which the durations below are measured.
  double Seconds() { return static_cast<double>(tm.host.Micros()) / 1e6; }
};

// 80h is the middle of unsigned 8-bit samples and so silence; tests that listen for sound pass
// another value.
std::string Samples(size_t n, char value = '\x80') { return std::string(n, value); }

size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// The byte written to the DSP right after `command`, or -1.
int AfterCommand(const std::vector<std::string>& writes, const std::string& command) {
  // Finds the first write of this value only, whether it was sent as a command or as an argument,
  // so it suits commands that come early in the log.
  const auto at = std::find(writes.begin(), writes.end(), "out 022C " + command);
  if (at == writes.end() || at + 1 == writes.end()) return -1;
  // "out 022C " is 9 characters, so the two hex digits of the byte start at index 9.
  return std::stoi((at + 1)->substr(9), nullptr, 16);
}

// An accepted header has ok at -1 and a refused one has 0. The offset and length are checked for
// refused files too, so what the reader leaves in them counts as its behaviour.
TEST_F(WavTest, HeaderIsReadFieldByField) {
  const std::string samples = Samples(10);
  // The offset of 44 is 12 bytes of RIFF header, 8 + 16 of fmt chunk and 8 of data chunk header. A
  // fmt length of 18 makes it 46, and a fact chunk of 8 + 4 bytes makes that 58.
  WavSpec canonical{.samples = samples};
  WavSpec fmt18{.fmt_length = 18, .samples = samples};
  WavSpec fmt18_fact{.fmt_length = 18, .fact = true, .samples = samples};
  // The expected offset is 56, which is 44 + 12: it does not grow with the length of 26 given
  // here.
  WavSpec fact_of_any_length{.fact = true, .fact_length = 26, .samples = samples};
  WavSpec upper{.riff = "riff", .wave = "wave", .fmt = "FMT ", .data = "DATA", .samples = samples};
  WavSpec lower{.fmt = "fmt ", .data = "data", .samples = samples};
  WavSpec stereo{.channels = 2, .sample_rate = 22050, .samples = samples};
  WavSpec wide{.bits = 16, .samples = samples};
  // The length of 12 is given because the text holds zero bytes, at the first of which a plain C
  // string would end.
  WavSpec listed{.chunk_before_data = std::string("LIST\4\0\0\0abcd", 12), .samples = samples};
  WavSpec not_wave{.wave = "AVI ", .samples = samples};
  // 65536 + 18 is 18 in 16 bits, so the reader skips just 2 bytes past a fmt chunk of 16 and
  // arrives at 46.
  WavSpec huge_fmt{.fmt_length = 65536 + 18, .samples = samples};  // the skip counts in 16 bits
  WavSpec claims_more{.data_length = 25, .samples = samples};
  WavSpec claims_2gb{.data_length = 0x7FFFFFFF};
  const struct {
    const char* what;
    std::string bytes;
    int16_t ok, offset;
    int32_t length;
  } cases[] = {
      {"canonical", BuildWav(canonical), -1, 44, 10},
      {"fmt of 18", BuildWav(fmt18), -1, 46, 10},
      {"fmt of 18 and fact", BuildWav(fmt18_fact), -1, 58, 10},
      {"fact of any length", BuildWav(fact_of_any_length), -1, 56, 10},
      {"upper-case ids", BuildWav(upper), -1, 44, 10},
      {"lower-case ids", BuildWav(lower), -1, 44, 10},
      {"16-bit", BuildWav(wide), 0, 44, 10},
      {"chunk before data", BuildWav(listed), 0, 44, 4},  // the length of the LIST chunk
      {"not WAVE", BuildWav(not_wave), 0, 44, 10},
      {"truncated", BuildWav(canonical).substr(0, 30), 0, 44, 0},
      {"empty", "", 0, 44, 0},
      // The length read from the extra bytes is cut to what follows the offset.
      {"fmt length past 16 bits", BuildWav(huge_fmt), 0, 46, static_cast<int32_t>(BuildWav(huge_fmt).size() - 46)},
      // A length the file does not hold is cut to the bytes it holds.
      {"claims more than it holds", BuildWav(claims_more), -1, 44, 10},
      {"claims 2 GB and holds none", BuildWav(claims_2gb), -1, 44, 0},
  };
  // The cases share one file name, so each write replaces the file before it.
  for (const auto& c : cases) {
    tm.WriteFile("s.wav", c.bytes);
    const WavHeader h = ReadWavHeader("s.wav");
    EXPECT_EQ(h.ok, c.ok) << c.what;
    EXPECT_EQ(h.data_offset, c.offset) << c.what;
    EXPECT_EQ(h.data_length, c.length) << c.what;
  }
  // The byte rate of 44100 is 22050 samples of 2 channels at one byte each.
  Write("s.wav", stereo);
  const WavHeader h = ReadWavHeader("s.wav");
  EXPECT_EQ(h.channels, 2);
  EXPECT_EQ(h.sample_rate, 22050);
  EXPECT_EQ(h.byte_rate, 44100);
  EXPECT_EQ(tm.machine.dos.FreeFile(), 1) << "the file is closed again";
}

TEST_F(WavTest, NamesThatAreNoFileGiveNoHeaderAndCreateNothing) {
  // Writing a file inside it makes "sounds" an existing folder, so the loop also tries a name that
  // exists but is no file.
  tm.WriteFile("sounds/x.txt", "");
  for (const char* name : {"missing.wav", "", "sounds", "bad|name.wav", "q:\\a.wav", "nodir\\a.wav"})
    EXPECT_EQ(ReadWavHeader(name).ok, 0) << name;
  EXPECT_FALSE(tm.Exists("missing.wav"));
}

TEST_F(WavTest, OneSoundProgramsCardDmaAndInterruptControllerInOrder) {
  Write("s.wav", WavSpec{.samples = Samples(100)});
  PortLog log(tm);
  PlayWav("s.wav");
  // 100 samples give a count of 99 (63h), one less than the length, to both the DMA controller and
  // the DSP. The order matters: the DMA channel is masked while it is programmed, and it is
  // unmasked before command 14 makes the card ask for bytes.
  const std::vector<std::string> expected = {
      "out 0226 01", "out 0226 00", "in 022E FF", "in 022A AA",              // reset, answered
      "in 022C 7F",  "out 022C D1",                                          // speaker on
      "out 000A 05", "out 000C 00", "out 000B 49",                           // mask, flip-flop, mode
      "out 0002 00", "out 0002 00", "out 0083 07",                           // 7000:0000
      "out 0003 63", "out 0003 00", "out 000A 01",                           // 99, unmask
      "in 022C 7F",  "out 022C 40", "in 022C 7F", "out 022C A5",             // time constant 165
      "out 0224 00", "out 0225 00", "out 0224 22", "out 0225 FF",            // mixer
      "in 022C 7F",  "out 022C 14", "in 022C 7F", "out 022C 63", "in 022C 7F", "out 022C 00",
      "in 0008 00",  "in 0008 02", "in 022E 7F",                             // played, acknowledged
      "out 0020 20",                                                         // end of interrupt
      "in 022C 7F",  "out 022C D3",                                          // speaker off
  };
  EXPECT_EQ(log.Lines(), expected);
}

// The time constant is 256 less the rounded microseconds per sample, with the channels multiplied
// into the rate: 22050 in stereo gives 22.7, so 256 - 23 = 233. High speed depends on the header's
// byte rate instead, and starts above 22000: the same 22000 Hz file changes command when its byte
// rate is 22001.
TEST_F(WavTest, RateChoosesTimeConstantAndOutputCommand) {
  const struct {
    int32_t rate;
    int16_t channels;
    std::optional<int32_t> byte_rate;
    int time_constant;
    bool high_speed;
  } cases[] = {
      {11025, 1, {}, 165, false}, {22050, 1, {}, 211, true},   {8000, 1, {}, 131, false},
      {22050, 2, {}, 233, true},  {22000, 1, {}, 211, false},  {22000, 1, 22001, 211, true},
      {11025, 2, 22000, 211, false},
      {3000, 1, {}, 0xB3, false},  // 256 - 333 = -77: only its low byte goes to the card
  };
  for (const auto& c : cases) {
    const auto writes =
        PlayedWrites(WavSpec{.channels = c.channels, .sample_rate = c.rate, .byte_rate = c.byte_rate, .samples = Samples(50)});
    const std::string name = std::to_string(c.rate) + "x" + std::to_string(c.channels);
    ASSERT_FALSE(writes.empty()) << name;
    EXPECT_EQ(AfterCommand(writes, "40"), c.time_constant) << name;
    if (c.high_speed) {
      // 49 is the low byte of the length of 50 less one.
      EXPECT_EQ(AfterCommand(writes, "48"), 49) << name;
      const auto length = std::find(writes.begin(), writes.end(), "out 022C 48");
      ASSERT_LT(length + 3, writes.end());
      // In high speed the length comes first, as 48, low byte, high byte, and 91 then starts the
      // output. Normal speed has one command, 14, with the length after it.
      EXPECT_EQ(*(length + 3), "out 022C 91") << name;
      EXPECT_EQ(CountOf(writes, "out 022C 14"), 0u) << name;
    } else {
      EXPECT_EQ(AfterCommand(writes, "14"), 49) << name;
      EXPECT_EQ(CountOf(writes, "out 022C 91"), 0u) << name;
    }
    // Mixer register 0E gets 22 for stereo; a mono file must leave that register alone.
    EXPECT_EQ(CountOf(writes, "out 0224 0E"), c.channels == 2 ? 1u : 0u) << name;
    EXPECT_EQ(CountOf(writes, "out 0225 22"), c.channels == 2 ? 1u : 0u) << name;
  }
}

// The card is told each block's length less one, low byte first: 7053 - 1 is 1B8Ch, sent as 8C 1B.
// One byte more makes a second block of a single byte, sent as 00 00.
TEST_F(WavTest, SamplesGoInBlocksOf7053WithTheSetupOnlyOnTheFirst) {
  const struct {
    size_t length;
    std::vector<std::string> counts;  // the DSP's length bytes of each block
  } cases[] = {
      {7053, {"8C", "1B"}},
      {7054, {"8C", "1B", "00", "00"}},
      {7053 * 2 + 3, {"8C", "1B", "8C", "1B", "02", "00"}},
  };
  for (const auto& c : cases) {
    const auto writes = PlayedWrites(WavSpec{.samples = Samples(c.length)});
    std::vector<std::string> counts;
    // Stops two short of the end because both length bytes are read after the command.
    for (size_t i = 0; i + 2 < writes.size(); ++i)
      if (writes[i] == "out 022C 14") {
        counts.push_back(writes[i + 1].substr(9));
        counts.push_back(writes[i + 2].substr(9));
      }
    EXPECT_EQ(counts, c.counts) << c.length;
    // The time constant and the mixer are set once for the whole sound, while the DMA page is
    // written again for each block.
    EXPECT_EQ(CountOf(writes, "out 022C 40"), 1u) << c.length;
    EXPECT_EQ(CountOf(writes, "out 0225 FF"), 1u) << c.length;
    EXPECT_EQ(CountOf(writes, "out 0083 07"), c.counts.size() / 2) << c.length;
    EXPECT_EQ(writes.back(), "out 022C D3");
    // The last block's interrupt is ended before the speaker goes off, even when several blocks
    // were played.
    EXPECT_EQ(writes[writes.size() - 2], "out 0020 20");
  }
}

TEST_F(WavTest, ChannelOfTheSixteenBitControllerIsProgrammedThenRefusedQuietly) {
  // Channel 5 belongs to the second DMA controller, whose ports are D4h, D8h, D6h, C4h and C6h,
  // with its page register at 8Bh.
  tm.machine.dos.SetEnviron("BLASTER", "A220 I5 D5");
  AudioCapture audio(tm);
  const double start = Seconds();
  // The samples are far from silence, so any of them that got played would show in the capture.
  const auto writes = PlayedWrites(WavSpec{.samples = Samples(7000, '\xF0')});
  // The count is 7000 - 1 = 1B57h. After the channel is unmasked no time constant and no output
  // command follow: the shell ends the interrupt and resets the card.
  const std::vector<std::string> expected = {
      "out 022C D1",
      "out 00D4 05", "out 00D8 00", "out 00D6 49", "out 00C4 00", "out 00C4 00", "out 008B 07",
      "out 00C6 57", "out 00C6 1B", "out 00D4 01",
      "out 0020 20", "out 0226 01", "out 0226 00",  // the card stopped by its reset line
  };
  EXPECT_EQ(writes, expected);
  // 7000 bytes would last 0.64 s, so this bound shows that the shell did not wait out the sound.
  EXPECT_LT(Seconds() - start, 0.2);
  EXPECT_EQ(audio.Sounding(), 0u);
}

// A setting without a usable address or DMA channel gives no port traffic. A well-formed one with
// no card behind it gives the reset alone: the reads return FF where a card would answer AA, and
// the shell goes no further.
TEST_F(WavTest, NoBlasterMeansNoCardAccessAtAll) {
  Write("s.wav", WavSpec{.samples = Samples(100)});
  const struct {
    const char* blaster;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"ACB D1", {}},
      {"A220 D8", {}},
      {"A300 I5 D1", {"out 0306 01", "out 0306 00", "in 030E FF", "in 030A FF"}},  // no card there
  };
  for (const auto& c : cases) {
    tm.machine.dos.SetEnviron("BLASTER", c.blaster);
    PortLog log(tm);
    PlayWav("s.wav");
    EXPECT_EQ(log.Lines(), c.lines) << c.blaster;
  }
}

TEST_F(WavTest, TheCardSitsAtTheBaseBlasterNamesAndOnlyThereSounds) {
  const struct {
    const char* blaster;
    const char* reset;  // the shell's first write
    bool sounds;
  } cases[] = {
      {"A220 I5 D1 T3", "out 0226 01", true},
      {"A240 I7 D3", "out 0246 01", true},
      {"a280 i5 d1", "out 0286 01", true},   // any letter case
      {"A210 D1", "out 0216 01", true},      // the lowest jumper
      {"A230 D1", "out 0236 01", true},      // every 10h between
      {"T3 D1 A260", "out 0266 01", true},   // the A field anywhere
      {"A300 I5 D1", "out 0306 01", false},  // no such jumper: the card stays at 220h
      {"A225 D1", "out 022B 01", false},     // nor between the steps
      {"A200 D1", "out 0206 01", false},
  };
  Write("s.wav", WavSpec{.samples = Samples(2000, '\xF0')});
  // One capture runs through all the cases, so each case counts only the frames from its own start
  // on.
  AudioCapture audio(tm);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blaster);
    tm.machine.dos.SetEnviron("BLASTER", c.blaster);
    WaitSeconds(0.05f);  // past the end of the sound before
    const size_t from = audio.left.size();
    PortLog log(tm);
    PlayWav("s.wav");
    const std::vector<std::string> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.reset);
    // The answer to the reset comes from base + 0Ah, and the sound plays from there on.
    const std::string answer = "in " + std::string(c.reset).substr(4, 3) + "A AA";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), answer), c.sounds ? 1 : 0);
    if (c.sounds) {
      // At least 1500 of the 2000 samples must be heard; the margin leaves room for the card's
      // exact rate.
      EXPECT_GT(audio.Sounding(from), 1500u * kAudioRate / 11025);
    } else {
      EXPECT_EQ(audio.Sounding(from), 0u);
    }
  }
}

// The header of such a file may be well formed, but there is nothing to play or no rate to play it
// at, and the speaker must not be switched on for it.
TEST_F(WavTest, FilesThatCannotBePlayedLeaveTheSpeakerOff) {
  const struct {
    const char* what;
    WavSpec spec;
  } cases[] = {
      {"no samples", WavSpec{.data_length = 0, .samples = Samples(10)}},
      {"negative length", WavSpec{.data_length = -5, .samples = Samples(10)}},
      {"no channels", WavSpec{.channels = 0, .samples = Samples(10)}},
      {"no rate", WavSpec{.sample_rate = 0, .samples = Samples(10)}},
      {"16-bit", WavSpec{.bits = 16, .samples = Samples(10)}},
      {"list chunk", WavSpec{.chunk_before_data = std::string("LIST\0\0\0\0", 8), .samples = Samples(10)}},
  };
  for (const auto& c : cases) EXPECT_TRUE(PlayedWrites(c.spec).empty()) << c.what;
  // An empty name, a missing file and a wildcard must end quietly, without an exception reaching
  // the caller.
  for (const char* name : {"", "missing.wav", "a*.wav"}) {
    PortLog log(tm);
    EXPECT_NO_THROW(PlayWav(name)) << name;
    EXPECT_EQ(CountOf(log.Writes(), "out 022C D1"), 0u) << name;
  }
  EXPECT_FALSE(tm.Exists("missing.wav"));
}

TEST_F(WavTest, CardThatStopsTakingBytesEndsTheSoundWithinASecond) {
  Write("s.wav", WavSpec{.samples = Samples(20000)});
  // Bit 7 of this port means that the DSP is busy, so FF never lets a byte through. The reset
  // still succeeds, since it uses ports 226h, 22Ah and 22Eh.
  tm.machine.ports.Register(0x22C, [](uint16_t) -> uint8_t { return 0xFF; }, nullptr);
  PortLog log(tm);
  const double start = Seconds();
  PlayWav("s.wav");
  // 0.11 s is for the reset and the rest for giving up once. The sound itself would last 1.82 s,
  // so waiting it out would fail here.
  EXPECT_LT(Seconds() - start, 0.11 + 1.2);
  for (const auto& line : log.Writes()) EXPECT_NE(line.substr(0, 8), "out 022C") << line;
}

TEST_F(WavTest, BlockTheCardNeverFetchesIsGivenUpASecondAfterItsLength) {
  tm.machine.dos.SetEnviron("BLASTER", "A220 I5 D2");  // the card has no jumper for channel 2
  AudioCapture audio(tm);
  Write("s.wav", WavSpec{.samples = Samples(5000, '\xF0')});
  PortLog log(tm);
  const double start = Seconds();
  PlayWav("s.wav");
  const double block = 5000 * 91e-6;
  // 5000 bytes take 0.455 s, so the whole call should last about 1.57 s: the reset, the block's
  // own length and one second of grace.
  EXPECT_NEAR(Seconds() - start, 0.11 + block + 1.0, 0.1);
  const auto writes = log.Writes();
  EXPECT_EQ(CountOf(writes, "out 022C 14"), 1u);
  // Giving up ends in a reset of the card, which leaves no transfer waiting for its bytes.
  EXPECT_EQ(std::vector<std::string>(writes.end() - 2, writes.end()),
            (std::vector<std::string>{"out 0226 01", "out 0226 00"}));
  EXPECT_EQ(audio.Sounding(), 0u);
}

TEST_F(WavTest, CapturedSoundFollowsTheSamplesAtTheDspRate) {
  // 7000 bytes high, 1000 low, in two blocks; the 500 more that the header claims and the file
  // lacks are not played.
  AudioCapture audio(tm);
  // The first block of 7053 bytes holds the 7000 high samples and 53 low ones, so the gap between
  // the blocks falls inside the low part.
  Write("s.wav", WavSpec{.data_length = 8500, .samples = Samples(7000, '\xC8') + Samples(1000, '\x3C')});
  const double start = Seconds();
  PlayWav("s.wav");
  const double played = Seconds() - start;
  // Lets time pass after the sound, so that the closing silence is long enough to count as a run.
  tm.host.Delay(10000);

  // A byte lasts 91 microseconds and the capture takes 0.0441 frames a microsecond, so a byte
  // covers about 4 frames.
  const double frames_per_byte = 91 * 0.0441;
  struct Run {
    int16_t level;
    size_t first, frames;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < audio.left.size(); ++i) {
    ASSERT_EQ(audio.left[i], audio.right[i]) << i;
    if (runs.empty() || runs.back().level != audio.left[i]) runs.push_back({audio.left[i], i, 0});
    ++runs.back().frames;
  }
  // Long runs only: the ramps from one level to the next last under one sample.
  std::vector<Run> levels;
  for (const Run& r : runs)
    if (r.frames > 8) levels.push_back(r);
  // Silence, the high level, the low level and silence again. A gap that fell back to silence
  // between the blocks would split the low run and give more.
  ASSERT_EQ(levels.size(), 4u);
  EXPECT_EQ(levels[0].level, 0);
  // A sample counts from 80h and is scaled by 256: C8h is 200 - 128 = 72, and 3Ch is 60 - 128 =
  // -68.
  EXPECT_EQ(levels[1].level, 72 * 256);
  EXPECT_EQ(levels[2].level, -68 * 256);
  EXPECT_EQ(levels[3].level, 0);
  EXPECT_NEAR(static_cast<double>(levels[1].frames), 7000 * frames_per_byte, 2 * frames_per_byte);
  // The gap between the blocks holds the level the first one ended on.
  EXPECT_GT(static_cast<double>(levels[2].frames), 1000 * frames_per_byte);
  // PlayWav lasts the sound, the reset pulse and a few polls.
  EXPECT_GT(played, 0.1 + 8000 * 91e-6);
  // The bound is 0.868 s. Playing the 500 missing bytes as well would add 0.0455 s to the least
  // time of 0.828 s and go past it.
  EXPECT_LT(played, 0.12 + 8000 * 91e-6 + 0.02);
  // An interrupt left in service would hold back later ones of the same or lower priority.
  EXPECT_EQ(tm.machine.devices->pic.in_service(), 0);
}

}  // namespace
}  // namespace zef::test
