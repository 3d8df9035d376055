// The season's events run through qualifying and the ladder with computer competitors whose runs
// come from a fake tuning; points, prize money, the slip store and the saved game.
#include "game/race/saved_game_io.h"
#include "game/race/season.h"

#include "content/single_player_settings.h"
#include "core/error.h"
#include "game/race/ai_driver_factory.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_schedule.h"
#include "race_fixture.h"
#include "support/error_text.h"
#include "game/race/sample_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using VykVORNX::Competitor;
using VykVORNX::CrewChiefNumbers;
using VykVORNX::INVALID_TIME;
using VykVORNX::Race;
using VykVORNX::RaceEvent;
using VykVORNX::Season;
using VykVORNX::TimeSlip;

namespace RaceTest {

// The chief's runs, checking the defaults each prediction starts from and recording the classes.
struct FakeTuning : ChiefRunTuning {
    void predictRun(float& et, float& speed, const CrewChiefNumbers& chief, int raceClass, bool boost) override {
        EXPECT_EQ(et, 4.5f);
        EXPECT_EQ(speed, 325.0f);
        ChiefRunTuning::predictRun(et, speed, chief, raceClass, boost);
        classes.push_back(raceClass);
    }
    std::vector<int> classes;
};

class SeasonTest : public SeasonControlTest<FakeTuning> {
protected:
    SeasonTest() : SeasonControlTest("vyk_season_") {}
    // `n` computer competitors numbered 1..n, competitor k with efficiency 1 - (k - 1) / 100.
    void enter(int n) {
        SeasonControlTest::enter(n, [](int k) { return 1.0f - float(k - 1) / 100.0f; });
    }
    // Advances until the event is finished; the race counts of each schedule met, in order.
    // A midway load replaces the event, so it is looked up again every tick.
    std::vector<std::size_t> runEvent(const std::function<void()>& midway = {}) {
        std::vector<std::size_t> counts;
        const VykVORNX::RaceSchedule* seen = nullptr;
        for (int tick = 0; tick < 10000 && !season->getCurrentEvent()->isFinished(); ++tick) {
            if (season->getCurrentEvent()->getSchedule() != seen) {
                counts.push_back(season->getCurrentEvent()->getSchedule()->getRaceCount());
                if (midway && counts.size() == 6)
                    midway();
                seen = season->getCurrentEvent()->getSchedule();
            }
            season->advanceEvent();
        }
        return counts;
    }
    std::string read(const char* name) {
        std::ifstream in(name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(SeasonTest, SixteenCompetitorsQualifyFourTimesThenRaceTheLadderToTheFinal) {
    enter(16);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    const auto counts = runEvent();
    EXPECT_EQ(counts, (std::vector<std::size_t>{8, 8, 8, 8, 8, 4, 2, 1}));
    EXPECT_EQ(event.getRound(), 8);
    Competitor* champion = Competitor::findByNumber(1);
    Competitor* runnerUp = Competitor::findByNumber(2);
    EXPECT_EQ(event.getEventWinner(), champion);
    // Qualifying 8 and 7, then 20 + 40 + 60 and 100 for the final's winner, 80 for its loser.
    EXPECT_EQ(champion->getSeasonPoints(), 228.0f);
    EXPECT_EQ(runnerUp->getSeasonPoints(), 207.0f);
    EXPECT_EQ(champion->getMoney(), 70000.0f);
    EXPECT_EQ(runnerUp->getMoney(), 30000.0f);
    EXPECT_EQ(champion->getMatchPoints(), 0.0f);
    EXPECT_EQ(tuning.classes.front(), 1);  // vehicle class 2, the funny car
    // Every closed race appended its competitors' points blocks.
    const std::string points = read("Points.txt");
    EXPECT_NE(points.find("Competitor ID            1\nCurrent match points:    8\n"), std::string::npos);
    season->advanceEvent();
    EXPECT_EQ(season->getCurrentEvent(), nullptr);
}

// Equal qualifying times used to share one place, so only one of the pair scored.
TEST_F(SeasonTest, EqualQualifyingTimesBothScoreInListOrder) {
    enter(4);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    RaceEvent& event = *season->getCurrentEvent();
    // Two competitors with the same crew chief run the same times.
    Competitor* twin = Competitor::findByNumber(3);
    *const_cast<std::optional<CrewChiefNumbers>*>(&twin->getCrewChief()) = Competitor::findByNumber(2)->getCrewChief();
    event.begin();
    for (int tick = 0; tick < 1000 && !event.isEliminationsStarted(); ++tick)
        season->advanceEvent();
    ASSERT_TRUE(event.isEliminationsStarted());
    // Places 1 to 4 score 8, 7, 6, 5: the equal pair takes places 2 and 3, neither is dropped.
    const float second = Competitor::findByNumber(2)->getMatchPoints();
    const float third = Competitor::findByNumber(3)->getMatchPoints();
    EXPECT_EQ(Competitor::findByNumber(1)->getMatchPoints(), 8.0f);
    EXPECT_EQ(second + third, 13.0f);
    EXPECT_EQ(std::min(second, third), 6.0f);
    EXPECT_EQ(Competitor::findByNumber(4)->getMatchPoints(), 5.0f);
}

TEST_F(SeasonTest, ASimulatedRaceTakesItsSlipsFromThePredictedRuns) {
    enter(2);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    Race* race = event.getSchedule()->getRace(0);
    ASSERT_TRUE(race->isOver());
    const TimeSlip* slip = Competitor::findByNumber(2)->getCurrentTimeSlip();
    ASSERT_NE(slip, nullptr);
    EXPECT_FLOAT_EQ(slip->elapsedTime, 4.52f);
    EXPECT_FLOAT_EQ(slip->time60, 0.02f * 0.04f + 0.87f);
    EXPECT_FLOAT_EQ(slip->time330, 4.52f * 0.467f);
    EXPECT_EQ(slip->reactionTime, 0.45f);
    EXPECT_FLOAT_EQ(slip->speed, 319.8f);
    EXPECT_EQ(race->getWinner(), Competitor::findByNumber(1));
    EXPECT_EQ(season->findTimeSlip(2, -1, -1, 999), slip);
}

TEST_F(SeasonTest, EqualSimulatedRunsGoToTheRightLane) {
    enter(2);
    Competitor* first = Competitor::findByNumber(1);
    *const_cast<std::optional<CrewChiefNumbers>*>(&first->getCrewChief()) = Competitor::findByNumber(2)->getCrewChief();
    season->addEvent(VykRaceTest::sampleTrack(), false);
    RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    Race* race = event.getSchedule()->getRace(0);
    EXPECT_EQ(race->getWinnerLane(), 1);
}

// A new slip for a cell used to delete the slip it replaced, while the competitor, the race and
// the monitor still pointed at it; every slip now lives as long as its event.
TEST_F(SeasonTest, ASecondSlipForACellLeavesTheFirstValid) {
    enter(2);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    TimeSlip* first = Competitor::findByNumber(1)->getCurrentTimeSlip();
    ASSERT_NE(first, nullptr);
    const float et = first->elapsedTime;
    TimeSlip* second = season->createTimeSlip(1, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->elapsedTime, et);  // still readable (ASan would catch a freed slip)
    EXPECT_EQ(season->findTimeSlip(1), second);
}

TEST_F(SeasonTest, SavingMidwayThenLoadingAndSavingAgainGivesTheSameBytes) {
    enter(16);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    std::vector<std::uint8_t> first(Season::kBodyCapacity), second(Season::kBodyCapacity);
    std::size_t firstLength = 0, secondLength = 0;
    std::string magic, version;
    runEvent([&] {
        firstLength = season->writeSavedGame(first.data(), first.size(), magic, version);
        season->readSavedGame(first.data(), firstLength);
        secondLength = season->writeSavedGame(second.data(), second.size(), magic, version);
    });
    EXPECT_EQ(magic, "VSFF");
    EXPECT_EQ(version, "0100");
    ASSERT_GT(firstLength, 20u);
    ASSERT_EQ(firstLength, secondLength);
    EXPECT_EQ(std::memcmp(first.data(), second.data(), firstLength), 0);
}

TEST_F(SeasonTest, AnEmptySeasonWritesTwentyBytes) {
    std::vector<std::uint8_t> body(64);
    std::string magic, version;
    ASSERT_EQ(season->writeSavedGame(body.data(), body.size(), magic, version), 20u);
    const std::uint8_t skill = std::uint8_t(season->getSkill());
    EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + 20),
              (std::vector<std::uint8_t>{skill, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The competitor record laid out field by field: tag, number, eight texts, class, parameter,
// points and money, lane, three flags, crew chief, run active, qualifying time.
TEST_F(SeasonTest, ACompetitorRecordIsLaidOutFieldByField) {
    auto* c = new Competitor(3, nullptr, "Al", "", 5, false, false, std::nullopt);
    c->setMoney(2.0f);
    season->addCompetitor(c);
    std::vector<std::uint8_t> body(256);
    std::string magic, version;
    const std::size_t length = season->writeSavedGame(body.data(), body.size(), magic, version);
    ASSERT_EQ(length, 20u + 48u + 10u);  // 48 bytes, "Al" and seven empty texts
    const std::uint8_t* r = body.data() + 8;
    const std::uint8_t expected[] = {'P', 'M', 'O', 'C', 5, 0, 0, 0, 'A', 'l', 0, 0, 0, 0, 0, 0, 0, 0,
                                     3,   0,   0,   0,   0, 0, 0, 0,  // class, parameter
                                     0,   0,   0,   0,   0, 0, 0, 0,  // match and season points
                                     0,   0,   0,   0x40,             // money 2.0
                                     0,   0,   0,   0,                // lane
                                     0,   0,   0,                     // active, local, AI
                                     0,   0,   0x80, 0x3F,            // crew chief A 1.0
                                     0x0A, 0xD7, 0xA3, 0x3D,          // crew chief B 0.08
                                     0,                               // run active
                                     0xFF, 0xFF, 0x7F, 0x7F};         // no qualifying time
    EXPECT_EQ(std::vector<std::uint8_t>(r, r + sizeof expected), std::vector<std::uint8_t>(expected, expected + sizeof expected));
}

// A saved slip laid out byte by byte: the ten times (dial, reaction, 60, 330, 660, 1000 ft,
// elapsed, speed, foul, green) as little-endian floats, then the race index, the round index,
// the competitor and the opponent as 32-bit integers, the won flag and three zero bytes. The
// race and round numbers differ, so a writer that stored one where the other belongs, and read
// it back the same way, shows here although its saves load again unchanged.
TEST_F(SeasonTest, ASavedSlipIsLaidOutFieldByFieldWithItsRaceBeforeItsRound) {
    auto* player = new Competitor(1, nullptr, "Player", "", 7, true, false, std::nullopt);
    player->setActive(true);
    season->addCompetitor(player);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    TimeSlip* slip = season->getSlipTable(0)->createSlip(2, 5, 7, 9);  // round 2, race 5
    ASSERT_NE(slip, nullptr);
    slip->dialTime = 1.0f;
    slip->reactionTime = 0.5f;
    slip->time60 = 2.0f;
    slip->time330 = -2.0f;
    slip->time660 = 0.25f;
    slip->time1000 = 4.0f;
    slip->elapsedTime = 8.0f;
    slip->speed = 3.0f;
    slip->foulTime = INVALID_TIME;
    slip->greenTime = 1.5f;
    slip->won = true;
    std::vector<std::uint8_t> body(Season::kBodyCapacity);
    std::string magic, version;
    const std::size_t length = season->writeSavedGame(body.data(), body.size(), magic, version);
    const std::uint8_t expected[60] = {
        0x00, 0x00, 0x80, 0x3F,  // dial time 1.0
        0x00, 0x00, 0x00, 0x3F,  // reaction 0.5
        0x00, 0x00, 0x00, 0x40,  // 60 ft 2.0
        0x00, 0x00, 0x00, 0xC0,  // 330 ft -2.0
        0x00, 0x00, 0x80, 0x3E,  // 660 ft 0.25
        0x00, 0x00, 0x80, 0x40,  // 1000 ft 4.0
        0x00, 0x00, 0x00, 0x41,  // elapsed 8.0
        0x00, 0x00, 0x40, 0x40,  // speed 3.0
        0xFF, 0xFF, 0x7F, 0x7F,  // no foul
        0x00, 0x00, 0xC0, 0x3F,  // green 1.5
        5,    0,    0,    0,     // race index
        2,    0,    0,    0,     // round index
        7,    0,    0,    0,     // competitor
        9,    0,    0,    0,     // opponent
        1,    0,    0,    0,     // won, then padding
    };
    const auto end = body.begin() + std::ptrdiff_t(length);
    const auto found = std::search(body.begin(), end, std::begin(expected), std::end(expected));
    ASSERT_NE(found, end) << "no slip record with these bytes";
    EXPECT_EQ(std::search(found + 1, end, std::begin(expected), std::end(expected)), end);
}

TEST_F(SeasonTest, AWriterThatRunsOutOfRoomFailsInsteadOfWritingPast) {
    enter(1);
    std::vector<std::uint8_t> body(30);
    std::string magic, version;
    try {
        season->writeSavedGame(body.data(), body.size(), magic, version);
        FAIL() << "no error";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Saved game does not fit its buffer");
    }
}

// A damaged body used to be read on blindly: counts taken as read, tags unchecked, reads past
// the end. Each damage below is refused with the load screen's message and changes nothing.
TEST_F(SeasonTest, ADamagedBodyIsRefusedAndLeavesTheSeasonAsItWas) {
    enter(2);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    season->getCurrentEvent()->begin();
    std::vector<std::uint8_t> body(Season::kBodyCapacity);
    std::string magic, version;
    const std::size_t length = season->writeSavedGame(body.data(), body.size(), magic, version);
    Competitor* before = Competitor::findByNumber(1);
    auto corrupt = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> copy(body.begin(), body.begin() + std::ptrdiff_t(length));
        copy[at] = value;
        return copy;
    };
    // Each with the reason the load dialog shows beneath its message.
    const std::pair<std::vector<std::uint8_t>, std::string> damaged[] = {
        {std::vector<std::uint8_t>(body.begin(), body.begin() + std::ptrdiff_t(length - 1)), "a text cut short at byte "},
        {corrupt(4, 0xFF), "a section mark that does not match at byte "},  // more competitors than there are
        {corrupt(8, 'X'), "a section mark that does not match at byte "},  // the competitor tag
        {corrupt(length - 1, 0xFF), "a text cut short at byte "},  // the event name's end
    };
    for (const auto& [bytes, reason] : damaged) {
        try {
            season->readSavedGame(bytes.data(), bytes.size());
            ADD_FAILURE() << "accepted";
        } catch (const VykError::Error& e) {
            EXPECT_EQ(e.getMessage(), "Unable to load this file");
            EXPECT_EQ(VykVORNX::reasonOf(e).rfind(reason, 0), 0u) << VykVORNX::reasonOf(e);
        }
        EXPECT_EQ(Competitor::findByNumber(1), before);
        EXPECT_EQ(season->getEventCount(), 1);
    }
}

// An empty cell is written as sixty zero bytes; reading it back used to make an all-zero slip,
// which a search for competitor 0 (the player) found as a run of zero times.
TEST_F(SeasonTest, AnEmptyCellReadsBackEmpty) {
    auto* player = new Competitor(1, nullptr, "Player", "", 0, true, false, std::nullopt);
    player->setActive(true);
    season->addCompetitor(player);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    std::vector<std::uint8_t> body(Season::kBodyCapacity);
    std::string magic, version;
    const std::size_t length = season->writeSavedGame(body.data(), body.size(), magic, version);
    season->readSavedGame(body.data(), length);
    EXPECT_EQ(season->findTimeSlip(0, 0, 0, 0), nullptr);
    EXPECT_EQ(season->getSlipTable(0)->getSlipCount(), 0u);
}

// Each event holds its track from the season's addEvent until it begins (the race screen has
// loaded it by then); an event the season drops unbegun gives its reference back.
TEST_F(SeasonTest, AnEventHoldsItsTrackUntilItBegins) {
    enter(2);
    VykResource::TrackDescriptor* first = VykRaceTest::sampleTrack("First Strip");
    VykResource::TrackDescriptor* second = VykRaceTest::sampleTrack("Second Strip");
    const int firstHeld = first->getRefCount();
    const int secondHeld = second->getRefCount();
    season->addEvent(first, false);
    season->addEvent(second, false);
    RaceEvent& event = *season->getEvent(0);
    EXPECT_EQ(event.getName(), "First Strip");
    EXPECT_EQ(event.getTrackResource(), first);
    EXPECT_EQ(first->getRefCount(), firstHeld + 1);
    EXPECT_EQ(season->getEvent(1)->getName(), "Second Strip");
    EXPECT_EQ(second->getRefCount(), secondHeld + 1);
    event.begin();
    EXPECT_EQ(event.getTrackResource(), nullptr);
    EXPECT_EQ(first->getRefCount(), firstHeld);
    season.reset();
    EXPECT_EQ(first->getRefCount(), firstHeld) << "the begun event had given its track back";
    EXPECT_EQ(second->getRefCount(), secondHeld);
}

// The lane lists of the HUD's location page, a late entrant's seat, the race of a competitor,
// and an event left early.
TEST_F(SeasonTest, LaneListsLateEntrantsAndAnAbandonedEvent) {
    enter(3);
    season->addEvent(VykRaceTest::sampleTrack(), false);
    RaceEvent& event = *season->getCurrentEvent();
    event.begin();
    const auto& races = event.getSchedule()->getRaces();
    ASSERT_EQ(races.size(), 2u);  // (1, 2) and (3, nobody)

    // Every entrant waits in the pit lane; the list comes round to its start again.
    std::size_t cursor = 0;
    std::vector<std::int32_t> inPits;
    Competitor* found = nullptr;
    while (event.nextCompetitorInPitLane(&found, cursor))
        inPits.push_back(found->getNumber());
    EXPECT_EQ(inPits, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(cursor, 0u);
    EXPECT_TRUE(event.nextCompetitorInPitLane(&found, cursor)) << "round again";
    EXPECT_EQ(found->getNumber(), 1);
    // Nobody ever reaches the staging lane: the event for it changes no state.
    Competitor* first = Competitor::findByNumber(1);
    first->postEvent(Competitor::GO_TO_STAGING_LANE);
    EXPECT_EQ(first->getState(), Competitor::IN_PIT_LANE);
    Competitor* left = first;
    Competitor* right = first;
    cursor = 1;
    EXPECT_FALSE(event.nextRaceInStagingLane(&left, &right, cursor));
    EXPECT_EQ(cursor, 0u);
    event.currentRaceInRacingLane(&left, &right);
    EXPECT_EQ(left, nullptr);
    EXPECT_EQ(right, nullptr);

    // A late entrant takes the empty right lane of a race other than the current one; the next
    // finds no room and gets a race of its own.
    auto* fourth = new Competitor(2, nullptr, "Driver 4", "Car 4", 4, true, true, CrewChiefNumbers{1.0f, 0.08f, true});
    auto* fifth = new Competitor(2, nullptr, "Driver 5", "Car 5", 5, true, true, CrewChiefNumbers{1.0f, 0.08f, true});
    event.addCompetitor(fourth);
    EXPECT_EQ(races[1]->getRight(), fourth);
    EXPECT_EQ(fourth->getLane(), 1);
    event.addCompetitor(fifth);
    ASSERT_EQ(races.size(), 3u);
    EXPECT_EQ(races[2]->getLeft(), fifth);
    EXPECT_EQ(event.getSchedule()->getRace(2), races[2]);
    EXPECT_EQ(event.findRaceOf(fifth), races[2]);
    EXPECT_EQ(event.findRaceOf(Competitor::findByNumber(2)), races[0]);

    event.abandon();
    EXPECT_FALSE(event.isRunning());
    EXPECT_EQ(event.getQualifyingSessions(), 0);
    EXPECT_EQ(Competitor::findByNumber(4)->getQualifyingTime(), INVALID_TIME) << "each competitor's round ended";
}

} // namespace RaceTest
