#pragma once
// Force feedback for the local player: five effects on the one force-feedback device of the
// program -- an engine rumble whose strength and frequency follow engine speed (triangle wave),
// a tire shake (square wave), a steady push and a half-second jolt (constant forces) and a
// centring spring. Free functions over module state, main thread only.
//
// At start-up the application searches the input devices; when one is acquired it switches
// force feedback on, which creates the effects at the strength of the game settings
// ("FFSTRENGTH": 0.7 or more is full gain). The local car then calls playEngineRumble from its
// update. The device kept is the first one acquired: later force-feedback devices are not
// examined, so effects never go to a device that was not acquired.
//
//   rumble: rpm <= 1800: 2 Hz, level 3000; 1800..8000: both rise linearly; >= 8000: 4 Hz, 6000;
//           level 0 below 1000 rpm (still playing); stopped at 0.001 rpm and below
//   shake:  level amount x 8000 at 5 Hz above 0.01, else stopped
//   push, spring: updated at most once every two seconds of real time

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace VykDInput {
class DirectInputDevice;
}
namespace VykInput {
class InputDevice;
}

namespace VykVORNX {

// Searches the input subsystem's devices; 1 when one was acquired, else 0.
int findForceFeedbackDevice();
int findForceFeedbackDevice(const std::vector<std::unique_ptr<VykInput::InputDevice>>& devices);
void setForceFeedbackEnabled(bool on);
void playEngineRumble(float engineRpm, float pushMagnitude, float shake, float springCoefficient, float springOffset,
                      float jolt);
void createForceEffects();
void releaseForceEffects();

// For tests and diagnostics.
bool isForceFeedbackEnabled();
VykDInput::DirectInputDevice* getForceFeedbackDevice();
std::int32_t getForceFeedbackGain();
std::int32_t getForceFeedbackLastResult();
// The real-time clock the push and spring intervals use (s); the master clock's system time by
// default. An empty function restores it.
void setForceFeedbackClock(std::function<float()> clock);

} // namespace VykVORNX
