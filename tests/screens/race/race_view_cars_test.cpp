// The race view's car lists with sample race cars: a car taken off the view leaves its list and
// the camera targets and is no longer the view's to delete; and the drag-race screen's question
// whether the player's car of the current race has settled; a released race silences its engines.
#include "game/car/sample_race_car.h"

#include "game/race/competitor.h"
#include "game/race/race_event.h"
#include "game/race/season.h"
#include "media/engine_sound_synthesizer.h"
#include "platform/synth/recording_synth_library.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/race_world_view.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace VykVORNX;

namespace {

bool targets(const RaceWorldView& view, VORNCar* car) {
    const auto& list = view.getCameraTargets();
    return std::find(list.begin(), list.end(), static_cast<CameraSet*>(car)) != list.end();
}

// Cars handed back by the view are deleted by the test, not by the view as it goes (a car left
// on a list would be deleted twice).
TEST(RaceViewCars, RemovedCarsLeaveTheirListAndTheCameraTargets) {
    RaceCarTest::SampleRaceCar made;
    auto tow = std::make_unique<VORNCar>(made.carFile.tunable(), "Tow", 0, nullptr);
    auto other = std::make_unique<VORNCar>(made.carFile.tunable(), "Other", 1, nullptr);
    RaceWorldView* view = RaceWorldView::getInstance();
    view->addRaceCar(made.car.get());
    view->addRaceCar(other.get());
    view->addTowVehicle(tow.get());
    for (VORNCar* car : {made.car.get(), other.get(), tow.get()})
        view->addCameraTarget(car);

    view->removeCameraTarget(other.get());
    EXPECT_FALSE(targets(*view, other.get()));
    EXPECT_EQ(view->getRaceCars().size(), 2u) << "taken off the targets alone, the car stays the view's";

    view->removeTowVehicle(tow.get());
    EXPECT_TRUE(view->getTowVehicles().empty());
    EXPECT_FALSE(targets(*view, tow.get()));
    view->removeTowVehicle(made.car.get());
    EXPECT_EQ(view->getRaceCars().size(), 2u) << "a race car is not a tow vehicle";

    view->removeRaceCar(made.car.get());
    view->removeRaceCar(other.get());
    EXPECT_TRUE(view->getRaceCars().empty());
    EXPECT_TRUE(view->getCameraTargets().empty());
    view->removeCameraTarget(nullptr);
    view->removeRaceCar(nullptr);
    RaceWorldView::destroyInstance();
}

// Ready once the player's car of the season's current race has settled from its last reset
// (half a second); not while it settles, not without a car, not without a player in the race
// and not without a race.
TEST(RaceViewCars, ThePlayersCarIsReadyOnceItHasSettled) {
    DragRaceUseCase* screen = DragRaceUseCase::getInstance();
    EXPECT_FALSE(screen->isPlayerCarReady()) << "no season";
    RaceCarTest::SampleRaceCar made;
    RaceWorldView::getInstance()->setRaceClock(made.raceClock);  // the competitors' timers run on it
    {
        Season season;
        auto* player = new Competitor(3, nullptr, "Player", "", 0, true, false, std::nullopt);
        auto* remote = new Competitor(3, nullptr, "Remote", "", 1, false, false, std::nullopt);
        for (Competitor* c : {player, remote}) {
            c->setActive(true);
            season.addCompetitor(c);
        }
        season.addEvent("Sample Strip", false);
        EXPECT_FALSE(screen->isPlayerCarReady()) << "no race yet";
        season.getCurrentEvent()->begin();
        ASSERT_NE(season.getCurrentRace(), nullptr);
        EXPECT_FALSE(screen->isPlayerCarReady()) << "the player has no car";

        player->setCar(made.car.get());
        made.car->startResetHold();
        EXPECT_FALSE(screen->isPlayerCarReady()) << "settling";
        made.advance(0.3f);
        EXPECT_FALSE(screen->isPlayerCarReady()) << "still settling";
        made.advance(0.3f);
        EXPECT_TRUE(screen->isPlayerCarReady());

        remote->setCar(made.car.get());
        player->releaseCars();
        EXPECT_FALSE(screen->isPlayerCarReady()) << "only the remote player's car";
        remote->releaseCars();
    }
    Competitor::deleteAll();
    RaceWorldView::destroyInstance();
    DragRaceUseCase::destroyInstance();
}

// The synthesizer would go on sounding the last note each car gave after the race went (part 0
// the player's engine, part 1 the other car's): releasing the race puts both parts to silence.
TEST(RaceViewCars, ReleasingTheRaceSilencesBothEngines) {
    using VykSound::EngineSoundSynthesizer;
    VykPlatform::Synth::RecordingSynthLibrary library;
    VykTest::TempFolder folder;
    int window = 1, device = 2;
    EngineSoundSynthesizer::setLibrary(&library);
    EngineSoundSynthesizer& synth = *EngineSoundSynthesizer::getSingletonPtr();
    synth.setWindowHandle(&window);
    synth.setAudioDevice(&device);
    synth.setTuningFile(folder.file("zuruzevi.ini"));
    synth.setControlLogFile(folder.file("ZuruzeviControl.log"));
    synth.setChuteWait([](int) {});
    ASSERT_TRUE(synth.initialize(true));
    synth.prepareCar(1, true);
    synth.prepareCar(0, true);
    const auto volume = [&](int slot) { return library.lastValue(synth.getInstance(slot), 0, "volume"); };
    for (int slot : {0, 1})
        synth.setPartVolume(slot, 1.0f);
    ASSERT_EQ(volume(0), 127.0);
    ASSERT_EQ(volume(1), 127.0);

    RaceCarTest::SampleRaceCar made;
    RaceWorldView* view = RaceWorldView::getInstance();
    view->addRaceCar(new VORNCar(made.carFile.tunable(), "Released", 0, nullptr));  // the view's to delete
    view->releaseRace();
    EXPECT_EQ(volume(0), 0.0);
    EXPECT_EQ(volume(1), 0.0);
    EXPECT_TRUE(view->getRaceCars().empty());

    RaceWorldView::destroyInstance();
    synth.shutdown();
    synth.closeControlLog();
    EngineSoundSynthesizer::setLibrary(nullptr);
}

} // namespace
