#pragma once
// The response curve that shapes a driver control (brake pedal, steering, an input-device
// channel) before the simulation uses it: a quadratic y = a2·x² + a1·x + a0 on [x0, x1] through
// (x0, y0) and (x1, y1) with a chosen slope at a chosen input; below a positive x0 a straight
// line through the origin. Inputs and outputs are non-dimensional control values.
//
// A small value embedded in its users; copying is not used. Faults throw VykError::Error with
// the class "ControlMapping".

#include <string>

namespace VykDynamics::VehicleSubSystems {

class ControlMapping {
public:
    // The identity on [0, 1].
    ControlMapping() = default;
    virtual ~ControlMapping() = default;
    ControlMapping(const ControlMapping&) = delete;
    ControlMapping& operator=(const ControlMapping&) = delete;

    // The curve through (x0, y0) and (x1, y1) whose slope at xs is slope. Throws when xs lies
    // outside [x0, x1] or when the slope is fixed by the end points (xs in the middle, or an
    // empty range); the end points are stored by then, the coefficients are not.
    void initBySlope(float x0, float y0, float xs, float slope, float x1, float y1);
    // The mapped value of x clamped to the input range ([0, x1] when x0 > 0).
    float map(float x);
    float slopeAt(float x) const;
    // The input that maps to y; throws when the quadratic has no real root there.
    float getMappingInverse(float y) const;
    // Writes the debug table: the input swept over [0, 1] in 200 steps with output, slope,
    // numerical slope and inverse. Nothing is written when the file cannot be opened.
    void writeTable(const std::string& path);
    // The text of that table (header line and 201 rows).
    std::string formatTable();

    float a0 = 0.0f;
    float a1 = 1.0f;
    float a2 = 0.0f;
    float x0 = 0.0f;
    float x1 = 1.0f;
    float y0 = 0.0f;
    float y1 = 1.0f;
    float lastInput = 0.0f;  // clamped input of the last map
};

} // namespace VykDynamics::VehicleSubSystems
