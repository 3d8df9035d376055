#pragma once
// Hushvane: the noise unit generator "Various Noise Sources" for our synthesizer.
//
// One module with seven parameters and six ports (platform/synth/scug_plugin.h). The host hands
// a zero-filled NoiseInstance; a change of noiseType or rate, or updateInstance, installs the
// process function fitted to the noise type, the connected inputs and the rate. Thirteen types:
// 0 white, 1 to 5 filtered noises (pink, refined pink, brown, a band-passed pink difference,
// differentiated white), 6 sample and hold, 7 linear interpolation, 8 random telegraph, 9 ramp
// walk, 10 random pulses, 11 bit flip, 12 random walk. Outputs are single-precision floats in
// about -1..1. No threads, no locks, no allocation: every call works on one instance record.

#include "platform/synth/scug_plugin.h"

#include <cstdint>

namespace Hushvane {

struct NoiseInstance;
using PulseIntervalFunction = double (*)(NoiseInstance*);

enum ParameterIndex : std::int32_t {
    kNoiseType = 0,
    kPulseDistribution = 1,
    kRate = 2,
    kReal1 = 3,
    kReal2 = 4,
    kReal3 = 5,
    kInt1 = 6,
    kParameterCount = 7
};

enum PortIndex : std::int32_t { kPortRate = 0, kPortReal1 = 1, kPortReal2 = 2, kPortCount = 6 };

constexpr std::int32_t kNoiseTypeCount = 13;
constexpr double kRateLimit = 44100.0;  // Hz; rate must stay below it, whatever the sample rate

struct NoiseInstance {
    ScugInstanceHeader header;  // the host's
    std::int32_t noiseType;
    std::int32_t pulseDistribution;
    double rate;  // Hz
    double real1;
    double real2;
    double real3;
    std::int32_t int1;
    std::uint32_t seed;
    float held;       // held value, interpolation target, ramp target or bit value
    float filter[7];  // filter states of types 1 to 5
    double phase;     // 0..1 of a tick; the countdown of type 10
    double increment; // rate / sample rate
    double value;     // current value of types 7, 9 and 12
    double slope;     // per sample, type 7
    std::int32_t sign;
    PulseIntervalFunction pulseInterval;
    std::uint32_t pattern;
    std::int32_t inputConnected[5];
};

// The selector functions (also reached through SCUG_Entry).
int describeModule(ScugModuleDescriptor* out);
int describeParameter(std::int32_t index, ScugParameterDescriptor* out);
int describePort(std::int32_t index, ScugPortDescriptor* out);
int initInstance(void* instance);
int setParameter(void* instance, std::int32_t index, const void* value);
int getParameter(void* instance, std::int32_t index, void* out);
int updateInstance(void* instance);
ScugFunction entry(std::int32_t selector);

// The generators.
void selectNoiseGenerator(NoiseInstance* instance);
void resetNoiseState(NoiseInstance* instance);
double nextUniform(NoiseInstance* instance);  // U of the next draw, the pulse interval function

} // namespace Hushvane
