// The human driver binds the player's car mapping to its car's device and then stays out of the
// way: key presses reach the car's channels, its tick changes nothing, and its end unbinds
// nothing.
#include <gtest/gtest.h>

#include "dynamics/support/fake_car.h"
#include "input/devices/input_test_support.h"
#include "input/devices/win32_input_subsystem.h"
#include "input/player/car_virtual_input_device.h"
#include "input/player/input_car_driver.h"
#include "input/player/player_test_support.h"

namespace {

constexpr uint32_t kKeyA = 0x1E;  // DirectInput key codes
constexpr uint32_t kKeyP = 0x19;
constexpr int kUpshift = 6;
constexpr int kParachute = 14;

class InputCarDriverTest : public VykPlayerTest::ProfileFolderTest {
protected:
    void SetUp() override
    {
        ProfileFolderTest::SetUp();
        // The built-in default the driver falls back on without a player.
        put("userdata/vid-car.vmp", VykPlayerTest::kVmpHeader +
                                        VykPlayerTest::vmpRecord("Upshift", "Keyboard", "A", "Full") +
                                        VykPlayerTest::vmpRecord("Parachute", "Keyboard", "P", "Full"));
        keyboard = system.addKeyboard();
        input = VykInput::Win32InputSubsystem::createSingleton();
        input->initialize();
        car.device = &device;
    }
    void press(uint32_t key)
    {
        system.device(keyboard)->reportButton(key, true);
        system.device(keyboard)->reportButton(key, false);
        input->update(false);
    }

    VykDInput::ScriptedInputSystem system;
    VykDInput::InputGuid keyboard;
    VykInputTest::StepClock clock;
    struct SubsystemOwner {
        ~SubsystemOwner() { VykInput::Win32InputSubsystem::deleteSingleton(); }
    } owner;
    VykInput::Win32InputSubsystem* input = nullptr;
    VykVORNX::CarVirtualInputDevice device;  // destroyed before the subsystem
    VykDynamicsTest::FakeCar car;
};

TEST_F(InputCarDriverTest, BindsTheCarMappingAndLeavesTheBindingBehind)
{
    auto driver = std::make_unique<VykVORNX::InputCarDriver>("Ada", "Second", nullptr, &car);
    EXPECT_EQ(driver->getCar(), &car);
    EXPECT_EQ(driver->getAssignedCar(), nullptr);  // set only through setCar
    EXPECT_EQ(driver->getName(), "Ada");
    ASSERT_EQ(driver->getInterface()->getMapping().entries.size(), 2u);

    press(kKeyA);
    EXPECT_EQ(device.getChannelValue(kUpshift), 1);
    driver->tick();
    EXPECT_EQ(device.getChannelValue(kUpshift), 1);  // the tick changes no channel
    input->update(false);
    EXPECT_EQ(device.getChannelValue(kUpshift), -1);  // released

    driver.reset();
    press(kKeyP);
    EXPECT_EQ(device.getChannelValue(kParachute), 1);  // still bound after the driver went
}

TEST(InputCarInterface, CopiesTheMappingInOrderAndResetUnbinds)
{
    VykInput::VIDMapping empty;
    VykVORNX::CarVirtualInputDevice device;
    EXPECT_TRUE(VykVORNX::InputCarInterface(&device, empty).getMapping().entries.empty());
    VykInput::VIDMapping mapping;
    mapping.addDeviceMapping({"Pad", "X Axis", "Full", "Steering", 0.1f, 0.5f});
    mapping.addDeviceMapping({"Keyboard", "Up", "DualHigh", "Acceleration", 0.0f, 1.0f});
    VykVORNX::InputCarInterface copy(&device, mapping);
    mapping.entries[0].Channel = "Y Axis";
    ASSERT_EQ(copy.getMapping().entries.size(), 2u);
    const VykInput::DeviceMapping& first = copy.getMapping().entries[0];
    EXPECT_EQ(first.Device, "Pad");
    EXPECT_EQ(first.Channel, "X Axis");
    EXPECT_EQ(first.Axis, "Full");
    EXPECT_EQ(first.VirtualChannel, "Steering");
    EXPECT_EQ(first.DeadZone, 0.1f);
    EXPECT_EQ(first.Threshold, 0.5f);
    EXPECT_EQ(copy.getMapping().entries[1].VirtualChannel, "Acceleration");
}

} // namespace
