#pragma once
// The tire as a simulated part, embedded in its wheel. Each sub-step it turns the wheel's
// contact kinematics into slip (angle and ratio), forces through its force model and a
// rolling-resistance torque, reports locking and spinning through two debouncers, and in slow,
// near-static cases sets the wheel's spin rate itself (the static solve) so the spin does not
// chatter. Once per step it advances its tread and gas temperatures and hot pressure.
//
// Units: ft, s, lb, slug, rad, rad/s, psi gauge; temperatures Rankine in the thermal nodes.
// Not the game's visual tire (VykDynamics::Tire). Faults throw VykError::Error.
//
//   _updateSlipRatio: wr = spin x rolling radius, v = longitudinal contact velocity
//     wr >= 0, v >= 0, wr >  v   driving      direction +1
//     wr >= 0, v >= 0, wr <= v   not driving  direction -1
//     wr >= 0, v <  0            driving      direction +1
//     wr <  0, v >= 0            driving      direction -1
//     wr <  0, v <  0, wr <  v   driving      direction -1
//     wr <  0, v <  0, wr >= v   not driving  direction +1

#include "core/math/n_shot.h"
#include "dynamics/vehicle/thermal_node.h"
#include "dynamics/vehicle/wmtf.h"

#include <cstdint>
#include <string>

namespace VykDynamics::VehicleSubSystems {

class Wheel;

// The nominal loaded radius (ft) of a tire size times factor.
float tireRadius(float widthMm, float aspectPercent, float rimInches, float factor);

class Tire {
public:
    Tire();
    virtual ~Tire() = default;
    // Throw "Unexpected use of copy constructor" / "Unexpected use of operator=".
    Tire(const Tire& other);
    Tire& operator=(const Tire& other);

    void setWheel(Wheel* wheel) { _wheel = wheel; }
    Wheel* getWheel() const { return _wheel; }

    void setSize(float widthMm, float aspectPercent, float rimInches);
    void _updatePressure();
    void _updateSlip();
    void _updateForces();
    void _updateThermal();
    // rad/s for slip ratio s at ground speed u (ft/s).
    float spinRateForSlip(float s, float u) const;

    float getRollingRadius() const { return rollingRadius; }  // ft
    float getLoadedRadius() const { return loadedRadius; }    // ft
    float getSpinRate() const;                                 // rad/s
    float getBrakeTorque() const;                              // lb·ft
    const std::string& getSizeLabel() const { return _label; }
    ThermalNode& getNode(int index) { return _nodes[index]; }  // 0 left, 1 middle, 2 right, 3 gas
    WMTF& getForceModel() { return _model; }
    const WMTF& getForceModel() const { return _model; }

    // Switches and set-up values (the car set-up writes them).
    int thermalModel = 0;
    int combinedSlip = 0;
    float combinedSlipShape = -1.0f;
    int wearModel = 0;
    float wear = 0.0f;
    bool ownThermalStep = false;
    // The driver model's friction factor of the axle (-1 to 1) when on; stored only.
    bool frictionOverrideOn = false;
    float frictionOverride = -1.0f;
    float ownThermalStepLength = 0.0f;  // s

    // Slip state.
    float v = 0.0f;          // ft/s, longitudinal contact velocity
    float vLat = 0.0f;       // ft/s
    float vertical = 0.0f;   // ft/s
    float alpha = 0.0f;      // rad, slip angle
    float sigma = 0.0f;      // slip ratio, -1..1
    float direction = 1.0f;  // +1 or -1
    bool driving = true;
    float positivePeakSlip = 0.0f;
    float negativePeakSlip = 0.0f;
    bool lockFlag = false;
    bool spinFlag = false;
    VykMath::NShot lockShot{5, 5, true, true};
    VykMath::NShot spinShot{5, 5, true, true};

    // Force state.
    float gamma = 0.0f;  // rad, camber
    float fz = 0.0f;     // lb
    float fx = 0.0f;     // lb
    float fy = 0.0f;     // lb
    float frictionScale = 1.0f;
    float peakDriveFriction = 0.0f;
    float peakBrakingFriction = 0.0f;
    // lb, the load the tire's forces were last found at. Within a step the wheel rewrites fz (a
    // trial evaluation keeps the first's forces while the load moves; a wheel at its compression
    // limit writes only its spring's part, its stop row carrying the rest), so fz may be a load
    // other than the one the forces answer to.
    float forceLoad = 0.0f;
    float lateralCoefficient = 0.0f;
    float lateralFriction = 0.0f;
    float peakSlipAngle = 0.0f;  // rad
    float peakSlipRatio = 0.0f;
    float tau = 0.0f;            // torque ratio
    float sigmaT = 0.0f;         // target slip
    bool staticHold = false;
    float staticLongitudinalForce = 0.0f;  // lb
    // A wheel braked at speed past its tire's grip: its spin follows the slip the tire carries
    // (heldSpinAccn, rad/s²) instead of running down to a lock (see staticSolve).
    bool spinHeld = false;
    float heldSpinAccn = 0.0f;
    bool lateralOverride = false;
    float lateralOverrideForce = 0.0f;     // lb

    // Size, radii, pressure.
    float widthMm = 325.0f;
    float aspect = 35.0f;
    float rim = 16.0f;
    float loadedRadius = 0.0f;   // ft, nominal
    float widthFt = 0.0f;
    float freeRadius = 0.0f;     // ft
    float rollingRadius = 1.0f;  // ft
    float kR = 0.0f;
    float kS = 0.0f;
    float radiusGrowth = 0.0f;   // ft per rad/s
    float rateGrowth = 0.0f;     // lb/ft per rad/s
    float burnoutWaterFrictionScale = 1.0f;
    float hotPressure = 32.0f;   // psi gauge
    float coldPressure = 32.0f;  // psi gauge
    float convectionCoef = 0.0f;     // tread, at rest
    float convectionCoef200 = 0.0f;  // tread, at 200 mph

private:
    // The last arctangent of a quotient and its arguments' bits: the car motion evaluates the
    // tire twice per stage from the same contact velocities and camber, and the second
    // evaluation takes the very same value without the library call.
    struct LastArctangent {
        std::uint32_t y = 0, x = 0;
        float value = 0.0f;
        bool held = false;
        float operator()(float yIn, float xIn);
    };
    LastArctangent _slipAngleArctangent;
    LastArctangent _camberArctangent;
    // The free radius and the tire rate at the hot pressure before the spin's growth, with the
    // bits they were worked from: the pressure moves once a step, the radius is asked for at
    // every contact update.
    struct PressureTerms {
        std::uint32_t hotPressure = 0, referencePressure = 0, loadedRadius = 0, rateCopy = 0;
        float radius = 0.0f, rate = 0.0f;
        bool held = false;
    } _pressureTerms;

    float rateForSlip(float s, float u) const;
    float slipAngleFader(float speed) const;
    void staticSolve();
    bool lineLocked() const;  // the car's line lock holds its front brakes
    // lb: the held force (staticLongitudinalForce) as the tire pulls it beside the side force
    // `side` it carries.
    float heldPull(float side) const;

    Wheel* _wheel = nullptr;
    bool forcesHeld() const;
    std::string _label;
    ThermalNode _nodes[4];
    WMTF _model;
};

} // namespace VykDynamics::VehicleSubSystems
