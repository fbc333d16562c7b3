// The item reader over any bytes: text items, number items, lines, runs of plain numbers and the
// end test, in an order that the input's first byte picks. Number items read through the
// buffered fast path must agree with the general road, which a binary channel always takes.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "base/items.h"
#include "base/numbers.h"
#include "fuzz_machine.h"
#include "machine/errors.h"

using namespace zef;
using zef::fuzz::Require;

namespace {

// A number item as either road reads it: the value or the error code.
struct Outcome {
  int value = 0;
  int error = 0;
  bool operator==(const Outcome&) const = default;
};

// Folds a thrown DosError into the result, so the two channels can be compared with one == that
// needs both value and code to match.
Outcome ReadOne(int channel) {
  try {
    return {ReadNumber(channel), 0};
  } catch (const DosError& e) {
    return {0, e.code};
  }
}

void CompareRoads(fuzz::FuzzMachine& fm, std::string_view bytes) {
  fm.rig.WriteFile("fast.txt", bytes);
  fm.rig.WriteFile("slow.txt", bytes);
  Dos& dos = M().dos;
  dos.Open("fast.txt", FileMode::Input, 1);
  dos.Open("slow.txt", FileMode::Binary, 2);
  for (size_t i = 0; i <= bytes.size(); ++i) {
    const Outcome fast = ReadOne(1), slow = ReadOne(2);
    Require(fast == slow, "a number item reads differently from the buffer");
    if (fast.error == err::kInputPastEnd) break;
    Require(fast.error == 0 || fast.error == err::kOverflow, "a number item failed oddly");
  }
  dos.Close(1);
  dos.Close(2);
}

void CheckNumberRules(std::string_view text) {
  double value = 0;
  try {
    value = LeadingNumber(text);
  } catch (const DosError& e) {
    Require(e.code == err::kOverflow, "a leading number failed oddly");
    return;
  }
  Require(!std::isnan(value), "a leading number is not a number");
  try {
    const int16_t rounded = ToInt16(value);
    // The half is allowed because a tie such as 2.5 moves by exactly 0.5 whichever way it rounds.
    Require(std::fabs(rounded - value) <= 0.5, "rounding moved a number by more than a half");
    Require(LeadingNumber(NumberText(rounded)) == rounded, "an integer does not read back");
  } catch (const DosError& e) {
    Require(e.code == err::kOverflow, "rounding failed oddly");
  }
  try {
    (void)NumberText(value);
  } catch (const DosError& e) {
    Require(e.code == err::kOverflow, "writing a number failed oddly");
  }
}

void ReadInOrder(fuzz::FuzzMachine& fm, std::string_view bytes, uint8_t order) {
  fm.rig.WriteFile("items.txt", bytes);
  Dos& dos = M().dos;
  dos.Open("items.txt", FileMode::Input, 1);
  uint32_t state = order * 2654435761u + 1;
  for (size_t step = 0; step < 4 * bytes.size() + 8; ++step) {
    state = state * 1664525u + 1013904223u;
    switch (order & 1 ? state >> 29 : (step + order / 2) % 8) {
      case 0:
      case 1: {
        const std::string item = ReadItem(1);
        CheckNumberRules(item);
        break;
      }
      case 2:
      case 3: (void)ReadNumber(1); break;
      case 4: {
        const std::string line = ReadLine(1);
        Require(line.find('\r') == std::string::npos, "a line holds its carriage return");
        break;
      }
      case 5: {
        int16_t run[64];
        const int count = ReadPlainNumbers(1, run, static_cast<int>(state >> 26));
        Require(count >= 0 && count <= static_cast<int>(state >> 26), "more plain numbers than asked");
        break;
      }
      case 6: (void)dos.Eof(1); break;
      default: {
        int16_t run[2];
        (void)ReadPlainNumbers(1, run, 2);
        (void)ReadNumber(1);
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes = fuzz::Bytes(data + 1, size - 1);
  // One machine for both: the roads close their channels, and the order reads a file of its own.
  fuzz::FuzzMachine fm;
  CompareRoads(fm, bytes);
  Require(fm.ChannelsClosed(), "comparing the roads left a file open");
  fm.Run([&] { ReadInOrder(fm, bytes, data[0]); });
  return 0;
}
