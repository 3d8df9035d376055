// The default car mapping: which device is chosen, what the wheel and controller rules bind, and
// how the device records are merged over the keyboard file.
#include <gtest/gtest.h>

#include "input/devices/input_test_support.h"
#include "input/player/default_input_mappings.h"
#include "input/player/player_test_support.h"

namespace {

using VykInput::kObjectButton;
using VykInput::kObjectXAxis;
using VykInput::kObjectYAxis;
using VykInputTest::FakeDevice;
using VykPlayerTest::RecordRow;
using VykPlayerTest::rows;

// The sums are 4 + 17 = 21 for a gamepad, 1 + 17 = 18 for an unknown type and 6 + 17 = 23 for a
// wheel.
constexpr int32_t kGamepad = 21;  // DirectInput's subtypes + 17
constexpr int32_t kUnknown = 18;
constexpr int32_t kWheel = 23;

// Sets kind and subtype together because isWheel looks at both: a wheel's name or subtype counts
// only on a joystick.
FakeDevice& controller(FakeDevice& d, int32_t subtype)
{
    d.setKind(VykInput::kDeviceJoystick);
    d.setSubtype(subtype);
    return d;
}

// The name and the object kind are separate arguments, so a test can have a slider that is called
// "Accelerator".
void axis(FakeDevice& d, const std::string& name, int32_t kind) { d.add(name, VykInput::kChannelAbsoluteAxis, 0, 65535, kind); }
void button(FakeDevice& d, const std::string& name) { d.add(name, VykInput::kChannelButton, 0, 0, kObjectButton); }

// The single Y axis has to serve two pedals, so its negative half becomes the acceleration and its
// positive half the brake. Buttons 0 to 2 become downshift, upshift and clutch, and the fourth
// button is left without a record.
TEST(DefaultInputMappings, WheelWithOneYAxisSplitsItIntoPedalsAndTakesThreeButtons)
{
    FakeDevice wheel("Wheel Pro");
    controller(wheel, kWheel);
    axis(wheel, "X Axis", kObjectXAxis);
    axis(wheel, "Y Axis", kObjectYAxis);
    for (int i = 0; i < 4; ++i) button(wheel, "Button " + std::to_string(i));
    EXPECT_EQ(rows(VykVORNX::buildWheelVIDMapping(wheel)),
              (std::vector<RecordRow>{{"Steering", "Wheel Pro", "X Axis", "Full"},
                                      {"Acceleration", "Wheel Pro", "Y Axis", "(-)"},
                                      {"Brake", "Wheel Pro", "Y Axis", "(+)"},
                                      {"Downshift", "Wheel Pro", "Button 0", "Full"},
                                      {"Upshift", "Wheel Pro", "Button 1", "Full"},
                                      {"Clutch", "Wheel Pro", "Button 2", "Full"}}));
    // RecordRow holds only the four names, so the numbers of each record are checked on the
    // entries themselves.
    for (const auto& record : VykVORNX::buildWheelVIDMapping(wheel).entries) {
        EXPECT_EQ(record.DeadZone, 0.0f);
        EXPECT_EQ(record.Threshold, 1.0f);
    }
    // A mapping that was just built as a default does not count as changed.
    EXPECT_FALSE(VykVORNX::buildWheelVIDMapping(wheel).dirty);
}

// Each wheel here has other pedals: two separate ones, one combined axis, and a brake alone. An
// input the wheel lacks simply leaves its record out, and the rest are still bound.
TEST(DefaultInputMappings, WheelPedalCasesFollowTheirOrder)
{
    // Separate pedals by name; no second button, so no clutch either.
    FakeDevice separate("W");
    controller(separate, kWheel);
    axis(separate, "X Axis", kObjectXAxis);
    axis(separate, "Accelerator", VykInput::kObjectSlider);
    axis(separate, "Brake", VykInput::kObjectSlider);
    button(separate, "Button 0");
    EXPECT_EQ(rows(VykVORNX::buildWheelVIDMapping(separate)),
              (std::vector<RecordRow>{{"Steering", "W", "X Axis", "Full"},
                                      {"Acceleration", "W", "Accelerator", "Full"},
                                      {"Brake", "W", "Brake", "Full"},
                                      {"Downshift", "W", "Button 0", "Full"}}));

    FakeDevice combined("W");
    controller(combined, kWheel);
    axis(combined, "Combined Pedals", VykInput::kObjectZAxis);
    // The combined axis is split in the same way as a lone Y axis. With no X axis and no buttons
    // there is neither steering nor shifting.
    EXPECT_EQ(rows(VykVORNX::buildWheelVIDMapping(combined)),
              (std::vector<RecordRow>{{"Acceleration", "W", "Combined Pedals", "(-)"},
                                      {"Brake", "W", "Combined Pedals", "(+)"}}));

    FakeDevice brakeOnly("W");
    controller(brakeOnly, kWheel);
    axis(brakeOnly, "Brake Lever", VykInput::kObjectSlider);
    button(brakeOnly, "Button 0");
    button(brakeOnly, "Button 1");  // the last channel: no clutch after it
    // No acceleration is made up for the missing pedal, and the brake keeps the full range of its
    // own axis.
    EXPECT_EQ(rows(VykVORNX::buildWheelVIDMapping(brakeOnly)),
              (std::vector<RecordRow>{{"Brake", "W", "Brake Lever", "Full"},
                                      {"Downshift", "W", "Button 0", "Full"},
                                      {"Upshift", "W", "Button 1", "Full"}}));
}

// The shift buttons are the other way round from the wheel rules: button 0 shifts up and button 1
// down. The third button, which would be a wheel's clutch, stays unbound.
TEST(DefaultInputMappings, ControllerShiftsUpOnItsFirstButtonAndHasNoClutch)
{
    FakeDevice pad("Pad");
    controller(pad, kGamepad);
    axis(pad, "X Axis", kObjectXAxis);
    axis(pad, "Y Axis", kObjectYAxis);
    for (int i = 0; i < 3; ++i) button(pad, "Button " + std::to_string(i));
    EXPECT_EQ(rows(VykVORNX::buildControllerVIDMapping(pad)),
              (std::vector<RecordRow>{{"Steering", "Pad", "X Axis", "Full"},
                                      {"Acceleration", "Pad", "Y Axis", "(-)"},
                                      {"Brake", "Pad", "Y Axis", "(+)"},
                                      {"Upshift", "Pad", "Button 0", "Full"},
                                      {"Downshift", "Pad", "Button 1", "Full"}}));
}

// A joystick counts as a wheel by its subtype, or by "Wheel" in its name even when the subtype
// says gamepad. One more name counts only when the subtype is unknown, which is why it appears
// twice with different results.
TEST(DefaultInputMappings, WheelsAreKnownBySubtypeOrName)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t subtype;
        bool wheel;
    } cases[] = {
        {"Racer", VykInput::kDeviceJoystick, kWheel, true},
        {"Steering Wheel", VykInput::kDeviceJoystick, kGamepad, true},
        {"MRS-1", VykInput::kDeviceJoystick, kUnknown, true},
        {"MRS-1", VykInput::kDeviceJoystick, kGamepad, false},
        {"wheel", VykInput::kDeviceJoystick, kGamepad, false},  // case-sensitive
        {"Wheel", VykInput::kDeviceOther, 0, false},            // not a game controller
    };
    for (const Case& c : cases) {
        FakeDevice d(c.name);
        d.setKind(c.kind);
        d.setSubtype(c.subtype);
        EXPECT_EQ(VykVORNX::isWheel(d), c.wheel) << c.name << " " << c.subtype;
    }
}

// The base decides which records exist and in what order; the device only replaces the input
// behind them. A virtual channel the base does not have is never added.
TEST(DefaultInputMappings, MergeKeepsTheBaseOrderAndTakesTheLastDeviceRecord)
{
    VykInput::VIDMapping base;
    // A record is written device, input, modifier, virtual channel, while rows() puts the virtual
    // channel first.
    base.addDeviceMapping({"Keyboard", "Left", "DualLow", "Steering", 0, 1});
    base.addDeviceMapping({"Keyboard", "Right", "DualHigh", "Steering", 0, 1});
    base.addDeviceMapping({"Keyboard", "Up", "Full", "Acceleration", 0, 1});
    base.addDeviceMapping({"Keyboard", "P", "Full", "Parachute", 0, 1});
    VykInput::VIDMapping device;
    device.addDeviceMapping({"W", "X Axis", "Full", "Steering", 0, 1});
    device.addDeviceMapping({"W", "Y Axis", "(-)", "Acceleration", 0, 1});
    device.addDeviceMapping({"W", "Slider 0", "Full", "Acceleration", 0, 1});
    device.addDeviceMapping({"W", "Button 2", "Full", "Clutch", 0, 1});  // the base has no clutch
    // Both keyboard steering records, one for each direction, are replaced by the same axis, so
    // the row appears twice. Acceleration has two device records and the later one, Slider 0,
    // wins. The clutch is dropped, and the parachute, which the device does not bind, keeps its
    // key.
    EXPECT_EQ(rows(VykVORNX::mergeVIDMappings(base, device)),
              (std::vector<RecordRow>{{"Steering", "W", "X Axis", "Full"},
                                      {"Steering", "W", "X Axis", "Full"},
                                      {"Acceleration", "W", "Slider 0", "Full"},
                                      {"Parachute", "Keyboard", "P", "Full"}}));
}

class DefaultCarMapping : public VykPlayerTest::ProfileFolderTest {};

TEST_F(DefaultCarMapping, ComesFromTheKeyboardFileMergedWithTheFirstWheelListed)
{
    // This is the keyboard file the default mapping starts from. It names only steering and
    // upshift, so no other channel can appear in the results below.
    put("userdata/vid-car.vmp", VykPlayerTest::kVmpHeader + VykPlayerTest::vmpRecord("Steering", "Keyboard", "Left", "DualLow") +
                                    VykPlayerTest::vmpRecord("Upshift", "Keyboard", "A", "Full"));
    std::vector<std::unique_ptr<VykInput::InputDevice>> devices;
    devices.push_back(std::make_unique<FakeDevice>("Keyboard"));
    // With no game controller in the list, the file's records come back unchanged.
    EXPECT_EQ(rows(VykVORNX::buildDefaultCarVIDMapping(devices)),
              (std::vector<RecordRow>{{"Steering", "Keyboard", "Left", "DualLow"}, {"Upshift", "Keyboard", "A", "Full"}}));

    // A controller listed before a wheel: the wheel's rules win.
    auto pad = std::make_unique<FakeDevice>("Pad");
    controller(*pad, kGamepad);
    axis(*pad, "X Axis", kObjectXAxis);
    button(*pad, "Button 0");
    auto wheel = std::make_unique<FakeDevice>("Wheel");
    // The subtype is unknown here, so this device is recognised as a wheel by its name alone.
    controller(*wheel, kUnknown);
    axis(*wheel, "X Axis", kObjectXAxis);
    button(*wheel, "Button 0");
    button(*wheel, "Button 1");
    devices.push_back(std::move(pad));
    devices.push_back(std::move(wheel));
    // The upshift is on button 1, as the wheel rules have it. Their downshift on button 0 is
    // missing because the file has no such record to replace.
    EXPECT_EQ(rows(VykVORNX::buildDefaultCarVIDMapping(devices)),
              (std::vector<RecordRow>{{"Steering", "Wheel", "X Axis", "Full"}, {"Upshift", "Wheel", "Button 1", "Full"}}));
    // With the wheel removed, the controller rules apply and the upshift moves to button 0.
    devices.pop_back();
    EXPECT_EQ(rows(VykVORNX::buildDefaultCarVIDMapping(devices)),
              (std::vector<RecordRow>{{"Steering", "Pad", "X Axis", "Full"}, {"Upshift", "Pad", "Button 0", "Full"}}));
    // A file that is missing and one that cannot be parsed both give an empty mapping and no
    // exception.
    EXPECT_TRUE(VykVORNX::loadVIDMappingFile("userdata\\missing.vmp").entries.empty());
    // The record is cut off before its closing brace.
    put("userdata/broken.vmp", "VirtualChannel \"Steering\" = {\n");
    EXPECT_TRUE(VykVORNX::loadVIDMappingFile("userdata\\broken.vmp").entries.empty());
}

} // namespace
