/*
 * Computes engine torque by blending a full-throttle curve with a closed-throttle friction line,
 * and looks up a separate factor over time. setup() checks and stores a curve, then derives the
 * motoring speed and the peak horsepower, which the dumps print; update() evaluates the curve for
 * the current throttle and speed and leaves the result in _torqueCombustion. The dump writers have
 * no torque formula of their own: they run update() on the same object over a grid, so its state
 * stays at their last sample until the next update().
 */
#include "dynamics/vehicle/engine_torque_model.h"

#include "core/error.h"
#include "core/math/operations.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/core/dynamics_log.h"
#include "dynamics/vehicle/degradation.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr const char* kClassName = "EngineTorqueModel";
// About 5252, the speed in rpm at which torque in lb·ft and horsepower are the same number.
constexpr float kHorsepowerDivisor = 33000.0f / (2.0f * VykMath::kPi);  // lb·ft·rpm per hp
constexpr float kDumpHorsepowerFactor = 0.00019040366f;                // hp per lb·ft·rpm
constexpr float kTopFuelHorsepowerFactor = 0.0001904036557501904f;
constexpr float kPeakSearchLimit = 8000.0f;  // rpm
constexpr int kDumpTopSpeed = 10000;         // rpm
constexpr int kDumpSpeedStep = 10;           // rpm

std::ostringstream dumpStream() {
    std::ostringstream out;
    // Numbers must come out with a decimal point and no digit grouping whatever the global locale,
    // or gnuplot would misread the columns.
    out.imbue(std::locale::classic());
    return out;
}

// The full-throttle torque's fraction of its peak at `overPeak` rpm above the peak. A fall-off
// width of (almost) 0 rpm is the curve's own limit, the torque ending at its peak, rather than a
// division by zero that stopped the game when such a car first ran past its torque peak.
float fallOff(float overPeak, float width) {
    constexpr float kNarrowestWidth = 0.0001f;  // rpm, the narrowest the degradation divides by
    // Written as a negated >= so that a NaN width takes this branch too. At the peak itself the
    // fraction is still 1.
    if (!(std::fabs(width) >= kNarrowestWidth))
        return overPeak > 0.0f ? 0.0f : 1.0f;
    return VykMath::quadraticDegradation(overPeak, -0.1f, width);
}

void writeDump(const char* fileName, const std::string& text) {
    // A dump that cannot be opened is skipped.
    (void)VykDynamics::writeLogText(fileName, text);
}

} // namespace

// Uses the default curve as it stands: no data checks, no look at the configuration and no dumps.
EngineTorqueModel::EngineTorqueModel() {
    _motoringSpeed = (_curve.torqueMotoring + _curve.torqueEngine0) * _curve.idle / _curve.torqueEngine0;
    calculatePeakHorsepower();
}

EngineTorqueModel::EngineTorqueModel(const Curve& curve) { setup(curve); }

// The copy constructor is deleted, but assignment compiles and fails at run time.
EngineTorqueModel& EngineTorqueModel::operator=(const EngineTorqueModel& /*other*/) {
    throw VykError::Error("Unexpected use of operator=", kClassName, "operator=");
}

void EngineTorqueModel::setup(const Curve& curve) { setup(curve, DynamicsConfig::read().getDeveloperSwitch()); }

// Both checks come before anything is stored, so a rejected curve leaves the model as it was. The
// lower limit on torqueEngine0 also keeps the division for _motoringSpeed away from zero.
void EngineTorqueModel::setup(const Curve& curve, bool dumpsEnabled) {
    if (curve.torqueMotoring < 0.0f)
        throw VykError::Error("Data error. torqueMotoring should be positive to resist.", kClassName, kClassName);
    if (curve.torqueEngine0 < 1.0f)
        throw VykError::Error("Data error. _torqueEngine0 should be positive.", kClassName, kClassName);
    _curve = curve;
    _ignitionOn = false;
    _throttleShape = 0.0f;
    _speed = 0.0f;
    _torqueCombustion = 0.0f;
    // The closed-throttle line starts at torqueEngine0, crosses zero at idle and is extended here
    // to -torqueMotoring: (50 + 250) * 1875 / 250 = 2250 rpm for the default curve.
    _motoringSpeed = (curve.torqueMotoring + curve.torqueEngine0) * curve.idle / curve.torqueEngine0;
    _dumpsEnabled = dumpsEnabled;
    // Needs _curve in place, because testTorque() reads it, and must precede the dumps, whose
    // header prints its results.
    calculatePeakHorsepower();
    if (_dumpsEnabled)
        writeDumps();
}

void EngineTorqueModel::update(bool ignitionOn, float throttle, float speed, float powerCorrection) {
    const float u = std::clamp(throttle, 0.0f, 1.0f);
    // Opens early: half throttle gives 0.5 * 1.2 = 0.6, while 0 and 1 map to themselves. The clamp
    // above keeps s within 0..1.
    const float s = u * (1.4f - 0.4f * u);
    _throttleShape = s;
    _speed = std::fabs(speed);
    _ignitionOn = ignitionOn;
    // With the ignition off the engine resists with the whole motoring torque at any speed, zero
    // included, and the throttle has no effect.
    if (!ignitionOn) {
        _torqueCombustion = -_curve.torqueMotoring;
        _throttleShape = 0.0f;
        return;
    }
    // The correction divides the peak only: 450 lb·ft at 1.1 becomes about 409, while
    // torqueEngine0 and the friction line stay as they are.
    const float peak = _curve.maximumTorque / powerCorrection;
    const float n0 = _curve.maximumTorqueRPM;
    float full = 0.0f;
    float closed = 0.0f;
    if (_speed < n0) {
        // z runs from -1 at standstill to 0 at the torque peak, so the parabola rises from
        // torqueEngine0 to the peak. The default curve at 3500 rpm has z = -0.5 and 250 + 200 *
        // 0.75 = 400 lb·ft.
        const float z = (_speed - n0) / n0;
        full = _curve.torqueEngine0 + (peak - _curve.torqueEngine0) * (1.0f - z * z);
        closed = _curve.torqueEngine0 - _speed / _motoringSpeed * (_curve.torqueEngine0 + _curve.torqueMotoring);
        if (!std::isfinite(_torqueCombustion))
            throw VykError::Error("_torqueCombustion !fIsFinite", kClassName, "update");
    } else {
        full = peak * fallOff(_speed - n0, _curve.deltaRPM10);
        // At s = 1 the blend below reduces to the full-throttle torque, so the closed value drops
        // out and 0 will do.
        closed = s >= 1.0f ? 0.0f
                           : _curve.torqueEngine0 -
                                 _speed / _motoringSpeed * (_curve.torqueEngine0 + _curve.torqueMotoring);
    }
    // Past _motoringSpeed friction stays constant: at 4000 rpm the default line would give -283
    // lb·ft and is held at -50.
    closed = std::max(closed, -_curve.torqueMotoring);
    // At 3500 rpm and half throttle on the default curve, -50 + (400 + 50) * 0.6 = 220 lb·ft.
    _torqueCombustion = closed + (full - closed) * s;
}

// Repeats the full-throttle branches of update() without a power correction and without touching
// the state, so that calculatePeakHorsepower() can probe any speed. A change to the curve's shape
// has to be made in both.
float EngineTorqueModel::testTorque(float speed) const {
    const float n0 = _curve.maximumTorqueRPM;
    float torque = 0.0f;
    if (speed >= n0) {
        torque = _curve.maximumTorque * fallOff(speed - n0, _curve.deltaRPM10);
    } else {
        const float z = (speed - n0) / n0;
        torque = _curve.torqueEngine0 + (1.0f - z * z) * (_curve.maximumTorque - _curve.torqueEngine0);
    }
    if (!std::isfinite(torque))
        throw VykError::Error("torqueCombustion !fIsFinite", kClassName, "testTorque");
    return std::max(torque, -_curve.torqueMotoring);
}

// Power is speed times torque, so its maximum lies where the derivative is zero. Each branch of
// the curve gives a quadratic with two roots; a root counts only within its own branch, and
// testTorque() decides between those left. A new curve shape needs new roots here.
void EngineTorqueModel::calculatePeakHorsepower() {
    const float n0 = _curve.maximumTorqueRPM;
    float candidates[4];
    bool valid[4] = {false, false, false, false};
    // Below the torque peak: the stationary points of speed x the parabola.
    const float a = _curve.torqueEngine0;
    const float m = _curve.maximumTorque;
    // The default curve has a = 250 and m = 450, a discriminant of 310000 and roots near -1829 and
    // 11163 rpm, both outside 0..7000 and so dropped. With a = m = 250 the discriminant is 0, and
    // the strict test below also avoids dividing by a - m = 0.
    const float discriminant = a * a - 5.0f * a * m + 4.0f * m * m;
    if (discriminant > 0.0f) {
        const float root = std::sqrt(discriminant);
        candidates[0] = (root + 2.0f * (a - m)) * n0 / (3.0f * (a - m));
        candidates[1] = n0 * (2.0f * (a - m) - root) / (3.0f * (a - m));
        valid[0] = candidates[0] >= 0.0f && candidates[0] <= n0;
        valid[1] = candidates[1] >= 0.0f && candidates[1] <= n0;
    }
    // Above it: those of speed x the degradation curve.
    const float d = _curve.deltaRPM10;
    // Follows from a fall-off of 1 - 0.1 * ((speed - n0) / d)². For the default curve the larger
    // root is (10182 + 14000) / 3, about 8061 rpm, which the search limit then cuts to 8000.
    const float e = 30.0f * d * d + n0 * n0;
    if (e > 0.0f) {
        const float root = std::sqrt(e);
        candidates[2] = (root + 2.0f * n0) / 3.0f;
        candidates[3] = (2.0f * n0 - root) / 3.0f;
        for (int i = 2; i < 4; ++i) {
            valid[i] = candidates[i] >= n0;
            // Raised to the torque peak, then capped at the search limit (which wins when the
            // torque peak lies above it).
            if (valid[i])
                candidates[i] = std::min(std::max(candidates[i], n0), kPeakSearchLimit);
        }
    }
    bool found = false;
    float best = 0.0f;
    float bestSpeed = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (!valid[i])
            continue;
        const float hp = testTorque(candidates[i]) * candidates[i] / kHorsepowerDivisor;
        // On equal power the earlier candidate stays. found lets the first valid candidate in even
        // if its power is not above 0.
        if (!found || hp > best) {
            best = hp;
            bestSpeed = candidates[i];
            found = true;
        }
    }
    if (!found)
        throw VykError::Error("All solutions for Max HP were invalid", kClassName, "_calculatePeakHorsepower");
    _peakHorsepower = best;
    _peakHorsepowerRPM = bestSpeed;
}

void EngineTorqueModel::writeDumps() {
    static constexpr float kThrottles[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    std::ostringstream curves = dumpStream();
    curves << "# _peakHorsepower    = " << _peakHorsepower << " HP\n"
           << "# _peakHorsepowerRPM = " << _peakHorsepowerRPM << " RPM\n"
           << "# \n"
           << "# rpm, Torque for ThrottleCmd=0, T=0.25, T=0.5, T=0.75, T=1.0\n"
           << "#      HP for ThrottleCmd=0, T=0.25, T=0.5, T=0.75, T=1.0\n";
    for (int rpm = 0; rpm <= kDumpTopSpeed; rpm += kDumpSpeedStep) {
        const float speed = static_cast<float>(rpm);
        curves << speed;
        for (float throttle : kThrottles) {
            // A power correction of 1 keeps the printed curves at the uncorrected torque.
            update(true, throttle, speed, 1.0f);
            curves << " " << _torqueCombustion << " " << _torqueCombustion * speed * kDumpHorsepowerFactor;
        }
        curves << "\n";
    }
    writeDump("EngineTorqueModel.gnu", curves.str());

    static constexpr float kSpeeds[] = {2000.0f, 4000.0f, 6000.0f, 8000.0f};
    std::ostringstream part = dumpStream();
    part << "# Throttle(0..1), then torque for rpm values:\n"
         << "#  2000 4000 6000 8000\n";
    for (int step = 0; step <= 100; ++step) {
        const float throttle = static_cast<float>(step) / 100.0f;
        part << throttle;
        for (float speed : kSpeeds) {
            update(true, throttle, speed, 1.0f);
            part << " " << _torqueCombustion;
        }
        part << "\n";
    }
    writeDump("EngineTorqueModel_PartThrottle.gnu", part.str());
}

void EngineTorqueModel::writeTopFuelDump(float clutchBaseTorque, float clutchTorquePerRad2,
                                         float secondaryTorquePerRad2, float secondaryOffset,
                                         float launchPowerFactor, float burnoutThrottleStop,
                                         float powerCorrection) {
    // Full throttle must stay last: the horsepower column below uses the torque that the final
    // update() of the row leaves behind.
    const float throttles[] = {0.0f, 0.02f, 0.05f, 0.1f, burnoutThrottleStop, launchPowerFactor, 1.0f};
    std::ostringstream out = dumpStream();
    out << "# 1)      RPM \n"
        << "# 2,3,4,5,6,7)  engine torque for: Idle 0%,2%,5%,10%, Burnout Throttle stop, launch power factor, "
           "full power\n"
        << "# 8,9)    clutch torque for: primarys only, full secondarys + full wear\n";
    for (int rpm = 0; rpm <= kDumpTopSpeed; rpm += kDumpSpeedStep) {
        const float speed = static_cast<float>(rpm);
        // rpm to rad/s, 6000 rpm being about 628. The clutch torques below grow with its square on
        // top of a constant base.
        const float w = speed * 2.0f * VykMath::kPi / 60.0f;
        out << speed;
        for (float throttle : throttles) {
            update(true, throttle, speed, powerCorrection);
            out << " " << _torqueCombustion;
        }
        out << " " << w * w * clutchTorquePerRad2 + clutchBaseTorque << " "
            << w * w * (clutchTorquePerRad2 + secondaryTorquePerRad2) + secondaryOffset + clutchBaseTorque << " "
            << _torqueCombustion * speed * kTopFuelHorsepowerFactor << "\n";
    }
    writeDump("EngineTorqueModel_TopFuel.gnu", out.str());
}

// A count of zero or less empties the table, after which factor() returns 0. Both arrays must hold
// n values; they are copied, so the caller keeps its own.
void EngineTorqueFactor::setTable(const float* x, const float* y, int n) {
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    _x.assign(x, x + count);
    _y.assign(y, y + count);
}

float EngineTorqueFactor::factor(float t) {
    const int n = static_cast<int>(_x.size());
    if (n == 0) {
        _lastFactor = 0.0f;
        return 0.0f;
    }
    // A single breakpoint has to be caught here, since the next branch would set its segment to n
    // - 2 = -1. Times before the first breakpoint or after the last hold the end value; nothing is
    // extrapolated.
    if (n == 1 || t <= _x.front()) {
        _lastSegment = 0;
        _lastFactor = _y.front();
    } else if (t >= _x.back()) {
        _lastSegment = n - 2;
        _lastFactor = _y.back();
    } else {
        float fraction = 0.0f;
        VykMath::findInterval(_x.data(), n, t, _lastSegment, fraction);
        _lastFactor = VykMath::interpolateTable(_lastSegment, _y.data(), fraction);
    }
    return _lastFactor;
}

} // namespace VykDynamics::VehicleSubSystems
