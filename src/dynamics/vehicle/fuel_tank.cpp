/*
 * Models fuel in two parts that share no state: one turns filtered accelerations into a flow
 * factor, the other turns the engine's remaining fuel into changes measured from a full tank. For
 * the tank, setup() fixes a box and its full mass, update() derives the changes from the fuel
 * left, and the two add methods accumulate them into the caller's matrix and loads. update() has
 * to run before either add method, since it alone fills the first moments and inertia changes.
 */
#include "dynamics/vehicle/fuel_tank.h"

#include "core/math/operations.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {
constexpr float kMinimumSide = 0.1f;      // ft
constexpr float kMinimumVolume = 0.15f;   // ft³
constexpr float kMinimumDensity = 0.01f;  // slug/ft³
}

// ---- Fuel system ----

void FuelSystem::setup(const Settings& settings) {
    _settings = settings;
    _starved = false;
}

float FuelSystem::update(float dt, bool powered, float valve, float fuelMass, float lateral, float longitudinal,
                         float vertical) {
    // Filter the accelerations.
    const float k = std::exp(-2.0f * VykMath::kPi * _settings.filterFreq * dt);
    // Low-pass with a weight that follows dt: 0.5 Hz and 0.1 s give k of about 0.73. It runs ahead
    // of the early return, so the history stays current with the power off.
    _lateral = k * _lateral + (1.0f - k) * lateral;
    _longitudinal = k * _longitudinal + (1.0f - k) * longitudinal;
    _vertical = k * _vertical + (1.0f - k) * vertical;
    // Nothing to pick up.
    if (!powered || !(fuelMass > _settings.fuelMassOffLevel)) {
        _flowFactor = 0.0f;
        return 0.0f;
    }
    // Excess over the six limits.
    float excess = 0.0f;
    // Limits are positive magnitudes and excesses add across axes: 0.3 g lateral plus 0.1 g
    // forward gives 0.4, which a gain of 0.8 turns into g = 0.5.
    if (_lateral > _settings.right)
        excess += _lateral - _settings.right;
    if (_lateral < -_settings.left)
        excess += -_lateral - _settings.left;
    if (_longitudinal > _settings.forward)
        excess += _longitudinal - _settings.forward;
    if (_longitudinal < -_settings.aft)
        excess += -_longitudinal - _settings.aft;
    if (_vertical > _settings.up)
        excess += _vertical - _settings.up;
    if (_vertical < -_settings.down)
        excess += -_vertical - _settings.down;
    // Flow. A zero gain shuts the flow at any excess and leaves it open without one.
    float g = 0.0f;
    if (_settings.gLimitGain > 0.0f)
        g = excess / _settings.gLimitGain;
    else if (excess > 0.0f)
        g = 1.0f;
    const float flow = std::max(0.0f, std::min(1.0f - g, valve));
    // Starvation latch.
    if (g > valve && valve > 0.0f)
        _starved = true;
    _flowFactor = flow;
    return flow;
}

// ---- Fuel tank ----

FuelTank::FuelTank() = default;

void FuelTank::setPosition(const float* position) { std::copy_n(position, 3, _position); }

void FuelTank::setup(float density, float width, float length, float volume, float startVolume) {
    _width = std::max(width, kMinimumSide);
    _length = std::max(length, kMinimumSide);
    // Clamped to the raw volume, so the start never exceeds v and the mass change is never
    // positive.
    const float start = std::clamp(startVolume, 0.0f, std::max(volume, 0.0f));
    const float v = std::max(volume, kMinimumVolume);
    _height = v / (_length * _width);
    _density = std::max(density, kMinimumDensity);
    _fullMass = _density * v;
    // A tank without a volume is fixed and full; dividing by its raw volume gave NaN mass
    // properties.
    _fixed = !(volume > 0.0f);
    _massChange = _fixed ? 0.0f : -(_fullMass - _fullMass * start / v);
    _initialMassChange = _massChange;
    computeProperties();
}

void FuelTank::computeProperties() {
    _fullMass = _density * _width * _length * _height;
    // Solid box per unit mass, with width along x, length along y and height along z.
    _unitInertias[0] = (_length * _length + _height * _height) / 12.0f;
    _unitInertias[1] = (_height * _height + _width * _width) / 12.0f;
    _unitInertias[2] = (_length * _length + _width * _width) / 12.0f;
    updateCentreHeight();
}

void FuelTank::updateCentreHeight() { _centre[2] = _height / 2.0f + _position[2]; }

void FuelTank::update() {
    if (_engine == nullptr || _fixed)
        return;
    // Filled fraction; the clamp keeps an engine mass above the full mass from giving a positive
    // mass change.
    const float b = std::clamp(_engine->getFuelMass() / _fullMass, 0.0f, 1.0f);
    _massChange = -(_fullMass * (1.0f - b));
    const float h = _height * b;
    _centre[2] = h / 2.0f + _position[2];
    for (int i = 0; i < 3; ++i)
        _firstMoments[i] = _massChange * _centre[i];
    // Taking j off leaves the inertia of the burnt part, a box of height (1 - b) * _height. With
    // height 2 and b 0.5, j is 0.25 and the height term drops from 4/12 to 1/12.
    const float j = h * (_height + (1.0f - b) * _height) / 12.0f;
    _inertiaChanges[0] = _massChange * (_unitInertias[0] - j);
    _inertiaChanges[1] = _massChange * (_unitInertias[1] - j);
    _inertiaChanges[2] = _unitInertias[2] * _massChange;
}

void FuelTank::addMassProperties(float (*m)[6]) const {
    if (_massChange == 0.0f)
        return;
    const float mass = _massChange;
    const float mx = _firstMoments[0];
    const float my = _firstMoments[1];
    const float mz = _firstMoments[2];
    m[0][0] += mass;
    // The off-diagonal terms couple translation with rotation and are mirrored below to keep the
    // matrix symmetric.
    m[0][4] += mz;
    m[0][5] -= my;
    m[1][1] += mass;
    m[1][3] -= mz;
    m[1][5] += mx;
    m[2][2] += mass;
    m[2][3] += my;
    m[2][4] -= mx;
    m[3][1] -= mz;
    m[3][2] += my;
    m[3][3] += _inertiaChanges[0];
    m[4][0] += mz;
    m[4][2] -= mx;
    m[4][4] += _inertiaChanges[1];
    m[5][0] -= my;
    m[5][1] += mx;
    m[5][5] += _inertiaChanges[2];
}

void FuelTank::addInertialLoads(const float* a, const float* s, float* loads) const {
    if (_massChange == 0.0f)
        return;
    const float m = _massChange;
    const float mx = _firstMoments[0];
    const float my = _firstMoments[1];
    const float mz = _firstMoments[2];
    const float s1 = s[0], s2 = s[1], s3 = s[2], s4 = s[3], s5 = s[4], s6 = s[5];
    // The signs fit s1, s2, s3 as the xy, yz and zx products of the body rates and s4, s5, s6 as
    // their squares.
    const float fx = -s3 * mz - s1 * my + (s5 + s6) * mx + m * a[0];
    const float fy = m * a[1] + (-s2 * mz + (s6 + s4) * my - s1 * mx);
    const float fz = m * a[2] + ((s5 + s4) * mz - s2 * my - s3 * mx);
    loads[0] += fx;
    loads[1] += fy;
    loads[2] += fz;
    const float cx = _centre[0];
    const float cy = _centre[1];
    const float cz = _centre[2];
    loads[3] += s2 * (_inertiaChanges[1] - _inertiaChanges[2]) - (fy * cz - fz * cy);
    loads[4] += s3 * (_inertiaChanges[2] - _inertiaChanges[0]) - (fz * cx - fx * cz);
    loads[5] += s1 * (_inertiaChanges[0] - _inertiaChanges[1]) - (fx * cy - fy * cx);
}

} // namespace VykDynamics::VehicleSubSystems
