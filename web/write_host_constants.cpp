// Writes host_constants.js, the page's copy of what the browser host and the page must agree on:
// the screen's size, the frame's inks, the sound's rate, the events the page queues and the keys
// it passes on by name. Run by the web build, so the two sides cannot drift apart.
#include <cstdio>
#include <fstream>
#include <string_view>

#include "hosts/browser/page_events.h"
#include "hosts/common/composed_frame.h"
#include "hosts/common/host_keys.h"
#include "machine/audio.h"
#include "machine/screen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_host_constants OUTPUT\n");
    return 2;
  }
  std::ofstream out(argv[1]);
  out << "// The browser host's constants, written by the web build from its C++ side.\n"
         "'use strict';\n\n"
         "const ZEF_HOST = Object.freeze({\n"
      << "  width: " << zef::kScreenWidth << ",\n"
      << "  height: " << zef::kScreenHeight << ",\n"
      << "  inks: " << zef::kInkCount << ",\n"
      << "  sampleRate: " << zef::kAudioRate << ",\n"
      << "  events: Object.freeze({";
  std::string_view separator = " ";
  for (const zef::PageEventName& event : zef::kPageEventNames) {
    out << separator << event.name << ": " << static_cast<int>(event.event);
    separator = ", ";
  }
  out << " }),\n  keys: Object.freeze([";
  separator = "";
  for (const zef::NamedKey& named : zef::kNamedKeys) {
    out << separator << '\'' << named.name << '\'';
    separator = ", ";
  }
  out << "]),\n});\n";
  out.close();
  return out ? 0 : 1;
}
