#pragma once
// Test stand-ins for the dynamics tests: a car interface that stores what it is given, a tire
// with a position code, and a master clock on a fake time source.

#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "dynamics/core/car_interface_values.h"
#include "dynamics/core/tire_interface_values.h"
#include "platform/clock/fake_clock.h"

#include <algorithm>

namespace VykDynamicsTest {

class FakeCar : public VykDynamics::CarInterfaceValues {
public:
    FakeCar() = default;

    // The values the simulator, drafting and beam tests set and read directly.
    const float* getPosition() const override { return position; }
    const VykMath::Matrix3x3& getRotation() const override { return rotation; }
    const float* getVelocity() const override { return velocity; }
    float getModelExtentB() const override { return extentB; }
    float getLateralG() const override { return lateralG; }
    float getDistance() const override { return distance; }
    const float* getDraftStateRecord() const override { return draft; }
    void setMotionKind(std::int32_t mode) override { motionKind = mode; }
    void setVehicleMode(std::int32_t mode) override { vehicleMode = mode; }
    float getWheelbase() const override { return wheelbase; }
    void setDraftState(const float* air) override {
        std::copy_n(air, 3, draft);
        ++draftUpdates;
    }
    std::int32_t getMotionKind() const override { return motionKind; }
    std::int32_t getVehicleMode() const override { return vehicleMode; }
    std::int32_t getLane() const override { return lane; }
    void setSimulated(bool flag) override { simulated = flag; }
    bool isSimulated() const override { return simulated; }
    void setRotation(const VykMath::Matrix3x3& r) override { rotation = r; }
    void setPosition(const float* p) override { std::copy_n(p, 3, position); }

    // What the game supplies.
    VykDynamics::BaseCarVirtualInputDevice* getInputDevice() override { return device; }
    QmAVObject* getSceneNode() override { return sceneNode; }
    VykDynamics::BaseTireInterface* getTire(std::int32_t) override { return nullptr; }
    VykDynamics::BaseTireInterface* getLeftRearTire() override { return nullptr; }
    VykDynamics::BaseTireInterface* getRightRearTire() override { return nullptr; }
    bool allTiresInContact() override { return false; }
    bool noTireInContact() override { return true; }
    VykTime::ForcedRateClock* getForcedRateClock() override { return nullptr; }
    VykTime::Clock* getClock() override { return nullptr; }
    const std::string& getDescriptorName(std::string& out) override { return out; }
    VykResource::TunableCarDescriptor* getCarDescriptor() override { return nullptr; }
    QmAVObject* getBodyNode() override { return nullptr; }
    void resetOnTrack() override { ++resets; }
    bool moveBackAndResetOnTrack(float) override { return true; }
    void startResetHold() override {}
    VykMath::Hermite3BSpline* getCurrentSpline() override { return nullptr; }
    void writeLoggerRunHeader(VykTelemetry::DataLogger*) override {}
    VykReplay::ReplayBuffer* getReplayBuffer() override { return nullptr; }

    // The game car's own updates.
    using CarInterfaceValues::setDistance;

    float position[3] = {};
    VykMath::Matrix3x3 rotation;
    float velocity[3] = {};
    float extentB = 0.0f;
    float lateralG = 0.0f;
    float distance = 0.0f;
    float draft[3] = {};
    int draftUpdates = 0;
    std::int32_t motionKind = 1;
    std::int32_t vehicleMode = -1;
    float wheelbase = 0.0f;
    std::int32_t lane = 0;
    bool simulated = false;
    int resets = 0;
    VykDynamics::BaseCarVirtualInputDevice* device = nullptr;
    QmAVObject* sceneNode = nullptr;  // none: the car's collision body is no body other cars meet
};

class FakeTire : public VykDynamics::TireInterfaceValues {
public:
    explicit FakeTire(std::int32_t code) : TireInterfaceValues(code) {}
};

// A running master clock on a fake time source; advance() moves the whole tree by dt.
struct ClockFixture {
    VykPlatform::FakeClock fakeClock;
    VykTime::LinuxMasterClockImplementation implementation{fakeClock};
    VykTime::MasterClock master{implementation};
    ClockFixture() { master.start(); }
    // Clocks given back during the test are deleted here, as the next tick would.
    ~ClockFixture() { VykTime::TimerFactory::deleteQueuedTimers(); }
    void advance(float dt) { master.advance(dt); }
};

} // namespace VykDynamicsTest
