#pragma once
// The dynamics subsystem: the one place from which every simulated vehicle is stepped.
//
// Start from DynamicsSubsystem (this file), DynamicsSimulator (a simulator it steps) and, in
// dynamics/vehicle, VehicleDynamicsSimulator (the vehicles of one race) and TimingBeam.
// The application sets the pass with setUpdateState(1), runs the timed update, runs collision,
// sets setUpdateState(2) and runs the timed update again; every running simulator then steps
// the pass. The subsystem owns none of its simulators: their owner adds them after creation and
// removes them before deletion. It holds "dynamics\dynamics.ddf" from construction to
// destruction so the configuration stays loaded while cars and motions acquire and release it.
// Failures throw VykError::Error. Main thread only.

#include "core/subsystem.h"
#include "dynamics/core/dynamics_simulator.h"

#include <list>

namespace VykResource {
class DynamicsDescriptor;
class Resource;
}

namespace VykDynamics {

class DynamicsSubsystem : public VykApplication::Subsystem {
public:
    static constexpr const char* kConfigurationName = "dynamics\\dynamics.ddf";

    // Throws "Dynamics subsystem singleton already exists" on a second call.
    static void createSingleton();
    // Deletes the subsystem when there is one.
    static void destroySingleton();
    // Throws "Dynamics subsystem singleton does not exist" when absent.
    static DynamicsSubsystem* getSingletonPtr();
    static bool exists() { return s_instance != nullptr; }

    DynamicsSubsystem(const DynamicsSubsystem&) = delete;
    DynamicsSubsystem& operator=(const DynamicsSubsystem&) = delete;

    // Appends (duplicates not checked).
    void addSimulator(DynamicsSimulator* simulator);
    // Removes every entry equal to the pointer; does not delete it.
    void removeSimulator(DynamicsSimulator* simulator);
    // 1 before the first update of a tick, 2 before the second; reset to 0 by every update.
    void setUpdateState(int pass) { _updateState = pass; }
    int getUpdateState() const { return _updateState; }

    // Steps every running simulator with the pass set; throws "The update state must set prior
    // to calling update!" when none is set.
    void update(bool repaintOnly) override;

    // The configuration acquired at construction; null when the registry had none.
    const VykResource::DynamicsDescriptor* getDynamicsDescriptor() const { return _descriptor; }
    const std::list<DynamicsSimulator*>& getSimulators() const { return _simulators; }

private:
    DynamicsSubsystem();
    ~DynamicsSubsystem() override;

    inline static DynamicsSubsystem* s_instance = nullptr;
    std::list<DynamicsSimulator*> _simulators;  // not owned, in the order added
    int _updateState = 0;                       // 0 none, 1 first pass, 2 second pass
    VykResource::Resource* _resource = nullptr;  // one reference, released on destruction
    VykResource::DynamicsDescriptor* _descriptor = nullptr;
};

} // namespace VykDynamics
