#include "platform/synth/synth_core.h"

#include "platform/audio/audio.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

using namespace VykPlatform::Synth;

namespace {

std::string runFile(const std::string& name) { return std::string(VYK_RUN_DIR) + "/" + name; }

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(Palette, ShippedPalettesNameTheAlgorithms) {
    struct Case {
        const char* file;
        const char* algorithm;
        std::size_t controllers;
    };
    for (Case c : {Case{"Dragster.dla", "Dragster", 16}, Case{"ProStock.dla", "ProStock", 32},
                   Case{"Parachute.dla", "parachute", 9}}) {
        std::vector<Algorithm> algorithms;
        std::string error;
        ASSERT_TRUE(parsePalette(readText(runFile(std::string("Zuruzevi/") + c.file)), algorithms, error)) << error;
        ASSERT_EQ(algorithms.size(), 1u);
        EXPECT_EQ(algorithms[0].name, c.algorithm);
        EXPECT_EQ(algorithms[0].controllers.size(), c.controllers);
    }
}

TEST(Palette, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"voice engine\n", "line 1: a setting before the first algorithm"},
        {"algorithm A\nvoice organ\n", "line 2: voice is engine or chute"},
        {"algorithm A\ncylinders 40\n", "line 2: cylinders is 1 to 16"},
        {"algorithm A\n# fine\ncontroller x 0 1\n", "line 3: controller name minimum maximum default [role]"},
        {"algorithm A\nnoise 13\n", "line 2: noise is a noise type 0 to 12"},
        {"algorithm A\nbogus\n", "line 2: unknown keyword"},
        {"algorithm\n", "line 1: algorithm without a name"},
    };
    for (const Case& c : cases) {
        std::vector<Algorithm> algorithms;
        std::string error;
        EXPECT_FALSE(parsePalette(c.text, algorithms, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Plug-ins are code: they load only by absolute path from the install folder. A relative
// folder never reaches the working folder or the library search path.
TEST(SynthPlugins, PluginLoadsOnlyFromTheInstallFolder) {
    std::string error;
    EXPECT_EQ(UnitGeneratorPlugin::load("Zuruzevi/Hushvane.sug", error), nullptr);
    EXPECT_EQ(error, "plug-ins load by absolute path only");
    auto plugin = UnitGeneratorPlugin::load(runFile("Zuruzevi/Hushvane.sug"), error);
    ASSERT_NE(plugin, nullptr) << error;
    EXPECT_STREQ(plugin->module().name, "Hushvane");
    EXPECT_EQ(plugin->module().parameterCount, 7);

    VykTest::useNullSoundDriver();
    ASSERT_TRUE(VykPlatform::Audio::AudioDriver::startup("/none"));
    SynthCore& core = SynthCore::instance();
    int window = 1;
    ASSERT_EQ(core.initialize(InitializationRecord(), DeviceRecord{&window, VykPlatform::Audio::AudioDriver::get()->nativeDevice(), 2}), kSynthOk);
    // A working folder holding a Zuruzevi folder is never looked at.
    VykTest::TempFolder work;
    std::filesystem::create_directories(work.file("Zuruzevi"));
    std::filesystem::copy_file(runFile("Zuruzevi/Hushvane.sug"), work.file("Zuruzevi/Hushvane.sug"));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    char folder[256] = ".\\Zuruzevi";
    char file[256] = "Hushvane.sug";
    EXPECT_EQ(core.registerPlugins(folder, file), kFileNotFound);  // the tests' program folder has none
    std::filesystem::current_path(previous);
    char sneaky[256] = "../Hushvane.sug";
    std::snprintf(folder, sizeof folder, "%s", runFile("Zuruzevi").c_str());
    EXPECT_EQ(core.registerPlugins(folder, sneaky), kInvalidArgument);
    EXPECT_EQ(core.registerPlugins(folder, file), kSynthOk);
    ASSERT_NE(core.plugin(), nullptr);
    core.close();
    VykPlatform::Audio::AudioDriver::shutdown();
}

TEST(SynthCoreRender, InstancesPlayTheirAlgorithms) {
    VykTest::useNullSoundDriver();
    ASSERT_TRUE(VykPlatform::Audio::AudioDriver::startup("/none"));
    SynthCore& core = SynthCore::instance();
    int window = 1;
    ASSERT_EQ(core.initialize(InitializationRecord(), DeviceRecord{&window, VykPlatform::Audio::AudioDriver::get()->nativeDevice(), 2}), kSynthOk);
    char folder[256] = {};
    std::snprintf(folder, sizeof folder, "%s", runFile("Zuruzevi").c_str());
    char file[256] = "Hushvane.sug";
    ASSERT_EQ(core.registerPlugins(folder, file), kSynthOk);
    EXPECT_EQ(core.loadPalette(0, runFile("Zuruzevi/Dragster.dla").c_str(), ""), kSynthOk);
    EXPECT_EQ(core.loadPalette(0, runFile("Zuruzevi/Nothing.dla").c_str(), ""), kFileNotFound);
    std::int32_t handle = 0;
    ASSERT_EQ(core.createInstance(CreationRecord(), &handle), kSynthOk);
    EXPECT_EQ(core.assignAlgorithm(handle, 0, 0, "Nothing"), kAlgorithmNotFound);
    EXPECT_EQ(core.assignAlgorithm(handle, 3, 0, "Dragster"), kPartOutOfRange);
    ASSERT_EQ(core.assignAlgorithm(handle, 0, 0, "Dragster"), kSynthOk);
    PartInfo info;
    ASSERT_EQ(core.getPartInfo(handle, 0, &info), kSynthOk);
    EXPECT_EQ(info.controllerCount, 16);
    ControllerInfo controller;
    ASSERT_EQ(core.getPartControllerInfo(handle, 0, 1, &controller), kSynthOk);
    EXPECT_STREQ(controller.name, "throttle");
    EXPECT_EQ(core.setPartControllerValue(handle, 0, 16, 1.0), kControllerNotFound);
    EXPECT_EQ(core.setPartControllerValue(handle, 0, 1, std::nan("")), kInvalidArgument);

    std::vector<float> out(2048);
    ASSERT_EQ(core.renderInstance(handle, out.data(), 2048), kSynthOk);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << "volume 0: silent";
    core.setPartControllerValue(handle, 0, 0, 127.0);   // volume
    core.setPartControllerValue(handle, 0, 1, 6000.0);  // rpm
    core.renderInstance(handle, out.data(), 2048);
    double energy = 0.0;
    for (float v : out)
        energy += static_cast<double>(v) * v;
    EXPECT_GT(energy / 2048.0, 1e-3) << "an engine at 6000 rpm is heard";
    core.setInstanceLevel(handle, 0);
    core.renderInstance(handle, out.data(), 2048);  // the level ramps down across this block
    core.renderInstance(handle, out.data(), 2048);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << "instance level 0: silent";
    std::int32_t status = 0;
    EXPECT_EQ(core.start(&status), kSynthOk);
    EXPECT_EQ(core.deleteInstance(handle), kSynthOk);
    EXPECT_EQ(core.deleteInstance(handle), kOutOfRange);
    EXPECT_EQ(core.close(), kSynthOk);
    VykPlatform::Audio::AudioDriver::shutdown();
}

namespace {

// A synthesizer with the shipped palettes and noise plug-in, for measuring what it renders.
class RenderedVoice : public ::testing::Test {
protected:
    void SetUp() override {
        VykTest::useNullSoundDriver();
        ASSERT_TRUE(VykPlatform::Audio::AudioDriver::startup("/none"));
        int window = 1;
        ASSERT_EQ(core.initialize(InitializationRecord(), DeviceRecord{&window, VykPlatform::Audio::AudioDriver::get()->nativeDevice(), 2}),
                  kSynthOk);
        char folder[256] = {};
        std::snprintf(folder, sizeof folder, "%s", runFile("Zuruzevi").c_str());
        char file[256] = "Hushvane.sug";
        ASSERT_EQ(core.registerPlugins(folder, file), kSynthOk);
        ASSERT_EQ(core.createInstance(CreationRecord(), &handle), kSynthOk);
    }
    // Loads the shipped palette and gives the named algorithm of it to the part, as the
    // game does, one palette after another.
    std::int32_t play(int part, const std::string& palette, const char* algorithm) {
        const std::int32_t loaded = core.loadPalette(0, runFile("Zuruzevi/" + palette + ".dla").c_str(), "");
        return loaded < 0 ? loaded : core.assignAlgorithm(handle, part, 0, algorithm);
    }
    void TearDown() override {
        core.close();
        VykPlatform::Audio::AudioDriver::shutdown();
    }
    std::vector<float> render(int samples) {
        std::vector<float> out(static_cast<std::size_t>(samples));
        for (int at = 0; at < samples; at += kBlock)
            core.renderInstance(handle, out.data() + at, std::min(kBlock, samples - at));
        return out;
    }
    static double rms(const std::vector<float>& v, std::size_t from, std::size_t to) {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += double(v[i]) * v[i];
        return std::sqrt(sum / double(to - from));
    }
    static constexpr int kRate = 22050;   // the synthesizer's default rate
    static constexpr int kBlock = 1024;   // samples the render thread asks for at once
    SynthCore& core = SynthCore::instance();
    std::int32_t handle = 0;
};

} // namespace

// The engine voice at full volume and its default roughness, alone and with the other two parts
// at full volume as well, over the rev range: two seconds never reach the clamp at +-1 (the
// Dragster voice used to peak at 1.32 and be clipped on hundreds of samples).
TEST_F(RenderedVoice, PeakStaysWithinRangeAtDefaultRoughness) {
    ASSERT_EQ(play(0, "Dragster", "Dragster"), kSynthOk);
    core.setPartControllerValue(handle, 0, 0, 127.0);
    for (const bool allParts : {false, true}) {
        if (allParts) {
            ASSERT_EQ(play(1, "ProStock", "ProStock"), kSynthOk);
            ASSERT_EQ(play(2, "Parachute", "parachute"), kSynthOk);
            core.setPartControllerValue(handle, 1, 0, 127.0);
            core.setPartControllerValue(handle, 2, 0, 127.0);
            core.setPartControllerValue(handle, 2, 5, 0.0);  // the chute not stopped
        }
        for (const double rpm : {900.0, 3000.0, 7500.0, 12000.0}) {
            core.setPartControllerValue(handle, 0, 1, rpm);
            const std::vector<float> out = render(2 * kRate);
            float peak = 0.0f;
            for (float v : out)
                peak = std::max(peak, std::fabs(v));
            EXPECT_LT(peak, 0.999f) << "rpm " << rpm << (allParts ? ", three parts" : ", one part");
            EXPECT_GT(rms(out, 0, out.size()), 0.05) << "still clearly heard at rpm " << rpm;
        }
    }
}

// A level change (the instance level, as when the game is minimised and restored) ramps across
// the next block instead of stepping: that block starts near the old level and ends near the
// new one, and the block after it holds the new level. A pure tone (roughness 0) makes the
// envelope readable from the samples.
TEST_F(RenderedVoice, LevelChangesRampAcrossABlock) {
    ASSERT_EQ(play(0, "Dragster", "Dragster"), kSynthOk);
    core.setPartControllerValue(handle, 0, 0, 127.0);
    core.setPartControllerValue(handle, 0, 1, 3000.0);
    core.setPartControllerValue(handle, 0, 5, 0.0);  // burnoutLevel, the roughness
    render(4 * kBlock);
    const std::vector<float> held = render(kBlock);
    const double steady = rms(held, 0, kBlock);
    ASSERT_GT(steady, 0.1);
    auto largestStep = [](const std::vector<float>& v) {
        float step = 0.0f;
        for (std::size_t i = 1; i < v.size(); ++i)
            step = std::max(step, std::fabs(v[i] - v[i - 1]));
        return step;
    };

    core.setInstanceLevel(handle, 0);
    const std::vector<float> down = render(kBlock);
    EXPECT_GT(rms(down, 0, 128), 0.8 * steady) << "the fall starts at the old level";
    EXPECT_NEAR(rms(down, kBlock / 2 - 64, kBlock / 2 + 64), 0.5 * steady, 0.15 * steady) << "halfway down mid-block";
    EXPECT_LT(rms(down, kBlock - 128, kBlock), 0.15 * steady) << "and ends near silence";
    EXPECT_EQ(rms(render(kBlock), 0, kBlock), 0.0);

    core.setInstanceLevel(handle, 127);
    const std::vector<float> up = render(kBlock);
    EXPECT_LT(rms(up, 0, 128), 0.15 * steady) << "the rise starts from silence";
    EXPECT_GT(rms(up, kBlock - 128, kBlock), 0.8 * steady);
    EXPECT_LE(largestStep(up), largestStep(held) * 1.01f) << "no sample jumps as a step in level would make it";
    EXPECT_LE(largestStep(down), largestStep(held) * 1.01f);
}

// A mute (as at shutdown) fades out on the render thread: once waitUntilQuiet returns, the fade
// has been rendered and the next block is silent. The thread sleeps while everything is silent,
// so the second round shows that a level change wakes it again (a thread that slept on would
// leave the fade unrendered and the block after the wait ramping down).
TEST_F(RenderedVoice, AMuteFadesOutOnTheRenderThreadWhichWakesAgainAfterSilence) {
    ASSERT_EQ(play(0, "Dragster", "Dragster"), kSynthOk);
    core.setPartControllerValue(handle, 0, 1, 3000.0);
    std::int32_t status = 0;
    ASSERT_EQ(core.start(&status), kSynthOk);
    for (int round = 0; round < 2; ++round) {
        core.setInstanceLevel(handle, 127);
        core.setPartControllerValue(handle, 0, 0, 127.0);
        render(kBlock);  // now sounding, as after a pass of the thread
        core.setPartControllerValue(handle, 0, 0, 0.0);
        core.waitUntilQuiet(600000);
        EXPECT_EQ(rms(render(kBlock), 0, kBlock), 0.0) << "round " << round;
    }
    core.close();
    core.waitUntilQuiet(600000);  // nothing renders: at once
}

// A run-up as the cars feed it, on each engine palette: the engine's note follows the rpm (its
// firing frequency, four pulses a turn for the V8s) up from idle to 8,000 rpm and down again as
// the engine slows after the run, at each rpm whichever way it came, and its loudness grows from
// the tuned idle level at idle to the whole level at full revs. The tone is pure (roughness 0),
// so its pitch is read from the samples' autocorrelation. (A note held at 6,600 rpm while the
// engine revved on to 8,000, and held there while it fell, was heard in the pro stock's runs.)
TEST_F(RenderedVoice, PitchFollowsTheRpmAndLoudnessTheLoadThroughARunUp) {
    // The period: the shortest lag (40 to 1,000 Hz) at a peak of the normalised autocorrelation
    // nearly as high as its highest (the multiples of the period correlate as well).
    const auto pitch = [](const std::vector<float>& v) {
        const int first = kRate / 1000, last = kRate / 40;
        std::vector<double> score(std::size_t(last + 2), 0.0);
        double highest = 0.0;
        for (int lag = first; lag <= last + 1; ++lag) {
            double sum = 0.0, energy = 0.0;
            for (std::size_t i = 0; i + std::size_t(lag) < v.size(); ++i) {
                sum += double(v[i]) * v[i + std::size_t(lag)];
                energy += double(v[i + std::size_t(lag)]) * v[i + std::size_t(lag)];
            }
            score[std::size_t(lag)] = sum / std::max(energy, 1e-12);
            highest = std::max(highest, score[std::size_t(lag)]);
        }
        for (int lag = first + 1; lag <= last; ++lag) {
            const double s = score[std::size_t(lag)];
            if (s >= 0.9 * highest && s >= score[std::size_t(lag - 1)] && s >= score[std::size_t(lag + 1)])
                return double(kRate) / lag;
        }
        return 0.0;
    };
    const struct {
        const char* palette;
        int rpm, roughness, idle;  // controller indices
        double idleValue;          // the idle level (Dragster) or the load's share (ProStock)
    } engines[] = {{"Dragster", 1, 5, 2, 0.5}, {"ProStock", 1, 7, 13, 0.5}};
    const double runUp[] = {1000.0, 2500.0, 4000.0, 5500.0, 6600.0, 7300.0, 8000.0,
                            7300.0, 6600.0, 5500.0, 4000.0, 2500.0, 1000.0};
    for (const auto& engine : engines) {
        SCOPED_TRACE(engine.palette);
        ASSERT_EQ(play(0, engine.palette, engine.palette), kSynthOk);
        core.setPartControllerValue(handle, 0, 0, 127.0);  // the level
        core.setPartControllerValue(handle, 0, engine.roughness, 0.0);
        core.setPartControllerValue(handle, 0, engine.idle, engine.idleValue);
        double idleLoudness = 0.0, fullLoudness = 0.0, previous = 0.0;
        std::map<double, double> heard;  // rpm -> pitch on the way up
        for (std::size_t i = 0; i < std::size(runUp); ++i) {
            const double rpm = runUp[i];
            const bool rising = i < std::size(runUp) / 2 + 1;
            core.setPartControllerValue(handle, 0, engine.rpm, rpm);
            render(kBlock);  // the level settles
            const std::vector<float> out = render(4 * kBlock);
            const double expected = rpm / 60.0 * 4.0;  // eight cylinders fire four times a turn
            const double now = pitch(out);
            EXPECT_NEAR(now, expected, expected * 0.03) << "at " << rpm << " rpm " << (rising ? "rising" : "falling");
            EXPECT_EQ(rising ? now > previous : now < previous, true)
                << "the note moved with the rpm to " << rpm << (rising ? " rising" : " falling");
            if (rising)
                heard[rpm] = now;
            else
                EXPECT_NEAR(now, heard[rpm], expected * 0.01) << "the same note at " << rpm << " on the way down";
            previous = now;
            if (rpm == 1000.0 && rising)
                idleLoudness = rms(out, 0, out.size());
            if (rpm == 8000.0)
                fullLoudness = rms(out, 0, out.size());
        }
        EXPECT_NEAR(idleLoudness / fullLoudness, 0.5, 0.05) << "idle sounds at its tuned idle level";
    }
}
