// Force feedback: the device search, the effects it creates and the parameter streams the
// engine rumble sends, read from recording force-feedback devices.
#include <gtest/gtest.h>

#include "input/devices/input_test_support.h"
#include "input/player/force_feedback.h"
#include "input/player/player_test_support.h"

namespace {

using VykDInput::EffectType;
using VykDInput::RecordingForceFeedback;
using Call = RecordingForceFeedback::Call;

// Runs the force-feedback functions against a scripted input system and checks the calls that
// recording devices receive. A test adds devices with addWheel, lets findForceFeedbackDevice
// choose one from the list, switches force feedback on and then reads the recorder, clearing its
// calls wherever a new stretch begins. The chosen device, the clock and the strength setting live
// outside the fixture, so SetUp sets the clock and strength and TearDown takes back the device and
// clock. Time is a plain member that the clock reads, so a test moves it by assignment.
class ForceFeedbackTest : public VykPlayerTest::ProfileFolderTest {
protected:
    void SetUp() override
    {
        ProfileFolderTest::SetUp();
        input.setFocus(true);
        VykVORNX::setForceFeedbackClock([this] { return time; });
        VykVORNX::GameSettings::getSingletonPtr()->ffStrength = 0.5f;
    }
    // Order matters here. Force feedback is switched off while its device still exists, the search
    // over the emptied list then drops the pointer to it, and the clock goes last because its
    // lambda captures this fixture.
    void TearDown() override
    {
        VykVORNX::setForceFeedbackEnabled(false);
        devices.clear();
        VykVORNX::findForceFeedbackDevice(devices);  // forgets the device
        VykVORNX::setForceFeedbackClock(nullptr);
        ProfileFolderTest::TearDown();
    }
    // A wheel whose effects a recorder plays, or a plain pad.
    std::shared_ptr<RecordingForceFeedback> addWheel(const std::string& name, bool forceFeedback = true)
    {
        const VykDInput::InputGuid guid = input.addJoystick(name, VykDInput::DIDEVTYPEJOYSTICK_WHEEL, 2, 4, 0);
        // A plain pad gets a null recorder but still joins the list below, so the search has to
        // pass over it.
        std::shared_ptr<RecordingForceFeedback> recorder = forceFeedback ? input.addForceFeedback(guid) : nullptr;
        devices.push_back(VykInputTest::makeDevice(input, guid));
        return recorder;
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns one. The search must come before enabling, which
    // creates the effects on the device found.
    std::shared_ptr<RecordingForceFeedback> startWheel()
    {
        auto recorder = addWheel("Wheel");
        EXPECT_EQ(VykVORNX::findForceFeedbackDevice(devices), 1);
        VykVORNX::setForceFeedbackEnabled(true);
        return recorder;
    }
    // Reduces calls to their operation names, so a single comparison checks their number and
    // order.
    static std::vector<std::string> operations(const std::vector<Call>& calls)
    {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.operation);
        return out;
    }

    // Declared before the devices made from it, so it is destroyed after them.
    VykDInput::ScriptedInputSystem input;
    std::vector<std::unique_ptr<VykInput::InputDevice>> devices;
    // In seconds; only the rate-limit test moves it.
    float time = 0.0f;
};

TEST_F(ForceFeedbackTest, EffectsAreCreatedInOrderWithTheSettingsGain)
{
    auto recorder = startWheel();
    ASSERT_TRUE(VykVORNX::isForceFeedbackEnabled());
    // A strength of 0.7 already gives the full 10000, so 0.5 gives 0.5 / 0.7 * 10000 = 7142.86,
    // cut to 7142.
    EXPECT_EQ(VykVORNX::getForceFeedbackGain(), 7142);
    // One reset command and five creations; the loop below indexes up to calls[5], so a shorter
    // list has to end the test here.
    ASSERT_GE(recorder->calls.size(), 6u);
    EXPECT_EQ(recorder->calls[0].operation, "command");
    EXPECT_EQ(recorder->calls[0].flags, VykDInput::DISFFC_RESET);
    const struct {
        EffectType type;
        uint32_t duration;
    } expected[] = {{EffectType::Triangle, 0},
                    {EffectType::Square, 0},
                    {EffectType::ConstantForce, 500000},
                    {EffectType::Spring, VykDInput::INFINITE},
                    {EffectType::ConstantForce, VykDInput::INFINITE}};
    for (int i = 0; i < 5; ++i) {
        // Entry 0 is the reset, so effect i is found at i + 1.
        const Call& c = recorder->calls[std::size_t(i + 1)];
        EXPECT_EQ(c.operation, "create");
        EXPECT_EQ(c.type, expected[i].type) << i;
        EXPECT_EQ(c.parameters.dwDuration, expected[i].duration) << i;
        EXPECT_EQ(c.parameters.dwGain, 7142u);
        EXPECT_EQ(c.parameters.dwFlags, VykDInput::DIEFF_CARTESIAN | VykDInput::DIEFF_OBJECTOFFSETS);
        EXPECT_EQ(c.parameters.dwTriggerButton, VykDInput::DIEB_NOTRIGGER);
        EXPECT_EQ(c.parameters.dwTriggerRepeatInterval, VykDInput::INFINITE);
        EXPECT_EQ(c.parameters.cAxes, 1u);
        EXPECT_EQ(c.parameters.dwSize, 56u);
    }

    // Switching off stops and releases push, jolt, shake, spring, rumble in that order.
    recorder->calls.clear();
    VykVORNX::setForceFeedbackEnabled(false);
    std::vector<int> released;
    for (const Call& c : recorder->calls)
        if (c.operation == "release") released.push_back(c.effect);
    // The numbers follow creation order, counted from 1: rumble 1, shake 2, jolt 3, spring 4, push
    // 5. Adding or reordering effects changes this list and the check for effect 5 in the
    // rate-limit test.
    EXPECT_EQ(released, (std::vector<int>{5, 3, 2, 4, 1}));
}

TEST_F(ForceFeedbackTest, GainFollowsTheStrengthSetting)
{
    // Strengths above 0.7 stay at 10000 and negative ones at 0, so the gain never leaves 0 to
    // 10000 in these rows.
    const std::pair<float, int32_t> rows[] = {{0.5f, 7142}, {0.7f, 10000}, {1.0f, 10000}, {0.0f, 0}, {-0.2f, 0}};
    for (const auto& [strength, gain] : rows) {
        VykVORNX::GameSettings::getSingletonPtr()->ffStrength = strength;
        // No device has been chosen in this test: the gain is worked out even when there is
        // nothing to create effects on.
        VykVORNX::createForceEffects();
        EXPECT_EQ(VykVORNX::getForceFeedbackGain(), gain) << strength;
    }
}

TEST_F(ForceFeedbackTest, RumbleFollowsTheEngineSpeedTable)
{
    auto recorder = startWheel();
    const struct {
        float rpm;
        uint32_t period;  // µs
        // Periods of 500000, 333333 and 250000 µs are 2, 3 and 4 Hz. Speeds past either end of the
        // table keep the end's period. At 500 and 0.01 the effect still plays, but with magnitude
        // 0; only a speed of exactly 0, tested after the loop, sends a stop.
        uint32_t magnitude;
    } rows[] = {{1800, 500000, 3000}, {1200, 500000, 3000}, {4900, 333333, 4500},
                {8000, 250000, 6000}, {9500, 250000, 6000}, {500, 500000, 0}, {0.01f, 500000, 0}};
    for (const auto& row : rows) {
        recorder->calls.clear();
        VykVORNX::playEngineRumble(row.rpm, 0, 0, 0, 0, 0);
        const std::vector<Call> rumble = recorder->callsOf(EffectType::Triangle);
        ASSERT_EQ(operations(rumble), (std::vector<std::string>{"set", "start"})) << row.rpm;
        EXPECT_EQ(rumble[0].parameters.periodic.dwPeriod, row.period) << row.rpm;
        EXPECT_EQ(rumble[0].parameters.periodic.dwMagnitude, row.magnitude) << row.rpm;
        EXPECT_EQ(rumble[0].parameters.dwDuration, VykDInput::INFINITE);
        // Only the duration and the wave are sent again; the gain stays as it was at creation.
        EXPECT_EQ(rumble[0].flags, VykDInput::DIEP_DURATION | VykDInput::DIEP_TYPESPECIFICPARAMS);
        EXPECT_EQ(rumble[1].iterations, 1u);
    }
    recorder->calls.clear();
    VykVORNX::playEngineRumble(0.0f, 0, 0, 0, 0, 0);
    EXPECT_EQ(operations(recorder->callsOf(EffectType::Triangle)), (std::vector<std::string>{"stop"}));

    // Shake: 0.01 stops it, 0.5 plays level 4000 at 5 Hz.
    recorder->calls.clear();
    VykVORNX::playEngineRumble(0.0f, 0, 0.01f, 0, 0, 0);
    EXPECT_EQ(operations(recorder->callsOf(EffectType::Square)), (std::vector<std::string>{"stop"}));
    recorder->calls.clear();
    VykVORNX::playEngineRumble(0.0f, 0, 0.5f, 0, 0, 0);
    const std::vector<Call> shake = recorder->callsOf(EffectType::Square);
    ASSERT_EQ(operations(shake), (std::vector<std::string>{"set", "start"}));
    EXPECT_EQ(shake[0].parameters.periodic.dwMagnitude, 4000u);
    // 5 Hz is 1000000 / 5 = 200000 µs.
    EXPECT_EQ(shake[0].parameters.periodic.dwPeriod, 200000u);
}

TEST_F(ForceFeedbackTest, PushAndSpringChangeAtMostEveryTwoSeconds)
{
    auto recorder = startWheel();
    recorder->calls.clear();
    int pushSets = 0, springSets = 0;
    // The last frame is at 299 / 60 = 4.98 s, short of the 6 s at which a fourth update would be
    // due.
    for (int frame = 0; frame < 300; ++frame) {  // five seconds at 60 frames a second
        time = float(frame) / 60.0f;
        VykVORNX::playEngineRumble(0.0f, 300.0f, 0, 2500.0f, 0, 0);
    }
    for (const Call& c : recorder->calls) {
        if (c.operation != "set") continue;
        if (c.type == EffectType::Spring) ++springSets;
        // Jolt and push are both constant forces, so the type alone cannot tell them apart; push
        // is effect 5.
        if (c.type == EffectType::ConstantForce && c.effect == 5) ++pushSets;
    }
    EXPECT_EQ(pushSets, 3);  // at 0, 2 and 4 s
    EXPECT_EQ(springSets, 3);
    const std::vector<Call> spring = recorder->callsOf(EffectType::Spring);
    EXPECT_EQ(spring[0].parameters.condition.lPositiveCoefficient, 2500);
    // Unlike the rumble's update, the spring's also sends the gain.
    EXPECT_EQ(spring[0].flags, VykDInput::DIEP_DURATION | VykDInput::DIEP_GAIN | VykDInput::DIEP_TYPESPECIFICPARAMS);
    // Started once: later rounds find it playing.
    EXPECT_EQ(std::count_if(spring.begin(), spring.end(), [](const Call& c) { return c.operation == "start"; }), 1);
}

TEST_F(ForceFeedbackTest, TheForceFeedbackDeviceIsTheFirstAcquired)
{
    addWheel("Pad", false);
    auto first = addWheel("First");
    auto second = addWheel("Second");
    // Two wheels could serve, yet the result is 1: the search stops at the first it can acquire.
    ASSERT_EQ(VykVORNX::findForceFeedbackDevice(devices), 1);
    VykVORNX::setForceFeedbackEnabled(true);
    EXPECT_EQ(VykVORNX::getForceFeedbackDevice(),
              static_cast<VykInput::Win32InputDevice&>(*devices[1]).getDeviceInterface());
    // The single call is the effect's creation; the second wheel does not even receive the reset.
    EXPECT_EQ(first->callsOf(EffectType::Triangle).size(), 1u);
    EXPECT_TRUE(second->calls.empty());

    // Without focus nothing can be acquired: no device, nothing switched on.
    VykVORNX::setForceFeedbackEnabled(false);
    input.setFocus(false);
    EXPECT_EQ(VykVORNX::findForceFeedbackDevice(devices), 0);
    EXPECT_EQ(VykVORNX::getForceFeedbackDevice(), nullptr);
}

TEST_F(ForceFeedbackTest, LostExclusiveAccessIsRegainedAtTheNextRumble)
{
    auto recorder = startWheel();
    VykDInput::DirectInputDevice* device = VykVORNX::getForceFeedbackDevice();
    // Takes the device away without telling the force-feedback code, which learns of it only when
    // its next call fails.
    device->Unacquire();
    VykVORNX::playEngineRumble(3000.0f, 0, 0, 0, 0, 0);
    EXPECT_EQ(VykVORNX::getForceFeedbackLastResult(), VykDInput::DIERR_NOTEXCLUSIVEACQUIRED);
    // The failed round is dropped, so the check below sees only what the round after it sends once
    // the device is acquired again.
    recorder->calls.clear();
    VykVORNX::playEngineRumble(3000.0f, 0, 0, 0, 0, 0);
    EXPECT_TRUE(device->isAcquired());
    EXPECT_EQ(operations(recorder->callsOf(EffectType::Triangle)), (std::vector<std::string>{"set", "start"}));
    EXPECT_EQ(VykVORNX::getForceFeedbackLastResult(), VykDInput::DI_OK);
}

} // namespace
