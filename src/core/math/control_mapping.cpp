/*
 * Fits a quadratic to two end points and a slope, then evaluates it forwards, backwards and as a
 * debug table. initBySlope solves for the coefficients that map, slopeAt and getMappingInverse
 * read; until it runs, the defaults give the identity. map also records its clamped input in
 * lastInput, which formatTable passes to slopeAt, so the order of calls there matters.
 */
#include "core/math/control_mapping.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "core/error.h"
#include "core/math/math_local.h"

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kSingular = 0.00001f;      // |den| below this fixes the slope
constexpr float kStraight = 1e-6f;         // |a2| below this inverts as a line
constexpr int kTableSteps = 200;
constexpr float kSlopeProbe = 0.01f;       // input step of the numerical slope

float clampTo(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Zero counts as positive, so the result is never 0.
float signOf(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

} // namespace

// The range check throws before anything is stored; the singular check throws after the end points
// have changed, leaving the earlier coefficients beside them.
void ControlMapping::initBySlope(float x0, float y0, float xs, float slope, float x1, float y1) {
    if (xs > x1 || xs < x0) {
        throw VykError::Error("Input slope point must be within input constraints", "ControlMapping",
                              "initBySlope");
    }
    this->x0 = x0;
    this->y0 = y0;
    this->x1 = x1;
    this->y1 = y1;
    // Equals (x1 - x0)(2·xs - x0 - x1), hence zero for xs midway or an empty range. For (0, 0),
    // (1, 1) and slope 0.5 at xs = 0, den is -1, giving a2 = 0.5, a1 = 0.5, a0 = 0.
    const float den = x0 * x0 - x1 * x1 - 2.0f * xs * x0 + 2.0f * xs * x1;
    if (std::fabs(den) < kSingular) {
        throw VykError::Error("Mapping is singular (divide by zero)", "ControlMapping", "initBySlope");
    }
    a2 = -(x0 * slope - y0 + y1 - x1 * slope) / den;
    a1 = slope - 2.0f * xs * a2;
    a0 = y0 - x0 * a1 - x0 * x0 * a2;
}

float ControlMapping::map(float x) {
    const float xc = x0 > 0.0f ? clampTo(x, 0.0f, x1) : clampTo(x, x0, x1);
    lastInput = xc;
    if (xc >= x0) {
        return (a2 * xc + a1) * xc + a0;
    }
    return (y0 / x0) * xc;
}

// Does not clamp x, unlike map; at x0 itself the slope is the quadratic's.
float ControlMapping::slopeAt(float x) const {
    if (x0 > 0.0f && x < x0) {
        return y0 / x0;
    }
    return 2.0f * a2 * x + a1;
}

float ControlMapping::getMappingInverse(float y) const {
    float m = 0.0f;
    if (y0 > 0.0f) {
        y = clampTo(y, 0.0f, y1);
        m = std::fabs(y);
        if (m < y0) {
            return signOf(y) * m / (y0 / x0);
        }
    } else {
        y = clampTo(y, y0, y1);
        m = std::fabs(y);
    }
    // Dividing by 2·a2 below would give 0/0 for the identity, so near-straight curves are solved
    // linearly.
    if (std::fabs(a2) < kStraight) {
        // A straight mapping: the limit of the root as the quadratic term vanishes.
        if (a1 == 0.0f) {
            throw VykError::Error("sqrt(-1) when inverting ControlMapping. Mapping not invertible",
                                  "ControlMapping", "getMappingInverse");
        }
        return signOf(y) * (m - a0) / a1;
    }
    const float d = a1 * a1 - 4.0f * a2 * (a0 - m);
    if (d < 0.0f) {
        throw VykError::Error("sqrt(-1) when inverting ControlMapping. Mapping not invertible",
                              "ControlMapping", "getMappingInverse");
    }
    // Takes the root where the slope equals +sqrt(d), the rising side of the parabola. With a2 =
    // a1 = 0.5, a0 = 0 and y = 0.375, d is 1 and the result 0.5.
    return signOf(y) * (std::sqrt(d) - a1) / (2.0f * a2);
}

void ControlMapping::writeTable(const std::string& path) {
    VykMath::Local::writeTextFile(path, formatTable());
}

std::string ControlMapping::formatTable() {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "# input, output, calculated slope, interpolated slope\n";
    for (int i = 0; i <= kTableSteps; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(kTableSteps);
        const float y = map(x);
        // Must precede the next map call, which overwrites lastInput.
        const float s = slopeAt(lastInput);
        const float ahead = map(x + kSlopeProbe);
        // The factor 100 is 1 / kSlopeProbe; change both together. Where x + kSlopeProbe passes x1
        // the clamp shortens the step, so this slope falls, reaching 0 at x1.
        const float n = (ahead - map(x)) * 100.0f;
        const float v = getMappingInverse(y);
        out << x << " " << y << " " << s << " " << n << " " << v << "\n";
    }
    return out.str();
}

} // namespace VykDynamics::VehicleSubSystems
