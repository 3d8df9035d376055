/*
 * Drives the noise plugin as a host would, through its entry function, its parameter setters and
 * the process function it hands back. Rig joins one instance to a small fake host. Setting an
 * accepted noise type, or calling updateInstance, makes the plugin install a process function
 * through the host table, and block() runs that function once, so one of the two must come before
 * the first block(). Several expected values are worked out from the plugin's 32-bit generator,
 * seed = seed * 56097 + 2, whose start value depends on the noise type.
 */
#include "plugins/noise/hushvane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using Hushvane::NoiseInstance;

namespace {

// The fake host's state. process stays null until the plugin calls setProcess, which lets a test
// see whether anything was installed. connected has one flag for each input port, 0 to 4.
struct Host {
    ScugHostFunctions table{};
    ScugProcessFunction process = nullptr;
    int connected[5] = {};
};

// The callbacks ignore their first argument and go through this pointer, so only the newest Rig
// works: with two alive, both plugins would reach the later one's host.
Host* g_host = nullptr;

void hostSetProcess(void*, ScugProcessFunction p) { g_host->process = p; }
int hostIsConnected(void*, std::int32_t port) { return g_host->connected[port]; }

// Must stay where it was built: g_host and header.host point into this object, so a copy would
// still use the original's host. The constructor fills the callbacks and header before
// initInstance receives the instance.
struct Rig {
    Host host;
    NoiseInstance s{};
    std::vector<float> out;
    explicit Rig(int n = 8, double sampleRate = 44100.0) {
        g_host = &host;
        host.table.setProcess = &hostSetProcess;
        host.table.isInputConnected = &hostIsConnected;
        s.header.sampleRate = sampleRate;
        s.header.blockLength = n;
        s.header.host = &host.table;
        Hushvane::initInstance(&s);
        out.resize(n);
    }
    // setParameter is given just an address, so the value's type must fit the parameter: setInt
    // for those described as type 2, setReal for type 1.
    void setInt(int index, std::int32_t v) { Hushvane::setParameter(&s, index, &v); }
    void setReal(int index, double v) { Hushvane::setParameter(&s, index, &v); }
    // Returns a copy of the samples, so a later block does not change a result already held.
    // inputs can stay null as long as no input port is marked connected.
    std::vector<float> block(float** inputs = nullptr) {
        float* outs[1] = {out.data()};
        host.process(&s, inputs, outs);
        return out;
    }
};

} // namespace


TEST(HushvaneEntry, ServesSelectorsZeroToEightOnly) {
    for (int selector = 0; selector <= 8; ++selector)
        EXPECT_NE(Hushvane::entry(selector), nullptr) << selector;
    EXPECT_EQ(Hushvane::entry(9), nullptr);
    EXPECT_EQ(Hushvane::entry(-1), nullptr);
}

TEST(HushvaneDescriptors, ModuleFieldByField) {
    ScugModuleDescriptor d;
    // Junk bytes go in first, so a field the plugin forgets to write cannot pass for zero.
    std::memset(&d, 0xAB, sizeof d);
    // entry() returns functions of different signatures through one pointer type, so each must be
    // cast back to its own before the call: selector 0 takes a descriptor alone, 2 and 3 take an
    // index first.
    auto describe = reinterpret_cast<int (*)(ScugModuleDescriptor*)>(Hushvane::entry(0));
    EXPECT_EQ(describe(&d), 0);
    EXPECT_EQ(d.reserved0, 0);
    EXPECT_STREQ(d.name, "Hushvane");
    EXPECT_STREQ(d.description, "Various Noise Sources");
    EXPECT_EQ(d.instanceSize, static_cast<std::int32_t>(sizeof(NoiseInstance)));
    EXPECT_GE(d.instanceSize, 168);
    EXPECT_EQ(d.parameterCount, 7);
    EXPECT_EQ(d.portCount, 6);
    EXPECT_EQ(d.reserved6, 0);
}

TEST(HushvaneDescriptors, ParametersFieldByField) {
    struct Row {
        const char* name;
        const char* description;
        std::int32_t type;
        double def, min, max;
    };
    // Rows stand in parameter index order. A noiseType maximum of 12 means thirteen types, and
    // pulseDistribution's range of 0 to 0 leaves 0 as its one value.
    const Row rows[] = {
        {"noiseType", "which noise type", 2, 0, 0, 12},
        {"pulseDistribution", "pulse distribution type", 2, 0, 0, 0},
        {"rate", "update rate (Hz) (for applicable noise types)", 1, 5512.5, 0, 44100},
        {"real1", "generic real setting #1", 1, 0, 0, 1},
        {"real2", "generic real setting #2", 1, 0, 0, 1},
        {"real3", "generic real setting #3", 1, 0, 0, 1},
        {"int1", "generic integer setting #1", 2, 0, -2147483648.0, 2147483647.0},
    };
    auto describe = reinterpret_cast<int (*)(std::int32_t, ScugParameterDescriptor*)>(Hushvane::entry(2));
    for (int i = 0; i < 7; ++i) {
        ScugParameterDescriptor d;
        std::memset(&d, 0xAB, sizeof d);
        describe(i, &d);
        EXPECT_STREQ(d.name, rows[i].name);
        EXPECT_STREQ(d.description, rows[i].description);
        EXPECT_EQ(d.type, rows[i].type);
        EXPECT_EQ(d.reserved, 0);
        EXPECT_EQ(d.defaultValue, rows[i].def) << i;
        EXPECT_EQ(d.minimum, rows[i].min) << i;
        EXPECT_EQ(d.maximum, rows[i].max) << i;
        for (unsigned char byte : d.padding)
            EXPECT_EQ(byte, 0);
    }
    // 7 is the first index past the end. A bad index must clear the whole descriptor, so the bytes
    // are checked one by one, gaps between fields included.
    for (int bad : {7, -1, 100}) {
        ScugParameterDescriptor d;
        std::memset(&d, 0xAB, sizeof d);
        describe(bad, &d);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&d);
        for (std::size_t k = 0; k < sizeof d; ++k)
            ASSERT_EQ(bytes[k], 0) << bad << " byte " << k;
    }
}

// A maximum equal to the minimum would let a clamping host set int1 to nothing but INT32_MIN.
TEST(HushvaneDescriptors, Int1MaximumAdmitsItsDefault) {
    ScugParameterDescriptor d;
    Hushvane::describeParameter(Hushvane::kInt1, &d);
    EXPECT_LE(d.minimum, d.defaultValue);
    EXPECT_GE(d.maximum, d.defaultValue);
    EXPECT_EQ(d.maximum, 2147483647.0);
}

TEST(HushvaneDescriptors, PortsFieldByField) {
    const char* names[] = {"rate", "real1", "real2", "real3", "real4", "out"};
    const std::int32_t flags[] = {1, 1, 1, 1, 1, 129};
    auto describe = reinterpret_cast<int (*)(std::int32_t, ScugPortDescriptor*)>(Hushvane::entry(3));
    for (int i = 0; i < 6; ++i) {
        ScugPortDescriptor d;
        describe(i, &d);
        EXPECT_STREQ(d.name, names[i]);
        // This compares addresses, not text: both fields must point to the same string.
        EXPECT_EQ(d.description, d.name);
        EXPECT_EQ(d.flags, flags[i]);
    }
    ScugPortDescriptor d;
    std::memset(&d, 0xAB, sizeof d);
    describe(6, &d);
    EXPECT_EQ(d.name, nullptr);
    EXPECT_EQ(d.description, nullptr);
    EXPECT_EQ(d.flags, 0);
}

TEST(HushvaneParameters, RangesAndStoredValues) {
    Rig r;
    // The types run from 0 to 12, so these are the nearest values outside on either side. A
    // refused value must leave the stored type alone and install nothing.
    r.setInt(Hushvane::kNoiseType, 13);
    r.setInt(Hushvane::kNoiseType, -1);
    EXPECT_EQ(r.s.noiseType, 0);
    EXPECT_EQ(r.host.process, nullptr);  // nothing accepted, nothing installed
    // 44100 is the maximum in the descriptor, yet the setter refuses it: the top of the range is
    // excluded.
    r.setReal(Hushvane::kRate, 44100.0);
    EXPECT_EQ(r.s.rate, 0.0);
    r.setReal(Hushvane::kRate, 22050.0);
    EXPECT_EQ(r.s.rate, 22050.0);
    // The increment is the rate as a fraction of the sample rate, here 22050 / 44100.
    EXPECT_EQ(r.s.increment, 0.5);
    r.setReal(Hushvane::kRate, 0.0);
    EXPECT_EQ(r.s.rate, 0.0);
    EXPECT_EQ(r.s.increment, 0.0);
    r.setInt(Hushvane::kPulseDistribution, 1);
    EXPECT_EQ(r.s.pulseDistribution, 0);
    r.setReal(Hushvane::kReal1, 7.5);  // no range check on the generic reals
    r.setInt(Hushvane::kInt1, -3);
    double real = 0;
    std::int32_t integer = 0;
    Hushvane::getParameter(&r.s, Hushvane::kReal1, &real);
    Hushvane::getParameter(&r.s, Hushvane::kInt1, &integer);
    EXPECT_EQ(real, 7.5);
    EXPECT_EQ(integer, -3);
}

TEST(HushvaneParameters, SameNoiseTypeChoosesAgainWithoutReset) {
    Rig r;
    r.setInt(Hushvane::kNoiseType, 3);
    EXPECT_EQ(r.s.seed, 23401u);
    // A block runs first so that the seed can move on from 23401; a second reset would put that
    // value back and fail the comparison below.
    r.block();
    const std::uint32_t seed = r.s.seed;
    // Cleared so that a non-null pointer afterwards proves the repeated setting installed the
    // function again.
    r.host.process = nullptr;
    r.setInt(Hushvane::kNoiseType, 3);
    EXPECT_NE(r.host.process, nullptr);
    EXPECT_EQ(r.s.seed, seed);
    r.setInt(Hushvane::kNoiseType, 11);
    EXPECT_EQ(r.s.seed, 454084708u);
    r.setInt(Hushvane::kNoiseType, 6);
    EXPECT_EQ(r.s.seed, 23401u);
    // Changing to type 6 also sets the held value, the start seed divided by 2^32, so output
    // before the first tick is defined.
    EXPECT_EQ(r.s.held, static_cast<float>(23401.0 / 4294967296.0));
}

TEST(HushvaneGenerators, WhiteFromSeedZero) {
    Rig r(3);
    Hushvane::updateInstance(&r.s);  // type 0 installed without a reset: the seed stays 0
    const auto out = r.block();
    const double scale = 1.0 / 2147483648.0;
    // The seed goes 0, 2, 2 * 56097 + 2 = 112196, and is stepped before each output. Samples are
    // the seed read as a signed number over 2^31.
    EXPECT_EQ(out[0], static_cast<float>(2 * scale));
    EXPECT_EQ(out[1], static_cast<float>(112196 * scale));
    // Unsigned arithmetic gives the generator's wrap at 2^32: 6293859014 becomes 1998891718, so
    // the third sample is about 0.931.
    const std::uint32_t third = 112196u * 56097u + 2u;
    EXPECT_EQ(out[2], static_cast<float>(static_cast<std::int32_t>(third) * scale));
}

TEST(HushvaneGenerators, PinkFirstSampleFromItsFormula) {
    Rig r(1);
    r.setInt(Hushvane::kNoiseType, 1);
    const std::uint32_t seed = 23401u * 56097u + 2u;
    const float x = static_cast<float>(static_cast<std::int32_t>(seed) / 4294967296.0) * 0.5f;
    // With no earlier samples in the filter, each term is just its gain times x. The seed
    // 1312725899 gives x of about 0.1528, and the gains add up to about 1.633, so about 0.2496 is
    // expected.
    const float expected = 0.099046f * x + 0.2965164f * x + 1.0526913f * x + 0.1848f * x;
    EXPECT_NEAR(r.block()[0], expected, 1e-6);
}

// The second block of every type at rate 11025 Hz (a quarter of the sample rate: the phase
// timing), real1 0.25, real2 0.5, blocks of 8: frozen so that any change of a formula shows.
TEST(HushvaneGenerators, FrozenSecondBlockPerType) {
    // Rows are indexed by noise type, and nine significant digits are enough to name a float
    // exactly. The rows can be checked against each other: type 6 holds -0.7099 for four samples,
    // one period at a quarter rate, and type 7 ramps in a straight line to that same value at
    // sample 4.
    const float frozen[13][8] = {
        {-0.685417056f, 0.15987508f, 0.512048721f, 0.396022379f, -0.331955969f, 0.266667455f, -0.755021036f, -0.415926218f},
        {0.636135936f, 0.7577371f, 0.924855709f, 0.943041265f, 1.05500448f, 0.791791916f, 0.586892545f, 0.159465775f},
        {0.628115952f, 0.754525959f, 0.93174684f, 0.946308851f, 1.06778693f, 0.797329009f, 0.60348475f, 0.177544862f},
        {0.0911143944f, 0.119472466f, 0.153624937f, 0.18610248f, 0.216852367f, 0.233867049f, 0.230121031f, 0.20803012f},
        {0.158302784f, 0.220763803f, 0.307708502f, 0.0234696865f, 0.208286881f, -0.495311141f, -0.361537099f, -0.76263845f},
        {0.071288228f, 0.0561721623f, 0.0893963873f, -0.13041538f, 0.0880362391f, -0.430648476f, -0.0879435763f, -0.370772243f},
        {-0.709901094f, -0.709901094f, -0.709901094f, -0.709901094f, 0.67780906f, 0.67780906f, 0.67780906f, 0.67780906f},
        {0.611285627f, 0.280988932f, -0.0493077338f, -0.379604399f, -0.709901094f, -0.362973571f, -0.0160460174f, 0.330881536f},
        {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
        {-0.5f, -0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f},
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {-0.96875f, -0.96875f, -0.96875f, -0.96875f, -0.96875f, -0.96875f, -0.96875f, -0.96875f},
        {-0.25f, 0.0f, 0.0f, 0.0f, 0.0f, -0.25f, -0.25f, -0.25f},
    };
    for (int type = 0; type < 13; ++type) {
        Rig r;
        r.setReal(Hushvane::kRate, 11025.0);
        r.setReal(Hushvane::kReal1, 0.25);
        r.setReal(Hushvane::kReal2, 0.5);
        r.setInt(Hushvane::kNoiseType, type);
        // The first block is dropped so that the second also depends on state carried across the
        // block boundary.
        r.block();
        const auto out = r.block();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[i], frozen[type][i]) << "type " << type << " sample " << i;
    }
}

TEST(HushvaneGenerators, TimingEdgeCases) {
    {   // rate 0 by phase: the output stays at the current value
        Rig r;
        r.setInt(Hushvane::kNoiseType, 6);
        r.setReal(Hushvane::kRate, 0.0);
        for (int k = 0; k < 3; ++k)
            for (float v : r.block())
                EXPECT_EQ(v, static_cast<float>(23401.0 / 4294967296.0));
    }
    {   // pulses from a zero countdown: one at the first sample, the next after U / i samples
        Rig r(16);
        r.setInt(Hushvane::kNoiseType, 10);
        r.setReal(Hushvane::kRate, 11025.0);  // i = 0.25
        const auto out = r.block();
        EXPECT_EQ(out[0], 1.0f);
        // The first draw after seed 23401, about 0.3056. It falls by 0.25 per sample to 0.0556 and
        // then below zero, so next ends at 3: samples 1 and 2 are silent and the second pulse is
        // at 3.
        const double u = (23401u * 56097u + 2u) / 4294967296.0;
        int next = 1;
        for (double c = u; c > 0; c -= 0.25)
            ++next;
        // Checking stops at the second pulse, as the one after it depends on a further draw.
        for (int i = 1; i < 16 && i <= next; ++i)
            EXPECT_EQ(out[i], i == next ? 1.0f : 0.0f) << i;
    }
    {   // ramp walk with step 0 never moves
        Rig r;
        r.setInt(Hushvane::kNoiseType, 9);
        for (int k = 0; k < 3; ++k)
            for (float v : r.block())
                EXPECT_EQ(v, 0.0f);
    }
}

TEST(HushvaneGenerators, RandomWalkLimitedByInt1) {
    for (double threshold : {-1.0, 2.0}) {  // every draw above (up) or below (down) it
        Rig r(1);
        r.setInt(Hushvane::kNoiseType, 12);
        // Written straight into the instance because setParameter refuses 44100; updateInstance
        // must follow for the plugin to take it up.
        r.s.rate = 44100.0;  // at the sample rate (the host's own value): a tick per sample
        Hushvane::updateInstance(&r.s);
        r.setReal(Hushvane::kReal1, 0.5);
        r.setReal(Hushvane::kReal2, threshold);
        r.setInt(Hushvane::kInt1, 1);
        // Set after the type is chosen, because changing type resets generator state.
        r.s.value = 0.9;
        // Upwards, 0.9 + 0.5 = 1.4 is cut to 1.0; downwards, 0.9 - 0.5 = 0.4 is within the limits.
        EXPECT_FLOAT_EQ(r.block()[0], threshold < 0 ? 1.0f : 0.4f);
    }
}

// The random walk's step is real1 in double precision (only the ramp walk holds it as a float):
// ten upward steps of 0.1 land on the double sum, not on ten float steps.
TEST(HushvaneGenerators, RandomWalkStepsInDoublePrecision) {
    Rig r(10);
    r.setInt(Hushvane::kNoiseType, 12);
    r.s.rate = 44100.0;
    Hushvane::updateInstance(&r.s);
    r.setReal(Hushvane::kReal1, 0.1);
    r.setReal(Hushvane::kReal2, -1.0);  // every draw goes up
    r.s.value = 0.0;
    r.block();
    double expected = 0.0;
    // Added up step by step so that the rounding matches the walk's own. The sum ends just below
    // 1, whereas 10 * 0.1 would round to exactly 1 and fail the exact comparison.
    for (int i = 0; i < 10; ++i) expected += 0.1;
    EXPECT_EQ(r.s.value, expected);
    EXPECT_NE(r.s.value, 10.0 * static_cast<double>(0.1f));
}

TEST(HushvaneGenerators, BitFlipFromZeroPattern) {
    Rig r(1);
    r.setInt(Hushvane::kNoiseType, 11);
    r.s.rate = 44100.0;
    Hushvane::updateInstance(&r.s);
    r.setReal(Hushvane::kReal2, -2.0);  // every draw flips
    r.block();
    const std::uint32_t seed = 454084708u * 56097u + 2u;
    // Takes bits 26 to 30 of the new seed, a number from 0 to 31; the mask removes the copies of
    // the sign that the shift brings in. The seed wraps to 3633799398, which gives bit 22.
    const int k = (static_cast<std::int32_t>(seed) >> 26) & 31;
    EXPECT_EQ(r.s.pattern, 1u << k);
    // The pattern is scaled from 0..2^32 to -1..1. Bit 22 alone gives 2^22 / 2^31 - 1 =
    // -0.998046875.
    EXPECT_EQ(r.out[0], static_cast<float>(std::ldexp(1.0, k) / 2147483648.0 - 1.0));
}

TEST(HushvaneGenerators, ModulatedRateReadsTheFirstInputSample) {
    Rig r(4);
    r.host.connected[Hushvane::kPortRate] = 1;
    r.setInt(Hushvane::kNoiseType, 6);
    r.setReal(Hushvane::kRate, 0.0);
    // The zeros after the first sample are the point of the test: if the rate were read at each
    // sample, the ticks would stop and the later outputs would repeat.
    float rateIn[4] = {1.0f, 0.0f, 0.0f, 0.0f};  // increment 0 + 1 -> a tick every sample
    float* inputs[5] = {rateIn, nullptr, nullptr, nullptr, nullptr};
    // Starts the phase at a full period, so a tick is already due when the block begins.
    r.s.phase = 1.0;
    const auto out = r.block(inputs);
    EXPECT_NE(out[0], out[1]);
    EXPECT_NE(out[1], out[2]);
    EXPECT_EQ(r.s.inputConnected[0], 1);
}
