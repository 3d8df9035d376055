/*
 * Checks the timing beams from the registry through to the text written about them.
 * createRaceTimingBeams fills a process-wide registry, appendBeamCrossing queues crossings in a
 * second shared store, and flushBeamCrossings delivers them through the root event mux, where a
 * listener collects them for the checks. Because both stores outlive a test, the fixture empties
 * them on either side. The last test drives the whole path, stepping a body past the left lane's
 * beams and comparing the delivered times with a formula.
 */
#include "collision/analyzer_numerics.h"
#include "core/events/event_map.h"
#include "dynamics/support/fake_car.h"
#include "dynamics/vehicle/timing_beam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using VykDynamics::BeamCrossing;
using VykDynamics::TimingBeam;

namespace {

// Every test starts and ends with an empty registry and no pending crossings.
class TimingBeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // createRaceTimingBeams builds nothing while a beam exists, so one left over from an
        // earlier test would keep the full table from being laid.
        TimingBeam::destroyAll();
        VykDynamics::clearBeamCrossings();
    }
    void TearDown() override {
        TimingBeam::destroyAll();
        // A crossing refers to its beam by pointer, so queued entries must not outlive the beams
        // destroyed just above.
        VykDynamics::clearBeamCrossings();
    }
};

// Records every beam-crossing message in the order delivered.
struct CrossingListener {
    // The map is built with this listener's own address, so the listener must stay in place and
    // alive while crossings are flushed.
    VykEvent::EventMap<CrossingListener> map{&VykEvent::rootEventMux(), this};
    std::vector<VykDynamics::BeamCrossingMessage> received;
    CrossingListener() { map.addHandler(VykDynamics::BeamCrossingMessage::kTypeName, &CrossingListener::onCrossing); }
    void onCrossing(VykEvent::Event* event) {
        // The cast relies on the handler being registered for this message type alone. The message
        // is stored by value, so tests can read it after the flush.
        received.push_back(*static_cast<VykDynamics::BeamCrossingMessage*>(event));
    }
};

// A failure is reported at a line in this helper, not at the caller, so the table loop names its
// row with SCOPED_TRACE.
void expectPoint(const QmPoint3& p, float x, float y, float z) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, z);
}

} // namespace

// The beam table laid out by hand: start and end points, lateral range, name.
TEST_F(TimingBeamTest, RaceBeamsLieWhereTheStripTableSays) {
    struct Row { int type; const char* name; float d; float h; };
    // Types come in pairs at one distance, even for the left lane and odd for the right. The two
    // centre lines, 18 and 19, are checked after the loop, which brings the count to 20.
    const Row rows[] = {
        {0, "Pre Stage Beam", -0.667f, 0.208333f}, {1, "Pre Stage Beam", -0.667f, 0.208333f},
        {2, "Stage Beam", 0.0f, 0.208333f},        {3, "Stage Beam", 0.0f, 0.208333f},
        {4, "Guard Beam", 0.667f, 0.16667f},       {5, "Guard Beam", 0.667f, 0.16667f},
        {6, "60ft Beam", 60.0f, 0.875f},           {7, "60ft Beam", 60.0f, 0.875f},
        {8, "330ft Beam", 330.0f, 0.875f},         {9, "330ft Beam", 330.0f, 0.875f},
        {10, "660ft Beam", 660.0f, 0.875f},        {11, "660ft Beam", 660.0f, 0.875f},
        {12, "1000ft Beam", 1000.0f, 0.875f},      {13, "1000ft Beam", 1000.0f, 0.875f},
        {14, "1254ft Beam", 1254.0f, 0.875f},      {15, "1254ft Beam", 1254.0f, 0.875f},
        {16, "1320ft Beam", 1320.0f, 0.875f},      {17, "1320ft Beam", 1320.0f, 0.875f},
    };
    VykDynamics::createRaceTimingBeams();
    ASSERT_EQ(TimingBeam::getBeamCount(), 20);
    VykDynamics::createRaceTimingBeams();  // only when none exists
    ASSERT_EQ(TimingBeam::getBeamCount(), 20);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // getBeam takes an index, not a type. The two agree here because the registry is freshly
        // built; after a removal they part.
        const TimingBeam* beam = TimingBeam::getBeam(row.type);
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ(beam->getType(), row.type);
        EXPECT_STREQ(TimingBeam::getTypeName(row.type), row.name);
        EXPECT_FLOAT_EQ(beam->getHeight(), row.h);
        float low = 0.0f;
        float high = 0.0f;
        beam->getLateralRange(low, high);
        const auto& seg = beam->getSegment();
        // The left lane covers x from -31 to 0 and the right from 0 to 31. The head is the end
        // with the larger x in both, so the delta is the same: 0 - (-31) = 31 and 31 - 0 = 31.
        if (row.type % 2 == 0) {
            expectPoint(seg.getHead(), 0.0f, row.d, row.h);
            expectPoint(seg.getTail(), -31.0f, row.d, row.h);
            EXPECT_EQ(low, -31.0f);
            EXPECT_EQ(high, 0.0f);
        } else {
            expectPoint(seg.getHead(), 31.0f, row.d, row.h);
            expectPoint(seg.getTail(), 0.0f, row.d, row.h);
            EXPECT_EQ(low, 0.0f);
            EXPECT_EQ(high, 31.0f);
        }
        expectPoint(seg.getDelta(), 31.0f, 0.0f, 0.0f);  // start minus end
    }
    // The centre lines run along the lanes' inner edges, one foot either side of the centre.
    expectPoint(TimingBeam::getBeam(18)->getSegment().getHead(), -1.0f, -0.667f, 0.875f);
    expectPoint(TimingBeam::getBeam(18)->getSegment().getTail(), -1.0f, 1320.0f, 0.875f);
    expectPoint(TimingBeam::getBeam(19)->getSegment().getHead(), 1.0f, -0.667f, 0.875f);
    EXPECT_STREQ(TimingBeam::getTypeName(19), "Center Line");
    // Starting from 5 shows that the call really writes the zeros; starting from 0, a call that
    // left them untouched would pass.
    float low = 5.0f;
    float high = 5.0f;
    TimingBeam::getBeam(19)->getLateralRange(low, high);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 0.0f);
}

TEST_F(TimingBeamTest, RegistryAnswersNullOutOfRangeAndReindexesOnRemoval) {
    VykDynamics::createRaceTimingBeams();
    EXPECT_EQ(TimingBeam::getBeam(-1), nullptr);
    EXPECT_EQ(TimingBeam::getBeam(20), nullptr);
    // Deleting a beam directly also takes it out of the registry, and the later beams move down
    // one place.
    delete TimingBeam::getBeam(3);
    ASSERT_EQ(TimingBeam::getBeamCount(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(TimingBeam::getBeam(i)->getIndex(), i);
        // With type 3 gone, index 3 holds type 4 and index 18 holds type 19, while the first three
        // keep their places.
        EXPECT_EQ(TimingBeam::getBeam(i)->getType(), i < 3 ? i : i + 1);
    }
}

TEST_F(TimingBeamTest, FlushSendsCrossingsByOffsetKeepingAppendOrderOnTies) {
    VykDynamics::createRaceTimingBeams();
    CrossingListener listener;
    VykDynamicsTest::FakeCar car;
    // The first number is the offset within the step, which decides the order; the second is the
    // race time that goes with it. Offsets 0.004, 0.001 and 0.004 come out as types 7, 6, 8.
    VykDynamics::appendBeamCrossing(TimingBeam::getBeam(6), 0.004f, 1.004f, 0, true, &car, nullptr);
    VykDynamics::appendBeamCrossing(TimingBeam::getBeam(7), 0.001f, 1.001f, 0, true, &car, nullptr);
    VykDynamics::appendBeamCrossing(TimingBeam::getBeam(8), 0.004f, 1.004f, 1, false, &car, nullptr);
    VykDynamics::flushBeamCrossings();
    ASSERT_EQ(listener.received.size(), 3u);
    EXPECT_EQ(listener.received[0].beamType, 7);
    EXPECT_EQ(listener.received[1].beamType, 6);
    EXPECT_EQ(listener.received[2].beamType, 8);
    EXPECT_EQ(listener.received[2].direction, 1);
    EXPECT_EQ(listener.received[2].broken, 0);
    EXPECT_EQ(listener.received[0].car, &car);
    EXPECT_EQ(VykDynamics::getPendingBeamCrossingCount(), 3u) << "the flush keeps the count";
    // The flush does not empty the queue, so a new step has to clear it before appending.
    VykDynamics::clearBeamCrossings();
    VykDynamics::flushBeamCrossings();
    EXPECT_EQ(listener.received.size(), 3u) << "an empty step sends nothing";
}

TEST_F(TimingBeamTest, CrossingLinesSpellLaneBeamTireTimeAndDirection) {
    VykDynamics::createRaceTimingBeams();
    // The number given to a fake tire selects its position in the text: 5 and 6 are the fronts, 9
    // and 10 the rears, and 3 matches none of them.
    VykDynamicsTest::FakeTire leftFront(5);
    VykDynamicsTest::FakeTire rightFront(6);
    VykDynamicsTest::FakeTire leftRear(9);
    VykDynamicsTest::FakeTire rightRear(10);
    VykDynamicsTest::FakeTire odd(3);
    // Type 25 is beyond the last race beam, so neither a lane nor a name is found for it. As a
    // local it is destroyed before TearDown calls destroyAll.
    TimingBeam strayBeam(25, 31.0f, 1.0f);
    struct Row { TimingBeam* beam; VykDynamics::BaseTireInterface* tire; float time; int direction; bool broken; const char* text; };
    // A null tire reads as the car itself. Directions 0 to 3 have names and 4 falls through to
    // Unknown. Times print without trailing zeros, so 2.0f reads "2".
    const Row rows[] = {
        {TimingBeam::getBeam(6), nullptr, 1.25f, 0, true,
         "Left Lane 60ft Beam was Broken by the Car at 1.25 Seconds, moving Down Track. \n"},
        {TimingBeam::getBeam(15), &rightRear, 7.5f, 1, false,
         "Right Lane 1254ft Beam was Connected by the Right Rear Tire at 7.5 Seconds, moving Up Track. \n"},
        {TimingBeam::getBeam(18), &leftFront, 0.125f, 2, true,
         "Left Lane Center Line was Broken by the Left Front Tire at 0.125 Seconds, moving Right. \n"},
        {TimingBeam::getBeam(19), &rightFront, 2.0f, 3, true,
         "Right Lane Center Line was Broken by the Right Front Tire at 2 Seconds, moving Left. \n"},
        {TimingBeam::getBeam(1), &leftRear, 0.333333f, 4, true,
         "Right Lane Pre Stage Beam was Broken by the Left Rear Tire at 0.333333 Seconds, moving Unknown. \n"},
        {&strayBeam, &odd, 3.0f, 0, true,
         "Unknown Lane Unknown was Broken by the Unknown at 3 Seconds, moving Down Track. \n"},
    };
    for (const Row& row : rows) {
        BeamCrossing crossing;
        crossing.beam = row.beam;
        crossing.tire = row.tire;
        crossing.time = row.time;
        crossing.direction = row.direction;
        crossing.broken = row.broken ? 1 : 0;
        EXPECT_EQ(VykDynamics::formatBeamCrossing(crossing), row.text);
    }
}

TEST_F(TimingBeamTest, RaceLineMessageLineSpellsEveryField) {
    VykDynamics::RaceLineMessageFields message;
    message.category = 16;
    message.type = 1;
    // Line codes are numbered apart from beam types: 6 is the guard beam here, but the 60ft beam
    // in the registry.
    message.lineCode = 6;
    message.beamLane = 1;
    message.competitorLane = 0;
    message.connected = false;
    // Tire indices are separate too: 2 is the left rear, and 4 is already out of range.
    message.tireIndex = 2;
    message.direction = 0;
    message.orientation = 2;
    message.time = 4.5f;
    EXPECT_EQ(VykDynamics::formatLineCrossing(message),
              "Line Cross: Guard Beam Beam BrokenRight Lane Left Competitor\n\tLeft Rear Tire Direction Down Track "
              "Orientation Sideways Time 4.5 Seconds \n");
    message.lineCode = 17;
    message.tireIndex = 4;
    // Direction 2 means stopped in this message, whereas in a beam crossing it means moving right.
    message.direction = 2;
    message.orientation = 3;
    message.connected = true;
    message.beamLane = 0;
    message.competitorLane = 1;
    EXPECT_EQ(VykDynamics::formatLineCrossing(message),
              "Line Cross: Unknown Beam ConnectedLeft Lane Right Competitor\n\tUnknown Tire Direction Stopped "
              "Orientation Unknown Time 4.5 Seconds \n");
}

// Other game messages share category 16 or type 1 with the race line message; logging every one
// of them filled the beam log with misread fields during normal play.
TEST_F(TimingBeamTest, LineCrossingLogIgnoresMessagesSharingOnlyCategoryOrType) {
    VykDynamics::RaceLineMessageFields message;
    message.category = 16;
    message.type = 2;
    // Category 16 and type 1 must both match. Each half of the test gets one of them right, and
    // the answer is an empty string.
    EXPECT_EQ(VykDynamics::formatLineCrossing(message), "");
    message.category = 3;
    message.type = 1;
    EXPECT_EQ(VykDynamics::formatLineCrossing(message), "");
}

// A kinematic body slides down the left lane at constant acceleration from 60 ft/s one foot
// behind the stage line, stepped at 1/60 s; each step it appends the beams whose line its front
// passed, the time found by the linear-speed interpolation. Crossing times match the closed form
// t = (sqrt(v0² + 2 a (d - y0)) - v0) / a; the pre-stage and stage beams fall inside one step
// and the messages arrive in time order.
TEST_F(TimingBeamTest, KinematicBodyCrossesTheBeamsInTimeOrderAtTheClosedFormTimes) {
    VykDynamics::createRaceTimingBeams();
    CrossingListener listener;
    VykDynamicsTest::FakeCar car;
    const double accel = 40.0;  // ft/s²
    const double y0 = -1.0;     // ft
    const double v0 = 60.0;     // ft/s
    const float dt = 1.0f / 60.0f;
    double time = 0.0;
    // Tracks the most beams passed in one step. If it never reached 2, the messages would arrive
    // in order even without sorting.
    int maxInStep = 0;
    std::vector<float> expectedTimes;
    // The body passes 1320 ft after about 6.76 s, so ten seconds take it beyond the last beam.
    while (time < 10.0) {
        const double yStart = y0 + v0 * time + 0.5 * accel * time * time;
        const double yEnd = y0 + v0 * (time + dt) + 0.5 * accel * (time + dt) * (time + dt);
        int inStep = 0;
        VykDynamics::clearBeamCrossings();
        // Appended far beams first, so the flush must sort.
        for (int type = 16; type >= 0; type -= 2) {
            TimingBeam* beam = TimingBeam::getBeam(type);
            const double d = beam->getDistance();
            // The range leaves out its start and includes its end. One step's end is the next
            // one's start, so a beam lying exactly on the boundary is counted once.
            if (!(d > yStart && d <= yEnd))
                continue;
            const float fraction = static_cast<float>((d - yStart) / (yEnd - yStart));
            // The body speeds up within the step, so the share of distance covered is not the
            // share of time. In the first step the pre-stage beam lies 0.331 of the way along but
            // is reached after 0.332 of the step, about 0.0055 s.
            const float offset = VykCollision::timeFractionFromDistanceFraction(
                                     static_cast<float>(v0 + accel * time),
                                     static_cast<float>(v0 + accel * (time + dt)), dt,
                                     fraction) * dt;
            VykDynamics::appendBeamCrossing(beam, offset, static_cast<float>(time) + offset, 0, true, &car, nullptr);
            // Solves y0 + v0 t + a t²/2 = d for t. For the 60 ft beam: (sqrt(3600 + 80 * 61) - 60)
            // / 40, about 0.802 s.
            expectedTimes.push_back(static_cast<float>((std::sqrt(v0 * v0 + 2.0 * accel * (d - y0)) - v0) / accel));
            ++inStep;
        }
        maxInStep = std::max(maxInStep, inStep);
        VykDynamics::flushBeamCrossings();
        time += dt;
    }
    // Nine even types, 0 to 16, each crossed once. This must stop the test on failure, since the
    // loop below indexes both expected lists by message.
    ASSERT_EQ(listener.received.size(), 9u);
    EXPECT_GE(maxInStep, 2) << "two beams passed within one step";
    // Times were added far beam first within a step. A farther beam is reached later, so sorting
    // by time lines them up with the types in rising order.
    std::sort(expectedTimes.begin(), expectedTimes.end());
    const int expectedTypes[] = {0, 2, 4, 6, 8, 10, 12, 14, 16};
    for (std::size_t i = 0; i < listener.received.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listener.received[i].beamType, expectedTypes[i]);
        // The tolerance is 0.2 ms against a step of about 16.7 ms, so a time merely rounded to its
        // step would fail.
        EXPECT_NEAR(listener.received[i].time, expectedTimes[i], 2e-4f);
        if (i > 0) {
            EXPECT_LT(listener.received[i - 1].time, listener.received[i].time);
        }
    }
}
