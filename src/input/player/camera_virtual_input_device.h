#pragma once
// The player's camera controls, "Camera VID": 23 channels at fixed ids, no logic of its own.
// The camera director binds the player's camera mapping to it and reads it every tick; saved
// camera mappings name its channels ("Oribital" as the mapping files spell it).
//
//   id  name                            kind     id  name                            kind
//   0   "Near Chase Camera Select"      edge     12  "Oribital Camera Pitch Up"      switch
//   1   "Far Chase Camera Select"       edge     13  "Oribital Camera Pitch Down"    switch
//   2   "Cockpit Camera Select"         edge     14  "Oribital Camera Move In"       switch
//   3   "Hood Camera Select"            edge     15  "Oribital Camera Move Out"      switch
//   4   "Bumper Camera Select"          edge     16  "Glance Left"                   switch
//   5   "Blimp Camera Select"           edge     17  "Glance Right"                  switch
//   6   "Telephoto Camera Select"       edge     18  "Glance Behind"                 switch
//   7   "Broadcast Camera Select"       edge     19  "Next Driver"                   edge
//   8   "Look Behind Camera Select"     edge     20  "Previous Driver"               edge
//   9   "Oribital Camera Select"        edge     21  "Glance Next Driver"            switch
//   10  "Oribital Camera Yaw Left"      switch   22  "Next Camera Select"            edge
//   11  "Oribital Camera Yaw Right"     switch
//
// Every channel has the range 0..0 and the shared table settings (virtual_channel_table.h).

#include "input/devices/virtual_input_device.h"

namespace VykVORNX {

class CameraVirtualInputDevice : public VykInput::VirtualInputDevice {
public:
    enum Channel {
        kNearChaseSelect = 0, kFarChaseSelect, kCockpitSelect, kHoodSelect, kBumperSelect, kBlimpSelect,
        kTelephotoSelect, kBroadcastSelect, kLookBehindSelect, kOrbitalSelect, kOrbitYawLeft, kOrbitYawRight,
        kOrbitPitchUp, kOrbitPitchDown, kOrbitMoveIn, kOrbitMoveOut, kGlanceLeft, kGlanceRight, kGlanceBehind,
        kNextDriver, kPreviousDriver, kGlanceNextDriver, kNextCameraSelect, kChannelCount
    };
    static constexpr const char* kName = "Camera VID";

    CameraVirtualInputDevice();
    ~CameraVirtualInputDevice() override;
};

} // namespace VykVORNX
