// The race car's engine note as the player hears it: each class's car feeds the shipped
// synthesizer (its palettes, tuning file and noise plug-in) tick by tick from a lane of a race,
// and the note rendered from that feed is measured against the engine's rpm.
#include "game/car/sample_race_car.h"
#include "media/engine_sound_synthesizer.h"
#include "platform/audio/audio.h"
#include "platform/synth/synth_core.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace VykVORNX;
using namespace RaceCarTest;
using VykSound::EngineSoundSynthesizer;

namespace {

constexpr int kSynthRate = 22050;  // the synthesizer's rate

// The race lane's lamps as the tree lights them.
struct LaneLamps : FakeMarshall {
    bool preStage = false, stage = false;
    bool isPreStageLit(int) const override { return preStage; }
    bool isStageLit(int) const override { return stage; }
};

// The strongest line of the spectrum between 60 and 1,000 Hz, in half-hertz steps (the
// Goertzel recurrence over a Hann window): the engine tone's fundamental, its strongest
// partial, stands far above the noise mixed into the voice.
double noteOf(const std::vector<float>& samples) {
    const std::size_t n = samples.size();
    std::vector<double> windowed(n);
    for (std::size_t i = 0; i < n; ++i)
        windowed[i] = samples[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n - 1)));
    double best = 0.0, bestPower = -1.0;
    for (double f = 60.0; f <= 1000.0; f += 0.5) {
        const double c = 2.0 * std::cos(2.0 * M_PI * f / kSynthRate);
        double s1 = 0.0, s2 = 0.0;
        for (double x : windowed) {
            const double s = x + c * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > bestPower)
            bestPower = power, best = f;
    }
    return best;
}

class EngineNote : public ::testing::Test {
protected:
    void SetUp() override {
        VykTest::useNullSoundDriver();
        ASSERT_TRUE(VykPlatform::Audio::AudioDriver::startup("/none"));
        synth().setWindowHandle(&window);
        synth().setAudioDevice(nullptr);  // the sound driver's device
        synth().setInstallFolder(std::string(VYK_RUN_DIR) + "/Zuruzevi");
        synth().setTuningFile(std::string(VYK_RUN_DIR) + "/Zuruzevi/zuruzevi.ini");
        synth().setControlLogFile(folder.file("ZuruzeviControl.log"));
        synth().setAbsolutePositions(true);
        ASSERT_TRUE(synth().initialize(true));
        synth().setMasterVolume(1.0f);
    }
    void TearDown() override {
        synth().shutdown();
        synth().setPartVolume(0, 0.0f);
        synth().closeControlLog();
        VykPlatform::Audio::AudioDriver::shutdown();
    }
    static EngineSoundSynthesizer& synth() { return *EngineSoundSynthesizer::getSingletonPtr(); }
    // A quarter of a second of the instance's sound, rendered in one piece.
    static std::vector<float> render(int instance) {
        std::vector<float> out(8192);
        VykPlatform::Synth::SynthCore::instance().renderInstance(synth().getInstance(instance), out.data(), int(out.size()));
        return out;
    }

    int window = 1;
    VykTest::TempFolder folder;
};

} // namespace

// Every class's car, one race after another, held at a steady rpm through a lane's start and
// run: standing staged in the beams, then on the strip under the green lamp (which stays lit for
// the whole run), the note is the engine's firing frequency, four pulses a turn of its V8,
// rpm / 15. A nitro car's pump takes its 2000 - PumpRpm (680 rpm) off over 1,500 s, a few rpm in
// a whole start and run. (On a 1.5 s ramp a staged nitro car's note was pulled 680 rpm down, from
// 112-137 Hz to 70-90 Hz, and a top-fuel car at 6,475 rpm sang at 386.5 Hz for its 431.6 Hz for
// as long as the pump ran.)
TEST_F(EngineNote, TheNoteFollowsTheRpmThroughTheRunInEveryClass) {
    struct Class {
        const char* file;
        float rpm;
        float revLimit;  // the motion's selected limiter, well above the rpm
    } classes[] = {{"cars\\Dragster\\Dragster.car", 6475.0f, 8400.0f},
                   {"cars\\FunnyCar\\FunnyCar.car", 7000.0f, 7900.0f},
                   {"cars\\ProStockCar\\ProStockCar.car", 8000.0f, 10000.0f},
                   {"cars\\ProStockTruck\\ProStockTruck.car", 7500.0f, 9700.0f}};
    for (const Class& c : classes) {
        SCOPED_TRACE(c.file);
        SampleRaceCar made(c.file);
        VORNCar& car = *made.car;
        VORNCar tow(made.carFile.tunable(), "Tow", 0, nullptr);
        car.setTowVehicle(&tow);
        FakeCompetitor local;
        local.raceCar = &car;
        local.localHuman = true;
        LaneLamps lamps;
        FakeSeason season;
        season.lanes[0] = &local;
        season.marshall = &lamps;
        ASSERT_NE(car.getEngineClass(), VORNCar::EngineClass::None);
        car.activate(made.raceClock);  // the car's synthesizer instance is set up
        const float p[3] = {-15.0f, 100.0f, 0.0f};
        car.setPosition(p);
        car.setEngineRunning(true);
        car.setEngineRpm(c.rpm);
        car.setRevLimitRpm(c.revLimit);

        struct Phase {
            const char* name;
            bool staged, green;
        } phases[] = {{"staged", true, false}, {"running under the green", false, true}};
        for (const Phase& phase : phases) {
            lamps.preStage = lamps.stage = phase.staged;
            lamps.green[0] = phase.green ? 1.0f : -1.0f;
            for (int tick = 0; tick < 120; ++tick) {  // two seconds of ticks
                made.advance(1.0f / 60.0f);
                car.feedEngineSound();
            }
            const double expected = c.rpm / 15.0;
            EXPECT_NEAR(noteOf(render(car.getSynthesizerInstance())), expected, expected * 0.01) << phase.name;
        }
        // The race is left: its engines fall silent, as the race view does it.
        synth().setPartVolume(0, 0.0f);
        synth().setPartVolume(1, 0.0f);
    }
}
