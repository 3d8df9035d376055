// Which competitors' cars the track's scene holds: the local player's race car and tow vehicle
// from the round's start (in the pits too), an opponent's once it goes to the racing lane, none
// of a competitor not racing now. Going back to the pits takes every other competitor's cars out;
// the round's end takes the player's out. Each car hangs under the track's dynamic objects at
// most once, casts its shadow exactly while it hangs there, and a camera looking at a car taken
// out does not put it back.
#include "engine/scene/qm_node.h"
#include "game/car/sample_race_car.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "support/quiet_race_screens.h"
#include "track/track.h"

#include "loaded_strip.h"
#include "race_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using VykVORNX::Competitor;
using VykVORNX::Track;
using VykVORNX::VORNCar;

class CompetitorOnTheTrack : public ::testing::Test {
protected:
    VykTest::QuietRaceScreensInstalled quietScreens;  // race control asks them; made first, put back last
    void SetUp() override {
        view.clock = made.raceClock;
        player = enter("Player", 0, false);
        opponent = enter("Opponent", 1, true);
        bystander = enter("Bystander", 2, true);
    }
    void TearDown() override {
        Competitor::deleteAll();
        for (auto& car : cars)
            car.reset();
    }
    // A competitor with a race car and a tow vehicle whose scenes are built as the race's car
    // task builds them (the shadow made, switched off).
    Competitor* enter(const char* name, int number, bool ai) {
        VORNCar* car = build("Race car");
        VORNCar* tow = build("Tow");
        auto* competitor = new Competitor(1, car, name, "Dragster", number, true, ai, std::nullopt);
        competitor->setTowVehicle(tow);
        competitor->setActive(true);
        return competitor;
    }
    VORNCar* build(const char* name) {
        auto& car = cars.emplace_back(std::make_unique<VORNCar>(made.carFile.tunable(), name, 0, nullptr));
        car->setClock(made.raceClock);
        car->findSceneNodes();
        car->loadCarModel();
        car->setupScene(VORNCar::kBoth);
        return car.get();
    }
    QmNode* dynamicObjects() const { return Track::getSingletonPtr()->getDynamicObjectsNode().Get(); }
    // How often the car's root hangs under the track's dynamic objects.
    int onTrack(const VORNCar* car) const {
        int count = 0;
        QmNode* node = dynamicObjects();
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            if (node->GetAt(i) != nullptr && node->GetAt(i) == car->getRootNode().Get())
                ++count;
        return count;
    }
    // Both vehicles of the competitor hang there once, shadows on; or neither, shadows off.
    void expectDrawn(const Competitor* c, bool drawn) const {
        SCOPED_TRACE(c->getName());
        for (const VORNCar* car : {c->getRaceCar(), c->getTowVehicle()}) {
            EXPECT_EQ(onTrack(car), drawn ? 1 : 0) << car->getName();
            EXPECT_EQ(car->getRootNode()->GetParent(), drawn ? dynamicObjects() : nullptr) << car->getName();
            ASSERT_NE(car->getShadowEffect(), nullptr) << car->getName();
            EXPECT_EQ(car->isShadowEnabled(), drawn) << car->getName();
        }
    }
    // The race readies and starts the player's race against the opponent.
    void startRace() {
        for (Competitor* c : {player, opponent}) {
            c->prepareForRun();
            c->raceStarted();
        }
    }

    RaceCarTest::SampleRaceCar made;
    RaceTest::SceneLoaders loaders;
    RaceTest::LoadedStrip strip;
    RaceTest::TestRaceView view;
    std::vector<std::unique_ptr<VORNCar>> cars;
    Competitor* player = nullptr;
    Competitor* opponent = nullptr;
    Competitor* bystander = nullptr;
};

TEST_F(CompetitorOnTheTrack, ThePlayerIsDrawnFromTheRoundsStartAndTheRacingPairOnceItGoesToTheLine) {
    for (Competitor* c : {player, opponent, bystander})
        c->beginRound();
    expectDrawn(player, true);  // in its pit
    expectDrawn(opponent, false);
    expectDrawn(bystander, false);

    startRace();
    player->postEvent(Competitor::GO_TO_RACING_LANE);
    ASSERT_EQ(player->getState(), Competitor::IN_RACING_LANE);
    expectDrawn(player, true);
    expectDrawn(opponent, true);
    expectDrawn(bystander, false);

    // The cameras set the cars up again: the racing pair keeps one place each, the car of a
    // competitor not racing now stays out of the scene.
    bystander->prepareForRun();
    for (Competitor* c : {player, opponent, bystander})
        for (int view : {VORNCar::kCockpit, VORNCar::kExterior})
            c->getRaceCar()->setupScene(view);
    expectDrawn(player, true);
    expectDrawn(opponent, true);
    expectDrawn(bystander, false);

    // Back in the pits the player's cars are drawn there; the opponent's are gone from the strip.
    player->postEvent(Competitor::GO_TO_PIT_LANE);
    expectDrawn(player, true);
    expectDrawn(opponent, false);

    player->endRound();
    expectDrawn(player, false);
}

// The race screen takes a competitor's cars away when it releases a race; the competitor's next
// race gives it new ones. Still counted as on the track, it left the new cars out of the scene.
TEST_F(CompetitorOnTheTrack, CarsReleasedOnTheTrackLeaveItAndTheNextRacesCarsAreDrawn) {
    player->beginRound();
    VORNCar* oldCar = player->getRaceCar();
    player->releaseCars();
    EXPECT_EQ(oldCar->getRootNode()->GetParent(), nullptr);
    EXPECT_FALSE(oldCar->isShadowEnabled());

    player->setCar(build("Next race car"));
    player->setTowVehicle(build("Next tow"));
    player->beginRound();
    expectDrawn(player, true);
}

// A network opponent's player who joins again while the car races finds the car drawn.
TEST_F(CompetitorOnTheTrack, ANetworkCarTakenOverIsDrawnOnTheTrack) {
    VORNCar* car = build("Network car");
    auto* rival = new Competitor(1, car, "Rival", "network car", 3, false, false, std::nullopt);
    rival->setTowVehicle(build("Network tow"));
    rival->beginRound();
    expectDrawn(rival, false);
    rival->takeOverNetworkCar();
    expectDrawn(rival, true);
}

} // namespace
