/*
 * One update copies its inputs into the fields, then runs the law over those fields alone, so
 * whatever an owner writes between steps takes part in the next one. Data flows from position
 * error to rate reference, to rate error, to integrator, to output, with a limit at the last four
 * stages except the rate error. The integrator is the only value the law carries over from its own
 * earlier result.
 */
#include "core/math/regulator.h"

#include "core/error.h"

namespace VykMath {

namespace {

// Holds value within ±limit and records whether it had to.
float limited(float value, float limit, std::int32_t& saturated) {
    // limit must not be negative: with -1, a value of 0 would count as above it and come back as
    // -1. A NaN fails both comparisons and passes through with the flag cleared.
    if (value > limit) {
        saturated = 1;
        return limit;
    }
    if (value < -limit) {
        saturated = 1;
        return -limit;
    }
    saturated = 0;
    return value;
}

} // namespace

Regulator::Regulator(const std::string& name, float outerGain, float integralGain,
                     float proportionalGain, float referenceLimit, std::int32_t referenceOverride,
                     std::int32_t reset, std::int32_t hold, float integratorLimit, float outputLimit)
    : name(name),
      referenceLimit(referenceLimit),
      referenceOverride(referenceOverride),
      reset(reset),
      hold(hold),
      integratorLimit(integratorLimit),
      outputLimit(outputLimit),
      outerGain(outerGain),
      integralGain(integralGain),
      proportionalGain(proportionalGain) {}

Regulator::Regulator() {
    throw VykError::Error("Default constructor called unexpectedly", "Regulator", "Regulator");
}

Regulator::Regulator(const Regulator&) {
    throw VykError::Error("Unexpected use of copy constructor", "Regulator", "Regulator");
}

Regulator& Regulator::operator=(const Regulator&) {
    throw VykError::Error("Unexpected use of operator=", "Regulator", "operator=");
}

float Regulator::update(float command, float measured, float rate, float reference,
                        float referenceLimit, std::int32_t referenceOverride, std::int32_t reset,
                        std::int32_t hold, float integratorLimit, float dt, float outputLimit,
                        float bias) {
    this->command = command;
    this->measured = measured;
    this->rate = rate;
    this->reference = reference;
    this->referenceLimit = referenceLimit;
    this->referenceOverride = referenceOverride;
    this->reset = reset;
    this->hold = hold;
    this->integratorLimit = integratorLimit;
    this->dt = dt;
    this->outputLimit = outputLimit;
    this->bias = bias;
    runLaw();
    return output;
}

float Regulator::step(float command, float measured, float rate, float reference, float dt,
                      float bias) {
    // The stored reset is passed on, and the law clears it after use, so a reset written by the
    // owner acts on one step only.
    return update(command, measured, rate, reference, referenceLimit, referenceOverride, reset, hold,
                  integratorLimit, dt, outputLimit, bias);
}

void Regulator::runLaw() {
    // Outer loop: position error to rate reference, unless the reference is given.
    if (referenceOverride == 0) {
        positionError = command - measured;
        // With positive gains the signs make a positive error drive the output down: gain 2 and
        // error 0.5 give a reference of -1. The given reference is overwritten here; under an
        // override positionError keeps its old value instead.
        reference = -outerGain * positionError;
    }
    // A given reference is limited too, and the field keeps the limited value.
    reference = limited(reference, referenceLimit, referenceSaturated);
    rateError = rate - reference;

    // Inner loop: integrator, then proportional term.
    if (reset != 0) {
        // Reset wins over hold. Neither path touches integratorSaturated, which keeps the result
        // of the last integration.
        integrator = 0.0f;
        reset = 0;
    } else if (hold == 0) {
        // Limiting the stored sum itself stops it winding up beyond the limit, so it starts back
        // as soon as the error changes sign.
        integrator = limited(integrator - integralGain * dt * rateError, integratorLimit,
                             integratorSaturated);
    }
    // Uses the integrator just updated. The bias lies outside the limit: with limit 1 and bias 0.2
    // the output can reach 1.2.
    output = limited(integrator - proportionalGain * rateError, outputLimit, outputSaturated) + bias;
}

} // namespace VykMath
