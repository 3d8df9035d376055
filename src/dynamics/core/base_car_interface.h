#pragma once
// The car and the tire as the simulation sees them. The game car implements BaseCarInterface
// and keeps every value in a field of its own; the car motion writes the simulated state
// through the setters every step, and race control, the HUD, replay, the network race and the
// AI read it back. Controls do not travel here: they reach the car through its virtual input
// device (getInputDevice).
//
// The operations stand in the interface's declaration order (the game car's table lists the same
// operations at the same positions). All are pure except getExtensionValue and
// getExtensionValueAt, which answer 0. CarInterfaceValues (car_interface_values.h) keeps the
// plain values; the game car derives from it and supplies the operations that need the game.
//
// Gear indices: 0 reverse, 1 neutral, 2 first ... 8 seventh. Vectors are three floats (world
// axes: x across the strip, y down it, z up); feet, seconds, radians.

#include "core/math/matrix3x3.h"
#include "dynamics/core/car_path_point.h"
#include "dynamics/core/entity.h"

#include <cstdint>
#include <string>

class QmAVObject;

namespace VykTime {
class Clock;
class ForcedRateClock;
} // namespace VykTime
namespace VykResource {
class TunableCarDescriptor;
}
namespace VykTrack {
class SurfaceType;
} // namespace VykTrack
namespace VykMath {
class Hermite3BSpline;
}
namespace VykTelemetry {
class DataLogger;
}
namespace VykReplay {
class ReplayBuffer;
}

namespace VykDynamics {

class BaseCarVirtualInputDevice;
class BaseTireInterface;

// An empty base: the tow vehicle's interface and the car interface share it.
class BaseVehicleInterface {
public:
    virtual ~BaseVehicleInterface() = default;
};

class BaseCarInterface : public BaseVehicleInterface, public Entity {
public:
    using PathPoint = CarPathPoint;

    virtual std::int32_t getId() const = 0;
    virtual std::int32_t getExtensionValue() const { return 0; }
    virtual std::int32_t getExtensionValueAt(std::int32_t index) const {
        (void)index;
        return 0;
    }
    virtual BaseCarVirtualInputDevice* getInputDevice() = 0;
    virtual std::int32_t getOwnerCode() const = 0;
    virtual bool hasGear(std::int32_t gear) const = 0;
    virtual const float* getPosition() const = 0;  // ft
    virtual float getPositionX() const = 0;
    virtual float getPositionY() const = 0;
    virtual float getPositionZ() const = 0;
    virtual const VykMath::Matrix3x3& getRotation() const = 0;  // body to world, rows are the axes
    virtual QmAVObject* getSceneNode() = 0;
    virtual float getEstimatedTopSpeed() const = 0;  // ft/s
    virtual float getSpeed() const = 0;              // ft/s
    virtual float getVelocityX() const = 0;
    virtual float getVelocityY() const = 0;
    virtual float getVelocityZ() const = 0;
    virtual float getVelocityMagnitude() const = 0;  // ft/s, the same as getSpeed
    virtual const float* getVelocity() const = 0;             // ft/s
    virtual const float* getAngularVelocity() const = 0;      // rad/s
    virtual const float* getAcceleration() const = 0;         // ft/s²
    virtual const float* getAngularAcceleration() const = 0;  // rad/s²
    virtual const float* getSpareVector() const = 0;
    virtual float getSteerAngle(std::int32_t side) const = 0;  // rad
    virtual float getHeading() const = 0;                      // rad, [-pi, pi]
    virtual float getTurnRate() const = 0;                     // rad/s
    virtual float getYawRate() const = 0;                      // rad/s
    virtual float getYaw() const = 0;                          // rad
    virtual float getPitch() const = 0;
    virtual float getRoll() const = 0;
    virtual float getModelExtentA() const = 0;  // ft, along x
    virtual float getModelExtentB() const = 0;  // ft
    virtual BaseTireInterface* getTire(std::int32_t index) = 0;  // 0 LF, 1 RF, 2 LR, 3 RR
    virtual BaseTireInterface* getLeftRearTire() = 0;
    virtual BaseTireInterface* getRightRearTire() = 0;
    virtual bool allTiresInContact() = 0;
    virtual bool noTireInContact() = 0;
    virtual float getLongitudinalG() const = 0;  // g
    virtual float getLateralG() const = 0;       // g
    virtual float getEngineRpm() const = 0;
    virtual float getClutchEngagement() const = 0;  // 0..1
    virtual float getThrottle() const = 0;          // 0..1
    virtual float getSteering() const = 0;          // -1..1
    virtual float getBrake() const = 0;             // 0..1
    virtual VykTime::ForcedRateClock* getForcedRateClock() = 0;
    virtual VykTime::Clock* getClock() = 0;
    virtual std::int32_t getLoggerOption() const = 0;
    virtual float getReservedA() const = 0;
    virtual float getReservedB() const = 0;
    virtual float getEngineRatedPower() const = 0;  // hp
    virtual float getStallRpm() const = 0;
    virtual float getShiftLightRpm() const = 0;
    virtual float getRevLimitRpm() const = 0;
    virtual bool getTractionControlEnabled() const = 0;
    virtual bool getTractionControlActed() const = 0;
    virtual float getDrivenTireRadius() const = 0;  // ft
    virtual float getGearOverallRatio(std::int32_t gear) const = 0;
    virtual float getDynamicsSettingA() const = 0;
    virtual float getDynamicsFactor() const = 0;
    virtual float getDynamicsSettingB() const = 0;
    virtual float getVehicleMass() const = 0;  // slug
    virtual float getWaterTemperature() const = 0;
    virtual float getOilTemperature() const = 0;
    virtual float getOilPressure() const = 0;
    virtual float getFuelLevel() const = 0;         // 0..1
    virtual float getFuelSupplyFactor() const = 0;  // 0..1
    virtual bool isDrivenTireSpinning() const = 0;
    virtual bool isAnyTireLocked() const = 0;
    virtual std::int32_t getAttachedKind() const = 0;  // -1 when the car holds nothing
    virtual float getDistance() const = 0;             // ft down the strip
    virtual bool getTowFlag() const = 0;
    virtual void setTowFlag(bool flag) = 0;
    virtual std::int32_t getAuxCount() const = 0;
    virtual std::int32_t getLoggerIndex() const = 0;
    virtual const std::string& getDescriptorName(std::string& out) = 0;
    virtual float getAdvisedValue() const = 0;
    virtual std::int32_t getKindCode() const = 0;
    virtual std::int32_t getGear() const = 0;
    virtual std::int32_t getNextGear(std::int32_t gear) const = 0;
    virtual std::int32_t getPreviousGear(std::int32_t gear) const = 0;
    virtual float getSpeedAtRpm(float rpm, std::int32_t gear) const = 0;    // ft/s
    virtual float getRpmAtSpeed(std::int32_t gear, float speed) const = 0;  // rpm
    virtual float getRpmInGear(std::int32_t gear) const = 0;                // rpm
    virtual float getGearSpeedHigh(std::int32_t gear) const = 0;            // ft/s
    virtual float getGearSpeedLow(std::int32_t gear) const = 0;             // ft/s
    virtual std::int32_t getTopGear() const = 0;
    virtual std::int32_t getGearCount() const = 0;
    virtual bool getBrakeLight() const = 0;
    virtual bool getEngineFlagA() const = 0;
    virtual float getEngineValueF() const = 0;
    virtual void getDraftState(float& x, float& y, float& z) const = 0;  // ft/s
    virtual const float* getDraftStateRecord() const = 0;                 // ft/s
    virtual void setGearOverallRatio(std::int32_t gear, float ratio) = 0;
    virtual VykResource::TunableCarDescriptor* getCarDescriptor() = 0;
    // Stores a motion mode of the vehicle (0 full, 1 simple, 2 towed), not a motion kind.
    virtual void setMotionKind(std::int32_t mode) = 0;
    virtual void setVehicleMode(std::int32_t mode) = 0;  // 0..2
    virtual QmAVObject* getBodyNode() = 0;
    virtual float getWheelbase() const = 0;        // ft
    virtual float getReferenceOffset() const = 0;  // ft
    virtual void setRotation(const VykMath::Matrix3x3& rotation) = 0;
    virtual void setPosition(const float* position) = 0;
    virtual void setGear(std::int32_t gear) = 0;
    virtual void setEngineRpm(float rpm) = 0;  // stored within [0, 10000]
    virtual void setClutchEngagement(float engagement) = 0;
    virtual void setThrottle(float throttle) = 0;
    virtual void setSteering(float steering) = 0;
    virtual void setBrake(float brake) = 0;
    virtual void setOwnerCode(std::int32_t code) = 0;
    virtual void setLongitudinalG(float g) = 0;
    virtual void setLateralG(float g) = 0;
    virtual void setSpeed(float speed) = 0;
    virtual void setVelocity(const float* velocity) = 0;
    virtual void setAcceleration(const float* acceleration) = 0;
    virtual void setAngularVelocity(const float* angularVelocity) = 0;
    virtual void setAngularAcceleration(const float* angularAcceleration) = 0;
    virtual void setHeading(float heading) = 0;
    virtual void setTurnRate(float rate) = 0;
    virtual void setYawRate(float rate) = 0;
    virtual void setYaw(float yaw) = 0;
    virtual void setPitch(float pitch) = 0;
    virtual void setRoll(float roll) = 0;
    virtual void setEstimatedTopSpeed(float speed) = 0;
    virtual void setSteerAngles(float first, float second) = 0;
    virtual void setAuxValue3(float value) = 0;
    virtual void setGateCrossing() = 0;
    virtual void setVehicleMass(float mass) = 0;
    virtual void setWaterTemperature(float temperature) = 0;
    virtual void setOilTemperature(float temperature) = 0;
    virtual void setOilPressure(float pressure) = 0;
    virtual void setFuelLevel(float level) = 0;
    virtual void setFuelSupplyFactor(float factor) = 0;
    virtual void setDynamicsSettingA(float value) = 0;
    virtual void setDynamicsFactor(float value) = 0;
    virtual void setDynamicsSettingB(float value) = 0;
    virtual void setDrivenTireSpinning(bool flag) = 0;
    virtual void setAnyTireLocked(bool flag) = 0;
    virtual void setAdvisedValue(float value) = 0;
    virtual void setEngineRatedPower(float power) = 0;
    virtual void setStallRpm(float rpm) = 0;
    virtual void setShiftLightRpm(float rpm) = 0;
    virtual void setRevLimitRpm(float rpm) = 0;
    virtual void setTractionControlEnabled(bool flag) = 0;
    virtual void setTractionControlActed(bool flag) = 0;
    virtual void setDrivenTireRadius(float radius) = 0;
    virtual void setHasNeutral(bool flag) = 0;
    virtual void setHasReverse(bool flag) = 0;
    virtual void setTopGear(std::int32_t gear) = 0;
    virtual void setBrakeLight(bool flag) = 0;
    virtual void setEngineFlagA(bool flag) = 0;
    virtual void setEngineValueF(float value) = 0;
    // The drafting air velocity (ft/s, three floats; zero without a leader).
    virtual void setDraftState(const float* airVelocity) = 0;
    virtual void setLoggerIndex(std::int32_t index) = 0;
    virtual void setModelExtentA(float extent) = 0;
    virtual void setModelExtentB(float extent) = 0;
    virtual void setWheelbase(float wheelbase) = 0;
    virtual void setReferenceOffset(float offset) = 0;
    virtual void resetOnTrack() = 0;
    virtual bool moveBackAndResetOnTrack(float amount) = 0;
    virtual std::int32_t getMotionKind() const = 0;
    virtual std::int32_t getVehicleMode() const = 0;
    virtual void startResetHold() = 0;
    virtual void computeGearSpeeds() = 0;
    virtual void setCurrentPathPoint(PathPoint* point) = 0;
    virtual PathPoint* getCurrentPathPoint() const = 0;
    virtual void setPathParameter(float value) = 0;
    virtual float getPathParameter() const = 0;
    virtual float getBrakePressure() const = 0;
    virtual bool isEngineRunning() const = 0;
    virtual bool isChuteDeployed() const = 0;
    virtual bool isChuteFailed() const = 0;
    virtual bool isLineLockOn() const = 0;
    virtual void setBrakePressure(float pressure) = 0;
    virtual void setEngineRunning(bool flag) = 0;
    virtual void setChuteDeployed(bool flag) = 0;
    virtual void setChuteFailed(bool flag) = 0;
    virtual void setLineLockOn(bool flag) = 0;
    virtual float getFrontAntiRollBarSetting() const = 0;
    virtual float getRearAntiRollBarSetting() const = 0;
    virtual float getBrakeBias() const = 0;
    virtual void setFrontAntiRollBarSetting(float setting) = 0;
    virtual void setRearAntiRollBarSetting(float setting) = 0;
    virtual void setBrakeBias(float bias) = 0;
    virtual float getDistanceOffset() const = 0;
    virtual void setDistanceOffset(float offset) = 0;
    virtual std::int32_t getLane() const = 0;
    virtual PathPoint* getNextPathPoint() const = 0;
    virtual void setNextPathPoint(PathPoint* point) = 0;
    virtual PathPoint* getPreviousPathPoint() const = 0;
    virtual const float* getPlaybackVector() const = 0;
    virtual float getPlaybackValue() const = 0;
    virtual bool isOnPathList(const PathPoint* point) const = 0;
    virtual void addToPathListA(PathPoint* point) = 0;
    virtual PathPoint* getPathListAItem(std::int32_t index) const = 0;
    virtual std::int32_t getPathListACount() const = 0;
    virtual bool removeFromPathListA(PathPoint* point) = 0;
    virtual void addToPathListB(PathPoint* point) = 0;
    virtual PathPoint* getPathListBItem(std::int32_t index) const = 0;
    virtual std::int32_t getPathListBCount() const = 0;
    virtual bool removeFromPathListB(PathPoint* point) = 0;
    virtual PathPoint* getNextPointOnPath(PathPoint* point) const = 0;
    virtual VykMath::Hermite3BSpline* getCurrentSpline() = 0;
    virtual void setPathValue(float value) = 0;
    virtual float getPathValue() const = 0;
    virtual float getHeadingFromRotation() const = 0;  // rad
    virtual void writeLoggerRunHeader(VykTelemetry::DataLogger* logger) = 0;
    // The telemetry file name (under logs\) and its second name (the run's description); the
    // flag asks the logger's run header for the car's tuning.
    virtual void setLoggerFileNames(const std::string& fileName, const std::string& secondName, bool flag) = 0;
    virtual const std::string& getLoggerFileName() const = 0;
    virtual const std::string& getLoggerSecondName() const = 0;
    virtual std::int32_t getCylinderCount() const = 0;
    virtual void setEngineIntact(bool flag) = 0;
    virtual void setSuperchargerIntact(bool flag) = 0;
    virtual void setCylinderIntact(std::int32_t index, bool flag) = 0;
    virtual bool isEngineIntact() const = 0;
    virtual bool isSuperchargerIntact() const = 0;
    virtual bool isCylinderIntact(std::int32_t index) const = 0;
    virtual float getDetonationTemperature() const = 0;
    virtual void setDetonationTemperature(float temperature) = 0;
    virtual bool getThrottleStopEnabled() const = 0;
    virtual void setThrottleStopEnabled(bool flag) = 0;
    virtual VykReplay::ReplayBuffer* getReplayBuffer() = 0;
    virtual float getSetupValue() const = 0;
    virtual void setSetupValue(float value) = 0;
    virtual bool getBurnoutFlag() const = 0;
    virtual void setBurnoutFlag(bool flag) = 0;
    virtual void setSimulated(bool simulated) = 0;
    virtual bool isSimulated() const = 0;
};

// The tire as the rest of the game sees it: the car motion writes the simulated tire's and
// wheel's state through the setters every step; sounds, gauges, beam crossings and the tire's
// own frame update read it back. The operations stand in the interface's slot order. Every
// getter returns a stored field and every setter stores one (TireInterfaceValues keeps them);
// the game tire adds its scene node and surface. Temperatures in Rankine, pressure psi, load
// lb, lengths ft, angles rad, spin rad/s.
class BaseTireInterface : public Entity {
public:
    static constexpr int kTreadNodes = 3;  // 0 right, 1 middle, 2 left

    virtual ~BaseTireInterface() = default;
    virtual std::int32_t getId() const = 0;
    virtual std::int32_t getExtensionValue() const { return 0; }
    virtual std::int32_t getExtensionValueAt(std::int32_t index) const {
        (void)index;
        return 0;
    }
    // 5 left front, 6 right front, 9 left rear, 10 right rear (bits: 1 left, 2 right, 4 front,
    // 8 rear).
    virtual std::int32_t getPositionCode() const = 0;
    virtual const float* getPosition() const = 0;  // ft, world
    virtual const float* getVelocity() const = 0;  // ft/s
    virtual const VykMath::Matrix3x3& getOrientation() const = 0;
    virtual void getNodePosition(float* out) const = 0;
    virtual float getTreadTemperature(std::int32_t i) const = 0;  // R; i outside 0..2 reads 0
    virtual float getPressure() const = 0;                        // psi, hot
    virtual float getSpareValue() const = 0;
    virtual float getLoad() const = 0;  // lb
    virtual bool isInContact() const = 0;
    virtual float getSpinRate() const = 0;  // rad/s
    virtual const float* getContactPoint() const = 0;
    virtual const float* getGroundNormal() const = 0;
    virtual VykTrack::SurfaceType* getSurfaceType() const = 0;
    virtual VykTrack::SurfaceType* getOwnSurfaceType() const = 0;
    virtual float getLongitudinalSlip() const = 0;  // slip ratio / peak slip ratio
    virtual float getLateralSlip() const = 0;       // slip angle / peak slip angle
    virtual float getWheelAngle() const = 0;
    virtual float getSpinAngle() const = 0;
    virtual bool isSpinning() const = 0;
    virtual bool isLocked() const = 0;
    virtual bool isRolling() const = 0;
    virtual std::uint8_t getFlag() const = 0;
    virtual std::int32_t getRollingState() const = 0;
    virtual void setSurfaceType(VykTrack::SurfaceType* surface) = 0;
    virtual void setContactPoint(const float* point) = 0;
    virtual void setGroundNormal(const float* normal) = 0;
    virtual void setPosition(const float* position) = 0;
    virtual void setVelocity(const float* velocity) = 0;
    virtual void setOrientation(const VykMath::Matrix3x3& orientation) = 0;
    virtual void setTreadTemperature(std::int32_t i, float temperature) = 0;
    virtual void setPressure(float pressure) = 0;
    virtual void setSpareValue(float value) = 0;
    virtual void setLoad(float load) = 0;
    virtual void setLongitudinalSlip(float slip) = 0;
    virtual void setLateralSlip(float slip) = 0;
    virtual void setSpinning(bool flag) = 0;
    virtual void setWheelAngle(float angle) = 0;
    virtual void setSpinAngle(float angle) = 0;
    virtual void setLocked(bool flag) = 0;
    virtual void setRolling(bool flag) = 0;
    virtual void setSpinRate(float rate) = 0;
    virtual void setRollingState(std::int32_t state) = 0;
    virtual void setFlag(std::uint8_t flag) = 0;
    virtual void setLoadedRadius(float radius) = 0;
    virtual float getLoadedRadius() const = 0;
    virtual void setEffectiveRadius(float radius) = 0;
    virtual float getEffectiveRadius() const = 0;
};

} // namespace VykDynamics
