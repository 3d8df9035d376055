/*
 * Subscribes to collision messages at construction and forwards each one to the entities it names,
 * looking them up by id at delivery so that no entity pointers are kept.
 */
#include "dynamics/core/collision_manager.h"

#include "collision/collision_message.h"
#include "dynamics/core/entity.h"

namespace VykVORNX {

CollisionManager::CollisionManager() : _eventMap(&VykEvent::rootEventMux(), this) {
    _eventMap.addHandler(VykCollision::CollisionMessage::kTypeName, &CollisionManager::onCollision);
}

void CollisionManager::onCollision(VykEvent::Event* event) {
    const auto* message = dynamic_cast<const VykCollision::CollisionMessage*>(event);
    if (message == nullptr)
        return;
    if (VykDynamics::Entity* first = VykDynamics::Entity::find(message->firstEntityId))
        first->handleCollision(*message, true);
    // Independent of the first lookup: a missing first entity does not stop the second from being
    // told. It runs after the first handler has returned, so it sees that handler's effects.
    if (VykDynamics::Entity* second = VykDynamics::Entity::find(message->secondEntityId))
        second->handleCollision(*message, false);
}

} // namespace VykVORNX
