/*
 * Tracks which cylinders fire and turns that into exhaust thrust, cylinder temperatures and heat
 * damage. setupDetonation() reduces the weather and the settings to fixed ratios and thresholds;
 * updateDetonation() then estimates the charge temperature from them and switches cylinders off,
 * and update() derives thrust and temperatures from what still fires. Both work on the banks'
 * flags and firing counts, which must change together, and update() reads _compressionTemperature
 * as updateDetonation() last left it. A dead cylinder stays dead until setCylinderFlag() turns it
 * on again.
 */
#include "dynamics/vehicle/engine_cylinder_model.h"

#include "core/math/pseudo_random_number.h"
#include "dynamics/core/environmental_conditions.h"
#include "dynamics/vehicle/vehicle_local.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kCylinderStartTemperature = 800.0f;  // deg F, at detonation set-up
constexpr float kDeadTemperature = 500.0f;           // deg F, target of a dead cylinder
constexpr float kColdBase = 500.0f;                  // deg F, base without detonation model
constexpr float kThrottleHeat = 1000.0f;             // deg F at full throttle
constexpr float kHeatingTime = 1.5f;                 // s
constexpr float kCoolingTime = 2.5f;                 // s
constexpr float kOffsets[8] = {9.3f, -14.5f, 27.2f, -23.5f, -15.7f, 21.2f, -7.8f, 5.4f};  // deg F
constexpr float kOffsetSpread = 10.0f;               // deg F per standard deviation

// A base within 0.001 of zero gives 0 whatever the exponent, so a ratio left at zero zeroes its
// whole product instead of reaching pow() with a base of 0.
float powerOrZero(float base, float exponent) {
    return std::fabs(base) < 0.001f ? 0.0f : std::pow(base, exponent);
}

int clampCount(int count) {
    return std::clamp(count, 0, EngineCylinderModel::kBankSize);
}

// A null source yields a zero vector, so a bank without a position or direction adds no moment or
// no thrust.
void copy3(float* to, const float* from) {
    for (int i = 0; i < 3; ++i)
        to[i] = from != nullptr ? from[i] : 0.0f;
}

} // namespace

EngineCylinderModel::EngineCylinderModel(bool enabled, bool damageEnabled, const std::string& bank1Id, int bank1Count,
                                         const float* bank1Position, const float* bank1Direction,
                                         const std::string& bank2Id, int bank2Count, const float* bank2Position,
                                         const float* bank2Direction, float thrustPerCylinder, float referenceTorque)
    : _enabled(enabled), _damageEnabled(damageEnabled), _thrustPerCylinder(thrustPerCylinder),
      _referenceTorque(referenceTorque) {
    _bank1.id = bank1Id;
    _bank1.count = clampCount(bank1Count);
    _bank1.firing = _bank1.count;
    copy3(_bank1.position, bank1Position);
    copy3(_bank1.direction, bank1Direction);
    _bank2.id = bank2Id;
    _bank2.count = clampCount(bank2Count);
    _bank2.firing = _bank2.count;
    copy3(_bank2.position, bank2Position);
    copy3(_bank2.direction, bank2Direction);
}

void EngineCylinderModel::setupDetonation(const Detonation& settings) {
    _detonation = settings;
    const VykTrack::AirState& air = VykTrack::EnvironmentalConditions::getSingletonPtr()->air;
    // 1 ft·lbf/(slug R) = 1/5.9799504 J/(kg K).
    _gamma = (air.specificHeatCv + air.gasConstant) / air.specificHeatCv;
    // With 718 and 287 J/(kg K) for the two terms this gives about 6010 ft·lbf/(slug R), close to
    // the member's default.
    _specificHeat = (air.specificHeatCv + air.gasConstant) * 5.9799504f;
    _airTemperature = air.temperature * 1.8f + 32.0f;
    // Pascals to lb/ft²: 101325 becomes about 2116.
    _airPressure = air.pressure * 0.02088f;
    _airDensity = VykTrack::EnvironmentalConditions::getSingletonPtr()->getAirDensitySlug();

    const float g1 = _gamma - 1.0f;
    // Adiabatic compression: temperature grows with the ratio to the power gamma - 1, pressure
    // with the ratio to the power gamma. For a ratio of 6.5 and a gamma of 1.4 the temperature
    // factor is about 2.11 before the latent heat factor. _gamma must therefore be set before
    // these four lines.
    _boostedTemperatureRatio = powerOrZero(settings.blowerRatio * settings.compressionRatio, g1) * settings.latentHeatFactor;
    _unboostedTemperatureRatio = powerOrZero(settings.compressionRatio * settings.unitRatio, g1) * settings.latentHeatFactor;
    _boostedPressureRatio = powerOrZero(settings.blowerRatio, _gamma);
    _unboostedPressureRatio = powerOrZero(settings.unitRatio, _gamma);

    _timingTemperature =
        settings.timingAdvance * (settings.timingAdvance * settings.timingCoefficient2 + settings.timingCoefficient);
    _compressionTemperature = 0.0f;
    _detonationTemperature = 0.0f;

    // 2u - 1 maps a draw of 0..1 to -1..1, so the step varies by 1 deg F around its setting and
    // the blower threshold by 5. The draws come from a shared generator: adding, dropping or
    // reordering one shifts the values of whatever draws next.
    _thresholdStep = settings.tempCriteria4 + (2.0f * Local::uniformDraw() - 1.0f);
    _blowerDamageThreshold = settings.tempCriteria2 + 5.0f * (2.0f * Local::uniformDraw() - 1.0f);
    (void)Local::uniformDraw();  // a third draw, taken and discarded
    _blowerDamaged = false;

    for (Bank* bank : {&_bank1, &_bank2})
        std::fill(std::begin(bank->temperatures), std::end(bank->temperatures), kCylinderStartTemperature);
    // A reference, not a copy, so that the draws work on the shared seed itself.
    std::uint32_t& seed = VykMath::PseudoRandomNumber::getSingletonPtr()->seed;
    for (int i = 0; i < 2 * kBankSize; ++i)
        _offsets[i] = kOffsets[i] + kOffsetSpread * VykMath::PseudoRandomNumber::nextGaussian(seed);
}

// The thrust pushes against the outlet direction, hence the minus sign: 4 firing cylinders, e =
// 0.5 and 10 lb each give f = -20 lb. lateralEffect scales the first component only, and the
// moment is taken from the force after that scaling.
void EngineCylinderModel::addBankThrust(const Bank& bank, float e) {
    const float f = -(static_cast<float>(bank.firing) * e * _thrustPerCylinder);
    const float force[3] = {f * bank.direction[0] * _detonation.lateralEffect, f * bank.direction[1],
                            f * bank.direction[2]};
    const float* p = bank.position;
    const float moment[3] = {p[1] * force[2] - p[2] * force[1], p[2] * force[0] - p[0] * force[2],
                             p[0] * force[1] - p[1] * force[0]};
    for (int i = 0; i < 3; ++i) {
        _exhaustForce[i] += force[i];
        _exhaustMoment[i] += moment[i];
    }
}

// The force and moment are cleared before the enabled test, so a disabled model reports zero
// rather than the last step's thrust.
void EngineCylinderModel::update(float throttle, float maximumTorque, float dt, bool firing) {
    for (int i = 0; i < 3; ++i)
        _exhaustForce[i] = _exhaustMoment[i] = 0.0f;
    if (!_enabled)
        return;
    float d = 0.0f;
    if (firing) {
        const float e = maximumTorque / _referenceTorque * throttle;
        addBankThrust(_bank1, e);
        addBankThrust(_bank2, e);
        d = throttle;
    }
    // Without the detonation model half throttle gives 0.5 * 1000 + 500 = 1000 deg F. With it the
    // compression temperature replaces the fixed 500.
    const float base = _detonation.enabled ? d * kThrottleHeat + _compressionTemperature : d * kThrottleHeat + kColdBase;
    int offset = 0;
    for (Bank* bank : {&_bank1, &_bank2}) {
        for (int i = 0; i < kBankSize; ++i) {
            float& t = bank->temperatures[i];
            // The cylinder's own offset grows with its temperature: an offset of 20 adds 20 deg F
            // at 1000 deg F but 10 at 500.
            const float target = bank->flags[i] ? base + t * 0.001f * _offsets[offset + i] : kDeadTemperature;
            // A first-order lag, quicker to heat than to cool. With dt = 0.01 s a cylinder at 800
            // deg F gains 4 deg F towards 1400, but loses only 1.2 towards 500.
            t += (target - t) * dt / (target > t ? kHeatingTime : kCoolingTime);
        }
        offset += kBankSize;
    }
}

float EngineCylinderModel::detonationTemperature(float throttle, float speed, float engineSpeed, bool blowerFailed) {
    const float q = speed * speed / 2.0f;
    // q is kinetic energy per unit mass, so dividing by the specific heat gives the ram heating:
    // at 400 ft/s, 80000 / 6000 is about 13 deg F.
    _ramTemperature = q / _specificHeat + _airTemperature;
    const float temperatureRatio = blowerFailed ? _unboostedTemperatureRatio : _boostedTemperatureRatio;
    const float pressureRatio = blowerFailed ? _unboostedPressureRatio : _boostedPressureRatio;
    // Ratios apply to absolute temperature, so 460 is added before the product and removed after
    // it. At full throttle, with 68 deg F ram air, a ratio of 2 and no timing term, 2 * 528 - 460
    // = 596 deg F. A closed throttle takes 0.9 of the absolute intake temperature.
    _compressionTemperature =
        temperatureRatio * ((0.1f * throttle + 0.9f) * (_ramTemperature + 460.0f)) + _timingTemperature - 460.0f;
    // Ambient pressure is subtracted after the boost to give gauge pressure, and 1/144 turns
    // lb/ft² into psi. At rest in 2116 lb/ft² a ratio of 2 reads about 14.7 psi.
    _manifoldPressure = ((q * _airDensity + _airPressure) * pressureRatio - _airPressure) * 0.0069444445f;
    // The engine speed surcharge goes into the detonation temperature alone;
    // _compressionTemperature, which heats the cylinders in update(), stays without it.
    float x = _compressionTemperature;
    if (engineSpeed > _detonation.rpmBasis)
        x += (engineSpeed - _detonation.rpmBasis) * _detonation.tempPerRPM;
    _detonationTemperature = x;
    return x;
}

void EngineCylinderModel::updateDetonation(float throttle, float speed, float engineSpeed, bool blowerFailed) {
    if (!_detonation.enabled)
        return;
    const float x = detonationTemperature(throttle, speed, engineSpeed, blowerFailed);
    // Overspeed damages the blower at any temperature. The mark stays until the next
    // setupDetonation() and does not select the unboosted ratios here: the caller does that
    // through blowerFailed.
    if (!_blowerDamaged && engineSpeed > _detonation.blowerDamageRpm)
        _blowerDamaged = true;
    const int total = _bank1.count + _bank2.count;
    const int firing = getFiringCount();
    // Each dead cylinder raises the limit for the next by _thresholdStep: with a first limit of
    // 1000 and a step of 10, two dead cylinders put it at 1020. The heat tests for the blower and
    // the whole engine run only once a cylinder is already dead.
    if (firing < total) {
        if (x > static_cast<float>(total - firing) * _thresholdStep + _detonation.tempCriteriaFirst)
            killRandomCylinder();
        if (x > _blowerDamageThreshold)
            _blowerDamaged = true;
        // The count is read again because killRandomCylinder() may just have taken the last
        // cylinder.
        if (x > _detonation.tempCriteria3 && getFiringCount() > 0) {
            for (Bank* bank : {&_bank1, &_bank2}) {
                std::fill(std::begin(bank->flags), std::end(bank->flags), false);
                bank->firing = 0;
            }
        }
    } else if (x > _detonation.tempCriteriaFirst) {
        killRandomCylinder();
    }
}

void EngineCylinderModel::killRandomCylinder() {
    int list[2 * kBankSize];
    int n = 0;
    for (int i = 0; i < _bank1.count; ++i)
        if (_bank1.flags[i])
            list[n++] = i;
    for (int i = 0; i < _bank2.count; ++i)
        if (_bank2.flags[i])
            list[n++] = _bank1.count + i;
    if (n == 0)
        return;
    unsigned r = static_cast<unsigned>(VykMath::randomInteger());
    // Scrambles the draw to 15 bits, 0..32767; the arithmetic is unsigned so that overflow wraps.
    // The remainder by n then indexes the list of firing cylinders, so a dead one is never picked.
    r = ((r * 214013u + 2531011u) >> 16) & 0x7FFFu;
    const int pick = list[r % static_cast<unsigned>(n)];
    // The list numbers bank 2 straight after bank 1's actual count, not from 4: with 3 cylinders
    // in bank 1, pick 3 is bank 2's index 0.
    Bank& bank = pick < _bank1.count ? _bank1 : _bank2;
    const int index = pick < _bank1.count ? pick : pick - _bank1.count;
    bank.flags[index] = false;
    --bank.firing;
}

void EngineCylinderModel::setCylinderFlag(bool bank1, int index, bool value) {
    Bank& bank = bank1 ? _bank1 : _bank2;
    if (!_damageEnabled || index < 0 || index >= bank.count)
        return;
    bank.flags[index] = value;
    // Recounted rather than stepped up or down, so setting a flag to the value it already has
    // leaves the count right.
    bank.firing = static_cast<int>(std::count(bank.flags, bank.flags + bank.count, true));
}

} // namespace VykDynamics::VehicleSubSystems
