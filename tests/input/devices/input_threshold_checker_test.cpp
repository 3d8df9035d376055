// Recognising a clear input while the player assigns a control.

#include <gtest/gtest.h>

#include "input/devices/input_test_support.h"
#include "input/devices/input_threshold_checker.h"
#include "input/devices/win32_input_subsystem.h"

using namespace VykInput;
using VykDInput::ScriptedInputSystem;

namespace {

// Feeds hand-made DeviceEvents to an InputThresholdChecker and checks which ones count as a
// deliberate input and how `axis` and `isButton` then describe it. SetUp enumerates a stick, a
// mouse and a spinner, because the events name devices by id. The checker remembers earlier
// events, so the order of the check() calls within a test matters.
struct Checker : ::testing::Test {
    ScriptedInputSystem system;
    Win32InputSubsystem* input = nullptr;
    InputThresholdChecker checker;
    int32_t stick = 0, mouse = 0, spinner = 0;

    void SetUp() override
    {
        system.addJoystick("Stick", VykDInput::DIDEVTYPEJOYSTICK_TRADITIONAL, 2, 2, 0);
        system.addMouse();
        VykDInput::DeviceDesc spin;
        spin.instance.tszInstanceName = "Spinner";
        spin.instance.dwDevType = VykDInput::makeDeviceType(VykDInput::DIDEVTYPE_JOYSTICK, 1);
        // A relative axis reports travel instead of a position, so it follows a different rule
        // from the stick's axes.
        spin.objects.push_back({0, "Dial", VykDInput::DIDFT_RELAXIS, VykDInput::GUID_XAxis, 0, 0});
        system.addDevice(spin);
        input = Win32InputSubsystem::createSingleton();
        input->initialize();
        // The ids are taken by position, so this order has to match the order of the add calls
        // above.
        stick = input->getDevices()[0]->getId();
        mouse = input->getDevices()[1]->getId();
        spinner = input->getDevices()[2]->getId();
        checker.threshold = 0.25f;
    }
    void TearDown() override { Win32InputSubsystem::deleteSingleton(); }

    bool check(int32_t device, int32_t channel, int32_t value) { return checker.check(DeviceEvent(device, channel, value)); }
};

TEST_F(Checker, AxisMovesAreTakenPastAQuarterOfTheRange)
{
    // channel 0: X Axis, channel 1: Y Axis, both -10000..10000
    EXPECT_FALSE(check(stick, 0, 0));     // the first event is the baseline
    EXPECT_FALSE(check(stick, 0, 4000));  // |4000 - 0| <= 5000
    EXPECT_TRUE(check(stick, 0, 6000));
    EXPECT_EQ(checker.axis, "(+)");
    EXPECT_FALSE(checker.isButton);
    EXPECT_TRUE(check(stick, 0, -6000));
    EXPECT_EQ(checker.axis, "(-)");

    EXPECT_FALSE(check(stick, 1, -10000));  // a pedal resting at one end
    // The baseline is kept per channel: this one is -10000, and |-4000 + 10000| = 6000 passes
    // 5000. Starting from one end, the move is labelled "Full", not "(+)".
    EXPECT_TRUE(check(stick, 1, -4000));
    EXPECT_EQ(checker.axis, "Full");
}

TEST_F(Checker, ButtonsAreTakenOnReleaseAfterPress)
{
    EXPECT_FALSE(check(stick, 2, 0x80));
    EXPECT_FALSE(checker.isButton);  // the baseline decides nothing yet
    EXPECT_TRUE(check(stick, 2, 0));
    EXPECT_TRUE(checker.isButton);
    EXPECT_EQ(checker.axis, "Full");
    // Here the first event is the released state, so the press that follows is not taken yet; a
    // release would have to come after it.
    EXPECT_FALSE(check(stick, 3, 0));
    EXPECT_FALSE(check(stick, 3, 0x80));
}

TEST_F(Checker, RelativeAxesAddUpToTheirTravel)
{
    // The first event counts towards the sum. If it were only a baseline, the total would be 160
    // and the third event would not be taken.
    EXPECT_FALSE(check(spinner, 0, 50));
    EXPECT_FALSE(check(spinner, 0, 100));  // 150
    EXPECT_TRUE(check(spinner, 0, 60));    // 210 > 200
}

TEST_F(Checker, MouseAndUnknownInputAreNeverTaken)
{
    // 1500 in all, far past the 200 that is enough for the spinner, and still refused because the
    // device is a mouse.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(check(mouse, 0, 500));
    EXPECT_FALSE(check(mouse, 3, 0x80));
    EXPECT_FALSE(check(mouse, 3, 0));
    EXPECT_FALSE(check(stick + 1000, 0, 0));
    EXPECT_FALSE(check(stick, 99, 0));
    // Refused events leave the result fields untouched.
    EXPECT_TRUE(checker.axis.empty());
}

} // namespace
