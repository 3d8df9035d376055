#include "files/resources/resource.h"

#include "files/resources/resource_subsystem.h"

namespace VykResource {

Resource::Resource(std::string name) : _name(std::move(name)) {}

Resource::~Resource() = default;

void Resource::release() {
    // A release beyond the last reference would park the resource a second time, and the purge
    // would then delete it twice.
    if (_refCount < 1) {
        return;
    }
    --_refCount;
    ResourceSubsystem* registry = ResourceSubsystem::getSingletonPtr();
    if (registry == nullptr) {
        return;
    }
    _lastReleaseTime = registry->getTime();
    if (_refCount < 1) {
        registry->park(this);
    }
}

} // namespace VykResource
