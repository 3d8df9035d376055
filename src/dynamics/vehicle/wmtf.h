#pragma once
// The tire-force model of every tire component. From the normal load (lb), slip angle (rad),
// camber (rad), slip ratio (non-dimensional), inflation pressure (psi gauge), tread temperature
// (deg F) and a friction scale it computes the longitudinal and lateral forces (lb): each a
// sine-of-arctangent curve in its slip with separate shapes before and after the peak; the peak
// frictions fall with load, temperature and pressure deviation and camber; a combined-slip step
// limits the force vector to a friction ellipse. It also answers the tire's static solve: the
// largest longitudinal force at a load and the slip ratio for a fraction of it.
//
// Embedded in the tire; init once at set-up, then evaluate per force pass (no allocation).
// Faults throw VykError::Error.

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {

class WMTF {
public:
    // init's 29 arguments in order (the tire file's "forceModel" order, "cX1" and "cY0" traded).
    struct Parameters {
        float mu0StarXAccel = 1.8f;    // peak longitudinal friction when driving
        float mu0StarXBraking = 1.8f;  // peak longitudinal friction when braking
        float mu0StarY = 1.8f;         // peak lateral friction
        float alpha0Star = 6.0f;       // deg, peak slip angle at low load
        float sigma0Star = 0.15f;      // peak slip ratio at low load
        float fAlpha = 600.0f;         // lb, load scale of the peak slip angle
        float fSigma = 600.0f;         // lb, load scale of the peak slip ratio
        float fMuX = 1000.0f;          // lb, load scale of the longitudinal friction
        float fMuY = 1000.0f;          // lb, load scale of the lateral friction
        float cX0 = 1.5f;              // longitudinal shape before the peak
        float cX1 = 1.5f;              // lateral shape before the peak
        float cY0 = 1.5f;              // longitudinal shape after the peak
        float cY1 = 1.5f;              // lateral shape after the peak
        float cS = 1.0f;               // stored only
        float gammaMu = 3.3f;          // deg, camber scale of the lateral friction
        float gammaAlpha = 2.5f;       // deg, camber scale of the peak slip angle
        float aOff = 0.1f;             // slip-angle offset per rad of camber
        float deltaPoMu = 99999.9f;    // psi
        float deltaPoAlpha = 99999.9f; // psi
        float deltaToMuPlus = 99999.9f;   // deg F, applied at or below the reference temperature
        float deltaToMuMinus = 99999.9f;  // deg F, applied above it
        float referencePressure = 32.0f;  // psi
        float referenceTemp = 190.0f;     // deg F
        float alphaMax = 180.0f;          // deg, stored only
        float alphaScale = 500.0f;        // deg, stored only, must be non-zero
        float sigmaMax = 1.0f;            // stored only
        float sigmaScale = 150.0f;        // stored only, must be non-zero
        float muXmin = 1.6f;              // stored only
        float muYmin = 0.0f;              // stored only
    };

    WMTF();
    virtual ~WMTF() = default;
    WMTF(const WMTF&) = delete;
    WMTF& operator=(const WMTF&) = delete;

    // Stores (degrees to radians), derives the tangents, clears the per-call state, sets the
    // combined-slip shape to -1 and validates: "<member> = zero not valid".
    void init(const Parameters& p);
    // Fz lb, alpha rad, gamma rad, sigma, p psi gauge, T deg F, c extra friction factor, d
    // friction scale, k stiffness ratio.
    void evaluate(float fz, float alpha, float gamma, float sigma, float p, float t, float c, float d, float k);
    // lb: the largest driving force at the load with friction scale d.
    float maxLongitudinalForce(float fz, float d) const;
    // lb: the largest braking force at the load with friction scale d (the braking curve's peak).
    float maxBrakingForce(float fz, float d) const;
    // lb: the most a sliding tire may pull with `force` while the ground runs under it at `travel`
    // (one sign convention for both): the driving peak, or, for a force against a travel faster
    // than a creep, or on a braked wheel (`braked`) at a creep, where the travel's sign tells
    // nothing, the lesser of it and the braking peak, so a tire whose braking curve peaks lower
    // never brakes past it.
    float gripAgainst(float force, float travel, float fz, float d, bool braked = false) const;
    // True when gripAgainst holds `force` to the braking peak: a force against a travel faster
    // than a creep, or any force of a braked wheel at a creep.
    bool pullsOnBrakingCurve(float force, float travel, bool braked = false) const;
    // The slip ratio (0 up to the braking curve's peak slip) at which the braking curve at load
    // fz and friction scale d gives the fraction y (0..1) of its peak: the inverse of the curve
    // evaluate follows below its peak, so a tire turned at it pulls with that fraction.
    float slipForBrakingRatio(float y, float fz, float d) const;
    // The slip ratio that gives the fraction y (-1..1) of the peak driving force at load fz.
    float slipForForceRatio(float y, float fz) const;
    // rad: the slip angle (camber aside) at which the lateral curve of the last evaluation makes
    // the fraction y (0..1) of its peak, up to that evaluation's peak slip angle.
    float slipAngleForLateralRatio(float y) const;

    // Combined-slip switches set by the car set-up after init.
    int combinedSlipSwitch = 1;
    float combinedSlipShape = -1.0f;  // e, -1..1

    // Results of the last evaluation.
    float fx = 0.0f;                    // lb
    float fy = 0.0f;                    // lb
    float fz3 = 0.0f;                   // the third output, always 0
    float lateralCoefficient = 0.0f;
    float longitudinalCoefficient = 0.0f;
    float chosenLongitudinalFriction = 0.0f;
    float muX = 0.0f;
    float muY = 0.0f;
    float alphaPeak = 0.0f;             // rad
    float sigmaPeak = 0.0f;
    float combinedIncreaseX = 0.0f;     // lb
    float combinedIncreaseY = 0.0f;     // lb
    float stiffnessRatio = 1.0f;

    const Parameters& getParameters() const { return _p; }  // angles in rad

private:
    void derive();

    Parameters _p;  // angles stored in radians
    float _tanX0 = 0.0f;
    float _tanY0 = 0.0f;
    float _tanX1 = 0.0f;
    float _tanY1 = 0.0f;
    // Last inputs.
    float _fz = 0.0f;
    float _alpha = 0.0f;
    float _gamma = 0.0f;
    float _sigma = 0.0f;
    // The slip curve's tangent term of the last force ratio asked for, with the bits of that
    // ratio and of the curve's shape: the tire, the clutch and the differential ask for the same
    // ratio again within an evaluation, and the arctangent and tangent are the expensive part.
    struct SlipTangent {
        std::uint32_t ratio = 0, shape = 0;
        float value = 0.0f;
        bool held = false;
    };
    mutable SlipTangent _slipTangent;
};

} // namespace VykDynamics::VehicleSubSystems
