/*
 * Prints the error screen and records its messages in a FacingLayer as it goes, then polls for a
 * key and throws ProgramEnd, which RunMachine turns into the ending's status.
 */
#include "base/fatal.h"

#include <string>
#include <utility>

#include "base/numbers.h"
#include "machine/ega_colours.h"
#include "machine/errors.h"
#include "machine/machine.h"

namespace zef {

namespace {

// One row for each of the five messages printed white on red.
constexpr int kBandRows = 5;
constexpr char kRule = static_cast<char>(196);

}  // namespace

void FatalError(int16_t code) {
  ScreenDevice& screen = M().screen;
  screen.Clear();
  screen.EnterText();

  screen.SetColours(kWhite, kRed);
  for (int row = 0; row < kBandRows; ++row) screen.Print(std::string(kTextColumns, ' '));
  screen.Locate(1, 1);
  FacingLayer faced{.kind = FacingKind::FatalError, .title = "Fatal error " + std::to_string(code)};
  const auto say = [&](std::string line) {
    screen.Print(line);
    faced.lines.push_back(std::move(line));
  };
  say("Unrecoverable System Error.");
  say("Exiting Zef 2 with error code :" + NumberText(code) + " ");
  say("If this error is constant, please contact the Zef 2 Devlopers at:");
  say("Write to zef2-devel at the project's address and include the error code.");
  say("Press any key to continue...");

  screen.SetColours(kWhite, kBlack);
  screen.Print(std::string(kTextColumns, kRule));
  say("Zef 2 Desktop Shell. Copyright (C) the Zef 2 Dev Team. Free software: share it!");

  M().random.Seed(M().clock.Timer());
  int letter;
  // Draws below 65 are repeated: 0.5 gives 45 and goes round again, 0.8 gives 72, the letter H.
  do letter = static_cast<int>(M().random.Next() * 90);
  while (letter < 'A');
  say("This message brought to you by the letter " + std::string(1, static_cast<char>(letter)) +
      " and the Zef 2 Dev Team.");
  screen.Print(std::string(kTextColumns, kRule));
  // Made after the last say, because the move gives the record away; it lasts through the key
  // wait.
  const FacingScope shown(M().facing, std::move(faced));

  while (M().keyboard.Inkey().empty()) {
  }
  throw ProgramEnd{kFatalStatus};
}

}  // namespace zef
