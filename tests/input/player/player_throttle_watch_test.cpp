// The novice's throttle watch reads the player's own throttle control: pressed while the key is
// down or the pedal pushed, and not pressed while the control is left alone or let go, whatever
// the control's kind. A watch that read an untouched or released throttle as pressed would take
// every novice's staged car away from its computer driver. It reads the player's line lock the
// same way: held only while its key is down, since the car taken over keeps the lock so read.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "input/devices/input_test_support.h"
#include "input/devices/win32_input_subsystem.h"
#include "input/player/player_test_support.h"
#include "input/player/player_throttle_watch.h"

namespace {

constexpr uint32_t kKeyUp = 0xC8;  // DirectInput key codes
constexpr uint32_t kKeyL = 0x26;
constexpr uint32_t kAxisY = 4;     // the joystick's Y axis, by its data offset

// One change of the player's control and what the watch reads after the ticks that follow.
struct Step {
    const char* what;
    int key;    // the watched key: 1 down, 0 up, -1 no change
    int axis;   // the pedal's raw position; kSame: no change
    int ticks;  // ticks run after the change
    bool pressed;
};
constexpr int kSame = INT32_MIN;

class ThrottleWatch : public VykPlayerTest::ProfileFolderTest {
protected:
    // The built-in default the watch binds without a player: the throttle on Up and the line lock
    // on L, unless a game controller is there (`withPedal`), whose Y axis then takes the throttle
    // on its forward half.
    void start(bool withPedal)
    {
        put("userdata/vid-car.vmp", VykPlayerTest::kVmpHeader + VykPlayerTest::vmpRecord("Acceleration", "Keyboard", "Up", "Full") +
                                        VykPlayerTest::vmpRecord("Line Loc", "Keyboard", "L", "Full"));
        keyboard = system.addKeyboard();
        if (withPedal)
            pedal = system.addJoystick("Pedal", VykDInput::DIDEVTYPEJOYSTICK_GAMEPAD, 2, 2, 0);
        input = VykInput::Win32InputSubsystem::createSingleton();
        input->initialize();
    }
    // Plays the steps on `key`, checking what `reads` says of the watch after each.
    void play(const std::vector<Step>& steps, uint32_t key = kKeyUp,
              bool (VykVORNX::PlayerThrottleWatch::*reads)() const = &VykVORNX::PlayerThrottleWatch::isThrottlePressed)
    {
        VykVORNX::PlayerThrottleWatch watch;
        for (const Step& s : steps) {
            if (s.key >= 0)
                system.device(keyboard)->reportButton(key, s.key == 1);
            if (s.axis != kSame)
                system.device(pedal)->reportAxis(kAxisY, s.axis);
            for (int i = 0; i < s.ticks; ++i) {
                clock.step(1.0f / 60.0f);
                input->update(false);
            }
            EXPECT_EQ((watch.*reads)(), s.pressed) << s.what;
        }
    }

    VykDInput::ScriptedInputSystem system;
    VykDInput::InputGuid keyboard;
    VykDInput::InputGuid pedal;
    VykInputTest::StepClock clock;
    struct SubsystemOwner {
        ~SubsystemOwner() { VykInput::Win32InputSubsystem::deleteSingleton(); }
    } owner;
    VykInput::Win32InputSubsystem* input = nullptr;
};

TEST_F(ThrottleWatch, TheThrottleKeyReadsPressedOnlyWhileItIsDown)
{
    start(false);
    play({
        {"untouched", -1, kSame, 3, false},
        {"key down", 1, kSame, 1, true},
        {"key held", -1, kSame, 30, true},
        {"key let go", 0, kSame, 1, false},
        {"key let go, its ramp run down", -1, kSame, 60, false},
        {"key down again", 1, kSame, 1, true},
    });
}

TEST_F(ThrottleWatch, TheThrottlePedalReadsPressedOnlyWhilePushed)
{
    start(true);
    play({
        {"untouched", -1, kSame, 3, false},
        {"pedal at rest", -1, 0, 1, false},
        {"pedal pushed halfway", -1, -16384, 1, true},
        {"pedal back at rest", -1, 0, 1, false},
        {"pedal fully pushed", -1, -32768, 1, true},
        {"pedal pulled back past its rest", -1, 32767, 1, false},
    });
}

TEST_F(ThrottleWatch, TheLineLockReadsHeldOnlyWhileItsKeyIsDown)
{
    start(false);
    play(
        {
            {"untouched", -1, kSame, 3, false},
            {"key down", 1, kSame, 1, true},
            {"key held", -1, kSame, 30, true},
            {"key let go", 0, kSame, 1, false},
            {"key down again", 1, kSame, 1, true},
        },
        kKeyL, &VykVORNX::PlayerThrottleWatch::isLineLockHeld);
}

} // namespace
