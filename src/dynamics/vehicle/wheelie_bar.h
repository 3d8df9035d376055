#pragma once
// The bar that trails behind a drag car's rear axle and stops the nose rising too far: one or two
// small wheels at a fixed distance behind the axle. Each bar wheel is a rigid contact point
// against the world plane z = 0; while it touches it adds a constraint row along the ground
// normal (the bar cannot sink), and the bar adds one sideways row at the mean of its touching
// wheels (it cannot slide across; that force has no friction limit): the two wheels sit on one
// line across the car, so their sideways velocities are one and the same. The rear suspension
// system owns the bar and calls it in its passes.
//
// Per bar wheel: free (0) -> in contact (1) when the penetration is positive and the wheel is not
// rising out of the ground at addConstraints; in contact -> free when the solve's normal force
// is 0 or less, or the wheel is above the ground and rising, at removeConstraints. The rows hold
// a touching wheel's acceleration, asking for the outward one that returns a sunk wheel to the
// ground, so a touch-down ends in an impact (stopTouchdowns) that the car motion's contact
// resolution runs at the end of the step.
//
// Units: ft, s, lb; body axes x right, y forward, z up.

#include "dynamics/core/car_motion_state.h"

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {

class SuspensionSystem;

class WheelieBar {
public:
    enum Property : std::int32_t {
        kPosition = 0,        // ft, longitudinal offset of the bar wheels from the rear axle (-6.08)
        kFirstLength = 1,     // ft, first bar wheel height relative to the axle (-0.933)
        kSecondLength = 2,    // ft, the same for the second wheel (-0.933)
        kWheelCount = 3,      // 2 for a non-zero value, else 1 (2)
        kWheelDistance = 4,   // ft, lateral distance between the two bar wheels (1.0)
    };

    struct BarWheel {
        float r[3] = {};              // ft, body position
        float world[3] = {};          // ft, world position
        float n[3] = {0.0f, 0.0f, 1.0f};  // contact normal, body axes
        float t[3] = {1.0f, 0.0f, 0.0f};  // tangential direction, body axes
        float penetration = 0.0f;     // ft, -(world z)
        float velocity[3] = {};       // ft/s, contact velocity, body axes
        float u = 0.0f;               // ft/s, the axle's vertical velocity relative to the body
        float rowR[3] = {};           // ft, the position the rows use (kept while airborne)
        float rowN[3] = {0.0f, 0.0f, 1.0f};
        float rowT[3] = {1.0f, 0.0f, 0.0f};
        float normalForce = 0.0f;     // lb
        float tangentialForce = 0.0f; // lb
        std::int32_t normalRow = -1;
        std::int32_t tangentialRow = -1;
        std::int32_t state = 0;       // 0 free, 1 in contact
        bool awaitingSolve = false;   // touched down since the last solve: no force to judge yet
    };

    WheelieBar() = default;
    virtual ~WheelieBar() = default;
    WheelieBar(const WheelieBar&) = delete;
    WheelieBar& operator=(const WheelieBar&) = delete;

    // Throws "Unknown property" for a kind outside 0..4 (nothing changes). Once attached, the
    // bar wheels' positions follow properties 0, 3 and 4 whenever they are set.
    void setProp(std::int32_t kind, float value);
    float getProp(std::int32_t kind) const;

    // The suspension system's attach: links, then positions and reset. `independent` is the axle
    // kind (travel coordinates of the car motion, or quarter corners).
    void attach(SuspensionSystem* suspension, MotionModels::CarMotionState* motion, bool independent);
    void reset();

    // Passes.
    void updatePosition();
    void updateVelocity();
    void readSolution();
    bool addConstraints();
    bool removeConstraints();
    // After a solve: a bar wheel whose solved force pulls the car down lets go of the ground;
    // true when one did, so that the accelerations are solved again without it.
    bool releasePulling();
    void addForceRows();
    void addVelocityRows();

    // After a bar wheel touched down: an impact at the touching bar wheels on the free body
    // (inverse mass, inverse principal inertia) that stops their motion into the ground, applied
    // to the body velocities v and w (body axes). Its impulses only push, so it never adds
    // energy. True when it changed the velocities; the touch-down is then settled.
    bool stopTouchdowns(float inverseMass, const float inverseInertia[3], float v[3], float w[3]);

    std::int32_t getWheelCount() const { return _wheelCount; }
    const BarWheel& getWheel(std::int32_t i) const { return _wheels[i]; }
    BarWheel& wheel(std::int32_t i) { return _wheels[i]; }
    bool isIndependentAxle() const { return _independent; }

private:
    void derivePositions();
    void updateHeights();
    float axleTravelMean() const;
    void addRow(const float r[3], const float d[3], float forceRhs, float velocityRhs, bool forcePass,
                std::int32_t& rowOut);
    std::int32_t contactCount() const;
    // The point and direction of the bar's one sideways row (the mean of the in-contact wheels'
    // positions); false when the bar writes none.
    bool sidewaysRowPoint(float r[3], float t[3]) const;
    // The force pass's outward acceleration that returns a sunk or sinking wheel to the ground.
    float groundReturn(const BarWheel& w) const;
    // The force pass's velocity-dependent acceleration of the body point r.
    void forcePassRhs(const float r[3], float u, float a[3]) const;

    MotionModels::CarMotionState* _motion = nullptr;
    SuspensionSystem* _suspension = nullptr;
    bool _independent = false;
    bool _attached = false;

    float _position = -6.08f;
    float _lengths[2] = {-0.933f, -0.933f};
    std::int32_t _wheelCount = 2;
    float _wheelDistance = 1.0f;
    BarWheel _wheels[2];
    bool _touchdownPending = false;

    // The body pose and the bar wheels' body positions the last placement (updatePosition)
    // worked from: the car motion places the bar again in its second assembly of each
    // evaluation from the very same pose, and a placement that finds them bitwise the same
    // keeps what it found then.
    struct PlacementKey {
        float position[3];
        float bodyToWorld[3][3];
        float r[2][3];
        std::int32_t wheelCount;
    };
    bool placementKeyMatches() const;
    void storePlacementKey();
    PlacementKey _placementKey{};
    bool _placementKeyValid = false;
};

} // namespace VykDynamics::VehicleSubSystems
