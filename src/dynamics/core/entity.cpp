#include "dynamics/core/entity.h"

#include <cstdint>
#include <map>

namespace VykDynamics {

namespace {

struct Registry {
    std::uint32_t counter = 0;  // unsigned, so stepping past the largest id is defined
    std::map<std::int32_t, Entity*> entities;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

std::int32_t Entity::allocateId(Entity* entity) {
    Registry& r = registry();
    // Ids run 1, 2, ... through the largest id, on through the negative ids to -1, and then
    // start again at 1: 0 and ids still in use are skipped. The counter is unsigned so that the
    // step past the largest signed id wraps instead of overflowing.
    for (;;) {
        const std::uint32_t taken = r.counter++;
        if (taken == UINT32_MAX)
            continue;
        const auto candidate = static_cast<std::int32_t>(taken + 1u);
        if (r.entities.count(candidate) != 0)
            continue;
        r.entities[candidate] = entity;
        return candidate;
    }
}

void Entity::releaseId(std::int32_t id) { registry().entities.erase(id); }

void Entity::setCounterForTest(std::uint32_t counter) { registry().counter = counter; }

Entity* Entity::find(std::int32_t id) {
    const Registry& r = registry();
    const auto it = r.entities.find(id);
    return it == r.entities.end() ? nullptr : it->second;
}

} // namespace VykDynamics
