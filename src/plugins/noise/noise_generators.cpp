// The thirteen noise generators and the choice of the process function.
//
// Random source: seed = seed * 56097 + 2 (mod 2^32), read as W (signed, [-1, 1)), U (unsigned,
// [0, 1)), H (signed, [-0.5, 0.5)) or Q (H / 2). The ticking types (6, 7, 8, 11, 12) come in up
// to four timings: per sample, per block, by phase (ticks when the phase passes 1; blocks without
// a tick are filled at once) and modulated (by phase, with inputs added once per block).

#include "plugins/noise/hushvane.h"

#include <algorithm>

namespace Hushvane {

namespace {

// Fills output blocks with the chosen noise and decides which process function the host runs.
// selectNoiseGenerator notes the connected inputs, chooseProcess picks a function by type,
// connections and rate, and the host receives the pointer. All state lives in the NoiseInstance,
// so each block goes on where the last one stopped. The fields held, value and phase are shared
// between types and change meaning with them. The ticking types are small structs plugged into
// processTicking, which owns the timing.
constexpr double kTwoPowMinus31 = 1.0 / 2147483648.0;
constexpr double kTwoPowMinus32 = 1.0 / 4294967296.0;

// Unsigned overflow supplies the mod 2^32. Each draw moves the one shared seed, so an added or
// dropped draw changes the whole sequence after it: 0 gives 2, then 112196.
std::uint32_t advance(NoiseInstance* s) {
    s->seed = s->seed * 56097u + 2u;
    return s->seed;
}
// The signed reading makes the upper half of the seeds negative: 0x40000000 gives 0.5 and
// 0x80000000 gives -1.0.
double drawW(NoiseInstance* s) { return static_cast<double>(static_cast<std::int32_t>(advance(s))) * kTwoPowMinus31; }
double drawU(NoiseInstance* s) { return static_cast<double>(advance(s)) * kTwoPowMinus32; }
float drawH(NoiseInstance* s) {
    return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(advance(s))) * kTwoPowMinus32);
}
float drawQ(NoiseInstance* s) { return drawH(s) * 0.5f; }

int blockLength(const NoiseInstance* s) { return std::max(s->header.blockLength, 0); }

bool connected(const NoiseInstance* s, int port) { return s->inputConnected[port] != 0; }

// The first sample of a connected input, 0 otherwise.
double inputValue(const NoiseInstance* s, float** inputs, int port) {
    // The connected flag is never lowered once set, so the pointers are checked as well before an
    // input is read.
    if (!connected(s, port) || inputs == nullptr || inputs[port] == nullptr)
        return 0.0;
    return inputs[port][0];
}

// ---- per-sample generators without timing (types 0 to 5)

int processWhite(void* instance, float** /*inputs*/, float** outputs) {
    auto* s = static_cast<NoiseInstance*>(instance);
    float* out = outputs[0];
    const int n = blockLength(s);
    for (int i = 0; i < n; ++i) {
        s->held = static_cast<float>(drawW(s));  // types 6 and 7 at the sample rate keep it
        out[i] = s->held;
    }
    return 0;
}

int processPink(void* instance, float** /*inputs*/, float** outputs) {
    auto* s = static_cast<NoiseInstance*>(instance);
    float* b = s->filter;
    float* out = outputs[0];
    const int n = blockLength(s);
    for (int i = 0; i < n; ++i) {
        const float x = drawQ(s);
        // Three one-pole low-passes with different corners add up to a falling, roughly pink
        // spectrum. The slowest has a gain of about 42 at 0 Hz (0.099046 / 0.00235) against about
        // 2.4 for the fastest, so it rules the low end.
        b[0] = 0.099046f * x + 0.99765f * b[0];
        b[1] = 0.2965164f * x + 0.963f * b[1];
        b[2] = 1.0526913f * x + 0.57f * b[2];
        out[i] = b[0] + b[1] + b[2] + 0.1848f * x;
    }
    return 0;
}

int processPinkRefined(void* instance, float** /*inputs*/, float** outputs) {
    auto* s = static_cast<NoiseInstance*>(instance);
    float* b = s->filter;
    float* out = outputs[0];
    const int n = blockLength(s);
    for (int i = 0; i < n; ++i) {
        const float x = drawQ(s);
        b[0] = 0.0555179f * x + 0.99886f * b[0];
        b[1] = 0.0750759f * x + 0.99332f * b[1];
        b[2] = 0.153852f * x + 0.969f * b[2];
        b[3] = 0.3104856f * x + 0.8665f * b[3];
        b[4] = 0.5329522f * x + 0.55f * b[4];
        // The negative feedback makes this pole alternate in sign, which lifts the top of the
        // spectrum instead of the bottom.
        b[5] = 0.016898f * x - 0.7616f * b[5];
        out[i] = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * x;
        // Stored after the sum, so that b[6] adds the previous sample's input; storing it earlier
        // would lose the one-sample delay.
        b[6] = 0.115926f * x;
    }
    return 0;
}

int processBrown(void* instance, float** /*inputs*/, float** outputs) {
    auto* s = static_cast<NoiseInstance*>(instance);
    float& b = s->filter[0];
    float* out = outputs[0];
    const int n = blockLength(s);
    for (int i = 0; i < n; ++i) {
        const float w = drawH(s);
        const float before = b;
        // A leaky sum of white noise. The factor 0.999 halves any offset in about 693 samples;
        // with a factor of 1 the sum would wander without limit.
        b = w + 0.999f * b;
        // Adding two neighbouring states cancels what alternates from sample to sample, the very
        // top of the spectrum.
        out[i] = 0.04f * (b + before);
    }
    return 0;
}

int processPinkDifference(void* instance, float** /*inputs*/, float** outputs) {
    auto* s = static_cast<NoiseInstance*>(instance);
    float* f = s->filter;  // d, g, f, previous h
    float* out = outputs[0];
    const int n = blockLength(s);
    for (int i = 0; i < n; ++i) {
        const float x = drawQ(s);
        f[0] = 0.24138f * x + 0.99534f * f[0];
        f[1] = 0.66089f * x + 0.93671f * f[1];
        f[2] = 2.1709f * x + 0.40114f * f[2];
        const float h = f[0] + f[1] + f[2];
        // Subtracting the previous sum takes out the constant part and weakens the lows, which
        // leaves a band. f[3] carries that sum across block borders.
        out[i] = h - f[3];
        f[3] = h;
    }
    return 0;
}

int processWhiteDifference(void* instance, float** /*inputs*/, float** outputs) {
    auto* s = static_cast<NoiseInstance*>(instance);
    float& previous = s->filter[0];
    float* out = outputs[0];
    const int n = blockLength(s);
    for (int i = 0; i < n; ++i) {
        const float w = drawH(s);
        // Draws of 0.5 and then -0.25 give -0.75 for the second sample. The previous draw is kept
        // in the instance, so a block border makes no jump.
        out[i] = w - previous;
        previous = w;
    }
    return 0;
}

// ---- ticking generators (types 6, 7, 8, 11, 12): tick() draws, emit() gives the sample (type 7
// ramps on), hold() gives the present output without moving it.

struct BlockParameters {
    double amplitude = 0.0;  // type 8
    double threshold = 0.0;  // types 8, 11, 12
    float step = 0.0f;       // type 9, whose step is held as a float
    double walkStep = 0.0;   // type 12, whose step stays in double precision
};

// Computed once per block, so inputs act at block rate. An input adds to its setting: real1 at
// 0.25 with 0.5 on its port gives 0.75. Unconnected ports add 0.
BlockParameters blockParameters(const NoiseInstance* s, float** inputs, bool modulated) {
    BlockParameters p;
    p.amplitude = s->real1;
    p.threshold = s->real2;
    double step = s->real1;
    if (modulated) {
        p.amplitude += inputValue(s, inputs, kPortReal1);
        p.threshold += inputValue(s, inputs, kPortReal2);
        step += inputValue(s, inputs, kPortReal1);
    }
    p.step = static_cast<float>(step);
    p.walkStep = step;
    return p;
}

struct SampleAndHold {
    static constexpr bool kStrictPhase = false;
    static void tick(NoiseInstance* s, const BlockParameters&) { s->held = static_cast<float>(drawW(s)); }
    static float emit(NoiseInstance* s, const BlockParameters&) { return s->held; }
    static float hold(NoiseInstance* s, const BlockParameters&) { return s->held; }
};

struct LinearInterpolation {
    static constexpr bool kStrictPhase = false;
    static void tick(NoiseInstance* s, const BlockParameters&) {
        const float previousTarget = s->held;
        const float target = static_cast<float>(drawW(s));
        // Starting from the old target, not from the value reached, keeps rounding errors from
        // piling up over many ticks.
        s->value = previousTarget;
        s->slope = (static_cast<double>(target) - previousTarget) * s->increment;
        s->held = target;
    }
    static float emit(NoiseInstance* s, const BlockParameters&) {
        const double v = s->value;
        s->value += s->slope;
        return static_cast<float>(v);
    }
    static float hold(NoiseInstance* s, const BlockParameters&) { return static_cast<float>(s->value); }
};

struct Telegraph {
    static constexpr bool kStrictPhase = false;
    static void tick(NoiseInstance* s, const BlockParameters& p) {
        // The threshold is the chance of staying: 0 flips at each tick, 0.25 at about three in
        // four, 1 at none.
        if (drawU(s) >= p.threshold)
            s->sign = s->sign != 0 ? 0 : 1;
    }
    static float emit(NoiseInstance* s, const BlockParameters& p) { return hold(s, p); }
    // The amplitude is applied here and not in tick(), so a changed amplitude is heard in the next
    // block even when no tick falls due.
    static float hold(NoiseInstance* s, const BlockParameters& p) {
        return static_cast<float>(s->sign != 0 ? p.amplitude : -p.amplitude);
    }
};

struct BitFlip {
    static constexpr bool kStrictPhase = false;
    static void tick(NoiseInstance* s, const BlockParameters& p) {
        const double r = drawW(s);
        if (r > p.threshold) {
            // The draw that passed the threshold also picks the bit, from seed bits 26 to 30. Seed
            // 0x0C000000 reads as W = 0.09375 and picks bit 3. The two are therefore linked: with
            // a threshold of 0.5, only bits 16 to 31 can flip.
            const int k = (static_cast<std::int32_t>(s->seed) >> 26) & 31;
            s->pattern ^= 1u << k;
            // Maps the 32-bit pattern onto -1..1: no bits set gives -1, the top bit alone gives 0.
            s->held = static_cast<float>(static_cast<double>(s->pattern) * kTwoPowMinus31 - 1.0);
        }
    }
    static float emit(NoiseInstance* s, const BlockParameters&) { return s->held; }
    static float hold(NoiseInstance* s, const BlockParameters&) { return s->held; }
};

struct RandomWalk {
    // A phase of exactly 1.0 waits one more sample. From phase 0 with an increment of 0.125, the
    // first tick comes at sample 9 instead of 8; later ticks are still eight samples apart.
    static constexpr bool kStrictPhase = true;
    static void tick(NoiseInstance* s, const BlockParameters& p) {
        if (drawU(s) > p.threshold) {
            s->value += p.walkStep;
            // Clamping is on only when int1 is not 0: 0.9 plus a step of 0.25 then stops at 1.0.
            // Otherwise the walk can leave -1..1.
            if (s->int1 != 0 && s->value > 1.0)
                s->value = 1.0;
        } else {
            s->value -= p.walkStep;
            if (s->int1 != 0 && s->value < -1.0)
                s->value = -1.0;
        }
    }
    static float emit(NoiseInstance* s, const BlockParameters&) { return static_cast<float>(s->value); }
    static float hold(NoiseInstance* s, const BlockParameters&) { return static_cast<float>(s->value); }
};

enum class Timing { PerSample, PerBlock, Phase, Modulated };

// The timing is a template argument, so each combination compiles to its own loop without a timing
// test per sample.
template <class G, Timing T>
int processTicking(void* instance, float** inputs, float** outputs) {
    auto* s = static_cast<NoiseInstance*>(instance);
    float* out = outputs[0];
    const int n = blockLength(s);
    const BlockParameters p = blockParameters(s, inputs, T == Timing::Modulated);
    if constexpr (T == Timing::PerSample) {
        for (int i = 0; i < n; ++i) {
            G::tick(s, p);
            out[i] = G::emit(s, p);
        }
    } else if constexpr (T == Timing::PerBlock) {
        G::tick(s, p);
        for (int i = 0; i < n; ++i)
            out[i] = G::emit(s, p);
    } else {
        double increment = s->increment;
        // The rate input is in ticks per sample, not Hz: 0.125 with 0.25 on the port gives 0.375.
        // The clamp keeps the phase from running backwards and allows no more than one tick per
        // sample.
        if (T == Timing::Modulated && connected(s, kPortRate))
            increment = std::clamp(inputValue(s, inputs, kPortRate) + increment, 0.0, 1.0);
        // Takes the short way when no tick can fall due. With n = 4, an increment of 0.125 and
        // phase 0.25, the block ends at 0.75 and is filled at once; the next would reach 1.25, so
        // it takes the loop and ticks at its third sample.
        if (n * increment + s->phase < 1.0) {
            std::fill(out, out + n, G::hold(s, p));
            s->phase += n * increment;
            return 0;
        }
        for (int i = 0; i < n; ++i) {
            const bool due = G::kStrictPhase ? s->phase > 1.0 : s->phase >= 1.0;
            if (due) {
                // Subtracting 1 keeps the remainder, so the average rate holds: with an increment
                // of 0.3 the tick comes at 1.2 and leaves 0.2. Setting 0 here would slow the
                // ticks.
                s->phase -= 1.0;
                G::tick(s, p);
            }
            out[i] = G::emit(s, p);
            s->phase += increment;
        }
    }
    return 0;
}

// ---- type 9: walks a ramp of fixed step towards a random target, then draws the next target.
template <bool Modulated>
int processRampWalk(void* instance, float** inputs, float** outputs) {
    auto* s = static_cast<NoiseInstance*>(instance);
    float* out = outputs[0];
    const int n = blockLength(s);
    const float step = blockParameters(s, inputs, Modulated).step;
    int i = 0;
    int idlePasses = 0;  // passes that wrote nothing: a target equal to the value, drawn again
    // With value 0, target 0.3 and step 0.125 it writes 0, 0.125 and 0.25, passes the target at
    // 0.375 and draws a new one; the next ramp starts from 0.375. A step of 0 still ends, since
    // each inner pass writes a sample.
    while (i < n) {
        const int before = i;
        if (s->value < s->held) {
            while (i < n && s->value < s->held) {
                out[i++] = static_cast<float>(s->value);
                s->value += step;
            }
        } else {
            while (i < n && s->value > s->held) {
                out[i++] = static_cast<float>(s->value);
                s->value -= step;
            }
        }
        // A full block keeps its target, so the next call goes on with it.
        if (i < n)
            s->held = static_cast<float>(drawW(s));
        // Never spin on a run of targets equal to the value: write it and go on.
        idlePasses = i == before ? idlePasses + 1 : 0;
        // The fifth idle pass in a row writes the value. This also ends the loop when the value is
        // NaN, for which both comparisons fail.
        if (idlePasses > 4 && i < n) {
            out[i++] = static_cast<float>(s->value);
            idlePasses = 0;
        }
    }
    return 0;
}

// ---- type 10: pulses of 1.0 separated by countdowns drawn from the pulse interval function.
template <bool Modulated>
int processPulses(void* instance, float** inputs, float** outputs) {
    auto* s = static_cast<NoiseInstance*>(instance);
    float* out = outputs[0];
    const int n = blockLength(s);
    double increment = s->increment;
    if (Modulated && connected(s, kPortRate))
        increment = std::clamp(inputValue(s, inputs, kPortRate) + increment, 0.0, 1.0);
    // The phase counts down here. If it stays above 0 through the whole block, no pulse is due and
    // the block is silent.
    if (s->phase - n * increment > 0.0) {
        std::fill(out, out + n, 0.0f);
        s->phase -= n * increment;
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        // An interval of 0.3 at an increment of 0.125 gives three zeros (0.3, 0.175, 0.05) and
        // then the pulse. The overshoot is dropped, as the new interval replaces the phase. A
        // zero-filled record starts with a pulse.
        if (s->phase > 0.0) {
            out[i] = 0.0f;
            s->phase -= increment;
        } else {
            out[i] = 1.0f;
            s->phase = s->pulseInterval != nullptr ? s->pulseInterval(s) : nextUniform(s);
        }
    }
    return 0;
}

template <class G>
ScugProcessFunction chooseTiming(const NoiseInstance* s, bool modulated, bool whiteAtSampleRate) {
    const double sampleRate = s->header.sampleRate;
    const int n = s->header.blockLength;
    // Tested first, because the per-sample and per-block loops ignore the rate input.
    if (modulated)
        return &processTicking<G, Timing::Modulated>;
    // Holding a new value each sample is plain white noise, so types 6 and 7 share processWhite.
    // The exact comparison does no harm: a rate that just misses it runs by phase.
    if (s->rate == sampleRate)
        return whiteAtSampleRate ? &processWhite : &processTicking<G, Timing::PerSample>;
    // n > 0 guards the division. At 44100 Hz with blocks of 8, the default 5512.5 Hz matches and
    // ticks once per block. A new block length counts only at the next selection.
    if (n > 0 && s->rate == sampleRate / n)
        return &processTicking<G, Timing::PerBlock>;
    return &processTicking<G, Timing::Phase>;
}

ScugProcessFunction chooseProcess(const NoiseInstance* s) {
    const bool rate = connected(s, kPortRate);
    const bool real1 = connected(s, kPortReal1);
    const bool real2 = connected(s, kPortReal2);
    // Each type looks only at the ports its generator reads, so a cable on another port does not
    // force the modulated version.
    switch (s->noiseType) {
    case 1: return &processPink;
    case 2: return &processPinkRefined;
    case 3: return &processBrown;
    case 4: return &processPinkDifference;
    case 5: return &processWhiteDifference;
    case 6: return chooseTiming<SampleAndHold>(s, rate, true);
    case 7: return chooseTiming<LinearInterpolation>(s, rate, true);
    case 8: return chooseTiming<Telegraph>(s, rate || real1 || real2, false);
    case 9: return real1 ? &processRampWalk<true> : &processRampWalk<false>;
    case 10: return rate ? &processPulses<true> : &processPulses<false>;
    case 11: return chooseTiming<BitFlip>(s, rate || real2, false);
    case 12: return chooseTiming<RandomWalk>(s, rate || real1 || real2, false);
    default: return &processWhite;
    }
}

} // namespace

double nextUniform(NoiseInstance* instance) { return drawU(instance); }

// The fixed seed makes a type sound the same sequence after each change of type. Filters, phase,
// value, sign and pattern carry over from the type before.
void resetNoiseState(NoiseInstance* instance) {
    instance->seed = 23401u;
    if (instance->noiseType >= 6 && instance->noiseType <= 10)
        instance->held = static_cast<float>(23401.0 * kTwoPowMinus32);
    if (instance->noiseType == 11)
        instance->seed = 454084708u;
}

void selectNoiseGenerator(NoiseInstance* instance) {
    const ScugHostFunctions* host = instance->header.host;
    if (host != nullptr && host->isInputConnected != nullptr) {
        for (int port = 0; port < 5; ++port) {
            if (host->isInputConnected(instance, port) != 0)
                instance->inputConnected[port] = 1;  // never lowered again
        }
    }
    // Must follow the scan above, as the choice reads inputConnected. Without a host table the
    // flags stay as they were and nothing is installed.
    const ScugProcessFunction process = chooseProcess(instance);
    if (host != nullptr && host->setProcess != nullptr)
        host->setProcess(instance, process);
}

} // namespace Hushvane
