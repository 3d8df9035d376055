#pragma once
// The collision event between the dynamics and the game: one contact of a car, sent through the
// global event multiplexer to the game's collision manager.

#include "core/events/event.h"
#include "engine/scene/qm_object.h"
#include "engine/scene/qm_point3.h"

#include <cstdint>

namespace VykCollision {

class CollisionMessage : public VykEvent::Event {
public:
    static constexpr const char* kTypeName = "VykCollision::CollisionMessage";

    CollisionMessage() : VykEvent::Event(kTypeName) {}

    std::int32_t firstEntityId = 0;   // the car whose collision record produced the message
    std::int32_t secondEntityId = 0;  // the other car, or 0
    QmRef<QmObject> firstSurface;     // the first car's collision surface
    QmRef<QmObject> secondSurface;    // what was hit; may be null
    QmPoint3 point;                   // world, ft
    float closingSpeed = 0.0f;        // ft/s along the normal, positive when approaching
    std::int32_t colliderPointIndex = 0;
};

} // namespace VykCollision
