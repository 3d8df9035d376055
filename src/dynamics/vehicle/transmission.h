#pragma once
// The gearbox: nine gear positions (0 reverse, 1 neutral, 2 first .. 8 seventh) with tooth
// counts and ratios, the dog rings that engage them with their wear model, the input shaft's
// speed, acceleration and inertia, the shift operations, the drive-line hold (static friction
// when the input shaft stops) and the automatic shifter.
//
// Every shift passes through neutral: shiftOut, then engage / shiftUp / shiftDown. Engaging a
// gear from neutral re-solves the input-shaft and pinion speeds so angular momentum is kept and
// sets the clutch slipping; engaging while a gear is in only records the request.
//
// Units: rpm, rpm/s, lb·ft, slug·ft². Faults throw VykError::Error; state changed before a
// throw stays.

#include "dynamics/vehicle/auto_shift.h"

#include <cstdint>
#include <string>

namespace VykDynamics::VehicleSubSystems {

class Chassis;
class Differential;

enum GearIndex : std::int32_t {
    GEAR_NONEXISTENT_3 = -3,
    GEAR_NONEXISTENT_2 = -2,
    GEAR_NONEXISTENT_1 = -1,
    GEAR_REVERSE = 0,
    GEAR_NEUTRAL = 1,
    GEAR_FIRST = 2,
    GEAR_SECOND = 3,
    GEAR_THIRD = 4,
    GEAR_FOURTH = 5,
    GEAR_FIFTH = 6,
    GEAR_SIXTH = 7,
    GEAR_SEVENTH = 8,
    GEAR_NONEXISTENT_0 = 9
};

struct TransmissionGear {
    std::int32_t drivingTeeth = 0;
    std::int32_t drivenTeeth = 0;
    float ratio = 0.0f;         // driven / driving x input-gear ratio; negative in reverse
    float overallRatio = 0.0f;  // ratio x final drive
    std::int32_t dogRing = 0;
    std::int32_t reserved[2] = {};
};

struct DogRing {
    std::int32_t low = 0;
    std::int32_t high = 0;
    std::int32_t lowState = 0;   // wear state 0..3
    std::int32_t highState = 0;
    float lowWear = 0.0f;
    float highWear = 0.0f;
};

class Transmission {
public:
    static constexpr int MAX_DOGRINGS = 4;
    static constexpr int kGearCount = 9;
    enum Property { DAMAGE_ENABLED = 0, ROTARY_INERTIA = 1, DOGRINGS_ON_LAYSHAFT = 2, LOCK_UNDER_LOAD = 3, NUM_DOGRINGS = 4 };

    Transmission();
    virtual ~Transmission() = default;
    // Throw "Unexpected use of copy constructor" / "Unexpected use of operator=".
    Transmission(const Transmission& other);
    Transmission& operator=(const Transmission& other);

    // The chassis: itself and its differential.
    void attach(Chassis* chassis, Differential* differential);

    void setProp(int type, float value);
    float getProp(int type) const;
    void setGearSet(int teethSum, int teethFirst, int gearIndexMin, int gearIndexMax);
    void setGearTeeth(int gear, int driving, int driven);
    void setInputGearTeeth(std::int32_t driving, std::int32_t driven);
    void setSinglePressForDownshiftToReverse(bool flag) { _singlePressForDownshiftToReverse = flag; }
    void setSinglePressForReverseToFirst(bool flag) { _singlePressForReverseToFirst = flag; }
    void setResetGear(std::int32_t index) { _resetGear = index; }
    void setGearForDampingToSoft(std::int32_t index) { _gearForDampingToSoft = index; }
    int setDogRing(int ring, int gearIndexLow, int gearIndexHigh);
    void getDogRing(int ring, int& low, int& high) const;
    void setOverallRatios();
    static int gearIndexFromString(const std::string& name);
    static std::string gearIndexToString(int index);

    float getCurrentGearRatio() const;
    float getGearRatio(int gear) const;
    float getOverallRatio(int gear) const;
    const TransmissionGear& getGear(int gear) const { return _gears[gear]; }  // 0..8
    const DogRing& getDogRingRecord(int ring) const { return _dogRings[ring]; }  // 0..3

    void shiftOut();
    void shiftUp();
    void shiftDown();
    void engage(int gear);
    void updateVelocityAfterShift();

    void _updateVelocity();
    void computeOutputTorque();
    bool checkHold();
    void clearHold();
    bool checkRelease() { return false; }
    void damageGear();
    void reset();

    void refreshInGear() { _inGear = _currentGear != GEAR_NEUTRAL; }
    bool isInGear() const { return _inGear; }
    AutoShift& getAutoShift() { return _autoShift; }
    Chassis* getChassis() const { return _chassisPtr; }
    Differential* getDifferential() const { return _differentialPtr; }

    float _inputTorque = 0.0f;        // lb·ft
    float _outputTorque = 0.0f;       // lb·ft
    bool _damageEnabled = false;
    bool _lockUnderLoad = false;
    bool _singlePressForDownshiftToReverse = false;
    bool _singlePressForReverseToFirst = false;
    std::int32_t _resetGear = GEAR_NEUTRAL;
    float _inputSpeed = 0.0f;         // rpm
    float _inputAcceleration = 0.0f;  // rpm/s
    float _dogRingSlipSpeed = 0.0f;   // rpm
    bool _inGear = false;
    float _rotaryInertia = 0.0583333f;  // slug·ft²
    float _previousInputSpeed = 0.0f;
    bool _driveLineHeld = false;
    std::int32_t _gearSetTeethSum = 34;
    std::int32_t _gearSetTeethFirst = 10;
    std::int32_t _gearIndexMin = GEAR_REVERSE;
    std::int32_t _gearIndexMax = GEAR_FIFTH;
    std::int32_t _previousGear = -1;
    std::int32_t _requestedGear = -1;
    std::int32_t _currentGear = GEAR_NEUTRAL;
    std::int32_t _numDogRings = 3;
    bool _dogRingsOnLayShaft = true;
    float _inputGearRatio = 1.0f;
    std::int32_t _inputGearTeeth[2] = {1, 1};
    std::int32_t _gearForDampingToSoft = GEAR_NONEXISTENT_0;

private:
    bool inRange(int gear) const { return gear >= _gearIndexMin && gear <= _gearIndexMax; }
    void wearDogRing();
    void tellChassisDamping();

    Chassis* _chassisPtr = nullptr;
    Differential* _differentialPtr = nullptr;
    DogRing _dogRings[MAX_DOGRINGS];
    TransmissionGear _gears[kGearCount];
    AutoShift _autoShift;
};

} // namespace VykDynamics::VehicleSubSystems
