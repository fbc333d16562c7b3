// What a screen reader would be told in whole runs on the sample disk: the speech log, one change
// a line, in the order the person meets them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scenarios/program.h"

namespace zef::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDesktop =
    "Desktop. System menu, File, Edit (unavailable), Options, Control, Chime, Pictures, How To, Shapes, Welcome.";
// File, then Run...: the menu opens, the item lights as the pointer reaches it, the menu closes
// and the dialog opens.
constexpr const char* kToRun = "wait 0.5\nclick 30 5\nwait 0.3\nclick 30 82\nwait 0.3\n";

class SpeechLog : public ::testing::Test {
 protected:
  SpeechLog() : disk(CopySampleDisk(dir / "disk")) {}

  // The lines said in a headless run of `script` on the sample disk.
  std::vector<std::string> Said(const std::string& script, int status = 0) const {
    WriteBytes(dir / "script.txt", script);
    const Finished f = RunZef({"--headless", "--drive", "C=" + disk.string(), "--script",
                               (dir / "script.txt").string(), "--speech-log", "speech.txt"},
                              {}, dir.path());
    EXPECT_EQ(f.status, status) << f.err;
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(dir / "speech.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempFolder dir;
  fs::path disk;
};

std::vector<std::string> Spelled(const std::string& typed) {
  std::vector<std::string> letters;
  for (const char c : typed) letters.emplace_back(1, c);
  return letters;
}

std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The road of a typical request: File, Run..., the item's name, Enter, its window, a click.
TEST_F(SpeechLog, TellsTheRoadOfARequestInOrder) {
  const std::string name = "desktop\\welcome.zdi";
  const std::vector<std::string> said =
      Said(std::string(kToRun) + "type " + name + "\nkey Enter\nwait 1\nclick 300 300\nwait 0.5\n");
  EXPECT_EQ(said, Joined({{kDesktop, "File menu. Run...", "Run...", "File menu closed.", "Run dialog. Name:"},
                          Spelled(name),
                          {"Run dialog closed.",
                           "Welcome to Zef 2. Welcome! Every icon here is a ZDI file in the folder desktop. Open one "
                           "with Run... from the File menu: type its name for example desktop\\shapes.zdi Click "
                           "anywhere to close this window.",
                           "Welcome to Zef 2 closed.", "Desktop closed."}}));
}

// Every way out of a layer closes it: no choice, a cancel, an error box clicked away, a close
// box, a key, an erased name, and the machine restarting under the question.
TEST_F(SpeechLog, EveryLayerClosesOnEveryWayOut) {
  const std::string reboot = "wait 0.5\nclick 200 5\nwait 0.3\nclick 200 22\nwait 0.3\n";
  const std::vector<std::string> question = {
      "Control menu. Reboot, Exit Zef.", "Reboot", "Control menu closed.",
      "Confirm Reboot. Are You Sure You Want The Computer? Yes, Cancel."};
  const struct {
    const char* what;
    std::string script;
    std::vector<std::string> said;
  } cases[] = {
      {"a menu left with no choice, over the disabled New...",
       "wait 0.5\nclick 30 5\nwait 0.3\nmove 30 22\nwait 0.3\nclick 400 300\nwait 0.3\n",
       {kDesktop, "File menu. Run...", "File menu closed.", "Desktop closed."}},
      {"the reboot cancelled", reboot + "click 260 100\nwait 0.3\n",
       Joined({{kDesktop}, question, {"Confirm Reboot closed.", "Desktop closed."}})},
      {"the reboot answered", reboot + "click 200 100\nwait 1\n",
       Joined({{kDesktop}, question, {"Confirm Reboot closed.", "Desktop closed.", kDesktop, "Desktop closed."}})},
      {"a name that is not there", std::string(kToRun) + "type x.zdi\nkey Enter\nwait 1\nclick 300 300\nwait 0.5\n",
       Joined({{kDesktop, "File menu. Run...", "Run...", "File menu closed.", "Run dialog. Name:"},
               Spelled("x.zdi"),
               {"Run dialog closed.", "ERROR. File Not Found!", "ERROR closed.", "Desktop closed."}})},
      {"a text file's window, closed by a key", std::string(kToRun) + "type a.txt\nkey Enter\nwait 1\nkey x\nwait 0.5\n",
       Joined({{kDesktop, "File menu. Run...", "Run...", "File menu closed.", "Run dialog. Name:"},
               Spelled("a.txt"),
               {"Run dialog closed.", "TextEdit v.01.", "TextEdit v.01 closed.", "Desktop closed."}})},
      {"a name typed and taken back", std::string(kToRun) + "type ab\nkey Backspace\nkey Enter\nwait 0.5\n",
       {kDesktop, "File menu. Run...", "Run...", "File menu closed.", "Run dialog. Name:", "a", "b", "b deleted",
        "Run dialog closed.", "Desktop closed."}},
      {"the Calculator's sum and its close box",
       "wait 0.5\nclick 5 5\nwait 0.3\nclick 30 52\nwait 0.5\nclick 40 190\nwait 0.2\nclick 140 200\nwait 0.2\n"
       "click 70 190\nwait 0.2\nclick 140 250\nwait 0.3\nclick 169 128\nwait 0.5\n",
       {kDesktop, "System menu. About Zef 2..., DOS Shell, Calculator.", "Calculator", "System menu closed.",
        "Calculator.", "7", "blank", "8", "15", "Calculator closed.", "Desktop closed."}},
  };
  for (const auto& c : cases) EXPECT_EQ(Said(c.script), c.said) << c.what;
}

// The accessories and the prompt: a page turned, a value changed, a choice made, the DOS
// prompt's output, the saver.
TEST_F(SpeechLog, TellsTheDialogsThePromptAndTheSaver) {
  const std::vector<std::string> options =
      Said("wait 0.5\nclick 130 5\nwait 0.3\nclick 130 22\nwait 0.5\nclick 300 80\nwait 0.3\nclick 320 135\n"
           "wait 0.3\nclick 380 250\nwait 0.5\nclick 130 5\nwait 0.3\nclick 130 32\nwait 0.5\nclick 240 150\n"
           "wait 0.3\nclick 380 240\nwait 0.5\nmove 639 0\nwait 1\nmove 300 300\nwait 0.5\n");
  EXPECT_EQ(options, (std::vector<std::string>{kDesktop, "Options menu. Options..., Printer.", "Options...",
                                               "Options menu closed.", "Options, Background page. Background: weave.bmg.",
                                               "Options, Screen Saver page. Screen Saver: randomblock. Blank Time: 5 minute(s).",
                                               "Blank Time: 6 minute(s)", "Options, Screen Saver page closed.",
                                               "Options menu. Options..., Printer.", "Printer", "Options menu closed.",
                                               "Printer. Printer Setup. My Printer Is. Color, chosen.",
                                               "Black and White, chosen", "Printer closed.",
                                               "Screen saver Random Block running.", "Screen saver Random Block closed.",
                                               "Desktop closed."}));

  const std::vector<std::string> prompt =
      Said("wait 0.5\nclick 5 5\nwait 0.3\nclick 30 42\nwait 0.5\ntype ver\nkey Enter\nwait 0.3\ntype exit\n"
           "key Enter\nwait 1\n");
  EXPECT_EQ(prompt, Joined({{kDesktop, "System menu. About Zef 2..., DOS Shell, Calculator.", "DOS Shell",
                             "System menu closed.", "DOS prompt. Type 'EXIT' to return to Zef.", "C:\\ZEF>"},
                            Spelled("ver"),
                            {"DOS Version 5.00 C:\\ZEF>"},
                            Spelled("exit"),
                            {"DOS prompt closed.", "Desktop closed."}}));
}

// The fatal-error screen's code and text, and nothing of the desktop that could not start.
TEST_F(SpeechLog, TellsTheFatalErrorScreen) {
  fs::remove(disk / "zefdir.ini");
  const std::vector<std::string> said = Said("wait 0.5\nkey x\n", 3);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_TRUE(said[0].starts_with("Fatal error 53. Unrecoverable System Error. Exiting Zef 2 with error code : 53. "))
      << said[0];
  EXPECT_EQ(said[1], "Fatal error 53 closed.");
}

}  // namespace
}  // namespace zef::test
