#include "hosts/browser/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/capture/wav_writer.h"
#include "hosts/common/host_pacing.h"
#include "hosts/common/host_screen.h"
#include "machine/devices/devices.h"
#include "machine/keyboard.h"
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
EM_JS(void, zef_save_png, (const uint8_t* rgba), { Module.zef.savePng(rgba); });
EM_JS(int, zef_next_capture, (const char* extension), { return Module.zef.nextCapture(UTF8ToString(extension)); });
EM_JS(void, zef_download_file, (const char* path, const char* name), {
  Module.zef.downloadFile(UTF8ToString(path), UTF8ToString(name));
});

namespace zef {

namespace {

constexpr uint64_t kFrameMicros = 1000000 / 60;
constexpr uint64_t kAudioMicros = 3000;
// The longest the page goes without handing control back to the browser, busy or not: it paints
// and delivers input only then.
constexpr uint64_t kYieldMicros = 16000;
constexpr uint64_t kShortestSleepMicros = 2000;
constexpr size_t kSilenceKept = kAudioRate / 20;
constexpr int kTextSize = 64;

// Event kinds as page.js queues them.
enum Event { kNone = 0, kMove = 1, kButton = 2, kKey = 3, kText = 4, kScreenshot = 5, kRecord = 6, kRedraw = 7 };

struct BiosKey {
  uint8_t character, scan;
};

// The page's key names (KeyboardEvent.key) as the BIOS buffer gives them, as the window does.
std::optional<BiosKey> NamedKey(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    BiosKey key;
  } kKeys[] = {
      {"Enter", {key::kEnter, 0x1C}}, {"Backspace", {key::kBackspace, 0x0E}}, {"Tab", {key::kTab, 0x0F}},
      {"Escape", {key::kEscape, 0x01}}, {"ArrowUp", {0, key::kUp}},           {"ArrowDown", {0, key::kDown}},
      {"ArrowLeft", {0, key::kLeft}},   {"ArrowRight", {0, key::kRight}},     {"Home", {0, key::kHome}},
      {"End", {0, key::kEnd}},          {"PageUp", {0, key::kPgUp}},          {"PageDown", {0, key::kPgDn}},
      {"Insert", {0, key::kInsert}},    {"Delete", {0, key::kDelete}},        {"F11", {0, key::kF11}},
      {"F12", {0, key::kF12}},
  };
  for (const auto& k : kKeys)
    if (k.name == name) return k.key;
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    const int n = name.size() == 2 ? name[1] - '0' : (name[2] == '0' && name[1] == '1' ? 10 : 0);
    if (n >= 1) return BiosKey{0, static_cast<uint8_t>(key::kF1 + n - 1)};
  }
  return std::nullopt;
}

}  // namespace

struct BrowserHost::Impl {
  explicit Impl(const BrowserOptions& o) : options(o), start(emscripten_get_now()) {}

  uint64_t Now() const { return static_cast<uint64_t>((emscripten_get_now() - start) * 1000.0); }
  bool Pump();
  bool Key(std::string_view name, bool ctrl);
  bool Text(std::string_view utf8);
  bool Dirty(uint64_t now) const;
  void Tend(uint64_t now);
  void RenderAudio(uint64_t now);
  void Present(uint64_t now);
  void Sleep(uint64_t now, uint64_t until);
  uint64_t NextWake(uint64_t now, uint64_t until) const;
  bool AudioActive(uint64_t now) const { return silent_run <= kSilenceKept || M().devices->Sounding(now); }
  void Sink(const int16_t* stereo, size_t frames);
  void Screenshot();
  void ToggleRecording();

  BrowserOptions options;
  double start;
  std::vector<uint8_t> inks;
  std::vector<uint8_t> rgba = std::vector<uint8_t>(size_t{kScreenWidth} * kScreenHeight * 4);
  std::vector<uint8_t> indices;
  HeldButtons buttons;
  uint64_t last_pump = 0, last_present = 0, last_audio = 0, last_yield = 0;
  bool force_present = true;
  FrameMarks presented;  // what the frame shown last was made of
  uint64_t seen_generation = 0;
  int idle_polls = 0;
  bool ports_read = false;
  uint64_t delay_debt = 0;
  size_t silent_run = kSilenceKept + 1;
  WavWriter recording;
  bool recording_on = false;
  std::string recording_path, recording_name;
};

bool BrowserHost::Impl::Pump() {
  bool input = false;
  std::array<int, 4> fields{};
  std::array<char, kTextSize> text{};
  for (;;) {
    const int kind = zef_next_event(fields.data(), text.data(), kTextSize);
    if (kind == kNone) break;
    switch (kind) {
      case kMove:
        M().mouse.MoveTo(std::clamp(fields[0], 0, kScreenWidth - 1), std::clamp(fields[1], 0, kScreenHeight - 1));
        input = true;
        break;
      case kButton:
        if (fields[0] != 0 && fields[0] != 1) break;
        buttons.Set(M().mouse, fields[0], fields[1] != 0, Now());
        input = true;
        break;
      case kKey:
        input |= Key(text.data(), fields[0] != 0);
        break;
      case kText:
        input |= Text(text.data());
        break;
      case kScreenshot:
        Screenshot();
        break;
      case kRecord:
        ToggleRecording();
        break;
      case kRedraw:
        force_present = true;
        break;
      default:
        break;
    }
  }
  return input;
}

bool BrowserHost::Impl::Key(std::string_view name, bool ctrl) {
  if (const auto bios = NamedKey(name)) {
    M().keyboard.Push(bios->character, bios->scan);
    return true;
  }
  // Control letters give the control codes 1 to 26, as the BIOS does.
  if (ctrl && name.size() == 1) {
    const char c = static_cast<char>(name[0] | 0x20);
    if (c >= 'a' && c <= 'z') {
      M().keyboard.Push(static_cast<uint8_t>(c - 'a' + 1));
      return true;
    }
  }
  return false;
}

bool BrowserHost::Impl::Text(std::string_view utf8) {
  return TypeText(M().keyboard, utf8);
}

bool BrowserHost::Impl::Dirty(uint64_t now) const {
  const MouseDriver& mouse = M().mouse;
  return force_present || presented.Changed(M().screen, mouse, now);
}

void BrowserHost::Impl::RenderAudio(uint64_t now) {
  last_audio = now;
  M().audio.RenderUntil(now);
}

void BrowserHost::Impl::Tend(uint64_t now) {
  if (now - last_audio >= kAudioMicros) RenderAudio(now);
  if (Dirty(now) && (force_present || now - last_present >= kFrameMicros)) Present(now);
}

void BrowserHost::Impl::Present(uint64_t now) {
  const ScreenDevice& screen = M().screen;
  const MouseDriver& mouse = M().mouse;
  std::array<uint8_t, kInkCount * 4> colours{};
  for (int i = 0; i < 16; ++i) {
    const Rgb c = screen.palette(i);
    colours[i * 4] = c.r;
    colours[i * 4 + 1] = c.g;
    colours[i * 4 + 2] = c.b;
  }
  std::fill_n(colours.begin() + kPointerWhite * 4, 3, uint8_t{255});
  for (int i = 0; i < kInkCount; ++i) colours[i * 4 + 3] = 255;
  ComposeFrame(screen, mouse, CursorShown(screen, now), inks);
  for (size_t i = 0; i < inks.size(); ++i) std::copy_n(colours.begin() + inks[i] * 4, 4, rgba.begin() + i * 4);
  indices = ShownIndices(screen);
  zef_present(rgba.data(), indices.data(), colours.data());
  presented.Shown(screen, mouse, now);
  force_present = false;
  last_present = now;
}

uint64_t BrowserHost::Impl::NextWake(uint64_t now, uint64_t until) const {
  uint64_t wake = until;
  if (Dirty(now)) wake = std::min(wake, last_present + kFrameMicros);
  if (M().screen.mode() == ScreenMode::Text) wake = std::min(wake, (now / kCursorBlinkMicros + 1) * kCursorBlinkMicros);
  if (AudioActive(now)) wake = std::min(wake, last_audio + kAudioMicros);
  return std::max(wake, now);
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
  const bool silent = std::all_of(stereo, stereo + frames * 2, [](int16_t s) { return s == 0; });
  silent_run = silent ? silent_run + frames : 0;
  if (silent && silent_run > kSilenceKept) return;
  if (zef_audio_running()) zef_audio_push(stereo, static_cast<int>(frames));
}

void BrowserHost::Impl::Screenshot() {
  const ScreenDevice& screen = M().screen;
  const std::vector<uint8_t> shown = ShownIndices(screen);
  std::vector<uint8_t> picture(shown.size() * 4);
  for (size_t i = 0; i < shown.size(); ++i) {
    const Rgb c = screen.palette(shown[i] & 15);
    picture[i * 4] = c.r;
    picture[i * 4 + 1] = c.g;
    picture[i * 4 + 2] = c.b;
    picture[i * 4 + 3] = 255;
  }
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

BrowserHost::BrowserHost(const BrowserOptions& options) : impl_(std::make_unique<Impl>(options)) {}
BrowserHost::~BrowserHost() = default;

void BrowserHost::Attach(Machine& machine) {
  machine.audio.SetSink([impl = impl_.get()](const int16_t* stereo, size_t frames) { impl->Sink(stereo, frames); });
}

void BrowserHost::WaitForRestart() {
  impl_->force_present = true;
  zef_wait_for_restart();
  impl_->last_yield = impl_->Now();
}

uint64_t BrowserHost::Micros() { return impl_->Now(); }

void BrowserHost::OnPoll(Poll what) {
  if (what != Poll::Pointer) return Serve(what);
  impl_->buttons.ReleaseSeen(M().mouse, impl_->Now());
  Serve(what);
  impl_->buttons.MarkRead();
}

void BrowserHost::Serve(Poll what) {
  Impl& w = *impl_;
  const uint64_t now = w.Now();
  if (TendPoll(w, what, now) || ++w.idle_polls < kIdlePolls) {
    // A shell that keeps drawing still lets the page paint and take input.
    if (now - w.last_yield >= kYieldMicros) {
      zef_wait(0);
      w.last_yield = w.Now();
    }
    return;
  }
  // The shell has nothing to do: the moment to write drive C: back to the browser's storage.
  SleepToNextChange(w, now, [] { zef_idle(); });
}

void BrowserHost::Delay(uint64_t micros) { PacedDelay(*impl_, micros); }

}  // namespace zef
