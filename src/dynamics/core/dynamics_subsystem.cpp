/*
 * Manages the single subsystem and hands the pending pass to the running simulators in the order
 * they were added. A completed update consumes the pass, so it must be set again before the next
 * one. The constructor's reference on the configuration resource backs the descriptor pointer
 * until the destructor releases it.
 */
#include "dynamics/core/dynamics_subsystem.h"

#include "core/error.h"
#include "files/resources/dynamics_descriptor.h"
#include "files/resources/resource_subsystem.h"

namespace VykDynamics {

namespace {
constexpr const char* kSubsystemClass = "DynamicsSubsystem";
}

void DynamicsSubsystem::createSingleton() {
    if (s_instance != nullptr)
        throw VykError::Error("Dynamics subsystem singleton already exists", kSubsystemClass, "createSingleton");
    s_instance = new DynamicsSubsystem();
}

void DynamicsSubsystem::destroySingleton() {
    delete s_instance;
    s_instance = nullptr;
}

DynamicsSubsystem* DynamicsSubsystem::getSingletonPtr() {
    if (s_instance == nullptr)
        throw VykError::Error("Dynamics subsystem singleton does not exist", kSubsystemClass, "getSingletonPtr");
    return s_instance;
}

DynamicsSubsystem::DynamicsSubsystem() {
    if (VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr())
        _resource = registry->acquire(kConfigurationName);
    // A null resource or one of another type leaves the descriptor null; the destructor releases
    // through _resource, so the reference is still returned.
    _descriptor = dynamic_cast<VykResource::DynamicsDescriptor*>(_resource);
}

DynamicsSubsystem::~DynamicsSubsystem() {
    if (_resource != nullptr)
        _resource->release();
    _simulators.clear();
}

void DynamicsSubsystem::addSimulator(DynamicsSimulator* simulator) { _simulators.push_back(simulator); }

void DynamicsSubsystem::removeSimulator(DynamicsSimulator* simulator) { _simulators.remove(simulator); }

void DynamicsSubsystem::update(bool /*repaintOnly*/) {
    if (_updateState == 0)
        throw VykError::Error("The update state must set prior to calling update!", kSubsystemClass, "_update");
    // A step must not remove its own simulator, because erasing the current list node invalidates
    // the loop's iterator.
    for (DynamicsSimulator* simulator : _simulators) {
        if (simulator->isRunning())
            simulator->step(_updateState);
    }
    _updateState = 0;
}

} // namespace VykDynamics
