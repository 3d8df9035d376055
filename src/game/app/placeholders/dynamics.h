#pragma once
// Stand-in for the dynamics subsystem until it is built: it holds the dynamics configuration
// from the resource registry, as the real one will, and keeps the pass number the application
// sets before each of its two updates. Replace with the real header.

#include "files/resources/dynamics_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "game/app/placeholders/singleton_subsystem.h"

#include <vector>

namespace VykVORNX::Placeholder {

class DynamicsSubsystem : public SingletonSubsystem<DynamicsSubsystem> {
public:
    static constexpr const char* kClassName = "DynamicsSubsystem";
    static constexpr const char* kDuplicate = "Dynamics subsystem singleton already exists";
    static constexpr const char* kMissing = "Dynamics subsystem singleton does not exist";
    static constexpr const char* kConfigurationName = "dynamics\\dynamics.ddf";

    // Acquires the configuration; null when the registry has none (missing file, or no registry).
    DynamicsSubsystem() {
        if (VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr())
            _resource = registry->acquire(kConfigurationName);
        configuration = dynamic_cast<VykResource::DynamicsDescriptor*>(_resource);
    }
    ~DynamicsSubsystem() override {
        if (_resource != nullptr)
            _resource->release();
    }
    DynamicsSubsystem(const DynamicsSubsystem&) = delete;
    DynamicsSubsystem& operator=(const DynamicsSubsystem&) = delete;

    void update(bool repaintOnly) override {
        SingletonSubsystem::update(repaintOnly);
        passes.push_back(pass);
    }

    int pass = 0;             // 1 before the first update of a tick, 2 before the second
    std::vector<int> passes;  // the pass of every update, in order
    VykResource::DynamicsDescriptor* configuration = nullptr;  // held while the subsystem lives

private:
    VykResource::Resource* _resource = nullptr;  // one reference, given back on destruction
};

} // namespace VykVORNX::Placeholder
