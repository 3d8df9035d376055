#pragma once
// The plain values behind the tire interface, kept as the game tire keeps them: every setter
// stores, every getter returns what was stored. The effective-radius setter also marks a
// changed radius (the game tire deforms its mesh on it). The game tire derives from this class
// and adds its scene node and effects; the tests use it as it is.
//
// Defaults: identity orientation, zero vectors, loaded and effective radius 1.0 ft, rolling
// state 1 (off the ground). Takes an entity id at construction and gives it back at the end.

#include "dynamics/core/base_car_interface.h"

namespace VykDynamics {

class TireInterfaceValues : public BaseTireInterface {
public:
    explicit TireInterfaceValues(std::int32_t positionCode);
    ~TireInterfaceValues() override;
    TireInterfaceValues(const TireInterfaceValues&) = delete;
    TireInterfaceValues& operator=(const TireInterfaceValues&) = delete;

    std::int32_t getId() const override { return _id; }
    std::int32_t getPositionCode() const override { return _positionCode; }
    const float* getPosition() const override { return _position; }
    const float* getVelocity() const override { return _velocity; }
    const VykMath::Matrix3x3& getOrientation() const override { return _orientation; }
    // Without a scene node: the stored position.
    void getNodePosition(float* out) const override;
    float getTreadTemperature(std::int32_t i) const override {
        return i >= 0 && i < kTreadNodes ? _treadTemperature[i] : 0.0f;
    }
    float getPressure() const override { return _pressure; }
    float getSpareValue() const override { return _spareValue; }
    float getLoad() const override { return _load; }
    bool isInContact() const override { return _load > kContactLoad; }
    float getSpinRate() const override { return _spinRate; }
    const float* getContactPoint() const override { return _contactPoint; }
    const float* getGroundNormal() const override { return _groundNormal; }
    VykTrack::SurfaceType* getSurfaceType() const override { return _surface; }
    VykTrack::SurfaceType* getOwnSurfaceType() const override { return nullptr; }
    float getLongitudinalSlip() const override { return _longitudinalSlip; }
    float getLateralSlip() const override { return _lateralSlip; }
    float getWheelAngle() const override { return _wheelAngle; }
    float getSpinAngle() const override { return _spinAngle; }
    bool isSpinning() const override { return _spinning; }
    bool isLocked() const override { return _locked; }
    bool isRolling() const override { return _rolling; }
    std::uint8_t getFlag() const override { return _flag; }
    std::int32_t getRollingState() const override { return _rollingState; }
    void setSurfaceType(VykTrack::SurfaceType* surface) override { _surface = surface; }
    void setContactPoint(const float* point) override { copy(point, _contactPoint); }
    void setGroundNormal(const float* normal) override { copy(normal, _groundNormal); }
    void setPosition(const float* position) override { copy(position, _position); }
    void setVelocity(const float* velocity) override { copy(velocity, _velocity); }
    void setOrientation(const VykMath::Matrix3x3& orientation) override { _orientation = orientation; }
    // i outside 0..2 is ignored.
    void setTreadTemperature(std::int32_t i, float temperature) override {
        if (i >= 0 && i < kTreadNodes)
            _treadTemperature[i] = temperature;
    }
    void setPressure(float pressure) override { _pressure = pressure; }
    void setSpareValue(float value) override { _spareValue = value; }
    void setLoad(float load) override { _load = load; }
    void setLongitudinalSlip(float slip) override { _longitudinalSlip = slip; }
    void setLateralSlip(float slip) override { _lateralSlip = slip; }
    void setSpinning(bool flag) override { _spinning = flag; }
    void setWheelAngle(float angle) override { _wheelAngle = angle; }
    void setSpinAngle(float angle) override { _spinAngle = angle; }
    void setLocked(bool flag) override { _locked = flag; }
    void setRolling(bool flag) override { _rolling = flag; }
    void setSpinRate(float rate) override { _spinRate = rate; }
    void setRollingState(std::int32_t state) override { _rollingState = state; }
    void setFlag(std::uint8_t flag) override { _flag = flag; }
    void setLoadedRadius(float radius) override { _loadedRadius = radius; }
    float getLoadedRadius() const override { return _loadedRadius; }
    void setEffectiveRadius(float radius) override {
        if (radius != _effectiveRadius)
            _radiusChanged = true;
        _effectiveRadius = radius;
    }
    float getEffectiveRadius() const override { return _effectiveRadius; }

    bool isRadiusChanged() const { return _radiusChanged; }
    void clearRadiusChanged() { _radiusChanged = false; }

protected:
    static constexpr float kContactLoad = 0.001f;  // lb

    static void copy(const float* from, float* to) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }

    std::int32_t _id;
    std::int32_t _positionCode;
    float _position[3] = {};
    float _velocity[3] = {};
    VykMath::Matrix3x3 _orientation;
    float _treadTemperature[kTreadNodes] = {};
    float _pressure = 0.0f;
    float _spareValue = 0.0f;
    float _load = 0.0f;
    float _spinRate = 0.0f;
    float _contactPoint[3] = {};
    float _groundNormal[3] = {};
    VykTrack::SurfaceType* _surface = nullptr;  // not owned
    float _longitudinalSlip = 0.0f;
    float _lateralSlip = 0.0f;
    float _wheelAngle = 0.0f;
    float _spinAngle = 0.0f;
    bool _spinning = false;
    bool _locked = false;
    bool _rolling = false;
    std::uint8_t _flag = 0;
    std::int32_t _rollingState = 1;
    float _loadedRadius = 1.0f;     // ft
    float _effectiveRadius = 1.0f;  // ft
    bool _radiusChanged = false;
};

} // namespace VykDynamics
