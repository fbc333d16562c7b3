// Code page 437 and UTF-8: every byte has a character of its own, so a name converted to UTF-8
// comes back byte for byte, which the lookup of host names relies on.
#include <gtest/gtest.h>

#include <string>

#include "util/cp437.h"

namespace zef {
namespace {

TEST(Cp437Test, EveryByteComesBackFromUtf8) {
  for (int code = 0; code < 256; ++code) {
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(Cp437FromUtf8(Cp437ToUtf8(byte)), byte) << code;
  }
  EXPECT_EQ(Cp437ToUtf8("caf\x82 \x9c"), "café £");
  EXPECT_FALSE(Cp437FromUtf8("€").has_value());  // no such character in the code page
  EXPECT_FALSE(Cp437FromUtf8("\xc3").has_value());  // cut short
}

}  // namespace
}  // namespace zef
