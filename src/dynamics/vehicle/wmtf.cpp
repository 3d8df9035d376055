#include "dynamics/vehicle/wmtf.h"

#include "core/error.h"
#include "core/math/operations.h"
#include "dynamics/vehicle/degradation.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kDegreesToRadians = VykMath::kPi * 0.0055555557f;
constexpr float kSmallestValid = 0.0001f;     // validated members must be at least this in magnitude
constexpr float kCamberLimit = 0.1f;          // rad
constexpr float kMinimumLoad = 0.1f;          // lb, below it the tire carries nothing
constexpr float kLateralFrictionFloor = 0.2f; // of the peak lateral friction
constexpr float kLongitudinalFrictionFloor = 0.4f;
constexpr float kPeakSlipAngleFloor = 0.4f;
constexpr float kPeakSlipRatioFloor = 0.1f;
constexpr float kCombinedIncreaseLimit = 100000.0f;  // lb
// ft/s, our own rule: at a crawl slower than this the sign of a tire's travel wavers by a hair,
// so it tells nothing of which way the tire pulls; there a braked wheel's tire holds with the
// lesser of its driving and braking peaks, an unbraked one (a launch) with its driving peak.
// (Kept to its driving peak there, a braked rear slick creeping to the end of a stop pulled up to
// 2.2 times its braking grip, the car's brakes held through the axle's hold.)
constexpr float kBrakingTravel = 1.0f;

float signOf(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float rootOrZero(float v) { return v > 0.0f ? std::sqrt(v) : 0.0f; }

// sin(c atan(x)), the shape of each force curve. At x = ±0 the arctangent and the sine both
// return their argument, so the product c x is the same signed zero without the two library
// calls: a car running straight has no slip angle on most evaluations.
float sineOfArctangent(float c, float x) { return x == 0.0f ? c * x : std::sin(c * std::atan(x)); }

void requireNonZero(float value, const char* member) {
    if (std::fabs(value) < kSmallestValid)
        throw VykError::Error(std::string(member) + " = zero not valid", "WMTF", "init");
}

} // namespace

WMTF::WMTF() {
    Parameters defaults;
    init(defaults);
}

void WMTF::init(const Parameters& p) {
    // Store (angles converted), then derive, clear and validate.
    _p = p;
    // The load and camber scales are divisors of the evaluation, yet a tire file that leaves them
    // out gives 0: such a file would load and then fail at the first force pass. A scale too
    // small to divide by takes the model's own default instead, so the tire has the standard
    // load and camber sensitivity.
    const Parameters defaults;
    const auto scaleOrDefault = [](float value, float fallback) {
        return std::fabs(value) < kSmallestValid ? fallback : value;
    };
    _p.fAlpha = scaleOrDefault(p.fAlpha, defaults.fAlpha);
    _p.fSigma = scaleOrDefault(p.fSigma, defaults.fSigma);
    _p.fMuX = scaleOrDefault(p.fMuX, defaults.fMuX);
    _p.fMuY = scaleOrDefault(p.fMuY, defaults.fMuY);
    _p.gammaMu = scaleOrDefault(p.gammaMu, defaults.gammaMu);
    _p.gammaAlpha = scaleOrDefault(p.gammaAlpha, defaults.gammaAlpha);
    _p.alpha0Star = p.alpha0Star * kDegreesToRadians;
    _p.gammaMu = _p.gammaMu * kDegreesToRadians;
    _p.gammaAlpha = _p.gammaAlpha * kDegreesToRadians;
    _p.alphaMax = p.alphaMax * kDegreesToRadians;
    _p.alphaScale = p.alphaScale * kDegreesToRadians;
    derive();
    _fz = _alpha = _gamma = _sigma = 0.0f;
    fx = fy = fz3 = 0.0f;
    lateralCoefficient = longitudinalCoefficient = chosenLongitudinalFriction = 0.0f;
    muX = muY = alphaPeak = sigmaPeak = 0.0f;
    combinedIncreaseX = combinedIncreaseY = 0.0f;
    combinedSlipShape = -1.0f;
    requireNonZero(_p.alpha0Star, "_alpha0_star");
    requireNonZero(_p.sigma0Star, "_sigma0_star");
    requireNonZero(_p.mu0StarXAccel, "_mu0_star_X_accel");
    requireNonZero(_p.mu0StarXBraking, "_mu0_star_X_braking");
    requireNonZero(_p.mu0StarY, "_mu0_star_Y");
    requireNonZero(_p.sigmaScale, "_sigmaScale");
    requireNonZero(_p.alphaScale, "_alphaScale");
    requireNonZero(_p.deltaPoMu, "_delta_Po_mu");
    requireNonZero(_p.deltaPoAlpha, "_delta_Po_alpha");
    requireNonZero(_p.deltaToMuPlus, "_delta_To_mu_minus");  // the element fills the at-or-below member
    requireNonZero(_p.deltaToMuMinus, "_delta_To_mu_plus");
}

void WMTF::derive() {
    _tanX0 = std::tan(VykMath::kHalfPi / _p.cX0);
    _tanY0 = std::tan(VykMath::kHalfPi / _p.cY0);
    _tanX1 = std::tan(VykMath::kHalfPi / _p.cX1);
    _tanY1 = std::tan(VykMath::kHalfPi / _p.cY1);
}

void WMTF::evaluate(float fzIn, float alpha, float gamma, float sigma, float p, float t, float c, float d, float k) {
    using VykMath::linearDegradation;
    using VykMath::quadraticDegradation;
    // Inputs.
    _fz = fzIn;
    _alpha = alpha;
    _gamma = gamma;
    _sigma = sigma;
    stiffnessRatio = k;
    const float gc = std::clamp(gamma, -kCamberLimit, kCamberLimit);
    // No load, no force; the peaks keep their values.
    if (fzIn < kMinimumLoad) {
        fx = fy = 0.0f;
        lateralCoefficient = longitudinalCoefficient = 0.0f;
        chosenLongitudinalFriction = muX = muY = 0.0f;
        combinedIncreaseX = combinedIncreaseY = 0.0f;
        return;
    }
    // Base values.
    float mx = sigma < 0.0f ? _p.mu0StarXBraking : _p.mu0StarXAccel;
    float my = _p.mu0StarY;
    float a0 = _p.alpha0Star;
    const float s0 = _p.sigma0Star;
    // Pressure and temperature.
    const float pMu = quadraticDegradation(p - _p.referencePressure, -0.1f, _p.deltaPoMu);
    const float pAlpha = linearDegradation(p - _p.referencePressure, -0.1f, _p.deltaPoAlpha);
    const float tMu = quadraticDegradation(t - _p.referenceTemp, -0.1f,
                                           t > _p.referenceTemp ? _p.deltaToMuMinus : _p.deltaToMuPlus);
    const float m = tMu * pMu * c * d;
    mx *= m;
    my *= m;
    a0 *= pAlpha;
    chosenLongitudinalFriction = mx;
    // Lateral friction (with the stiffness ratio before the longitudinal load scale below).
    muY = my * std::clamp(quadraticDegradation(fzIn, -0.1f, _p.fMuY * stiffnessRatio) *
                              linearDegradation(std::fabs(gc), -0.1f, _p.gammaMu),
                          kLateralFrictionFloor, 1.0f);
    // Peak slip angle.
    const float g = d > 0.0f ? std::clamp(1.0f / (d * d), 1.0f, 3.0f) : 1.0f;
    alphaPeak = a0 *
                std::max(kPeakSlipAngleFloor, quadraticDegradation(fzIn, 0.1f, _p.fAlpha) *
                                                  quadraticDegradation(gc, -0.1f, _p.gammaAlpha)) *
                g;
    // Peak slip ratio.
    sigmaPeak = std::max(kPeakSlipRatioFloor, quadraticDegradation(fzIn, 0.1f, _p.fSigma)) * s0 * d;
    // Longitudinal load scale.
    if (sigma > 1.5f * sigmaPeak)
        stiffnessRatio = 1.0f;
    else if (sigma > sigmaPeak)
        stiffnessRatio = std::min(3.0f - 4.0f * (sigma - sigmaPeak) / sigmaPeak, std::max(stiffnessRatio, 1.0f));
    // Longitudinal friction.
    muX = mx * std::clamp(quadraticDegradation(fzIn, -0.1f, _p.fMuX * stiffnessRatio), kLongitudinalFrictionFloor,
                          1.0f);
    // Lateral coefficient.
    const float a = alpha - gc * _p.aOff;
    if (std::fabs(alpha) <= alphaPeak)
        lateralCoefficient = muY * sineOfArctangent(-_p.cX1, a * _tanX1 / alphaPeak);
    else if (_p.cY1 >= 1.0f)
        lateralCoefficient = muY * sineOfArctangent(-_p.cY1, a * _tanY1 / alphaPeak);
    else
        lateralCoefficient = (alpha <= 0.0f ? 1.0f : -1.0f) * muY *
                             VykMath::interpolate(false, std::fabs(alpha), alphaPeak, VykMath::kHalfPi, 1.0f,
                                                  2.0f - _p.cY1);
    // Longitudinal coefficient.
    if (std::fabs(sigma) <= sigmaPeak)
        longitudinalCoefficient = muX * sineOfArctangent(_p.cX0, sigma * _tanX0 / sigmaPeak);
    else
        longitudinalCoefficient = muX * sineOfArctangent(_p.cY0, sigma * _tanY0 / sigmaPeak);
    // Forces.
    fy = lateralCoefficient * fzIn;
    fx = longitudinalCoefficient * fzIn;
    const float fx0 = fx;
    const float fy0 = fy;
    // Combined slip: the force vector limited to the friction ellipse.
    if (combinedSlipSwitch != 0) {
        combinedSlipShape = std::clamp(combinedSlipShape, -1.0f, 1.0f);
        const float e = combinedSlipShape;
        const float muMax = std::max(muX, muY);
        const float ratio = std::sqrt(fx * fx + fy * fy) / fzIn;
        if (ratio > muMax) {
            const float fm = muMax * fzIn;
            float x = std::clamp(fx / fm, -1.0f, 1.0f);
            float y = std::clamp(fy / fm, -1.0f, 1.0f);
            if (e >= 0.0f)
                y = signOf(y) * (std::fabs(y) - e * (std::fabs(y) - rootOrZero(1.0f - x * x)));
            else
                x = signOf(x) * (std::fabs(x) + e * (std::fabs(x) - rootOrZero(1.0f - y * y)));
            const float length = std::sqrt(x * x + y * y);
            if (length > 1.0f) {
                x /= length;
                y /= length;
            }
            fx = x * fm;
            fy = y * fm;
        }
    }
    // Combined-slip increases.
    combinedIncreaseX = std::clamp(std::fabs(fx) - std::fabs(fx0), 0.0f, kCombinedIncreaseLimit);
    combinedIncreaseY = std::clamp(std::fabs(fy) - std::fabs(fy0), 0.0f, kCombinedIncreaseLimit);
}

float WMTF::maxLongitudinalForce(float fzIn, float d) const {
    return VykMath::quadraticDegradation(fzIn, -0.1f, stiffnessRatio * _p.fMuX) * _p.mu0StarXAccel * d * fzIn;
}

float WMTF::maxBrakingForce(float fzIn, float d) const {
    return VykMath::quadraticDegradation(fzIn, -0.1f, stiffnessRatio * _p.fMuX) * _p.mu0StarXBraking * d * fzIn;
}

bool WMTF::pullsOnBrakingCurve(float force, float travel, bool braked) const {
    const bool crawl = std::fabs(travel) <= kBrakingTravel;
    return (force * travel < 0.0f && !crawl) || (braked && crawl);
}

float WMTF::gripAgainst(float force, float travel, float fzIn, float d, bool braked) const {
    const float drive = maxLongitudinalForce(fzIn, d);
    return pullsOnBrakingCurve(force, travel, braked) ? std::min(drive, maxBrakingForce(fzIn, d)) : drive;
}

float WMTF::slipForBrakingRatio(float y, float fzIn, float d) const {
    const float yc = std::clamp(y, 0.0f, 1.0f);
    // The peak slip as evaluate finds it at this load and friction scale.
    const float peak =
        std::max(kPeakSlipRatioFloor, VykMath::quadraticDegradation(fzIn, 0.1f, _p.fSigma)) * _p.sigma0Star * d;
    if (!(_p.cX0 > 1.0f))
        return peak * yc;
    return peak * std::tan(std::asin(yc) / _p.cX0) / _tanX0;
}

float WMTF::slipAngleForLateralRatio(float y) const {
    if (!(y < 1.0f))
        return alphaPeak;
    if (!(y > 0.0f))
        return 0.0f;
    // Below its peak the curve is muY sin(cX1 atan(alpha tanX1 / alphaPeak)) in size, rising
    // all the way for a shape above 1 (a shape of 1 or less is taken as a straight rise).
    if (!(_p.cX1 > 1.0f))
        return alphaPeak * y;
    return alphaPeak * std::tan(std::asin(y) / _p.cX1) / _tanX1;
}

float WMTF::slipForForceRatio(float y, float fzIn) const {
    const float yc = std::clamp(y, -1.0f, 1.0f);
    SlipTangent& held = _slipTangent;
    const std::uint32_t ratio = std::bit_cast<std::uint32_t>(yc);
    const std::uint32_t shape = std::bit_cast<std::uint32_t>(_p.cX0);
    if (!held.held || held.ratio != ratio || held.shape != shape) {
        float theta = 0.0f;
        if (yc >= 1.0f)
            theta = VykMath::kHalfPi;
        else if (yc <= -1.0f)
            theta = -VykMath::kHalfPi;
        else
            theta = std::atan2(yc, std::sqrt(1.0f - yc * yc));
        held.value = std::tan(theta / _p.cX0);
        held.ratio = ratio;
        held.shape = shape;
        held.held = true;
    }
    return VykMath::quadraticDegradation(fzIn, 0.1f, _p.fSigma) * _p.sigma0Star * held.value / _tanX0;
}

} // namespace VykDynamics::VehicleSubSystems
