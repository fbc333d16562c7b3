/*
 * Checks the readers that take items, numbers and lines from an open channel, the writer of lines,
 * and the conversions between text and numbers. The fixture turns a string into a file open on
 * channel 1, and the readers then advance that channel's position, so each call starts where the
 * last one stopped. Number items are held to sixteen bits, while LeadingNumber returns a double.
 * Failures are compared as error codes through ErrorOf, where 0 means none.
 */
#include "base/items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "machine/errors.h"
#include "support/error_of.h"
#include "support/test_shell.h"

namespace zef {
namespace {

using test::ErrorOf;

class ItemsTest : public test::ShellTest {
 protected:
  // The bytes as a file open for reading on channel 1.
  int Open(std::string_view bytes) {
    // Tables of cases open channel 1 again and again, so the previous file must be closed first.
    M().dos.CloseAll();
    tm.WriteFile("items.txt", bytes);
    M().dos.Open("items.txt", FileMode::Input, 1);
    return 1;
  }

  // Reads until the channel reports its end; the element type follows the reader, strings for
  // ReadItem and int16_t for ReadNumber.
  template <class Read>
  auto ReadAll(std::string_view bytes, Read read) {
    const int channel = Open(bytes);
    std::vector<decltype(read(channel))> values;
    while (!M().dos.Eof(channel)) values.push_back(read(channel));
    return values;
  }
};

TEST_F(ItemsTest, TextItemsFollowTheSeparatorRules) {
  const struct {
    std::string bytes;
    std::vector<std::string> items;
  } cases[] = {
      {"abc", {"abc"}},
      {"  abc  \r\n", {"abc"}},
      {"a,b\r\nc\r\n", {"a", "b", "c"}},
      {"x  y , z", {"x  y", "z"}},
      {"\"  a, b \"\r\n", {"  a, b "}},
      {"\"a\r\nb\"", {"a\r\nb"}},
      {"\"ab\"cd\r\n", {"ab", "cd"}},
      {"\"ab\"  ,cd", {"ab", "cd"}},
      {"\"open", {"open"}},
      {"a\nb\nc\n", {"abc"}},
      {"\tx\t,y", {"\tx\t", "y"}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"a,,b", {"a", "", "b"}},
      {"a,\r\n", {"a", ""}},
      {"a\rb", {"a", "b"}},
      {"a b\r\n\n c", {"a b", " c"}},  // blanks after a dropped line feed stay
  };
  // A closing quote ends an item, and blanks and a comma after it go with it: "ab"  ,cd gives two
  // items, not an empty one between. A lone line feed is dropped, so a, b and c on such lines join
  // to abc. Tabs are kept as text, unlike blanks. In a,\r\n the return ends a second, empty item.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ReadAll(c.bytes, ReadItem), c.items);
  }
}

TEST_F(ItemsTest, NumberItemsEndAtBlanksCommasAndReturns) {
  const struct {
    std::string bytes;
    std::vector<int16_t> numbers;
  } cases[] = {
      {"1,2\r\n3", {1, 2, 3}},
      {"  1   2 ,3", {1, 2, 3}},
      {"7x\r\n", {7}},
      {"12\t3,4", {12, 4}},
      {"\r\n5", {0, 5}},
      {",", {0}},
      {"&H1F,&HFFFF,&H7FFF,&h10,&H8000", {31, -1, 32767, 16, -32768}},
      {"2.5,3.5,-2.5,0.5,1.5,-32768.5", {2, 4, -2, 0, 2, -32768}},
      {"1E3,1.5D2,2e,+4,-.5e1,25e-1", {1000, 150, 2, 4, -5, 2}},
      {"-32768\r\n32767\r\n", {-32768, 32767}},
  };
  // An empty item reads as 0. A tab does not separate, so 12\t3 is one item of which only the
  // leading 12 counts. Hexadecimal wraps to the signed range, &HFFFF being -1, and halves go to
  // the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ReadAll(c.bytes, ReadNumber), c.numbers);
  }
}

// Runs of plain values are read in place from the channel's buffer; across buffer ends and mixed
// with other kinds of item they must read exactly as one number at a time does.
TEST_F(ItemsTest, PlainRunsReadAsOneNumberAtATime) {
  const struct {
    const char* form;
    double (*value)(int);
  } forms[] = {
      {"%d,", [](int v) { return double(v); }},        {" %d ,", [](int v) { return double(v); }},
      {"%d\r\n", [](int v) { return double(v); }},    {"+%d,", [](int v) { return double(std::abs(v)); }},
      {"%dx,", [](int v) { return double(v); }},       {"%d  ", [](int v) { return double(v); }},
      {"%d.5,", [](int v) { return v + (v < 0 ? -0.5 : 0.5); }},
  };
  std::string bytes;
  std::vector<int16_t> expected;
  for (int i = 0; i < 7000; ++i) {
    const auto& f = forms[i % std::size(forms)];
    // Values stay within -30000 to 30000, so even the form that adds a half fits sixteen bits; i =
    // 1 gives 7919 - 30000 = -22081.
    const int v = (i * 7919) % 60001 - 30000;
    char item[32];
    // The form with a written plus takes the absolute value, since +-5 would not be a number.
    std::snprintf(item, sizeof item, f.form, f.form[0] == '+' ? std::abs(v) : v);
    bytes += item;
    // nearbyint rounds halves to even in the default mode, as ReadNumber must: 7.5 becomes 8 and
    // 8.5 also 8.
    expected.push_back(static_cast<int16_t>(std::nearbyint(f.value(v))));
  }
  ASSERT_GT(bytes.size(), 3 * 16384u);
  const int channel = Open(bytes);
  std::vector<int16_t> read;
  int16_t run[5];
  while (read.size() < expected.size()) {
    const int n = ReadPlainNumbers(channel, run, 5);
    read.insert(read.end(), run, run + n);
    // A run of 0 means the next item is not plain; ReadNumber takes it, without which the loop
    // would stand still.
    if (n == 0) read.push_back(ReadNumber(channel));
  }
  EXPECT_EQ(read, expected);
  EXPECT_EQ(ReadAll(bytes, ReadNumber), expected);
}

TEST_F(ItemsTest, NumberItemsOutsideSixteenBitsOverflow) {
  // 32767.5 fails because its even neighbour is 32768, just out of range, and 1E400 is too large
  // even for a double.
  for (const char* bytes : {"32768", "-32769", "32767.5", "&H10000", "1E400", "&H100000000"}) {
    SCOPED_TRACE(bytes);
    const int channel = Open(bytes);
    EXPECT_EQ(ErrorOf([&] { ReadNumber(channel); }), err::kOverflow);
  }
}

TEST_F(ItemsTest, ReadingWithNothingLeftIsInputPastEnd) {
  const std::function<void(int)> reads[] = {[](int ch) { ReadItem(ch); },
                                            [](int ch) { ReadNumber(ch); },
                                            [](int ch) { ReadLine(ch); }};
  for (const auto& read : reads) {
    const int empty = Open("");
    EXPECT_EQ(ErrorOf([&] { read(empty); }), err::kInputPastEnd);
    const int one = Open("5\r\n");
    // This read takes the line end along with the 5, which is why the next one finds nothing.
    EXPECT_EQ(ErrorOf([&] { read(one); }), 0);
    EXPECT_EQ(ErrorOf([&] { read(one); }), err::kInputPastEnd);
  }
}

TEST_F(ItemsTest, TheFileReadPastItsEndIsKept) {
  const int empty = Open("");
  tm.WriteFile("other.txt", "x\r\n");
  // Opened directly, because the Open helper would close the first file.
  M().dos.Open("other.txt", FileMode::Input, 2);
  EXPECT_EQ(ErrorOf([&] { ReadItem(empty); }), err::kInputPastEnd);
  EXPECT_EQ(FileReadPastEnd().filename(), "items.txt");
  EXPECT_EQ(ReadItem(2), "x");
  EXPECT_EQ(FileReadPastEnd().filename(), "items.txt") << "a read that finds characters leaves it";
  EXPECT_EQ(ErrorOf([&] { ReadLine(2); }), err::kInputPastEnd);
  EXPECT_EQ(FileReadPastEnd().filename(), "other.txt");
}

TEST(HasLoneLineFeed, TellsALineFeedWithoutItsReturn) {
  const struct {
    const char* bytes;
    bool lone;
  } cases[] = {
      {"", false}, {"a\r\nb\r\n", false}, {"no line end", false}, {"a\rb", false},
      {"\n", true}, {"a\nb", true}, {"a\r\nb\n", true}, {"a\n\r\n", true},
  };
  // The return must come before the line feed: a\n\r\n counts as lone although a proper pair
  // follows.
  for (const auto& c : cases) EXPECT_EQ(HasLoneLineFeed(c.bytes), c.lone) << c.bytes;
}

TEST_F(ItemsTest, LinesRunToTheReturnAndKeepEverythingElse) {
  // Commas, quotes, outer blanks and lone line feeds stay in a line; the last one needs no return.
  EXPECT_EQ(ReadAll(" ab, \"c\" \r\nd\ne\r\n\r\nlast", ReadLine),
            (std::vector<std::string>{" ab, \"c\" ", "d\ne", "", "last"}));
  EXPECT_EQ(ReadAll("x\ry", ReadLine), (std::vector<std::string>{"x", "y"}));
}

// Text goes out unquoted, so ReadLine gets "a, b " back whole, where ReadItem would split it at
// the comma.
TEST_F(ItemsTest, WrittenLinesEndInReturnAndLineFeed) {
  M().dos.Open("out.txt", FileMode::Output, 2);
  WriteLine(2, "a, b ");
  WriteLine(2, "");
  WriteLine(2, "c");
  M().dos.Close(2);
  EXPECT_EQ(tm.ReadFile("out.txt"), "a, b \r\n\r\nc\r\n");
}

TEST_F(ItemsTest, ItemsAndLinesHaveNoLengthLimit) {
  const std::string long_text(100000, 'q');
  // Covers a quoted item, a bare one and an unfinished line in turn; the comma after the closing
  // quote must go with the first read, or the second would come back empty.
  const int channel = Open("\"" + long_text + "\"," + long_text + "\r\n" + long_text);
  EXPECT_EQ(ReadItem(channel), long_text);
  EXPECT_EQ(ReadItem(channel), long_text);
  EXPECT_EQ(ReadLine(channel), long_text);
}

TEST(LeadingNumber, ReadsTheNumberAtTheStartOfAText) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},         {"abc", 0},       {"   12", 12},       {"-3.25", -3.25},
      {"+.5", 0.5},    {".", 0},         {"-", 0},           {"--1", 0},
      {"1e", 1},       {"1e+", 1},       {"1.5E-2", 0.015},  {"2D3", 2000},
      {"4d-1x", 0.4},  {"12 34", 12},    {"1.2.3", 1.2},     {"007", 7},
      {"5.", 5},       {"1E-400", 0},    {"&H", 0},          {"&HG", 0},
      {"&Hff", 255},   {"&H8000", -32768}, {"&HFFFF", -1},   {"&H10000", 65536},
      {"&H7FFFFFFF", 2147483647},        {"&HFFFFFFFF", -1}, {"&H1F ", 31},
      {"12345678901234567890", 12345678901234567890.0},
  };
  // An exponent without digits is ignored, so 1e+ is 1, while 4d-1x is 0.4. Hexadecimal up to FFFF
  // is signed in sixteen bits and beyond that in thirty-two: &H8000 is -32768, &H10000 is 65536
  // and &HFFFFFFFF is -1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value);
  }
  // Nine hexadecimal digits exceed thirty-two bits. Too large a number is an error, but too small
  // a one, 1E-400, gives 0.
  for (const char* too_large : {"&H100000000", "1E400", "-1D999"}) {
    SCOPED_TRACE(too_large);
    EXPECT_EQ(ErrorOf([&] { LeadingNumber(too_large); }), err::kOverflow);
  }
}

TEST(ToInt16, RoundsHalvesToEvenAndOverflowsOutsideSixteenBits) {
  const struct {
    double value;
    int16_t rounded;
  } cases[] = {{2.5, 2},        {3.5, 4},          {-2.5, -2},   {-3.5, -4}, {0.4999, 0},
               {1.5001, 2},     {32767.4, 32767},  {-32768.5, -32768},        {-0.5, 0}};
  // -32768.5 still fits, as its even neighbour is -32768; below, -32768.51 rounds to -32769 and
  // overflows.
  for (const auto& c : cases) EXPECT_EQ(ToInt16(c.value), c.rounded) << c.value;
  for (double bad : {32767.5, -32768.51, 1e10, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(ErrorOf([&] { ToInt16(bad); }), err::kOverflow) << bad;
  }
}

TEST(NumberText, WritesSinglePrecisionNumbersAsBasicDoes) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {300, " 300"},          {2.5, " 2.5"},           {-3, "-3"},
      {0, " 0"},              {-0.0, " 0"},            {0.5, " .5"},
      {-0.25, "-.25"},        {1.0 / 3, " .3333333"},  {2.0 / 3, " .6666667"},
      {123.456, " 123.456"},  {0.1, " .1"},            {-0.001, "-.001"},
      {1234567, " 1234567"},  {9999999, " 9999999"},   {1000000, " 1000000"},
      {12345678, " 1.234568E+07"},                     {1e7, " 1E+07"},
      {-1e20, "-1E+20"},      {1e-7, " .0000001"},     {1.5e-7, " 1.5E-07"},
      {2.5e-10, " 2.5E-10"},  {99999999, " 1E+08"},    {65536, " 65536"},
  };
  // A blank holds the place of a missing minus, and no zero stands before the point. Seven digits
  // are kept, so 99999999 rounds up to 1E+08. 9999999 is the last whole number written plainly.
  // 1e-7 fits in seven decimals as .0000001, but 1.5e-7 would need eight and gets an exponent.
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  // 1e39 is a valid double but lies beyond single precision, which ends near 3.4e38.
  EXPECT_EQ(ErrorOf([] { NumberText(1e39); }), err::kOverflow);
}

}  // namespace
}  // namespace zef
