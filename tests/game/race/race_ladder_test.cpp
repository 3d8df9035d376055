// The elimination ladder's places: where they are filed for events with and without qualifying,
// and how a loaded event gets them back although the saved game does not hold them.
#include "content/single_player_settings.h"
#include "game/race/ai_driver_factory.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_schedule.h"
#include "game/race/season.h"
#include "race_fixture.h"
#include "game/race/sample_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <map>
#include <utility>

using VykVORNX::Competitor;
using VykVORNX::CrewChiefNumbers;
using VykVORNX::RaceEvent;
using VykVORNX::Season;

namespace RaceTest {

class LadderTest : public SeasonControlTest<ChiefRunTuning> {
protected:
    LadderTest() : SeasonControlTest("vyk_ladder_") {}
    RaceEvent& event() { return *season->getCurrentEvent(); }
    // Every place the standings can ask for: (round, competitor number) -> place.
    std::map<std::pair<int, int>, int> ladder(int n) {
        std::map<std::pair<int, int>, int> places;
        for (int round = -2; round < 8; ++round)
            for (int k = 1; k <= n; ++k)
                if (const int place = event().getPosition(round, Competitor::findByNumber(k)); place != -1)
                    places[{round, k}] = place;
        return places;
    }
    // Advances until `stop` holds (or the event is finished).
    void advanceUntil(const std::function<bool()>& stop) {
        for (int tick = 0; tick < 10000 && !event().isFinished() && !stop(); ++tick)
            season->advanceEvent();
    }
    bool atRace(std::size_t races, std::uint32_t current) {
        const VykVORNX::RaceSchedule* s = event().getSchedule();
        return event().isEliminationsStarted() && s != nullptr && s->getElimination() == 1 && s->getRaceCount() == races &&
               s->getCurrent() == current;
    }
    // Saves, loads and saves again: the two bodies must be the same bytes.
    void saveAndLoad() {
        std::vector<std::uint8_t> first(Season::kBodyCapacity), second(Season::kBodyCapacity);
        std::string magic, version;
        const std::size_t firstLength = season->writeSavedGame(first.data(), first.size(), magic, version);
        season->readSavedGame(first.data(), firstLength);
        const std::size_t secondLength = season->writeSavedGame(second.data(), second.size(), magic, version);
        ASSERT_EQ(firstLength, secondLength);
        EXPECT_EQ(std::memcmp(first.data(), second.data(), firstLength), 0);
    }
};

// A loaded event used to show an empty ladder, the places being left out of the saved game.
// Saved at several points of a 16-competitor event (the quicker the lower-numbered, but seeded
// against their numbers by qualifying times that favour even numbers), the loaded event shows the
// same places, and the event then runs on to its final with the places it would have had.
TEST_F(LadderTest, ALoadedEventShowsTheLadderItWasSavedWith) {
    struct Point {
        std::size_t races;
        std::uint32_t current;
    };
    for (const Point& at : {Point{8, 3}, Point{4, 0}, Point{4, 2}, Point{2, 1}, Point{1, 0}}) {
        SCOPED_TRACE(testing::Message() << at.races << " races, race " << at.current);
        season.reset();
        Competitor::deleteAll();
        season = std::make_unique<Season>();
        enter(16, [](int k) { return 1.0f - float(k - 1) / 100.0f; });
        // Best times quicker than any run stand through qualifying, so seeds and numbers differ.
        for (int k = 1; k <= 16; ++k)
            Competitor::findByNumber(k)->setQualifyingTime(3.0f + float((k * 7) % 16) / 10.0f);
        season->addEvent(VykRaceTest::sampleTrack(), false);
        event().begin();
        advanceUntil([&] { return atRace(at.races, at.current); });
        ASSERT_TRUE(atRace(at.races, at.current));
        const auto before = ladder(16);
        ASSERT_EQ(std::count_if(before.begin(), before.end(), [](const auto& p) { return p.first.first == 1; }), 16);
        saveAndLoad();
        EXPECT_EQ(ladder(16), before);
        advanceUntil([] { return false; });
        EXPECT_TRUE(event().isFinished());
        EXPECT_EQ(event().getRound(), 8);
        // The semi-finals' winners are the finalists, in rows 4 to 6 as the ladder went.
        const auto after = ladder(16);
        EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const auto& p) { return p.first.first == 4; }), 2);
    }
}

// An event that starts with the ladder seeds it at round counter 0; its seeds used to be filed
// where the standings never read them, and each round's places one row early. They now sit where
// a qualified event's do, and a loaded event of this kind gets them back too.
TEST_F(LadderTest, AnEventThatStartsWithTheLadderShowsItsSeedsAndWinners) {
    enter(12, [](int k) { return 1.0f - float(k - 1) / 100.0f; });
    season->addEvent(VykRaceTest::sampleTrack(), true);
    event().begin();
    // No qualifying: the seeds are in list order, and four top seeds race alone.
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(event().getPosition(1, Competitor::findByNumber(k)), k) << k;
    advanceUntil([&] { return atRace(4, 1); });
    ASSERT_TRUE(atRace(4, 1));
    EXPECT_EQ(event().getRound(), 1);
    // Winners of the first round by the key of the race they won (seed 1 raced under key 7,
    // seed 8 under key 0): place 8 - key.
    const std::map<int, int> firstRoundKey = {{1, 7}, {2, 6}, {3, 5}, {4, 4}, {5, 3}, {6, 2}, {7, 1}, {8, 0}};
    for (const auto& [k, key] : firstRoundKey)
        EXPECT_EQ(event().getPosition(2, Competitor::findByNumber(k)), 8 - key) << k;
    for (int k = 9; k <= 12; ++k)
        EXPECT_EQ(event().getPosition(2, Competitor::findByNumber(k)), -1) << k;
    const auto before = ladder(12);
    saveAndLoad();
    EXPECT_EQ(ladder(12), before);
    advanceUntil([] { return false; });
    EXPECT_TRUE(event().isFinished());
    EXPECT_EQ(event().getRound(), 4);
}

} // namespace RaceTest
