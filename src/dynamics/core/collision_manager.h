#pragma once
// The game's receiver of collision messages: hands each one to the entity of its first id
// (isFirst true), then to the entity of its second id (false). The race creates one after its
// analyzer and deletes it with the race; it is subscribed for its whole life.

#include "core/events/event_map.h"

namespace VykVORNX {

class CollisionManager {
public:
    CollisionManager();
    virtual ~CollisionManager() = default;
    CollisionManager(const CollisionManager&) = delete;
    CollisionManager& operator=(const CollisionManager&) = delete;

    void onCollision(VykEvent::Event* event);

private:
    VykEvent::EventMap<CollisionManager> _eventMap;
};

} // namespace VykVORNX
