#pragma once
// The suspension element of one wheel corner: a linear spring and a velocity-limited linear
// damper between the body and the wheel, with a compression and an extension stop.
//
// Body mode (independent axle): the travel is a coordinate of the car motion; the element adds
// its force to the generalized forces and, on a stop, a rigid constraint row.
// Quarter mode (quarter-car axle): the element carries half the axle's unsprung mass and
// advances its travel itself as a damped oscillator in the deflection-limit pass.
//
// Stop states: 0 free, 1 on the compression stop, 2 on the extension stop, 3 hitting the
// compression stop, 4 hitting the extension stop.
//   | from | event                              | to              |
//   | 0    | checkStops: x > xMax               | 4, F = Fmax     |
//   | 0    | checkStops: x < xMin               | 3, F = -Fmin    |
//   | 3/4  | commitStops                        | 1/2, v = 0      |
//   | 1    | releaseStops: F > Fmin             | 0, F = Fmin     |
//   | 2    | releaseStops: F < Fmax             | 0, F = Fmax     |
//   | any  | quarter advance ends >xMax/<xMin/in| 2 / 1 / 0       |
//
// Units: ft, s, lb, slug. Travel x is the extension from the unloaded position (negative when
// compressed). Coordinates of the car motion: 2 heave, 3 pitch (about x), 4 roll (about y).

#include "dynamics/core/car_motion_state.h"

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {

class SuspensionSystem;
class Wheel;
class WheelAssembly;

class SpringDamper {
public:
    static constexpr float kDamperLimit = 0.8333333f;  // ft/s (10 in/s): the damper saturates

    enum Property : std::int32_t {
        kSpringRate = 0,          // lb/ft, "springStiffness"
        kCompressionDamping = 1,  // lb per ft/s, current, "compressionDamping"
        kExtensionDamping = 2,    // lb per ft/s, current, "extensionDamping"
        kCompressionLimit = 3,    // ft, xMin, "compressionLimit"
        kExtensionLimit = 4,      // ft, xMax, "extensionLimit"
    };

    SpringDamper() = default;
    virtual ~SpringDamper() = default;
    SpringDamper(const SpringDamper&) = delete;
    SpringDamper& operator=(const SpringDamper&) = delete;

    // Unknown kinds are ignored (getProp answers 0).
    virtual void setProp(std::int32_t kind, float value);
    virtual float getProp(std::int32_t kind) const;

    // Links the element to its assembly (and its wheel) and, in quarter mode, to the quarter
    // parent; clears the constraint index, the hard-damping flag and both damping pairs.
    void attach(WheelAssembly* assembly, Wheel* wheel, SuspensionSystem* quarterParent);
    void setParent(SuspensionSystem* parent) { _parent = parent; }
    void setMotion(MotionModels::CarMotionState* motion) { _motion = motion; }
    // The car set-up's damping pairs (lb per ft/s); the soft pair is the one in use at start.
    void setDampingPairs(float hardCompression, float hardExtension, float softCompression, float softExtension);
    void setHardDamping(bool hard);
    bool isHardDamping() const { return _hardDamping; }

    // Mount at lateral position xl (ft, ± half track); static travel from the chassis's
    // wheelbase (ft) and sprung mass (slug).
    void initialise(float xl, float wheelbase, float sprungMass);
    void reset();

    // Passes, in the suspension system's order.
    void _update(float offset);
    void readSolution(std::int32_t index);
    void commitStops();
    void addForces(std::int32_t index);
    bool checkStops();
    bool releaseStops();
    void addRows(std::int32_t index);
    bool limitDeflection();
    void analyticAdvance(std::int32_t row);
    void implicitJacobian();
    void implicitResidual(bool flag);

    bool isQuarterMode() const { return _quarterParent != nullptr; }
    float getLength() const { return _x; }  // ft, the travel
    float getRate() const { return _v; }    // ft/s
    float getMinLength() const { return _xMin; }
    float getMaxLength() const { return _xMax; }
    std::int32_t getStopState() const { return _stopState; }
    float getForce() const { return _force; }
    float getDampingForce() const { return _dampingForce; }
    float getDampingInUse() const { return _dampingInUse; }
    float getStaticTravel() const { return _staticTravel; }
    bool getLimitFlag() const { return _limitFlag; }
    float getLimitExcess() const { return _limitExcess; }
    // The equation of the stop row of the current pass, -1 without one.
    std::int32_t getConstraintRow() const { return _index; }
    // The travel's coordinate in the motion (independent axle), which the implicit terms use.
    std::int32_t getCoordinate() const { return _coordinate; }
    void setCoordinate(std::int32_t coordinate) { _coordinate = coordinate; }
    WheelAssembly* getAssembly() const { return _assembly; }
    Wheel* getWheel() const { return _wheel; }

    // Written by the wheel in quarter mode: its contact code and its normal force (lb) on the
    // quarter mass; written by the quarter-car suspension: the quarter mass's inertial force.
    std::int32_t _contactCode = 0;
    float _quarterNormalForce = 0.0f;
    float _quarterInertialForce = 0.0f;
    // The travel, rate and acceleration as the suspension system registers them with the motion.
    float _x = 0.0f;                 // ft
    float _v = 0.0f;                 // ft/s
    float _a = 0.0f;                 // ft/s²
    // The total force (lb); the suspension system adds the anti-roll bar's share.
    float _force = 0.0f;
    float _limitExcess = 0.0f;       // ft
    // lb: the stop row's multiplier from the last solve (states 1 and 2), which decides its release.
    float _stopReaction = 0.0f;

private:
    float halfAxleMass() const;      // slug
    float axlePosition() const;      // ft
    bool wheelInContact() const;
    void quarterAdvance();
    void useSoftDamping();

    MotionModels::CarMotionState* _motion = nullptr;
    SuspensionSystem* _parent = nullptr;
    SuspensionSystem* _quarterParent = nullptr;
    WheelAssembly* _assembly = nullptr;
    Wheel* _wheel = nullptr;

    float _xl = 0.0f;                // ft, lateral mount position
    float _y = 0.0f;                 // ft, longitudinal mount position (the axle's)
    float _k = 0.0f;                 // lb/ft
    float _compressionDamping = 0.0f;  // lb per ft/s, in use when x decreases
    float _extensionDamping = 0.0f;    // lb per ft/s, in use when x increases
    float _xMin = 0.0f;              // ft
    float _xMax = 0.0f;              // ft
    float _hardCompression = 0.0f, _hardExtension = 0.0f;
    float _softCompression = 0.0f, _softExtension = 0.0f;
    bool _hardDamping = false;
    float _fMin = 0.0f;              // lb, k·xMin
    float _fMax = 0.0f;              // lb, k·xMax

    float _previousX = 0.0f;
    float _previousV = 0.0f;
    float _advancedX = 0.0f;
    std::int32_t _stopState = 0;
    std::int32_t _index = -1;        // stop row
    std::int32_t _coordinate = -1;   // travel coordinate
    bool _limitFlag = false;

    float _springForce = 0.0f;
    float _dampingForce = 0.0f;
    float _dampingInUse = 0.0f;      // lb per ft/s; 0 beyond the damper's limit
    float _staticTravel = 0.0f;      // ft

    float _w0sq = 0.0f;              // rad²/s²
    float _w0 = 0.0f;                // rad/s
    float _wd = 0.0f;                // rad/s
    float _zw = 0.0f;                // 1/s
    float _centrifugal = 0.0f;       // slug/s², -(ωx² + ωy²)·m
    float _advanceForce = 0.0f;      // lb, accumulated for the analytic advance
};

} // namespace VykDynamics::VehicleSubSystems
