#pragma once
// The event a game tire raises when its rolling state or the surface under it changes. The skid
// marks start a strip on it and the car sounds follow it; both find the tire by its entity id.
//
// Rolling states: 1 off the ground, held back by the car, or sliding without spinning or
// locking; 2 rolling; 3 spinning; 4 locked.

#include "core/events/event.h"

#include <cstdint>
#include <string>

namespace VykDynamics {

class TireStateMessage : public VykEvent::Event {
public:
    static constexpr const char* kTypeName = "VykDynamics::TireStateMessage";

    explicit TireStateMessage(std::int32_t tireId) : Event(kTypeName), tireId(tireId) {}
    TireStateMessage(std::int32_t carId, std::int32_t tireId, std::int32_t rollingState, std::string surfaceName)
        : Event(kTypeName), carId(carId), tireId(tireId), rollingState(rollingState),
          surfaceName(std::move(surfaceName)) {}

    std::int32_t carId = 0;
    std::int32_t tireId;  // entity id of the tire
    std::int32_t rollingState = 1;
    std::string surfaceName;  // empty without a surface
};

} // namespace VykDynamics
