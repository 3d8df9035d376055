// The local player's tow from the pits to the line in a multiplayer session: the idle wait only
// tells the tuning hub, and the hub's forced run (or the player staging) asks the competitor to
// start its tow, which must then take the player to the racing lane.
#include "game/race/competitor.h"
#include "game/race/race_screens.h"
#include "support/quiet_race_screens.h"
#include "race_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using VykVORNX::Competitor;

// A tuning hub that stages the local player when the multiplayer wait ends, and counts the
// calls it gets.
struct StagingHub : VykTest::QuietRaceScreens {
    void forceRunAction() override {
        ++forcedRuns;
        if (Competitor* local = Competitor::findLocalCompetitor())
            local->startTowNow();
    }
    void clearStatusText() override { ++towsBegun; }
    int forcedRuns = 0;
    int towsBegun = 0;
};

class CompetitorOnlineTow : public RaceTest::RaceControlTest {
protected:
    void SetUp() override {
        RaceControlTest::SetUp();
        view.multiplayer = true;
        VykVORNX::RaceScreens::install(&hub);
        player = new Competitor(1, nullptr, "player", "", 2, true, false, std::nullopt);
        player->setActive(true);
        player->beginRound();
    }
    void TearDown() override {
        Competitor::deleteAll();
        VykVORNX::RaceScreens::install(nullptr);
        RaceControlTest::TearDown();
    }
    void runFor(float seconds) {
        run(seconds, [] {});
    }

    StagingHub hub;
    Competitor* player = nullptr;
};

TEST_F(CompetitorOnlineTow, APlayerAskedToStageIsTowedToTheRacingLane) {
    ASSERT_EQ(player->getState(), Competitor::IN_PIT_LANE);
    player->startTowNow();
    EXPECT_EQ(player->getState(), Competitor::TOWING);
    EXPECT_EQ(hub.towsBegun, 1);
    runFor(1.9f);
    EXPECT_EQ(player->getState(), Competitor::TOWING);
    runFor(0.2f);
    EXPECT_EQ(player->getState(), Competitor::IN_RACING_LANE);
    EXPECT_EQ(hub.forcedRuns, 0) << "the tow ended the idle wait";
}

TEST_F(CompetitorOnlineTow, TheIdleWaitTellsTheHubWhoseForcedRunStartsTheTow) {
    runFor(74.9f);
    EXPECT_EQ(hub.forcedRuns, 0);
    EXPECT_EQ(player->getState(), Competitor::IN_PIT_LANE);
    runFor(0.2f);
    EXPECT_EQ(hub.forcedRuns, 1);
    EXPECT_EQ(player->getState(), Competitor::TOWING);
    runFor(2.1f);
    EXPECT_EQ(player->getState(), Competitor::IN_RACING_LANE);
    EXPECT_EQ(hub.towsBegun, 1);
}

} // namespace
