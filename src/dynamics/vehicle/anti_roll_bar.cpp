#include "dynamics/vehicle/anti_roll_bar.h"

#include "core/error.h"
#include "core/math/operations.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kMaxStraightAngle = 0.0872665f;  // rad, π/36: angled bars are not modelled
constexpr float kTorsionConstant = 236400.0f;    // lb·in² per rad of the tube's polar term
constexpr float kRadPerDegree = 3.14159265358979323846f / 180.0f;
// Wall thickness of the catalogue tubes: the line through (1.25 in, 0.083 in) and
// (2.0 in, 0.095 in), for outer diameters clamped to [0.5, 3.0] in.
constexpr float kWallDiameter0 = 1.25f, kWallDiameter1 = 2.0f;
constexpr float kWall0 = 0.083f, kWall1 = 0.095f;
constexpr float kMinTubeDiameter = 0.5f, kMaxTubeDiameter = 3.0f;

float fourthPower(float x) {
    return std::fabs(x) < 0.001f ? 0.0f : x * x * x * x;
}

} // namespace

AntiRollBar::AntiRollBar() {
    init();
    _setting = _settingCount - 1;
    _fraction = 1.0f;
}

void AntiRollBar::configure(std::int32_t kind, float barLength, float leverLength, float angle, float innerDiameter,
                            float outerDiameter, std::int32_t settingCount) {
    _kind = kind;
    _barLength = barLength;
    _leverLength = leverLength;
    _angle = angle;
    _outerDiameter = outerDiameter;
    _innerDiameter = innerDiameter;
    // At least one setting: a bar without a cockpit adjustment has exactly one.
    _settingCount = std::max(settingCount, 1);
    if (innerDiameter < 0.0f) {
        const float d = std::clamp(outerDiameter, kMinTubeDiameter, kMaxTubeDiameter);
        _innerDiameter = outerDiameter - VykMath::interpolate(true, d, kWallDiameter0, kWallDiameter1, kWall0, kWall1);
    }
    init();
    selectSetting(_settingCount - 1);
}

void AntiRollBar::init() {
    if (_angle >= kMaxStraightAngle)
        throw VykError::Error("Angled ARB Not Yet Implemented", "AntiRollBar", "init");
    // A bar whose length or lever arm is missing (zero, negative or not a number, as a car file
    // without the bar's geometry gives) has no torsion to offer: it is treated as absent, with
    // no stiffness, instead of dividing by zero into an infinite stiffness.
    if (!(_barLength > 0.0f) || !(_leverLength > 0.0f) || !std::isfinite(_barLength) ||
        !std::isfinite(_leverLength)) {
        _stiffness = 0.0f;
        return;
    }
    _stiffness = (fourthPower(_outerDiameter) - fourthPower(_innerDiameter)) * kTorsionConstant /
                 (_leverLength * (kRadPerDegree * _barLength * _leverLength));
}

void AntiRollBar::adjust(std::int32_t setting) {
    if (setting > _settingCount - 1 || setting < 0)
        throw VykError::Error("out of range ARB adjustment command", "AntiRollBar", "adjust");
    selectSetting(setting);
}

void AntiRollBar::stepUp() {
    adjust(std::min(_setting + 1, _settingCount - 1));
}

void AntiRollBar::stepDown() {
    adjust(std::max(_setting - 1, 0));
}

void AntiRollBar::selectSetting(std::int32_t setting) {
    _setting = setting;
    // A bar with a single setting has nothing to divide: its only setting is the full bar
    // (setting / (count - 1) would be 0/0 and poison every force after it).
    _fraction = _settingCount > 1 ? static_cast<float>(setting) / static_cast<float>(_settingCount - 1) : 1.0f;
}

void AntiRollBar::updateDeflection() {
    const SpringDamper* right = _suspensionPtr != nullptr ? _suspensionPtr->getRightSpringDamper() : nullptr;
    const SpringDamper* left = _suspensionPtr != nullptr ? _suspensionPtr->getLeftSpringDamper() : nullptr;
    _deflection = right != nullptr && left != nullptr ? left->getLength() - right->getLength() : 0.0f;
}

} // namespace VykDynamics::VehicleSubSystems
