/*
 * Ties together one car's contact points, collision box, chassis and motion models (full, simple,
 * towed and replay). The switch functions let the base class change over first and then carry
 * wheel poses and, where the new motion needs them, engine speed and gear across. stepPass2 turns
 * the step's contacts into collision messages, which pass through onCollisionMessage before they
 * are broadcast. Much of the class works through _chassis, which may be null: getters then fall
 * back on the car's own values or neutral ones, and setters do nothing.
 */
#include "dynamics/motion/car.h"

#include "collision/collision_analyzer.h"
#include "collision/collision_body.h"
#include "collision/collision_message.h"
#include "collision/collider.h"
#include "collision/contact_record.h"
#include "collision/responsive_body.h"
#include "collision/surface_type.h"
#include "collision/skeleton_volume.h"
#include "dynamics/motion/car_motion.h"
#include "dynamics/motion/ground_vehicle_motion.h"
#include "dynamics/motion/non_network_gv_motion.h"
#include "dynamics/motion/simple_gv_motion.h"
#include "dynamics/motion/towed_gv_motion.h"
#include "dynamics/vehicle/aerodynamics.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/fuel_tank.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/vehicle/wheel.h"
#include "engine/scene/qm_av_object.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VykDynamics {

Car::Car() {
    setWheelCount(kCarWheels);
    _registerContactSegments();
}

Car::Car(BaseCarInterface* car, VehicleDynamicsSimulator* simulator) : GroundVehicle(car), _simulator(simulator) {
    // The car runs on its simulator's clock: without it the motions' time never advanced.
    if (simulator != nullptr)
        setClock(simulator->getClock());
    setWheelCount(kCarWheels);
    _registerContactSegments();
}

Car::~Car() {
    // The replay motion refers to the car: it goes while the car is whole.
    if (_replayMotion != nullptr)
        setExtraMotion(nullptr);
    _replayMotion.reset();
    // The volume was given the addresses of these member segments, so they have to be taken out
    // before the car's memory goes.
    if (VykCollision::Detection::SkeletonVolume* volume = getVolume())
        for (const VykCollision::Detection::LineSeg& segment : _segments)
            volume->removeSegment(&segment);
}

// --- contact segments ---------------------------------------------------------------------------

void Car::_registerContactSegments() {
    VykCollision::Detection::SkeletonVolume* volume = getVolume();
    for (int i = 0; i < kContactPoints; ++i) {
        const QmPoint3 p(_contactPoints[i][0], _contactPoints[i][1], _contactPoints[i][2]);
        // Head and tail are the same point: a contact point is a segment of zero length.
        _segments[i].setTail(p);
        _segments[i].setHead(p);
        // The body corners get no flag; the points before and after them are marked with
        // kPassSkippedSegment.
        _segments[i].setFlags(i < kFirstBodyCorner || i > kLastBodyCorner ? kPassSkippedSegment : 0u);
        if (volume != nullptr)
            volume->addSegment(&_segments[i]);
    }
    computeBodyBox();
}

// Moves the contact points by the centre of mass offset and rebuilds what depends on them:
// segments, bounding radius and body box. The shift goes into a local copy while _contactPoints
// stays as it was, so repeated calls do not add up.
void Car::prepareContactPoints() {
    const float* shift = comOffset();
    float points[kContactPoints][3];
    for (int i = 0; i < kContactPoints; ++i) {
        for (int k = 0; k < 3; ++k)
            points[i][k] = _contactPoints[i][k] + shift[k];
        // Flattens the body corners to the height of the centre of mass, whatever height the table
        // gives them.
        if (i >= kFirstBodyCorner && i <= kLastBodyCorner)
            points[i][2] = 0.0f;
    }
    VykCollision::Detection::SkeletonVolume* volume = getVolume();
    // The radius is the largest distance from the first body corner, not from the car's centre.
    // With that corner at (3, 10, 0) and the farthest point at (-3, -10, 0) it is sqrt(36 + 400),
    // about 20.9. The negative start value does not survive, because the corner's distance to
    // itself is 0.
    float radius = -1000000.0f;
    for (int i = 0; i < kContactPoints; ++i) {
        const QmPoint3 p(points[i][0], points[i][1], points[i][2]);
        _segments[i].setTail(p);
        _segments[i].setHead(p);
        if (volume != nullptr)
            volume->addSegment(&_segments[i]);  // already present: refused, nothing doubles
        float d2 = 0.0f;
        for (int k = 0; k < 3; ++k)
            d2 += (points[i][k] - points[kFirstBodyCorner][k]) * (points[i][k] - points[kFirstBodyCorner][k]);
        radius = std::max(radius, std::sqrt(d2));
    }
    setBoundingRadius(radius);
    computeBodyBox();
}

// Reads the segments' heads, so it must run after they have been placed; both callers do it last.
void Car::computeBodyBox() {
    // Across and along the car, the box spans the four body corners. Taken from the right front
    // and the left rear alone, a dragster's box (its nose 2.4 ft wide, its tail 5.6 ft) ended at
    // the nose's width on the right, so the other car's corners sank in beside its tail unseen.
    float lower[2] = {_segments[kFirstBodyCorner].getHead().x, _segments[kFirstBodyCorner].getHead().y};
    float upper[2] = {lower[0], lower[1]};
    for (int i = kFirstBodyCorner + 1; i <= kLastBodyCorner; ++i) {
        const QmPoint3& p = _segments[i].getHead();
        lower[0] = std::min(lower[0], p.x), upper[0] = std::max(upper[0], p.x);
        lower[1] = std::min(lower[1], p.y), upper[1] = std::max(upper[1], p.y);
    }
    for (int k = 0; k < 2; ++k) {
        _bodyBoxCentre[k] = 0.5f * (lower[k] + upper[k]);
        _bodyBoxHalf[k] = 0.5f * (upper[k] - lower[k]);
    }
    // Up the car, the box reaches from the body corners' height to the roof's as far below them
    // as above: the other car's corners stand at its own centre of mass's height, and with the
    // box's floor at this car's corners a car standing a hundredth of a foot lower passed its
    // corners under the box, and the two cars ran into each other unseen.
    const float corners = _segments[5].getHead().z;
    _bodyBoxCentre[2] = corners;
    // With the corners at 0 and the roof at 2.5 the box is centred on 0 with a half height of 2.5,
    // reaching from -2.5 to 2.5. The absolute value keeps the half extent from going negative.
    _bodyBoxHalf[2] = std::fabs(_segments[8].getHead().z - corners);
    // The outline: the body box, its axes the body's.
    for (int k = 0; k < 3; ++k) {
        // The centre goes into elements 0 to 2 of the outline and the half extents into 12 to 14;
        // the elements between are not written here.
        _collisionOutline[k] = _bodyBoxCentre[k];
        _collisionOutline[12 + k] = _bodyBoxHalf[k];
    }
}

// Takes ownership of the motion. The old one is unhooked before the assignment destroys it, so the
// base class is not left with a pointer to a dead object. A null argument just removes the replay
// motion.
void Car::adoptReplayMotion(std::unique_ptr<MotionModels::ReplayGVMotion> motion) {
    if (_replayMotion != nullptr)
        setExtraMotion(nullptr);
    _replayMotion = std::move(motion);
    setExtraMotion(_replayMotion.get());
}

MotionModels::NonNetworkGVMotion* Car::getNormalMotion() const {
    return dynamic_cast<MotionModels::NonNetworkGVMotion*>(getFullMotion());
}

// The pointer leads into the full motion itself, so it should be fetched again when needed rather
// than kept past a change of motion. It is null when the full motion is not a CarMotion.
MotionModels::CarMotionState* Car::getMotionState() const {
    auto* motion = dynamic_cast<MotionModels::CarMotion*>(getFullMotion());
    return motion != nullptr ? &motion->state() : nullptr;
}

TowHitch* Car::getTowHitch() { return _towed != nullptr ? &_towed->hitch() : nullptr; }

// Keeps a typed second pointer beside the base class's one, which getTowHitch depends on. A motion
// of another type, or null, leaves _towed null, and the car then has no hitch.
void Car::setTowedMotion(MotionModels::VehicleMotion* motion) {
    GroundVehicle::setTowedMotion(motion);
    _towed = dynamic_cast<MotionModels::TowedGVMotion*>(motion);
}

// Wheels 0 and 1 are the front axle and 2 and 3 the rear; even numbers are on the right. The
// result is in body axes, with the spring at its static travel when loaded and at its full length
// otherwise. Without an axle the positions stored by setWheelPosition are used instead.
void Car::getWheelPosition(int i, bool loaded, float* out) const {
    const VehicleSubSystems::SuspensionSystem* axle = getSuspensionSystem(i < 2);
    if (axle == nullptr) {
        std::copy_n(_wheelPosition[loaded ? 1 : 0][i], 3, out);
        return;
    }
    using VehicleSubSystems::SuspensionSystem;
    const bool right = i % 2 == 0;
    const VehicleSubSystems::SpringDamper* spring = right ? axle->getRightSpringDamper() : axle->getLeftSpringDamper();
    const float travel = spring == nullptr ? 0.0f : loaded ? spring->getStaticTravel() : spring->getMaxLength();
    const float halfTrack = 0.5f * axle->getProp(SuspensionSystem::kTrackWidth);
    out[0] = right ? halfTrack : -halfTrack;
    out[1] = axle->getProp(SuspensionSystem::kAxlePosition);
    // The wheel hangs below its mounting: an axle height of 0.5 and a travel of 0.8 put it at
    // -0.3.
    out[2] = axle->getProp(SuspensionSystem::kAxleHeight) - travel;
}

// Stored values take effect only while the wheel's axle is missing; otherwise getWheelPosition
// works from the suspension.
void Car::setWheelPosition(int i, bool loaded, const float* position) {
    std::copy_n(position, 3, _wheelPosition[loaded ? 1 : 0][i]);
}

// Hands the chassis wheels' frames to a reduced motion, which has wheel states of its own;
// _placeWheelsAtPoses is the way back. Motions that are not a GroundVehicleMotion are left alone.
void Car::_giveWheelPoses(MotionModels::VehicleMotion* motion) const {
    auto* reduced = dynamic_cast<MotionModels::GroundVehicleMotion*>(motion);
    if (reduced == nullptr || _chassis == nullptr)
        return;
    std::vector<MotionModels::WheelState*>& states = reduced->wheelStates();
    // Stops at the shorter of the two sets, so a motion with fewer wheel states is not overrun.
    for (int i = 0; i < kCarWheels && std::size_t(i) < states.size(); ++i)
        if (const VehicleSubSystems::Wheel* wheel = _chassis->getWheel(static_cast<WheelIndex>(i)))
            states[std::size_t(i)]->pose = wheel->getWheelFrame();
}

void Car::_placeWheelsAtPoses(MotionModels::VehicleMotion* motion) const {
    auto* reduced = dynamic_cast<MotionModels::GroundVehicleMotion*>(motion);
    if (reduced == nullptr || _chassis == nullptr)
        return;
    const std::vector<MotionModels::WheelState*>& states = reduced->wheelStates();
    for (int i = 0; i < kCarWheels && std::size_t(i) < states.size(); ++i)
        if (VehicleSubSystems::Wheel* wheel = _chassis->getWheel(static_cast<WheelIndex>(i)))
            wheel->placeAtPose(states[std::size_t(i)]->pose);
}

void Car::switchFullToSimple() {
    GroundVehicle::switchFullToSimple();
    auto* simple = dynamic_cast<MotionModels::SimpleGVMotion*>(getSimpleMotion());
    if (simple == nullptr)
        return;
    _giveWheelPoses(simple);
    simple->setEngineRpm(getEngineSpeed());
    if (const VehicleSubSystems::Transmission* t = _chassis != nullptr ? _chassis->getTransmission() : nullptr)
        simple->setGear(t->_currentGear);
    const MotionModels::NonNetworkGVMotion* full = getNormalMotion();
    // The car counts as on the ground with three or more contacts. Without a normal full motion it
    // counts as off the ground.
    simple->_onGroundChanged(full != nullptr && full->getContactTally() > 2);
}

// The simple motion's wheel poses, engine speed and gear return to the chassis. Wheel spin and
// shaft speeds are not among them; _resumeDriveLine works these out again from the car's speed.
void Car::switchSimpleToFull() {
    GroundVehicle::switchSimpleToFull();
    _placeWheelsAtPoses(getSimpleMotion());
    const auto* simple = dynamic_cast<const MotionModels::SimpleGVMotion*>(getSimpleMotion());
    if (simple != nullptr)
        _resumeDriveLine(simple->getEngineRpm(), simple->getGear());
}

void Car::switchFullToTowed() {
    GroundVehicle::switchFullToTowed();
    _giveWheelPoses(getTowedMotion());
    // A towed car's collision body is taken off the analyzer; switchTowedToFull and
    // switchTowedToSimple put it back.
    _attachCollisionBody(false);
}

void Car::switchTowedToFull() {
    GroundVehicle::switchTowedToFull();
    _placeWheelsAtPoses(getTowedMotion());
    // A car coming off tow has a stopped engine and no gear, though its wheels still get the spin
    // that fits its speed.
    _resumeDriveLine(0.0f, VehicleSubSystems::GEAR_NEUTRAL);
    _attachCollisionBody(true);
}

// Passes poses from one reduced motion to another without going through the chassis wheels. If
// either side is not a GroundVehicleMotion nothing is copied.
void Car::_copyWheelPoses(const MotionModels::VehicleMotion* from, MotionModels::VehicleMotion* to) {
    const auto* source = dynamic_cast<const MotionModels::GroundVehicleMotion*>(from);
    auto* target = dynamic_cast<MotionModels::GroundVehicleMotion*>(to);
    if (source == nullptr || target == nullptr)
        return;
    const std::vector<MotionModels::WheelState*>& in = source->wheelStates();
    std::vector<MotionModels::WheelState*>& out = target->wheelStates();
    for (std::size_t i = 0; i < in.size() && i < out.size(); ++i)
        out[i]->pose = in[i]->pose;
}

void Car::switchSimpleToTowed() {
    GroundVehicle::switchSimpleToTowed();
    _copyWheelPoses(getSimpleMotion(), getTowedMotion());
    _attachCollisionBody(false);
}

void Car::switchTowedToSimple() {
    GroundVehicle::switchTowedToSimple();
    _copyWheelPoses(getTowedMotion(), getSimpleMotion());
    if (auto* simple = dynamic_cast<MotionModels::SimpleGVMotion*>(getSimpleMotion())) {
        simple->setEngineRpm(0.0f);
        simple->setGear(0);
    }
    _attachCollisionBody(true);
}

bool Car::reset() {
    const auto* carMotion = dynamic_cast<const MotionModels::CarMotion*>(getFullMotion());
    // Readiness is asked of the full motion, but the reset below goes to whichever motion is
    // active. A false result means that nothing was changed.
    if (carMotion == nullptr || !carMotion->isReady())
        return false;
    if (MotionModels::VehicleMotion* motion = getActiveMotion())
        motion->reset();
    onContact(0);  // any kind but 2 and 3 clears the ground contact time
    _collisionFlags = 0;
    return true;
}

void Car::refreshBodyFrame() {
    // For a pure rotation the transpose is the inverse, so the copy turns world vectors into body
    // axes. It is rebuilt here before the body velocity is derived again.
    orientationCopy().assign(pose());
    orientationCopy().transpose();
    bodyVelocityFromWorld();
}

VykCollision::CollisionAnalyzer* Car::getCollisionAnalyzer() const {
    return _simulator != nullptr ? _simulator->getCollisionAnalyzer() : nullptr;
}

// Attaching without an analyzer changes nothing, whereas detaching works with or without one.
void Car::_attachCollisionBody(bool attach) {
    const MotionModels::VehicleMotion* full = getFullMotion();
    VykCollision::CollisionBody* body = full != nullptr ? full->getCollisionBody() : nullptr;
    if (body == nullptr)
        return;
    VykCollision::CollisionAnalyzer* analyzer = getCollisionAnalyzer();
    if (attach && analyzer != nullptr)
        body->setAnalyzer(analyzer);
    else if (!attach)
        body->setAnalyzer(nullptr);
}

// Gives the whole drive line speeds that agree with the car's present motion, so that the full
// motion does not start with standing wheels under a moving car. The order follows the
// dependencies: forward speed, then pinion, then wheels and transmission input. Without an engine
// nothing is touched, not even the wheels.
void Car::_resumeDriveLine(float engineSpeed, std::int32_t gear) {
    using namespace VehicleSubSystems;
    Engine* engine = _chassis != nullptr ? _chassis->getEngine() : nullptr;
    if (engine == nullptr)
        return;
    engine->engineSpeed = engineSpeed;
    engine->engineSpeedRate = 0.0f;
    engine->launchFlags[0] = engine->launchFlags[1] = false;
    engine->tractionFactor = 1.0f;
    Transmission* transmission = _chassis->getTransmission();
    if (transmission != nullptr) {
        // The gear is stored first because refreshInGear takes no argument and can only go by the
        // transmission's own state.
        transmission->_currentGear = gear;
        transmission->refreshInGear();
    }
    // The body's forward speed, from the shared world velocity and the pose's forward axis.
    const float* forwardAxis = pose().row(1);
    const float* v = worldVelocity();
    // The dot product keeps just the part of the velocity along the car, and it is negative when
    // the car rolls backwards.
    const float forward = v[0] * forwardAxis[0] + v[1] * forwardAxis[1] + v[2] * forwardAxis[2];
    // The driven wheels turn with the pinion at the mean rolling radius of the two; the others
    // roll at their own.
    constexpr float kRpmPerRadPerSecond = 60.0f / (2.0f * 3.14159265f);
    float pinion = 0.0f;
    Differential* differential = _chassis->getDifferential();
    if (differential != nullptr) {
        const bool bothWheels = differential->getLeftWheel() != nullptr && differential->getRightWheel() != nullptr;
        const float radius = bothWheels ? differential->getMeanTireRadius() : 0.0f;
        const float spin = radius > 0.0f ? forward / radius : 0.0f;
        // At 100 ft/s and a radius of 1.5 ft the spin is 66.7 rad/s, or about 637 rpm; a ratio of
        // 3 makes it about 1910 rpm at the pinion. With a wheel missing, or a radius of 0, the
        // pinion gets 0.
        pinion = spin * kRpmPerRadPerSecond * differential->getRatio();
        differential->_pinionAcceleration = 0.0f;
        if (differential->isLocked && bothWheels)
            differential->setPinionShaftRPM(pinion);
        else
            differential->_pinionSpeed = pinion;
        // Previous and present speed are made equal so that the first step sees no sudden change;
        // the wheels get the same treatment below.
        differential->_previousPinionSpeed = differential->_pinionSpeed;
    }
    for (int i = 0; i < kCarWheels; ++i) {
        Wheel* wheel = _chassis->getWheel(static_cast<WheelIndex>(i));
        if (wheel == nullptr)
            continue;
        // Wheels on a locked differential are passed over here: their spin is left to
        // setPinionShaftRPM above, and a rate from their own radius would undo the shared one.
        const bool driven = differential != nullptr && differential->isLocked &&
                            (wheel == differential->getLeftWheel() || wheel == differential->getRightWheel());
        if (!driven) {
            const float radius = wheel->_tire.getRollingRadius();
            wheel->_spinRate = radius > 0.0f ? forward / radius : 0.0f;
        }
        wheel->_previousSpinRate = wheel->_spinRate;
        wheel->_spinAccn = 0.0f;
    }
    if (transmission != nullptr) {
        // In neutral the input shaft turns with the engine. In gear it follows the wheels: a gear
        // ratio of 2 and a pinion at 1910 rpm give 3820.
        transmission->_inputSpeed =
            gear == GEAR_NEUTRAL ? engineSpeed : transmission->getGearRatio(gear) * pinion;
        transmission->_inputAcceleration = 0.0f;
    }
    // Comes last, when engine and input shaft have their speeds. The two need not agree, for
    // example 6000 against 3820 rpm.
    if (Clutch* clutch = _chassis->getClutch())
        clutch->beginSlip();
}

VehicleSubSystems::SuspensionSystem* Car::getSuspensionSystem(bool front) const {
    VehicleSubSystems::SuspensionSystem* chassisAxle =
        _chassis == nullptr ? nullptr : front ? _chassis->getFrontSuspension() : _chassis->getRearSuspension();
    // The chassis's axle takes precedence; the car's own entry, 0 for front and 1 for rear, is the
    // fallback.
    return chassisAxle != nullptr ? chassisAxle : _suspension[front ? 0 : 1];
}

float Car::getWheelbase() const {
    // A chassis wheelbase of 0 counts as not set. getDragArea has no such test and returns a
    // reference area of 0 as it is.
    return _chassis != nullptr && _chassis->getWheelbase() > 0.0f ? _chassis->getWheelbase() : _wheelbase;
}

float Car::getDragArea() const {
    const VehicleSubSystems::Aerodynamics* aero = _chassis != nullptr ? _chassis->getAerodynamics() : nullptr;
    return aero != nullptr ? aero->getReferenceDragArea() : _dragArea;
}

// Works out how the car sits at rest: the return value is the height of the body's origin over the
// ground, and cosine and sine describe the pitch. With an axle missing, or both at the same place,
// it returns 0 and a level attitude.
float Car::computeStaticAttitude(float& cosine, float& sine) const {
    using VehicleSubSystems::SuspensionSystem;
    constexpr float kHalfGravity = 16.087f;  // ft/s², each wheel of an axle carries half
    cosine = 1.0f;
    sine = 0.0f;
    const SuspensionSystem* front = getSuspensionSystem(true);
    const SuspensionSystem* rear = getSuspensionSystem(false);
    if (front == nullptr || rear == nullptr)
        return 0.0f;
    const float frontY = front->getProp(SuspensionSystem::kAxlePosition);
    const float rearY = rear->getProp(SuspensionSystem::kAxlePosition);
    const float wheelbase = frontY - rearY;
    if (wheelbase == 0.0f)
        return 0.0f;
    const float frontUnsprung = front->getProp(SuspensionSystem::kUnsprungMass);
    const float rearUnsprung = rear->getProp(SuspensionSystem::kUnsprungMass);
    const float sprung = const_cast<Car*>(this)->mass() - frontUnsprung - rearUnsprung;
    // The height of an axle's right wheel centre line above the ground under its static load.
    const auto axleHeight = [](const SuspensionSystem& axle, float load, float unsprung) {
        const VehicleSubSystems::SpringDamper* spring = axle.getRightSpringDamper();
        const float stiffness = spring != nullptr ? spring->getProp(VehicleSubSystems::SpringDamper::kSpringRate) : 0.0f;
        // A missing spring or a rate of 0 counts as no deflection, which also avoids dividing by
        // zero; the tyre is handled the same way.
        const float deflection = stiffness > 0.0f ? load / stiffness : 0.0f;
        const VehicleSubSystems::Wheel* wheel = axle.getRightWheel();
        const float radius = wheel != nullptr ? wheel->_tire.getRollingRadius() : 0.0f;
        const float tireRate = wheel != nullptr ? wheel->_tireRate : 0.0f;
        // The tyre carries the wheel's share of the unsprung mass on top of the spring's load.
        const float squash = tireRate > 0.0f ? (load + unsprung * kHalfGravity) / tireRate : 0.0f;
        return radius - (deflection + axle.getProp(SuspensionSystem::kAxleHeight)) - squash;
    };
    // The nearer axle carries more. With the front at 6 and the rear at -4 the wheelbase is 10, so
    // the front gets 1 - 0.6 = 0.4 of the sprung weight and the rear 0.6. The shares add up to 1
    // only while the origin lies between the axles.
    const float frontLoad = (1.0f - std::fabs(frontY) / wheelbase) * sprung * kHalfGravity;
    const float rearLoad = (1.0f - std::fabs(rearY) / wheelbase) * sprung * kHalfGravity;
    const float frontHeight = axleHeight(*front, frontLoad, frontUnsprung);
    const float rearHeight = axleHeight(*rear, rearLoad, rearUnsprung);
    const float slope = (frontHeight - rearHeight) / wheelbase;
    cosine = 1.0f / std::sqrt(1.0f + slope * slope);
    sine = slope * cosine;
    // Follows the slope from the rear axle to the origin, then takes the distance square to the
    // sloping line. Heights of 1.2 in front and 1.0 behind over 10 ft give a slope of 0.02; with
    // the rear at -4 the result is 1.08 * 0.9998, about 1.08.
    return (rearHeight - rearY * slope) * cosine;
}

float Car::getEngineSpeed() const {
    const VehicleSubSystems::Engine* engine = _chassis != nullptr ? _chassis->getEngine() : nullptr;
    return engine != nullptr ? engine->engineSpeed : 0.0f;
}

void Car::stepPass2() {
    GroundVehicle::stepPass2();
    // The car motion's burn-out phase is the clutch's: both automatic clutch sequences raise
    // their burn-out flag for it.
    MotionModels::CarMotionState* state = getMotionState();
    const VehicleSubSystems::Clutch* clutch = _chassis != nullptr ? _chassis->getClutch() : nullptr;
    // Has to be set before the contacts are handled, since onCollisionMessage reads burnoutPhase
    // to judge roof contacts.
    if (state != nullptr && clutch != nullptr)
        state->burnoutPhase = clutch->_burnout;
    BaseCarInterface* game = getCarInterface();
    for (std::int32_t i = 0; i < getContactCount(); ++i) {
        const BodyContact& record = getContact(i);
        // A body that is not a Car gives null here, and its side of the message then carries id 0
        // and no surface.
        const auto* other = dynamic_cast<const Car*>(record.otherBody);
        BaseCarInterface* otherGame = other != nullptr ? other->getCarInterface() : nullptr;
        VykCollision::CollisionMessage message;
        message.firstEntityId = game != nullptr ? game->getId() : 0;
        message.secondEntityId = otherGame != nullptr ? otherGame->getId() : 0;
        message.firstSurface = game != nullptr ? game->getSceneNode() : nullptr;
        message.secondSurface = otherGame != nullptr ? otherGame->getSceneNode() : nullptr;
        message.point = QmPoint3(record.point[0], record.point[1], record.point[2]);
        message.closingSpeed = record.reportScalar;
        message.colliderPointIndex = record.partIndex;
        // The car sees the message before anyone else because it may still change it:
        // onCollisionMessage can set the closing speed to 0.
        onCollisionMessage(&message);
        message.broadcast();
    }  // the message releases both node references as it goes
}

// Looks up the material pair for a hit before the base class handles it. The struck part is found
// by name under this car's scene node, while the other surface comes from the owner of the probing
// collider. If any link on this car's side is missing, the contact keeps the values it came with.
void Car::onCollision(VykCollision::ContactData* contact) {
    const VykCollision::CollisionHit* hit = contact != nullptr ? contact->hit : nullptr;
    BaseCarInterface* game = getCarInterface();
    QmAVObject* scene = game != nullptr ? game->getSceneNode() : nullptr;
    const char* part = hit != nullptr && hit->hitObject != nullptr ? hit->hitObject->NameString() : nullptr;
    QmAVObject* node = scene != nullptr && part != nullptr ? scene->FindObjectByName(part) : nullptr;
    const VykTrack::SurfaceType* own = node != nullptr ? VykTrack::surfaceTypeOf(node) : nullptr;
    const VykCollision::ResponsiveCBody* prober = contact != nullptr && contact->collider != nullptr
                                                      ? contact->collider->getOwner()
                                                      : nullptr;
    const VykTrack::SurfaceType* other =
        prober != nullptr && prober->getSceneObject() != nullptr ? VykTrack::surfaceTypeOf(prober->getSceneObject()) : nullptr;
    // The contact needs no null test inside, because own can be found only through contact->hit.
    // The other surface may still be null when it is passed on.
    if (const VykTrack::SurfaceContact* material = own != nullptr ? own->getContact(other) : nullptr) {
        contact->e = material->restitution;
        contact->friction = material->friction;
    }
    GroundVehicle::onCollision(contact);
}

void Car::onCollisionMessage(VykCollision::CollisionMessage* message) {
    constexpr int kFirstRoof = 8;  // contact points 8..11 are the roof's
    constexpr int kLastRoof = 11;
    if (message == nullptr)
        return;
    const int kind = int(message->colliderPointIndex);
    // Each body corner has its own bit, counted from the first corner: the third one sets bit 2,
    // value 4. The bits gather until onContact or reset clears them.
    if (kind >= kFirstBodyCorner && kind <= kLastBodyCorner)
        _collisionFlags = std::uint8_t(_collisionFlags | (1u << (kind - kFirstBodyCorner)));
    else if (kind >= kFirstRoof && kind <= kLastRoof) {
        // During a burn-out a roof contact is reported with no closing speed. Without a CarMotion
        // there is no phase to ask, and the speed stays.
        const MotionModels::CarMotionState* state = getMotionState();
        if (state != nullptr && state->burnoutPhase)
            message->closingSpeed = 0.0f;
    }
}

void Car::onContact(std::int32_t kind) {
    // Clears the corner bits for every kind, before the base class looks at which kind it is.
    _collisionFlags = 0;
    GroundVehicle::onContact(kind);
}

void Car::setEngineOutputFactor(float factor) {
    // Limits the factor to 0..1: 1.5 becomes 1 and -0.2 becomes 0. Not-a-number fails the
    // comparison and also ends as 0.
    if (VehicleSubSystems::Engine* engine = _chassis != nullptr ? _chassis->getEngine() : nullptr)
        engine->damageFactor = factor > 0.0f ? std::min(factor, 1.0f) : 0.0f;
}

void Car::shutDownEngine() {
    if (VehicleSubSystems::Engine* engine = _chassis != nullptr ? _chassis->getEngine() : nullptr)
        engine->setShutDown(true);
}

void Car::disableCylinder(std::int32_t cylinder) {
    if (VehicleSubSystems::Engine* engine = _chassis != nullptr ? _chassis->getEngine() : nullptr)
        engine->disableCylinder(int(cylinder));
}

void Car::clutchRequest() {
    if (VehicleSubSystems::Clutch* clutch = _chassis != nullptr ? _chassis->getClutch() : nullptr)
        clutch->skipToStaged();
}

void Car::setSteeringHold(bool hold) {
    if (VehicleSubSystems::SteeringSystem* steering = _chassis != nullptr ? _chassis->getSteeringSystem() : nullptr)
        steering->steeringHold = hold;
}

bool Car::getSteeringHold() const {
    const VehicleSubSystems::SteeringSystem* steering = _chassis != nullptr ? _chassis->getSteeringSystem() : nullptr;
    return steering != nullptr && steering->steeringHold;
}

std::int32_t Car::getGearNumber() const {
    const VehicleSubSystems::Transmission* transmission = _chassis != nullptr ? _chassis->getTransmission() : nullptr;
    // One less than the transmission's own number, so a stored gear of 3 is given as 2. The answer
    // 0 means either a stored gear of 1 or no transmission.
    return transmission != nullptr ? transmission->_currentGear - 1 : 0;
}

} // namespace VykDynamics
