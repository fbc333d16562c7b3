// The interrupt controller behind ports 20h and 21h.
#include <gtest/gtest.h>

#include "machine/devices/devices.h"
#include "machine/port_test.h"

namespace zef::test {
namespace {

class Pic8259Test : public PortTest {
 protected:
  Pic8259& pic() { return tm.machine.devices->pic; }
};

TEST_F(Pic8259Test, InterruptStaysInServiceUntilAnEndOfInterrupt) {
  pic().SetLine(5, true);
  Out(0x20, 0x0B);
  EXPECT_EQ(In(0x20), 0x20) << "in service";
  Out(0x20, 0x0A);
  EXPECT_EQ(In(0x20), 0x00) << "no longer requested";
  pic().SetLine(3, true);  // a higher priority nests
  pic().SetLine(7, true);  // a lower one waits
  EXPECT_EQ(pic().in_service(), 0x28);
  EXPECT_EQ(pic().requested(), 0x80);
  const uint8_t after_each_eoi[] = {0x20, 0x80, 0x00};
  for (uint8_t expected : after_each_eoi) {
    Out(0x20, 0x20);
    EXPECT_EQ(pic().in_service(), expected);
  }
}

TEST_F(Pic8259Test, MaskedRequestWaitsOnlyWhileItsLineStaysHigh) {
  Out(0x21, 0x20);
  EXPECT_EQ(In(0x21), 0x20);
  pic().SetLine(5, true);
  EXPECT_EQ(pic().in_service(), 0);
  EXPECT_EQ(pic().requested(), 0x20);
  Out(0x21, 0x00);
  EXPECT_EQ(pic().in_service(), 0x20);
  Out(0x20, 0x65);  // specific end of interrupt for line 5
  EXPECT_EQ(pic().in_service(), 0);

  pic().SetLine(5, false);
  Out(0x21, 0x20);
  pic().SetLine(5, true);
  pic().SetLine(5, false);  // acknowledged at the device before anything took it
  Out(0x21, 0x00);
  EXPECT_EQ(pic().in_service(), 0);
  pic().SetLine(5, true);
  pic().SetLine(5, true);
  EXPECT_EQ(pic().in_service(), 0x20);
  Out(0x20, 0x20);
  EXPECT_EQ(pic().in_service(), 0) << "a line held high is one request";
}

TEST_F(Pic8259Test, InitialisationWordsDoNotChangeTheMask) {
  Out(0x21, 0xFF);
  Out(0x20, 0x11);  // ICW1: cascade, ICW4 follows
  Out(0x21, 0x08);
  Out(0x21, 0x04);
  Out(0x21, 0x01);
  EXPECT_EQ(In(0x21), 0x00);
  Out(0x21, 0xB8);
  EXPECT_EQ(In(0x21), 0xB8);
}

}  // namespace
}  // namespace zef::test
