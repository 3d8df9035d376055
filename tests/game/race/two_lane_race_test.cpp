// A whole two-lane race run headless through race control: the season's event begins the race,
// two scripted drivers post their cars' line crossings as the line-crossing manager would (into
// the burnout, backing out, pre-stage and stage, the launch after the ambers, the timing lines,
// the exit), the real light tree starts them, the monitor times them, the marshal judges, the
// race logs each slip to Logs\TimeSlip.txt and closes with Points.txt. Variants: a foul start
// and a centre-line crossing.
#include "content/single_player_settings.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_marshall.h"
#include "game/race/race_schedule.h"
#include "game/race/season.h"
#include "online/race_control_game.h"
#include "platform/clock/local_time.h"
#include "race_fixture.h"
#include "support/test_paths.h"
#include "track/tree.h"
#include "game/race/sample_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

using VykVORNX::Competitor;
using VykVORNX::INVALID_TIME;
using VykVORNX::Race;
using VykVORNX::RaceEvent;
using VykVORNX::Season;
using VykVORNX::TimeSlip;

namespace RaceTest {

namespace {

// One lane's scripted car: times are seconds of the race clock; `launch` is the reaction from
// the ambers, the splits are from the start of the run.
struct Script {
    int lane = 0;
    float stagger = 0.0f;  // s, how much later than the other lane it does everything
    float launch = 0.5f;
    float splits[4] = {1.0f, 2.5f, 3.75f, 5.0f};  // 60, 330, 660, 1000 ft
    float trap = 6.25f;                            // 1254 ft
    float finish = 6.5f;                           // 1320 ft
    float centreLineAt = -1.0f;                    // crosses the centre line this long after the start
    float centreLineInBurnout = -1.0f;             // crosses it this long after its burnout began
    bool leavesTheStrip = true;                    // leaves the strip 3 s after its finish
    // Never backs out of its burnout: drives on from it down the strip, crosses the finish line
    // this long after its burnout began (each edge of the beam as the line-crossing manager
    // posts a dragster's: the front, the rear and the body leaving it) and leaves the strip.
    float drivesOffFromTheBurnout = -1.0f;
};

} // namespace

// Race screens that note when the race first hands them the slips and first offers the bar's
// buttons: the number of race messages delivered by then and the race clock's time.
struct ResultsWatch : VykTest::QuietRaceScreens {
    struct Moment {
        int message = -1;
        float time = -1.0f;
    };
    ResultsWatch(const std::vector<VORNXMessage>* messages, VykTime::Clock* clock) : messages(messages), clock(clock) {}
    void displayTimeSlip(Competitor* c, TimeSlip* slip) override {
        note(slips);
        if (c != nullptr && slip != nullptr) {
            shownElapsed[c->getNumber()] = slip->elapsedTime;
            if (slip->elapsedTime != INVALID_TIME && firstTimedShown.count(c->getNumber()) == 0)
                firstTimedShown[c->getNumber()] = int(messages->size());
        }
    }
    void enableAdvance() override { note(advance); }
    void note(Moment& moment) const {
        if (moment.message < 0)
            moment = {int(messages->size()), clock->getElapsed()};
    }
    const std::vector<VORNXMessage>* messages;
    VykTime::Clock* clock;
    Moment slips, advance;
    std::map<int, float> shownElapsed;  // by competitor number: the elapsed time last shown
    std::map<int, int> firstTimedShown;  // by competitor number: race messages delivered when first shown timed
};

class TwoLaneRaceTest : public RaceControlTest {
protected:
    void SetUp() override {
        RaceControlTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        VykPlatform::setWallClock(&wallClock);
        folder = std::filesystem::temp_directory_path() / ("vyk_race_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setMode(VykVORNX::GameMode::SingleEvent);
        season = std::make_unique<Season>();
        player = new Competitor(3, nullptr, "Tessa North", "", 0, true, false, std::nullopt);
        rival = new Competitor(3, nullptr, "Rook Adair", "network car", 7, false, false, std::nullopt);
        for (Competitor* c : {player, rival}) {
            c->setActive(true);
            season->addCompetitor(c);
        }
        season->addEvent(VykRaceTest::sampleTrack(), false);
    }
    void TearDown() override {
        season.reset();
        Competitor::deleteAll();
        VykPlatform::setWallClock(nullptr);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        RaceControlTest::TearDown();
    }

    // The clean race the slip and points goldens hold: the left lane on the default script, the
    // right a quarter second later, slower off the line and down the strip; the season points
    // carried over from earlier events.
    void runCleanRace() {
        Script left;
        Script right;
        right.lane = 1;
        right.stagger = 0.25f;
        right.launch = 0.625f;
        right.trap = 6.5f;
        right.finish = 6.875f;
        player->setSeasonPoints(12.5f);
        rival->setSeasonPoints(40.0f);
        runRace(left, right);
    }

    // Runs the event's first race with the two scripts until it has closed (or 60 s passed).
    void runRace(const Script& left, const Script& right) {
        RaceEvent& event = *season->getCurrentEvent();
        event.begin();
        race = event.getSchedule()->getRace(0);
        ASSERT_NE(race, nullptr);
        ASSERT_TRUE(race->needsDriving());
        if (playerOnTheRight)
            race->swapLanes();
        if (onBegun)
            onBegun();
        const Script* scripts[2] = {&left, &right};
        float start[2] = {-1.0f, -1.0f};
        std::vector<std::pair<float, std::function<void()>>> due;
        for (int lane = 0; lane < 2; ++lane) {
            const Script& s = *scripts[lane];
            const float d = s.stagger;
            due.push_back({1.0f + d, [=, this] { cross(RM::STAGE_BEAM, lane, lane, RM::BROKEN, now()); }});
            due.push_back({1.2f + d, [=, this] { cross(RM::STAGE_BEAM, lane, lane, RM::CONNECTED, now()); }});
            if (s.centreLineInBurnout > 0.0f)
                due.push_back({1.0f + d + s.centreLineInBurnout, [=, this] { cross(RM::CENTER_LINE, 1 - lane, lane, RM::BROKEN, now()); }});
            if (s.drivesOffFromTheBurnout > 0.0f) {
                const float f = 1.0f + d + s.drivesOffFromTheBurnout;
                due.push_back({f, [=, this] { cross(RM::LINE_1320FT, lane, lane, RM::BROKEN, now()); }});
                for (float edge : {0.1f, 0.15f, 0.2f})
                    due.push_back({f + edge, [=, this] { cross(RM::LINE_1320FT, lane, lane, RM::CONNECTED, now()); }});
                due.push_back({f + 2.0f, [=, this] { cross(RM::TRACK_EXIT, RM::NO_LANE, lane, RM::BROKEN, now(), RM::BODY); }});
                continue;
            }
            due.push_back({3.0f + d, [=, this] { cross(RM::PRE_STAGE_BEAM, lane, lane, RM::CONNECTED, now(), 0, RM::UP_TRACK); }});
            due.push_back({5.0f + d, [=, this] { cross(RM::PRE_STAGE_BEAM, lane, lane, RM::BROKEN, now()); }});
            due.push_back({5.5f + d, [=, this] { cross(RM::STAGE_BEAM, lane, lane, RM::BROKEN, now()); }});
        }
        ranToClose = false;
        for (int tick = 0; tick < 60 * 60 && !ranToClose; ++tick) {
            master->advance(1.0f / 60.0f);
            const float t = now();
            for (auto it = due.begin(); it != due.end();) {
                if (it->first <= t) {
                    auto action = it->second;
                    it = due.erase(it);
                    action();
                } else {
                    ++it;
                }
            }
            for (int lane = 0; lane < 2; ++lane) {
                VykVORNX::RaceMarshall* marshal = race->getMarshall();
                if (start[lane] >= 0.0f || marshal == nullptr || !marshal->getTree()->isAmberLit(lane))
                    continue;
                const Script& s = *scripts[lane];
                const float s0 = t + s.launch;
                start[lane] = s0;
                due.push_back({s0, [=, this] { cross(RM::STAGE_BEAM, lane, lane, RM::CONNECTED, s0); }});
                const std::uint16_t lines[4] = {RM::LINE_60FT, RM::LINE_330FT, RM::LINE_660FT, RM::LINE_1000FT};
                for (int i = 0; i < 4; ++i)
                    due.push_back({s0 + s.splits[i], [=, this] { cross(lines[i], lane, lane, RM::BROKEN, s0 + s.splits[i]); }});
                due.push_back({s0 + s.trap, [=, this] { cross(RM::LINE_1254FT, lane, lane, RM::BROKEN, s0 + s.trap); }});
                due.push_back({s0 + s.finish, [=, this] { cross(RM::LINE_1320FT, lane, lane, RM::BROKEN, s0 + s.finish); }});
                due.push_back({s0 + s.finish + 0.1f, [=, this] { cross(RM::LINE_1320FT, lane, lane, RM::CONNECTED, s0 + s.finish + 0.1f); }});
                if (s.centreLineAt >= 0.0f)
                    due.push_back({s0 + s.centreLineAt, [=, this] { cross(RM::CENTER_LINE, 1 - lane, lane, RM::BROKEN, s0 + s.centreLineAt); }});
                if (s.leavesTheStrip)
                    due.push_back({s0 + s.finish + 3.0f, [=, this] { cross(RM::TRACK_EXIT, RM::NO_LANE, lane, RM::BROKEN, now(), RM::BODY); }});
            }
            season->advanceEvent();
            if (eachTick)
                eachTick();
            if (whileJudgedOnTheStrip && race->isResultDecided() && !race->isOver())
                std::exchange(whileJudgedOnTheStrip, nullptr)();
            if (!event.getSchedule()->isInProgress() && event.getSchedule()->getRace(0) == race && race->isOver())
                ranToClose = true;
        }
        amberLit[0] = start[0] >= 0.0f;
        amberLit[1] = start[1] >= 0.0f;
    }

    std::string read(const char* name) {
        std::ifstream in(name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Each block of the time-slip log as "<competitor id> <last race won>", in the order written.
    std::vector<std::string> loggedResults() {
        std::istringstream log(read("Logs/TimeSlip.txt"));
        std::vector<std::string> blocks;
        std::string won;
        for (std::string line; std::getline(log, line);) {
            const auto value = [&](const char* label) {
                return line.rfind(label, 0) == 0 ? line.substr(22, line.size() - 23) : std::string();
            };
            if (!value("Last race won:").empty())
                won = value("Last race won:");
            else if (!value("This Competitor's ID:").empty())
                blocks.push_back(value("This Competitor's ID:") + " " + won);
        }
        return blocks;
    }
    std::string golden(const char* name) {
        const auto bytes = VykTest::readFixture(std::string("race/") + name);
        return std::string(bytes.begin(), bytes.end());
    }

    VykPlatform::FakeWallClock wallClock{1797054780};  // Sat Dec 12 05:53:00 2026 UTC
    std::filesystem::path folder, previous;
    std::unique_ptr<Season> season;
    Competitor* player = nullptr;
    Competitor* rival = nullptr;
    Race* race = nullptr;
    bool ranToClose = false;
    bool playerOnTheRight = false;  // runRace gives the player the right lane
    bool amberLit[2] = {false, false};
    // Called once in runRace as the race has been judged and is still on the strip.
    std::function<void()> whileJudgedOnTheStrip;
    std::function<void()> onBegun;   // called in runRace once the race has begun, lanes chosen
    std::function<void()> eachTick;  // called in runRace after each tick of the season
};

TEST_F(TwoLaneRaceTest, BothLanesStageLaunchAfterTheAmbersAndAreTimedLoggedAndJudged) {
    runCleanRace();
    ASSERT_TRUE(amberLit[0] && amberLit[1]);
    ASSERT_TRUE(ranToClose);
    const TimeSlip* a = player->getCurrentTimeSlip();
    const TimeSlip* b = rival->getCurrentTimeSlip();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(a->reactionTime, 0.5f, 1e-4f);
    EXPECT_NEAR(a->time60, 1.0f, 1e-4f);
    EXPECT_NEAR(a->time1000, 5.0f, 1e-4f);
    EXPECT_NEAR(a->elapsedTime, 6.5f, 1e-4f);
    EXPECT_NEAR(a->speed, 180.0f, 0.01f);
    EXPECT_NEAR(b->reactionTime, 0.625f, 1e-4f);
    EXPECT_NEAR(b->elapsedTime, 6.875f, 1e-4f);
    EXPECT_NEAR(b->speed, 120.0f, 0.01f);
    EXPECT_EQ(race->getWinner(), player);
    EXPECT_TRUE(a->won);
    EXPECT_FALSE(b->won);
    EXPECT_EQ(read("Logs/TimeSlip.txt"), golden("two_lane_timeslip.txt"));
    EXPECT_EQ(read("Points.txt"), golden("two_lane_points.txt"));
}

// The slips went to a "Logs" folder made beside the run folder's shipped "logs" (where the
// telemetry and the exception log go): the game's names find the folder under any case.
TEST_F(TwoLaneRaceTest, TimeSlipsGoToTheShippedLogsFolderNotANewOneBesideIt) {
    std::filesystem::create_directory(folder / "logs");
    runCleanRace();
    ASSERT_TRUE(ranToClose);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Points.txt", "logs"}));
    EXPECT_EQ(read("logs/TimeSlip.txt"), golden("two_lane_timeslip.txt"));
    EXPECT_EQ(read("Points.txt"), golden("two_lane_points.txt"));
}

TEST_F(TwoLaneRaceTest, LeavingBeforeTheGreenIsAFoulStartThatLosesTheRace) {
    Script left;
    left.launch = 0.25f;  // the green lights 0.4 s after the ambers
    Script right;
    right.lane = 1;
    right.launch = 0.625f;
    right.trap = 6.5f;
    right.finish = 6.875f;  // slower, but clean
    runRace(left, right);
    ASSERT_TRUE(ranToClose);
    const TimeSlip* a = player->getCurrentTimeSlip();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->foulTime, INVALID_TIME);
    EXPECT_EQ(a->getFoulMargin(), INVALID_TIME);  // the fouled lane's green never lit: no margin
    EXPECT_EQ(race->getWinner(), rival);
    bool foul = false;
    for (const VORNXMessage& m : recorder.messages)
        foul = foul || (m.type == RM::LANE_RESULT && m.code == RM::FOUL_START && m.lane == 0);
    EXPECT_TRUE(foul);
    // Both slips are logged with the result: the first over the line lost, the winner came second.
    EXPECT_EQ(loggedResults(), (std::vector<std::string>{"0 false", "7 true"}));
}

TEST_F(TwoLaneRaceTest, CrossingTheCentreLineDisqualifiesTheFasterCar) {
    Script left;
    left.centreLineAt = 3.0f;
    Script right;
    right.lane = 1;
    right.trap = 6.5f;
    right.finish = 6.875f;
    runRace(left, right);
    ASSERT_TRUE(ranToClose);
    EXPECT_EQ(race->getWinner(), rival);
    EXPECT_EQ(recorder.results(), (std::vector<std::string>{"DQ 0"}));
    const TimeSlip* a = player->getCurrentTimeSlip();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->foulTime, INVALID_TIME);
    EXPECT_FALSE(a->won);
    EXPECT_EQ(loggedResults(), (std::vector<std::string>{"0 false", "7 true"}));
}

// A disqualified lane never holds the other. The left car drives on from its burnout down the
// strip, never staged: it is disqualified at the finish line and leaves the strip while the
// computer in the right lane is still on its way to the line (it stages 20 s later). The right
// lane is started alone, raced, timed and wins, and each lane's slip is logged once, though the
// left car's finish-line beam posted three connected edges. (The car leaving the strip took both
// lanes of the tree out of use and started the run-out that ended the race 20 s later: the
// staged computer never got its start, no slip of its own was logged, no winner; and every
// connected edge logged the left lane's slip again.)
// A driver that does nothing: what the test looks at is whether the player still has it.
struct IdleDriver : VykTrack::CarDriver {
    IdleDriver() : CarDriver("Test", "", nullptr) {}
    void tick() override {}
};

// The player's car crossing into the other lane before that lane's run is taken from its driver
// and held where it is (throttle off, brake on), out of the run to come: driven on, it rolled
// down the strip into the computer's run. Crossing at speed with both runs under way, it is
// left to its driver, who is still braking it. (Held by the state of its own lane, out by then,
// the car was never held and the computer ran 10.756 s beside it.)
class CentreLineHoldTest : public TwoLaneRaceTest {
protected:
    // The player (left) crosses the centre line `inBurnout` s into its burnout or `inRun` s into
    // its run (negative: not then); the rival's run comes after, or beside the player's.
    void crossOver(float inBurnout, float inRun, bool held) {
        Script left;
        left.centreLineInBurnout = inBurnout;
        left.centreLineAt = inRun;
        Script right;
        right.lane = 1;
        right.stagger = inBurnout > 0.0f ? 5.0f : 0.25f;
        onBegun = [this] { player->setDriver(std::make_unique<IdleDriver>()); };
        int crossedWithDriver = -1;  // 1: still driven the tick the crossing was judged, 0: held
        eachTick = [&] {
            if (crossedWithDriver < 0 && race->getMarshall() != nullptr && race->getMarshall()->crossedCentreLine(0))
                crossedWithDriver = player->getDriver() != nullptr ? 1 : 0;
        };
        runRace(left, right);
        eachTick = nullptr;
        ASSERT_TRUE(ranToClose);
        ASSERT_GE(crossedWithDriver, 0) << "the centre line was crossed";
        EXPECT_EQ(crossedWithDriver == 0, held);
        EXPECT_EQ(race->getWinner(), rival);
    }
};

TEST_F(CentreLineHoldTest, ACarOverTheCentreLineBeforeTheOtherLanesRunIsHeldOutOfIt) { crossOver(0.5f, -1.0f, true); }

TEST_F(CentreLineHoldTest, ACarOverTheCentreLineBesideTheOtherLanesRunIsLeftToItsDriver) { crossOver(-1.0f, 1.0f, false); }

// The player's car runs its run but never reaches the finish line (stopped short of it), beside
// an opponent whose own game judges its lane and whose car finishes: as race control ends the
// run, the player's lane, the one lane this game judges, is timed out, and the opponent's is
// left as its finish made it, the winner. (Given to the other lane, the time-out left the
// player's lane unjudged, its slip plain dashes as if it had never raced.)
TEST_F(TwoLaneRaceTest, AsTheRunEndsTheLaneThisGameJudgesIsTimedOutNotTheOpponents) {
    Script left;
    left.finish = 1000.0f;  // never within the race
    left.leavesTheStrip = false;
    Script right;
    right.lane = 1;
    right.stagger = 0.25f;
    runRace(left, right);
    ASSERT_TRUE(ranToClose);
    const VykVORNX::TimeSlip* slip = player->getCurrentTimeSlip();
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->elapsedTime, INVALID_TIME);
    EXPECT_NE(slip->foulTime, INVALID_TIME) << "the player's lane timed out";
    EXPECT_FALSE(slip->won);
    ASSERT_NE(rival->getCurrentTimeSlip(), nullptr);
    EXPECT_NE(rival->getCurrentTimeSlip()->elapsedTime, INVALID_TIME);
    EXPECT_EQ(rival->getCurrentTimeSlip()->foulTime, INVALID_TIME) << "the opponent's lane left as its finish made it";
    EXPECT_EQ(race->getWinner(), rival);
}

TEST_F(TwoLaneRaceTest, ADisqualifiedLaneThatLeftTheStripNeverHoldsTheOtherLanesRun) {
    Script left;
    left.drivesOffFromTheBurnout = 6.0f;
    Script right;
    right.lane = 1;
    right.stagger = 20.0f;
    runRace(left, right);
    ASSERT_TRUE(ranToClose);
    EXPECT_FALSE(amberLit[0]);
    EXPECT_TRUE(amberLit[1]) << "the right lane started alone";
    const TimeSlip* b = rival->getCurrentTimeSlip();
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->elapsedTime, 6.5f, 1e-4f);
    EXPECT_EQ(race->getWinner(), rival);
    EXPECT_EQ(recorder.results(), (std::vector<std::string>{"DQ 0"}));
    EXPECT_EQ(loggedResults(), (std::vector<std::string>{"0 false", "7 true"}));
}

// Beside a disqualified or red-lit lane the other's result is known once its car crosses the
// finish line: the results come up then (the race screen is told the run is over and is handed
// the slips), and the bar's buttons are offered only once the run has ended, here as both cars
// leave the strip 3 s later, so the keys of a player still driving his disqualified car press
// nothing. (The results waited for the other car to come to rest or leave the strip: beside a
// disqualified car still driven, half a minute; after a true red light, between the ambers and
// the green, 10-17 s.) The player drives the right lane: a left car that has crossed the finish
// line beside it runs on until it leaves the strip.
class ResultsBesideALaneOutTest : public TwoLaneRaceTest {
protected:
    // The player, in the right lane, drives on the script `right`; the rival leaves on the
    // default script; `logged` are the slips in the order their cars crossed the finish line.
    void expectResultsAsTheRivalFinishes(const Script& right, const std::vector<std::string>& logged) {
        ResultsWatch screens{&recorder.messages, raceClock};
        VykTest::InstalledRaceScreens installed(&screens);
        playerOnTheRight = true;
        Script left;  // the rival's
        runRace(left, right);
        ASSERT_TRUE(ranToClose);
        ASSERT_EQ(race->getRight(), player);
        EXPECT_EQ(race->getWinner(), rival);
        const auto first = [this](auto&& is) {
            const auto& m = recorder.messages;
            return int(std::find_if(m.begin(), m.end(), is) - m.begin());
        };
        const int finished = first([](const VORNXMessage& m) {
            return m.type == RM::LINE_CROSSING && m.code == RM::LINE_1320FT && m.value0 == 0;
        });
        const int leftStrip = first([](const VORNXMessage& m) { return m.type == RM::LINE_CROSSING && m.code == RM::TRACK_EXIT; });
        const int over = first([](const VORNXMessage& m) {
            return m.category == RM::APPLICATION && m.type == RM::RACE_VIEW && m.code == RM::RACE_OVER;
        });
        ASSERT_LT(leftStrip, int(recorder.messages.size()));
        ASSERT_LT(finished, leftStrip);
        EXPECT_GT(over, finished) << "the results come as the left car crosses the finish line";
        EXPECT_LT(over, leftStrip) << "not once the cars have left the strip";
        EXPECT_GT(screens.slips.message, finished);
        EXPECT_LT(screens.slips.message, leftStrip);
        EXPECT_GT(screens.advance.message, leftStrip) << "the buttons are offered once the run has ended";
        EXPECT_EQ(loggedResults(), logged);
        shownElapsed = screens.shownElapsed;
        firstTimedShown = screens.firstTimedShown;
        playerLeftStrip = first([](const VORNXMessage& m) {
            return m.type == RM::LINE_CROSSING && m.code == RM::TRACK_EXIT && m.value0 == 1;
        });
    }
    std::map<int, float> shownElapsed;  // the results page's last slips, as ResultsWatch saw them
    std::map<int, int> firstTimedShown;
    int playerLeftStrip = -1;  // the race message at which the player's car left the strip
};

TEST_F(ResultsBesideALaneOutTest, BesideADisqualifiedLaneTheResultsComeAsTheOtherCrossesTheFinishLine) {
    Script right;
    right.lane = 1;
    right.centreLineAt = 1.0f;
    expectResultsAsTheRivalFinishes(right, {"7 true", "0 false"});
}

TEST_F(ResultsBesideALaneOutTest, AfterARedLightTheResultsComeAsTheOtherCrossesTheFinishLine) {
    Script right;
    right.lane = 1;
    right.launch = 0.25f;  // after the ambers, before the green: red-lit, first over the line
    expectResultsAsTheRivalFinishes(right, {"0 false", "7 true"});
}

// Red-lit and slower, the player's car crosses the finish line after the results came up as the
// rival crossed it: its slip is logged then, with its time and speed. (Logged with the rival's
// finish, the slip had neither, though the car was a few feet from the line.)
TEST_F(ResultsBesideALaneOutTest, ARedLitCarSecondOverTheLineIsLoggedWithItsTime) {
    Script right;
    right.lane = 1;
    right.launch = 0.25f;
    right.trap = 7.0f;
    right.finish = 7.25f;
    expectResultsAsTheRivalFinishes(right, {"7 true", "0 false"});
    const std::string log = read("Logs/TimeSlip.txt");
    const std::size_t player = log.find("This Competitor's ID: 0;");
    ASSERT_NE(player, std::string::npos) << log;
    const std::size_t begins = log.rfind("\n----", player);  // the end of the slip before it
    const std::string block = log.substr(begins == std::string::npos ? 0 : begins, player - (begins == std::string::npos ? 0 : begins));
    EXPECT_NE(block.find("Elapsed Time (E/T):   7.25"), std::string::npos) << block;
    EXPECT_EQ(block.find("Speed (MPH):          INVALID"), std::string::npos) << block;
    // The results up since the rival's finish are drawn again with it: they stood with the
    // player's slip as it was at the rival's finish, no elapsed time, while the log had one.
    ASSERT_EQ(shownElapsed.count(0), 1u);
    EXPECT_NEAR(shownElapsed[0], 7.25f, 1e-4f);
    ASSERT_EQ(firstTimedShown.count(0), 1u);
    EXPECT_LT(firstTimedShown[0], playerLeftStrip) << "drawn again as the player crossed the line, not as the race ended";
}

// The same race with neither car leaving the strip (the computer's car rolls on to its turn-off
// beside a disqualified car still creeping down the strip): the run is declared over 20 s after
// the finish, as after a car left the strip. (Please wait stood until the computer's run-time
// limit, half a minute after its green.)
TEST_F(TwoLaneRaceTest, BesideADisqualifiedLaneTheRunIsOverAtMostTwentySecondsAfterTheFinish) {
    ResultsWatch screens{&recorder.messages, raceClock};
    VykTest::InstalledRaceScreens installed(&screens);
    playerOnTheRight = true;
    Script left;
    left.leavesTheStrip = false;
    Script right;
    right.lane = 1;
    right.centreLineAt = 1.0f;
    right.leavesTheStrip = false;
    runRace(left, right);
    ASSERT_TRUE(ranToClose);
    EXPECT_EQ(race->getWinner(), rival);
    const TimeSlip* won = rival->getCurrentTimeSlip();
    ASSERT_NE(won, nullptr);
    ASSERT_NE(won->elapsedTime, INVALID_TIME);
    const auto finished = std::find_if(recorder.messages.begin(), recorder.messages.end(), [](const VORNXMessage& m) {
        return m.type == RM::LINE_CROSSING && m.code == RM::LINE_1320FT && m.value0 == 0;
    });
    ASSERT_NE(finished, recorder.messages.end());
    ASSERT_GT(screens.advance.time, 0.0f) << "the run was declared over";
    EXPECT_NEAR(screens.advance.time - finished->time, 20.0f, 0.1f);
}

// A test run is the player alone, the other lane empty (as a bye in the ladder is): nobody waits
// for the player, so nothing times the lane out, however long the car stands in its burnout or
// behind the beams; staged at last, it is started alone, and its run's slip is logged once. The
// next run's race begins as this one ends and waits for the player in turn, its results still
// up. (The lane was disqualified a minute after the car stopped at the line, and after a run
// every next race was timed out a minute after it began, each logging an empty disqualified
// slip over the run's.)
TEST_F(TwoLaneRaceTest, ATestRunIsNeverTimedOutAndLogsOneSlipForItsRun) {
    season.reset();
    Competitor::deleteAll();
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setMode(VykVORNX::GameMode::TestRun);
    season = std::make_unique<Season>();
    player = new Competitor(3, nullptr, "Tessa North", "", 0, true, false, std::nullopt);
    player->setActive(true);
    season->addCompetitor(player);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    race = event.getSchedule()->getRace(0);
    ASSERT_NE(race, nullptr);
    ASSERT_EQ(race->getRight(), nullptr);
    const auto tick = [&] { season->advanceEvent(); };
    const auto anySlipLogged = [] {
        return std::filesystem::exists("Logs/TimeSlip.txt") || std::filesystem::exists("logs/TimeSlip.txt");
    };
    run(240.0f, tick);  // standing at the line
    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());  // through the beams into the burnout
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, now());
    cross(RM::PRE_STAGE_BEAM, 0, 0, RM::CONNECTED, now(), 0, RM::UP_TRACK);
    run(240.0f, tick);  // behind the beams
    cross(RM::PRE_STAGE_BEAM, 0, 0, RM::BROKEN, now());
    run(240.0f, tick);  // pre-staged
    ASSERT_EQ(event.getSchedule()->getRace(0), race);
    EXPECT_FALSE(race->isOver());
    EXPECT_FALSE(race->getMarshall()->isDisqualified(0));
    EXPECT_FALSE(anySlipLogged());

    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());
    run(2.0f, tick);
    ASSERT_TRUE(race->getMarshall()->getTree()->isAmberLit(0) || race->getMarshall()->getTree()->isGreenLit(0))
        << "started alone";
    const float go = now();
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, go);
    const std::uint16_t lines[] = {RM::LINE_60FT, RM::LINE_330FT, RM::LINE_660FT, RM::LINE_1000FT, RM::LINE_1254FT};
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        run(1.0f, tick);
        cross(lines[i], 0, 0, RM::BROKEN, now());
    }
    run(0.5f, tick);
    cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, now());
    cross(RM::LINE_1320FT, 0, 0, RM::CONNECTED, now());
    run(3.0f, tick);
    cross(RM::TRACK_EXIT, RM::NO_LANE, 0, RM::BROKEN, now(), RM::BODY);
    run(1.0f, tick);
    ASSERT_TRUE(anySlipLogged()) << "the run's slip";
    ASSERT_NE(event.getCurrentRace(), nullptr);
    EXPECT_NE(event.getCurrentRace()->getMarshall(), nullptr) << "the next run's race has begun";
    run(300.0f, tick);
    EXPECT_EQ(loggedResults(), (std::vector<std::string>{"0 true"})) << "one slip for the one run";
    ASSERT_NE(event.getCurrentRace(), nullptr);
    EXPECT_FALSE(event.getCurrentRace()->isOver()) << "the next run waits for the player";
}

// A Test Run player staged and started alone who never leaves the line: as his run's time after
// the green ends (here his car taken off the strip, as the end of a run takes it), he is told the
// run is over, timed out, and his slip does not say he won a run he never made; the next run is
// his. (An empty slip marked WON came 35 s after the green of a player waiting on his brake.)
TEST_F(TwoLaneRaceTest, ATestRunNeverMadeIsTimedOutNotWon) {
    season.reset();
    Competitor::deleteAll();
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setMode(VykVORNX::GameMode::TestRun);
    season = std::make_unique<Season>();
    player = new Competitor(3, nullptr, "Tessa North", "", 0, true, false, std::nullopt);
    player->setActive(true);
    season->addCompetitor(player);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    race = event.getSchedule()->getRace(0);
    ASSERT_NE(race, nullptr);
    const auto tick = [&] { season->advanceEvent(); };
    run(2.0f, tick);
    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, now());
    cross(RM::PRE_STAGE_BEAM, 0, 0, RM::CONNECTED, now(), 0, RM::UP_TRACK);
    cross(RM::PRE_STAGE_BEAM, 0, 0, RM::BROKEN, now());
    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());
    VykVORNX::RaceMarshall* marshal = race->getMarshall();
    ASSERT_NE(marshal, nullptr);
    const TimeSlip* slip = player->getCurrentTimeSlip();  // this run's
    ASSERT_NE(slip, nullptr);
    for (int i = 0; i < 1000 && marshal->getGreenTime(0) < 0.0f; ++i)
        run(0.01f, tick);
    ASSERT_GE(marshal->getGreenTime(0), 0.0f) << "started alone";
    run(35.0f, tick);  // waiting on the brake
    cross(RM::TRACK_EXIT, RM::NO_LANE, 0, RM::BROKEN, now(), RM::BODY);
    EXPECT_TRUE(marshal->isDisqualified(0));
    EXPECT_EQ(marshal->getReason(), "DQed:Left lane timed out.");
    run(1.0f, tick);
    EXPECT_FALSE(slip->won);
    EXPECT_NE(slip->foulTime, INVALID_TIME);
    EXPECT_EQ(slip->reactionTime, INVALID_TIME);
    EXPECT_EQ(loggedResults(), (std::vector<std::string>{"0 false"}));
    ASSERT_NE(event.getCurrentRace(), nullptr);
    EXPECT_FALSE(event.getCurrentRace()->isOver()) << "the next run waits for the player";
}

// A season's bye: the player alone in his first ladder race, in either lane. Steered off the
// strip on his way to the line, before his green, he never ran: his lane is out for leaving the
// strip, as a car that leaves it behind the start line is, with no rule's reason, not timed out,
// which would say he kept the other lane waiting where nobody waits for a lone lane; the bye has
// no winner. Staged, started alone and never launched (his car left the strip from the line
// after the green, as a car's run ends at its time limit), he keeps the bye, a free pass up the
// ladder, and is not timed out; his slip shows no times, as he made no run. Either way the slip
// is logged once. (Race control's end of the run marked the first lane "timed out".)
TEST_F(TwoLaneRaceTest, ALoneLaneInABye) {
    struct Case {
        int lane;
        bool staged;  // staged and started before its car leaves the strip
        const char* logged;
    };
    for (const Case& c : {Case{0, false, "0 false"}, Case{1, false, "0 false"}, Case{0, true, "0 true"}, Case{1, true, "0 true"}}) {
        const int lane = c.lane;
        SCOPED_TRACE(std::string(lane == 0 ? "the left lane, " : "the right lane, ") + (c.staged ? "started" : "never staged"));
        season.reset();
        Competitor::deleteAll();
        std::filesystem::remove_all("Logs");
        recorder.messages.clear();
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setMode(VykVORNX::GameMode::Season);
        season = std::make_unique<Season>();
        player = new Competitor(3, nullptr, "Tessa North", "", 0, true, false, std::nullopt);
        player->setActive(true);
        season->addCompetitor(player);
        season->addEvent(VykRaceTest::sampleTrack(), true);  // the event opens with its ladder
        RaceEvent& event = *season->getCurrentEvent();
        event.begin();
        race = event.findRaceOf(player);
        ASSERT_NE(race, nullptr);
        const auto tick = [&] { season->advanceEvent(); };
        for (int i = 0; i < 600 && race->getMarshall() == nullptr; ++i)
            run(0.01f, tick);  // the empty races before it are simulated
        ASSERT_NE(race->getMarshall(), nullptr) << "the bye has begun";
        if (lane == 1)
            race->swapLanes();  // the lane chosen in the pits
        ASSERT_EQ(race->getCompetitor(lane), player);
        ASSERT_EQ(race->getCompetitor(1 - lane), nullptr);
        run(20.0f, tick);
        cross(RM::STAGE_BEAM, lane, lane, RM::BROKEN, now());  // into the burnout box
        run(5.0f, tick);
        VykVORNX::RaceMarshall* marshal = race->getMarshall();
        ASSERT_NE(marshal, nullptr);
        if (c.staged) {
            cross(RM::STAGE_BEAM, lane, lane, RM::CONNECTED, now());
            cross(RM::PRE_STAGE_BEAM, lane, lane, RM::CONNECTED, now(), 0, RM::UP_TRACK);  // backed out
            run(2.0f, tick);
            cross(RM::PRE_STAGE_BEAM, lane, lane, RM::BROKEN, now());
            cross(RM::STAGE_BEAM, lane, lane, RM::BROKEN, now());
            for (int i = 0; i < 1000 && marshal->getGreenTime(lane) < 0.0f; ++i)
                run(0.01f, tick);
            ASSERT_GE(marshal->getGreenTime(lane), 0.0f) << "started alone";
            run(30.0f, tick);  // never launched
        }
        cross(RM::TRACK_EXIT, RM::NO_LANE, lane, RM::BROKEN, now(), RM::BODY);
        ASSERT_EQ(race->getMarshall(), marshal);
        EXPECT_EQ(marshal->isDisqualified(lane), !c.staged) << "out as it left the strip unraced";
        EXPECT_EQ(marshal->getReason().find("timed out"), std::string::npos) << marshal->getReason();
        for (int i = 0; i < 500 && !race->isOver(); ++i)
            run(0.01f, tick);  // (once over, the ladder's next rounds soon delete it)
        ASSERT_TRUE(race->isOver());
        EXPECT_EQ(race->getWinner(), c.staged ? player : nullptr);
        const TimeSlip* slip = player->getCurrentTimeSlip();
        ASSERT_NE(slip, nullptr);
        EXPECT_EQ(slip->reactionTime, INVALID_TIME);
        EXPECT_EQ(slip->elapsedTime, INVALID_TIME);
        EXPECT_EQ(slip->speed, INVALID_TIME);
        EXPECT_EQ(loggedResults(), (std::vector<std::string>{c.logged}));
    }
}

// The opponent plays on another game, whose time or result relayed once this race has been
// judged (its finish line crossed by both cars here) comes too late for the result and the
// slips already logged: refused as ever, and now said in the on-line log. The slips, the log of
// them and the winner stay as judged.
TEST_F(TwoLaneRaceTest, ATimeRelayedAfterTheRaceIsJudgedIsSaidAndChangesNoResult) {
    RecordingNetworkRace network;
    VykVORNX::INetworkRace::install(&network);
    std::vector<float> judged;
    whileJudgedOnTheStrip = [&] {
        judged = {rival->getCurrentTimeSlip()->elapsedTime, rival->getCurrentTimeSlip()->speed};
        VORNXMessage late = RM::make(RM::NETWORK_PROGRESS, RM::LINE_1320FT, 1);
        late.value0 = VORNXMessage::floatToWord(26.9f);
        router->postMessage(late, 1);
        VORNXMessage speed = RM::make(RM::NETWORK_PROGRESS, RM::TRAP_SPEED, 1);
        speed.value0 = VORNXMessage::floatToWord(31.5f);
        router->postMessage(speed, 1);  // never taken, so not said
    };
    runCleanRace();
    ASSERT_TRUE(ranToClose);
    ASSERT_FALSE(judged.empty()) << "the race was never judged on the strip";
    EXPECT_EQ(network.refused,
              (std::vector<std::string>{"Race message NETWORK_PROGRESS 1320 ft for lane 1 came after the race was judged, too late "
                                        "for its result and logged slip (26.900), ignored",
                                        "Race message NETWORK_PROGRESS 1320 ft for lane 1 came after its finish was timed "
                                        "(26.900), ignored"}));
    EXPECT_EQ((std::vector<float>{rival->getCurrentTimeSlip()->elapsedTime, rival->getCurrentTimeSlip()->speed}), judged);
    EXPECT_EQ(race->getWinner(), player);
    EXPECT_EQ(read("Logs/TimeSlip.txt"), golden("two_lane_timeslip.txt"));
}

// In an on-line race the opponent's car does not cross this client's beams before its run: its
// pre-stage and stage lamps arrive from the arena as tree-lamp messages, and the local driver
// must see them (it waits for the other lane to pre-stage before it stages). Off line the same
// lamps of a lane count only through that lane's own beams.
TEST_F(TwoLaneRaceTest, TheNetworkOpponentsRelayedLampsAreTheOtherLaneOfTheLocalDriver) {
    for (const bool online : {true, false}) {
        view.multiplayer = online;
        RaceEvent& event = *season->getCurrentEvent();
        if (!event.isRunning())
            event.begin();
        race = event.getSchedule()->getRace(0);
        ASSERT_NE(race, nullptr);
        ASSERT_EQ(race->getLeft(), player);
        player->postEvent(Competitor::GO_TO_RACING_LANE);  // on line the race begins at the line
        master->advance(0.1f);
        season->advanceEvent();
        ASSERT_NE(race->getMarshall(), nullptr) << online;
        EXPECT_FALSE(player->getRaceSignals().otherPreStage) << online;
        lamp(RM::LAMP_PRE_STAGE, 1, true, now());
        lamp(RM::LAMP_STAGE, 1, true, now());
        master->advance(0.1f);
        season->advanceEvent();
        EXPECT_EQ(player->getRaceSignals().otherPreStage, online) << online;
        EXPECT_EQ(player->getRaceSignals().otherStage, online) << online;
        // The lamps going dark again are followed too.
        lamp(RM::LAMP_PRE_STAGE, 1, false, now());
        lamp(RM::LAMP_STAGE, 1, false, now());
        master->advance(0.1f);
        season->advanceEvent();
        EXPECT_FALSE(player->getRaceSignals().otherPreStage) << online;
    }
}

// In a single event on line the opponent the arena relays may race in another pairing than the
// player's; its times were posted to the lane it holds there, which is a lane of the player's
// race too (the slip showed the opponent's start-line time in the player's lane). Only a
// competitor of the race on the strip has a lane for the relayed times, its lane in that race.
TEST_F(TwoLaneRaceTest, OnLineARelayedTimeFindsOnlyACompetitorOfTheRaceOnTheStrip) {
    view.multiplayer = true;
    auto* other = new Competitor(3, nullptr, "Ida Marsh", "network car", 9, false, false, std::nullopt);
    other->setActive(true);
    season->addCompetitor(other);
    season->getCurrentEvent()->begin();
    Race* current = season->getCurrentRace();
    ASSERT_NE(current, nullptr);
    VykOnline::RaceControlGame game;
    int outside = 0;
    std::int16_t slot = 0;
    for (Competitor* c : {player, rival, other})
        c->setSlot(slot++);  // the arena's slots
    for (Competitor* c : {player, rival, other}) {
        const int expected = current->getCompetitor(0) == c ? 0 : current->getCompetitor(1) == c ? 1 : -1;
        if (expected < 0) {
            ++outside;
            c->setLane(0);  // the lane it holds in its own pairing
        }
        EXPECT_EQ(game.laneOfSlot(static_cast<std::int16_t>(c->getSlot())), expected) << c->getName();
    }
    EXPECT_GE(outside, 1) << "three competitors, one race of two";
    EXPECT_EQ(game.laneOfSlot(42), -1) << "nobody holds the slot";
    // Tree lamps of a slot without a lane here: a slot nobody holds lights the lane the race
    // gives it, a competitor of another pairing none (its lamps showed in the player's race).
    EXPECT_NE(game.fallbackTreeLane(42), -1) << "nobody holds the slot";
    for (Competitor* c : {player, rival, other})
        if (current->getCompetitor(0) != c && current->getCompetitor(1) != c)
            EXPECT_EQ(game.fallbackTreeLane(static_cast<std::int16_t>(c->getSlot())), -1) << c->getName();
}

// On line the local player waits in the pits until the arena's ignition has the car towed to
// the line: the race is not judged meanwhile (a car in the pits is off the strip and would end
// the run at once), nor while the car is towed; it begins with the player at the line, and the
// remote player goes there too.
TEST_F(TwoLaneRaceTest, OnLineTheRaceBeginsOnceTheLocalPlayerIsAtTheLine) {
    view.multiplayer = true;
    RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    race = event.getSchedule()->getRace(0);
    ASSERT_NE(race, nullptr);
    ASSERT_EQ(player->getState(), Competitor::IN_PIT_LANE);
    for (int tick = 0; tick < 120; ++tick) {
        master->advance(0.1f);
        season->advanceEvent();
    }
    EXPECT_EQ(race->getMarshall(), nullptr) << "judged while the player waits in the pits";
    EXPECT_FALSE(race->isOver());
    EXPECT_EQ(event.getSchedule()->getCurrentRace(), race);
    player->postEvent(Competitor::BEGIN_TOW);
    master->advance(0.1f);
    season->advanceEvent();
    EXPECT_EQ(race->getMarshall(), nullptr) << "begun while the car is towed";
    player->postEvent(Competitor::GO_TO_RACING_LANE);
    master->advance(0.1f);
    season->advanceEvent();
    EXPECT_NE(race->getMarshall(), nullptr) << "the player at the line begins the race";
    EXPECT_EQ(rival->getState(), Competitor::IN_RACING_LANE) << "the remote player goes to the line too";
    EXPECT_FALSE(race->isOver());
}

// On line the opponent's finish is relayed by its own game, which may take until the end of its
// run's time limit. The run-out after the player's car has left the strip (20 s) does not cut off
// that run: the race stays open for the finish its game may still relay, and then judges it. (The
// opponent here has no car in this game, as when its vehicle is unknown to this client: it was
// not waited for at all, and its finish was lost.)
TEST_F(TwoLaneRaceTest, OnLineTheRunOutWaitsForAFinishTheOpponentsGameMayStillRelay) {
    view.multiplayer = true;
    RecordingNetworkRace network;
    VykVORNX::INetworkRace::install(&network);
    RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    race = event.getSchedule()->getRace(0);
    ASSERT_NE(race, nullptr);
    Competitor* opponent = rival;
    ASSERT_EQ(race->getCompetitor(1), opponent);
    player->postEvent(Competitor::GO_TO_RACING_LANE);
    const auto tick = [&] {
        master->advance(1.0f / 60.0f);
        season->advanceEvent();
    };
    tick();
    VykVORNX::RaceMarshall* marshal = race->getMarshall();
    ASSERT_NE(marshal, nullptr);
    const auto progress = [&](std::uint16_t code, float v) {
        VORNXMessage m = RM::make(RM::NETWORK_PROGRESS, code, 1);
        m.value0 = VORNXMessage::floatToWord(v);
        router->postMessage(m, 1);
    };
    // The player's burnout and staging; the arena's start of both trees.
    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());
    cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, now());
    cross(RM::PRE_STAGE_BEAM, 0, 0, RM::CONNECTED, now(), 0, RM::UP_TRACK);
    cross(RM::PRE_STAGE_BEAM, 0, 0, RM::BROKEN, now());
    cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());
    VykVORNX::Tree* tree = marshal->getTree();
    tree->arm();
    tree->setLaneDelay(0, 0.5f);
    tree->setLaneDelay(1, 0.5f);
    tree->start(true);
    while (!tree->isAmberLit(0) && now() < 10.0f)
        tick();
    ASSERT_TRUE(tree->isAmberLit(1));
    const float s0 = now() + 0.5f;
    // The opponent's run up to its trap, relayed at once; its finish (a slow 30 s run) is relayed
    // only 31 s after its green, with its run's time limit not yet over.
    progress(RM::STAGE_BEAM, 0.45f);
    progress(RM::LINE_60FT, 1.1f);
    progress(RM::LINE_1254FT, 29.6f);
    std::vector<std::pair<float, std::function<void()>>> due = {
        {s0, [&] { cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, s0); }},
        {s0 + 6.25f, [&] { cross(RM::LINE_1254FT, 0, 0, RM::BROKEN, now()); }},
        {s0 + 6.5f, [&] { cross(RM::LINE_1320FT, 0, 0, RM::BROKEN, now()); }},
        {s0 + 6.6f, [&] { cross(RM::LINE_1320FT, 0, 0, RM::CONNECTED, now()); }},
        {s0 + 8.0f, [&] { cross(RM::TRACK_EXIT, RM::NO_LANE, 0, RM::BROKEN, now(), RM::BODY); }},
    };
    const float relayAt = s0 + 31.0f;
    bool relayed = false;
    bool closedBeforeTheRelay = false;
    for (int i = 0; i < 60 * 90 && !race->isOver(); ++i) {
        tick();
        for (auto it = due.begin(); it != due.end();)
            if (it->first <= now()) {
                it->second();
                it = due.erase(it);
            } else {
                ++it;
            }
        if (!relayed && now() >= relayAt) {
            relayed = true;
            closedBeforeTheRelay = race->isResultDecided();
            progress(RM::LINE_1320FT, 30.0f);
        }
    }
    EXPECT_TRUE(relayed);
    EXPECT_FALSE(closedBeforeTheRelay) << "the run-out cut the opponent's run off";
    EXPECT_NEAR(opponent->getCurrentTimeSlip()->elapsedTime, 30.0f, 1e-4f);
    EXPECT_EQ(race->getWinner(), player);
    EXPECT_TRUE(network.refused.empty()) << network.refused.front();
}

// A Test Run left by Exit before its run was made (standing at the line, pre-staged, or staged
// and started alone, waiting on the brake past the green): the run's slip does not say he won a
// run he never made, and none is logged as won. (The race's end marked it WON, and looked up the
// unlocks for a win, with no line of it timed.)
TEST_F(TwoLaneRaceTest, ATestRunLeftByExitBeforeItsRunIsNotWon) {
    enum Stage { AtTheLine, PreStaged, StartedAlone };
    for (Stage stage : {AtTheLine, PreStaged, StartedAlone}) {
        SCOPED_TRACE(stage == AtTheLine ? "at the line" : stage == PreStaged ? "pre-staged" : "started alone");
        season.reset();
        Competitor::deleteAll();
        std::filesystem::remove_all("Logs");
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setMode(VykVORNX::GameMode::TestRun);
        season = std::make_unique<Season>();
        player = new Competitor(3, nullptr, "Tessa North", "", 0, true, false, std::nullopt);
        player->setActive(true);
        season->addCompetitor(player);
        season->addEvent(VykRaceTest::sampleTrack(), false);
        RaceEvent& event = *season->getCurrentEvent();
        event.begin();
        race = event.getSchedule()->getRace(0);
        ASSERT_NE(race, nullptr);
        const auto tick = [&] { season->advanceEvent(); };
        run(2.0f, tick);
        if (stage != AtTheLine) {
            cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());
            cross(RM::STAGE_BEAM, 0, 0, RM::CONNECTED, now());
            cross(RM::PRE_STAGE_BEAM, 0, 0, RM::CONNECTED, now(), 0, RM::UP_TRACK);
            cross(RM::PRE_STAGE_BEAM, 0, 0, RM::BROKEN, now());
        }
        if (stage == StartedAlone)
            cross(RM::STAGE_BEAM, 0, 0, RM::BROKEN, now());
        run(8.0f, tick);  // well within the run's time after the green
        ASSERT_NE(race->getMarshall(), nullptr);
        if (stage == StartedAlone) {
            ASSERT_GE(race->getMarshall()->getGreenTime(0), 0.0f) << "started alone";
        }
        const TimeSlip* slip = player->getCurrentTimeSlip();  // this run's
        ASSERT_NE(slip, nullptr);
        event.abandon();  // Exit, answered Yes
        EXPECT_TRUE(race->isOver());
        EXPECT_EQ(race->getWinner(), nullptr);
        EXPECT_FALSE(slip->won);
        EXPECT_EQ(slip->elapsedTime, INVALID_TIME);
        for (const std::string& logged : loggedResults())
            EXPECT_EQ(logged, "0 false");
    }
}

} // namespace RaceTest
