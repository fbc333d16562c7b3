#include "hosts/window/window_host.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hosts/capture/png.h"
#include "hosts/capture/wav_writer.h"
#include "hosts/common/composed_frame.h"
#include "hosts/common/cursor_blink.h"
#include "hosts/common/dropped_file.h"
#include "hosts/common/host_keys.h"
#include "hosts/common/type_text.h"
#include "hosts/window/changed_rects.h"
#include "hosts/window/picture_scaler.h"
#include "hosts/window/sdl_keys.h"
#include "hosts/window/speaker.h"
#include "hosts/window/speech_dispatcher.h"
#include "hosts/window/window_compose_cache.h"
#include "hosts/window/window_manager.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/screen.h"

namespace zef {

namespace {

constexpr size_t kBytesPerFrame = 4;
constexpr size_t kCushionFrames = kAudioRate * 15 / 1000;  // queued ahead when sound starts
constexpr size_t kMaxQueuedFrames = kAudioRate / 25;  // beyond this, silence is dropped to catch up

// Video drivers that show nothing to a person: a display only when asked for by name.
bool ShowsNothing(const char* driver) {
  const std::string_view name = driver ? driver : "";
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

// Wayland's library finds its display in XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a path.
bool WaylandReachable() {
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  return (display && display[0] == '/') || (runtime && runtime[0] == '/');
}

// The video drivers tried when none is chosen: SDL's own, in its order, less those that show
// nothing and less Wayland where it cannot be reached, which its library would tell on standard
// error in words of its own.
std::string DriversToTry() {
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (ShowsNothing(name.data()) || (name == "wayland" && !WaylandReachable())) continue;
    drivers.append(drivers.empty() ? "" : ",").append(name);
  }
  return drivers;
}

// The displays the environment names, none of which could be opened.
std::string DisplaysNotOpened() {
  const auto named = [](const char* kind, const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value ? std::string(kind) + value : std::string();
  };
  const std::string x = named("the X display ", "DISPLAY");
  std::string wayland = named("the Wayland display ", "WAYLAND_DISPLAY");
  if (!wayland.empty() && !WaylandReachable()) wayland += " without XDG_RUNTIME_DIR";
  if (x.empty() && wayland.empty()) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  if (x.empty() || wayland.empty()) return x + wayland + " cannot be opened";
  return "neither " + x + " nor " + wayland + " can be opened";
}

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library tells of a machine without a sound card in eight lines of its own on standard
// error; the one line of ours says it plainly. SDL loads the library, which then has its messages
// dropped from here on.
void QuietAlsa() {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::string_view(driver) != "alsa") return;
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(DropAlsaMessage);
  dlclose(alsa);
}

// The first zefNNNN.EXT not yet in the folder, so no capture is ever overwritten.
std::filesystem::path NextCapture(const std::filesystem::path& folder, const char* extension) {
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "zef%04d.%s", n, extension);
    const auto path = folder / name;
    if (!std::filesystem::exists(path)) return path;
  }
}

SDL_Rect Fit(int width, int height, int shown_height) {
  SDL_Rect dest{0, 0, width, height};
  if (static_cast<int64_t>(width) * shown_height > static_cast<int64_t>(height) * kScreenWidth) {
    dest.w = static_cast<int>(static_cast<int64_t>(height) * kScreenWidth / shown_height);
    dest.x = (width - dest.w) / 2;
  } else {
    dest.h = static_cast<int>(static_cast<int64_t>(width) * shown_height / kScreenWidth);
    dest.y = (height - dest.h) / 2;
  }
  dest.w = std::max(dest.w, 1);
  dest.h = std::max(dest.h, 1);
  return dest;
}

}  // namespace

// The window's own side of a real-time host (host_pacing.h).
struct WindowHost::Impl : RealTimeBackend {
  explicit Impl(const WindowOptions& o);
  ~Impl() override;

  uint64_t Now() const override {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
  }

  bool Pump() override;
  bool Key(const SDL_KeyboardEvent& event);
  bool Text(const char* utf8);
  void MovePointer(int window_x, int window_y);
  void Compose(uint64_t now);
  bool FitToWindow();
  void Present(uint64_t now) override;
  void ToggleFullScreen();
  void Sleep(uint64_t now, uint64_t until) override;
  void Sink(const int16_t* stereo, size_t frames);
  bool WakeSound();
  void RestSound();
  void ChooseSink();  // sound is mixed only while someone takes it
  void Screenshot();
  void ToggleRecording();

  WindowOptions options;
  int shown_height;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  SDL_Window* window = nullptr;
  bool sound_device = false;  // one could be opened
  SDL_AudioDeviceID audio = 0;  // open, while it is not resting

  // The frame: what the screen, the text cursor and the pointer make, and what the window shows.
  std::vector<uint8_t> composed = std::vector<uint8_t>(size_t{kScreenWidth} * kScreenHeight);
  std::vector<uint8_t> shown = std::vector<uint8_t>(size_t{kScreenWidth} * kScreenHeight);
  std::array<uint32_t, kInkCount> colours{}, shown_colours{};  // 0x00RRGGBB
  SDL_Surface* surface = nullptr;  // the window's own; SDL makes it anew when the size changes
  SDL_Surface* staging = nullptr;  // where the window's pixel format is not 0x00RRGGBB
  int surface_w = 0, surface_h = 0;
  SDL_Rect picture{};              // where the screen lies in the window
  PictureScaler scaler;
  bool redraw_all = true;          // the window lost what it showed (first frame, resize, expose)
  uint64_t frames_sent = 0;
  enum class FullScreen { Off, ByManager, Covering } full_screen = FullScreen::Off;
  SDL_Rect windowed{};  // the window's place and size before full screen

  AudioTap tap;
  WavWriter recording;
  bool recording_on = false;

  std::unique_ptr<Speaker> speaker;  // with speech asked for, from the machine's attaching on
};

WindowHost::Impl::Impl(const WindowOptions& o)
    : RealTimeBackend(o.clock_start, FirstFrame::Held), options(o), shown_height(o.square_pixels ? kScreenHeight : 480) {
  // A window nobody can see is no window: without a display SDL would fall back on such a driver.
  const bool driver_chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  // An idle desktop lets the host's own screen saver and lock take over, as other windows do; the
  // shell blanks its screen by itself. Nor does asking for that hold up the start.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  UseComposeCache();
  if (!driver_chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, DriversToTry().c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw NoDisplay(driver_chosen ? std::string(SDL_GetError()) + "; " + DisplaysNotOpened() : DisplaysNotOpened());
  if (!driver_chosen && ShowsNothing(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw NoDisplay(DisplaysNotOpened());
  }
  // Made once, as it stays: drawn by the processor into the window's own pixels. SDL would put a
  // renderer behind them, which in software costs many times the frame; the environment may still
  // ask for one where a graphics processor makes it pay.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window = SDL_CreateWindow("Zef 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth, shown_height,
                            SDL_WINDOW_RESIZABLE);
  if (!window || !SDL_GetWindowSurface(window)) {
    const std::string why = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw NoDisplay(why);
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(window), 0), &mode) == 0 && mode.refresh_rate > 0)
    frame_micros = 1000000 / static_cast<uint64_t>(mode.refresh_rate);
  SDL_SetWindowMinimumSize(window, kScreenWidth / 2, shown_height / 2);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();

  // Without a sound device the shell runs all the same, in silence.
  std::string no_sound;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    QuietAlsa();
    sound_device = WakeSound();
  }
  feed.SetDevice(sound_device);
  if (!sound_device) std::fprintf(stderr, "zef: no sound device (%s); the shell runs silent\n", SDL_GetError());
}

WindowHost::Impl::~Impl() {
  if (recording_on) recording.Close();
  if (audio != 0) SDL_CloseAudioDevice(audio);
  if (staging) SDL_FreeSurface(staging);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

void WindowHost::Impl::MovePointer(int window_x, int window_y) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const SDL_Rect dest = Fit(width, height, shown_height);
  const auto x = static_cast<int64_t>(window_x - dest.x) * kScreenWidth / dest.w;
  const auto y = static_cast<int64_t>(window_y - dest.y) * kScreenHeight / dest.h;
  served().mouse.MoveTo(static_cast<int>(std::clamp<int64_t>(x, 0, kScreenWidth - 1)),
                   static_cast<int>(std::clamp<int64_t>(y, 0, kScreenHeight - 1)));
}

bool WindowHost::Impl::Pump() {
  bool input = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        throw HostQuit{};
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE: throw HostQuit{};
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            redraw_all = force_present = true;
            break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION:
        MovePointer(event.motion.x, event.motion.y);
        input = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
        MovePointer(event.button.x, event.button.y);
        buttons.Set(served().mouse, event.button.button == SDL_BUTTON_LEFT ? 0 : 1, event.type == SDL_MOUSEBUTTONDOWN, Now());
        input = true;
        break;
      case SDL_KEYDOWN:
        input |= Key(event.key);
        break;
      case SDL_TEXTINPUT:
        input |= Text(event.text.text);
        break;
      case SDL_DROPFILE:
        // A file dragged from the desktop onto the window goes onto drive C:, as on the page.
        std::fprintf(stderr, "zef: %s\n", CopyDroppedFile(served().dos, event.drop.file).message.c_str());
        SDL_free(event.drop.file);
        break;
      default:
        break;
    }
  }
  return input;
}

bool WindowHost::Impl::Key(const SDL_KeyboardEvent& event) {
  const SDL_Keycode sym = event.keysym.sym;
  const uint16_t mod = event.keysym.mod;
  const bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0;
  if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
    if (!event.repeat) ToggleFullScreen();
    return false;
  }
  if (ctrl && (sym == SDLK_F5 || sym == SDLK_F6)) {
    if (!event.repeat) sym == SDLK_F5 ? Screenshot() : ToggleRecording();
    return false;
  }
  // Control letters come as no text: the BIOS gives them as control codes.
  return PushKey(served().keyboard, HostKeyOf(sym, mod), LetterOf(sym), ctrl && !alt);
}

bool WindowHost::Impl::Text(const char* utf8) {
  if (SDL_GetModState() & KMOD_LALT) return false;
  return TypeText(served().keyboard, utf8);
}

void WindowHost::Impl::Compose(uint64_t now) {
  const ScreenDevice& screen = served().screen;
  const MouseDriver& mouse = served().mouse;
  const std::array<Rgb, kInkCount> inks = InkColours(screen);
  std::transform(inks.begin(), inks.end(), colours.begin(),
                 [](Rgb c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; });
  ComposeFrame(screen, mouse, CursorShown(screen, now), composed);
}

// Takes the window's surface as it is now; true when its size or place changed, so that all of it
// is drawn anew.
bool WindowHost::Impl::FitToWindow() {
  SDL_Surface* now = SDL_GetWindowSurface(window);
  if (!now) return false;
  if (now == surface && now->w == surface_w && now->h == surface_h) return false;
  surface = now;
  surface_w = now->w;
  surface_h = now->h;
  picture = Fit(surface_w, surface_h, shown_height);
  scaler.Resize(kScreenWidth, kScreenHeight, picture.w, picture.h);
  if (staging) SDL_FreeSurface(staging);
  staging = nullptr;
  const Uint32 format = now->format->format;
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888)
    staging = SDL_CreateRGBSurfaceWithFormat(0, surface_w, surface_h, 32, SDL_PIXELFORMAT_RGB888);
  return true;
}

// Only what changed since the last frame is scaled, converted and sent to the window.
void WindowHost::Impl::Present(uint64_t now) {
  Compose(now);
  if (FitToWindow() || colours != shown_colours) redraw_all = true;
  if (!surface) return;
  std::vector<PictureRect> changed;
  if (redraw_all) {
    changed.push_back({0, 0, kScreenWidth, kScreenHeight});
  } else {
    changed = ChangedRects(shown.data(), composed.data(), kScreenWidth, kScreenHeight);
    if (changed.empty()) return;
  }

  SDL_Surface* target = staging ? staging : surface;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  auto* pixels = static_cast<uint32_t*>(target->pixels);
  const size_t pitch = static_cast<size_t>(target->pitch) / sizeof(uint32_t);
  std::vector<SDL_Rect> rects;
  if (redraw_all) {
    // The bars beside or above and below the picture.
    for (int y = 0; y < surface_h; ++y) std::fill_n(pixels + static_cast<size_t>(y) * pitch, surface_w, 0u);
    rects.push_back({0, 0, surface_w, surface_h});
  }
  uint32_t* origin = pixels + static_cast<size_t>(picture.y) * pitch + static_cast<size_t>(picture.x);
  for (const PictureRect& piece : changed) {
    const PictureRect part = scaler.Shown(piece);
    scaler.Draw(composed.data(), colours.data(), part, origin, pitch);
    if (!redraw_all) rects.push_back({picture.x + part.x, picture.y + part.y, part.w, part.h});
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (staging)
    for (SDL_Rect rect : rects) SDL_BlitSurface(staging, &rect, surface, &rect);
  SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
  ++frames_sent;
  redraw_all = false;
  shown.swap(composed);
  shown_colours = colours;
}

// Full screen as the window manager makes it; on a bare X server, where nobody would, the window
// itself covers the display without its border. Back, it has its size and place again.
void WindowHost::Impl::ToggleFullScreen() {
  redraw_all = force_present = true;
  if (full_screen == FullScreen::Off) {
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    if (WindowManagerDoesFullScreen(window)) {
      if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) full_screen = FullScreen::ByManager;
      return;
    }
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) != 0) return;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    full_screen = FullScreen::Covering;
    return;
  }
  if (full_screen == FullScreen::ByManager) SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowSize(window, windowed.w, windowed.h);
  if (full_screen == FullScreen::Covering) {
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
    SDL_SetWindowBordered(window, SDL_TRUE);
  }
  full_screen = FullScreen::Off;
}

void WindowHost::Impl::Sleep(uint64_t now, uint64_t until) {
  if (feed.RestDue(now)) RestSound();
  if (until <= now) return;
  const uint64_t span = until - now;
  if (span >= 2000) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(span / 1000));
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(span));
  }
}

void WindowHost::Impl::Sink(const int16_t* stereo, size_t frames) {
  if (tap) tap(stereo, frames);
  if (recording_on) recording.Write(stereo, frames);
  if (!sound_device) return;
  const AudioFeed::Block block = feed.Take(stereo, frames);
  if (block == AudioFeed::Block::Dropped) return;
  const bool silent = block == AudioFeed::Block::Silence;
  // A resting device wakes for sound; it went to rest long after the last, with nothing queued.
  if (audio == 0) {
    if (silent) return;
    if (!WakeSound()) {
      std::fprintf(stderr, "zef: the sound device is gone (%s); the shell goes on silent\n", SDL_GetError());
      sound_device = false;
      feed.SetDevice(false);
      return;
    }
  }
  const size_t queued = SDL_GetQueuedAudioSize(audio) / kBytesPerFrame;
  // A block rendered late makes the queue long; catch up by dropping silence, never sound.
  if (silent && (queued == 0 || queued > kMaxQueuedFrames)) return;
  if (queued == 0) {
    static const std::vector<int16_t> cushion(kCushionFrames * 2, 0);
    SDL_QueueAudio(audio, cushion.data(), static_cast<Uint32>(kCushionFrames * kBytesPerFrame));
  }
  SDL_QueueAudio(audio, stereo, static_cast<Uint32>(frames * kBytesPerFrame));
}

// Opens the device, playing at once: false when it cannot be opened.
bool WindowHost::Impl::WakeSound() {
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 256;
  audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (audio == 0) return false;
  SDL_PauseAudioDevice(audio, 0);
  feed.Woken();
  return true;
}

// Closed, not paused: SDL's thread for a paused device still wakes at every buffer to play
// silence, for a closed one there is none.
void WindowHost::Impl::RestSound() {
  SDL_CloseAudioDevice(audio);
  audio = 0;
  feed.Rested();
}

void WindowHost::Impl::Screenshot() {
  try {
    std::filesystem::create_directories(options.capture);
    const auto path = NextCapture(options.capture, "png");
    // Written aside and then moved into place: whoever watches the folder never sees half a file.
    auto part = path;
    part += ".part";
    WritePng(part, served().screen);
    std::filesystem::rename(part, path);
    std::fprintf(stderr, "zef: screenshot saved to %s\n", path.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zef: no screenshot: %s\n", e.what());
  }
}

void WindowHost::Impl::ToggleRecording() {
  if (recording_on) {
    recording.Close();
    recording_on = false;
    ChooseSink();
    std::fprintf(stderr, "zef: sound recording stopped\n");
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.capture, ec);
  const auto path = NextCapture(options.capture, "wav");
  recording_on = recording.Open(path);
  ChooseSink();
  std::fprintf(stderr, recording_on ? "zef: recording sound to %s\n" : "zef: cannot record sound to %s\n",
               path.string().c_str());
}

WindowHost::WindowHost(const WindowOptions& options) : RealTimeHost(std::make_unique<Impl>(options)) {}
WindowHost::~WindowHost() = default;

void WindowHost::Impl::ChooseSink() {
  if (!machine) return;
  if (sound_device || tap || recording_on) {
    machine->audio.SetSink([this](const int16_t* stereo, size_t frames) { Sink(stereo, frames); });
  } else {
    machine->audio.SetSink(nullptr);
  }
}

void WindowHost::Attach(Machine& machine) {
  impl().machine = &machine;
  impl().ChooseSink();
  if (impl().options.speak && !impl().speaker) {
    // Without a voice the shell goes on as it would without speech, after one line saying why.
    impl().speaker = std::make_unique<Speaker>(SpeechDispatcherSink(), [](const std::string& fault) {
      std::fprintf(stderr, "zef: --speak: %s\n", fault.c_str());
    });
    machine.facing.Listen([speaker = impl().speaker.get()](const FacingChange& change) { speaker->Say(change.sentence); });
  }
}

void WindowHost::SetAudioTap(AudioTap tap) {
  impl().tap = std::move(tap);
  impl().ChooseSink();
}

uint64_t WindowHost::frames_presented() const { return impl().frames_sent; }
bool WindowHost::sound_awake() const { return impl().audio != 0; }

WindowHost::Impl& WindowHost::impl() const { return static_cast<Impl&>(backend()); }

}  // namespace zef
