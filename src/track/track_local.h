#pragma once
// What the track's course model shares between its files: the ground query to the collision
// subsystem's first analyzer.

#include "collision/collision_analyzer.h"
#include "collision/collision_subsystem.h"
#include "core/error.h"

namespace VykTrack {

// Replay and staging time resolution: ticks of 1/10000 s.
inline constexpr double kReplayTicksPerSecond = 10000.0;

// Ground query mode of the collision analyzer: the lowest surface on the vertical line.
inline constexpr int kGroundBelow = 2;

// The analyzer that answers ground heights; throws, naming the asking class and method, when the
// collision subsystem holds none (the track is not loaded yet).
inline VykCollision::CollisionAnalyzer* groundAnalyzer(const char* className, const char* method) {
    VykCollision::CollisionAnalyzer* analyzer = VykCollision::CollisionSubsystem::getSingletonPtr()->getFirstAnalyzer();
    if (analyzer == nullptr)
        throw VykError::Error("No collision analyzer for doing ground height checks", className, method);
    return analyzer;
}

} // namespace VykTrack
