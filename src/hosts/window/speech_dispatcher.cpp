#include "hosts/window/speech_dispatcher.h"

#include <dlfcn.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zef {
namespace {

constexpr const char* kLibrary = "libspeechd.so.2";
constexpr const char* kInstall = "install speech-dispatcher (apt install speech-dispatcher) and start it";

// The little of the client library's interface used here, as its manual gives it.
struct SpdConnection;
constexpr int kSpdModeSingle = 0;  // SPD_MODE_SINGLE: no thread of the library's own
constexpr int kSpdText = 3;        // SPD_TEXT: a new text cuts off the text still being spoken
using SpdOpen2 = SpdConnection* (*)(const char* client, const char* connection, const char* user, int mode,
                                    const void* address, int autospawn, char** error);
using SpdSay = int (*)(SpdConnection* connection, int priority, const char* text);
using SpdClose = void (*)(SpdConnection* connection);

// A reason from the library on one line: its texts may carry the server's own output, or end
// on a colon that nothing follows.
std::string OneLine(const char* text) {
  std::string line = text ? text : "";
  for (char& c : line) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == ':')) line.pop_back();
  return line.empty() ? "no reason given" : line;
}

class SpeechDispatcher final : public SpeechSink {
 public:
  ~SpeechDispatcher() override {
    if (connection_) close_(connection_);
    if (library_) dlclose(library_);
  }

  std::optional<std::string> Open() override {
    library_ = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library_) return "no speech server: " + OneLine(dlerror()) + "; " + kInstall;
    const auto open = reinterpret_cast<SpdOpen2>(dlsym(library_, "spd_open2"));
    say_ = reinterpret_cast<SpdSay>(dlsym(library_, "spd_say"));
    close_ = reinterpret_cast<SpdClose>(dlsym(library_, "spd_close"));
    if (!open || !say_ || !close_) return std::string("no speech server: ") + kLibrary + " lacks spd_open2, spd_say or spd_close";
    // The default address (SPEECHD_ADDRESS, else the user's own socket), and the server started
    // when none runs, as every client of the desktop's speech does.
    char* error = nullptr;
    connection_ = open("zef", "main", nullptr, kSpdModeSingle, nullptr, 1, &error);
    if (connection_) return std::nullopt;
    std::string fault = "no speech server: " + OneLine(error) + "; " + kInstall;
    std::free(error);
    return fault;
  }

  std::optional<std::string> Say(const std::string& sentence) override {
    if (say_(connection_, kSpdText, sentence.c_str()) >= 0) return std::nullopt;
    return "the speech server stopped answering; the shell goes on without speech";
  }

 private:
  void* library_ = nullptr;
  SpdSay say_ = nullptr;
  SpdClose close_ = nullptr;
  SpdConnection* connection_ = nullptr;
};

}  // namespace

std::unique_ptr<SpeechSink> SpeechDispatcherSink() { return std::make_unique<SpeechDispatcher>(); }

}  // namespace zef
