#pragma once
// The built-in input mappings the player falls back on when the profile has no readable mapping
// file of its own. The camera default is the keyboard file userdata\vid-camera.vmp as it stands.
// The car default starts from userdata\vid-car.vmp and takes the steering, pedal, gear and
// clutch entries of the first wheel the input subsystem found, or failing that of its first game
// controller, so a wheel with separate pedals, one with combined pedals on one axis, and a
// gamepad all drive without any configuration. No mapping built here is marked dirty.
//
// Device rules read names as the devices report them (case-sensitive substrings):
//   a wheel is a game controller whose subtype is wheel, or whose name contains "Wheel", or
//   whose subtype is unknown and whose name contains "RS".

#include <memory>
#include <string>
#include <vector>

#include "files/scripts/vid_mapping.h"

namespace VykInput {
class InputDevice;
}

namespace VykVORNX {

constexpr const char* kDefaultCarMappingFile = "userdata\\vid-car.vmp";
constexpr const char* kDefaultCameraMappingFile = "userdata\\vid-camera.vmp";

// The records of a mapping file in file order, or an empty mapping when the file is missing,
// cannot be parsed, or no resource registry exists.
VykInput::VIDMapping loadVIDMappingFile(const std::string& path);

bool isWheel(const VykInput::InputDevice& device);
bool isGameController(const VykInput::InputDevice& device);

// Steering on the first X axis; the pedals by the first matching of: a "Throttle"/"Accel"
// channel (brake on a Y axis named with "Y" or a "Brake" channel, whole axes), a Y axis named
// with "Y" (combined pedals: acceleration "(-)", brake "(+)"), a "Combined" channel (the same
// halves), a "Brake" channel alone; the first button shifts down, the second up, and a button
// directly after the second works the clutch.
VykInput::VIDMapping buildWheelVIDMapping(const VykInput::InputDevice& device);
// Steering on the first X axis, acceleration "(-)" and brake "(+)" on the first Y axis named
// with "Y"; the first button shifts up, the second down; no clutch.
VykInput::VIDMapping buildControllerVIDMapping(const VykInput::InputDevice& device);
// One record per record of base, in its order: the last device record for the same virtual
// channel when there is one, else the base record. Device records for channels base lacks are
// dropped.
VykInput::VIDMapping mergeVIDMappings(const VykInput::VIDMapping& base, const VykInput::VIDMapping& device);

// The device defaults of the first wheel, else the first game controller, of the input
// subsystem's device list (empty without one), merged over userdata\vid-car.vmp.
VykInput::VIDMapping buildDefaultCarVIDMapping(const std::vector<std::unique_ptr<VykInput::InputDevice>>& devices);

} // namespace VykVORNX
