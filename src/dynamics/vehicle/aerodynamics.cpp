/*
 * Turns a car's velocity and the draft air around it into one force and one moment in body axes,
 * with y forward and downforce along -z. computeAirData must run first, since computeForces reads
 * the airspeed direction, angles and dynamic pressures it leaves in the members. computeForces
 * then sets the totals from the body and wings, and addParachutesAndAssists, shared by both
 * classes, adds to them and applies the airborne and damping rules. computeReferenceDrag
 * overwrites the air data, so computeAirData has to run again before the next real force
 * computation.
 */
#include "dynamics/vehicle/aerodynamics.h"

#include "core/error.h"
#include "core/math/operations.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/vehicle_local.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kMphPerFtPerSecond = 0.6818213f;
constexpr float kLiftSlopePerDegree = 0.12f;  // wing section lift slope a0
constexpr float kZeroLiftAngle = -4.0f;       // deg, alpha0
constexpr float kMaxLift = 2.16f;             // CLmax
constexpr float kPostStallSlope = -0.2f;      // per degree
constexpr float kSpanEfficiency = 0.85f;
constexpr float kSideSlope = 2.0f * Local::kPi * 0.8f;
constexpr float kSideLimit = 0.5f;
constexpr float kSideslipClamp = 0.35f;       // rad, the body's side-force angle
constexpr float kWingPitchCoefficient = -0.03f;
constexpr float kDampingPressureCap = 10000.0f;  // lb/ft²

float ramp(float x, float x0, float x1, float y0, float y1) {
    return VykMath::interpolate(false, x, x0, x1, y0, y1);
}

void gurneyIncrements(std::int32_t code, float& lift, float& drag) {
    switch (code) {
    case 2: lift = 0.0574f; drag = 0.0269f; return;
    case 3: lift = 0.0632f; drag = 0.0317f; return;
    case 4: lift = 0.0658f; drag = 0.0339f; return;
    // Any other code means no increment. Both outputs are written on every path, so values from an
    // earlier wing cannot linger.
    default: lift = 0.0f; drag = 0.0f; return;
    }
}

} // namespace

Aerodynamics::Aerodynamics() : Aerodynamics(DynamicsConfig::read()) {}

Aerodynamics::Aerodynamics(const DynamicsConfig& config) {
    loadAssists(config);
    setDerivedWingValues();
}

Aerodynamics::Aerodynamics(const Aerodynamics&) {
    throw VykError::Error("Unexpected use of copy constructor", "Aerodynamics", "Aerodynamics");
}

Aerodynamics& Aerodynamics::operator=(const Aerodynamics&) {
    throw VykError::Error("Unexpected use of operator=", "Aerodynamics", "operator=");
}

void Aerodynamics::loadAssists(const DynamicsConfig& config) {
    assistsEnabled = config.getAirborneAssists();
    assistGain = config.getAeroAssist(0);
    brakingYawGain = config.getAeroAssist(1);
    smallSteerYawGain = config.getAeroAssist(4);
    yawDampingFloor = config.getAeroAssist(5);
    speedYawGain = config.getAeroAssist(6);
    rollDamping = config.getAeroAssist(7);
    extraDownforceA = config.getAeroAssist(8);
    extraDownforceB = config.getAddDownforce();
}

void Aerodynamics::setDerivedWingValues() {
    // Everything here depends on _wing and must be recomputed when it changes. A span of 5, chord
    // of 2 and end plate height of 1 give area 10, aspect ratio 2.5, effective aspect ratio 2.5 *
    // (1 + 1.9 / 5) = 3.45 and end plate area 2. A zero span or area gives ratios of 0 instead of
    // a division by zero.
    wingArea = _wing.span * _wing.chord;
    wingAspectRatio = wingArea != 0.0f ? _wing.span * _wing.span / wingArea : 0.0f;
    wingEffectiveAspectRatio =
        wingAspectRatio * (1.0f + (_wing.span != 0.0f ? 1.9f * _wing.endPlateHeight / _wing.span : 0.0f));
    gurneyIncrements(_wing.gurneyCode, gurneyLiftIncrement, gurneyDragIncrement);
    endPlateArea = _wing.chord * _wing.endPlateHeight;
}

// Ids 11 to 20 come from the wing record, except 15, which is the derived end plate area. An
// unknown id answers 0, which a caller cannot tell from a stored zero.
float Aerodynamics::getProp(std::int32_t id) const {
    switch (id) {
    case 0: return bodyLiftCoefficient;
    case 1: return bodyDragCoefficient;
    case 2: return centreOfPressureFraction;
    case 3: return referenceArea;
    case 4: return sideForceSlope;
    case 5: return frontDownforceCoefficient;
    case 6: return frontStored[0];
    case 7: return frontStored[1];
    case 8: return frontDownforceArm;
    case 9: return frontStoredValue;
    case 10: return frontScale;
    case 11: return _wing.span;
    case 12: return _wing.chord;
    case 13: return static_cast<float>(_wing.gurneyCode);
    case 14: return _wing.endPlateHeight;
    case 15: return endPlateArea;
    case 16: return _wing.angle;
    case 17: return _wing.storedValue;
    case 18: return _wing.lever;
    case 19: return _wing.height;
    case 20: return _wing.dynamicPressureRatio;
    default: return 0.0f;
    }
}

void Aerodynamics::setBodyParameters(std::int32_t flag, float liftCoefficient, float dragCoefficient,
                                     float copFraction, float area, float slope) {
    bodyPresent = flag;
    bodyLiftCoefficient = liftCoefficient;
    bodyDragCoefficient = dragCoefficient;
    centreOfPressureFraction = copFraction;
    referenceArea = area;
    // Not a parameter: every call sets the length back to the constant. It scales the damping
    // moments.
    referenceLength = kReferenceLength;
    sideForceSlope = slope;
}

void Aerodynamics::setFrontParameters(std::int32_t flag, float downforceCoefficient, float c2, float c3, float arm,
                                      float c5, float scale) {
    frontPresent = flag;
    frontDownforceCoefficient = downforceCoefficient;
    frontStored[0] = c2;
    frontStored[1] = c3;
    frontDownforceArm = arm;
    frontStoredValue = c5;
    frontScale = scale;
}

void Aerodynamics::setWing(const WingRecord& record) {
    // The record replaces the whole wing except this one field, which keeps the value it had
    // before the call.
    const float kept = _wing.ignored;
    _wing = record;
    _wing.ignored = kept;
    setDerivedWingValues();
}

void Aerodynamics::resetParachutes() {
    _parachutes[0].reset();
    _parachutes[1].reset();
}

void Aerodynamics::setDraftAirVelocity(const float velocity[3]) {
    for (int i = 0; i < 3; ++i)
        draftAirVelocity[i] = velocity[i];
}

float Aerodynamics::frontAxleFraction() const {
    // Without an owner the fraction and the wheelbase are both 0, so the yaw moment of the body
    // vanishes.
    return _owner != nullptr ? _owner->getFrontAxleFraction() : 0.0f;
}

float Aerodynamics::wheelbase() const {
    return _owner != nullptr ? _owner->getWheelbase() : 0.0f;
}

bool Aerodynamics::airborne() const {
    // Without an owner the car counts as being on the ground.
    return _owner != nullptr && _owner->isAirborne();
}

// --- air data -----------------------------------------------------------------------------------

void Aerodynamics::computeAirData() {
    const MotionModels::CarMotionState* m = _owner != nullptr ? _owner->getMotion() : nullptr;
    float velocity[3] = {};
    float draft[3] = {};
    if (m != nullptr) {
        for (int i = 0; i < 3; ++i)
            velocity[i] = std::clamp(m->linearVelocity[i], -kVelocityClamp, kVelocityClamp);
        // The draft velocity is turned into body axes before it is subtracted from the body-axis
        // velocity. Without a motion state it is taken as already being in body axes.
        m->toBody(draftAirVelocity, draft);
    } else {
        for (int i = 0; i < 3; ++i)
            draft[i] = draftAirVelocity[i];
    }
    for (int i = 0; i < 3; ++i)
        airspeed[i] = velocity[i] - draft[i];
    const float v = std::sqrt(airspeed[0] * airspeed[0] + airspeed[1] * airspeed[1] + airspeed[2] * airspeed[2]);
    if (v > 0.0001f) {
        for (int i = 0; i < 3; ++i)
            airspeedDirection[i] = airspeed[i] / v;
    } else {
        // Too slow for a meaningful direction; a fixed unit vector avoids the division by a tiny
        // v, and the dynamic pressure is close to zero anyway.
        airspeedDirection[0] = 1.0f;
        airspeedDirection[1] = airspeedDirection[2] = 0.0f;
    }
    // Also guards the division below, since v is at least as large as this component. With almost
    // no motion along y both angles are set to 0.
    if (std::fabs(airspeed[1]) > 0.0001f) {
        angleOfAttack = std::atan2(airspeed[2], airspeed[1]);
        const float r = std::clamp(airspeed[0] / v, -1.0f, 1.0f);
        // The arcsine of r written with atan2: r = 0.6 gives atan2(0.6, 0.8) = 0.6435 rad. The
        // ends are taken separately as plus or minus a quarter turn.
        sideslip = std::fabs(r) >= 1.0f ? Local::signOf(r) * Local::kPi / 2.0f : std::atan2(r, std::sqrt(1.0f - r * r));
    } else {
        angleOfAttack = sideslip = 0.0f;
    }
    angleOfAttack = std::clamp(angleOfAttack, -Local::kPi, Local::kPi);
    sideslip = std::clamp(sideslip, -Local::kPi, Local::kPi);
    wingAngleOfAttack = _wing.angle - angleOfAttack;
    // All four pressures start equal; they are kept apart because each part of the car reads its
    // own.
    _qBody = _qFront = _qWing = _qParachute = kHalfDensity * v * v;
}

void Aerodynamics::updateAngleFactors() {
    // With growing angles the lift factors fall while the drag factor rises: sideslip takes lift
    // from 1 at 10 degrees to 0.5 at 30, and angle of attack takes lift from 1 to 0.3 and drag
    // from 1 to 3 between 20 and 45 degrees. The absolute values make both signs act alike.
    sideslipFactor = ramp(std::fabs(sideslip) * kDegreesPerRadian, 10.0f, 30.0f, 1.0f, 0.5f);
    liftAngleFactor = ramp(std::fabs(angleOfAttack) * kDegreesPerRadian, 20.0f, 45.0f, 1.0f, 0.3f);
    dragAngleFactor = ramp(std::fabs(angleOfAttack) * kDegreesPerRadian, 20.0f, 45.0f, 1.0f, 3.0f);
}

// --- forces -----------------------------------------------------------------------------------

void Aerodynamics::computeForces() {
    // Must come before any coefficient is used, because the factors follow the current angles,
    // which computeReferenceDrag also changes.
    updateAngleFactors();
    const bool aloft = assistsEnabled && airborne();
    const float* dir = airspeedDirection;

    // Body.
    const float qa = _qBody * referenceArea;
    const float lift = bodyLiftCoefficient * qa * liftAngleFactor * sideslipFactor;
    const float drag = bodyDragCoefficient * qa * dragAngleFactor;
    const float beta = std::clamp(sideslip, -kSideslipClamp, kSideslipClamp);
    float* vf = _vecVehicleForce_B;
    // With the assists on, an airborne body keeps only drag against the airspeed. Otherwise side
    // force and lift are added, and a positive lift coefficient pushes toward -z, the same way as
    // the extra downforce.
    if (aloft) {
        for (int i = 0; i < 3; ++i)
            vf[i] = -drag * dir[i];
    } else {
        vf[0] = -beta * sideForceSlope * qa - drag * dir[0];
        vf[1] = -drag * dir[1];
        vf[2] = -lift - drag * dir[2];
    }
    _vecVehicleMoment_B[0] = _vecVehicleMoment_B[1] = 0.0f;
    // The side force acts at a lever that is the difference of the two fractions times the
    // wheelbase: 0.5 and 0.4 with a wheelbase of 9 turn a side force of 100 into a moment of -90.
    // Equal fractions give none.
    _vecVehicleMoment_B[2] = -(frontAxleFraction() - centreOfPressureFraction) * wheelbase() * vf[0];

    // Front downforce.
    const float frontZ = -frontDownforceCoefficient * liftAngleFactor * sideslipFactor * _qFront * referenceArea;
    _vecFrontForce_B[0] = _vecFrontForce_B[1] = 0.0f;
    _vecFrontForce_B[2] = aloft ? 0.0f : frontZ;
    _vecFrontMoment_B[0] = frontDownforceArm * frontZ;
    _vecFrontMoment_B[1] = _vecFrontMoment_B[2] = 0.0f;

    // Rear wing.
    const float e = wingAngleOfAttack;
    const float eDeg = e * kDegreesPerRadian;
    // Lowest between 3 and 15 degrees and rising on both sides: 20 degrees gives 0.01 * 6 = 0.06,
    // and -4 degrees gives 0.01 + 7 / 140 = 0.06.
    float profileDrag = 0.01f;
    if (eDeg > 15.0f)
        profileDrag = 0.01f * (1.0f + (eDeg - 15.0f));
    else if (eDeg < 3.0f)
        profileDrag = 0.01f + (3.0f - eDeg) / 140.0f;
    const float a0 = kLiftSlopePerDegree * kDegreesPerRadian;  // per rad
    const float alpha0 = kZeroLiftAngle / kDegreesPerRadian;
    const float piAe = Local::kPi * wingEffectiveAspectRatio;
    // A finite wing has a flatter lift slope than its section: a0 is about 6.88 per radian, and an
    // effective aspect ratio of 3.45 lowers it to about 4.21. A wing without area gets slope 0 and
    // so no lift from its angle.
    const float liftSlope = piAe > 0.0f ? a0 / (a0 / piAe + 1.0f) : 0.0f;
    float cl = liftSlope * (e - alpha0);
    // Past the limit, cl drops by 0.2 for each degree beyond 14, the angle at which 0.12 per
    // degree counted from -4 reaches 2.16. If cl exceeds the limit at 20 degrees, it becomes 2.16
    // - 1.2 = 0.96.
    if (cl > kMaxLift)
        cl = kMaxLift + (eDeg - (kMaxLift + kLiftSlopePerDegree * kZeroLiftAngle) / kLiftSlopePerDegree) * kPostStallSlope;
    cl *= liftAngleFactor * sideslipFactor;
    // Induced drag uses cl after the angle factors but before the gurney lift is added, so the
    // gurney costs only its own drag increment.
    float cd = (piAe > 0.0f ? cl * cl / (piAe * kSpanEfficiency) : 0.0f) + profileDrag * dragAngleFactor;
    cl += gurneyLiftIncrement;
    cd += gurneyDragIncrement;
    float cy = kSideSlope * sideslip;
    float sideExtra = 0.0f;
    // A sideslip of 0.1 rad gives about 0.503, which is cut to 0.5 and brings in the extra end
    // plate drag.
    if (std::fabs(cy) > kSideLimit) {
        cy = Local::signOf(cy) * kSideLimit;
        sideExtra = 0.2f;
    }
    // Refers the end plate coefficients to the wing area: plates of area 2 on a wing of area 10
    // give 0.8.
    const float plates = wingArea > 0.0f ? 4.0f * endPlateArea / wingArea : 0.0f;
    cd += plates * (cy * cy / (0.4f * Local::kPi) + 0.009f + sideExtra);
    // Scaled only after the drag line above, which needs the unscaled side coefficient.
    cy = plates * cy * sideslipFactor;
    const float j = _qWing * _wing.dynamicPressureRatio * wingArea;
    const float wingLift = j * cl, wingDrag = j * cd, side = -j * cy;
    const float pitch = _wing.chord * kWingPitchCoefficient * j;
    float* rf = _vecRearForce_B;
    if (aloft) {
        for (int i = 0; i < 3; ++i)
            rf[i] = -wingDrag * dir[i];
    } else {
        rf[0] = side - wingDrag * dir[0];
        rf[1] = -wingDrag * dir[1];
        rf[2] = -wingLift - wingDrag * dir[2];
    }
    // The cross product of a lever along y with the rear force, plus the wing's own pitching
    // moment. The side force therefore gives yaw, and the y component of the force gives no
    // moment.
    _vecRearMoment_B[0] = rf[2] * _wing.lever + pitch;
    _vecRearMoment_B[1] = 0.0f;
    _vecRearMoment_B[2] = -rf[0] * _wing.lever;

    for (int i = 0; i < 3; ++i) {
        // Assigned, not added, so each call starts fresh totals; the parachutes and assists have
        // to follow.
        _vecAeroForce_B[i] = vf[i] + _vecFrontForce_B[i] + rf[i];
        _vecAeroMoment_B[i] = _vecVehicleMoment_B[i] + _vecFrontMoment_B[i] + _vecRearMoment_B[i];
    }
    addParachutesAndAssists();
}

void Aerodynamics::addParachutesAndAssists() {
    const bool grounded = !airborne();
    const bool aloft = assistsEnabled && !grounded;
    const float* dir = airspeedDirection;
    const float time = _owner != nullptr ? _owner->getTime() : 0.0f;
    for (Parachute& chute : _parachutes) {
        // Each chute gets the time and pressure before its drag and position are read. The drag
        // acts against the airspeed, and its moment is the cross product of position and force.
        chute.update(time, _qParachute);
        const float* r = chute.getPosition();
        float f[3];
        for (int i = 0; i < 3; ++i) {
            f[i] = -chute.getDrag() * dir[i];
            _vecAeroForce_B[i] += f[i];
        }
        _vecAeroMoment_B[0] += r[1] * f[2] - r[2] * f[1];
        _vecAeroMoment_B[1] += r[2] * f[0] - r[0] * f[2];
        _vecAeroMoment_B[2] += r[0] * f[1] - r[1] * f[0];
    }

    // Airborne: only drag, along the airspeed.
    if (aloft) {
        const float total = std::fabs(airspeed[0]) + std::fabs(airspeed[1]) + std::fabs(airspeed[2]);
        if (total > 1.0f) {
            // Keeps only the part of the total force that lies along the airspeed: direction (0,
            // 1, 0) and force (5, -40, -200) leave (0, -40, 0). The moments summed so far are not
            // changed. At a component sum of 1 or less the force is set to zero.
            const float along = std::fabs(-dir[0] * _vecAeroForce_B[0] - dir[1] * _vecAeroForce_B[1] -
                                          dir[2] * _vecAeroForce_B[2]);
            for (int i = 0; i < 3; ++i)
                _vecAeroForce_B[i] = -dir[i] * along;
        } else {
            _vecAeroForce_B[0] = _vecAeroForce_B[1] = _vecAeroForce_B[2] = 0.0f;
        }
    } else {
        _vecAeroForce_B[2] -= extraDownforceB;
    }

    // Damping moments and extra downforce.
    const MotionModels::CarMotionState* m = _owner != nullptr ? _owner->getMotion() : nullptr;
    const float speed = (_owner != nullptr ? _owner->getSpeed() : 0.0f) * kMphPerFtPerSecond;
    const SteeringSystem* steering = _owner != nullptr ? _owner->getSteering() : nullptr;
    const BrakeSystem* brakes = _owner != nullptr ? _owner->getBrakeSystem() : nullptr;
    const float steer = steering != nullptr ? std::fabs(steering->steeringInput) : 0.0f;
    const float pedal = brakes != nullptr ? brakes->mappedPedal : 0.0f;
    const float g = assistGain;
    float pitchGain = 1.0f;
    float yawGain = 0.1f;
    if (grounded) {
        // On the ground, hard braking and small steering input each rescale the base yaw damping
        // of 0.1. At full pedal the factor is brakingYawGain * g, and at zero steering it is
        // smallSteerYawGain * g.
        if (pedal > 0.5f)
            yawGain *= ramp(pedal, 0.5f, 1.0f, 1.0f, brakingYawGain * g);
        if (steer < 0.2f)
            yawGain *= ramp(steer, 0.0f, 0.2f, smallSteerYawGain * g, 1.0f);
    }
    // The floor keeps some damping when the air pressure is low. It is quartered in the air and
    // fades out below 30 mph, so an airborne car at 15 mph gets an eighth of it and a standing car
    // none.
    float floor = yawDampingFloor;
    if (!grounded)
        floor *= 0.25f;
    if (speed < 30.0f)
        floor *= speed / 30.0f;
    float pressure = std::max(_qBody, floor);
    // The cap applies only when the body pressure is at least the floor; a floor set above the cap
    // is used as it is.
    if (_qBody >= floor && _qBody >= kDampingPressureCap)
        pressure = kDampingPressureCap;
    _vecAeroForce_B[2] -= extraDownforceA;
    // Yaw damping grows with speed on the ground: 90 mph adds half of speedYawGain * g.
    if (grounded)
        yawGain += speed / 180.0f * speedYawGain * g;
    const float q = referenceLength * referenceArea * pressure;
    const float w[3] = {m != nullptr ? m->angularVelocity[0] : 0.0f, m != nullptr ? m->angularVelocity[1] : 0.0f,
                        m != nullptr ? m->angularVelocity[2] : 0.0f};
    _vecAeroMoment_B[0] -= w[0] * q * pitchGain;
    const bool fiveBody = _owner != nullptr && _owner->isFiveBodyModel();
    // Extra yaw damping above 120 mph for models other than the five-body one; 150 mph doubles it.
    const float high = !fiveBody && speed > 120.0f ? 1.0f + (speed - 120.0f) / 30.0f : 1.0f;
    _vecAeroMoment_B[2] -= w[2] * q * yawGain * high;
    // Opposes rotation about y with a fixed gain, independent of air pressure, and only on the
    // ground.
    if (grounded)
        _vecAeroMoment_B[1] -= rollDamping * g * w[1];
}

void Aerodynamics::computeReferenceDrag() {
    // Switched off for this computation so that an airborne car still takes the normal branches;
    // the setting is restored at the end.
    const bool assists = assistsEnabled;
    assistsEnabled = false;
    referenceMode = true;
    angleOfAttack = sideslip = 0.0f;
    wingAngleOfAttack = _wing.angle;
    // With unit pressure and air flowing straight along y, the y force equals the drag coefficient
    // times area for the whole car, including what the parachutes add.
    _qBody = _qFront = _qWing = _qParachute = 1.0f;
    airspeed[0] = airspeed[2] = 0.0f;
    airspeed[1] = 10.0f;
    airspeedDirection[0] = airspeedDirection[2] = 0.0f;
    airspeedDirection[1] = 1.0f;
    // The reference excludes the configured downforce terms, which do not act along y anyway.
    computeForces();
    referenceDragArea = std::fabs(_vecAeroForce_B[1]);
    referenceMode = false;
    assistsEnabled = assists;
}

// --- the top-fuel body and wings ------------------------------------------------------------------

TopFuelAerodynamics::TopFuelAerodynamics() : Aerodynamics() {
    // Runs after the base constructor, so these body coefficients replace the ones set there.
    setDefaults();
}

TopFuelAerodynamics::TopFuelAerodynamics(const DynamicsConfig& config) : Aerodynamics(config) {
    setDefaults();
}

void TopFuelAerodynamics::setDefaults() {
    const float degree = 1.0f / kDegreesPerRadian;
    // Row 0 is the front wing and row 1 the rear, with angles in radians. The values go straight
    // into the table without passing through setWingValue, so the stall entry is already the
    // doubled angle.
    const float front[10] = {3.0f, 0.4f, 30.0f * degree, 2.05f, 0.02f, 6.25f, 6.0f * degree, 21.7f, -1.0f,
                             8.8f * Local::kPi};
    const float rear[10] = {3.0f, 0.4f, 30.0f * degree, 2.05f, 0.02f, 10.42f, 6.0f * degree, -8.7f, 5.08f,
                            7.2f * Local::kPi};
    for (int t = 0; t < 10; ++t) {
        _wings[0][t] = front[t];
        _wings[1][t] = rear[t];
    }
    bodyLiftCoefficient = 0.01f;
    bodyDragCoefficient = 1.0f;
}

void TopFuelAerodynamics::setWingValue(std::int32_t index, std::int32_t type, float value) {
    if (index < 0 || index > 1 || type < 0 || type > 9)
        return;
    // Stored doubled because computeForces compares it with twice the effective angle;
    // getWingValue halves it again, so 0.25 is stored as 0.5 and read back as 0.25.
    _wings[index][type] = type == kStallAngle ? 2.0f * value : value;
}

float TopFuelAerodynamics::getWingValue(std::int32_t index, std::int32_t type) const {
    if (index < 0 || index > 1 || type < 0 || type > 9)
        return 0.0f;
    return type == kStallAngle ? 0.5f * _wings[index][type] : _wings[index][type];
}

void TopFuelAerodynamics::setBodyCoefficient(std::int32_t which, float value) {
    if (which == 0)
        bodyLiftCoefficient = value;
    else if (which == 1)
        bodyDragCoefficient = value;
}

void TopFuelAerodynamics::computeAirData() {
    // The base class has to run first, as it sets the angle of attack used below.
    Aerodynamics::computeAirData();
    for (int i = 0; i < 2; ++i)
        _effectiveAngle[i] = _wings[i][kWingAngle] - angleOfAttack;
}

void TopFuelAerodynamics::computeForces() {
    updateAngleFactors();
    // computeReferenceDrag sets the angle of attack without going through computeAirData, so the
    // effective angles would otherwise be left over from the last step.
    if (referenceMode)
        for (int i = 0; i < 2; ++i)
            _effectiveAngle[i] = _wings[i][kWingAngle] - angleOfAttack;
    const float* d = airspeedDirection;
    const float qa = _qBody * referenceArea;
    _vecAeroForce_B[0] = -qa * bodyDragCoefficient * d[0];
    _vecAeroForce_B[1] = -qa * bodyDragCoefficient * d[1];
    _vecAeroForce_B[2] = -qa * bodyLiftCoefficient - qa * bodyDragCoefficient * d[2];
    _vecAeroMoment_B[0] = _vecAeroMoment_B[1] = 0.0f;
    _vecAeroMoment_B[2] = -(frontAxleFraction() - centreOfPressureFraction) * wheelbase() * _vecAeroForce_B[0];

    for (int i = 0; i < 2; ++i) {
        const float* wing = _wings[i];
        const float qs = wing[kWingArea] * (i == 0 ? _qFront : _qWing);
        // Wraps the doubled angle into -pi to pi so that the stall test also holds for large
        // angles: an effective angle of 3 rad gives 6 - 6.283 = -0.283, which is below the stall
        // again. The sine is not affected.
        const float theta = std::remainder(2.0f * _effectiveAngle[i], 2.0f * Local::kPi);
        float cl = std::sin(theta);
        if (std::fabs(theta) >= wing[kStallAngle])
            cl *= wing[kPostStallLift];
        cl *= wing[kLiftFactor];
        const float s = std::sin(_effectiveAngle[i]);
        // A zero divisor leaves out the induced part rather than dividing by zero.
        const float cd = (wing[kInducedDragDivisor] != 0.0f ? cl * cl / wing[kInducedDragDivisor] : 0.0f) +
                         s * s * kDragRise + wing[kZeroLiftDrag];
        // Divided by the area that qs multiplies in again, so the added downforce is 1.5 times the
        // front pressure for any wing size, before the front scale. It comes after cd and so adds
        // no induced drag.
        if (i == 0 && wing[kPosition] < 10.0f && wing[kWingArea] != 0.0f)
            cl += 1.5f / wing[kWingArea];
        float f[3] = {-cd * qs * d[0], -cd * qs * d[1], -cl * qs - cd * qs * d[2]};
        const float scale = i == 0 ? frontScale : _wing.dynamicPressureRatio;
        for (float& c : f)
            c *= scale;
        const float y = wing[kPosition], z = wing[kHeight];
        // The cross product of the wing's position (0, y, z) with its scaled force.
        const float moment[3] = {y * f[2] - z * f[1], z * f[0], -y * f[0]};
        for (int k = 0; k < 3; ++k) {
            // Kept per wing as well as summed, so each wing's share stays available after the
            // call.
            _wingForce[i][k] = f[k];
            _wingMoment[i][k] = moment[k];
            _vecAeroForce_B[k] += f[k];
            _vecAeroMoment_B[k] += moment[k];
        }
    }
    // Has to come last: in the air with the assists on, it reduces the finished total to drag,
    // which is why the code above has no airborne branch.
    addParachutesAndAssists();
}

} // namespace VykDynamics::VehicleSubSystems
