/*
 * Carries out gear changes and passes torque and speed between the clutch side and the
 * differential. Setup fills the gear and dog-ring tables, which depend on each other: the gear
 * range and input gear come first, then the gear teeth, then the dog rings, and the overall ratios
 * once the differential has its ratio. A shift stores the old gear, goes to neutral and enters the
 * new gear through engage, which books wear, matches the shaft speeds and starts clutch slip. The
 * current gear's ratio then scales the torque written into the differential, and a reversal of the
 * input shaft's direction locks the drive line until clearHold.
 */
#include "dynamics/vehicle/transmission.h"

#include "core/error.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/wheel.h"

#include <algorithm>
#include <cmath>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kInhibitTime = 0.5f;            // s, the shifter's wait after a shift
constexpr float kLockUnderLoadTorque = 337.5f;           // lb·ft, a gear stays in at or above it
constexpr float kBooleanThreshold = 0.1f;
constexpr float kDogRingFreeSlip = 300.0f;      // rpm of slip that wears nothing
// Indexed by the present wear state: state 0 moves on above the first value, state 2 above the
// last. State 3 has no entry and is final.
constexpr float kWearThresholds[3] = {10000.0f, 15000.0f, 20000.0f};
constexpr float kFinalDriveMinimum = 0.1f;

constexpr const char* kGearNames[] = {"GEAR_REVERSE", "GEAR_NEUTRAL", "GEAR_FIRST",  "GEAR_SECOND", "GEAR_THIRD",
                                      "GEAR_FOURTH",  "GEAR_FIFTH",   "GEAR_SIXTH",  "GEAR_SEVENTH"};

struct DefaultGear {
    int driving;
    int driven;
    float ratio;
    int ring;
};
// Ratios are driven over driven-by teeth, 22 / 12 = 1.8333 for second, with reverse negated and
// neutral forced to 0 so that it passes no torque. The last two rows repeat first gear and stay
// out of reach while the default range ends at fifth.
constexpr DefaultGear kDefaultGears[Transmission::kGearCount] = {
    {10, 24, -2.4f, 0},    {10, 24, 0.0f, 0},    {10, 24, 2.4f, 0}, {12, 22, 1.8333f, 1}, {14, 20, 1.4286f, 1},
    {16, 18, 1.125f, 2},   {17, 17, 1.0f, 2},    {10, 24, 2.4f, 0}, {10, 24, 2.4f, 0}};

// Throws on every call, so the return statements placed after it in non-void methods are never
// reached.
void fail(const char* message, const char* method) {
    throw VykError::Error(message, "Transmission", method);
}

} // namespace

Transmission::Transmission() : _autoShift(this, kInhibitTime) {
    for (int g = 0; g < kGearCount; ++g) {
        _gears[g].drivingTeeth = kDefaultGears[g].driving;
        _gears[g].drivenTeeth = kDefaultGears[g].driven;
        _gears[g].ratio = kDefaultGears[g].ratio;
        _gears[g].dogRing = kDefaultGears[g].ring;
    }
    // Each pair holds the gear indices on the two sides of a ring: reverse with first, second with
    // third, fourth with fifth. The default gears refer to rings 0 to 2 only.
    const int rings[MAX_DOGRINGS][2] = {{0, 2}, {3, 4}, {5, 6}, {0, 2}};
    for (int i = 0; i < MAX_DOGRINGS; ++i) {
        _dogRings[i].low = rings[i][0];
        _dogRings[i].high = rings[i][1];
    }
    _autoShift.bind(this);
}

Transmission::Transmission(const Transmission& other) : _autoShift(this, kInhibitTime) {
    (void)other;
    fail("Unexpected use of copy constructor", "Transmission");
}

Transmission& Transmission::operator=(const Transmission& other) {
    (void)other;
    fail("Unexpected use of operator=", "operator=");
    return *this;
}

void Transmission::attach(Chassis* chassis, Differential* differential) {
    _chassisPtr = chassis;
    _differentialPtr = differential;
}

void Transmission::setProp(int type, float value) {
    // The sign does not matter: -1 switches a flag on just as 1 does, and 0.05 leaves it off.
    const bool flag = std::fabs(value) > kBooleanThreshold;
    switch (type) {
    case DAMAGE_ENABLED: _damageEnabled = flag; break;
    case ROTARY_INERTIA: _rotaryInertia = value; break;
    case DOGRINGS_ON_LAYSHAFT: _dogRingsOnLayShaft = flag; break;
    case LOCK_UNDER_LOAD: _lockUnderLoad = flag; break;
    case NUM_DOGRINGS:
        // Adding 0.49 before the cut rounds to the nearest count, with halves going down: 2.6
        // gives 3, 2.5 gives 2.
        _numDogRings = static_cast<std::int32_t>(value + 0.49f);
        if (_numDogRings < 0 || _numDogRings > MAX_DOGRINGS) {
            // The count is put back to 0 before the throw, so a caller that catches the error does
            // not keep an index limit beyond the table.
            _numDogRings = 0;
            fail("Bad NUM_DOGRINGS property, negative or > Transmission::MAX_DOGRINGS", "setProp");
        }
        break;
    default: fail("Unrecognized Transmission Property type", "setProp");
    }
}

float Transmission::getProp(int type) const {
    switch (type) {
    case DAMAGE_ENABLED: return _damageEnabled ? 1.0f : 0.0f;
    case ROTARY_INERTIA: return _rotaryInertia;
    case DOGRINGS_ON_LAYSHAFT: return _dogRingsOnLayShaft ? 1.0f : 0.0f;
    case LOCK_UNDER_LOAD: return _lockUnderLoad ? 1.0f : 0.0f;
    case NUM_DOGRINGS: return static_cast<float>(_numDogRings);
    default: break;
    }
    fail("Unrecognized Transmission Property type", "getProp");
    return 0.0f;
}

// The range set here decides which gears inRange accepts, where shiftUp and shiftDown stop and
// which gears setDogRing allows. Both indices are stored only after every check has passed, so a
// bad pair leaves the old range in force; the tooth numbers are stored before the checks.
void Transmission::setGearSet(int teethSum, int teethFirst, int gearIndexMin, int gearIndexMax) {
    _gearSetTeethSum = teethSum;
    _gearSetTeethFirst = teethFirst;
    if (gearIndexMin < GEAR_REVERSE || gearIndexMin > GEAR_SEVENTH)
        fail("bad gearIndexMin", "setGearSet");
    if (gearIndexMax < GEAR_REVERSE || gearIndexMax > GEAR_SEVENTH)
        fail("bad gearIndexMax", "setGearSet");
    if (gearIndexMax < gearIndexMin)
        fail("bad gearIndexMax < gearIndexMin", "setGearSet");
    _gearIndexMin = gearIndexMin;
    _gearIndexMax = gearIndexMax;
}

void Transmission::setGearTeeth(int gear, int driving, int driven) {
    // Car data: a gear outside the nine positions or a tooth count of zero would write past the
    // gear table or give an infinite ratio.
    if (gear < GEAR_REVERSE || gear > GEAR_SEVENTH)
        fail("Out of range gear index input to setGearTeeth", "setGearTeeth");
    if (driving <= 0 || driven <= 0)
        fail("Gear tooth counts must be positive", "setGearTeeth");
    TransmissionGear& g = _gears[gear];
    g.drivingTeeth = driving;
    g.drivenTeeth = driven;
    float ratio = static_cast<float>(driven) / static_cast<float>(driving);
    if (gear == GEAR_REVERSE)
        ratio = -ratio;
    else if (gear == GEAR_NEUTRAL)
        ratio = 0.0f;
    // The input gear is multiplied in at this moment, so setInputGearTeeth must come first;
    // changing it later does not touch gears already set. Teeth 10 and 24 with an input ratio of
    // 1.1 give 2.64.
    g.ratio = ratio * _inputGearRatio;
    const float finalDrive = _differentialPtr != nullptr ? _differentialPtr->getRatio() : 0.0f;
    // Stays 0 while no differential with a usable ratio is attached; setOverallRatios fills it in
    // later.
    g.overallRatio = finalDrive > kFinalDriveMinimum ? finalDrive * g.ratio : 0.0f;
    // Defining the teeth puts the gear back on ring 0, so setDogRing has to follow for gears on
    // another ring.
    g.dogRing = 0;
    g.reserved[0] = g.reserved[1] = 0;
}

void Transmission::setInputGearTeeth(std::int32_t driving, std::int32_t driven) {
    if (driving <= 0 || driven <= 0)
        fail("Gear tooth counts must be positive", "setInputGearTeeth");
    _inputGearTeeth[0] = driving;
    _inputGearTeeth[1] = driven;
    _inputGearRatio = static_cast<float>(driven) / static_cast<float>(driving);
}

// Links both ways: the ring learns its two gears and each gear learns its ring, which wearDogRing
// later uses to find the side to wear. A gear named in two calls belongs to the ring set last,
// while the earlier ring still lists it.
int Transmission::setDogRing(int ring, int gearIndexLow, int gearIndexHigh) {
    if (ring < 0 || ring >= MAX_DOGRINGS)
        fail("Bad Dog Ring setup, index is out of range", "setDogRing");
    if (gearIndexLow < 0 || gearIndexLow > _gearIndexMax)
        fail("Out of range gearIndexLow input to setDogRing", "setDogRing");
    if (gearIndexHigh < 0 || gearIndexHigh > _gearIndexMax)
        fail("Out of range gearIndexHigh input to setDogRing", "setDogRing");
    _dogRings[ring].low = gearIndexLow;
    _dogRings[ring].high = gearIndexHigh;
    _gears[gearIndexLow].dogRing = ring;
    _gears[gearIndexHigh].dogRing = ring;
    return ring;
}

void Transmission::getDogRing(int ring, int& low, int& high) const {
    if (ring < 0 || ring >= MAX_DOGRINGS)
        fail("bad dogring index", "getDogRing");
    low = _dogRings[ring].low;
    high = _dogRings[ring].high;
}

void Transmission::setOverallRatios() {
    const float finalDrive = _differentialPtr != nullptr ? _differentialPtr->getRatio() : 0.0f;
    if (finalDrive < kFinalDriveMinimum)
        fail("differential ratio not set when required", "setOverallRatios");
    // Gears outside the range keep the overall ratio they had.
    for (int g = _gearIndexMin; g <= _gearIndexMax; ++g)
        _gears[g].overallRatio = finalDrive * _gears[g].ratio;
}

int Transmission::gearIndexFromString(const std::string& name) {
    for (int g = 0; g < kGearCount; ++g)
        if (name == kGearNames[g])
            return g;
    // These names are valid input but give indices outside 0 to 8, which setGearSet refuses as
    // range limits; they suit settings such as a threshold no gear reaches.
    if (name == "GEAR_NONEXISTENT_0")
        return GEAR_NONEXISTENT_0;
    if (name == "GEAR_NONEXISTENT_1")
        return GEAR_NONEXISTENT_1;
    if (name == "GEAR_NONEXISTENT_2")
        return GEAR_NONEXISTENT_2;
    if (name == "GEAR_NONEXISTENT_3")
        return GEAR_NONEXISTENT_3;
    fail("Bad GearIndex name string input to gearIndexFromString", "gearIndexFromString");
    return GEAR_NEUTRAL;
}

std::string Transmission::gearIndexToString(int index) {
    if (index >= 0 && index < kGearCount)
        return kGearNames[index];
    return "Gear Idex Unknown?";
}

float Transmission::getCurrentGearRatio() const {
    // A gear outside the range reads as ratio 0, the same as neutral, so computeOutputTorque
    // passes no torque instead of reading past the table.
    return inRange(_currentGear) ? _gears[_currentGear].ratio : 0.0f;
}

float Transmission::getGearRatio(int gear) const {
    return inRange(gear) ? _gears[gear].ratio : 0.0f;
}

float Transmission::getOverallRatio(int gear) const {
    return inRange(gear) ? _gears[gear].overallRatio : 0.0f;
}

void Transmission::tellChassisDamping() {
    // With the default threshold of 9 every gear counts as below it. A threshold of 3 makes
    // reverse, neutral and first count as below, second and up not.
    if (_chassisPtr != nullptr)
        _chassisPtr->setBelowSoftDampingGear(_currentGear < _gearForDampingToSoft);
}

void Transmission::shiftOut() {
    // Under load the gear stays in, whichever way the torque acts. A following shiftUp then finds
    // a gear engaged and only records its request, so the car goes on in the old gear.
    if (_lockUnderLoad && std::fabs(_inputTorque) >= kLockUnderLoadTorque) {
        _requestedGear = -1;
        _previousGear = _currentGear;
        refreshInGear();
        return;
    }
    // The old gear must be saved before neutral overwrites it, because shiftUp and shiftDown count
    // from it.
    _previousGear = _currentGear;
    _currentGear = GEAR_NEUTRAL;
    _requestedGear = -1;
    _inGear = false;
}

void Transmission::shiftUp() {
    // Counts from the gear saved by shiftOut, since the current one is neutral by now: out of
    // first (2) this asks for second (3). In the top gear the minimum gives the same gear, which
    // is engaged again.
    _requestedGear = std::min(_previousGear + 1, _gearIndexMax);
    engage(_requestedGear);
}

void Transmission::shiftDown() {
    // From neutral (1) this reaches reverse (0) if the range includes it; at the lowest gear the
    // same gear is engaged again.
    _requestedGear = std::max(_previousGear - 1, _gearIndexMin);
    engage(_requestedGear);
}

void Transmission::engage(int gear) {
    if (!inRange(gear))
        fail("Attempt to shift directly to non-existent gear", "engage");
    _requestedGear = gear;
    if (_currentGear == GEAR_NEUTRAL) {
        _currentGear = gear;
        // Wear depends on the speed difference across the dogs, which updateVelocityAfterShift
        // removes, so the order of these two calls matters.
        wearDogRing();
        updateVelocityAfterShift();
    }
    refreshInGear();
    tellChassisDamping();
}

void Transmission::updateVelocityAfterShift() {
    const char* method = "updateVelocityAfterShift";
    if (_differentialPtr == nullptr)
        fail("Null Differential for gear shift resolution", method);
    if (_chassisPtr == nullptr)
        fail("Null Chassis for gear shift resolution", method);
    if (_chassisPtr->getEngine() == nullptr)
        fail("Null Engine for gear shift resolution", method);
    if (!inRange(_currentGear))
        fail("Bad current gear index after shift", method);
    if (_currentGear != GEAR_NEUTRAL) {
        Differential* d = _differentialPtr;
        // The solution below uses one pinion speed for both wheels, which holds only while the
        // differential is locked.
        if (!d->isLocked)
            fail("Gear Speed transient Transmission::updateVelocityAfterShift not yet implemented for differential "
                 "unlocked.",
                 method);
        const float r = _gears[_currentGear].ratio;
        const float rd = d->getRatio();
        const float id = d->_rotaryInertia;
        // A missing wheel adds no inertia; the drive line is solved with what is there.
        float wheelInertia = 0.0f;
        for (const Wheel* w : {d->getLeftWheel(), d->getRightWheel()})
            if (w != nullptr)
                wheelInertia += w->_spinInertia;
        const float wp = d->_pinionSpeed;
        // Weighs the speeds before the shift by the inertias behind them. If the input already
        // turns at r times the pinion speed, g / h comes to that same speed and the shift changes
        // nothing.
        const float g = (id * rd * wp + _rotaryInertia * rd * _inputSpeed + wheelInertia * wp) * r;
        const float h = wheelInertia + rd * (id + _rotaryInertia * r);
        if (std::fabs(h) < 0.0001f)
            fail("Divide by zero in gear shift processing", method);
        _inputSpeed = g / h;
        // Dividing by r ties the pinion to the new input speed: at a ratio of 2.4, an input of
        // 4800 rpm sets the pinion to 2000 rpm. Neutral was left out above, where r would be 0.
        d->setPinionShaftRPM(g / h / r);
    }
    // Outside the gear test, so engaging neutral from neutral starts clutch slip as well.
    if (Clutch* clutch = _chassisPtr->getClutch())
        clutch->beginSlip();
}

void Transmission::wearDogRing() {
    if (!_damageEnabled || _currentGear == GEAR_NEUTRAL || _differentialPtr == nullptr)
        return;
    DogRing& ring = _dogRings[_gears[_currentGear].dogRing];
    const bool lowSide = _currentGear == ring.low;
    const float r = _gears[_currentGear].ratio;
    const float wp = _differentialPtr->_pinionSpeed;
    float delta = 0.0f;
    float torque = 0.0f;
    // Slip and torque are taken on the shaft that carries the rings: in input-shaft terms on the
    // layshaft, otherwise after the gear, where speed is divided and torque multiplied by the
    // ratio.
    if (_dogRingsOnLayShaft) {
        delta = _inputSpeed - r * wp;
        torque = _inputTorque;
    } else {
        delta = _inputSpeed / r - wp;
        torque = _inputTorque * r;
    }
    _dogRingSlipSpeed = delta;
    float& wear = lowSide ? ring.lowWear : ring.highWear;
    std::int32_t& state = lowSide ? ring.lowState : ring.highState;
    // Slip up to 300 rpm is free. 900 rpm at 400 lb·ft adds 600 x 400 / 300 = 800, so the 13th
    // such shift, at 10400, passes the first threshold.
    wear += std::max(std::fabs(delta) - kDogRingFreeSlip, 0.0f) * std::fabs(torque) / kDogRingFreeSlip;
    // Moves at most one state per shift, even if the wear has passed several thresholds; the state
    // < 3 test also keeps the index inside the table.
    if (state < 3 && wear > kWearThresholds[state])
        ++state;
}

void Transmission::_updateVelocity() {
    if (_differentialPtr == nullptr)
        fail("Null differential for transmission update", "_updateVelocity");
}

void Transmission::computeOutputTorque() {
    _outputTorque = getCurrentGearRatio() * _inputTorque;
    // Written straight into the differential, so this must run after _inputTorque is set and
    // before the differential uses its input torque.
    if (_differentialPtr != nullptr)
        _differentialPtr->_inputTorque = _outputTorque;
}

bool Transmission::checkHold() {
    bool changed = false;
    // A negative product means the input shaft changed direction between two calls, so it passed
    // through standstill: 20 rpm, then -5 rpm gives -100. A speed of exactly 0 does not trigger
    // the hold.
    if (!_driveLineHeld && _previousInputSpeed * _inputSpeed < 0.0f) {
        _driveLineHeld = true;
        refreshInGear();
        // In neutral the wheels are not tied to the input shaft, so the hold is noted here but not
        // passed on to them.
        if (_inGear && _differentialPtr != nullptr) {
            _differentialPtr->_held = true;
            _differentialPtr->setWheelsHeld(true);
        }
        changed = true;
    }
    _previousInputSpeed = _inputSpeed;
    return changed;
}

void Transmission::clearHold() {
    _driveLineHeld = false;
    refreshInGear();
    if (_inGear && _differentialPtr != nullptr) {
        _differentialPtr->_held = false;
        _differentialPtr->setWheelsHeld(false);
    }
}

void Transmission::damageGear() {
    if (_damageEnabled)
        fail("Transmission damage was turned on. not yet allowed.", "damageGear");
}

void Transmission::reset() {
    // With 0 as the previous speed the first checkHold gives a product of 0, so the last run's
    // direction cannot cause a hold. Dog-ring wear is not cleared and carries over.
    _previousInputSpeed = 0.0f;
    _inputSpeed = 0.0f;
    _inputAcceleration = 0.0f;
    _driveLineHeld = false;
    _inGear = false;
    // A car is never reset into reverse or into a gear it lacks: the car data's reset gear when
    // absent reads 0, the reverse index, and a car reset into reverse rolled backwards as soon
    // as its engine pulled. Such a reset gear leaves the car in neutral.
    _currentGear = _resetGear >= GEAR_NEUTRAL && _resetGear <= _gearIndexMax ? _resetGear : GEAR_NEUTRAL;
    _autoShift.reset();
}

} // namespace VykDynamics::VehicleSubSystems
