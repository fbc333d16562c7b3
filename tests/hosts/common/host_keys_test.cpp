// The named keys both real-time hosts pass on: what each puts in the BIOS buffer, and the control
// letters.
#include "hosts/common/host_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/test_machine.h"

namespace zef::test {
namespace {

// What the BIOS buffer then holds, as the shell's INKEY$ reads it.
std::string Extended(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct NamedCase {
  std::string_view name;
  std::string bios;
};

const NamedCase kNamedCases[] = {
    {"Enter", "\r"},
    {"Backspace", "\b"},
    {"Tab", "\t"},
    {"Escape", "\x1b"},
    {"ArrowUp", Extended(0x48)},
    {"ArrowDown", Extended(0x50)},
    {"ArrowLeft", Extended(0x4B)},
    {"ArrowRight", Extended(0x4D)},
    {"Home", Extended(0x47)},
    {"End", Extended(0x4F)},
    {"PageUp", Extended(0x49)},
    {"PageDown", Extended(0x51)},
    {"Insert", Extended(0x52)},
    {"Delete", Extended(0x53)},
    {"F1", Extended(0x3B)},
    {"F2", Extended(0x3C)},
    {"F3", Extended(0x3D)},
    {"F4", Extended(0x3E)},
    {"F5", Extended(0x3F)},
    {"F6", Extended(0x40)},
    {"F7", Extended(0x41)},
    {"F8", Extended(0x42)},
    {"F9", Extended(0x43)},
    {"F10", Extended(0x44)},
    {"F11", Extended(0x85)},  // the enhanced keyboard's keys have codes of their own
    {"F12", Extended(0x86)},
};

TEST_F(MachineTest, EachNamedKeyGivesWhatTheBiosGivesForIt) {
  ASSERT_EQ(std::size(kNamedCases), kNamedKeys.size()) << "a named key without a case here";
  for (const NamedCase& c : kNamedCases) {
    const auto key = HostKeyNamed(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(NamedKeyOf(*key).name, c.name);
    EXPECT_TRUE(PushKey(tm.machine.keyboard, key, '\0', false)) << c.name;
    EXPECT_EQ(tm.machine.keyboard.Inkey(), c.bios) << c.name;
  }
}

// The page passes KeyboardEvent.key as it comes: other spellings, and keys that come as text, are
// not named keys.
TEST(HostKeys, NamesAreTheWebsToTheLetter) {
  for (const std::string_view name : {"enter", "ENTER", "Up", "PgUp", "Esc", "F0", "F13", "F01", "a", " ", ""})
    EXPECT_FALSE(HostKeyNamed(name)) << '"' << name << '"';
}

struct LetterCase {
  char letter;
  bool control;
  std::string bios;  // empty: the key puts nothing in the buffer
  const char* why;
};

TEST_F(MachineTest, ControlLettersGiveTheControlCodesAndNothingElseDoes) {
  const LetterCase cases[] = {
      {'a', true, "\x01", "Ctrl+A"},
      {'z', true, "\x1a", "Ctrl+Z"},
      {'Q', true, "\x11", "with Shift too, as the BIOS does"},
      {'a', false, "", "a letter without Ctrl comes as text"},
      {'1', true, "", "Ctrl+1 has no control code"},
      {'[', true, "", "nor does Ctrl+["},
      {'@', true, "", "nor Ctrl+@"},
      {'\0', true, "", "Ctrl alone"},
  };
  for (const LetterCase& c : cases) {
    EXPECT_EQ(PushKey(tm.machine.keyboard, std::nullopt, c.letter, c.control), !c.bios.empty()) << c.why;
    EXPECT_EQ(tm.machine.keyboard.Inkey(), c.bios) << c.why;
  }
}

TEST_F(MachineTest, ANamedKeyWithControlIsTheNamedKey) {
  EXPECT_TRUE(PushKey(tm.machine.keyboard, HostKey::Home, 'h', true));
  EXPECT_EQ(tm.machine.keyboard.Inkey(), Extended(0x47));
  EXPECT_EQ(tm.machine.keyboard.Inkey(), "");
}

}  // namespace
}  // namespace zef::test
