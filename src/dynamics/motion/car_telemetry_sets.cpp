// The channel sets of the car motion's loggers: each set is one table of rows in declaration
// order, with the variants that hold each row, and one gather that computes every row's value
// from the car's state. Declaring and feeding walk the same table, so a variant's channel i
// is always the i-th row it holds.

#include "core/error.h"
#include "core/math/operations.h"
#include "core/time/clock.h"
#include "core/time/master_clock.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/car_telemetry.h"
#include "dynamics/vehicle/brake_system.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/clutch.h"
#include "dynamics/vehicle/differential.h"
#include "dynamics/vehicle/engine.h"
#include "dynamics/vehicle/engine_cylinder_model.h"
#include "dynamics/vehicle/fuel_tank.h"
#include "dynamics/vehicle/psc_clutch.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/steering_system.h"
#include "dynamics/vehicle/suspension_system.h"
#include "dynamics/vehicle/top_fuel_clutch.h"
#include "dynamics/vehicle/transmission.h"
#include "dynamics/vehicle/wheel.h"
#include "dynamics/vehicle/wheel_assembly.h"
#include "telemetry/channel_parameters.h"
#include "telemetry/korvex_file_data_logger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace VykDynamics::MotionModels {

namespace {

using namespace VehicleSubSystems;

// Which variants hold a row.
constexpr std::uint8_t kFullOnly = 1;
// The variants are bit flags: a row belongs to a variant when the AND of the two is not zero, so
// kBoth (1 | 2) matches either.
constexpr std::uint8_t kReducedOnly = 2;
constexpr std::uint8_t kBoth = 3;

// One channel as it is declared to the logger. Gathered values stay in the simulation's units
// unless the row's scale is 1 and the gather converts them itself; min and max are in the scaled
// unit. SuspPosLF, for example, takes feet, scales by 12 and ranges from -6 to 1 inch.
struct ChannelRow {
    const char* name;
    float bytes;
    float scale;
    float min;
    float max;
    // True only in the pro stock table.
    bool interpolate;
    std::uint8_t variants;
};

// Computed at start-up, since std::acos is not a portable constant expression. The tables below
// use it and kDegrees in their rows, so both must stay defined above them in this file.
const float kTelemetryPi = std::acos(-1.0f);
const float kDegrees = 180.0f / kTelemetryPi;  // per radian
// Accelerations arrive in ft/s², so 32.174 becomes 1 g.
constexpr float kToG = 1.0f / 32.174f;
constexpr float kToMph = 0.681818f;
// The pro stock speed channel uses this finer factor; at 88 ft/s both give 60 mph to within a
// thousandth.
constexpr float kToMphPrecise = 0.6818182f;
constexpr float kInches = 12.0f;
constexpr float kHeadingSpeedLimit = 15.0f;    // ft/s
constexpr float kCourseEpsilon = 1e-6f;
constexpr float kCrossTrackLine = 15.0f;       // ft either side of the centre line
constexpr float kShortestFrame = 0.001f;       // s
// Logged when the car has no rear suspension to ask. Scaled to inches it is 1188, far outside the
// channel's range of 0 to 10, so it can't pass for a real height.
constexpr float kNoWheelieBarHeight = 99.0f;   // ft
constexpr float kTurnRateSpeed = 15.0f;        // ft/s

// Wheels in the logging order LF, RF, LR, RR.
constexpr WheelIndex kLogOrder[4] = {WheelIndex::LeftFront, WheelIndex::RightFront, WheelIndex::LeftRear,
                                     WheelIndex::RightRear};

// An acceleration row: the gather supplies ft/s², while lo and hi are given in g. The helper
// macros are undefined again after the last table.
#define VYK_G(name, bytes, lo, hi, interp, variants) {name, bytes, kToG, lo, hi, interp, variants}

// The generic set. gatherUser writes its values by position, so a row added, removed or moved here
// needs the same change there.
const ChannelRow kUserRows[] = {
    {"EngineRPM", 2, 1, 0, 10000, false, kBoth},
    {"Throttle", 1, 1, 0, 1, false, kBoth},
    {"Steering", 2, 1, -1, 1, false, kBoth},
    VYK_G("LongG", 1, -3, 1.5f, false, kBoth),
    VYK_G("LatG", 2, -5, 5, false, kBoth),
    {"Speed", 2, kToMph, 0, 200, false, kBoth},
    {"Heading", 2, kDegrees, -180, 180, false, kBoth},
    {"GearTM", 1, 1, -1, 7, false, kBoth},
    {"SuspPosLF", 2, kInches, -6, 1, false, kBoth},
    {"SuspPosRF", 2, kInches, -6, 1, false, kBoth},
    {"SuspPosLR", 2, kInches, -6, 1, false, kBoth},
    {"SuspPosRR", 2, kInches, -6, 1, false, kBoth},
    {"SuspRateLF", 1, kInches, -20, 20, false, kBoth},
    {"SuspRateRF", 1, kInches, -20, 20, false, kBoth},
    {"SuspRateLR", 1, kInches, -20, 20, false, kBoth},
    {"SuspRateRR", 1, kInches, -20, 20, false, kBoth},
    {"Distance", 2, 1, 0, 25000, false, kBoth},
    {"PosEast", 2, 1, -4000, 4000, false, kBoth},
    {"PosNorth", 2, 1, -4000, 4000, false, kBoth},
    {"Brake", 1, 1, 0, 1, false, kBoth},
    {"Clutch", 1, 1, 0, 1, false, kBoth},
    {"FrameRate", 1, 1, 0, 63.75f, false, kBoth},
};

// Five rows for one wheel, with the prefix joined to each name by string literal concatenation.
// gatherTopFuel fills them in this order: slip, peak slip, then the normal, longitudinal and
// lateral forces.
#define VYK_TF_WHEEL(w)                                                                                          \
    {w "LSR", 2, 1, -1, 1, false, kFullOnly}, {w "LSRpk", 1, 1, -0.5f, 0.5f, false, kFullOnly},                 \
        {w "Fn", 2, 1, 0, 5000, false, kFullOnly}, {w "Fx", 2, 1, -3000, 7000, false, kFullOnly},              \
        {w "Fy", 2, 1, -2000, 2000, false, kFullOnly}

// Two names occur twice, once per variant. AutoClutch carries the same value at both places, while
// the full Speed is the car's velocity and the reduced Speed is the left front wheel's rolling
// speed. The full variant holds 63 rows and the reduced one 23: 21 shared and its own 2.
const ChannelRow kTopFuelRows[] = {
    {"EngineRPM", 2, 1, 0, 10000, false, kBoth},
    {"DriveRPM", 2, 1, 0, 10000, false, kBoth},
    {"ClutchT", 2, 1, 0, 8000, false, kFullOnly},
    {"Pressure", 1, 1, 0, 150, false, kFullOnly},
    {"LinearPos", 1, 1, 0, 3, false, kBoth},
    {"AutoClutch", 1, 1, 0, 255, false, kFullOnly},
    {"Throttle", 1, 1, 0, 1, false, kBoth},
    {"EngT", 2, 1, 0, 8000, false, kFullOnly},
    {"EngDamage", 1, 1, 0, 1, false, kFullOnly},
    {"NumCylFiring", 1, 1, 0, 16, false, kFullOnly},
    {"TempDeton", 2, 1, 500, 1000, false, kFullOnly},
    {"ManPress", 2, 1, 0, 60, false, kBoth},
    {"AutoClutch", 1, 1, 0, 255, false, kReducedOnly},
    {"FuelFlow", 2, 1, 0, 1, false, kBoth},
    {"Steering", 2, 1, -1, 1, false, kBoth},
    VYK_G("LongG", 2, -7, 5, false, kBoth),
    VYK_G("LatG", 1, -2, 2, false, kBoth),
    {"Speed", 2, kToMph, 0, 350, false, kFullOnly},
    {"Speed", 2, kToMph, 0, 350, false, kReducedOnly},
    {"GearTM", 1, 1, -1, 1, false, kFullOnly},
    {"Distance", 2, 1, -200, 2800, false, kBoth},
    {"PosEast", 2, 1, -1000, 1000, false, kFullOnly},
    {"PosNorth", 2, 1, -500, 3000, false, kFullOnly},
    {"Brake", 1, 1, 0, 1, false, kBoth},
    {"Clutch", 1, 1, 0, 1, false, kBoth},
    {"ClutchSlip", 1, 1, 0, 1, false, kFullOnly},
    {"FrameRate", 2, 1, 0, 63.75f, false, kBoth},
    {"Pitch", 2, 1, -180, 180, false, kFullOnly},
    {"Roll", 2, 1, -180, 180, false, kFullOnly},
    VYK_TF_WHEEL("LF_"),
    VYK_TF_WHEEL("RF_"),
    VYK_TF_WHEEL("LR_"),
    VYK_TF_WHEEL("RR_"),
    {"LR_MPH", 2, 1, -100, 400, false, kFullOnly},
    {"LR_UnRad", 2, 1, 0, 2.5f, false, kFullOnly},
    {"LR_Rad", 2, 1, 0, 2.5f, false, kFullOnly},
    {"LR_MuStarX", 2, 1, 0, 5, false, kFullOnly},
    {"RR_UnRad", 2, 1, 0, 2.5f, false, kFullOnly},
    {"RR_Rad", 2, 1, 0, 2.5f, false, kFullOnly},
    {"RR_MuStarX", 2, 1, 0, 5, false, kFullOnly},
    {"BrakeT", 2, 1, 0, 3600, false, kFullOnly},
    {"CylTemp1", 2, 1, 500, 2000, false, kBoth},
    {"CylTemp2", 2, 1, 500, 2000, false, kBoth},
    {"CylTemp3", 2, 1, 500, 2000, false, kBoth},
    {"CylTemp4", 2, 1, 500, 2000, false, kBoth},
    {"CylTemp5", 2, 1, 500, 2000, false, kBoth},
    {"CylTemp6", 2, 1, 500, 2000, false, kBoth},
    {"CylTemp7", 2, 1, 500, 2000, false, kBoth},
    {"CylTemp8", 2, 1, 500, 2000, false, kBoth},
};

// Four rows in the order of kLogOrder, which lets gatherProStock fill each group with one loop
// over the wheels.
#define VYK_PS_FOUR(suffix, bytes, scale, lo, hi)                                                               \
    {"LF_" suffix, bytes, scale, lo, hi, true, kBoth}, {"RF_" suffix, bytes, scale, lo, hi, true, kBoth},     \
        {"LR_" suffix, bytes, scale, lo, hi, true, kBoth}, {"RR_" suffix, bytes, scale, lo, hi, true, kBoth}

// LF_HAG is the one row the reduced variant leaves out, which makes the variants 50 and 49
// channels.
const ChannelRow kProStockRows[] = {
    {"EngineRPM", 2, 1, 0, 10000, true, kBoth},
    {"ClutchRPM", 2, 1, 0, 10000, true, kBoth},
    {"DriveRPM", 2, 1, 0, 10000, true, kBoth},
    {"Throttle", 1, 1, 0, 1, false, kBoth},
    {"Clutch", 1, 1, 0, 1, true, kBoth},
    {"AutoClutch", 1, 1, 0, 255, true, kBoth},
    {"Steering", 2, 1, -1, 1, false, kBoth},
    VYK_G("LongG", 2, -6, 4, true, kBoth),
    VYK_G("LatG", 2, -2.5f, 2.5f, true, kBoth),
    {"Speed", 2, kToMphPrecise, 0, 220, true, kBoth},
    {"Distance", 2, 1, -500, 2500, true, kBoth},
    {"CrossTrack", 2, 1, -40, 40, true, kBoth},
    {"RearBrake", 1, 1, 0, 1, false, kBoth},
    {"FrontBrake", 1, 1, 0, 1, false, kBoth},
    {"FrameRate", 2, 1, 0, 63.75f, false, kBoth},
    {"LR_LSR", 2, 1, -1, 1, true, kBoth},
    {"LF_HAG", 2, kInches, 0, 32, true, kFullOnly},
    {"ClutchSlip", 1, 1, -1, 1, true, kBoth},
    {"Gear", 1, 1, -1, 5, true, kBoth},
    {"EngTorque", 2, 1, 0, 1000, true, kBoth},
    {"ClutchMaxTor", 2, 1, 0, 1000, true, kBoth},
    VYK_PS_FOUR("SuspPos", 2, kInches, -10, 10),
    VYK_PS_FOUR("SuspRate", 2, kInches, -20, 20),
    VYK_PS_FOUR("Fn", 2, 1, 0, 2000),
    VYK_PS_FOUR("Fx", 2, 1, -5000, 5000),
    {"WBar_Fn", 2, 1, 0, 2000, true, kBoth},
    {"WBar_ZW", 2, kInches, 0, 10, true, kBoth},
    {"FrontHt", 1, kInches, 0, 32, true, kBoth},
    {"Pitch", 2, kDegrees, -5, 30, true, kBoth},
    {"LR_MuStarX", 2, 1, 0, 5, true, kBoth},
    {"GearRatio", 2, 1, 0, 15, true, kBoth},
    {"TireRadius", 2, 1, 1, 2, true, kBoth},
    {"InverseTire", 1, 1, 0, 1, true, kBoth},
    {"AiState", 1, 1, 0, 255, true, kBoth},
    {"AntiSquat", 2, 1, -2500, 2500, true, kBoth},
    {"MAntiSquat", 2, 1, -2000, 5000, true, kBoth},
    {"ClutchThermal", 1, 1, 0, 1.3f, true, kBoth},
    VYK_G("XTaccCmd", 1, -1, 1, true, kBoth),
};

// Ten rows for one wheel, matching the ten values gatherFrictionCircle writes per wheel. Angles
// stay in radians, so the steer range of pi/6 is 30 degrees either way.
#define VYK_FC_WHEEL(w)                                                                                          \
    {w "_Delta", 2, 1, -kTelemetryPi / 6, kTelemetryPi / 6, false, kBoth},                                        \
        {w "_Alpha", 2, 1, -kTelemetryPi, kTelemetryPi, false, kBoth}, {w "_LSR", 2, 1, -5, 1, false, kBoth},     \
        {w "_Inc", 2, 1, -kTelemetryPi / 9, kTelemetryPi / 9, false, kBoth}, {w "_Fn", 2, 1, 0, 2500, false, kBoth}, \
        {w "_FyMax", 2, 1, -3000, 3000, false, kBoth}, {w "_FxMax", 2, 1, -3000, 3000, false, kBoth},             \
        {w "_Fraction", 2, 1, 0, 1, false, kBoth}, {w "_Fx", 2, 1, -3000, 3000, false, kBoth},                    \
        {w "_Fy", 2, 1, -3000, 3000, false, kBoth}

// Each row has scale 1, so the gather must deliver values in the unit the file is to hold. The
// count is 11 car rows plus 4 wheels of 10 rows, which is 51.
const ChannelRow kFrictionCircleRows[] = {
    {"Time", 2, 1, 0, 300, false, kBoth},
    {"deltaSW", 2, 1, -1, 1, false, kBoth},
    {"Sideslip", 2, 1, -kTelemetryPi, kTelemetryPi, false, kBoth},
    {"Speed", 2, 1, 0, 293.3333f, false, kBoth},
    {"Course", 2, 1, -kTelemetryPi, kTelemetryPi, false, kBoth},
    {"AccelYB", 2, 1, -96.522f, 64.348f, false, kBoth},
    {"AccelXB", 2, 1, -96.522f, 96.522f, false, kBoth},
    {"Cn", 2, 1, -10, 10, false, kBoth},
    {"N", 3, 1, -20000, 20000, false, kBoth},
    {"r", 2, 1, -kTelemetryPi / 3, kTelemetryPi / 3, false, kBoth},
    {"Roll", 2, 1, -kTelemetryPi / 18, kTelemetryPi / 18, false, kBoth},
    VYK_FC_WHEEL("LF"),
    VYK_FC_WHEEL("RF"),
    VYK_FC_WHEEL("LR"),
    VYK_FC_WHEEL("RR"),
};

#undef VYK_G
#undef VYK_TF_WHEEL
#undef VYK_PS_FOUR
#undef VYK_FC_WHEEL

// Takes the array by reference, so the size is known at compile time and can size the value
// buffers. Passing a plain pointer does not compile.
template <std::size_t N>
constexpr int rowCount(const ChannelRow (&)[N]) {
    return int(N);
}

// These checks catch a changed table size, but not a gather that writes a different number or
// order of values. Change a table, its gather and the count together.
static_assert(rowCount(kUserRows) == 22);
static_assert(rowCount(kTopFuelRows) == 65);       // 63 full + 2 reduced-only duplicates
static_assert(rowCount(kProStockRows) == 50);
static_assert(rowCount(kFrictionCircleRows) == 51);

std::uint8_t variantOf(bool full) { return full ? kFullOnly : kReducedOnly; }

// Adds the variant's rows to the logger and appends their keys, so a key's position in channelKeys
// is the channel's index. In the reduced top-fuel set ClutchT and Pressure are skipped, which
// makes LinearPos, row 4, channel 2. It expects an empty key list, since a second call would
// append after the first.
void declare(TMLogger& record, const ChannelRow* rows, int count, std::uint8_t variant) {
    for (int i = 0; i < count; ++i) {
        const ChannelRow& row = rows[i];
        if ((row.variants & variant) == 0)
            continue;
        VykTelemetry::KorvexChannelParameters parameters(row.bytes, row.scale, row.min, row.max, row.interpolate);
        int channelKey = 0;
        record.logger->addFloatChannel(row.name, channelKey, &parameters);
        record.channelKeys.push_back(channelKey);
    }
}

// Walks the rows as declare does: i follows the table and the values, index follows the channels
// held. Values of rows outside the variant are passed over.
void feed(TMLogger& record, const ChannelRow* rows, const float* values, int count, std::uint8_t variant, float time) {
    int index = 0;
    for (int i = 0; i < count; ++i) {
        if ((rows[i].variants & variant) == 0)
            continue;
        // The variant must be the one used in declare. Feeding the full top-fuel set after
        // declaring the reduced one would read past its 23 keys.
        record.logger->updateFloatChannel(index, record.channelKeys[std::size_t(index)], values[i], time);
        ++index;
    }
}

// Called before declare and feed, which use the logger pointer without a test of their own.
void requireLogger(const TMLogger& record, const char* method) {
    if (record.logger == nullptr)
        throw VykError::Error("No DataLogger", "CarMotion", method);
}

// Heading of the car: the course of its velocity from 15 ft/s, else where it points.
float headingOf(const float* v, float speed, float yaw) {
    // The angle is measured from the y axis towards x: velocity (0, 20) gives 0 and (20, 0) gives
    // pi/2. When the speed is almost wholly vertical the horizontal part has no direction, and 0
    // is returned.
    if (speed >= kHeadingSpeedLimit)
        return std::fabs(v[0]) + std::fabs(v[1]) <= kCourseEpsilon ? 0.0f : VykMath::wrapAngle(std::atan2(v[0], v[1]));
    // Yaw counts the opposite way to the heading, hence the sign. At low speed the velocity's
    // direction is too unsteady to serve as a course.
    return -VykMath::wrapAngle(yaw);
}

// Measures from the line on the car's own side of x = 0: 18 gives 3, -12 gives 3, and both 15 and
// -15 give 0. At x = 0 the negative side's line applies, giving 15.
float crossTrack(float x) { return x > 0.0f ? x - kCrossTrackLine : x + kCrossTrackLine; }

float lengthOf(const float* v) {
    // The test for a positive square also turns a NaN into 0, because comparisons with NaN are
    // false.
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return squared > 0.0f ? std::sqrt(squared) : 0.0f;
}

// The state every set reads, gathered once per sample.
struct CarView {
    // Borrowed, like the pointers below. A view lives within one gather call and must not outlast
    // the car.
    const Car& car;
    Chassis* chassis;
    Engine* engine;
    float speed;
    float pitch, roll, yaw;  // the pose's angles
    float distance;          // ft, the run distance

    // The engine's initialiser reads chassis, which works because chassis is declared before
    // engine: members are initialised in declaration order.
    explicit CarView(const Car& c) : car(c), chassis(c.getChassis()), engine(chassis ? chassis->getEngine() : nullptr) {
        // Car offers its velocity only through a non-const method; the cast is for reading and
        // nothing is written through it.
        speed = lengthOf(const_cast<Car&>(c).worldVelocity());
        c.pose().getEulerAngles(pitch, roll, yaw);
        const BaseCarInterface* game = c.getCarInterface();
        // Row 3 of the pose is the position, and its second component runs along the track. The
        // game car's offset is added when there is one.
        distance = c.pose().row(3)[1] + (game != nullptr ? game->getDistanceOffset() : 0.0f);
    }
    const float* velocity() const { return const_cast<Car&>(car).worldVelocity(); }
    // k is a logging position from 0 to 3, not a WheelIndex; kLogOrder translates it.
    Wheel* wheel(int k) const { return chassis != nullptr ? chassis->getWheel(kLogOrder[k]) : nullptr; }
    // Follows the logging order: k below 2 is the front axle and an even k the left side, so k = 2
    // is the left rear. Null when any link of the chain is missing.
    const SpringDamper* springDamper(int k) const {
        const SuspensionSystem* axle = car.getSuspensionSystem(k < 2);
        if (axle == nullptr)
            return nullptr;
        const WheelAssembly* assembly = k % 2 == 0 ? axle->getLeftAssembly() : axle->getRightAssembly();
        return assembly != nullptr ? assembly->getSpringDamper() : nullptr;
    }
    // Logs the spring-damper's length as it stands; a missing one reads as 0.
    float suspensionDeflection(int k) const {
        const SpringDamper* s = springDamper(k);
        return s != nullptr ? s->getLength() : 0.0f;
    }
    float suspensionRate(int k) const {
        const SpringDamper* s = springDamper(k);
        return s != nullptr ? s->getRate() : 0.0f;
    }
    float throttle() const { return engine != nullptr ? engine->throttle : 0.0f; }
    float steering() const {
        const SteeringSystem* s = chassis != nullptr ? chassis->getSteering() : nullptr;
        return s != nullptr ? s->steeringInput : 0.0f;
    }
    // The transmission's gear index is one above the logged number: index 0 is logged as -1, 1 as
    // 0 and 2 as 1. Without a transmission the result is 0 as well.
    float gearNumber() const {
        const Transmission* t = chassis != nullptr ? chassis->getTransmission() : nullptr;
        return t != nullptr ? float(t->_currentGear - 1) : 0.0f;
    }
    float inputShaftSpeed() const {
        const Transmission* t = chassis != nullptr ? chassis->getTransmission() : nullptr;
        return t != nullptr ? t->_inputSpeed : 0.0f;
    }
    // The brake value after pedal mapping, used by the generic and top-fuel sets. The pro stock
    // set logs the unmapped pedal instead.
    float mappedBrake() const {
        const BrakeSystem* b = chassis != nullptr ? chassis->getBrakeSystem() : nullptr;
        return b != nullptr ? b->mappedPedal : 0.0f;
    }
    float brakePedal() const {
        const BrakeSystem* b = chassis != nullptr ? chassis->getBrakeSystem() : nullptr;
        return b != nullptr ? b->pedal : 0.0f;
    }
    Clutch* clutch() const { return chassis != nullptr ? chassis->getClutch() : nullptr; }
    float clutchEngagement() const { return clutch() != nullptr ? clutch()->_engagement : 0.0f; }
    float clutchSlip() const { return clutch() != nullptr ? float(clutch()->getSlipSign()) : 0.0f; }
    // 1/step of the clock that steps the car; 0 for steps below 1 ms.
    float frameRate() const {
        const VykTime::Clock* clock = car.getClock();
        const float s = clock != nullptr ? clock->getStep() : 0.0f;
        // A step of 0.02 s gives 50. The lower limit also prevents a division by zero when there
        // is no clock or it stands still.
        return s >= kShortestFrame ? 1.0f / s : 0.0f;
    }
};

} // namespace

// Channel sets by class.

void CarTelemetry::_setupUserTM(TMLogger& record) {
    // The class is fixed here and kept in _devClass. The update methods choose their table by this
    // stored value, so channels and values stay matched even if the engine's maximum torque
    // changes later.
    _devClass = findClass();
    if (_devClass == 2) {
        _setupDevTM_DragTopFuel(record, _highRateUserTM);
        return;
    }
    if (_devClass == 1) {
        // Finds the class again from the same engine and lands in the pro stock set; high rate
        // selects the full variant.
        _setupDevTM(record, _highRateUserTM);
        return;
    }
    requireLogger(record, "_setupUserTM");
    // The generic table has no variants, so the rate does not change its channels.
    declare(record, kUserRows, rowCount(kUserRows), kBoth);
}

void CarTelemetry::_setupDevTM(TMLogger& record, bool full) {
    _devClass = findClass();
    if (_devClass == 2)
        _setupDevTM_DragTopFuel(record, full);
    else if (_devClass == 1)
        _setupDevTM_DragProStock(record, full);
    else
        requireLogger(record, "_setupDevTM");  // the generic developer set is not offered
}

void CarTelemetry::_updateUserTM(TMLogger& record) {
    // Must make the same choice as _setupUserTM, including the variant: _highRateUserTM has to
    // keep its set-up value for as long as the logger lives.
    if (_devClass == 2 || _devClass == 1) {
        _updateDevTM(record, _highRateUserTM);
        return;
    }
    requireLogger(record, "_updateUserTM");
    // gatherUser uses the engine without testing it. Leaving here feeds no new values, but update
    // still goes on to take the sample.
    if (_car == nullptr || _car->getChassis() == nullptr || _car->getChassis()->getEngine() == nullptr)
        return;
    // Sized for the largest table; the generic gather fills the first 22 places.
    float values[kMaxSetChannels];
    gatherUser(values);
    feed(record, kUserRows, values, rowCount(kUserRows), kBoth, inputs.time);
}

void CarTelemetry::_updateDevTM(TMLogger& record, bool full) {
    // For the generic class this feeds nothing and only checks that the logger exists, just as its
    // set-up declares no channels.
    if (_devClass == 2)
        _updateDevTM_DragTopFuel(record, full);
    else if (_devClass == 1)
        _updateDevTM_DragProStock(record, full);
    else
        requireLogger(record, "_updateDevTM");
}

void CarTelemetry::_setupDevTM_DragTopFuel(TMLogger& record, bool full) {
    requireLogger(record, "_setupDevTM_DragTopFuel");
    // The variant chosen here must be passed again on each update, or the channel indexes no
    // longer match the keys.
    declare(record, kTopFuelRows, rowCount(kTopFuelRows), variantOf(full));
}

void CarTelemetry::_updateDevTM_DragTopFuel(TMLogger& record, bool full) {
    requireLogger(record, "_updateDevTM_DragTopFuel");
    if (_car == nullptr || _car->getChassis() == nullptr || _car->getChassis()->getEngine() == nullptr)
        return;
    // Has room for the whole table, because the gather also writes the rows the chosen variant
    // doesn't hold; feed then picks out the ones it needs.
    float values[rowCount(kTopFuelRows)];
    gatherTopFuel(values);
    feed(record, kTopFuelRows, values, rowCount(kTopFuelRows), variantOf(full), inputs.time);
}

void CarTelemetry::_setupDevTM_DragProStock(TMLogger& record, bool full) {
    requireLogger(record, "_setupDevTM_DragProStock");
    declare(record, kProStockRows, rowCount(kProStockRows), variantOf(full));
}

void CarTelemetry::_updateDevTM_DragProStock(TMLogger& record, bool full) {
    requireLogger(record, "_updateDevTM_DragProStock");
    // gatherProStock uses both the chassis and the engine without testing them, so neither may be
    // null beyond this point.
    if (_car == nullptr || _car->getChassis() == nullptr || _car->getChassis()->getEngine() == nullptr)
        return;
    float values[rowCount(kProStockRows)];
    gatherProStock(values);
    feed(record, kProStockRows, values, rowCount(kProStockRows), variantOf(full), inputs.time);
}

void CarTelemetry::_setupFrictionCircleTM() {
    requireLogger(_frictionCircleTM, "_setupFrictionCircleTM");
    // This set does not depend on the car class and is the same for each car.
    declare(_frictionCircleTM, kFrictionCircleRows, rowCount(kFrictionCircleRows), kBoth);
}

void CarTelemetry::_updateFrictionCircleTM() {
    requireLogger(_frictionCircleTM, "_updateFrictionCircleTM");
    // The engine is not required here, since gatherFrictionCircle reads only the car's motion,
    // steering and wheels.
    if (_car == nullptr || _car->getChassis() == nullptr)
        return;
    float values[rowCount(kFrictionCircleRows)];
    gatherFrictionCircle(values);
    feed(_frictionCircleTM, kFrictionCircleRows, values, rowCount(kFrictionCircleRows), kBoth, inputs.time);
}

// Values.

void CarTelemetry::gatherUser(float* values) const {
    // The car, chassis and engine must exist; _updateUserTM tests for them before calling.
    const CarView view(*_car);
    const float* p = _car->pose().row(3);
    // Each assignment fills the next row of kUserRows. Adding or dropping one shifts the values
    // after it into the wrong channels without any error.
    int i = 0;
    values[i++] = view.engine->engineSpeed;
    values[i++] = view.throttle();
    values[i++] = view.steering();
    // Still in ft/s²; the row's scale turns it into g, so it must not be converted here as well.
    values[i++] = inputs.longAccel;
    values[i++] = inputs.latAccel;
    values[i++] = view.speed;
    values[i++] = headingOf(view.velocity(), view.speed, view.yaw);
    values[i++] = view.gearNumber();
    // Suspension values are in feet and feet per second; the rows scale them to inches.
    for (int k = 0; k < 4; ++k)
        values[i++] = view.suspensionDeflection(k);
    for (int k = 0; k < 4; ++k)
        values[i++] = view.suspensionRate(k);
    values[i++] = view.distance;
    values[i++] = crossTrack(p[0]);
    values[i++] = view.distance;
    values[i++] = view.mappedBrake();
    values[i++] = view.clutchEngagement();
    values[i++] = view.frameRate();
}

void CarTelemetry::gatherTopFuel(float* values) const {
    const CarView view(*_car);
    const Engine& engine = *view.engine;
    const float* p = _car->pose().row(3);
    // Null when there is no clutch or it is of another type; the clutch rows below then log 0.
    const auto* topFuel = dynamic_cast<const TopFuelClutch*>(view.clutch());
    const EngineCylinderModel* cylinders = engine.getCylinderModel();
    const FuelSystem* fuel = engine.getFuelSystem();
    // Computed once because both AutoClutch rows, one per variant, take it.
    const float autoClutch = topFuel != nullptr ? float(topFuel->getState()) : 0.0f;
    int i = 0;
    values[i++] = engine.engineSpeed;
    values[i++] = view.inputShaftSpeed();
    values[i++] = topFuel != nullptr ? topFuel->_torqueCapacity : 0.0f;
    values[i++] = topFuel != nullptr ? topFuel->_lockupFactor : 0.0f;
    values[i++] = topFuel != nullptr ? topFuel->_lockupTravel : 0.0f;
    values[i++] = autoClutch;
    values[i++] = engine.throttle;
    values[i++] = engine.outputTorque;
    // The factor is 1 for an undamaged engine, so the channel shows the loss: a factor of 0.8 is
    // logged as 0.2.
    values[i++] = 1.0f - engine.damageFactor;
    values[i++] = cylinders != nullptr ? float(cylinders->getFiringCount()) : 0.0f;
    // Both this and the manifold pressure are asked of the engine, but only when it has a cylinder
    // model.
    values[i++] = cylinders != nullptr ? engine.getDetonationTemperature() : 0.0f;
    values[i++] = cylinders != nullptr ? engine.getManifoldPressure() : 0.0f;
    // The reduced variant's AutoClutch row. It is written whichever variant is in use, since the
    // position counts.
    values[i++] = autoClutch;
    values[i++] = fuel != nullptr ? engine.fuelValve * fuel->getFlowFactor() : 0.0f;
    values[i++] = view.steering();
    values[i++] = inputs.longAccel;
    values[i++] = inputs.latAccel;
    values[i++] = view.speed;
    // The front wheel's rolling speed: a free-rolling front wheel turns at the car's own speed, so
    // the chart's speed covers the distance the car ran. (Scaled down by a further 0.9164, a
    // nitro car's logged speed ran 9 % under its trap speed.)
    const Wheel* leftFront = view.wheel(0);
    // Radius times spin rate is in ft/s and the row scales it to mph: 1 ft at 100 rad/s is 100
    // ft/s, about 68.2 mph.
    values[i++] = leftFront != nullptr ? leftFront->_tire.getRollingRadius() * leftFront->_spinRate : 0.0f;
    values[i++] = view.gearNumber();
    values[i++] = view.distance;
    // The pose's own position, without the shift to the nearer line or the distance offset used in
    // the generic set.
    values[i++] = p[0];
    values[i++] = p[1];
    values[i++] = view.mappedBrake();
    values[i++] = view.clutchEngagement();
    values[i++] = view.clutchSlip();
    values[i++] = view.frameRate();
    // Pitch and roll rows have scale 1, so degrees are made here, unlike the generic heading,
    // which its row converts.
    values[i++] = view.pitch * kDegrees;
    values[i++] = view.roll * kDegrees;
    for (int k = 0; k < 4; ++k) {
        const Wheel* w = view.wheel(k);
        const Tire* t = w != nullptr ? &w->_tire : nullptr;
        values[i++] = t != nullptr ? t->sigma : 0.0f;
        // The peak slip on the side the tire is working on: the positive peak when driving or at
        // zero slip, the negative one when the slip is below zero.
        values[i++] = t != nullptr ? (t->sigma >= 0.0f ? t->positivePeakSlip : t->negativePeakSlip) : 0.0f;
        values[i++] = t != nullptr ? t->fz : 0.0f;
        values[i++] = t != nullptr ? t->fx : 0.0f;
        values[i++] = t != nullptr ? t->fy : 0.0f;
    }
    const Wheel* leftRear = view.wheel(2);
    const Wheel* rightRear = view.wheel(3);
    // Converted to mph here because the LR_MPH row has scale 1. It uses the loaded radius, where
    // the front wheel's speed above uses the rolling radius.
    values[i++] = leftRear != nullptr ? leftRear->_spinRate * leftRear->_tire.getLoadedRadius() * kToMph : 0.0f;
    // Writes the three values of the left wheel and then those of the right, in the order the rows
    // stand.
    for (const Wheel* w : {leftRear, rightRear}) {
        values[i++] = w != nullptr ? w->_tire.freeRadius : 0.0f;
        values[i++] = w != nullptr ? w->_tire.getLoadedRadius() : 0.0f;
        values[i++] = w != nullptr ? w->_tire.peakDriveFriction : 0.0f;
    }
    values[i++] = 0.0f;  // brake temperature: the brakes keep none
    // Two banks of kBankSize must fill exactly the eight CylTemp rows that end the table, so this
    // relies on a bank size of 4.
    for (int bank = 0; bank < 2; ++bank)
        for (int j = 0; j < EngineCylinderModel::kBankSize; ++j) {
            // A bank with fewer cylinders than its array holds logs 0 in the remaining places.
            const bool present = cylinders != nullptr && cylinders->getBank(bank).count > j;
            values[i++] = present ? cylinders->getBank(bank).temperatures[j] : 0.0f;
        }
}

void CarTelemetry::gatherProStock(float* values) const {
    const CarView view(*_car);
    const Engine& engine = *view.engine;
    const float* p = _car->pose().row(3);
    // Null for another clutch type, which makes AutoClutch read 0; ClutchMaxTor further down works
    // with any clutch.
    const auto* psc = dynamic_cast<const PscClutch*>(view.clutch());
    const Differential* differential = view.chassis->getDifferential();
    const Transmission* transmission = view.chassis->getTransmission();
    const SuspensionSystem* rear = _car->getSuspensionSystem(false);
    const BaseCarInterface* game = _car->getCarInterface();
    const Wheel* leftRear = view.wheel(2);
    int i = 0;
    values[i++] = engine.engineSpeed;
    // Here the transmission's input speed goes to ClutchRPM, and DriveRPM takes the differential's
    // pinion speed. In the top-fuel set DriveRPM is the input speed.
    values[i++] = view.inputShaftSpeed();
    values[i++] = differential != nullptr ? differential->_pinionSpeed : 0.0f;
    values[i++] = engine.throttle;
    values[i++] = view.clutchEngagement();
    values[i++] = psc != nullptr ? float(psc->getState()) : 0.0f;
    values[i++] = view.steering();
    values[i++] = inputs.longAccel;
    values[i++] = inputs.latAccel;
    values[i++] = view.speed;
    values[i++] = view.distance;
    values[i++] = crossTrack(p[0]);
    values[i++] = view.brakePedal();
    values[i++] = view.brakePedal();  // no separate front brake
    values[i++] = view.frameRate();
    values[i++] = leftRear != nullptr ? leftRear->_tire.sigma : 0.0f;
    values[i++] = 0.0f;  // LF tire height above the ground: the wheel keeps none
    values[i++] = view.clutchSlip();
    values[i++] = view.gearNumber();
    values[i++] = engine.outputTorque;
    values[i++] = view.clutch() != nullptr ? view.clutch()->_torqueCapacity : 0.0f;
    // The four loops from here fill the VYK_PS_FOUR groups in table order: deflection, rate,
    // normal force and longitudinal force, each for LF, RF, LR and RR.
    for (int k = 0; k < 4; ++k)
        values[i++] = view.suspensionDeflection(k);
    for (int k = 0; k < 4; ++k)
        values[i++] = view.suspensionRate(k);
    // The forces come from the wheel, not from its tire as in the top-fuel set.
    for (int k = 0; k < 4; ++k)
        values[i++] = view.wheel(k) != nullptr ? view.wheel(k)->_normalForce : 0.0f;
    for (int k = 0; k < 4; ++k)
        values[i++] = view.wheel(k) != nullptr ? view.wheel(k)->_longitudinalForce : 0.0f;
    values[i++] = rear != nullptr ? rear->getWheelieBarForce() : 0.0f;
    values[i++] = rear != nullptr ? rear->getWheelieBarHeight() : kNoWheelieBarHeight;
    // Rows with a constant 0 still take their place, since the values after them are matched by
    // position.
    values[i++] = 0.0f;  // "FrontHt"
    values[i++] = game != nullptr ? game->getPitch() : 0.0f;
    values[i++] = 0.0f;  // "LR_MuStarX"
    // The overall ratio from engine to axle: a gear of 2.0 with a differential of 4.5 gives 9.0.
    // Either part missing gives 0.
    values[i++] = transmission != nullptr && differential != nullptr
                      ? transmission->getCurrentGearRatio() * differential->getRatio()
                      : 0.0f;
    values[i++] = leftRear != nullptr ? leftRear->_tire.getLoadedRadius() : 0.0f;
    values[i++] = 0.0f;  // "InverseTire"
    values[i++] = 0.0f;  // "AiState"
    values[i++] = view.chassis->getAntiSquatForce();
    values[i++] = view.chassis->getAntiSquatMoment();
    values[i++] = 0.0f;  // "ClutchThermal"
    values[i++] = 0.0f;  // "XTaccCmd"
}

void CarTelemetry::gatherFrictionCircle(float* values) const {
    const CarView view(*_car);
    const float* v = view.velocity();
    const float course = headingOf(v, view.speed, view.yaw);
    // Sideslip is the course minus the direction the car points, which is -yaw. A course of 0.10
    // with a yaw of -0.06 gives 0.04. Below 15 ft/s headingOf returns -yaw itself, so the angle
    // comes out as 0.
    const float beta = VykMath::wrapAngle(course + view.yaw);
    // From 15 ft/s on, the rate at which the path turns; below that the body's own yaw rate,
    // negated to match the heading's direction.
    const float r = view.speed >= kTurnRateSpeed ? inputs.pathTurnRate : -const_cast<Car&>(*_car).angularVelocity()[2];
    const float aL = inputs.longAccel;
    const float aT = inputs.latAccel;
    // Inertia times angular acceleration about the vertical axis, negated so that it has the same
    // sign convention as the turn rate.
    const float yawMoment = -(const_cast<Car&>(*_car).inertia()[2] * const_cast<Car&>(*_car).angularAcceleration()[2]);
    // Weight times wheelbase, which makes the yaw moment dimensionless: a moment of 4000 lb·ft on
    // a 2000 lb car with a 10 ft wheelbase gives Cn = 0.2.
    const float weightBase = const_cast<Car&>(*_car).mass() * 32.174f * _car->getWheelbase();
    int i = 0;
    values[i++] = inputs.time;
    values[i++] = view.steering();
    values[i++] = beta;
    values[i++] = view.speed;
    values[i++] = course;
    // This and the next line turn the accelerations from the path's axes into the car's by the
    // sideslip angle. With no sideslip the first is the acceleration along the path and the second
    // the one across it.
    values[i++] = (aL * std::cos(beta) - aT * std::sin(beta)) * kToG;
    values[i++] = (aL * std::sin(beta) + aT * std::cos(beta)) * kToG;
    // Without mass or wheelbase there is nothing to divide by, and the coefficient is logged as 0.
    values[i++] = weightBase != 0.0f ? yawMoment / weightBase : 0.0f;
    values[i++] = yawMoment;
    values[i++] = r;
    values[i++] = view.roll;
    for (int k = 0; k < 4; ++k) {
        const Wheel* w = view.wheel(k);
        const Tire* t = w != nullptr ? &w->_tire : nullptr;
        // The lateral force the tire can give at its present load: a coefficient of 1.5 at 1000 lb
        // gives 1500 lb. A lateral force of 750 lb is then a fraction of 0.5, with the sign of the
        // force.
        const float limit = t != nullptr ? t->lateralCoefficient * t->fz : 0.0f;
        values[i++] = w != nullptr ? w->_steer : 0.0f;
        values[i++] = t != nullptr ? t->alpha : 0.0f;
        values[i++] = t != nullptr ? t->sigma : 0.0f;
        values[i++] = t != nullptr ? t->gamma : 0.0f;
        values[i++] = t != nullptr ? t->fz : 0.0f;
        values[i++] = limit;
        values[i++] = limit;
        // An unloaded tire uses none of its (zero) limit.
        values[i++] = limit != 0.0f ? t->fy / limit : 0.0f;
        values[i++] = t != nullptr ? t->fx : 0.0f;
        values[i++] = t != nullptr ? t->fy : 0.0f;
    }
}

std::vector<CarTelemetry::ChannelInfo> CarTelemetry::userChannels(std::int32_t carClass) {
    // Class 0 and any value other than 1 or 2 use the generic table.
    const ChannelRow* rows = kUserRows;
    int count = rowCount(kUserRows);
    if (carClass == 2) {
        rows = kTopFuelRows;
        count = rowCount(kTopFuelRows);
    } else if (carClass == 1) {
        rows = kProStockRows;
        count = rowCount(kProStockRows);
    }
    std::vector<ChannelInfo> result;
    for (int i = 0; i < count; ++i) {
        // A name is added at its first row only, so the 65 top-fuel rows give 63 entries. Nothing
        // is lost, as both rows of a repeated name have the same scale and range. The comparison
        // is by text, because c.name is a std::string.
        const bool known = std::any_of(result.begin(), result.end(),
                                       [&](const ChannelInfo& c) { return c.name == rows[i].name; });
        if (!known)
            result.push_back({rows[i].name, rows[i].scale, rows[i].min, rows[i].max});
    }
    return result;
}

} // namespace VykDynamics::MotionModels
