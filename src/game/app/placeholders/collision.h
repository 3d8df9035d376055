#pragma once
// Stand-in for the collision subsystem until it is built. Replace with the real header.

#include "game/app/placeholders/singleton_subsystem.h"

namespace VykVORNX::Placeholder {

class CollisionSubsystem : public SingletonSubsystem<CollisionSubsystem> {
public:
    static constexpr const char* kClassName = "CollisionSubsystem";
    static constexpr const char* kDuplicate = "Collision subsystem singleton already exists";
    static constexpr const char* kMissing = "Collision subsystem singleton does not exist";
};

// The process-wide developer mode; it starts off and nothing in the game sets it.
inline bool isDeveloperModeEnabled() { return false; }

} // namespace VykVORNX::Placeholder
