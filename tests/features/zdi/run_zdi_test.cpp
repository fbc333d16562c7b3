/*
 * Feeds small ZDI scripts to OpenZdi and compares the screen with the same picture drawn by direct
 * calls; other tests look at window origins, sound and error codes. Run writes a script, takes a
 * picture once it has drawn, and then sends the press that closes it, while Reference draws the
 * expected page. Window origins live in S().zdi.WindowOrigins and outlast a script, so a test can
 * set them with SetOrigin or build on those an earlier run left. The last test probes
 * DrawAppWindow without a script.
 */
#include "features/zdi/run_zdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/shell_state.h"
#include "features/desktop/run_dialog.h"
#include "gfx/bmg.h"
#include "gfx/chrome.h"
#include "gfx/text.h"
#include "machine/errors.h"
#include "support/audio_meter.h"
#include "support/drawing_test.h"

namespace zef {
namespace {

class RunZdiTest : public DrawingTest {
 protected:
  RunZdiTest() {
    // Colours that tell every part of a window frame apart.
    Settings& s = S().settings;
    s.dbox = 6;
    s.bc1 = 14;
    s.bc2 = 4;
    // This must not be 0, because the title check in the last test takes 0 for background.
    s.bartext = 13;
  }

  // Runs a script through OpenZdi and returns the screen as it stood when the script had ended;
  // checks that the closing press put the screen back.
  Page Run(std::string_view script) {
    tm.WriteFile("s.zdi", script);
    // An earlier Run ends with the button held, so it is let go here to make the closing Down a
    // new press.
    M().mouse.SetButton(0, false);
    const Page before = Snapshot(0);
    Page shown;
    Input input(tm);
    input.Then([&](Machine&) { shown = Snapshot(0); }).Down();
    OpenZdi("s.zdi");
    EXPECT_TRUE(input.done());
    EXPECT_TRUE(SamePage(Snapshot(0), before)) << "the press restores the screen";
    return shown;
  }

  // The same screen drawn directly, from a cleared page.
  Page Reference(const std::function<void()>& draw) {
    // The page is cleared before the drawing and again after it, so nothing of the reference is
    // left on the screen for the next Run.
    M().screen.EnterGraphics();
    draw();
    Page page = Snapshot(0);
    M().screen.EnterGraphics();
    return page;
  }

  // Enters an origin without drawing a window, so that a command can be tested by itself. The
  // values are the window's outer corner, not the start of its client area.
  void SetOrigin(int n, int16_t left, int16_t top) { S().zdi.WindowOrigins[n] = WindowOrigin{left, top}; }
};

TEST_F(RunZdiTest, CommandsDrawAtTheirWindowsOrigin) {
  auto& screen = M().screen;
  // Offsets count from a point 3 right and 18 down of the window's corner: with window 5 at (100,
  // 60), text at 10, 20 lands on (113, 98). An empty draw means the command must leave the screen
  // blank without an error. The filled case names its corners in reverse and must still cover the
  // same box.
  const struct {
    const char* name;
    const char* script;
    std::function<void()> draw;
  } cases[] = {
      {"text plain", "TEXT\r\n5,10,20,Hi,4,0\r\n[END]\r\n", [] { DrawText("Hi", 113, 98, 4); }},
      {"text shadowed", "TEXT\r\n5,10,20,Hi,4,1\r\n[END]\r\n", [] { DrawText("Hi", 113, 98, 4, 1, 0); }},
      {"text style 2", "TEXT\r\n5,10,20,Hi,4,2\r\n[END]\r\n", [] {}},
      // No style, no text: a position beyond 16 bits is never worked out.
      {"text style 2 past 16 bits", "TEXT\r\n5,32767,0,Hi,4,2\r\n[END]\r\n", [] {}},
      {"text style -1 past 16 bits", "TEXT\r\n5,0,32767,Hi,4,-1\r\n[END]\r\n", [] {}},
      {"text in a window never drawn", "TEXT\r\n7,10,20,Hi,4,0\r\n[END]\r\n", [] { DrawText("Hi", 13, 38, 4); }},
      {"line", "LINE\r\n5,0,0,50,30,2,0\r\n[END]\r\n", [&] { screen.Line(103, 78, 153, 108, 2); }},
      {"outline", "LINE\r\n5,0,0,50,30,2,1\r\n[END]\r\n", [&] { screen.Box(103, 78, 153, 108, 2); }},
      {"filled", "LINE\r\n5,50,30,0,0,2,2\r\n[END]\r\n", [&] { screen.FilledBox(103, 78, 153, 108, 2); }},
      {"line kind 3", "LINE\r\n5,0,0,50,30,2,3\r\n[END]\r\n", [] {}},
      {"line kind 3 past 16 bits", "LINE\r\n5,0,0,32767,30,2,3\r\n[END]\r\n", [] {}},
      {"keywords in any case", "text\r\n5,10,20,Hi,4,0\r\n[End]\r\n", [] { DrawText("Hi", 113, 98, 4); }},
      {"a whole command on one line", "TEXT,5,10,20,Hi,4,0\r\n[END]\r\n", [] { DrawText("Hi", 113, 98, 4); }},
      {"a field that reads like a keyword", "[NAME]\r\nTEXT\r\nTEXT\r\n5,0,0,[END],4,0\r\n[END]\r\n",
       [] { DrawText("[END]", 103, 78, 4); }},
      {"window numbers outside the table are read and ignored",
       "WINDOW\r\n301,10,30,100,100,T,0,5\r\nTEXT\r\n-1,0,0,X,4,0\r\nLINE\r\n400,0,0,9,9,2,2\r\n"
       "BDIMAGE\r\n999,0,0,nothere\r\nTEXT\r\n5,0,0,Hi,4,0\r\n[END]\r\n",
       [] { DrawText("Hi", 103, 78, 4); }},
      {"icon block skipped up to the upper-case close",
       "[ICON]\r\n2,1\r\nWINDOW,TEXT\r\n[ENDICON]\r\nTEXT\r\n5,0,0,Hi,4,0\r\n[END]\r\n",
       [] { DrawText("Hi", 103, 78, 4); }},
      {"items after [END] are never read", "[END]\r\nTEXT\r\n5,0,0,Hi,4,0\r\n", [] {}},
  };
  for (const auto& c : cases) {
    SetOrigin(5, 100, 60);
    SetOrigin(7, 0, 0);
    const Page shown = Run(c.script);
    EXPECT_TRUE(SamePage(shown, Reference(c.draw))) << c.name;
  }
}

TEST_F(RunZdiTest, PicturesPlaceFromTheCornerAndTextsFromTheClientOrigin) {
  tm.WriteFile("pic.bmg", "2,2\r\n4,16\r\n16,5\r\n");
  SetOrigin(5, 100, 60);
  const Page shown = Run("BDIMAGE\r\n5,0,0,pic\r\nTEXT\r\n5,0,0,Hi,4,0\r\n[END]\r\n");
  // DrawBmg puts the first pixel at x + 1, y + 1, so a picture placed at the corner (100, 60)
  // shows its colour 4 at (101, 61). Text with the same 0, 0 starts at (103, 78).
  EXPECT_EQ(At(shown, 101, 61), 4);
  EXPECT_EQ(At(shown, 102, 61), 0) << "16 is transparent";
  EXPECT_EQ(At(shown, 102, 62), 5);
  EXPECT_TRUE(SamePage(shown, Reference([] {
    DrawBmg("pic", 100, 60);
    DrawText("Hi", 103, 78, 4);
  })));
}

TEST_F(RunZdiTest, WindowColourAndTitleFields) {
  const struct {
    const char* script;
    // A colour field of 16 or 200 falls back to 3, while 0 is taken as a colour like the rest.
    int client;
  } cases[] = {
      {"WINDOW\r\n1,100,60,400,250,T,0,5\r\n[END]\r\n", 5},
      {"WINDOW\r\n1,100,60,400,250,T,0,0\r\n[END]\r\n", 0},
      {"WINDOW\r\n1,100,60,400,250,T,0,16\r\n[END]\r\n", 3},
      {"WINDOW\r\n1,100,60,400,250,T,0,200\r\n[END]\r\n", 3},
      // Quoted, the comma stays in the title and the colour is still the eighth field.
      {"WINDOW\r\n1,100,60,400,250,\"A, B\",0,5\r\n[END]\r\n", 5},
  };
  for (const auto& c : cases) {
    const Page shown = Run(c.script);
    EXPECT_EQ(At(shown, 103, 95), c.client) << c.script;
    EXPECT_EQ(At(shown, 397, 247), c.client) << c.script;
  }
  // C++ may evaluate either argument first. That does no harm here, since Run puts the screen back
  // and Reference leaves a cleared page.
  EXPECT_TRUE(SamePage(Run("WINDOW\r\n1,100,60,400,250,\"A, B\",0,5\r\n[END]\r\n"),
                       Reference([] { DrawAppWindow(100, 60, 400, 250, "A, B", 5); })));
}

TEST_F(RunZdiTest, TheLaterOfTwoWindowsWithOneNumberPlacesLaterCommands) {
  const Page shown = Run(
      "WINDOW\r\n1,10,30,150,120,One,0,5\r\nWINDOW\r\n1,200,100,500,300,Two,0,2\r\n"
      "LINE\r\n1,0,0,0,0,12,0\r\n[END]\r\n");
  EXPECT_EQ(At(shown, 10, 30), 14) << "the first window stays";
  // Offset 0, 0 in the second window is 200 + 3 and 100 + 18. Had the first window's origin been
  // kept, the point would be at (13, 48).
  EXPECT_EQ(At(shown, 203, 118), 12);
  EXPECT_EQ(S().zdi.WindowOrigins[1].left, 200);
  EXPECT_EQ(S().zdi.WindowOrigins[1].top, 100);
}

TEST_F(RunZdiTest, WindowOriginsOutliveTheScript) {
  Run("WINDOW\r\n9,100,60,300,200,W,0,5\r\n[END]\r\n");
  M().screen.EnterGraphics();
  const Page shown = Run("LINE\r\n9,1,2,1,2,12,0\r\n[END]\r\n");
  // The second script has no WINDOW of its own, so the point comes from the stored origin: 100 + 3
  // + 1 = 104 and 60 + 18 + 2 = 80.
  EXPECT_EQ(At(shown, 104, 80), 12);
}

TEST_F(RunZdiTest, PlayWavPlaysWithSoundsOffAndTheScriptWaitsForIt) {
  tm.WriteFile("sounds/hello.wav", test::SquareWav(11025 / 4));
  test::InstallSoundCard(tm);
  test::AudioMeter meter(tm);
  tm.WriteFile("s.zdi", "PLAYWAV\r\nsounds\\hello.wav\r\n[END]\r\n");
  Input input(tm);
  input.Idle(20).Down();
  const uint64_t start = tm.host.Micros();
  OpenZdi("s.zdi");
  EXPECT_TRUE(input.done());
  EXPECT_GE(tm.host.Micros() - start, 250000u) << "a quarter second of sound";
  EXPECT_GT(meter.SoundingFrames(), 0u);
}

TEST_F(RunZdiTest, ScriptsThatRunOutEndInputPastEnd) {
  // The overflow lies in the sum and not in the field: 32767 fits 16 bits, but 100 + 3 + 32767 =
  // 32870 does not. A lower-case [endicon] does not close the icon block, so the skipping runs
  // over [END] to the end of the file.
  const struct {
    const char* name;
    const char* script;
    int code;
  } cases[] = {
      {"no [END]", "WINDOW\r\n1,100,60,400,250,T,0,5\r\n", err::kInputPastEnd},
      {"fields cut short", "TEXT\r\n5,10,20\r\n", err::kInputPastEnd},
      {"icon closed in lower case", "[ICON]\r\n1,1\r\n4\r\n[endicon]\r\n[END]\r\n", err::kInputPastEnd},
      {"an offset beyond 16 bits", "TEXT\r\n5,32767,0,X,4,0\r\n[END]\r\n", err::kOverflow},
      {"a shadowed text beyond 16 bits", "TEXT\r\n5,0,32767,X,4,1\r\n[END]\r\n", err::kOverflow},
      {"a line beyond 16 bits", "LINE\r\n5,0,0,0,32767,2,2\r\n[END]\r\n", err::kOverflow},
  };
  for (const auto& c : cases) {
    SetOrigin(5, 100, 60);
    tm.WriteFile("s.zdi", c.script);
    Input input(tm);
    input.Down();
    try {
      OpenZdi("s.zdi");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const DosError& e) {
      EXPECT_EQ(e.code, c.code) << c.name;
    }
    // The exception breaks the script off part-way, so whatever is still open is closed before the
    // next pass writes s.zdi again.
    M().dos.CloseAll();
  }
}

TEST_F(RunZdiTest, AppWindowLayersItsFrameInOrder) {
  DrawAppWindow(100, 60, 400, 250, "", 5);
  const Page p = Snapshot(0);
  // In the notes l is 100, t 60, r 400 and b 250. Many probes sit where two layers meet, so the
  // colour tells which one won: 15 at (100, 92) shows the groove lying over the left edge, and 4
  // at (400, 92) shows that it stops one column short of the right.
  const struct {
    int x, y, colour;
    const char* what;
  } probes[] = {
      {100, 60, 14, "top edge in bc1"},
      {100, 249, 14, "left edge stops above the bottom"},
      {100, 250, 4, "bottom edge in bc2"},
      {400, 60, 14, "right edge stops below the top"},
      {400, 61, 4, "right edge in bc2"},
      {101, 100, 6, "body in dbox"},
      {102, 77, 4, "client frame top"},
      {102, 247, 4, "client frame left"},
      {102, 248, 14, "client frame bottom"},
      {398, 78, 14, "client frame right"},
      {398, 77, 4, "client frame top reaches the right"},
      {102, 62, 4, "title frame top"},
      {398, 62, 14, "title frame right over its top"},
      {102, 75, 14, "title frame bottom over its left"},
      {103, 63, 1, "title bar"},
      {396, 74, 1, "title bar to r - 4"},
      {397, 74, 6, "and no further"},
      {103, 78, 6, "band between frame and client"},
      {103, 91, 6, "band to t + 31"},
      {100, 92, 15, "groove light over the left edge"},
      {399, 92, 15, "groove light to r - 1"},
      {400, 92, 4, "right edge beside the groove"},
      {102, 93, 7, "groove middle"},
      {101, 93, 6, "groove middle from l + 2"},
      {103, 94, 0, "groove dark"},
      {102, 94, 4, "groove dark from l + 3"},
      {103, 95, 5, "client area"},
      {397, 247, 5, "client area to b - 3"},
  };
  for (const auto& probe : probes) EXPECT_EQ(At(p, probe.x, probe.y), probe.colour) << probe.what;

  // The title lies over the bar, from (l + 5, t + 5), in bartext.
  M().screen.EnterGraphics();
  DrawAppWindow(100, 60, 400, 250, "Zz", 5);
  const Page titled = Snapshot(0);
  Page expected = p;
  M().screen.EnterGraphics();
  DrawText("Zz", 105, 65, 13);
  const Page text = Snapshot(0);
  // The lettering is copied onto the page drawn with an empty title, each pixel that is not 0
  // counting as part of it. A title in another place or colour would make the pages differ.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != 0) expected[i] = text[i];
  EXPECT_TRUE(SamePage(titled, expected));
}

}  // namespace
}  // namespace zef
