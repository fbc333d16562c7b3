// zef-bmg: PNG pictures to the shell's BMG pictures and back.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/items.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "tools/bmg_picture.h"
#include "tools/png_picture.h"
#include "tools/tool_machine.h"
#include "tools/tool_main.h"
#include "util/ascii_case.h"

namespace fs = std::filesystem;

namespace zef::tools {
namespace {

// Converts one picture per run, taking the direction from the input's signature or extension. Main
// parses the options and derives the output name, then hands over to PngToBmg, which maps pixels
// to palette indices and writes them as text, or to BmgToPng, which reads the values through a DOS
// channel of a ToolMachine and writes a palette PNG. Both pass their output to WriteInPlace, and
// only once the input has been read and accepted. Failures travel as exceptions: BadUse for the
// command line, PictureError for a picture that cannot be converted.
constexpr int kFailed = 1;

constexpr const char* kUsage =
    "Usage: zef-bmg [OPTION]... IN [-o OUT]\n"
    "Turns a PNG picture into a BMG picture for the shell, or a BMG picture into a PNG.\n"
    "\n"
    "A PNG file IN becomes a BMG picture; any other file is read as a BMG picture, exactly as\n"
    "the shell reads one, and becomes a PNG. OUT is IN with its extension changed to .bmg or\n"
    ".png unless -o names it.\n"
    "\n"
    "PNG to BMG: any PNG (grey, palette, RGB, with or without alpha). Each pixel becomes the\n"
    "nearest of the 16 default colours (the least sum of squared differences of red, green and\n"
    "blue); a pixel whose alpha is below 128 becomes 16, which the shell leaves clear. A picture\n"
    "of more than 16 colours is merged into the default colours with a warning saying how many\n"
    "were merged. The BMG has one row a line, its values separated by commas, lines ending in\n"
    "CR LF.\n"
    "\n"
    "BMG to PNG: a palette PNG of the 16 default colours and a 17th, clear entry for the values\n"
    "of 16 and more; values below 0 take the colour the shell draws them in. Turning that PNG\n"
    "into a BMG again gives back every value from 0 to 16.\n"
    "\n"
    "  -o, --output OUT   write the result to OUT\n"
    "  --strict           refuse a PNG of more than 16 colours instead of merging them\n"
    "  --help             show this help and end\n"
    "  --version          show the version and end\n"
    "\n"
    "Pictures of more than 16777216 pixels, or more than 32767 a side, are refused.\n"
    "\n"
    "Exit status: 0 converted (warnings go to standard error); 1 IN cannot be converted or OUT\n"
    "cannot be written; 2 a bad option.\n";

struct Options {
  fs::path in;
  // Empty means that Main derives the name from `in`.
  std::optional<fs::path> out;
  bool strict = false, help = false, version = false;
};

// A lone "-" counts as a file name, since only longer arguments that begin with a dash are taken
// for options. When -o is repeated the last one wins, while a second picture is refused.
Options ParseOptions(int argc, char** argv) {
  Options o;
  bool have_in = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--strict") {
      o.strict = true;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 >= argc) throw BadUse(std::string(arg) + " needs a file name");
      o.out = fs::path(argv[++i]);
    } else if (arg.starts_with("--output=")) {
      o.out = fs::path(arg.substr(9));
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw BadUse("unknown option '" + std::string(arg) + "'");
    } else if (have_in) {
      throw BadUse("one picture at a time: '" + std::string(arg) + "' is one too many");
    } else {
      o.in = fs::path(arg);
      have_in = true;
    }
  }
  // Asking for help or the version needs no picture, so `in` may be empty on return; Main must
  // answer those two before it touches `in`.
  if (!have_in && !o.help && !o.version) throw BadUse("no picture given");
  return o;
}

void Warn(const std::string& text) { std::fprintf(stderr, "zef-bmg: warning: %s\n", text.c_str()); }

// Written beside its place first, so a failure never leaves half a picture under the name.
template <class Write>
void WriteInPlace(const fs::path& out, Write write) {
  // The suffix is added to the whole name, so pic.bmg is first written as pic.bmg.part. Staying in
  // the same folder lets the rename replace the target in one step.
  fs::path part = out;
  part += ".part";
  try {
    write(part);
    fs::rename(part, out);
  } catch (const std::exception&) {
    // The error code overload keeps a failed clean-up from throwing and hiding the message below.
    std::error_code ignored;
    fs::remove(part, ignored);
    throw PictureError("cannot write " + out.string());
  }
}

// Throws before anything is written when `strict` refuses the picture; the warnings come only
// after the output is in place.
void PngToBmg(const Options& o, const fs::path& out) {
  const RgbaPicture png = ReadPng(o.in, kMaxPixels);
  const size_t count = static_cast<size_t>(png.width) * static_cast<size_t>(png.height);
  std::vector<uint8_t> indices(count);
  std::unordered_map<uint32_t, uint8_t> colours;  // each opaque colour of the PNG, and its index
  size_t not_default = 0;
  bool used[16] = {};
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &png.rgba[i * 4];
    // Clear pixels never enter `colours`, so they count neither towards the limit of `strict` nor
    // in the warnings.
    if (p[3] < 128) {
      indices[i] = kClear;
      continue;
    }
    // Alpha is left out of the key: 255,128,0 gives 0xFF8000 whether its alpha is 200 or 255, so
    // both share one entry.
    const uint32_t key = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    // The 0 only holds the place until the search below fills it in. The search runs once for each
    // distinct colour, not for each pixel.
    auto [at, added] = colours.try_emplace(key, 0);
    if (added) {
      at->second = NearestDefaultColour(Rgb{p[0], p[1], p[2]});
      if (kDefaultPalette[at->second] != Rgb{p[0], p[1], p[2]}) ++not_default;
      // Marking an index only when its colour is new is enough, because a colour seen again has
      // the same index.
      used[at->second] = true;
    }
    indices[i] = at->second;
  }
  // Counts the default colours that at least one opaque colour was mapped to; it can be smaller
  // than colours.size() even for a picture of few colours.
  size_t kept = 0;
  for (bool u : used) kept += u;
  const std::string name = o.in.string();
  if (o.strict && colours.size() > 16)
    throw PictureError(name + ": " + std::to_string(colours.size()) +
                       " colours, and a BMG picture holds 16 (without --strict they are merged)");
  WriteInPlace(out, [&](const fs::path& part) {
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    const std::string text = BmgText(png.width, png.height, indices);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the test flushes the buffer, so a disk that fills up at the last moment is
    // noticed too.
    file.close();
    if (!file) throw PictureError("cannot write");
  });
  // Two colours falling on one default colour are enough for this warning. With 20 colours landing
  // on 12 defaults it reports 8 merged. The milder warning below is given only when no two colours
  // met.
  if (kept < colours.size()) {
    Warn(name + ": its " + std::to_string(colours.size()) + " colours became " + std::to_string(kept) +
         " of the 16 default colours (" + std::to_string(colours.size() - kept) + " merged)");
  } else if (not_default > 0) {
    Warn(name + ": " + std::to_string(not_default) + (not_default == 1 ? " colour is" : " colours are") +
         " not among the 16 default colours and became the nearest of them");
  }
}

void BmgToPng(const Options& o, const fs::path& out) {
  const std::string name = o.in.string();
  std::string bytes;
  try {
    bytes = ReadHostFile(o.in);
  } catch (const std::runtime_error& e) {
    throw PictureError(e.what());
  }
  // Worked out before the picture is parsed, because several of the errors below add it as the
  // likely cause.
  const std::string lone_feeds =
      HasLoneLineFeed(bytes) ? " (its lines end with LF alone, which the shell runs together: end them with CR LF)" : "";
  ToolMachine tm;
  Dos& dos = tm.machine.dos;
  const std::string dos_name = tm.MapFile(o.in, 'C');
  constexpr int kChannel = 1;
  // Lives outside the try so that the handler can tell from its width, height and values how far
  // the reading got.
  BmgPicture picture;
  try {
    dos.Open(dos_name, FileMode::Input, kChannel);
    ReadBmgPicture(kChannel, picture);
  } catch (const DosError& e) {
    // The failing number has been taken, separator and all: its last byte is on its line.
    uint64_t position = 0;
    try {
      // The position stays 0, which means the first line, when the channel cannot be asked for it,
      // as after a failed open.
      position = dos.File(kChannel).Position();
    } catch (const DosError&) {
    }
    const std::string line = " line " + std::to_string(LineIndex(bytes).LineOf(position > 0 ? position - 1 : 0));
    // This case must come before the next one: both carry the same error code, and only the empty
    // picture shows that the size itself was not read.
    if (e.code == err::kInputPastEnd && picture.values.empty() && picture.height == 0)
      throw PictureError(name + ": the file ends before the picture's width and height" + lone_feeds);
    if (e.code == err::kInputPastEnd)
      throw PictureError(name + ": the picture ends after " + std::to_string(picture.values.size()) + " of its " +
                         std::to_string(picture.width) + " x " + std::to_string(picture.height) + " pixels" +
                         lone_feeds);
    if (e.code == err::kOverflow) throw PictureError(name + line + ": a number too large for 16 bits" + lone_feeds);
    if (e.code == err::kOutOfMemory)
      throw PictureError(name + ": " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                         " pixels is more than this tool takes");
    throw PictureError(name + ": " + ErrorWithText(e.code));
  }
  if (picture.width <= 0 || picture.height <= 0)
    throw PictureError(name + ": a picture of " + std::to_string(picture.width) + " x " +
                       std::to_string(picture.height) + " pixels, which the shell draws as nothing");
  if (!lone_feeds.empty()) Warn(name + lone_feeds.substr(1));

  std::vector<uint8_t> indices;
  indices.reserve(picture.values.size());
  size_t negative = 0;
  for (const int16_t v : picture.values) {
    // The value is turned into a palette index here; the palette built below must have an entry
    // for each index that can come out.
    indices.push_back(DrawnColour(v));
    negative += v < 0;
  }
  if (negative > 0)
    Warn(name + ": " + std::to_string(negative) + " values below 0, which the shell draws in a colour of its own");
  std::vector<Rgb> palette(kDefaultPalette.begin(), kDefaultPalette.end());
  // Entry 16, after the 16 default colours at 0 to 15. Its black is not seen, because its alpha is
  // 0.
  palette.push_back(Rgb{0, 0, 0});
  // One alpha value for each palette entry, in the same order: sixteen opaque ones, then the clear
  // one.
  std::vector<uint8_t> alpha(16, 255);
  alpha.push_back(0);
  WriteInPlace(out, [&](const fs::path& part) {
    WritePalettePng(part, picture.width, picture.height, indices, palette, alpha);
  });
}

int Main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  if (Answered("zef-bmg", kUsage, o.help, o.version)) return 0;
  std::error_code ec;
  if (!fs::is_regular_file(o.in, ec)) throw PictureError(o.in.string() + ": no such file");
  // A file named .png goes to the PNG reader even without the signature, so a damaged PNG is not
  // parsed as numbers. A PNG under another name is recognised by its signature.
  const bool from_png = HasPngSignature(o.in) || ToLowerAscii(o.in.extension().string()) == ".png";
  // The extension is replaced on a copy, so o.in still names the source: pic.png gives pic.bmg.
  fs::path out = o.out.value_or(fs::path(o.in).replace_extension(from_png ? ".bmg" : ".png"));
  if (from_png) {
    PngToBmg(o, out);
  } else {
    BmgToPng(o, out);
  }
  return 0;
}

}  // namespace
}  // namespace zef::tools

int main(int argc, char** argv) {
  return zef::tools::RunTool("zef-bmg", zef::tools::kFailed, [&] { return zef::tools::Main(argc, argv); });
}
