#include <gtest/gtest.h>

#include "machine/devices/keyboard_controller.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/mouse.h"
#include "support/test_machine.h"

namespace zef {
namespace {

class MachineReset : public test::MachineTest {};

// A restart keeps how the machine is set up (drives, environment, mouse driver, the sound going
// to the host along one timeline, the time of day) and starts everything else from power-on.
TEST_F(MachineReset, KeepsTheSetUpAndStartsTheRestAfresh) {
  for (const bool mouse_installed : {true, false}) {
    Machine& m = tm.machine;
    m.mouse.SetInstalled(mouse_installed);
    m.dos.SetEnviron("BLASTER", "A220 I7 D3");
    m.clock.SetStart(13 * 3600.0);
    const uint64_t first_frame = m.audio.rendered_frames();
    uint64_t heard = 0;
    m.audio.SetSink([&heard](const int16_t*, size_t frames) { heard += frames; });
    tm.host.Delay(250000);
    m.audio.RenderUntil(tm.host.Micros());
    m.screen.EnterGraphics();
    m.keyboard.Push('a');
    m.memory[0x1234] = 7;

    m.Reset();

    EXPECT_EQ(m.screen.mode(), ScreenMode::Text);
    EXPECT_TRUE(m.keyboard.empty());
    EXPECT_EQ(m.memory[0x1234], 0);
    EXPECT_EQ(MouseReset(), mouse_installed ? -1 : 0);
    EXPECT_EQ(m.dos.Environ("BLASTER"), "A220 I7 D3");
    EXPECT_TRUE(m.dos.HasDrive('C'));
    EXPECT_EQ(m.clock.TimeText().substr(0, 3), "13:");
    // The sound carries on from where it was: nothing of the timeline is sounded twice.
    tm.host.Delay(500000);
    m.audio.RenderUntil(tm.host.Micros());
    EXPECT_EQ(heard, AudioOutput::FrameAt(tm.host.Micros()) - first_frame);
    // The new chips answer on the bus.
    EXPECT_THROW(m.ports.Out(kbc::kCommandPort, kbc::kPulseReset), MachineRestart);
  }
}

}  // namespace
}  // namespace zef
