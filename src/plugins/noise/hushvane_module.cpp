// The module, parameter and port descriptors of Hushvane and its parameter handling.

#include "plugins/noise/hushvane.h"

#include <cstring>
#include <limits>

namespace Hushvane {

namespace {

// Describes the module, its parameters and its ports to the host from fixed tables, and moves
// parameter values in and out of one instance record. The host reaches these functions through
// entry(), which maps a selector number to a function pointer. A change of noise type or rate also
// calls selectNoiseGenerator, because those two decide which process function fits; the other
// settings are only stored for the generators to read. The code counts on a zero-filled record,
// and on the sample rate being in its header before the rate is set.
struct ParameterRow {
    const char* name;
    const char* description;
    std::int32_t type;
    double defaultValue;
    double minimum;
    double maximum;
};

// int1's maximum is the largest int32: a maximum equal to its minimum would leave a host that
// clamps to the descriptor no value but -2147483648, not even the default 0.
const ParameterRow kParameters[kParameterCount] = {
    {"noiseType", "which noise type", SCUG_PARAMETER_INTEGER, 0.0, 0.0, 12.0},
    {"pulseDistribution", "pulse distribution type", SCUG_PARAMETER_INTEGER, 0.0, 0.0, 0.0},
    {"rate", "update rate (Hz) (for applicable noise types)", SCUG_PARAMETER_REAL, 5512.5, 0.0, 44100.0},
    {"real1", "generic real setting #1", SCUG_PARAMETER_REAL, 0.0, 0.0, 1.0},
    {"real2", "generic real setting #2", SCUG_PARAMETER_REAL, 0.0, 0.0, 1.0},
    {"real3", "generic real setting #3", SCUG_PARAMETER_REAL, 0.0, 0.0, 1.0},
    {"int1", "generic integer setting #1", SCUG_PARAMETER_INTEGER, 0.0,
     static_cast<double>(std::numeric_limits<std::int32_t>::min()),
     static_cast<double>(std::numeric_limits<std::int32_t>::max())},
};

struct PortRow {
    const char* name;
    std::int32_t flags;
};

// Row order is the port number: the five inputs come first, matching inputConnected[5], and the
// output is port 5.
const PortRow kPorts[kPortCount] = {
    {"rate", SCUG_PORT_CONNECTABLE},  {"real1", SCUG_PORT_CONNECTABLE},
    {"real2", SCUG_PORT_CONNECTABLE}, {"real3", SCUG_PORT_CONNECTABLE},
    {"real4", SCUG_PORT_CONNECTABLE}, {"out", SCUG_PORT_OUTPUT | SCUG_PORT_CONNECTABLE},
};

int doNothing() { return 0; }
int doNothingWithInstance(void*) { return 0; }

// The interval is in phase units, not seconds: at an increment of 0.125, an interval of 0.5 means
// four silent samples between two pulses.
double uniformInterval(NoiseInstance* instance) { return nextUniform(instance); }

// memcpy because the untyped pointer promises no alignment. The caller must pass the type given in
// the descriptor, here four bytes.
std::int32_t readInt(const void* value) {
    std::int32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

double readReal(const void* value) {
    double v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

} // namespace

int describeModule(ScugModuleDescriptor* out) {
    std::memset(out, 0, sizeof *out);
    out->name = "Hushvane";
    out->description = "Various Noise Sources";
    out->instanceSize = static_cast<std::int32_t>(sizeof(NoiseInstance));
    out->parameterCount = kParameterCount;
    out->portCount = kPortCount;
    return 0;
}

int describeParameter(std::int32_t index, ScugParameterDescriptor* out) {
    std::memset(out, 0, sizeof *out);
    // An unknown index still returns 0; the cleared descriptor with its null name is the only sign
    // of it.
    if (index < 0 || index >= kParameterCount)
        return 0;
    const ParameterRow& row = kParameters[index];
    out->name = row.name;
    out->description = row.description;
    out->type = row.type;
    out->defaultValue = row.defaultValue;
    out->minimum = row.minimum;
    out->maximum = row.maximum;
    return 0;
}

int describePort(std::int32_t index, ScugPortDescriptor* out) {
    std::memset(out, 0, sizeof *out);
    if (index < 0 || index >= kPortCount)
        return 0;
    out->name = kPorts[index].name;
    out->description = kPorts[index].name;
    out->flags = kPorts[index].flags;
    return 0;
}

// The pulse function is the one field set here. The rest stays zero, seed included, so a new
// instance left at type 0 draws 2 first.
int initInstance(void* instance) {
    static_cast<NoiseInstance*>(instance)->pulseInterval = &uniformInterval;
    return 0;
}

int setParameter(void* instance, std::int32_t index, const void* value) {
    auto* s = static_cast<NoiseInstance*>(instance);
    switch (index) {
    case kNoiseType: {
        const std::int32_t type = readInt(value);
        if (type < 0 || type >= kNoiseTypeCount)
            return 0;
        const std::int32_t previous = s->noiseType;
        s->noiseType = type;
        selectNoiseGenerator(s);
        // Setting the same type again reinstalls the process function but lets the random sequence
        // run on.
        if (type != previous)
            resetNoiseState(s);
        return 0;
    }
    case kPulseDistribution:
        if (readInt(value) != 0)
            return 0;
        s->pulseDistribution = 0;
        s->pulseInterval = &uniformInterval;
        return 0;
    case kRate: {
        const double rate = readReal(value);
        // Written as a negated range so that NaN is refused too. A refused rate leaves the old one
        // in force.
        if (!(rate >= 0.0 && rate < kRateLimit))
            return 0;
        s->rate = rate;
        // The default 5512.5 Hz at 44100 Hz gives 0.125, one tick in eight samples. Without a
        // sample rate the increment is 0 and the phase stands still.
        s->increment = s->header.sampleRate > 0.0 ? rate / s->header.sampleRate : 0.0;
        selectNoiseGenerator(s);
        return 0;
    }
    // The real settings and int1 need no new selection: the choice of process function does not
    // depend on them, and the next block reads them.
    case kReal1: s->real1 = readReal(value); return 0;
    case kReal2: s->real2 = readReal(value); return 0;
    case kReal3: s->real3 = readReal(value); return 0;
    case kInt1: s->int1 = readInt(value); return 0;
    default: return 0;
    }
}

// The buffer must hold eight bytes for a real and four for an integer; an unknown index leaves it
// untouched.
int getParameter(void* instance, std::int32_t index, void* out) {
    const auto* s = static_cast<const NoiseInstance*>(instance);
    switch (index) {
    case kNoiseType: std::memcpy(out, &s->noiseType, sizeof(std::int32_t)); break;
    case kPulseDistribution: std::memcpy(out, &s->pulseDistribution, sizeof(std::int32_t)); break;
    case kRate: std::memcpy(out, &s->rate, sizeof(double)); break;
    case kReal1: std::memcpy(out, &s->real1, sizeof(double)); break;
    case kReal2: std::memcpy(out, &s->real2, sizeof(double)); break;
    case kReal3: std::memcpy(out, &s->real3, sizeof(double)); break;
    case kInt1: std::memcpy(out, &s->int1, sizeof(std::int32_t)); break;
    default: break;
    }
    return 0;
}

int updateInstance(void* instance) {
    selectNoiseGenerator(static_cast<NoiseInstance*>(instance));
    return 0;
}

// The functions differ in their arguments, so the caller must cast each pointer back to its own
// signature before calling it.
ScugFunction entry(std::int32_t selector) {
    switch (selector) {
    case 0: return reinterpret_cast<ScugFunction>(&describeModule);
    case 1: return reinterpret_cast<ScugFunction>(&doNothing);
    case 2: return reinterpret_cast<ScugFunction>(&describeParameter);
    case 3: return reinterpret_cast<ScugFunction>(&describePort);
    case 4: return reinterpret_cast<ScugFunction>(&initInstance);
    case 5: return reinterpret_cast<ScugFunction>(&doNothingWithInstance);
    case 6: return reinterpret_cast<ScugFunction>(&setParameter);
    case 7: return reinterpret_cast<ScugFunction>(&getParameter);
    case 8: return reinterpret_cast<ScugFunction>(&updateInstance);
    default: return nullptr;
    }
}

} // namespace Hushvane
