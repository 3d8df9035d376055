#pragma once
// Stand-in for the AI subsystem until it is built. Replace with the real header.

#include "game/app/placeholders/singleton_subsystem.h"

namespace VykVORNX::Placeholder {

class AiSubsystem : public SingletonSubsystem<AiSubsystem> {
public:
    static constexpr const char* kClassName = "AiSubsystem";
    static constexpr const char* kDuplicate = "AI subsystem singleton already exists";
    static constexpr const char* kMissing = "AI subsystem singleton does not exist";
};

} // namespace VykVORNX::Placeholder
