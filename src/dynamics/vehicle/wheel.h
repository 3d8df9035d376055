#pragma once
// One road wheel of a simulated car: the hub with its camber and steer, the tire's vertical
// spring and damper, the contact with the ground (probed from the static geometry at most every
// 0.05 s, always on a step's last sub-step and at a discontinuity), the contact frame, the contact
// point's velocity and acceleration, the spin, and the forces the ground exerts at the contact.
// It embeds the tire component, which turns the contact kinematics into tire forces.
//
// The wheel does no stepping of its own: its axle's suspension system runs its passes each
// sub-step of the car motion (assembly update + _updatePosition, updateContactVelocity,
// _updateNormalAccn / _updateFrictionAccn, _updateForces, addConstraints / removeConstraints,
// addConstraintRows, limitDeflection, updateTireTemperatures); the motion calls commitStep at
// the end of each step. Geometry and contact: wheel.cpp; constraints, forces and spin:
// wheel_constraints.cpp, with the implicit-integration terms.
//
// In each contact direction the wheel is free (force from a model) or constrained (force = the
// multiplier of a row it wrote into the car motion's equations):
//   | direction    | from | to | when                                                        |
//   | lateral      | 0    | 1  | in contact, lon. slip < 0.1 ft/s, lat. slip changed sign/rest|
//   | lateral      | 1    | 0  | out of contact, lon. slip > 0.1, force > 0.7 quarter weight |
//   | lateral      | 3    | 0  | out of contact, lon. slip > 0.1, lateral accn > 0.7 g      |
//   | longitudinal | 0    | 1  | in contact, spin locked, lon. slip changed sign             |
//   | longitudinal | 1, 3 | 0  | out of contact or spin free                                 |
//   | normal       | 0, 2 | 1  | deflection reached the limit (rigid: in contact)            |
//   | normal       | 1    | 0  | normal force <= bottom force (rigid: < 0), out of contact   |
//   | normal       | 2    | 0  | out of contact, or no tangential constraint and no change   |
//   | rotation     | 0    | 1  | self-integrated spin passed zero, or the differential locks |
//   | rotation     | 1    | 0  | |drive - tire torque| > |rolling + brake torque - 2|        |
// Kinds outside these values throw VykError::Error.
//
// Units: ft, s, lb, lb·ft, slug·ft², rad, rad/s. Body axes x right, y forward, z up; world axes
// x across the strip, y down the track, z up. Members keep the names the components use.

#include "core/math/matrix4x3.h"
#include "core/math/plane3.h"
#include "dynamics/core/car_motion_state.h"
#include "dynamics/vehicle/tire.h"
#include "engine/scene/qm_point3.h"

#include <cstdint>

namespace VykMath {
class Integrator;
}

namespace VykDynamics {
class BaseTireInterface;
}

namespace VykDynamics::VehicleSubSystems {

class Chassis;
class SpringDamper;
class SuspensionSystem;
class WheelAssembly;

class Wheel {
public:
    enum Property : std::int32_t {
        kTireRate = 0,                // lb/ft, tire "stiffness"
        kTireRateCopy = 1,            // lb/ft, the base rate
        kCompressionLimit = 2,        // ft
        kDampingRatio = 3,            // s, damping / stiffness
        kSpinInertia = 4,             // slug·ft²
        kStaticToe = 5,               // rad
        kVisualOffsetY = 6,           // ft, set only
        kVisualOffsetZ = 7,           // ft, set only
        kCamberSlope = 8,             // rad per ft of travel (left-hand wheel's sign)
        kSteerInclinationSlope = 9,   // rad of camber per rad of steer
        kCamberReferenceTravel = 10,  // ft
        kStaticCamber = 11,           // rad
        kToeOffset = 12,              // rad
        kCamberOffset = 13,           // rad
    };
    static constexpr float kAnomalousPosition = 5000.0f;  // ft, any world coordinate
    static constexpr float kAnomalousVelocity = 600.0f;   // ft/s, any velocity component

    Wheel();
    virtual ~Wheel() = default;
    Wheel(const Wheel&) = delete;
    Wheel& operator=(const Wheel&) = delete;

    // Ids 0..13 (table above); other ids are ignored and read 0; 6 and 7 read 0 always.
    virtual void setProp(std::int32_t property, float value);
    virtual float getProp(std::int32_t property) const;
    virtual void reset();
    virtual void commitStep();
    // Ground profiles of a subclass; the plain wheel has none.
    virtual bool onGroundProbed() { return false; }

    // Set-up. Each attach stores the parent in its slot, clears the other, keeps the assembly and
    // the game tire and runs the attach initialisation.
    void attachToIndependentSuspension(SuspensionSystem* parent, WheelAssembly* assembly,
                                       BaseTireInterface* gameTire);
    void attachToQuarterSuspension(SuspensionSystem* parent, WheelAssembly* assembly, BaseTireInterface* gameTire);
    void setLateralOffset(float offset);
    void setSurfaceFlags(std::int32_t flags) { _surfaceFlags = flags; }
    // Tire damping factor against forward speed: factor1 up to speed1, factor2 from speed2.
    void setDampingSpeedFader(float speed1, float speed2, float factor1, float factor2);
    float dampingSpeedFactor(float forwardSpeed) const;
    // Copies the pose (body axes) into the wheel frame; the spring-damper takes the travel.
    void placeAtPose(const VykMath::Matrix4x3& pose);

    // Passes (geometry and contact).
    void _updatePosition();
    void updateContactVelocity();
    bool limitDeflection();
    void updateTireTemperatures();
    bool recomputeContact();
    // Visual tire: spin angle wrapped, node transform relative to the car's reference point
    // (getTireNode*), handed to the game tire that draws it.
    void placeTireNode();
    // bit 0 contact, 1 lateral row, 2 longitudinal row, 3 rotation locked, 4 normal kind 1.
    std::int32_t stateBits() const;
    // The contact point's velocity relative to the body through the suspension.
    QmPoint3 relativeVelocity() const;

    // Passes (constraints and forces).
    bool addConstraints();
    bool removeConstraints();
    bool _addConstraints();
    void holdCarLevel(std::int32_t direction);     // 0 lateral, 1 longitudinal
    void releaseCarLevel(std::int32_t direction);
    void _updateNormalAccn();
    void _updateFrictionAccn();
    void _updateForces(std::int32_t suspensionIndex);
    void addConstraintRows(std::int32_t suspensionIndex);
    void registerConstraintForces();
    void addImplicitJacobian(std::int32_t suspensionIndex);
    void addImplicitResidual(std::int32_t suspensionIndex);

    // Sets the 1 spin lock (the differential's hold).
    void lockRotation() { _rotConstraint = 1; }
    // The spin torque: drive less brakes and rolling resistance, which act against the spin. A
    // standing wheel on standing ground (both below 1 ft/s) is held by them up to their size
    // and only the drive torque beyond it turns it, so the sign of spin noise never turns a
    // brake into a push.
    float netSpinTorque() const;  // ft lb
    float getMuScale() const { return _muScale; }
    float getNormalForce() const { return _normalForce; }  // lb

    // The spin lock of a self-integrated spin: set when the spin passes through zero, kept while
    // the resisting torques can hold the drive and tire torques.
    bool _addRotationConstraint();
    bool _removeRotationConstraint();
    // The tire's force step with the constrained forces kept, then the spin's torques and
    // acceleration; answers _selfIntegratedSpin.
    bool evaluateTireAndSpin();
    // In contact, the tire's slip step.
    void updateTireKinematics();
    void saveSpinState();
    // (net torque - x) / inertia.
    float spinAccnWithTireTorque(float x) const { return (_netTorque - x) / _spinInertia; }
    // s: the drive train's own integrator step when it has one, else the motion's sub-step.
    float stepSize() const;

    // Spin-state registration with the drive train's integrator when it has one, else the
    // motion's.
    void allocateSpinRateState();
    void allocateSpinAngleState();
    void registerSpinStates();

    // The visual tire's transform of the last placeTireNode: rotation column by column, then the
    // position (ft, body axes from the reference offset).
    const float* getTireNodeRotation() const { return _nodeRotation; }
    const float* getTireNodePosition() const { return _nodePosition; }
    const VykMath::Matrix4x3& getWheelFrame() const { return _wheelFrame; }
    SuspensionSystem* getParent() const { return _parentPtr; }
    bool isQuarterParent() const { return _quarterParentPtr != nullptr; }
    bool isIndependentParent() const { return _independentParentPtr != nullptr; }
    MotionModels::CarMotionState* getMotion() const { return _motionPtr; }

    // Links.
    MotionModels::CarMotionState* _motionPtr = nullptr;
    Chassis* _componentsPtr = nullptr;
    SuspensionSystem* _parentPtr = nullptr;
    SuspensionSystem* _independentParentPtr = nullptr;
    SuspensionSystem* _quarterParentPtr = nullptr;
    SpringDamper* _springDamperPtr = nullptr;
    WheelAssembly* _assemblyPtr = nullptr;
    BaseTireInterface* _gameTirePtr = nullptr;
    Tire _tire;

    // Spin.
    float _spinInertia = 0.6125f;  // slug·ft²
    float _spinRate = 0.0f;        // rad/s
    float _spinAccn = 0.0f;        // rad/s²
    float _spinAngle = 0.0f;       // rad
    bool _selfIntegratedSpin = true;
    // The drive line evaluated the tire in this force gathering: the wheel's own force pass,
    // which follows with the same contact, load and slip, uses those forces again.
    bool _tireEvaluated = false;
    float _driveTorque = 0.0f;     // lb·ft
    float _brakeTorque = 0.0f;
    float _rollingTorque = 0.0f;
    float _netTorque = 0.0f;
    float _tireTorque = 0.0f;      // ground reaction
    float _previousSpinRate = 0.0f;
    float _previousSlipRatio = 0.0f;
    std::int32_t _spinRateIndex = -1;
    std::int32_t _spinAngleIndex = -1;
    float _muScale = 1.0f;

    // Constraint kinds: 0 free, 1 constrained, 2 held (normal), 3 held by the car-level stick.
    std::int32_t _rotConstraint = 0;
    std::int32_t _lonConstraint = 0;
    std::int32_t _latConstraint = 0;
    std::int32_t _normalConstraint = 0;
    std::int32_t _constraintCount = 0;
    std::int32_t _latRow = -1;      // equation of the lateral row (or variable index), -1 none
    std::int32_t _lonRow = -1;
    std::int32_t _normalRow = -1;
    bool _constraintsAdded = false;
    bool _latReleased = false;
    bool _lonReleased = false;
    bool _latSliding = false;  // rigid mode
    bool _lonSliding = false;
    bool _previousLatSliding = false;
    bool _previousLonSliding = false;
    bool _inContact = true;
    bool _wasInContact = true;

    // Loads (lb): the wheel's force vector.
    float _longitudinalForce = 0.0f;
    float _lateralForce = 0.0f;
    float _normalForce = 0.0f;
    float _previousLongitudinalForce = 0.0f;
    float _previousLateralForce = 0.0f;
    float _previousNormalForce = 0.0f;
    float _normalForceFactor = 1.0f;
    // lb, the most the lateral term (_normalForceFactor x lateral force x inclination sine)
    // takes off a tire at its stop: the term's size when the factor was solved. (A rule of our
    // own: a factor solved over a lateral force of a few hundredths of a pound, applied to the
    // next pass's hundreds, had a dragster's rear tire push four million pounds and throw the
    // car over.)
    float _lateralTermLimit = kNoLateralTermLimit;
    static constexpr float kNoLateralTermLimit = 1e30f;
    float _muLateral = 0.0f;       // lateral force / normal force
    float _muLongitudinal = 0.0f;

    // Contact kinematics.
    float _lateralSlipVelocity = 0.0f;       // ft/s
    float _longitudinalSlipVelocity = 0.0f;  // ft/s
    float _normalVelocity = 0.0f;            // ft/s
    float _previousLateralSlipVelocity = 0.0f;
    float _previousLongitudinalSlipVelocity = 0.0f;
    float _previousNormalVelocity = 0.0f;
    float _longitudinalAccn = 0.0f;          // ft/s²
    float _inclinationSin = 0.0f;
    float _inclinationCos = 1.0f;
    QmPoint3 _contactPoint;                  // ft, body axes
    QmPoint3 _contactPointWorld;             // ft
    QmPoint3 _previousContactPointWorld;
    QmPoint3 _normal{0.0f, 0.0f, 1.0f};      // ground normal, body axes
    const QmPoint3* _normalPtr = &_normal;
    float _normalDistance = 0.0f;            // ft, body axes
    QmPoint3 _lateralDir{1.0f, 0.0f, 0.0f};
    QmPoint3 _longitudinalDir{0.0f, 1.0f, 0.0f};
    QmPoint3 _planeDir{0.0f, 0.0f, -1.0f};   // in the wheel plane, most along the normal
    QmPoint3 _contactVelocity;               // ft/s, body axes
    QmPoint3 _relativeVelocity;
    QmPoint3 _contactAccn;                   // ft/s², body axes
    // Products of the contact point r and each direction d (lateral, longitudinal, normal):
    // r.z d.y, r.z d.x, r.y d.z, r.x d.z, r.x d.y - r.y d.x.
    float _products[3][5] = {};
    float _steepNormalZ = 0.707f;

    // Ground.
    VykMath::Plane3 _groundPlane;            // world
    VykMath::Plane3 _previousGroundPlane;
    QmPoint3 _probePoint;                    // world
    QmPoint3 _previousProbePoint;
    QmPoint3 _hubWorldPosition;
    QmPoint3 _previousHubWorldPosition;
    float _probeHeight = 1.0f;               // ft
    bool _probeEnabled = true;
    float _probeInterval = 0.05f;            // s
    float _timeSinceProbe = 0.0f;            // s
    bool _groundFound = false;
    bool _placedByChassis = false;
    VykTrack::SurfaceType* _surfaceType = nullptr;
    const VykTrack::SurfaceContact* _surfaceContact = nullptr;
    std::int32_t _surfaceFlags = 15;         // bit 0 height offset, bit 1 bumps, bit 2 (the front-left
                                             // wheel's) the chassis's surface drag
    float _surfaceOffset = 0.0f;             // ft
    float _bumpPhase = 0.0f;                 // rad

    // Tire vertical spring: 0 in use, 1 base (lb/ft).
    float _tireRate = 0.0f;
    float _tireRateCopy = 0.0f;
    float _compressionLimit = 0.0f;   // ft
    float _dampingRatio = 0.0f;       // s
    float _maxTireForce = 0.0f;       // lb
    float _bottomForce = 0.0f;        // lb
    bool _rigidMode = false;
    float _deflection = 0.0f;         // ft, + pressed into the ground
    float _previousDeflection = 0.0f;
    float _rigidDeflection = 0.0f;
    float _clearance = 0.0f;          // ft
    float _springForce = 0.0f;        // lb
    bool _bottomed = false;
    float _bottomExcess = 0.0f;       // ft
    float _faderSpeed1 = 100.0f, _faderSpeed2 = 400.0f;  // ft/s
    float _faderFactor1 = 1.0f, _faderFactor2 = 0.2f;
    float _faderIntercept = 0.0f, _faderSlope = 0.0f;

    // Steering.
    float _steer = 0.0f;            // rad
    float _steeringAngle = 0.0f;    // rad, before toe
    float _toeOffset = 0.0f;        // rad
    float _staticToe = 0.0f;        // rad
    float _dispersionAngle = 0.0f;  // rad

    // Hub and suspension geometry: the camber the wheel assembly writes from travel and steer.
    float _camber = 0.0f;                 // rad
    float _staticCamber = 0.0f;           // rad
    float _camberSlope = 0.0f;            // rad per ft of travel, for a left-hand wheel
    float _camberReferenceTravel = 0.0f;  // ft
    float _camberOffset = 0.0f;           // rad
    float _steerInclinationSlope = 0.0f;  // rad of camber per rad of steer
    float _lateralOffset = 0.0f;          // ft, + on the right
    float _longitudinalOffset = 0.0f;     // ft
    float _side = 1.0f;
    float _visualOffsetY = 0.0f;          // ft
    float _visualOffsetZ = 0.0f;          // ft
    VykMath::Matrix4x3 _wheelFrame;       // rows: axle, forward, up of the wheel; t = hub

protected:
    void updateOrientation();
    bool computeContactGeometry();
    QmPoint3 hubPosition() const { return _wheelFrame.getTranslation(); }
    // World position of a body point and world direction of a body vector.
    QmPoint3 toWorldPoint(const QmPoint3& p) const;
    QmPoint3 toWorldVector(const QmPoint3& v) const;
    bool springDamperLocked() const;
    float effectiveRadius() const { return _tire.freeRadius; }

private:
    void attachInitialise();
    void probeGround();
    void applySurface();
    void setContactFrame();
    float computeSpringForce() const;
    void spinStep(bool ownIntegratorPresent);
    bool outrunsUndriven() const;  // a held spin-up on a wheel nothing drives, its tread past the ground
    void limitBrakingToAStop();  // the brake's friction stops the spin within a step, never reverses it
    void appendRow(MotionModels::RowKind kind, const QmPoint3& d, const float products[5], float rhs,
                   bool forcePass, std::int32_t suspensionIndex, bool steepNormal, std::int32_t& rowOut);
    // The columns of one constraint row for a force along d with its contact products p: the
    // body's six and, on a beam axle, the suspension coordinate's; setColumn(column, value).
    template <class SetColumn>
    void writeRowColumns(const QmPoint3& d, const float p[5], bool steepNormal, std::int32_t suspensionIndex,
                         SetColumn setColumn) const;
    void computeProducts(const QmPoint3& d, float out[5]) const;

    // Everything the contact update (_updatePosition) reads besides its own results, as it
    // stood when the update last ran in full. An update that finds all of it bitwise the same
    // and does not probe the ground would recompute the very same frame, contact point,
    // deflection and contact frame, so it keeps them and redoes only the cheap results that
    // other passes overwrite in between (the spring force, the rolling radius). The car motion
    // assembles its equations twice per evaluation, and the second assembly's update nearly
    // always finds its inputs unchanged. Values compare by their bits: -0 is not +0.
    struct ContactKey {
        float position[3];  // first: what moves between evaluations is found at once
        float bodyToWorld[3][3];
        float worldToBody[3][3];
        float camber, steer, axleHeight, travel, maxTravel;
        float freeRadius, tireRate, compressionLimit;
        float groundPlane[4];  // normal, distance
        std::int32_t normalConstraint;
        std::int32_t flags;  // rigid, in contact, ground found, placed by the chassis, held
    };
    void fillContactKey(ContactKey& key) const;
    bool contactKeyMatches() const;
    void updateContactGeometry(MotionModels::CarMotionState& m);
    ContactKey _contactKey{};
    bool _contactKeyValid = false;  // cleared by every other writer of the update's results

    float _nodeRotation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float _nodePosition[3] = {};
};

} // namespace VykDynamics::VehicleSubSystems
