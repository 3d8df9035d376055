/*
 * Sets up the camera controls as named channels that hold no logic of their own. The constructor
 * has the base make kChannelCount channels, then writes the constant table over them, so names and
 * kinds come from the rows alone and are the same for each instance.
 */
#include "input/player/camera_virtual_input_device.h"

#include "input/player/virtual_channel_table.h"

namespace VykVORNX {

namespace {

using VykInput::kEdge;
using VykInput::kSwitch;

// A row's position is its channel id, so the order must match the Channel enum: row 18, "Glance
// Behind", is kGlanceBehind. A new channel needs its row and its enumerator at the same place.
// Saved mappings find channels by these strings, spelling included.
constexpr ChannelRow kCameraChannels[CameraVirtualInputDevice::kChannelCount] = {
    {"Near Chase Camera Select", kEdge, 0.0f, 0.0f},
    {"Far Chase Camera Select", kEdge, 0.0f, 0.0f},
    {"Cockpit Camera Select", kEdge, 0.0f, 0.0f},
    {"Hood Camera Select", kEdge, 0.0f, 0.0f},
    {"Bumper Camera Select", kEdge, 0.0f, 0.0f},
    {"Blimp Camera Select", kEdge, 0.0f, 0.0f},
    {"Telephoto Camera Select", kEdge, 0.0f, 0.0f},
    {"Broadcast Camera Select", kEdge, 0.0f, 0.0f},
    {"Look Behind Camera Select", kEdge, 0.0f, 0.0f},
    {"Oribital Camera Select", kEdge, 0.0f, 0.0f},
    {"Oribital Camera Yaw Left", kSwitch, 0.0f, 0.0f},
    {"Oribital Camera Yaw Right", kSwitch, 0.0f, 0.0f},
    {"Oribital Camera Pitch Up", kSwitch, 0.0f, 0.0f},
    {"Oribital Camera Pitch Down", kSwitch, 0.0f, 0.0f},
    {"Oribital Camera Move In", kSwitch, 0.0f, 0.0f},
    {"Oribital Camera Move Out", kSwitch, 0.0f, 0.0f},
    {"Glance Left", kSwitch, 0.0f, 0.0f},
    {"Glance Right", kSwitch, 0.0f, 0.0f},
    {"Glance Behind", kSwitch, 0.0f, 0.0f},
    {"Next Driver", kEdge, 0.0f, 0.0f},
    {"Previous Driver", kEdge, 0.0f, 0.0f},
    {"Glance Next Driver", kSwitch, 0.0f, 0.0f},
    {"Next Camera Select", kEdge, 0.0f, 0.0f},
};

} // namespace

CameraVirtualInputDevice::CameraVirtualInputDevice() : VirtualInputDevice(kName, kChannelCount)
{
    writeChannelTable(*this, kCameraChannels);
}

CameraVirtualInputDevice::~CameraVirtualInputDevice() = default;

} // namespace VykVORNX
