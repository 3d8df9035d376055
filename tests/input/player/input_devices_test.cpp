// The car and camera virtual input devices hold their channel tables exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/player/camera_virtual_input_device.h"
#include "input/player/car_virtual_input_device.h"

namespace {

using VykInput::kAnalog;
using VykInput::kEdge;
using VykInput::kSwitch;

// Compares the channel tables of the car and camera devices, entry by entry, with tables written
// out here. expectTable walks a device in channel order and also checks the starting values that
// the channels share. A row's position is its channel number, and other code reaches channels by
// number, so inserting or moving a row is a change to the interface and not just to a list.
struct Row {
    const char* name;
    int kind;
    float minimum;
    float maximum;
};

// Leaves floatValue unchecked because it is not the same for each channel; the car test looks at
// it separately. A wrong count ends only this helper, not the test that called it.
void expectTable(const VykInput::VirtualInputDevice& device, const std::vector<Row>& table)
{
    // Has to pass before the loop, which would otherwise ask the device for channels it may not
    // have.
    ASSERT_EQ(device.getChannelCount(), int(table.size()));
    for (int i = 0; i < int(table.size()); ++i) {
        const VykInput::VirtualInputChannel& c = device.getChannel(i);
        // Adds the channel's name to a failure message, which would otherwise point only at a line
        // shared by all rows.
        SCOPED_TRACE(table[std::size_t(i)].name);
        EXPECT_EQ(c.name, table[std::size_t(i)].name);
        EXPECT_EQ(c.index, i);
        EXPECT_EQ(c.kind, table[std::size_t(i)].kind);
        EXPECT_EQ(c.minimum, table[std::size_t(i)].minimum);
        EXPECT_EQ(c.maximum, table[std::size_t(i)].maximum);
        EXPECT_EQ(c.riseRate, 1.5f);
        EXPECT_EQ(c.fallRate, 1.5f);
        EXPECT_TRUE(c.enabled);
        EXPECT_EQ(c.rawValue, 0.0f);
        EXPECT_EQ(c.deadZone, 0.0f);
        EXPECT_EQ(c.threshold, 1.0f);
        EXPECT_TRUE(c.responseCurve.empty());
        EXPECT_EQ(c.linkedChannel, nullptr);
        EXPECT_EQ(c.intValue, 0);
    }
}

TEST(CarVirtualInputDevice, HoldsTheSixteenCarChannelsWhateverTheBaseBuilt)
{
    const VykVORNX::CarVirtualInputDevice car;
    EXPECT_EQ(car.getName(), "VORNX Car VID");
    // Counting from 0, Upshift is channel 6 and Parachute 14. Analog channels run from 0 to 1,
    // except Steering, which runs from -1 to 1; switches and edges have no range and hold 0 for
    // both ends.
    expectTable(car, {{"Acceleration", kAnalog, 0, 1},
                      {"Brake", kAnalog, 0, 1},
                      {"Steering", kAnalog, -1, 1},
                      {"Clutch", kAnalog, 0, 1},
                      {"Simulation Detail", kAnalog, 0, 1},
                      {"Hold XY", kSwitch, 0, 0},
                      {"Upshift", kEdge, 0, 0},
                      {"Downshift", kEdge, 0, 0},
                      {"Reset", kEdge, 0, 0},
                      {"AutoShift Toggle", kEdge, 0, 0},
                      {"Traction Control", kEdge, 0, 0},
                      {"Antilock Braking", kEdge, 0, 0},
                      {"FuelFlowRate", kEdge, 0, 0},
                      {"Ignition", kEdge, 0, 0},
                      {"Parachute", kEdge, 0, 0},
                      {"Line Loc", kSwitch, 0, 0}});
    // Covers the first four analog channels only, since the fifth starts with a different value.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(car.getChannel(i).floatValue, 0.0f) << i;
    // The detail channel waits for the race's detail pass with the base's mark for no value.
    EXPECT_EQ(car.getChannel(4).floatValue, VykDynamics::BaseCarVirtualInputDevice::kNoSimulationDetail);
}

TEST(CameraVirtualInputDevice, HoldsTwentyThreeDigitalChannelsNamedAsMappingFilesSpellThem)
{
    const VykVORNX::CameraVirtualInputDevice camera;
    EXPECT_EQ(camera.getName(), "Camera VID");
    // Names are compared letter by letter, and mapping files refer to channels by them, so the
    // Oribital spelling has to stay the same in the device, the files and this table. Edge
    // channels are the one-shot selections; the switches are movements and glances that last while
    // held.
    expectTable(camera, {{"Near Chase Camera Select", kEdge, 0, 0},
                         {"Far Chase Camera Select", kEdge, 0, 0},
                         {"Cockpit Camera Select", kEdge, 0, 0},
                         {"Hood Camera Select", kEdge, 0, 0},
                         {"Bumper Camera Select", kEdge, 0, 0},
                         {"Blimp Camera Select", kEdge, 0, 0},
                         {"Telephoto Camera Select", kEdge, 0, 0},
                         {"Broadcast Camera Select", kEdge, 0, 0},
                         {"Look Behind Camera Select", kEdge, 0, 0},
                         {"Oribital Camera Select", kEdge, 0, 0},
                         {"Oribital Camera Yaw Left", kSwitch, 0, 0},
                         {"Oribital Camera Yaw Right", kSwitch, 0, 0},
                         {"Oribital Camera Pitch Up", kSwitch, 0, 0},
                         {"Oribital Camera Pitch Down", kSwitch, 0, 0},
                         {"Oribital Camera Move In", kSwitch, 0, 0},
                         {"Oribital Camera Move Out", kSwitch, 0, 0},
                         {"Glance Left", kSwitch, 0, 0},
                         {"Glance Right", kSwitch, 0, 0},
                         {"Glance Behind", kSwitch, 0, 0},
                         {"Next Driver", kEdge, 0, 0},
                         {"Previous Driver", kEdge, 0, 0},
                         {"Glance Next Driver", kSwitch, 0, 0},
                         {"Next Camera Select", kEdge, 0, 0}});
}

} // namespace
