/*
 * Copies the simulated car's state into the game's car interface through one entry point, which
 * returns early when there is no car or no interface. Each publication first sends motion,
 * controls, engine and brake values, then walks the four wheels to fill the matching game tires.
 * Values fixed for the car, such as gear range and estimated top speed, are sent in a single pass
 * at the end of the first publication. Between calls the object keeps the state of the turn rate
 * filter and the flag for that single pass. Order matters, because the tire step reads back the
 * speed already written to the game. Missing subsystems either publish a neutral default or leave
 * the game's previous value alone.
 */
#include "dynamics/motion/car_state_publisher.h"

#include "core/math/operations.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/anti_roll_bar.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/ignition.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"

#include <cmath>

namespace VykDynamics::MotionModels {

namespace {

using namespace VehicleSubSystems;

constexpr float kPublishToG = 0.031080997f;             // g per ft/s²
constexpr float kMphToFeetPerSecond = 1.4666667f;
constexpr float kFeetPerSecondToMph = 0.6818182f;
constexpr float kBrakeLightPedal = 0.05f;
constexpr float kOneTimeConstant = 0.9f;
// With the half folded in, drag area times this factor times speed cubed is drag power in ft·lb/s,
// so callers must not halve it again.
constexpr float kAirFactor = 0.001189f;          // ½ · 0.002378 slug/ft³
// Multiplied by mass in slugs this gives 2% of the weight as a force in pounds: 100 slugs gives
// about 64 lb.
constexpr float kRollingFactor = 0.64348f;       // 0.02 · 32.174
constexpr float kHorsepower = 550.0f;            // ft·lb/s per hp
// Peak slips no larger than this are not used as divisors, which keeps the normalized slip from
// blowing up on a tire with no usable peak.
constexpr float kSlipReference = 0.001f;
constexpr float kSlipAngleReference = 0.0001f;
constexpr float kStandstill = 1.0f;              // ft/s
constexpr float kPublishCourseEpsilon = 0.000001f;

// Wheels in publication order: front left, front right, rear left, rear right.
constexpr WheelIndex kTireOrder[4] = {WheelIndex::LeftFront, WheelIndex::RightFront, WheelIndex::LeftRear,
                                      WheelIndex::RightRear};

// Length of a three-component vector. A NaN sum also fails the comparison, so it yields 0 instead
// of spreading into the published speed.
float speedOf(const float* v) {
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return squared > 0.0f ? std::sqrt(squared) : 0.0f;
}

} // namespace

// Finds the speed where drag power plus resistance power uses up the rated power, by solving k·v³
// + c·v = p with Newton's method in ft/s. For 600 hp, drag area 8, no driveline resistance and 100
// slugs, p is 330000, k is 0.009512 and c is 64.35. The start is about 326.2, the steps lead to
// 319.4 and then 319.2, and the result is about 218 mph.
float CarStatePublisher::estimateTopSpeed(float ratedPowerHp, float dragArea, float driveLineResistance, float mass) {
    const float p = ratedPowerHp * kHorsepower;
    const float k = dragArea * kAirFactor;
    const float c = driveLineResistance + mass * kRollingFactor;
    // Starts from the drag-only answer, which lies at or above the root when c is not negative, so
    // the steps come down smoothly. With no drag area the start is 0 and the first step lands on p
    // / c, the exact answer of the linear equation.
    float v = k != 0.0f && std::fabs(p / k) >= 0.001f ? std::cbrt(p / k) : 0.0f;
    for (int i = 0; i < 10; ++i) {
        const float slope = 3.0f * k * v * v + c;
        // A flat slope means there is neither drag nor resistance to balance the power; stopping
        // here avoids a division by zero and returns the current guess.
        if (std::fabs(slope) < 0.00001f)
            break;
        const float delta = -(k * v * v * v + c * v - p) / slope;
        v += delta;
        if (std::fabs(delta) <= 0.001f)
            break;
    }
    return v * kFeetPerSecondToMph;
}

// Fills one game tire from one wheel. Temperatures, pressure, load, contact and radii are sent in
// every case; slip, spin and lock depend on whether the car is held.
void CarStatePublisher::publishTire(const Wheel& wheel, BaseCarInterface& game, BaseTireInterface& tire,
                                    bool held) const {
    const Tire& t = wheel._tire;
    // The game tire's tread nodes run right, middle, left.
    Tire& nodes = const_cast<Tire&>(t);
    // The index is mirrored, so game node 0 takes tire node 2. This relies on there being no more
    // than three tread nodes; a larger count would make the index negative.
    for (int i = 0; i < BaseTireInterface::kTreadNodes; ++i)
        tire.setTreadTemperature(i, nodes.getNode(2 - i).getTemperature());
    tire.setPressure(t.hotPressure);
    tire.setSpareValue(t.wear);
    tire.setLoad(t.fz);
    tire.setWheelAngle(wheel._steer);
    const float contact[3] = {wheel._contactPointWorld.x, wheel._contactPointWorld.y, wheel._contactPointWorld.z};
    tire.setContactPoint(contact);
    // The ground under the tire as its wheel last probed it: its kind (null over untagged or no
    // ground) and its normal (world; up when no ground was found).
    tire.setSurfaceType(wheel._groundFound ? wheel._surfaceType : nullptr);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float ground[3] = {wheel._groundPlane.n.x, wheel._groundPlane.n.y, wheel._groundPlane.n.z};
    tire.setGroundNormal(wheel._groundFound ? ground : up);
    tire.setEffectiveRadius(t.getRollingRadius());
    tire.setLoadedRadius(t.getLoadedRadius());
    // A held car reports no slip and no wheel rotation, whatever the tire model computed. The
    // return keeps the code below from overwriting these zeros.
    if (held) {
        tire.setSpinning(false);
        tire.setLocked(false);
        tire.setLongitudinalSlip(0.0f);
        tire.setLateralSlip(0.0f);
        tire.setSpinRate(0.0f);
        tire.setSpinAngle(0.0f);
        return;
    }
    bool spinning = t.spinFlag;
    bool locked = t.lockFlag;
    // Slip as a fraction of the peak in its own direction, so magnitude 1 means the tire is at its
    // peak. The sign of sigma is kept: sigma -0.05 with a negative peak of -0.1 gives 0.05 / -0.1
    // = -0.5. Without a usable peak it stays 0.
    float u = 0.0f;
    if (t.sigma >= 0.0f && t.positivePeakSlip > kSlipReference)
        u = t.sigma / t.positivePeakSlip;
    else if (t.sigma < 0.0f && t.negativePeakSlip < -kSlipReference)
        u = -t.sigma / t.negativePeakSlip;
    // Below 1 ft/s slip ratios are unreliable, so flags and slip are cleared. The test uses signed
    // slip: a positive ratio of 10 or more, as with wheels spinning on a stationary car, is kept,
    // while negative slip is cleared whatever its size. The speed is the one publish wrote earlier
    // in the same call.
    if (game.getSpeed() < kStandstill && u < 10.0f) {
        spinning = locked = false;
        u = 0.0f;
    }
    tire.setSpinning(spinning);
    tire.setLocked(locked);
    tire.setLongitudinalSlip(u);
    // Unlike the longitudinal value this one has no sign, so it does not tell which way the tire
    // slides.
    tire.setLateralSlip(t.peakSlipAngle > kSlipAngleReference ? std::fabs(t.alpha) / t.peakSlipAngle : 0.0f);
    tire.setSpinRate(wheel._spinRate);
    tire.setSpinAngle(wheel._spinAngle);
}

// Sends the values that are published a single time per car motion. It uses the car without a null
// check, relying on publish having made it.
void CarStatePublisher::publishOnce(BaseCarInterface& game) {
    Chassis* chassis = _car->getChassis();
    Engine* engine = chassis != nullptr ? chassis->getEngine() : nullptr;
    Transmission* transmission = chassis != nullptr ? chassis->getTransmission() : nullptr;
    Differential* differential = chassis != nullptr ? chassis->getDifferential() : nullptr;
    if (engine != nullptr) {
        const float rated = engine->getTorqueModel().getPeakHorsepower();
        game.setEngineRatedPower(rated);
        game.setStallRpm(engine->stallSpeed);
        game.setShiftLightRpm(engine->shiftLight);
        float resistance = 0.0f;
        if (differential != nullptr && differential->getRatio() != 0.0f)
            resistance = differential->lossTorque(engine->getTorqueModel().getPeakHorsepowerRPM()) / differential->getRatio();
        // The estimate comes back in mph and is converted to ft/s for the game, the unit also used
        // for the current speed.
        const float mph = estimateTopSpeed(rated, _car->getDragArea(), resistance, _car->mass());
        game.setEstimatedTopSpeed(mph * kMphToFeetPerSecond);
    }
    if (transmission != nullptr) {
        // Index 0 stands for reverse, 1 for neutral and 2 for first. A range of 0 to 6 therefore
        // gives top gear 5 with both neutral and reverse, and a lowest index of 1 gives neutral
        // without reverse.
        game.setTopGear(transmission->_gearIndexMax - 1);
        game.setHasNeutral(transmission->_gearIndexMin < 2);
        game.setHasReverse(transmission->_gearIndexMin < 1);
    }
    const DynamicsConfig config = DynamicsConfig::read();
    game.setDynamicsSettingA(config.getData().aiModel.lateralG);
    game.setDynamicsFactor(config.getData().aiModel.brakingG);
    game.setDynamicsSettingB(kOneTimeConstant);
}

// Publishes the current state. Every subsystem pointer is null when the chassis is, so a non-null
// subsystem also proves the chassis exists; the steering block depends on that.
void CarStatePublisher::publish(const PublishInputs& inputs) {
    BaseCarInterface* game = _car != nullptr ? _car->getCarInterface() : nullptr;
    if (game == nullptr)
        return;
    Chassis* chassis = _car->getChassis();
    Engine* engine = chassis != nullptr ? chassis->getEngine() : nullptr;
    Clutch* clutch = chassis != nullptr ? chassis->getClutch() : nullptr;
    BrakeSystem* brakes = chassis != nullptr ? chassis->getBrakeSystem() : nullptr;
    SteeringSystem* steering = chassis != nullptr ? chassis->getSteering() : nullptr;
    Ignition* ignition = chassis != nullptr ? chassis->getIgnition() : nullptr;
    float* w = _car->worldVelocity();
    float* omega = _car->angularVelocity();
    // Gear, engine, clutch.
    game->setGear(_car->getGearNumber() + 1);
    game->setEngineRpm(_car->getEngineSpeed());
    game->setClutchEngagement(clutch != nullptr ? clutch->_engagement : 1.0f);
    // The engine sound's burnout input reads this.
    game->setBurnoutFlag(clutch != nullptr && clutch->_burnout);
    // Yaw rate, angles, heading and the filtered yaw value.
    game->setYawRate(-omega[2]);
    float a = 0.0f, b = 0.0f, c = 0.0f;
    _car->pose().getEulerAngles(a, b, c);
    game->setYaw(-c);
    game->setPitch(a);
    game->setRoll(b);
    // Above the threshold, heading is the direction of travel: velocity (10, 10, 0) gives
    // atan2(10, 10), about 0.785 rad. Below it the direction of travel is too poorly defined, so
    // the body's own yaw is used. Purely vertical motion has no course and gives 0.
    const float s = speedOf(w);
    if (s >= kHeadingSpeed)
        game->setHeading(std::fabs(w[0]) + std::fabs(w[1]) <= kPublishCourseEpsilon ? 0.0f
                                                                              : VykMath::wrapAngle(std::atan2(w[0], w[1])));
    else
        game->setHeading(-VykMath::wrapAngle(c));
    const float x = s < kHeadingSpeed ? -omega[2] : inputs.pathTurnRate;
    // A negative time marks a filter that has not run yet. Setting it one sub-step back gives the
    // first update a normal interval.
    if (_filterTime < 0.0f)
        _filterTime = inputs.time - inputs.subStep;
    const float elapsed = inputs.time - _filterTime;
    _filterTime = inputs.time;
    // First-order low-pass whose weight follows the elapsed time, so uneven publication intervals
    // keep the same corner frequency. With corner times elapsed at 0.01, e is about 0.939 and the
    // new input contributes about 6%. A repeated time gives e = 1 and leaves the value unchanged.
    const float e = std::exp(-2.0f * std::acos(-1.0f) * kFilterCorner * elapsed);
    _filtered = x * (1.0f - e) + e * _filtered;
    game->setTurnRate(_filtered);
    // Speed, accelerations and the body's vectors.
    game->setSpeed(s);
    game->setLongitudinalG(inputs.longAccel * kPublishToG);
    game->setLateralG(inputs.latAccel * kPublishToG);
    game->setAcceleration(_car->worldAcceleration());
    game->setVelocity(w);
    game->setAngularVelocity(omega);
    game->setAngularAcceleration(_car->angularAcceleration());
    // Steering, throttle, brake.
    if (steering != nullptr) {
        const Wheel* left = chassis->getWheel(WheelIndex::LeftFront);
        const Wheel* right = chassis->getWheel(WheelIndex::RightFront);
        game->setSteerAngles(left != nullptr ? left->_steer : 0.0f, right != nullptr ? right->_steer : 0.0f);
        game->setSteering(steering->steeringInput);
    }
    game->setThrottle(engine != nullptr ? engine->throttle : 0.0f);
    game->setBrake(brakes != nullptr ? brakes->mappedPedal : 0.0f);
    // Spin and lock flags.
    bool spinning = false;
    bool locked = false;
    for (const WheelIndex index : kTireOrder) {
        const Wheel* wheel = chassis != nullptr ? chassis->getWheel(index) : nullptr;
        if (wheel == nullptr)
            continue;
        // Only rear wheels count as driven, while a lock on any wheel counts. These are the tires'
        // raw flags, so they can be set while publishTire reports the same tire as neither
        // spinning nor locked, for a held or nearly stationary car.
        spinning = spinning || (!isFront(index) && wheel->_tire.spinFlag);
        locked = locked || wheel->_tire.lockFlag;
    }
    game->setDrivenTireSpinning(spinning);
    game->setAnyTireLocked(locked);
    // Mass and the engine's gauges.
    game->setVehicleMass(_car->mass());
    if (engine != nullptr) {
        game->setWaterTemperature(engine->getBlockNode().getTemperature());
        game->setOilTemperature(engine->getOilNode().getTemperature());
        game->setOilPressure(engine->oilPressure);
        game->setFuelLevel(engine->fuelFraction);
        game->setFuelSupplyFactor(engine->fuelValve);
        // The limiter in force, each step: a pro stock's clutch switches between the staging
        // limiter and the run's as it is let go and taken up. Published once, the value of the
        // moment the motion began held the engine sound on whichever limiter that was.
        game->setRevLimitRpm(engine->selectedRevLimiter());
    }
    // Brake lights, line lock and brake pressure, traction control.
    const bool ignitionEnabled = ignition == nullptr || ignition->isPowered();
    const float pedal = brakes != nullptr ? brakes->pedal : 0.0f;
    game->setBrakeLight(pedal > kBrakeLightPedal && ignitionEnabled);
    if (brakes != nullptr) {
        game->setLineLockOn(brakes->lineLockEngaged);
        // With the line lock engaged the front pressure is reported, since the pedal alone no
        // longer describes it.
        game->setBrakePressure(brakes->lineLockEngaged ? brakes->frontPressureFraction : pedal);
    }
    if (engine != nullptr) {
        game->setTractionControlEnabled(engine->getTractionControl().enabled);
        game->setTractionControlActed(engine->tractionControlIntervened);
        // Running for the gauges; cylinders and failures stay reported once lost.
        game->setEngineRunning(ignition != nullptr && ignition->isIgnitionOn() && engine->state != Engine::Off);
        // Each flag is combined with the game's own previous value, so a cylinder that stops
        // firing stays reported as lost even if it fires again. The engine and supercharger flags
        // below latch the same way; only a reset on the game side brings them back.
        for (std::int32_t i = 0; i < game->getCylinderCount(); ++i)
            game->setCylinderIntact(i, game->isCylinderIntact(i) && engine->isCylinderFiring(i));
        game->setEngineIntact(game->isEngineIntact() && !engine->shutDown);
        game->setSuperchargerIntact(game->isSuperchargerIntact() && !engine->blowerFailed);
        game->setEngineValueF(engine->outputPower);
    }
    // The chute as the game sees it: asked for (race control's at-rest test, the drivers, the
    // replay and the sound read it) and failed; both clear for a car without aerodynamics.
    Aerodynamics* aerodynamics = chassis != nullptr ? chassis->getAerodynamics() : nullptr;
    game->setChuteDeployed(aerodynamics != nullptr && aerodynamics->getParachute(0).isDeployRequested());
    game->setChuteFailed(aerodynamics != nullptr && aerodynamics->getParachute(0).isFailed());
    // Settings.
    if (const SuspensionSystem* front = _car->getSuspensionSystem(true))
        if (const AntiRollBar* bar = front->getAntiRollBar())
            game->setFrontAntiRollBarSetting(float(bar->getSetting()));
    if (const SuspensionSystem* rear = _car->getSuspensionSystem(false))
        if (const AntiRollBar* bar = rear->getAntiRollBar())
            game->setRearAntiRollBarSetting(float(bar->getSetting()));
    if (brakes != nullptr)
        game->setBrakeBias(float(brakes->biasSetting));
    // Tires: front left, front right, rear left, rear right as game tires 0 to 3.
    for (int i = 0; i < 4; ++i) {
        const Wheel* wheel = chassis != nullptr ? chassis->getWheel(kTireOrder[i]) : nullptr;
        BaseTireInterface* tire = game->getTire(i);
        // A missing wheel or game tire is skipped, and that tire keeps its last published values.
        if (wheel != nullptr && tire != nullptr)
            publishTire(*wheel, *game, *tire, inputs.held);
    }
    // Once per car motion.
    if (!_firstPublication) {
        // The flag becomes true once this has run, whatever subsystems were present, so an engine
        // or transmission added afterwards does not trigger another pass.
        publishOnce(*game);
        _firstPublication = true;
    }
    // 26.
    const std::int32_t mode = _car->getMotionMode();
    // Modes outside 0 to 2 are not passed on, and the game keeps the last kind it was given.
    if (mode >= 0 && mode <= 2)
        game->setMotionKind(mode);
}

} // namespace VykDynamics::MotionModels
