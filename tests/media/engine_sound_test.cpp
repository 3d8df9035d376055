#include "media/engine_sound_synthesizer.h"

#include "platform/synth/recording_synth_library.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using VykPlatform::Synth::RecordingSynthLibrary;
using VykSound::EngineSoundSynthesizer;

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The part of the trace from the first line containing `from` on.
std::string traceFrom(const RecordingSynthLibrary& library, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < library.calls.size(); ++i)
        text += library.calls[i] + "\n";
    return text;
}

int windowHandle = 1;
int audioDevice = 2;

class EngineSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineSoundSynthesizer::setLibrary(&library);
        synth().setWindowHandle(&windowHandle);
        synth().setAudioDevice(&audioDevice);
        synth().setInstallFolder("/opt/velthar/Zuruzevi");
        synth().setTuningFile(folder.file("zuruzevi.ini"));
        synth().setControlLogFile(folder.file("ZuruzeviControl.log"));
        synth().setAbsolutePositions(true);
    }
    void TearDown() override {
        synth().shutdown();
        // The part volume outlives a shutdown, as the player's setting does in the game: the
        // next test starts from the silent volume of a fresh synthesizer.
        synth().setPartVolume(0, 0.0f);
        synth().closeControlLog();
        synth().setCameraSource(nullptr);
        EngineSoundSynthesizer::setLibrary(nullptr);
    }
    static EngineSoundSynthesizer& synth() { return *EngineSoundSynthesizer::getSingletonPtr(); }
    void writeIni(const std::string& text) {
        std::ofstream(folder.file("zuruzevi.ini"), std::ios::binary) << text;
    }
    // Starts the driver and forgets the start-up calls.
    std::size_t start() {
        EXPECT_TRUE(synth().initialize(true));
        synth().prepareCar(1, false);
        synth().prepareCar(0, true);  // the last flag given: the dragster's
        return library.calls.size();
    }
    void dragster(float rpm, float speed, float dt, bool pump = false, bool burnout = false, bool paused = false) {
        synth().updateDragster(rpm, speed, dt, pump, burnout, false, true, false, 0, paused, 1, 2, 3, 0, 0, 0);
    }
    void proStock(float rpm, float revLimiter, float speed = 100.0f, float dt = 0.016f) {
        synth().GameToZuruzeviCallProStock(rpm, speed, dt, revLimiter, false, false, true, false, 0, false, 1, 2, 3,
                                           0, 0, 0);
    }

    RecordingSynthLibrary library;
    VykTest::TempFolder folder;
};

} // namespace

TEST_F(EngineSoundTest, StartUpCallTrace) {
    ASSERT_TRUE(synth().initialize(true));
    EXPECT_TRUE(synth().isInitialised());
    const std::string expected = readText(std::string(VYK_FIXTURES_DIR) + "/synth/start_up.trace");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(library.trace(), expected);
}

TEST_F(EngineSoundTest, ShutdownCallTrace) {
    start();
    const std::size_t from = library.calls.size();
    ASSERT_TRUE(synth().shutdown());
    EXPECT_EQ(library.quietWaits, std::vector<int>{1000}) << "the mute fades out, for at most a second";
    EXPECT_FALSE(synth().isInitialised());
    EXPECT_EQ(traceFrom(library, from), readText(std::string(VYK_FIXTURES_DIR) + "/synth/shutdown.trace"));
    EXPECT_FALSE(synth().shutdown()) << "not initialised any more";
}

TEST_F(EngineSoundTest, SecondInitializeOnlyStoresTheFlagAndZeroesTheLevel) {
    start();
    synth().setMasterVolume(1.0f);
    const std::size_t calls = library.calls.size();
    EXPECT_TRUE(synth().initialize(false));
    EXPECT_EQ(library.calls.size(), calls);
    EXPECT_EQ(synth().getMasterLevel(), 0);
}

TEST_F(EngineSoundTest, NoWindowOrNoDeviceChangesNothing) {
    synth().setWindowHandle(nullptr);
    EXPECT_FALSE(synth().initialize(true));
    synth().setWindowHandle(&windowHandle);
    synth().setAudioDevice(nullptr);
    EXPECT_FALSE(synth().initialize(true));
    EXPECT_TRUE(library.calls.empty());
}

// A start that fails after the library opened closes it again, and asks for no controller of
// the parts it never assigned.
TEST_F(EngineSoundTest, FailedStepsCloseTheLibraryAndLookUpNoControllers) {
    struct Case {
        int ordinal;
        bool closes;
    };
    for (Case c : {Case{30, false}, Case{58, true}, Case{31, true}, Case{4, true}, Case{44, true}}) {
        RecordingSynthLibrary failing;
        failing.failures[c.ordinal] = -9993;
        EngineSoundSynthesizer::setLibrary(&failing);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(synth().initialize(true)) << c.ordinal;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(synth().isInitialised());
        const bool closed = failing.trace().find("50 close") != std::string::npos;
        EXPECT_EQ(closed, c.closes) << c.ordinal;
        if (c.ordinal == 30) {
            EXPECT_NE(out.find("SCInitialize failed; Error == SCErr_FileError\n"), std::string::npos) << out;
        }
        EXPECT_EQ(out.find("SCGetPartControllerInfo"), std::string::npos) << c.ordinal << "\n" << out;
        const std::string trace = failing.trace();
        const std::size_t closedAt = trace.find("50 close");
        EXPECT_EQ(trace.find("70 getPartInfo", closedAt == std::string::npos ? 0 : closedAt), std::string::npos)
            << c.ordinal;
        testing::internal::CaptureStdout();
        synth().setPartVolume(0, 1.0f);  // a car set up on a synthesizer that did not start
        EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 0u);
    }
    EngineSoundSynthesizer::setLibrary(&library);
}

// Without its noise plug-in the synthesizer does not start. The failed start used to leave the
// library open: its controller lookups on never-assigned parts printed a stream of
// "SCGetPartControllerInfo; Error == SCErr_PartNotAllocated", and the next race's start printed
// "SCInitialize failed; Error == SCErr_SCAlreadyInitialized". Now every start tries afresh,
// quietly, and one with the plug-in back starts as the first start of a session does.
TEST_F(EngineSoundTest, MissingPluginGivesNoPartNotAllocatedFloodAndNoAlreadyInitializedOnTheNextRace) {
    library.recordLookups = true;
    library.failures[58] = -9991;  // file not found
    testing::internal::CaptureStdout();
    EXPECT_FALSE(synth().initialize(false));
    EXPECT_FALSE(synth().initialize(false));  // the next race asks again
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
    EXPECT_EQ(library.trace().find("-> -9999"), std::string::npos) << library.trace();

    library.failures.erase(58);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(synth().initialize(false));
    synth().cacheControllers(0, false);
    synth().setPartVolume(0, 1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(library.lastValue(synth().getInstance(0), 2, "Volume"), 127.0);
}

TEST_F(EngineSoundTest, ErrorNames) {
    EXPECT_STREQ(EngineSoundSynthesizer::errorName(-1), "SCErr_GenericError");
    EXPECT_STREQ(EngineSoundSynthesizer::errorName(-10000), "SCErr_FirstError");
    EXPECT_STREQ(EngineSoundSynthesizer::errorName(-9989), "SCErr_ControllerNotFound");
    EXPECT_STREQ(EngineSoundSynthesizer::errorName(-9975), "SCErr_InvalidArgument");
    EXPECT_STREQ(EngineSoundSynthesizer::errorName(-9974), "Unknown Error");
    EXPECT_STREQ(EngineSoundSynthesizer::errorName(5), "Unknown Error");
}

TEST_F(EngineSoundTest, TuningValuesAreCutAndConverted) {
    writeIni("[player1]\nIdleVolume=abc\nBurnoutLevel=0.1234567890123456789\nPumpRpm=1500\n"
             "[player1 truck]\nLoadLvl=9.5\n[player1 car]\nLoadLvl=3.5\n");
    start();
    const auto& d = synth().getDragsterTuning(0);
    EXPECT_EQ(d.idleVolume, 0.0f);
    EXPECT_EQ(library.lastValue(synth().getInstance(0), 0, "idleVolume"), 0.0);
    EXPECT_FLOAT_EQ(d.burnoutLevel, 0.1234567890123f);  // 15 characters kept
    EXPECT_EQ(d.pumpRpm, 1500.0f);
    EXPECT_EQ(d.whrrDuration, 6.279f) << "durations default in seconds";
    EXPECT_EQ(d.pumpDuration, 1500.0f);
    EXPECT_EQ(synth().getProStockTuning(0).loadLvl, 3.5f);
    synth().loadTuning(0, false, true);
    EXPECT_EQ(synth().getProStockTuning(0).loadLvl, 9.5f);
    EXPECT_EQ(library.lastValue(synth().getInstance(0), 2, "throttle"), 9.5);
}

// The default instance's tables are never filled: its tuning must not be sent to whatever
// controllers unset indices would name.
TEST_F(EngineSoundTest, UnfilledSlotTablesSendNothing) {
    ASSERT_TRUE(synth().initialize(true));
    for (const std::string& line : library.calls) {
        if (line.rfind("67 set 0 ", 0) != 0)
            continue;
        EXPECT_TRUE(line.find("volume=") != std::string::npos || line.find("Volume=") != std::string::npos ||
                        line.find("res") != std::string::npos)
            << line;  // only the by-name sends reach the default instance
    }
    EXPECT_EQ(library.trace().find(" #-1="), std::string::npos);
}

TEST_F(EngineSoundTest, VolumesAndPause) {
    start();
    synth().setMasterVolume(1.0f);
    EXPECT_EQ(synth().getMasterLevel(), 127);
    synth().setMasterVolume(0.5f);
    EXPECT_EQ(synth().getMasterLevel(), 63);
    std::size_t from = library.calls.size();
    dragster(1000, 0, 0.016f, false, false, true);
    dragster(1000, 0, 0.016f, false, false, true);
    std::string trace = traceFrom(library, from);
    EXPECT_NE(trace.find("49 setInstanceLevel 1 0"), std::string::npos);
    EXPECT_EQ(trace.find("49 setInstanceLevel 1 0"), trace.rfind("49 setInstanceLevel 1 0")) << "once";
    from = library.calls.size();
    synth().setPartVolume(0, 0.5f);
    EXPECT_EQ(library.calls.size(), from) << "stored, not sent, while paused";
    EXPECT_EQ(synth().getVolume(), 63.5f);
    dragster(1000, 0, 0.016f);
    dragster(1000, 0, 0.016f);
    trace = traceFrom(library, from);
    EXPECT_NE(trace.find("49 setInstanceLevel 1 63"), std::string::npos);
    EXPECT_EQ(trace.find("49 setInstanceLevel 2 63"), trace.rfind("49 setInstanceLevel 2 63")) << "once";
    from = library.calls.size();
    synth().setPartVolume(0, 1.0f);
    EXPECT_EQ(traceFrom(library, from), "67 set 1 0 volume=127 -> 0\n67 set 1 1 Volume=127 -> 0\n");
}

TEST_F(EngineSoundTest, DragsterTickTrace) {
    const std::size_t from = start();
    dragster(2500, 0, 0.016f);
    EXPECT_EQ(traceFrom(library, from),
              "25 get3DBuffer 1 -> 0\n"
              "25.SetAllParameters 1 size=64 pos=(1,2,3) vel=(0,0,0) cone=360/360 min=40 max=1e+09 mode=0 apply=0\n"
              "67 set 1 0 throttle=2500 -> 0\n"
              "67 set 1 0 burnoutLevel=0.592 -> 0\n"
              "67 set 1 0 volumetricLevel=0.8 -> 0\n");
}

TEST_F(EngineSoundTest, DragsterPumpAndBurnoutRamps) {
    start();
    const std::int32_t h = synth().getInstance(0);
    dragster(5000, 0, 3.0f, true);  // staged 3 s: a five-hundredth of PumpDuration, 1,500 s
    EXPECT_NEAR(library.lastValue(h, 0, "throttle"), 5000.0 - 0.002 * (2000.0 - 1320.0), 0.01);
    dragster(5000, 0, 747.0f, true);  // half of it
    EXPECT_DOUBLE_EQ(library.lastValue(h, 0, "throttle"), 5000.0 - 0.5 * (2000.0 - 1320.0));
    dragster(5000, 0, 750.0f, true);
    EXPECT_DOUBLE_EQ(library.lastValue(h, 0, "throttle"), 5000.0 - (2000.0 - 1320.0));
    dragster(5000, 0, 5.0f, true);  // at most the whole difference
    EXPECT_DOUBLE_EQ(library.lastValue(h, 0, "throttle"), 5000.0 - (2000.0 - 1320.0));

    dragster(5000, 0, 0.25f, false, true);  // a burnout just started: the tuned levels
    EXPECT_NEAR(library.lastValue(h, 0, "burnoutLevel"), 0.592, 1e-6);
    EXPECT_NEAR(library.lastValue(h, 0, "volumetricLevel"), 0.8, 1e-6);
    dragster(5000, 0, 0.25f, false, true);  // half of BurnoutDuration
    EXPECT_NEAR(library.lastValue(h, 0, "burnoutLevel"), 1.0 - 0.5 * (1.0 - 0.592), 1e-6);
    dragster(5000, 0, 0.25f, false, true);
    EXPECT_NEAR(library.lastValue(h, 0, "burnoutLevel"), 1.0, 1e-6);
    dragster(5000, 0, 0.25f);  // burn-in starts at its full duration
    EXPECT_NEAR(library.lastValue(h, 0, "burnoutLevel"), 0.592 - 1.0 * (1.0 - 0.592), 1e-6);

    // The pump ended with the burnout; the next one ramps from its start again.
    dragster(5000, 0, 375.0f, true);  // a quarter of PumpDuration
    EXPECT_DOUBLE_EQ(library.lastValue(h, 0, "throttle"), 5000.0 - 0.25 * (2000.0 - 1320.0));
}

TEST_F(EngineSoundTest, DragsterEndOfRunAndWhirr) {
    start();
    const std::int32_t h = synth().getInstance(0);
    dragster(8000, 250, 0.016f);
    EXPECT_DOUBLE_EQ(library.lastValue(h, 0, "rpmT60Down"), 4.444);
    EXPECT_TRUE(synth().getDragsterState(0).endRunArmed);
    dragster(2000, 150, 0.1f);
    EXPECT_TRUE(std::isnan(library.lastValue(h, 0, "endOfRun")));
    dragster(2000, 150, 0.15f);  // 0.25 s below 3000 rpm: past EndRunDelay 0.2 s
    EXPECT_EQ(library.lastValue(h, 0, "endOfRun"), 1.0);
    EXPECT_EQ(library.lastValue(h, 0, "wrrrLevel"), 1.0);
    EXPECT_EQ(library.lastValue(h, 0, "whrrr"), 1.0);
    EXPECT_TRUE(synth().getDragsterState(0).whirring);
    dragster(20, 150, 0.1f);  // the engine spins down from the whirr's start rpm (0.15 + 0.1 s whirred)
    EXPECT_NEAR(library.lastValue(h, 0, "throttle"), (1.0 - 0.25 / 6.279) * 2000.0, 0.01);
    const std::size_t from = library.calls.size();
    dragster(20, 10, 7.0f);  // the whirr ends and part 0 is released; the chute stops below 20 ft/s
    const std::string trace = traceFrom(library, from);
    EXPECT_NE(trace.find("67 set 1 0 wrrrLevel=0"), std::string::npos);
    EXPECT_NE(trace.find("37 releasePart 1 0 0"), std::string::npos);
    EXPECT_NE(trace.find("67 set 1 1 PP1/stop=1"), std::string::npos);
    EXPECT_FALSE(synth().getDragsterState(0).whirring);
}

TEST_F(EngineSoundTest, ProStockRevLimiter) {
    start();
    const std::int32_t h = synth().getInstance(0);
    struct Case {
        float rpm, limiter, sent;
    };
    const Case cases[] = {{5900, 6358, 5900}, {6000, 6358, 6758}, {9200, 9500, 9600}, {8000, 9500, 8000}};
    for (const Case& c : cases) {
        proStock(c.rpm, c.limiter);
        EXPECT_EQ(library.lastValue(h, 2, "Rpm"), c.sent) << c.rpm << " / " << c.limiter;
        EXPECT_EQ(library.lastValue(h, 2, "s3/s/revLimitEnable"), 1.0);
        EXPECT_EQ(library.lastValue(h, 2, "s3/srevLimitThreshold"), c.limiter);
    }
}

// A pro stock's run as the car feeds it, its limiter following the clutch: held staged on the
// staging limiter the note sits just above it, and once the clutch takes up drive on the run's
// limiter the note follows the rpm up to 8,900 and back down. (Fed only the staging limiter, the
// note stopped at 6,700 through the whole run.)
TEST_F(EngineSoundTest, ProStockNoteFollowsTheRpmOnceTheRunsLimiterIsInForce) {
    start();
    const std::int32_t h = synth().getInstance(0);
    const struct {
        float rpm, limiter, sent;
    } ticks[] = {{5950, 6300, 6700}, {6650, 9500, 6650}, {7400, 9500, 7400}, {8000, 9500, 8000},
                 {8900, 9500, 8900}, {8400, 9500, 8400}, {6000, 6300, 6700}, {5800, 6300, 5800}};
    for (const auto& tick : ticks) {
        proStock(tick.rpm, tick.limiter);
        EXPECT_EQ(library.lastValue(h, 2, "Rpm"), tick.sent) << tick.rpm << " on the " << tick.limiter << " limiter";
        EXPECT_EQ(library.lastValue(h, 2, "s3/srevLimitThreshold"), tick.limiter);
    }
}

// A limiter of 0 would become 100 and pin every rpm at 500: 0 turns the limiter off instead.
TEST_F(EngineSoundTest, ProStockRevLimiterOfZeroTurnsTheLimiterOff) {
    start();
    const std::int32_t h = synth().getInstance(0);
    proStock(6000, 6358);
    proStock(4000, 0);
    EXPECT_EQ(library.lastValue(h, 2, "Rpm"), 4000.0);
    EXPECT_EQ(library.lastValue(h, 2, "s3/s/revLimitEnable"), 0.0);
    proStock(7000, 0);
    EXPECT_EQ(library.lastValue(h, 2, "Rpm"), 7000.0);
    synth().closeControlLog();
    EXPECT_EQ(readText(folder.file("ZuruzeviControl.log")), "") << "a plausible run without limiter logs nothing";
}

TEST_F(EngineSoundTest, ProStockTransmissionWhine) {
    start();
    const std::int32_t h = synth().getInstance(0);
    proStock(4000, 0);
    EXPECT_NEAR(library.lastValue(h, 2, "xfadeLoopVolume"), 0.111, 1e-6);
    proStock(7400, 0);  // halfway from 5000 to 9800
    EXPECT_NEAR(library.lastValue(h, 2, "xfadeLoopVolume"), 0.111 + 0.5 * (0.222 - 0.111), 1e-6);
}

// Equal bottom and top would divide by zero: the whine takes its top level above them.
TEST_F(EngineSoundTest, WhineWithEqualBoundsStaysFinite) {
    writeIni("[player1 car]\nTransmisionRpmBottom=5000\nTransmisionRpmTop=5000\n");
    start();
    const std::int32_t h = synth().getInstance(0);
    proStock(6000, 0);
    const double whine = library.lastValue(h, 2, "xfadeLoopVolume");
    EXPECT_TRUE(std::isfinite(whine));
    EXPECT_NEAR(whine, 0.222, 1e-6);
}

TEST_F(EngineSoundTest, ProStockTickTrace) {
    const std::size_t from = start();
    synth().GameToZuruzeviCallProStock(5000, 100, 0.016f, 6358, false, false, true, false, 0, false, 1, 2, 3, 10, 0,
                                       0);
    EXPECT_EQ(traceFrom(library, from),
              "45 setPosition 1 1 2 3 -> 0\n"
              "47 setVelocity 1 10 0 0 -> 0\n"
              "25 get3DBuffer 1 -> 0\n"
              "25.SetAllParameters 1 size=64 pos=(1,2,3) vel=(6.81818,0,0) cone=360/360 min=40 max=1e+09 mode=0 apply=0\n"
              "67 set 1 2 s3/srevLimitThreshold=6358 -> 0\n"
              "67 set 1 2 s3/s/revLimitEnable=1 -> 0\n"
              "67 set 1 2 xfadeLoopVolume=0.111 -> 0\n"
              "67 set 1 2 Rpm=5000 -> 0\n");
}

TEST_F(EngineSoundTest, RelativePositionsSubtractTheCamera) {
    start();
    synth().setAbsolutePositions(false);
    const std::size_t from = library.calls.size();
    dragster(1000, 0, 0.016f);
    synth().setCameraSource([](QmPoint3& camera) {
        camera = QmPoint3(1.0f, 1.0f, 1.0f);
        return true;
    });
    dragster(1000, 0, 0.016f);
    const std::string trace = traceFrom(library, from);
    EXPECT_NE(trace.find("pos=(0,0,0)"), std::string::npos) << "no camera: the origin";
    EXPECT_NE(trace.find("pos=(0,1,2)"), std::string::npos);
}

TEST_F(EngineSoundTest, ControlLogBlocksOfImplausibleInput) {
    start();
    proStock(5000, 6358);                            // plausible: nothing
    proStock(7000, 6358, 100.0f, 0.0166666f);        // rpm above the limiter: a block opens
    for (int i = 0; i < 9; ++i)
        proStock(5000, 6358);
    proStock(5000, 6358, 600.0f);                    // still inside the block: no new opening
    for (int i = 0; i < 10; ++i)
        proStock(5000, 6358);                        // ten plausible calls close it
    synth().closeControlLog();
    const std::string record = [](float rpm, float speed, float dt) {
        std::ostringstream r;
        r << "\tGameToZuruzeviCallProStock( ... ):\n\t\tRPM:" << rpm << "\n\t\tSpeed:" << speed << "\n\t\tDt:" << dt
          << "\n\t\tRev limiter:6358\n\t\tBurnout flag:0\n\t\tEnd run flag:0\n\t\tEngine on flag:1"
             "\n\t\tChutes on flag:0\n\t\tPlayer ID:0\n\t\tPaused flag:0\n\t\tX Position:1\n\t\tY Position:2"
             "\n\t\tZ Position:3\n\t\tX Velocity:0\n\t\tY Velocity:0\n\t\tZ Velocity:0\n\n";
        return r.str();
    }(7000, 100, 0.0166666f);
    const std::string second = "\tGameToZuruzeviCallProStock( ... ):\n\t\tRPM:5000\n\t\tSpeed:600\n\t\tDt:0.016"
                               "\n\t\tRev limiter:6358\n\t\tBurnout flag:0\n\t\tEnd run flag:0\n\t\tEngine on flag:1"
                               "\n\t\tChutes on flag:0\n\t\tPlayer ID:0\n\t\tPaused flag:0\n\t\tX Position:1"
                               "\n\t\tY Position:2\n\t\tZ Position:3\n\t\tX Velocity:0\n\t\tY Velocity:0"
                               "\n\t\tZ Velocity:0\n\n";
    EXPECT_EQ(readText(folder.file("ZuruzeviControl.log")),
              "<INVALID>\n" + record + second + "</INVALID>\n\n\n");
    EXPECT_NE(record.find("RPM:7000\n\t\tSpeed:100\n\t\tDt:0.0166666\n"), std::string::npos);
}

// Opening and closing the log on every call costs a file open per tick; it stays open while the
// driver logs, so a log removed meanwhile is not made again.
TEST_F(EngineSoundTest, ControlLogStaysOpenWhileLogging) {
    start();
    proStock(7000, 6358);
    ASSERT_FALSE(readText(folder.file("ZuruzeviControl.log")).empty());
    std::remove(folder.file("ZuruzeviControl.log").c_str());
    proStock(7100, 6358);
    EXPECT_FALSE(std::ifstream(folder.file("ZuruzeviControl.log")).good());
}
