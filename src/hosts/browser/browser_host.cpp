#include "hosts/browser/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/browser/page_events.h"
#include "hosts/capture/wav_writer.h"
#include "hosts/common/composed_frame.h"
#include "hosts/common/cursor_blink.h"
#include "hosts/common/facing_json.h"
#include "hosts/common/host_keys.h"
#include "hosts/common/type_text.h"
#include "machine/machine.h"
#include "machine/shown_screen.h"

// The page's side of the host (web/page.js keeps Module.zef).
EM_JS(int, zef_next_event, (int* fields, char* text, int text_size), {
  return Module.zef.nextEvent(fields, text, text_size);
});
EM_ASYNC_JS(void, zef_wait, (double millis), { await Module.zef.wait(millis); });
EM_ASYNC_JS(void, zef_wait_for_restart, (), { await Module.zef.waitForRestart(); });
EM_JS(void, zef_present, (const uint8_t* rgba, const uint8_t* indices, const uint8_t* palette), {
  Module.zef.present(rgba, indices, palette);
});
EM_JS(int, zef_audio_running, (), { return Module.zef.audioRunning(); });
EM_JS(void, zef_audio_push, (const int16_t* stereo, int frames), { Module.zef.audioPush(stereo, frames); });
EM_JS(void, zef_idle, (), { Module.zef.idle(); });
EM_JS(void, zef_waits_for_any_key, (int waiting), { Module.zef.waitsForAnyKey(waiting); });
EM_JS(void, zef_save_png, (const uint8_t* rgba), { Module.zef.savePng(rgba); });
EM_JS(int, zef_next_capture, (const char* extension), { return Module.zef.nextCapture(UTF8ToString(extension)); });
EM_JS(void, zef_facing, (const char* json), { Module.zef.facing(UTF8ToString(json)); });
EM_JS(void, zef_download_file, (const char* path, const char* name), {
  Module.zef.downloadFile(UTF8ToString(path), UTF8ToString(name));
});

namespace zef {

namespace {

// The longest the page goes without handing control back to the browser, busy or not: it paints
// and delivers input only then.
constexpr uint64_t kYieldMicros = 16000;
constexpr uint64_t kShortestSleepMicros = 2000;
constexpr int kTextSize = 64;
// Changes told the page at most in one go: a shell that changes faster than the page looks is
// heard by its latest.
constexpr size_t kMostSaid = 32;

// Opaque, as the canvas takes it.
void StoreRgba(Rgb colour, uint8_t* at) {
  at[0] = colour.r;
  at[1] = colour.g;
  at[2] = colour.b;
  at[3] = 255;
}

}  // namespace

// The page's own side of a real-time host (host_pacing.h).
struct BrowserHost::Impl : RealTimeBackend {
  explicit Impl(const BrowserOptions& o)
      : RealTimeBackend(o.clock_start, FirstFrame::Shown), start(emscripten_get_now()) {}

  uint64_t Now() const override { return static_cast<uint64_t>((emscripten_get_now() - start) * 1000.0); }
  bool Pump() override;
  bool Key(std::string_view name, bool ctrl);
  void Present(uint64_t now) override;
  void Sleep(uint64_t now, uint64_t until) override;
  // A shell that keeps drawing still lets the page paint and take input.
  void WhileBusy(uint64_t now) override {
    if (now - last_yield < kYieldMicros) return;
    zef_wait(0);
    last_yield = Now();
  }
  // The shell has nothing to do: the moment to write drive C: back to the browser's storage, and
  // to tell the page what changed since the last frame.
  void BeforeSleep() override {
    TellFacing();
    zef_idle();
  }
  void TellFacing();
  void Sink(const int16_t* stereo, size_t frames);
  void Screenshot();
  void ToggleRecording();

  double start;
  std::vector<uint8_t> inks;
  std::vector<uint8_t> rgba = std::vector<uint8_t>(size_t{kScreenWidth} * kScreenHeight * 4);
  std::vector<uint8_t> indices;
  uint64_t last_yield = 0;
  bool told_any_key = false;  // what the page was last told of Keyboard::awaits_any_key
  WavWriter recording;
  bool recording_on = false;
  std::string recording_path, recording_name;
  uint64_t told_facing = ~uint64_t{0};  // the Version() of what the page was told last
  std::vector<FacingChange> said;       // since then
};

bool BrowserHost::Impl::Pump() {
  bool input = false;
  std::array<int, 4> fields{};
  std::array<char, kTextSize> text{};
  if (const bool waiting = served().keyboard.awaits_any_key(); waiting != told_any_key) {
    zef_waits_for_any_key(waiting ? 1 : 0);
    told_any_key = waiting;
  }
  for (;;) {
    const auto kind = static_cast<PageEvent>(zef_next_event(fields.data(), text.data(), kTextSize));
    if (kind == PageEvent::None) break;
    switch (kind) {
      case PageEvent::Move:
        served().mouse.MoveTo(std::clamp(fields[0], 0, kScreenWidth - 1), std::clamp(fields[1], 0, kScreenHeight - 1));
        input = true;
        break;
      case PageEvent::Button:
        if (fields[0] != 0 && fields[0] != 1) break;
        buttons.Set(served().mouse, fields[0], fields[1] != 0, Now());
        input = true;
        break;
      case PageEvent::Key:
        input |= Key(text.data(), fields[0] != 0);
        break;
      case PageEvent::Text:
        input |= TypeText(served().keyboard, text.data());
        break;
      case PageEvent::Screenshot:
        Screenshot();
        break;
      case PageEvent::Record:
        ToggleRecording();
        break;
      case PageEvent::Redraw:
        force_present = true;
        break;
      default:
        break;
    }
  }
  return input;
}

// A named key, or a letter the page sends as a key only with Ctrl (and without Alt).
bool BrowserHost::Impl::Key(std::string_view name, bool ctrl) {
  return PushKey(served().keyboard, HostKeyNamed(name), name.size() == 1 ? name[0] : '\0', ctrl);
}

void BrowserHost::Impl::Present(uint64_t now) {
  const ScreenDevice& screen = served().screen;
  const MouseDriver& mouse = served().mouse;
  const std::array<Rgb, kInkCount> ink_colours = InkColours(screen);
  std::array<uint8_t, kInkCount * 4> colours{};
  for (int i = 0; i < kInkCount; ++i) StoreRgba(ink_colours[i], &colours[i * 4]);
  ComposeFrame(screen, mouse, CursorShown(screen, now), inks);
  for (size_t i = 0; i < inks.size(); ++i) std::copy_n(colours.begin() + inks[i] * 4, 4, rgba.begin() + i * 4);
  indices = ShownIndices(screen);
  zef_present(rgba.data(), indices.data(), colours.data());
  TellFacing();
}

// The page mirrors the layers and speaks the changes: it hears of them when they moved on.
void BrowserHost::Impl::TellFacing() {
  const Facing& facing = served().facing;
  if (facing.Version() == told_facing) return;
  told_facing = facing.Version();
  zef_facing(FacingJson(facing.Layers(), said).c_str());
  said.clear();
}

// Short waits spin, as the browser's timers are too coarse for them; longer ones hand control
// back to the browser, which ends them early when input comes.
void BrowserHost::Impl::Sleep(uint64_t now, uint64_t until) {
  if (until <= now) return;
  if (until - now < kShortestSleepMicros && now - last_yield < kYieldMicros) {
    while (Now() < until) {
    }
    return;
  }
  zef_wait(static_cast<double>(until - now) / 1000.0);
  last_yield = Now();
}

void BrowserHost::Impl::Sink(const int16_t* stereo, size_t frames) {
  if (recording_on) recording.Write(stereo, frames);
  if (feed.Take(stereo, frames) == AudioFeed::Block::Dropped) return;
  if (zef_audio_running()) zef_audio_push(stereo, static_cast<int>(frames));
}

void BrowserHost::Impl::Screenshot() {
  const ScreenDevice& screen = served().screen;
  const std::vector<uint8_t> shown = ShownIndices(screen);
  std::vector<uint8_t> picture(shown.size() * 4);
  for (size_t i = 0; i < shown.size(); ++i) StoreRgba(screen.palette(shown[i]), &picture[i * 4]);
  zef_save_png(picture.data());
}

void BrowserHost::Impl::ToggleRecording() {
  if (recording_on) {
    recording.Close();
    recording_on = false;
    zef_download_file(recording_path.c_str(), recording_name.c_str());
    return;
  }
  char name[32];
  std::snprintf(name, sizeof name, "zef%04d.wav", zef_next_capture("wav"));
  recording_name = name;
  recording_path = "/tmp/" + recording_name;
  recording_on = recording.Open(recording_path);
}

BrowserHost::BrowserHost(const BrowserOptions& options) : RealTimeHost(std::make_unique<Impl>(options)) {}
BrowserHost::~BrowserHost() = default;

void BrowserHost::Attach(Machine& machine) {
  impl().machine = &machine;
  impl().told_facing = ~uint64_t{0};
  machine.facing.Listen([impl = &impl()](const FacingChange& change) {
    if (impl->said.size() == kMostSaid) impl->said.erase(impl->said.begin());
    impl->said.push_back(change);
  });
  machine.audio.SetSink([impl = &impl()](const int16_t* stereo, size_t frames) { impl->Sink(stereo, frames); });
}

void BrowserHost::WaitForRestart() {
  impl().force_present = true;
  zef_wait_for_restart();
  impl().last_yield = impl().Now();
}

BrowserHost::Impl& BrowserHost::impl() const { return static_cast<Impl&>(backend()); }

}  // namespace zef
