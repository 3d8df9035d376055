// The headless quarter mile (quarter_mile_rig.h): two drag cars of the sample data race on the
// sample strip under a scripted driver. The race runs twice per test program; the tests read the two runs: no exception, the second run the same
// bits as the first, the beams broken in order and only in the car's own lane and logged as
// sent, times and speeds inside the class's bands, the engine within its limiter, the chute
// pulled, and the user logs written at teardown carrying the class's channel tables and
// converting for the chart viewer.

#include "chart/viewer/ud_archive.h"
#include "companions/tesmar.h"
#include "quarter_mile_rig.h"
#include "telemetry/telemetry_test_local.h"
#include "telemetry/tm_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

using namespace QuarterMile;
namespace fs = std::filesystem;

constexpr float kMphPerFtPerS = 3600.0f / 5280.0f;

// The two runs of the program, made on first use; their folders keep the logs.
struct Runs {
    VykTelemetryTest::TempFolder folder;
    RunResult first;
    RunResult second;
    Runs() {
        first = runQuarterMile({folder / "first"});
        second = runQuarterMile({folder / "second"});
    }
    std::string firstFolder() const { return folder / "first"; }
};

const Runs& runs() {
    static const std::unique_ptr<Runs> made = std::make_unique<Runs>();
    return *made;
}

// The file in `folder` of that name, matched without regard to case as the game's file layer
// matches it; empty when there is none.
std::string findIgnoringCase(const fs::path& folder, const std::string& name) {
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (lower(entry.path().filename().string()) == lower(name))
            return entry.path().string();
    return {};
}

std::string userLogOf(int car) {
    const std::string logs = findIgnoringCase(runs().firstFolder(), "logs");
    return logs.empty() ? std::string() : findIgnoringCase(logs, kLogNames[car]);
}

TEST(QuarterMile, BothRunsEndWithoutAnException) {
    EXPECT_EQ(runs().first.thrown, "(nothing thrown)");
    EXPECT_EQ(runs().second.thrown, "(nothing thrown)");
    EXPECT_GT(runs().first.ticks, 0);
    // Releasing the factory took the race's beams with it.
    EXPECT_EQ(runs().first.beamsLeft, 0);
    EXPECT_EQ(runs().second.beamsLeft, 0);
}

// The same script on the same content gives the same state every tick and the same crossings:
// the second run repeats the first one's ticks bit for bit to the end.
TEST(QuarterMile, SecondRunMatchesTheFirstBitForBit) {
    const RunResult& a = runs().first;
    const RunResult& b = runs().second;
    ASSERT_FALSE(b.trace.empty());
    ASSERT_EQ(b.ticks, a.ticks);
    ASSERT_EQ(a.trace.size(), b.trace.size());
    EXPECT_EQ(std::memcmp(a.trace.data(), b.trace.data(), b.trace.size() * sizeof(float)), 0);
    for (int c = 0; c < kCars; ++c) {
        SCOPED_TRACE(a.cars[c].descriptor);
        ASSERT_EQ(b.cars[c].crossings.size(), a.cars[c].crossings.size());
        for (std::size_t i = 0; i < b.cars[c].crossings.size(); ++i) {
            const Crossing& x = a.cars[c].crossings[i];
            const Crossing& y = b.cars[c].crossings[i];
            EXPECT_EQ(std::memcmp(&x.time, &y.time, sizeof x.time), 0) << i;
            EXPECT_EQ(std::tie(x.beamType, x.tireCode, x.broken, x.direction),
                      std::tie(y.beamType, y.tireCode, y.broken, y.direction)) << i;
        }
    }
}

// Every crossing belongs to a car of the race and to that car's lane; each tire and the body
// connect a beam again only after they broke it, and never break it twice without connecting.
TEST(QuarterMile, EachCarBreaksOnlyItsLaneAndConnectsOnlyWhatItBroke) {
    const RunResult& run = runs().first;
    EXPECT_TRUE(run.foreign.empty());
    for (int c = 0; c < kCars; ++c) {
        SCOPED_TRACE(run.cars[c].descriptor);
        std::map<std::pair<int, int>, int> held;  // (beam, tire) -> broken now
        for (const Crossing& crossing : run.cars[c].crossings) {
            EXPECT_EQ(crossing.beamType % 2, c) << "beam " << crossing.beamType << " at " << crossing.time;
            int& state = held[{crossing.beamType, crossing.tireCode}];
            EXPECT_EQ(state, crossing.broken ? 0 : 1)
                << "beam " << crossing.beamType << " tire " << crossing.tireCode << " at " << crossing.time;
            state = crossing.broken ? 1 : 0;
        }
    }
}

// The words of the beam-crossing log, from the beam table: names by type / 2, tire words by
// position code, direction words by direction.
const char* const kBeamNames[] = {"Pre Stage Beam", "Stage Beam", "Guard Beam",  "60ft Beam",   "330ft Beam",
                                  "660ft Beam",     "1000ft Beam", "1254ft Beam", "1320ft Beam", "Center Line"};
const char* const kDirectionWords[] = {"Down Track", "Up Track", "Right", "Left"};
std::string tireWord(int code) {
    switch (code) {
    case 0: return "Car";
    case 5: return "Left Front Tire";
    case 6: return "Right Front Tire";
    case 9: return "Left Rear Tire";
    case 10: return "Right Rear Tire";
    default: return "Unknown";
    }
}

// The run's beam-crossing log holds one line per crossing sent, in the order sent, in the log's
// words: lane, beam, broken or connected, the tire (or the car), the time and the direction.
TEST(QuarterMile, BeamCrossingLogHasALinePerCrossingSent) {
    const RunResult& run = runs().first;
    const std::string logs = findIgnoringCase(runs().firstFolder(), "logs");
    ASSERT_FALSE(logs.empty());
    const std::string path = findIgnoringCase(logs, "beamcrossings.txt");
    ASSERT_FALSE(path.empty()) << "no beamcrossings.txt in " << logs;
    std::ifstream in(path);
    std::vector<std::string> lines;  // the crossings' lines; the log holds other writers' lines too
    for (std::string line; std::getline(in, line);)
        if (line.find(" was Broken by the ") != std::string::npos ||
            line.find(" was Connected by the ") != std::string::npos)
            lines.push_back(line);
    ASSERT_FALSE(run.sent.empty());
    ASSERT_EQ(lines.size(), run.sent.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Crossing& x = run.sent[i];
        ASSERT_TRUE(x.beamType >= 0 && x.beamType < 20 && x.direction >= 0 && x.direction < 4) << i;
        const std::string head = std::string(x.beamType % 2 != 0 ? "Right" : "Left") + " Lane " +
                                 kBeamNames[x.beamType / 2] + " was " + (x.broken ? "Broken" : "Connected") +
                                 " by the " + tireWord(x.tireCode) + " at ";
        ASSERT_TRUE(lines[i].starts_with(head)) << lines[i] << " / " << head;
        EXPECT_NEAR(std::strtof(lines[i].c_str() + head.size(), nullptr), x.time, 1e-3f) << lines[i];
        EXPECT_TRUE(lines[i].ends_with(std::string(" Seconds, moving ") + kDirectionWords[x.direction] + ". "))
            << lines[i];
    }
}

// A driver keeps the engine off its limiter's far side: a car whose drive line lets the engine
// run away past the limiter would show here.
TEST(QuarterMile, EngineNeverRunsPastItsLimiter) {
    for (const RunResult* run : {&runs().first, &runs().second})
        for (int c = 0; c < kCars; ++c) {
            SCOPED_TRACE(run->cars[c].descriptor);
            EXPECT_GT(run->cars[c].revLimiter, 0.0f);
            // The limiter cuts in once the speed is past it: one tick's rise may overshoot.
            EXPECT_LE(run->cars[c].peakEngineSpeed, 1.03f * run->cars[c].revLimiter);
        }
}

// The channel tables of the user logs: name, stored bytes and range, as the class sets list
// them (the reduced variants: the sample configuration leaves the high rate off).
struct ChannelRow {
    const char* name;
    int bytes;
    float min, max;
};

const ChannelRow kProStockReduced[] = {
    {"EngineRPM", 2, 0, 10000},   {"ClutchRPM", 2, 0, 10000},    {"DriveRPM", 2, 0, 10000},
    {"Throttle", 1, 0, 1},        {"Clutch", 1, 0, 1},           {"AutoClutch", 1, 0, 255},
    {"Steering", 2, -1, 1},       {"LongG", 2, -6, 4},           {"LatG", 2, -2.5f, 2.5f},
    {"Speed", 2, 0, 220},         {"Distance", 2, -500, 2500},   {"CrossTrack", 2, -40, 40},
    {"RearBrake", 1, 0, 1},       {"FrontBrake", 1, 0, 1},       {"FrameRate", 2, 0, 63.75f},
    {"LR_LSR", 2, -1, 1},         {"ClutchSlip", 1, -1, 1},      {"Gear", 1, -1, 5},
    {"EngTorque", 2, 0, 1000},    {"ClutchMaxTor", 2, 0, 1000},  {"LF_SuspPos", 2, -10, 10},
    {"RF_SuspPos", 2, -10, 10},   {"LR_SuspPos", 2, -10, 10},    {"RR_SuspPos", 2, -10, 10},
    {"LF_SuspRate", 2, -20, 20},  {"RF_SuspRate", 2, -20, 20},   {"LR_SuspRate", 2, -20, 20},
    {"RR_SuspRate", 2, -20, 20},  {"LF_Fn", 2, 0, 2000},         {"RF_Fn", 2, 0, 2000},
    {"LR_Fn", 2, 0, 2000},        {"RR_Fn", 2, 0, 2000},         {"LF_Fx", 2, -5000, 5000},
    {"RF_Fx", 2, -5000, 5000},    {"LR_Fx", 2, -5000, 5000},     {"RR_Fx", 2, -5000, 5000},
    {"WBar_Fn", 2, 0, 2000},      {"WBar_ZW", 2, 0, 10},         {"FrontHt", 1, 0, 32},
    {"Pitch", 2, -5, 30},         {"LR_MuStarX", 2, 0, 5},       {"GearRatio", 2, 0, 15},
    {"TireRadius", 2, 1, 2},      {"InverseTire", 1, 0, 1},      {"AiState", 1, 0, 255},
    {"AntiSquat", 2, -2500, 2500}, {"MAntiSquat", 2, -2000, 5000}, {"ClutchThermal", 1, 0, 1.3f},
    {"XTaccCmd", 1, -1, 1}};

const ChannelRow kTopFuelReduced[] = {
    {"EngineRPM", 2, 0, 10000}, {"DriveRPM", 2, 0, 10000}, {"LinearPos", 1, 0, 3},      {"Throttle", 1, 0, 1},
    {"ManPress", 2, 0, 60},     {"AutoClutch", 1, 0, 255}, {"FuelFlow", 2, 0, 1},       {"Steering", 2, -1, 1},
    {"LongG", 2, -7, 5},        {"LatG", 1, -2, 2},        {"Speed", 2, 0, 350},        {"Distance", 2, -200, 2800},
    {"Brake", 1, 0, 1},         {"Clutch", 1, 0, 1},       {"FrameRate", 2, 0, 63.75f}, {"CylTemp1", 2, 500, 2000},
    {"CylTemp2", 2, 500, 2000}, {"CylTemp3", 2, 500, 2000}, {"CylTemp4", 2, 500, 2000}, {"CylTemp5", 2, 500, 2000},
    {"CylTemp6", 2, 500, 2000}, {"CylTemp7", 2, 500, 2000}, {"CylTemp8", 2, 500, 2000}};

struct LogCase {
    int car;
    const ChannelRow* rows;
    int rowCount;
};
const LogCase kLogCases[] = {{0, kProStockReduced, int(std::size(kProStockReduced))},
                             {1, kTopFuelReduced, int(std::size(kTopFuelReduced))}};

int channelIndex(const VykTelemetry::KorvexFileDataLoggerTmFile& file, const char* name) {
    for (int i = 0; i < file.getChannelCount(); ++i) {
        VykTelemetry::TmChannelRecord record;
        file.getChannelDefinition(i, record);
        if (std::strcmp(record.name, name) == 0)
            return i;
    }
    return -1;
}

// Written when the car's motion ended, with its class's table in order, samples from the whole
// run, and a first run distance where the car stood on the grid.
TEST(QuarterMile, UserLogsHoldTheClassChannelsOfTheRun) {
    for (const LogCase& c : kLogCases) {
        const CarRecord& car = runs().first.cars[c.car];
        SCOPED_TRACE(car.descriptor);
        const std::string path = userLogOf(c.car);
        ASSERT_FALSE(path.empty()) << "no logs/" << kLogNames[c.car] << " in " << runs().firstFolder();
        const VykTelemetry::KorvexFileDataLoggerTmFile file(path);
        ASSERT_EQ(file.getChannelCount(), c.rowCount);
        for (int i = 0; i < c.rowCount; ++i) {
            VykTelemetry::TmChannelRecord record;
            ASSERT_EQ(file.getChannelDefinition(i, record), 0);
            EXPECT_STREQ(record.name, c.rows[i].name) << i;
            EXPECT_EQ(record.numBytes, c.rows[i].bytes) << c.rows[i].name;
            EXPECT_FLOAT_EQ(record.min, c.rows[i].min) << c.rows[i].name;
            EXPECT_FLOAT_EQ(record.max, c.rows[i].max) << c.rows[i].name;
        }
        // One sample every 25 ms over the run.
        EXPECT_EQ(file.getSamplePeriodMs(), 25);
        const float runSeconds = static_cast<float>(runs().first.ticks) * kTick;
        EXPECT_NEAR(static_cast<float>(file.getSampleCount()) * 0.025f, runSeconds, 0.1f);
        ASSERT_GE(file.getLapCount(), 1);
        const int distance = channelIndex(file, "Distance");
        ASSERT_GE(distance, 0);
        std::vector<float> samples(static_cast<std::size_t>(Tesmar::kMaxSamples));
        int count = 0;
        ASSERT_EQ(file.Get_Channel_Data(Tesmar::kMaxSamples, distance, 0, count, samples.data()), 0);
        ASSERT_GT(count, 1);
        // Run distance: the body's place down the strip plus the front tires' lead.
        EXPECT_NEAR(samples[0], car.startY + car.distanceOffset, 1.0f);
    }
}

// The largest value a channel of the log took.
float channelPeak(const VykTelemetry::KorvexFileDataLoggerTmFile& file, const char* name) {
    const int index = channelIndex(file, name);
    std::vector<float> samples(static_cast<std::size_t>(Tesmar::kMaxSamples));
    int count = 0;
    if (index < 0 || file.Get_Channel_Data(Tesmar::kMaxSamples, index, 0, count, samples.data()) != 0 || count < 1)
        return -1.0f;
    return *std::max_element(samples.begin(), samples.begin() + count);
}

// The pro-stock log follows the run: its top speed is the car's, and its gear channel climbs
// from first gear (1) by every upshift the driver made.
TEST(QuarterMile, ProStockLogShowsTheRunsTopSpeedAndGears) {
    const CarRecord& car = runs().first.cars[0];
    const std::string path = userLogOf(0);
    ASSERT_FALSE(path.empty());
    const VykTelemetry::KorvexFileDataLoggerTmFile file(path);
    ASSERT_GT(car.peakSpeed, 0.0f);
    EXPECT_NEAR(channelPeak(file, "Speed"), car.peakSpeed * kMphPerFtPerS, 1.0f);
    EXPECT_GT(car.upshifts, 0);
    EXPECT_FLOAT_EQ(channelPeak(file, "Gear"), 1.0f + static_cast<float>(car.upshifts));
}

// The converter makes one run file per lap of each user log, holding every channel of the log
// with its samples, readable by the chart viewer's archive.
TEST(QuarterMile, UserLogsConvertForTheChartViewer) {
    VykTelemetryTest::TempFolder data;
    const std::string root = data / "KorvexData/";
    for (const char* name : kClassNames)
        fs::create_directories(root + "Tarnwick/" + name);
    setenv("VYK_KORVEX_DATA", root.c_str(), 1);
    struct Unset {
        ~Unset() { unsetenv("VYK_KORVEX_DATA"); }
    } unset;
    for (int c = 0; c < kCars; ++c) {
        SCOPED_TRACE(kClassNames[c]);
        const std::string path = userLogOf(c);
        ASSERT_FALSE(path.empty());
        std::ostringstream errors;
        ASSERT_EQ(Tesmar::convertTelemetryRun({path, kClassNames[c], "0", "0"}, errors, errors), 0) << errors.str();
        const VykTelemetry::KorvexFileDataLoggerTmFile log(path);
        VykTelemetry::TmLapRecord lap;
        ASSERT_EQ(log.Lap_Record(0, lap), 0);
        const std::string run = root + "Tarnwick/" + kClassNames[c] + "/" + kClassNames[c] + "_L" +
                                Tesmar::lapSuffix(lap.lapKey) + ".kvx";
        ASSERT_TRUE(fs::exists(run)) << run;
        int header = 0;
        std::string configuration;
        double offset = 0.0;
        CUDataArchive archive(run.c_str(), CUDataArchive::kRead, header, configuration, offset);
        // The archive answers the configuration path as the viewer opens it, under the data root.
        const std::string configurationName = std::string("Tarnwick\\") + kClassNames[c] + ".kcg";
        EXPECT_TRUE(configuration.ends_with(configurationName)) << configuration;
        int channel = 0;
        while (archive.NextToken() == 0 || archive.NextToken() == 1) {
            std::string name, value;
            if (archive.NextToken() == 0) {
                archive.Tag(name, value);
                continue;
            }
            double period = 0.0, second = 0.0;
            std::vector<float> samples;
            archive.Channel(name, period, samples, second);
            VykTelemetry::TmChannelRecord record;
            ASSERT_EQ(log.getChannelDefinition(channel, record), 0);
            EXPECT_EQ(name, record.name) << channel;
            EXPECT_NEAR(period, 0.025, 1e-6) << name;
            EXPECT_FALSE(samples.empty()) << name;
            ++channel;
        }
        EXPECT_EQ(channel, log.getChannelCount());
    }
}

// --- The race itself: these need cars that start, launch and run the strip.

struct ClassBand {
    float minElapsed, maxElapsed;  // s, from leaving the stage beam to breaking the 1320 ft beam
    float minTrap, maxTrap;        // mph over the last 66 ft
};
const ClassBand kBands[kCars] = {{6.4f, 8.0f, 180.0f, 215.0f}, {3.6f, 6.0f, 250.0f, 340.0f}};

// Left-lane types of the across-lane beams in the order a run breaks them.
const int kBeamOrder[] = {0, 2, 4, 6, 8, 10, 12, 14, 16};

// Staged before the green, both start beams broken; then down the strip every beam of its lane
// in order to the 1320 ft beam, none skipped, each first broken later than the one before.
TEST(QuarterMile, EachCarStagesThenBreaksItsBeamsInOrderToTheFinish) {
    const RunResult& run = runs().first;
    for (int c = 0; c < kCars; ++c) {
        const CarRecord& car = run.cars[c];
        SCOPED_TRACE(car.descriptor);
        ASSERT_GT(car.launchTime, 0.0f) << "never staged";
        EXPECT_GE(firstBroken(car, laneBeam(c, 0)), 0.0f);
        EXPECT_LT(firstBroken(car, laneBeam(c, 0)), car.launchTime);
        EXPECT_GT(firstBroken(car, laneBeam(c, 2)), firstBroken(car, laneBeam(c, 0)));
        EXPECT_LT(firstBroken(car, laneBeam(c, 2)), car.launchTime);
        float previous = -1.0f;
        bool gap = false;
        int reached = -1;
        for (int left : kBeamOrder) {
            const float t = firstBroken(car, laneBeam(c, left));
            if (t < 0.0f) {
                gap = true;
                continue;
            }
            EXPECT_FALSE(gap) << "beam " << laneBeam(c, left) << " broken after an earlier one was skipped";
            EXPECT_GT(t, previous) << "beam " << laneBeam(c, left);
            previous = t;
            reached = left;
        }
        EXPECT_EQ(reached, 16) << "the 1320 ft beam";
    }
}

// Which beams a car's front tires hold broken just before time `at`, from its crossings.
struct FrontBeams {
    bool preStage = false, stage = false, guard = false;
};
FrontBeams frontBeamsBefore(const CarRecord& car, int c, float at) {
    constexpr int kFrontBit = 4;  // of a tire's position code
    int held[3] = {};
    for (const Crossing& crossing : car.crossings)
        if (crossing.time < at && (crossing.tireCode & kFrontBit) != 0)
            for (int k = 0; k < 3; ++k)
                if (crossing.beamType == laneBeam(c, 2 * k))
                    held[k] += crossing.broken ? 1 : -1;
    return {held[0] > 0, held[1] > 0, held[2] > 0};
}

// At the green each car stands staged on its front tires: pre-stage and stage broken, the guard
// beam just past the stage beam clear (a driver who overruns the stage beam would break it).
TEST(QuarterMile, EachCarStandsStagedOnItsFrontTiresAtTheGreen) {
    const RunResult& run = runs().first;
    for (int c = 0; c < kCars; ++c) {
        const CarRecord& car = run.cars[c];
        SCOPED_TRACE(car.descriptor);
        ASSERT_GT(car.launchTime, 0.0f) << "never staged";
        const FrontBeams beams = frontBeamsBefore(car, c, car.launchTime);
        EXPECT_TRUE(beams.preStage);
        EXPECT_TRUE(beams.stage);
        EXPECT_FALSE(beams.guard);
    }
}

// The top-fuel car burns out rolling from the grid; its automatic clutch frees the engine as the
// throttle closes, so the brakes stop it short of the beams, and it rolls in to stage: before
// the launch its front tires break the pre-stage beam and then the stage beam going forward,
// and never a beam going back.
TEST(QuarterMile, TopFuelBurnsOutShortOfTheBeamsThenRollsInToStage) {
    constexpr int kTopFuel = 1;
    constexpr int kFrontBit = 4;
    const CarRecord& car = runs().first.cars[kTopFuel];
    ASSERT_GT(car.launchTime, 0.0f);
    float preStaged = -1.0f, staged = -1.0f;
    int backwards = 0;
    for (const Crossing& x : car.crossings) {
        if (x.time >= car.launchTime || (x.tireCode & kFrontBit) == 0 || !x.broken)
            continue;
        if (x.direction != 0)
            ++backwards;
        if (x.beamType == laneBeam(kTopFuel, 0) && x.direction == 0 && preStaged < 0.0f)
            preStaged = x.time;
        if (x.beamType == laneBeam(kTopFuel, 2) && x.direction == 0 && staged < 0.0f)
            staged = x.time;
    }
    EXPECT_GT(preStaged, 0.0f) << "never pre-staged";
    EXPECT_GT(staged, preStaged) << "staged before pre-staging";
    EXPECT_EQ(backwards, 0) << "a beam broken going back";
}

// Past the finish each driver pulls the chute: the car's chute was asked to deploy, and the
// script ran to its end.
TEST(QuarterMile, EachDriverPullsTheChuteAfterTheFinish) {
    for (const CarRecord& car : runs().first.cars) {
        SCOPED_TRACE(car.descriptor);
        EXPECT_EQ(car.lastPhase, Phase::Done);
        EXPECT_TRUE(car.chuteAsked);
    }
}

// From the front tires leaving the stage beam to the 1320 ft beam, and over the last 66 ft, each
// class inside its broad band: a clutch that never passes the engine's torque or a drive line
// geared short of the class's speeds would fall out of it.
TEST(QuarterMile, ElapsedTimeAndTrapSpeedFitTheClass) {
    const RunResult& run = runs().first;
    for (int c = 0; c < kCars; ++c) {
        const CarRecord& car = run.cars[c];
        SCOPED_TRACE(car.descriptor);
        const float start = frontTireLeaves(car, laneBeam(c, 2), car.launchTime);
        const float finish = firstBroken(car, laneBeam(c, 16));
        const float trapStart = firstBroken(car, laneBeam(c, 14));
        ASSERT_GT(start, 0.0f);
        ASSERT_GT(finish, start);
        ASSERT_GT(finish, trapStart);
        const float elapsed = finish - start;
        const float trap = 66.0f / (finish - trapStart) * kMphPerFtPerS;
        EXPECT_GE(elapsed, kBands[c].minElapsed);
        EXPECT_LE(elapsed, kBands[c].maxElapsed);
        EXPECT_GE(trap, kBands[c].minTrap);
        EXPECT_LE(trap, kBands[c].maxTrap);
    }
}

} // namespace
