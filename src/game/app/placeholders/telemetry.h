#pragma once
// Stand-in for the telemetry subsystem until it is built. Replace with the real header.

#include "game/app/placeholders/singleton_subsystem.h"

namespace VykVORNX::Placeholder {

class TelemetrySubsystem : public SingletonSubsystem<TelemetrySubsystem> {
public:
    static constexpr const char* kClassName = "TelemetrySubsystem";
    static constexpr const char* kDuplicate = "Telemetry subsystem singleton already exists";
    static constexpr const char* kMissing = "Telemetry subsystem singleton does not exist";
};

} // namespace VykVORNX::Placeholder
