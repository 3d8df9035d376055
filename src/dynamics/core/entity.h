#pragma once
// Entities: every car, tire and the track carries a unique non-zero id, which travels in
// dynamics, collision and network messages. The class-wide map from id to entity lets a
// receiver of such a message find the entity (a missing id finds nothing; no entity has id 0).
//
// A derived object takes its id from allocateId in its constructor and gives it back with
// releaseId in its destructor. Main thread only.

#include <cstdint>

namespace VykCollision {
class CollisionMessage;
}

namespace VykDynamics {

class Entity {
public:
    // The next id (1, 2, ...), entered in the map for the entity.
    static std::int32_t allocateId(Entity* entity);
    // Removes the id from the map; an id not in it is ignored.
    static void releaseId(std::int32_t id);
    // Test hook: the next allocation takes counter + 1 (as a signed id).
    static void setCounterForTest(std::uint32_t counter);
    // The entity of an id, or null.
    static Entity* find(std::int32_t id);

    // A collision message naming this entity, first (isFirst) or second. Only race cars react;
    // every other entity ignores it.
    virtual void handleCollision(const VykCollision::CollisionMessage& message, bool isFirst) {
        (void)message;
        (void)isFirst;
    }

protected:
    Entity() = default;
    ~Entity() = default;
    Entity(const Entity&) = default;
    Entity& operator=(const Entity&) = default;
};

} // namespace VykDynamics
