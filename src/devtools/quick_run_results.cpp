/*
 * Steps one drag run in fixed time steps and times the car over the strip's lines, placing a
 * crossing inside its step. Both constructors carry out the whole run before they return. The loop
 * reaches the world through QuickRunPass alone, which GamePass maps onto the game's clock, driver,
 * simulator and car. The order within a pass is fixed, and the unset value of a result also tells
 * which line is timed next.
 */
#include "devtools/quick_run_results.h"

#include "core/time/clock.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "game/ai/ai_drag_car_driver.h"
#include "game/ai/ai_top_fuel_drag_car_driver.h"
#include "game/car/vorn_car.h"

#include <cmath>

namespace VykVORNX {

namespace {

constexpr float kSixtyFoot = 60.0f;       // ft
constexpr float kTrapEntry = 1254.0f;     // ft
constexpr float kFinish = 1320.0f;        // ft
constexpr float kTrapMph = 45.0f;         // 66 ft in 1 s is 45 mph
constexpr float kFullLengthRun = 10.0f;   // s: a run this long keeps stepping past the finish
constexpr float kSteadyAcceleration = 0.1f;  // ft/s², below it a crossing is timed at constant speed

// The game's side of a timed run.
class GamePass : public QuickRunPass {
public:
    // The pointers are borrowed and not freed here. Clock, simulator and driver may be null and
    // are then skipped; the car is used unchecked and has to exist.
    GamePass(VykTime::Clock* clock, VykDynamics::VehicleDynamicsSimulator* simulator, VORNCar* car,
             VykTrack::CarDriver* driver, bool topFuel)
        : _clock(clock), _simulator(simulator), _car(car), _driver(driver), _topFuel(topFuel) {}

    void advanceClock(float dt) override {
        if (_clock != nullptr)
            _clock->advance(dt);
    }
    // The flag must match the driver's real class: a driver of another kind, or a null one, gets
    // no new state, while run still marks the release.
    void releaseDriver() override {
        if (_topFuel) {
            if (auto* driver = dynamic_cast<VykAi::AiTopFuelDragCarDriver*>(_driver))
                driver->forceState(VykAi::AiTopFuelDragCarDriver::Run);
        } else if (auto* driver = dynamic_cast<VykAi::AiDragCarDriver*>(_driver)) {
            driver->forceState(VykAi::AiDragCarDriver::Run);
        }
    }
    void tickDriver() override {
        if (_driver != nullptr)
            _driver->tick();
    }
    void stepSimulation() override {
        if (_simulator == nullptr)
            return;
        _simulator->step(1);
        _simulator->step(2);
    }
    void readStrip(float& position, float& speed, float& acceleration) override {
        position = _car->getPosition()[1];
        speed = _car->getVelocity()[1];
        acceleration = _car->getAcceleration()[1];
    }
    int countDeadCylinders() override {
        int dead = 0;
        for (int i = 0; i < _car->getCylinderCount(); ++i)
            if (!_car->isCylinderIntact(i))
                ++dead;
        return dead;
    }
    float getTdet() override { return _car->getDetonationTemperature(); }
    float getRpm() override { return _car->getEngineRpm(); }

private:
    VykTime::Clock* _clock;
    VykDynamics::VehicleDynamicsSimulator* _simulator;
    VORNCar* _car;
    VykTrack::CarDriver* _driver;
    bool _topFuel;
};

} // namespace

QuickRunResults::QuickRunResults(VykTime::Clock* clock, VykDynamics::VehicleDynamicsSimulator* simulator, VORNCar* car,
                                 VykTrack::CarDriver* driver, float lineOffsetInches, float halfRollout,
                                 float extraInches, bool topFuelDriver, float holdTime, float runLength, float fps)
    : _startDistance(extraInches / 12.0f + 2.0f * halfRollout), _lineOffset(lineOffsetInches / 12.0f) {
    GamePass pass(clock, simulator, car, driver, topFuelDriver);
    run(pass, holdTime, runLength, fps);
}

QuickRunResults::QuickRunResults(QuickRunPass& pass, float lineOffsetInches, float halfRollout, float extraInches,
                                 float holdTime, float runLength, float fps)
    : _startDistance(extraInches / 12.0f + 2.0f * halfRollout), _lineOffset(lineOffsetInches / 12.0f) {
    run(pass, holdTime, runLength, fps);
}

float QuickRunResults::crossingTimeOffset(float overshoot, float v, float a) {
    // A car that stands or rolls back gives no speed to divide by, so the crossing is put at the
    // end of the step.
    if (v <= 0.0f)
        return 0.0f;
    if (a > kSteadyAcceleration)
        return v / a * (std::sqrt(1.0f + 2.0f * a * overshoot / (v * v)) - 1.0f);
    // Braking lands here too. At 400 ft/s and 2 ft past the line this gives 0.005 s.
    return overshoot / v;
}

void QuickRunResults::run(QuickRunPass& pass, float holdTime, float runLength, float fps) {
    // The negated test also turns away a NaN frame rate; the results then keep their initial
    // values.
    if (runLength <= 0.0f || !(fps > 0.0f))
        return;
    const float dt = 1.0f / fps;
    // With a startDistance of 2 ft and a lineOffset of 3 ft, h is 2 ft and the finish is timed
    // 1318 ft from the release position.
    const float h = _lineOffset - _startDistance / 2.0f;
    bool released = false;
    float t = 0.0f;
    while (true) {
        // Stages: clock, release, driver, simulation, then the timing of the new state.
        pass.advanceClock(dt);
        // The release comes before the driver's tick, so the driver acts on the new state in this
        // same step. The release time is the start of the step, as t has not advanced yet.
        if (!released && t >= holdTime) {
            pass.releaseDriver();
            float y = 0.0f, v = 0.0f, a = 0.0f;
            pass.readStrip(y, v, a);
            _startPosition = y;
            _releaseTime = t;
            released = true;
        }
        pass.tickDriver();
        pass.stepSimulation();
        t += dt;

        float y = 0.0f, v = 0.0f, a = 0.0f;
        pass.readStrip(y, v, a);
        const float s = y - _startPosition;
        const auto cross = [&](float line) { return t - crossingTimeOffset(s - line, v, a); };
        // Before the release _startPosition is still -9999, which would put s far past the first
        // lines.
        if (_releaseTime > 0.0f) {
            if (_reactionTime <= 0.0f) {
                if (s > _startDistance)
                    _reactionTime = cross(_startDistance) - _releaseTime;
            } else if (_time60 <= 0.0f) {
                if (s > kSixtyFoot - h)
                    _time60 = cross(kSixtyFoot - h) - (_releaseTime + _reactionTime);
            } else if (_trapEntryTime <= 0.0f) {
                if (s > kTrapEntry - h)
                    _trapEntryTime = cross(kTrapEntry - h);
            } else if (_elapsedTime <= 0.0f && s > kFinish - h) {
                const float c = cross(kFinish - h);
                _elapsedTime = c - (_releaseTime + _reactionTime);
                // Both times are taken with the same h, so it cancels out: 0.2 s between them
                // gives 45 / 0.2 = 225 mph.
                _trapSpeed = kTrapMph / (c - _trapEntryTime);
            }
        }

        // After the finish: the engine's state, and a short run ends here.
        if (_elapsedTime > 0.0f) {
            // With a runLength of 10 s or more these are overwritten on each later pass and end up
            // describing the last step, not the finish.
            _deadCylinders = pass.countDeadCylinders();
            _tdet = pass.getTdet();
            _rpm = pass.getRpm();
            if (runLength < kFullLengthRun)
                break;
        }
        // The limit includes the staged hold, as t counts from the first step.
        if (t >= runLength)
            break;
    }
}

} // namespace VykVORNX
