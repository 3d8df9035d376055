#pragma once
// A torsion-bar anti-roll bar across one axle. Its full stiffness follows from the tube and its
// lever arms; the driver picks one of `_settingCount` settings, each a fraction of the full
// stiffness. Each sub-step the axle's suspension system asks for the deflection (the difference
// of the two spring-damper travels) and then the force, which it adds to the left corner and
// takes from the right one.
//
// Units: the tube and levers in the car data's units (inches in the defaults); the deflection in
// ft; the force in lb.

#include <cstdint>

namespace VykDynamics::VehicleSubSystems {

class SuspensionSystem;

class AntiRollBar {
public:
    AntiRollBar();
    virtual ~AntiRollBar() = default;
    AntiRollBar(const AntiRollBar&) = delete;
    AntiRollBar& operator=(const AntiRollBar&) = delete;

    // Stores the seven values (a negative inner diameter is derived from the outer one), computes
    // the stiffness and selects the stiffest setting. Throws as init does.
    void configure(std::int32_t kind, float barLength, float leverLength, float angle, float innerDiameter,
                   float outerDiameter, std::int32_t settingCount);
    // The full stiffness; throws "Angled ARB Not Yet Implemented" for an angle of π/36 or more.
    // A bar without a positive bar length and lever length is absent: stiffness 0.
    void init();
    // Selects a setting in [0, settingCount - 1]; throws "out of range ARB adjustment command".
    void adjust(std::int32_t setting);
    void stepUp();
    void stepDown();
    void updateDeflection();
    void updateForce() { _force = _deflection * _stiffness * _fraction; }

    void setSuspension(SuspensionSystem* suspension) { _suspensionPtr = suspension; }
    SuspensionSystem* getSuspension() const { return _suspensionPtr; }
    std::int32_t getSetting() const { return _setting; }
    std::int32_t getSettingCount() const { return _settingCount; }
    float getFraction() const { return _fraction; }
    float getStiffness() const { return _stiffness; }
    float getDeflection() const { return _deflection; }  // ft, left travel minus right travel
    float getForce() const { return _force; }            // lb
    float getInnerDiameter() const { return _innerDiameter; }
    std::int32_t getKind() const { return _kind; }

private:
    void selectSetting(std::int32_t setting);

    SuspensionSystem* _suspensionPtr = nullptr;
    std::int32_t _setting = 0;
    float _fraction = 1.0f;       // non-dimensional, the setting's share of the full stiffness
    float _stiffness = 0.0f;      // lb/ft
    float _deflection = 0.0f;     // ft
    float _force = 0.0f;          // lb
    std::int32_t _kind = 0;       // stored only
    float _barLength = 40.0f;     // in
    float _leverLength = 8.0f;    // in
    float _angle = 0.0f;          // rad
    float _innerDiameter = 1.905f;  // in
    float _outerDiameter = 2.0f;    // in
    std::int32_t _settingCount = 21;
};

} // namespace VykDynamics::VehicleSubSystems
