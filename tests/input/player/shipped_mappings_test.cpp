// The keyboard defaults shipped in userdata: every entry names a channel of the device it is
// bound to and a key the keyboard reports, so no control of the defaults is silently dead.
#include <gtest/gtest.h>

#include <set>

#include "input/player/camera_virtual_input_device.h"
#include "input/player/car_virtual_input_device.h"
#include "input/player/default_input_mappings.h"
#include "input/player/player_test_support.h"
#include "platform/dinput/dinput_key_table.h"

namespace {

class ShippedMappings : public VykPlayerTest::ProfileFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates the file subsystem that the next line
        // fetches; the inherited TearDown destroys it, and the added root with it.
        ProfileFolderTest::SetUp();
        // The fresh start folder holds no mapping files, so the shipped ones have to be found
        // through this extra root.
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(VYK_RUN_DIR);
    }
    // The names are copied into the set, so the result outlives a temporary device passed in.
    static std::set<std::string> channelNames(const VykInput::VirtualInputDevice& device)
    {
        std::set<std::string> names;
        for (const auto& c : device.getChannels()) names.insert(c.name);
        return names;
    }
    // Names must match exactly, case included. EXPECT rather than ASSERT lets one run report every
    // bad entry.
    static void expectKeyboardEntries(const VykInput::VIDMapping& mapping, const std::set<std::string>& channels)
    {
        std::set<std::string> keys;
        for (const auto& key : VykDInput::kKeyboardKeys) keys.insert(key.name);
        for (const VykInput::DeviceMapping& m : mapping.entries) {
            EXPECT_EQ(m.Device, "Keyboard");
            EXPECT_TRUE(keys.count(m.Channel)) << m.Channel;
            EXPECT_TRUE(channels.count(m.VirtualChannel)) << m.VirtualChannel;
        }
    }
};

TEST_F(ShippedMappings, KeyboardDefaultsNameRealKeysAndChannels)
{
    const VykInput::VIDMapping car = VykVORNX::loadVIDMappingFile(VykVORNX::kDefaultCarMappingFile);
    const VykInput::VIDMapping camera = VykVORNX::loadVIDMappingFile(VykVORNX::kDefaultCameraMappingFile);
    // An empty mapping would pass the per-entry loop unchecked, so too few entries end the test
    // here.
    ASSERT_GE(car.entries.size(), 4u);
    ASSERT_GE(camera.entries.size(), 10u);
    expectKeyboardEntries(car, channelNames(VykVORNX::CarVirtualInputDevice()));
    expectKeyboardEntries(camera, channelNames(VykVORNX::CameraVirtualInputDevice()));
    // The checks above go from entry to channel and can't notice a control with no entry; this
    // looks from control to entry.
    std::set<std::string> driven;
    for (const auto& m : car.entries) driven.insert(m.VirtualChannel);
    for (const char* control : {"Acceleration", "Brake", "Steering", "Upshift", "Downshift", "Parachute"})
        EXPECT_TRUE(driven.count(control)) << control;
}

} // namespace
