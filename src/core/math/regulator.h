#pragma once
// A named cascade controller: an outer proportional loop turns the position error into a rate
// reference, an inner proportional-integral loop drives the rate to it. Each stage is held
// within its limit and reports whether it saturated. Owners steer it between steps by writing
// reset, hold and integrator directly, so every field is public.
//
// Refuses default construction, copying and assignment at run time (VykError::Error).

#include <cstdint>
#include <string>

namespace VykMath {

class Regulator {
public:
    Regulator(const std::string& name, float outerGain, float integralGain, float proportionalGain,
              float referenceLimit, std::int32_t referenceOverride, std::int32_t reset,
              std::int32_t hold, float integratorLimit, float outputLimit);
    Regulator();
    Regulator(const Regulator& other);
    Regulator& operator=(const Regulator& other);
    virtual ~Regulator() = default;

    // Stores all twelve inputs, runs the update law and returns output.
    float update(float command, float measured, float rate, float reference, float referenceLimit,
                 std::int32_t referenceOverride, std::int32_t reset, std::int32_t hold,
                 float integratorLimit, float dt, float outputLimit, float bias);
    // update with the stored limits and flags.
    float step(float command, float measured, float rate, float reference, float dt, float bias);

    std::string name;
    float command = 0.0f;                    // outer-loop input
    float measured = 0.0f;                   // outer-loop feedback
    float rate = 0.0f;                       // inner-loop feedback
    float reference = 0.0f;                  // rate reference, given or from the outer loop
    float referenceLimit = 0.0f;             // reference held within ±this
    std::int32_t referenceOverride = 0;      // non-zero: use the given reference
    std::int32_t reset = 0;                  // non-zero: next update zeroes the integrator
    std::int32_t hold = 0;                   // non-zero: integrator keeps its value
    float integratorLimit = 0.0f;            // integrator held within ±this
    float dt = 0.0f;                         // s, step of the last update
    float outputLimit = 0.0f;                // output before bias held within ±this
    float bias = 0.0f;                       // added after the output limit
    float outerGain = 0.0f;
    float integralGain = 0.0f;
    float proportionalGain = 0.0f;
    float positionError = 0.0f;              // command − measured
    float rateError = 0.0f;                  // rate − reference
    float integrator = 0.0f;
    float output = 0.0f;
    std::int32_t referenceSaturated = 0;
    std::int32_t integratorSaturated = 0;
    std::int32_t outputSaturated = 0;

private:
    void runLaw();
};

} // namespace VykMath
