// The competitor registry in and out of a multiplayer session: looking a number up finds the
// local player's slot in an on-line session, while the opponent, a slip's owner and the saved
// game's records are found under their own numbers.
#include "content/single_player_settings.h"
#include "game/race/competitor.h"
#include "game/race/slip_table.h"
#include "race_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using VykVORNX::Competitor;

namespace RaceTest {

class CompetitorRegistryTest : public RaceControlTest {
protected:
    void SetUp() override {
        RaceControlTest::SetUp();
        settings = VykVORNX::SinglePlayerSettings::getSingletonPtr();
        settings->localSlot = 3;
        local = new Competitor(1, nullptr, "Tessa North", "", 3, true, false, std::nullopt);
        opponent = new Competitor(1, nullptr, "Rook Adair", "network car", 5, false, false, std::nullopt);
        nobody = new Competitor(1, nullptr, "Pit Crew", "", 0, false, false, std::nullopt);
        local->setLane(0);
        opponent->setLane(1);
    }
    void TearDown() override {
        Competitor::deleteAll();
        settings->localSlot = 1;
        RaceControlTest::TearDown();
    }

    VykVORNX::SinglePlayerSettings* settings = nullptr;
    Competitor* local = nullptr;
    Competitor* opponent = nullptr;
    Competitor* nobody = nullptr;
};

TEST_F(CompetitorRegistryTest, InAMultiplayerSessionANonZeroNumberFindsTheLocalSlot) {
    EXPECT_EQ(Competitor::findByNumber(5), opponent);  // not on-line: the number itself
    view.multiplayer = true;
    EXPECT_EQ(Competitor::findByNumber(5), local);
    EXPECT_EQ(Competitor::findByNumber(0), nobody);  // zero is never redirected
    EXPECT_EQ(Competitor::findRegistered(5), opponent);
    settings->localSlot = 0;  // no slot from the lobby: the number itself
    EXPECT_EQ(Competitor::findByNumber(5), opponent);
}

// Redirected, the opponent's slip landed in the local player's lane and overwrote its cell.
TEST_F(CompetitorRegistryTest, TheOpponentsSlipLandsInTheOpponentsLaneOnline) {
    view.multiplayer = true;
    VykVORNX::SlipTable table;
    VykVORNX::TimeSlip* mine = table.createSlip(0, 0, 3, 5);
    VykVORNX::TimeSlip* theirs = table.createSlip(0, 0, 5, 3);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(table.getCell(0, 0, 0), mine);
    EXPECT_EQ(table.getCell(1, 0, 0), theirs);
}

// Look-ups by name and slot find the first registered match in number order. A number registered
// twice points at the later competitor, and deleting the earlier one leaves the later one
// registered: erasing its entry would hide it from every look-up and from deleteAll.
TEST_F(CompetitorRegistryTest, LookUpsByNameCarSlotAndTheLocalPlayer) {
    EXPECT_EQ(Competitor::findByName("Rook Adair"), opponent);
    EXPECT_EQ(Competitor::findByName("rook adair"), nullptr);
    opponent->setSlot(2);
    EXPECT_EQ(Competitor::findBySlot(2), opponent);
    EXPECT_EQ(Competitor::findBySlot(7), nullptr);
    EXPECT_EQ(Competitor::findLocalCompetitor(), nullptr) << "not active yet";
    local->setActive(true);
    EXPECT_EQ(Competitor::findLocalCompetitor(), local);
    EXPECT_TRUE(local->isComputerDriven()) << "no human driver";
    std::vector<Competitor*> all;
    Competitor::collectAll(all);
    EXPECT_EQ(all, (std::vector<Competitor*>{nobody, local, opponent}));

    auto* again = new Competitor(1, nullptr, "Second Five", "", 5, false, false, std::nullopt);
    EXPECT_EQ(Competitor::findRegistered(5), again);
    delete opponent;
    opponent = nullptr;
    EXPECT_EQ(Competitor::findRegistered(5), again);
    all.clear();
    Competitor::collectAll(all);
    EXPECT_EQ(all, (std::vector<Competitor*>{nobody, local, again}));
}

// A race view that counts the cars it is asked to follow.
struct FollowCountView : TestRaceView {
    void setFocusCar(VykVORNX::VORNCar*) override { ++follows; }
    int follows = 0;
};

// The player begins the round first (number 0); the opponents after it used to take the view
// with them, leaving the camera on the last opponent's car in the pits.
TEST_F(RaceControlTest, OnlyTheLocalPlayerBeginningItsRoundMovesTheView) {
    FollowCountView counting;
    counting.clock = raceClock;
    auto* player = new Competitor(1, nullptr, "Player", "", 0, true, false, std::nullopt);
    auto* rival = new Competitor(1, nullptr, "Rival", "Car", 1, true, true, std::nullopt);
    auto* remote = new Competitor(1, nullptr, "Remote", "network car", 2, false, false, std::nullopt);
    player->setActive(true);
    player->beginRound();
    EXPECT_GT(counting.follows, 0);
    const int byPlayer = counting.follows;
    rival->beginRound();
    remote->beginRound();
    EXPECT_EQ(counting.follows, byPlayer);
    Competitor::deleteAll();
}

} // namespace RaceTest
