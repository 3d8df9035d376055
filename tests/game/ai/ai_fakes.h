#pragma once
// Test stand-ins for the computer drivers: a car interface with an input device and a clock
// under a fake master clock, and a view of it whose game-car and race-control values the test
// writes directly.

#include "core/math/crt_rand.h"
#include "core/math/pseudo_random_number.h"
#include "core/time/timer_factory.h"
#include "dynamics/motion/car_virtual_input_device.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "game/ai/ai_car_view.h"
#include "telemetry/channel_parameters.h"
#include "telemetry/data_logger.h"

#include <memory>
#include <string>
#include <vector>

namespace AiTest {

namespace Channel = VykDynamics::CarChannel;

// The car: position, velocity, heading and engine values set directly; gear and clock too.
class Car : public VykDynamicsTest::FakeCar {
public:
    Car() { device = &input; }
    using CarInterfaceValues::setKindCode;
    VykTime::Clock* getClock() override { return clock; }
    float getSpeed() const override { return speedValue; }
    float getVelocityX() const override { return velocity[0]; }
    float getVelocityY() const override { return velocity[1]; }
    float getPositionX() const override { return position[0]; }
    float getPositionY() const override { return position[1]; }
    float getHeading() const override { return heading; }
    float getYaw() const override { return yaw; }
    float getYawRate() const override { return yawRate; }
    std::int32_t getGear() const override { return gear; }
    float getEngineRpm() const override { return rpm; }
    float getShiftLightRpm() const override { return shiftLight; }

    // The channel values the car would read this step.
    float axis(int channel) const { return input.getChannel(channel).rawValue; }
    int button(int channel) const { return input.getChannel(channel).intValue; }

    VykDynamics::BaseCarVirtualInputDevice input{"Car", Channel::kCount};
    VykTime::Clock* clock = nullptr;
    float speedValue = 0.0f;
    float heading = 0.0f;  // rad, the course from 15 ft/s up
    float yaw = 0.0f;      // rad, where the car points
    float yawRate = 0.0f;
    std::int32_t gear = 1;
    float rpm = 1000.0f;
    float shiftLight = 9000.0f;
};

class View : public VykAi::AiCarView {
public:
    explicit View(Car& car) : car(car) {}
    VykDynamics::BaseCarInterface* getCarInterface() override { return &car; }
    float getAxleOffset() const override { return axleOffset; }
    float getStagingReferenceLength() const override { return stagingLength; }
    float getBrakeLevel() const override { return brakeLevel; }
    float getFuelFlowRate() const override { return fuelFlow; }
    bool isIgnitionOn() const override { return ignitionOn; }
    bool isLineLockActive() const override { return lineLockActive; }
    float getRunDistance() const override { return runDistance; }
    bool isDrivenWheelSpinning() const override { return spinning; }
    void applyPendingAutoShiftToggle() override {}
    bool isTopFuel() const override { return topFuel; }
    float getBrakeScale() const override { return brakeScale; }
    bool getLaneFlag() const override { return laneFlag; }
    VykAi::AiTreeLamps getTreeLamps() const override { return lamps; }
    bool hasOpponent() const override { return opponent; }
    float getOpponentX() const override { return opponentX; }
    bool isOpponentAmberLit() const override { return opponentAmber; }
    bool isOpponentRedLit() const override { return opponentRed; }
    VykDynamics::BaseCarInterface* getTowedCar() override { return towed; }
    VykDynamics::BaseCarInterface* getOpposingTowVehicle() override { return otherTow; }

    Car& car;
    float axleOffset = 6.0f;
    float stagingLength = 6.0f;
    float brakeLevel = 0.0f;
    float fuelFlow = 1.0f;
    bool ignitionOn = true;
    bool lineLockActive = false;
    float runDistance = 0.0f;
    bool spinning = false;
    bool topFuel = false;
    float brakeScale = 1.0f;
    bool laneFlag = false;
    VykAi::AiTreeLamps lamps;
    bool opponent = false;
    float opponentX = 0.0f;
    bool opponentAmber = false;
    bool opponentRed = false;
    VykDynamics::BaseCarInterface* towed = nullptr;
    VykDynamics::BaseCarInterface* otherTow = nullptr;
};

// Starts the shared generators the drivers draw from (reaction delays, skipped pulses, pauses)
// from one state, so that a test's draws never depend on what the tests run before it drew.
inline void seedSharedGenerators() {
    VykMath::crtSrand(1);
    VykMath::setRandomSeed(0);
    VykMath::PseudoRandomNumber::reseed(VykMath::PseudoRandomNumber::getSingletonPtr()->seed);
}

// A car on a race clock under a running fake master clock, with the shared generators seeded.
struct ClockedCar {
    ClockedCar() : raceClock(VykTime::TimerFactory::createClock(&clocks.master)) {
        seedSharedGenerators();
        raceClock->start();
        car.clock = raceClock;
    }
    ~ClockedCar() { VykTime::TimerFactory::destroyClock(raceClock); }
    ClockedCar(const ClockedCar&) = delete;
    ClockedCar& operator=(const ClockedCar&) = delete;
    std::unique_ptr<View> view() { return std::make_unique<View>(car); }

    VykDynamicsTest::ClockFixture clocks;
    VykTime::Clock* raceClock;
    Car car;
};

// A logger keeping each declared channel's name and logger parameters (bytes, scale, minimum,
// maximum; empty for other parameters) and each sampled value.
struct ChannelLog : VykTelemetry::DataLogger {
    explicit ChannelLog(int key) : DataLogger(key) {}
    int addFloatChannel(const std::string& name, int& channelKey, const VykTelemetry::ChannelParameters* parameters) override {
        const auto* k = dynamic_cast<const VykTelemetry::KorvexChannelParameters*>(parameters);
        names.push_back(name);
        rows.push_back(k != nullptr ? std::vector<float>{k->numBytes, k->scale, k->min, k->max} : std::vector<float>{});
        channelKey = 0;
        values.push_back(0.0f);
        return int(names.size()) - 1;
    }
    int updateFloatChannel(int index, int, float value, float) override {
        values[std::size_t(index)] = value;
        return index;
    }
    void update(int, float) override {}
    void startDataSet(const std::string&, int) override {}
    void addTag(const std::string&, const std::string&) override {}
    std::vector<std::string> names;
    std::vector<std::vector<float>> rows;
    std::vector<float> values;
};

} // namespace AiTest
