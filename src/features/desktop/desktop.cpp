#include "features/desktop/desktop.h"

#include <algorithm>
#include <optional>

#include "base/channel.h"
#include "base/dir_list.h"
#include "base/items.h"
#include "base/numbers.h"
#include "base/shell_state.h"
#include "features/desktop/menus.h"
#include "gfx/bmg.h"
#include "gfx/frames.h"
#include "gfx/text.h"
#include "machine/ega_colours.h"
#include "machine/machine.h"
#include "util/ascii_case.h"
#include "util/cp437.h"

namespace zef {

namespace {

constexpr int kTileSize = 20;

// Reads text items until one is either keyword (in any case) and answers which it was.
std::string SkipToKeyword(int channel, std::string_view first, std::string_view second) {
  for (;;) {
    std::string item = ToUpperAscii(ReadItem(channel));
    if (item == first || item == second) return item;
  }
}

// The desktop as the person faces it: the bar's titles, then the items. It is opened with the
// first desktop drawn and kept up to date by every later one.
void FaceDesktop(std::vector<FacingControl> items) {
  FacingLayer layer{.kind = FacingKind::Desktop, .controls = MenuBarFacing()};
  layer.controls.insert(layer.controls.end(), std::make_move_iterator(items.begin()),
                        std::make_move_iterator(items.end()));
  Facing& facing = M().facing;
  const bool open = std::any_of(facing.Layers().begin(), facing.Layers().end(),
                                [](const FacingLayer& l) { return l.kind == FacingKind::Desktop; });
  if (open) {
    facing.Update(std::move(layer));
  } else {
    facing.Open(std::move(layer));
  }
}

}  // namespace

void DrawDesktop() {
  ScreenDevice& screen = M().screen;
  screen.EnterGraphics();
  // Nothing shows until the palette comes back: the desktop appears in one step.
  for (int index = 0; index < 16; ++index) screen.SetPaletteBlack(index);

  S().settings.background = DrawBmgCorner(S().settings.background);
  const Block tile = screen.Get(1, 1, kTileSize, kTileSize);
  const Block strip = screen.Get(1, 1, kTileSize, kTileSize / 2);
  screen.Clear();
  // 17 rows of tiles, then the half-height strip fills the last 10 lines.
  for (int y = 0; y <= 320; y += kTileSize)
    for (int x = 0; x <= 620; x += kTileSize) screen.Put(x, y, tile);
  for (int x = 0; x <= 620; x += kTileSize) screen.Put(x, 340, strip);

  screen.Line(0, 16, 640, 16, kBlack);
  screen.Line(0, 15, 640, 15, kDarkGray);
  screen.FilledBox(0, 0, 640, 14, kLightGray);
  DrawBmgCorner("ibutton");
  DrawText("File  Edit  Options  Control", 20, 3, kBlack);
  DrawWindow(525, 20, 635, 55, "Mouse");
  FaceDesktop(ScanDesktop());

  screen.CopyPage(0, 1);
  screen.RestorePalette();
}

std::vector<FacingControl> ScanDesktop() {
  ListDir("desktop\\*.zdi");
  const DirTables& dir = S().dir;
  std::vector<FacingControl> items;
  int16_t y = 20;
  for (int i = 1; i <= dir.FileCount; ++i) {
    items.push_back(DrawIcon("desktop\\" + dir.FileNames[i], 30, y));
    y = Int16Sum(y + 44);
  }
  return items;
}

FacingControl DrawIcon(const std::string& path, int16_t x, int16_t y) {
  Dos& dos = M().dos;
  ScreenDevice& screen = M().screen;
  std::string name;
  int16_t width = 0, height = 0;

  std::optional<Channel> channel(std::in_place, path, FileMode::Input);
  if (SkipToKeyword(*channel, "[NAME]", "[END]") == "[END]") {
    name = path;
  } else {
    name = ReadItem(*channel);
    // The icon is looked for from the start of the file again.
    channel.reset();
    channel.emplace(path, FileMode::Input);
    if (SkipToKeyword(*channel, "[ICON]", "[END]") == "[ICON]") {
      width = ReadNumber(*channel);
      height = ReadNumber(*channel);
      // A block cut short after an opaque value ends the picture quietly.
      bool drawing = true;
      for (int r = 1; drawing && r <= height; ++r) {
        for (int c = 1; c <= width; ++c) {
          const int16_t v = ReadNumber(*channel);
          if (v > 15) continue;
          if (dos.Eof(*channel)) {
            drawing = false;
            break;
          }
          screen.Pset(Int16Sum(x + c), Int16Sum(y + r - 2), v);
        }
      }
    } else {
      DrawBmg(S().settings.shell_directory + "\\system\\unknown", x, y);
      width = height = 20;
    }
  }
  channel.reset();

  const int length = static_cast<int>(name.size());
  int16_t label_x = ToInt16(x - 2.0 * length);
  const int16_t label_y = Int16Sum(y + height + 1);
  screen.FilledBox(label_x, label_y, ToInt16(x + 6.0 * length), Int16Sum(label_y + 8), S().settings.inactivetitlebar);
  DrawText(name, label_x, Int16Sum(label_y + 1), kWhite);
  const int right = std::max(x + 6 * length, x + width);
  return {FacingControl::Role::Icon, Cp437ToUtf8(name), true,
          {std::min(label_x, x), y, ToInt16(right), Int16Sum(label_y + 8)}};
}

}  // namespace zef
