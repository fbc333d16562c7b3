// The window's sound device rests after a spell of silence and wakes for the next sound, on SDL's
// disk driver, which writes what the device plays to a file from each opening to its closing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/common/audio_feed.h"
#include "hosts/window/window_host.h"
#include "machine/devices/devices.h"
#include "machine/machine.h"
#include "machine/mouse.h"

namespace zef {
namespace {

namespace fs = std::filesystem;

// The samples that are not silence, in order: the device adds silence of its own before, between
// and after blocks, which is no change to the sound.
std::vector<int16_t> Heard(const std::vector<int16_t>& samples) {
  std::vector<int16_t> heard;
  for (const int16_t s : samples)
    if (s != 0) heard.push_back(s);
  return heard;
}

std::vector<int16_t> Played(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  return Heard(samples);
}

TEST(WindowHostSound, TheDeviceRestsAfterSilenceAndWakesForASoundWithEverySampleInOrder) {
  const fs::path folder = fs::temp_directory_path() / ("zef-window-sound-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (folder / "first.raw").c_str(), 1);
  WindowHost host(WindowOptions{});
  Machine machine(host);
  host.Attach(machine);
  std::vector<int16_t> mixed;
  host.SetAudioTap([&](const int16_t* stereo, size_t frames) { mixed.insert(mixed.end(), stereo, stereo + frames * 2); });
  // Polls as an idle shell makes them, until `done` or for at most `micros`.
  const auto run_until = [&](uint64_t micros, auto done) {
    for (const uint64_t until = host.Micros() + micros; host.Micros() < until && !done();) {
      int16_t left, right, x, y;
      MouseStatus(left, right, x, y);
    }
  };
  const auto resting = [&] { return !host.sound_awake(); };
  const uint64_t rest = AudioFeed::kRestMicros;

  ASSERT_TRUE(host.sound_awake()) << "no device opened at the start";
  machine.devices->speaker.Tone(440, host.Micros(), 80000);
  run_until(200000, [] { return false; });
  const size_t first_sound = mixed.size();
  const uint64_t sounded = host.Micros();
  run_until(rest + 500000, resting);
  ASSERT_TRUE(resting()) << "the device still open long after the sound";
  EXPECT_GE(host.Micros() - sounded, rest - 200000) << "the device rested too soon after the sound";

  // The next sound wakes the device, which plays it all and rests again.
  setenv("SDL_DISKAUDIOFILE", (folder / "second.raw").c_str(), 1);
  machine.devices->speaker.Tone(660, host.Micros(), 80000);
  bool woke = false;
  run_until(rest + 1000000, [&] {
    woke |= host.sound_awake();
    return woke && resting();
  });
  EXPECT_TRUE(woke) << "the sound did not wake the device";
  ASSERT_TRUE(resting()) << "the device did not rest again";

  const std::vector<int16_t> first(mixed.begin(), mixed.begin() + static_cast<std::ptrdiff_t>(first_sound));
  const std::vector<int16_t> second(mixed.begin() + static_cast<std::ptrdiff_t>(first_sound), mixed.end());
  ASSERT_FALSE(Heard(first).empty());
  ASSERT_FALSE(Heard(second).empty());
  EXPECT_TRUE(Played(folder / "first.raw") == Heard(first)) << "the first sound was not played whole and in order";
  EXPECT_TRUE(Played(folder / "second.raw") == Heard(second)) << "the sound that woke the device lost samples";
  unsetenv("SDL_DISKAUDIOFILE");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zef
