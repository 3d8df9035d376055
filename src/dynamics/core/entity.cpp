#include "dynamics/core/entity.h"

#include <climits>
#include <map>

namespace VykDynamics {

namespace {

struct Registry {
    std::int32_t counter = 0;
    std::map<std::int32_t, Entity*> entities;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

std::int32_t Entity::allocateId(Entity* entity) {
    Registry& r = registry();
    do {
        // Wraps past the largest id instead of overflowing; 0 and ids in use are skipped.
        r.counter = r.counter == INT32_MAX ? 1 : r.counter + 1;
    } while (r.entities.count(r.counter) != 0);
    r.entities[r.counter] = entity;
    return r.counter;
}

void Entity::releaseId(std::int32_t id) { registry().entities.erase(id); }

Entity* Entity::find(std::int32_t id) {
    const Registry& r = registry();
    const auto it = r.entities.find(id);
    return it == r.entities.end() ? nullptr : it->second;
}

} // namespace VykDynamics
