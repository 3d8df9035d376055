/*
 * Holds one car's state in private fields, so that code which computes a value and code which
 * needs it meet only through the interface. A writer calls a setter, the field keeps the value,
 * and later reads return it until the next write. Related fields are not kept in step with one
 * another: velocity and speed, or rotation and heading, have separate setters, and the writer must
 * update both. A few values have protected setters, which leaves writing them to the derived
 * class. Inline accessors do no locking, so sharing a car between threads needs outside
 * synchronisation.
 */
#pragma once
// The plain values behind the car interface, kept as the game car keeps them: every setter
// stores, every getter returns what was stored, with the few conversions the interface
// specifies (engine speed clamped to [0, 10000], the gear-speed arithmetic, the steer-angle
// pair, cylinder flags, drive-line point lists). The game car derives from this class and
// supplies what needs the game: device, scene nodes, tires, clocks, descriptor, spline, logger
// header, replay buffer, the resets.
//
// Sound forms of three unsafe accessors: getVehicleMass answers the stored mass (not 0), the
// gear-table and path-list accessors answer 0 or null (and setters ignore) an index out of
// range instead of reading or writing past their tables.
//
// Every accessor is a field access: no allocation or lookup per call, except the path lists,
// which grow as points are added.

#include "dynamics/core/base_car_interface.h"

#include <array>
#include <vector>

namespace VykDynamics {

// Many getters hand out pointers or references into the object itself, so the object must outlive
// whoever keeps such a result.
class CarInterfaceValues : public BaseCarInterface {
public:
    // Sizes _gears, so the highest usable index is 8. The table reaches further than getNextGear
    // does when stepping up from 0, because that stops at 6; entries 7 and 8 are reached only by
    // asking for those indices directly.
    static constexpr std::int32_t kGearTableSize = 9;  // gear indices 0..8
    static constexpr std::int32_t kCylinders = 8;

    // One entry of the per-gear table.
    struct GearRecord {
        float speedLow = 0.0f;   // ft/s at the stall speed
        float speedHigh = 0.0f;  // ft/s at the shift-light speed
        // Zero until setGearOverallRatio supplies it, so code that divides by a ratio must first
        // know that the gear has been filled in.
        float ratio = 0.0f;      // overall ratio
    };

    // The constructor has to give _id and _lane their values, as they are the two plain numbers
    // without a default in the field list. Being explicit, it keeps a bare integer from turning
    // into a car by implicit conversion.
    explicit CarInterfaceValues(std::int32_t lane = 0);
    ~CarInterfaceValues() override;
    // Deleting the copy operations also suppresses the implicit moves, so a car stays at one
    // address. That keeps the pointers returned by getters such as getPosition from being left
    // behind by a relocated object.
    CarInterfaceValues(const CarInterfaceValues&) = delete;
    CarInterfaceValues& operator=(const CarInterfaceValues&) = delete;

    std::int32_t getId() const override { return _id; }
    std::int32_t getOwnerCode() const override { return _ownerCode; }
    bool hasGear(std::int32_t gear) const override;
    // Returns the live array, not a snapshot: a pointer kept by the caller shows the new
    // coordinates after the next setPosition. Copy the three floats when an older position has to
    // be compared with a newer one.
    const float* getPosition() const override { return _position; }
    float getPositionX() const override { return _position[0]; }
    float getPositionY() const override { return _position[1]; }
    float getPositionZ() const override { return _position[2]; }
    const VykMath::Matrix3x3& getRotation() const override { return _rotation; }
    float getEstimatedTopSpeed() const override { return _estimatedTopSpeed; }
    float getSpeed() const override { return _speed; }
    float getVelocityX() const override { return _velocity[0]; }
    float getVelocityY() const override { return _velocity[1]; }
    float getVelocityZ() const override { return _velocity[2]; }
    // Answers the same stored field as getSpeed and does not work out a length from _velocity.
    // After setVelocity with (3, 4, 0) on a new car this still gives 0, not 5, until setSpeed(5)
    // is called.
    float getVelocityMagnitude() const override { return _speed; }
    const float* getVelocity() const override { return _velocity; }
    const float* getAngularVelocity() const override { return _angularVelocity; }
    const float* getAcceleration() const override { return _acceleration; }
    const float* getAngularAcceleration() const override { return _angularAcceleration; }
    const float* getSpareVector() const override { return _spareVector; }
    // Any non-zero side selects the first angle and only 0 selects the second. After
    // setSteerAngles(0.1, 0.2), side 1 gives 0.1, side 0 gives 0.2 and side -1 gives 0.1 again.
    float getSteerAngle(std::int32_t side) const override { return side != 0 ? _steerFirst : _steerSecond; }
    // The stored heading, which setRotation leaves alone. getHeadingFromRotation is a separate
    // query, so the two need not agree between the two writes.
    float getHeading() const override { return _heading; }
    float getTurnRate() const override { return _turnRate; }
    float getYawRate() const override { return _yawRate; }
    float getYaw() const override { return _yaw; }
    float getPitch() const override { return _pitch; }
    float getRoll() const override { return _roll; }
    float getModelExtentA() const override { return _modelExtentA; }
    float getModelExtentB() const override { return _modelExtentB; }
    float getLongitudinalG() const override { return _longitudinalG; }
    float getLateralG() const override { return _lateralG; }
    float getEngineRpm() const override { return _engineRpm; }
    float getClutchEngagement() const override { return _clutchEngagement; }
    float getThrottle() const override { return _throttle; }
    float getSteering() const override { return _steering; }
    float getBrake() const override { return _brake; }
    // This and the two reserved getters below answer constants with no field behind them, so no
    // setter can change the result.
    std::int32_t getLoggerOption() const override { return 0; }
    float getReservedA() const override { return 0.0f; }
    float getReservedB() const override { return 0.0f; }
    float getEngineRatedPower() const override { return _engineRatedPower; }
    float getStallRpm() const override { return _stallRpm; }
    float getShiftLightRpm() const override { return _shiftLightRpm; }
    float getRevLimitRpm() const override { return _revLimitRpm; }
    bool getTractionControlEnabled() const override { return _tractionControlEnabled; }
    bool getTractionControlActed() const override { return _tractionControlActed; }
    float getDrivenTireRadius() const override { return _drivenTireRadius; }
    float getGearOverallRatio(std::int32_t gear) const override;
    float getDynamicsSettingA() const override { return _dynamicsSettingA; }
    float getDynamicsFactor() const override { return _dynamicsFactor; }
    float getDynamicsSettingB() const override { return _dynamicsSettingB; }
    // Gives 0 until setVehicleMass has run, so a caller that divides a force by it must make sure
    // the mass is set first.
    float getVehicleMass() const override { return _vehicleMass; }
    float getWaterTemperature() const override { return _waterTemperature; }
    float getOilTemperature() const override { return _oilTemperature; }
    float getOilPressure() const override { return _oilPressure; }
    float getFuelLevel() const override { return _fuelLevel; }
    float getFuelSupplyFactor() const override { return _fuelSupplyFactor; }
    bool isDrivenTireSpinning() const override { return _drivenTireSpinning; }
    bool isAnyTireLocked() const override { return _anyTireLocked; }
    std::int32_t getAttachedKind() const override { return _attachedKind; }
    // The distance alone, without _distanceOffset. With a distance of 100 and an offset of 5 this
    // returns 100; a caller that wants the two combined does the sum itself.
    float getDistance() const override { return _distance; }
    bool getTowFlag() const override { return _towFlag; }
    void setTowFlag(bool flag) override { _towFlag = flag; }
    std::int32_t getAuxCount() const override { return _auxCount; }
    std::int32_t getLoggerIndex() const override { return _loggerIndex; }
    float getAdvisedValue() const override { return _advisedValue; }
    std::int32_t getKindCode() const override { return _kindCode; }
    std::int32_t getGear() const override { return _gear; }
    // Works on the gear passed in, not on the car's current one, and changes nothing. 0 gives 1, 5
    // gives 6 and 6 stays 6. The hold is a test for exactly 6, so the argument is expected to lie
    // in 0 to 6. The limit is fixed and does not follow _topGear.
    std::int32_t getNextGear(std::int32_t gear) const override { return gear == 6 ? 6 : gear + 1; }
    // The mirror of getNextGear: 6 gives 5, 1 gives 0 and 0 stays 0. The hold is at exactly 0, so
    // a negative gear must not be passed. Stepping up and then down returns to the start except
    // from 6, where 6 stays 6 and then becomes 5.
    std::int32_t getPreviousGear(std::int32_t gear) const override { return gear == 0 ? 0 : gear - 1; }
    float getSpeedAtRpm(float rpm, std::int32_t gear) const override;
    float getRpmAtSpeed(std::int32_t gear, float speed) const override;
    float getRpmInGear(std::int32_t gear) const override;
    float getGearSpeedHigh(std::int32_t gear) const override;
    float getGearSpeedLow(std::int32_t gear) const override;
    // Whatever setTopGear stored, 0 before that. It is independent of getGearCount, so a car whose
    // top gear is 3 still reports six gears there.
    std::int32_t getTopGear() const override { return _topGear; }
    // Always 6, whatever the transmission.
    std::int32_t getGearCount() const override { return 6; }
    bool getBrakeLight() const override { return _brakeLight; }
    bool getEngineFlagA() const override { return _engineFlagA; }
    float getEngineValueF() const override { return _engineValueF; }
    void getDraftState(float& x, float& y, float& z) const override;
    // Points at the live record that the next setDraftState overwrites in place, whereas
    // getDraftState fills three variables of the caller's own.
    const float* getDraftStateRecord() const override { return _draftState; }
    void setGearOverallRatio(std::int32_t gear, float ratio) override;
    void setMotionKind(std::int32_t mode) override { _motionKind = mode; }
    void setVehicleMode(std::int32_t mode) override { _vehicleMode = mode; }
    float getWheelbase() const override { return _wheelbase; }
    float getReferenceOffset() const override { return _referenceOffset; }
    // Replaces only the matrix. Heading, yaw, pitch and roll keep their old values until their own
    // setters run, so code that turns the car must write those as well or readers will see two
    // different orientations.
    void setRotation(const VykMath::Matrix3x3& rotation) override { _rotation = rotation; }
    void setPosition(const float* position) override { copy3(_position, position); }
    // Stores the number unchecked, with no comparison against _topGear or the table size. A range
    // test belongs to the gear-table lookup, not to this write.
    void setGear(std::int32_t gear) override { _gear = gear; }
    void setEngineRpm(float rpm) override;
    void setClutchEngagement(float engagement) override { _clutchEngagement = engagement; }
    // Throttle is stored as given, and so are clutch, steering and brake. Nothing here limits
    // them, unlike engine speed, so a writer that needs a bounded control must bound it before the
    // call.
    void setThrottle(float throttle) override { _throttle = throttle; }
    void setSteering(float steering) override { _steering = steering; }
    void setBrake(float brake) override { _brake = brake; }
    void setOwnerCode(std::int32_t code) override { _ownerCode = code; }
    void setLongitudinalG(float g) override { _longitudinalG = g; }
    void setLateralG(float g) override { _lateralG = g; }
    void setSpeed(float speed) override { _speed = speed; }
    void setVelocity(const float* velocity) override { copy3(_velocity, velocity); }
    void setAcceleration(const float* acceleration) override { copy3(_acceleration, acceleration); }
    void setAngularVelocity(const float* angularVelocity) override { copy3(_angularVelocity, angularVelocity); }
    void setAngularAcceleration(const float* a) override { copy3(_angularAcceleration, a); }
    void setHeading(float heading) override { _heading = heading; }
    void setTurnRate(float rate) override { _turnRate = rate; }
    void setYawRate(float rate) override { _yawRate = rate; }
    void setYaw(float yaw) override { _yaw = yaw; }
    void setPitch(float pitch) override { _pitch = pitch; }
    void setRoll(float roll) override { _roll = roll; }
    void setEstimatedTopSpeed(float speed) override { _estimatedTopSpeed = speed; }
    // Both angles are replaced in one call, so changing one side means passing the other side's
    // present value again. The argument order matters because getSteerAngle picks the first for a
    // non-zero side.
    void setSteerAngles(float first, float second) override {
        _steerFirst = first;
        _steerSecond = second;
    }
    void setAuxValue3(float value) override { _auxValue3 = value; }
    // Ignored: gate crossings arrive as beam-crossing events.
    void setGateCrossing() override;
    void setVehicleMass(float mass) override { _vehicleMass = mass; }
    void setWaterTemperature(float t) override { _waterTemperature = t; }
    void setOilTemperature(float t) override { _oilTemperature = t; }
    void setOilPressure(float pressure) override { _oilPressure = pressure; }
    void setFuelLevel(float level) override { _fuelLevel = level; }
    void setFuelSupplyFactor(float factor) override { _fuelSupplyFactor = factor; }
    void setDynamicsSettingA(float value) override { _dynamicsSettingA = value; }
    void setDynamicsFactor(float value) override { _dynamicsFactor = value; }
    void setDynamicsSettingB(float value) override { _dynamicsSettingB = value; }
    void setDrivenTireSpinning(bool flag) override { _drivenTireSpinning = flag; }
    void setAnyTireLocked(bool flag) override { _anyTireLocked = flag; }
    void setAdvisedValue(float value) override { _advisedValue = value; }
    void setEngineRatedPower(float power) override { _engineRatedPower = power; }
    // Only stores. Neither this nor setShiftLightRpm nor setDrivenTireRadius touches the speeds in
    // _gears, so a change to one of them leaves the table as it was last filled.
    void setStallRpm(float rpm) override { _stallRpm = rpm; }
    void setShiftLightRpm(float rpm) override { _shiftLightRpm = rpm; }
    // A stored figure that does not limit setEngineRpm, whose range is fixed. With a rev limit of
    // 8000, an engine speed of 9000 is still kept as 9000.
    void setRevLimitRpm(float rpm) override { _revLimitRpm = rpm; }
    void setTractionControlEnabled(bool flag) override { _tractionControlEnabled = flag; }
    // The flag holds until the next write and reading it does not reset it, so the writer has to
    // store false again once the condition has passed.
    void setTractionControlActed(bool flag) override { _tractionControlActed = flag; }
    void setDrivenTireRadius(float radius) override { _drivenTireRadius = radius; }
    void setHasNeutral(bool flag) override { _hasNeutral = flag; }
    void setHasReverse(bool flag) override { _hasReverse = flag; }
    void setTopGear(std::int32_t gear) override { _topGear = gear; }
    void setBrakeLight(bool flag) override { _brakeLight = flag; }
    void setEngineFlagA(bool flag) override { _engineFlagA = flag; }
    void setEngineValueF(float value) override { _engineValueF = value; }
    void setDraftState(const float* airVelocity) override { copy3(_draftState, airVelocity); }
    void setLoggerIndex(std::int32_t index) override { _loggerIndex = index; }
    void setModelExtentA(float extent) override { _modelExtentA = extent; }
    void setModelExtentB(float extent) override { _modelExtentB = extent; }
    void setWheelbase(float wheelbase) override { _wheelbase = wheelbase; }
    void setReferenceOffset(float offset) override { _referenceOffset = offset; }
    std::int32_t getMotionKind() const override { return _motionKind; }
    std::int32_t getVehicleMode() const override { return _vehicleMode; }
    // Takes no arguments, so whatever it works from must already be in the fields. Call it after
    // the gear ratios, tire radius, stall and shift-light speeds are set, and again when one of
    // them changes.
    void computeGearSpeeds() override;
    void setCurrentPathPoint(PathPoint* point) override;
    PathPoint* getCurrentPathPoint() const override { return _currentPoint; }
    void setPathParameter(float value) override { _pathParameter = value; }
    float getPathParameter() const override { return _pathParameter; }
    float getBrakePressure() const override { return _brakePressure; }
    bool isEngineRunning() const override { return _engineRunning; }
    bool isChuteDeployed() const override { return _chuteDeployed; }
    bool isChuteFailed() const override { return _chuteFailed; }
    bool isLineLockOn() const override { return _lineLockOn; }
    // Brake pressure and the brake control from setBrake are separate fields; writing one never
    // alters the other.
    void setBrakePressure(float pressure) override { _brakePressure = pressure; }
    void setEngineRunning(bool flag) override { _engineRunning = flag; }
    void setChuteDeployed(bool flag) override { _chuteDeployed = flag; }
    void setChuteFailed(bool flag) override { _chuteFailed = flag; }
    void setLineLockOn(bool flag) override { _lineLockOn = flag; }
    float getFrontAntiRollBarSetting() const override { return _frontAntiRollBar; }
    float getRearAntiRollBarSetting() const override { return _rearAntiRollBar; }
    float getBrakeBias() const override { return _brakeBias; }
    void setFrontAntiRollBarSetting(float setting) override { _frontAntiRollBar = setting; }
    void setRearAntiRollBarSetting(float setting) override { _rearAntiRollBar = setting; }
    void setBrakeBias(float bias) override { _brakeBias = bias; }
    float getDistanceOffset() const override { return _distanceOffset; }
    // Only records the offset; it does not shift _distance or _position.
    void setDistanceOffset(float offset) override { _distanceOffset = offset; }
    std::int32_t getLane() const override { return _lane; }
    PathPoint* getNextPathPoint() const override { return _nextPoint; }
    // Replaces this one pointer. The current and previous points stay as they are, and no link
    // inside the points themselves is changed.
    void setNextPathPoint(PathPoint* point) override { _nextPoint = point; }
    PathPoint* getPreviousPathPoint() const override { return _previousPoint; }
    const float* getPlaybackVector() const override { return _playbackVector; }
    float getPlaybackValue() const override { return _playbackValue; }
    bool isOnPathList(const PathPoint* point) const override;
    // Appends without looking for duplicates or null: adding the same point twice raises the count
    // by two. Growth may move the list's storage, but the points stay where they are, so pointers
    // obtained earlier remain usable.
    void addToPathListA(PathPoint* point) override { _pathListA.push_back(point); }
    // Valid indices run from 0 to getPathListACount() - 1; outside them the answer is null. With
    // two points, indices 0 and 1 give points and 2 gives null.
    PathPoint* getPathListAItem(std::int32_t index) const override { return itemAt(_pathListA, index); }
    std::int32_t getPathListACount() const override { return std::int32_t(_pathListA.size()); }
    bool removeFromPathListA(PathPoint* point) override { return removeFrom(_pathListA, point); }
    // List B is filled and counted independently of list A, so a point added here does not appear
    // among A's items.
    void addToPathListB(PathPoint* point) override { _pathListB.push_back(point); }
    PathPoint* getPathListBItem(std::int32_t index) const override { return itemAt(_pathListB, index); }
    std::int32_t getPathListBCount() const override { return std::int32_t(_pathListB.size()); }
    bool removeFromPathListB(PathPoint* point) override { return removeFrom(_pathListB, point); }
    PathPoint* getNextPointOnPath(PathPoint* point) const override;
    void setPathValue(float value) override { _pathValue = value; }
    float getPathValue() const override { return _pathValue; }
    float getHeadingFromRotation() const override;
    void setLoggerFileNames(const std::string& fileName, const std::string& secondName, bool flag) override;
    // A reference to the stored string, not a copy. Its text changes when the stored name does, so
    // copy it if the old name is still needed.
    const std::string& getLoggerFileName() const override { return _loggerFileName; }
    const std::string& getLoggerSecondName() const override { return _loggerSecondName; }
    bool getLoggerFlag() const { return _loggerFlag; }
    std::int32_t getCylinderCount() const override { return kCylinders; }
    // Engine, supercharger and cylinder flags are independent. Storing false here leaves
    // isSuperchargerIntact and the cylinder flags unchanged, so damage that affects several parts
    // must be written to each.
    void setEngineIntact(bool flag) override { _engineIntact = flag; }
    void setSuperchargerIntact(bool flag) override { _superchargerIntact = flag; }
    void setCylinderIntact(std::int32_t index, bool flag) override;
    bool isEngineIntact() const override { return _engineIntact; }
    bool isSuperchargerIntact() const override { return _superchargerIntact; }
    bool isCylinderIntact(std::int32_t index) const override;
    float getDetonationTemperature() const override { return _detonationTemperature; }
    void setDetonationTemperature(float t) override { _detonationTemperature = t; }
    bool getThrottleStopEnabled() const override { return _throttleStopEnabled; }
    void setThrottleStopEnabled(bool flag) override { _throttleStopEnabled = flag; }
    float getSetupValue() const override { return _setupValue; }
    void setSetupValue(float value) override { _setupValue = value; }
    bool getBurnoutFlag() const override { return _burnoutFlag; }
    void setBurnoutFlag(bool flag) override { _burnoutFlag = flag; }
    void setSimulated(bool simulated) override { _simulated = simulated; }
    bool isSimulated() const override { return _simulated; }

protected:
    // Written by the game car itself: the distance down the strip on each of its updates, the
    // kind code at set-up, the held object, the replay playback values.
    void setDistance(float distance) { _distance = distance; }
    void setKindCode(std::int32_t code) { _kindCode = code; }
    void setAttachedKind(std::int32_t kind) { _attachedKind = kind; }
    // Vector and value are stored in one call, so the two playback getters describe the same
    // moment when read between calls. The vector is copied, and the caller's buffer may be reused
    // at once.
    void setPlayback(const float* vector, float value) {
        copy3(_playbackVector, vector);
        _playbackValue = value;
    }

private:
    // Needs at least three readable floats at the source and does not test for null. It copies the
    // values, so the setters keep no pointer to the caller's array. Passing a field's own array is
    // harmless, as each element is then assigned to itself.
    static void copy3(float* to, const float* from) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
    // Takes the list as a parameter and, being static, touches no car state, which lets lists A
    // and B share the same index rule.
    static PathPoint* itemAt(const std::vector<PathPoint*>& list, std::int32_t index);
    static bool removeFrom(std::vector<PathPoint*>& list, PathPoint* point);
    // Gives a pointer rather than a reference, which leaves null available for a gear outside the
    // table, so test the result before use. A record pointer stays valid for the car's lifetime
    // because a std::array never reallocates.
    const GearRecord* gearAt(std::int32_t gear) const;

    std::int32_t _id;
    std::int32_t _ownerCode = 0;
    float _position[3] = {};                // ft
    VykMath::Matrix3x3 _rotation;           // identity
    float _velocity[3] = {};                // ft/s
    float _angularVelocity[3] = {};         // rad/s
    float _acceleration[3] = {};            // ft/s²
    float _angularAcceleration[3] = {};     // rad/s²
    float _spareVector[3] = {};             // never written
    float _draftState[3] = {};              // ft/s
    float _speed = 0.0f;                    // ft/s
    float _estimatedTopSpeed = 0.0f;        // ft/s
    float _heading = 0.0f, _turnRate = 0.0f, _yawRate = 0.0f;
    float _yaw = 0.0f, _pitch = 0.0f, _roll = 0.0f;
    // Both sides start at 0.3 rad, about 17 degrees, not straight ahead. A reader that runs before
    // the first setSteerAngles gets that angle for either side.
    float _steerFirst = 0.3f, _steerSecond = 0.3f;  // rad
    float _modelExtentA = 0.0f, _modelExtentB = 0.0f;
    float _longitudinalG = 0.0f, _lateralG = 0.0f;
    float _engineRpm = 0.0f, _clutchEngagement = 0.0f, _throttle = 0.0f, _steering = 0.0f, _brake = 0.0f;
    std::int32_t _gear = 0;
    // The empty braces give nine records with zero speeds and ratio, so a gear that was never
    // filled in reads as zeros, not as garbage.
    std::array<GearRecord, kGearTableSize> _gears{};
    // Starts at 1, not 0, so that a wheel's rotation rate, speed divided by radius, is finite
    // before the setter is called. The setter itself accepts 0 unchecked.
    float _drivenTireRadius = 1.0f;  // ft
    bool _hasNeutral = true;
    bool _hasReverse = true;
    std::int32_t _topGear = 0;
    float _engineRatedPower = 0.0f, _stallRpm = 0.0f, _shiftLightRpm = 0.0f, _revLimitRpm = 0.0f;
    bool _tractionControlEnabled = false, _tractionControlActed = false;
    float _dynamicsSettingA = 0.0f, _dynamicsFactor = 0.0f, _dynamicsSettingB = 0.0f;
    float _vehicleMass = 0.0f;  // slug
    float _waterTemperature = 0.0f, _oilTemperature = 0.0f, _oilPressure = 0.0f;
    float _fuelLevel = 0.0f, _fuelSupplyFactor = 0.0f;
    bool _drivenTireSpinning = false, _anyTireLocked = false;
    // Starts at -1, which keeps the initial state distinct from a stored kind of 0.
    std::int32_t _attachedKind = -1;
    float _distance = 0.0f;  // ft
    bool _towFlag = false;
    std::int32_t _auxCount = 0;
    float _auxValue3 = 0.0f;
    std::int32_t _loggerIndex = 0;
    float _advisedValue = 0.0f;
    std::int32_t _kindCode = 0;
    bool _brakeLight = false, _engineFlagA = false;
    float _engineValueF = 0.0f;
    std::int32_t _motionKind = 1;
    std::int32_t _vehicleMode = 0;
    std::int32_t _lane;
    float _wheelbase = 0.0f, _referenceOffset = 0.0f, _distanceOffset = 0.0f;  // ft
    // These three start as null, so code that follows the path must test them before use.
    PathPoint* _previousPoint = nullptr;
    PathPoint* _currentPoint = nullptr;
    PathPoint* _nextPoint = nullptr;
    // Raw pointers: destroying the vector does not delete the points, and freeing a point
    // elsewhere does not take it off the list. Remove a point from both lists before it is
    // destroyed, or a later read returns a dangling pointer.
    std::vector<PathPoint*> _pathListA;
    std::vector<PathPoint*> _pathListB;
    float _pathParameter = 0.0f, _pathValue = 0.0f;
    float _brakePressure = 0.0f;
    bool _engineRunning = false, _chuteDeployed = false, _chuteFailed = false, _lineLockOn = false;
    float _frontAntiRollBar = 0.0f, _rearAntiRollBar = 0.0f, _brakeBias = 0.0f;
    float _playbackVector[3] = {};
    float _playbackValue = 0.0f;
    std::string _loggerFileName, _loggerSecondName;
    bool _loggerFlag = false;
    bool _engineIntact = true, _superchargerIntact = true;
    // The eight values are written out because a std::array fills missing initialisers with false.
    // If kCylinders were raised to 10 without extending this list, cylinders 8 and 9 would start
    // as not intact; lowering it below 8 would not compile.
    std::array<bool, kCylinders> _cylinderIntact{true, true, true, true, true, true, true, true};
    float _detonationTemperature = 0.0f;
    bool _throttleStopEnabled = false;
    float _setupValue = 0.0f;
    bool _burnoutFlag = false;
    bool _simulated = false;
};

} // namespace VykDynamics
