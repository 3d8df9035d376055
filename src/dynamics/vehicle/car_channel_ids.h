#pragma once
// The channel ids of the car's virtual input device: each channel sits at the array position
// equal to its id. The motions, the human driver's mappings and the computer drivers read and
// write the car's controls by these ids.

#include <cstdint>

namespace VykDynamics::CarChannel {

constexpr std::int32_t kAcceleration = 0;      // analog 0..1
constexpr std::int32_t kBrake = 1;             // analog 0..1
constexpr std::int32_t kSteering = 2;          // analog -1..1
constexpr std::int32_t kClutch = 3;            // analog 0..1
constexpr std::int32_t kSimulationDetail = 4;  // analog 0..1
constexpr std::int32_t kHoldXY = 5;            // switch
constexpr std::int32_t kUpshift = 6;           // edge
constexpr std::int32_t kDownshift = 7;         // edge
constexpr std::int32_t kReset = 8;             // edge
constexpr std::int32_t kAutoShiftToggle = 9;   // edge
constexpr std::int32_t kTractionControl = 10;  // edge
constexpr std::int32_t kAntilockBraking = 11;  // edge
constexpr std::int32_t kFuelFlowRate = 12;     // edge
constexpr std::int32_t kIgnition = 13;         // edge
constexpr std::int32_t kParachute = 14;        // edge
constexpr std::int32_t kLineLock = 15;         // switch
constexpr std::int32_t kCount = 16;

} // namespace VykDynamics::CarChannel
