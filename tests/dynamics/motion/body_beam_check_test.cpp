// A kinematic body slid down the left lane through the twenty race beams: every lane beam of
// its lane is broken by the body's front and connected again behind its rear, in time order,
// with the exact log lines, also where one long step carries the whole box across a beam.

#include "core/events/event_map.h"
#include "dynamics/motion/body.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/motion/body_beam_check.h"
#include "dynamics/vehicle/timing_beam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using VykDynamics::Body;
using VykDynamics::TimingBeam;

// Every message in the order delivered.
struct BeamListener {
    VykEvent::EventMap<BeamListener> map{&VykEvent::rootEventMux(), this};
    std::vector<VykDynamics::BeamCrossingMessage> received;
    BeamListener() { map.addHandler(VykDynamics::BeamCrossingMessage::kTypeName, &BeamListener::onCrossing); }
    void onCrossing(VykEvent::Event* event) {
        received.push_back(*static_cast<VykDynamics::BeamCrossingMessage*>(event));
    }
};

// The constants of the run: 128 ft/s from 12 ft behind the stage line, steps of 1/64 s except
// two quarter-second steps that carry the 16 ft box across the 60 ft and the 660 ft beams.
constexpr float kSpeed = 128.0f;       // ft/s
constexpr float kStartY = -12.0f;      // ft
constexpr float kLaneX = -6.0f;        // ft, the left lane
constexpr float kHalfLength = 8.0f;    // ft
constexpr float kShortStep = 1.0f / 64.0f;
constexpr float kLongStep = 0.25f;
constexpr float kLongStepStarts[] = {27.0f / 64.0f, 328.0f / 64.0f};

struct BeamRunResult {
    std::vector<VykDynamics::BeamCrossingMessage> messages;
    std::string log;
    int longStepCrossings = 0;
};

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

BeamRunResult slideDownTheStrip() {
    BeamRunResult result;
    TimingBeam::destroyAll();
    VykDynamics::createRaceTimingBeams();
    VykDynamics::BeamCrossingLog::addUser();
    BeamListener listener;
    VykDynamicsTest::FakeCar car;
    Body body;
    const float velocity[3] = {0.0f, kSpeed, 0.0f};
    body.setVector(Body::kWorldVelocity, velocity);
    body.pose().t[0] = kLaneX;
    body.pose().t[1] = kStartY;
    VykDynamics::BodyBeamCheck check(body, &car);
    const float centre[3] = {0.0f, 0.0f, 0.5f};
    const float half[3] = {2.5f, kHalfLength, 0.4f};  // bottom 0.1 ft above the strip
    check.setBox(centre, half);
    float time = 0.0f;
    while (time < 11.0f) {
        float dt = kShortStep;
        for (float start : kLongStepStarts)
            if (time == start)
                dt = kLongStep;
        time += dt;
        body.pose().t[1] = kStartY + kSpeed * time;  // kinematic: placed, not integrated
        VykDynamics::clearBeamCrossings();
        check.check(dt, time);
        if (dt == kLongStep)
            result.longStepCrossings += int(VykDynamics::getPendingBeamCrossingCount());
        VykDynamics::flushBeamCrossings();
    }
    VykDynamics::BeamCrossingLog::removeUser();
    TimingBeam::destroyAll();
    VykDynamics::clearBeamCrossings();
    result.messages = listener.received;
    result.log = readAll(std::filesystem::path("logs") / "beamcrossings.txt");
    return result;
}

class BodyBeamCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/beamrunXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        std::filesystem::create_directory("logs");
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::filesystem::path previous;
};

// The crossing times in closed form: the front reaches a beam at d when 8 ft short of it, the
// rear leaves it 8 ft past it.
TEST_F(BodyBeamCheckTest, SlidingBodyBreaksAndReconnectsEveryLaneBeamInTimeOrderWithTheExactLogLines) {
    const BeamRunResult run = slideDownTheStrip();
    const struct {
        int type;
        const char* name;
        double distance;
    } beams[] = {{0, "Pre Stage Beam", -0.667}, {2, "Stage Beam", 0.0},   {4, "Guard Beam", 0.667},
                 {6, "60ft Beam", 60.0},        {8, "330ft Beam", 330.0}, {10, "660ft Beam", 660.0},
                 {12, "1000ft Beam", 1000.0},   {14, "1254ft Beam", 1254.0}, {16, "1320ft Beam", 1320.0}};
    struct Expected {
        double time;
        int type;
        bool broken;
        const char* name;
    };
    std::vector<Expected> expected;
    for (const auto& beam : beams) {
        const double ahead = double(kHalfLength) + double(kStartY);
        expected.push_back({(beam.distance - ahead) / kSpeed, beam.type, true, beam.name});
        expected.push_back({(beam.distance - double(kStartY) + kHalfLength) / kSpeed, beam.type, false, beam.name});
    }
    std::stable_sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) { return a.time < b.time; });

    ASSERT_EQ(run.messages.size(), expected.size());
    std::string crossingLines;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& m = run.messages[i];
        EXPECT_EQ(m.beamType, expected[i].type);
        EXPECT_EQ(m.broken, expected[i].broken ? 1 : 0);
        EXPECT_EQ(m.direction, VykDynamics::kDownTrack);
        EXPECT_EQ(m.tire, nullptr);
        EXPECT_NEAR(m.time, expected[i].time, 2e-5);
        if (i > 0) {
            EXPECT_LE(run.messages[i - 1].time, m.time);
        }
        std::ostringstream line;
        line << "Left Lane " << expected[i].name << " was " << (expected[i].broken ? "Broken" : "Connected")
             << " by the Car at " << float(expected[i].time) << " Seconds, moving Down Track. \n";
        crossingLines += line.str();
    }
    EXPECT_EQ(run.longStepCrossings, 4) << "both passed beams: broken and connected within the step";

    // The log: the crossing lines exactly, each step's time-ratio lines before them.
    std::istringstream log(run.log);
    std::string line, logCrossings;
    int ratioLines = 0;
    while (std::getline(log, line)) {
        const std::string prefix = "timeRatio after accel adjust= ";
        if (line.compare(0, prefix.size(), prefix) == 0) {
            const float ratio = std::strtof(line.c_str() + prefix.size(), nullptr);
            EXPECT_GE(ratio, 0.0f);
            EXPECT_LE(ratio, 1.0f);
            ++ratioLines;
        } else {
            logCrossings += line + "\n";
        }
    }
    EXPECT_EQ(ratioLines, int(expected.size()));
    EXPECT_EQ(logCrossings, crossingLines);
}

TEST_F(BodyBeamCheckTest, SecondRunIsBitIdentical) {
    const BeamRunResult first = slideDownTheStrip();
    const BeamRunResult second = slideDownTheStrip();
    ASSERT_EQ(first.messages.size(), second.messages.size());
    for (std::size_t i = 0; i < first.messages.size(); ++i) {
        EXPECT_EQ(std::memcmp(&first.messages[i].time, &second.messages[i].time, sizeof(float)), 0) << i;
        EXPECT_EQ(std::memcmp(&first.messages[i].offset, &second.messages[i].offset, sizeof(float)), 0) << i;
    }
    EXPECT_EQ(first.log, second.log);
}

// After a reset the first check only collects: a box resting across the stage beams reports
// nothing, and one connected record follows when it leaves them.
TEST_F(BodyBeamCheckTest, ResetTakesTheTouchingBeamsWithoutReportingThem) {
    TimingBeam::destroyAll();
    VykDynamics::createRaceTimingBeams();
    VykDynamicsTest::FakeCar car;
    Body body;
    body.pose().t[0] = kLaneX;
    VykDynamics::BodyBeamCheck check(body, &car);
    const float centre[3] = {0.0f, 0.0f, 0.5f};
    const float half[3] = {2.5f, kHalfLength, 0.4f};
    check.setBox(centre, half);
    check.markReset();
    VykDynamics::clearBeamCrossings();
    check.check(kShortStep, kShortStep);
    EXPECT_EQ(check.getContactCount(), 3) << "pre-stage, stage and guard beams";
    EXPECT_EQ(VykDynamics::getPendingBeamCrossingCount(), 0u);
    const float velocity[3] = {0.0f, 64.0f, 0.0f};
    body.setVector(Body::kWorldVelocity, velocity);
    body.pose().t[1] = 9.0f;  // rear past the guard beam, so all three connect
    VykDynamics::clearBeamCrossings();
    check.check(kShortStep * 9.0f, 10.0f * kShortStep);
    EXPECT_EQ(VykDynamics::getPendingBeamCrossingCount(), 3u);
    for (const auto& crossing : VykDynamics::getPendingBeamCrossings())
        EXPECT_EQ(crossing.broken, 0);
    TimingBeam::destroyAll();
    VykDynamics::clearBeamCrossings();
}

// A beam lying exactly on the box's front face at the end of one step does not count as
// touching then; when the next step takes it inside, no face crossing can be placed and the
// crossing used to be dropped. It is now reported at the start of the step.
TEST_F(BodyBeamCheckTest, BeamOnTheFrontFaceAtTheStepStartIsStillReportedAsBroken) {
    TimingBeam::destroyAll();
    VykDynamics::createRaceTimingBeams();
    VykDynamicsTest::FakeCar car;
    Body body;
    const float velocity[3] = {0.0f, 64.0f, 0.0f};
    body.setVector(Body::kWorldVelocity, velocity);
    body.pose().t[0] = kLaneX;
    body.pose().t[1] = 60.0f - kHalfLength;  // front face exactly on the 60 ft beam
    VykDynamics::BodyBeamCheck check(body, &car);
    const float centre[3] = {0.0f, 0.0f, 0.5f};
    const float half[3] = {2.5f, kHalfLength, 0.4f};
    check.setBox(centre, half);
    check.markReset();
    VykDynamics::clearBeamCrossings();
    check.check(kShortStep, 1.0f);
    ASSERT_EQ(check.getContactCount(), 0);
    body.pose().t[1] += 1.0f;
    VykDynamics::clearBeamCrossings();
    check.check(kShortStep, 1.0f + kShortStep);
    ASSERT_EQ(VykDynamics::getPendingBeamCrossingCount(), 1u);
    const VykDynamics::BeamCrossing& crossing = VykDynamics::getPendingBeamCrossings()[0];
    EXPECT_EQ(crossing.beam->getType(), 6);
    EXPECT_EQ(crossing.broken, 1);
    EXPECT_EQ(crossing.offset, 0.0f);
    EXPECT_EQ(crossing.time, 1.0f);
    TimingBeam::destroyAll();
    VykDynamics::clearBeamCrossings();
}

// A level box rising over a lane beam within one long step: at the end its bottom is above the
// beam, so the bottom-edge formula would divide by the edge's zero height difference and give
// no usable time. The centre line places the crossing instead: the box reaches the 60 ft beam
// halfway through the step, still below the beam's height, and reports a broken and a
// connected record within the step, broken first.
TEST_F(BodyBeamCheckTest, LevelBoxRisingOverABeamWithinOneStepIsTimedByItsCentreLine) {
    TimingBeam::destroyAll();
    VykDynamics::createRaceTimingBeams();
    VykDynamicsTest::FakeCar car;
    Body body;
    constexpr float kStep = 0.25f;
    const float velocity[3] = {0.0f, 160.0f, 3.6f};  // 40 ft along and 0.9 ft up over the step
    body.setVector(Body::kWorldVelocity, velocity);
    body.pose().t[0] = kLaneX;
    body.pose().t[1] = 40.0f;
    body.pose().t[2] = 0.0f;
    VykDynamics::BodyBeamCheck check(body, &car);
    const float centre[3] = {0.0f, 0.0f, 0.5f};
    const float half[3] = {2.5f, 2.0f, 0.4f};  // bottom 0.1 ft above the strip, 4 ft long
    check.setBox(centre, half);
    check.markReset();
    VykDynamics::clearBeamCrossings();
    check.check(kShortStep, 1.0f);
    ASSERT_EQ(check.getContactCount(), 0);
    body.pose().t[1] = 80.0f;
    body.pose().t[2] = 0.9f;  // bottom at 1.0 ft, above the 0.875 ft beam
    VykDynamics::clearBeamCrossings();
    check.check(kStep, 1.0f + kStep);
    ASSERT_EQ(VykDynamics::getPendingBeamCrossingCount(), 2u);
    const VykDynamics::BeamCrossing& broken = VykDynamics::getPendingBeamCrossings()[0];
    const VykDynamics::BeamCrossing& connected = VykDynamics::getPendingBeamCrossings()[1];
    EXPECT_EQ(broken.broken, 1);
    EXPECT_EQ(connected.broken, 0);
    EXPECT_EQ(broken.beam, connected.beam);
    EXPECT_FLOAT_EQ(broken.beam->getDistance(), 60.0f);
    for (const VykDynamics::BeamCrossing* c : {&broken, &connected}) {
        EXPECT_TRUE(std::isfinite(c->time));
        EXPECT_GE(c->time, 1.0f);
        EXPECT_LE(c->time, 1.0f + kStep);
    }
    EXPECT_LT(broken.time, connected.time);
    // The front face reaches the beam 2 ft before the centre does: about 1.0 + 0.1125 s.
    EXPECT_NEAR(broken.time, 1.0f + (18.0f / 160.0f), 0.02f);
    TimingBeam::destroyAll();
    VykDynamics::clearBeamCrossings();
}

} // namespace
