#pragma once
// Test stand-ins for the dynamics tests: a car interface that stores what it is given, a tire
// with a position code, and a master clock on a fake time source.

#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "dynamics/core/base_car_interface.h"
#include "platform/clock/fake_clock.h"

#include <algorithm>

namespace VykDynamicsTest {

class FakeCar : public VykDynamics::BaseCarInterface {
public:
    FakeCar() : _id(VykDynamics::Entity::allocateId(this)) {}
    ~FakeCar() override { VykDynamics::Entity::releaseId(_id); }

    std::int32_t getId() const override { return _id; }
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

private:
    std::int32_t _id;
};

class FakeTire : public VykDynamics::BaseTireInterface {
public:
    explicit FakeTire(std::int32_t code) : _code(code) {}
    std::int32_t getPositionCode() const override { return _code; }

private:
    std::int32_t _code;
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
