/*
 * Copies the configuration record out of the resource registry, falling back to a
 * default-constructed one when there is no registry or no matching descriptor.
 */
#include "dynamics/core/dynamics_config.h"

#include "files/resources/dynamics_descriptor.h"
#include "files/resources/resource_subsystem.h"

namespace VykDynamics {

DynamicsConfig DynamicsConfig::read() {
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    if (registry == nullptr)
        return DynamicsConfig();
    VykResource::Resource* resource = registry->acquire(kResourceName);
    DynamicsConfig config;
    if (const auto* descriptor = dynamic_cast<const VykResource::DynamicsDescriptor*>(resource))
        config = DynamicsConfig(descriptor->getDynamicsData());
    // Released even when the cast failed, and only after the copy, since the descriptor belongs to
    // the resource.
    if (resource != nullptr)
        resource->release();
    return config;
}

} // namespace VykDynamics
