// The race view's car lists with sample race cars: a car taken off the view leaves its list and
// the camera targets and is no longer the view's to delete; and the drag-race screen's question
// whether the player's car of the current race has settled. What a race leaves behind: a released
// race silences its engines and gives back the track's tokens; and a race view filters its
// scene's textures as the player's video settings choose.
#include "game/car/sample_race_car.h"
#include "race_hook_fakes.h"

#include "engine/render/dx8_test_device.h"
#include "engine/scene/qm_texturing_property.h"
#include "files/resources/profile_descriptor.h"
#include "files/resources/resource_subsystem.h"
#include "game/race/competitor.h"
#include "game/race/race_event.h"
#include "game/race/season.h"
#include "graphics/dx8_graphics_subsystem.h"
#include "input/player/player.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/race_world_view.h"
#include "sounding_engines.h"
#include "track/authority_to_proceed_token.h"
#include "track/drive_line_point.h"
#include "track/path.h"

#include "../../track/sample_strip_world.h"
#include "game/race/sample_track.h"
#include "content/sound_settings.h"
#include "support/faked_hooks.h"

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
    VykRaceTest::RaceHookFakes hooks;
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
        season.addEvent(VykRaceTest::sampleTrack(), false);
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
    VykRaceTest::SoundingEngines engines;
    ASSERT_TRUE(engines.ready());
    ASSERT_EQ(engines.volume(0), 127.0);
    ASSERT_EQ(engines.volume(1), 127.0);

    RaceCarTest::SampleRaceCar made;
    RaceWorldView* view = RaceWorldView::getInstance();
    view->addRaceCar(new VORNCar(made.carFile.tunable(), "Released", 0, nullptr));  // the view's to delete
    view->releaseRace();
    EXPECT_EQ(engines.volume(0), 0.0);
    EXPECT_EQ(engines.volume(1), 0.0);
    EXPECT_TRUE(view->getRaceCars().empty());

    RaceWorldView::destroyInstance();
}

// A race let go while its vehicles held a guarded point's token or queued for it left the token
// out to vehicles that no longer exist, and the next race's tow vehicles waited at that point
// for good. Releasing the race gives every token of the track back with its queue emptied.
TEST(RaceViewCars, ReleasingTheRaceGivesTheTracksTokensBack) {
    RaceCarTest::SampleRaceCar made;
    TrackTest::SampleStripWorld strip(*VykResource::ResourceSubsystem::getSingletonPtr());
    VykTrack::AuthorityToProceedToken::s_allClosed = false;  // a race is on
    const std::vector<VykTrack::DriveLinePoint*>& points = Track::getSingletonPtr()->getPath(0)->getPoints();
    ASSERT_GE(points.size(), 3u);
    VykTrack::DriveLinePoint* held = points[1];
    VykTrack::DriveLinePoint* queued = points[2];
    int towTruck = 0, raceCar = 0, nextTowTruck = 0;
    ASSERT_TRUE(held->requestToken(&towTruck, VykTrack::TokenKey()));
    ASSERT_NE(held->getToken(&towTruck).value, 0u);
    ASSERT_TRUE(held->requestToken(&raceCar, VykTrack::TokenKey()));
    ASSERT_TRUE(queued->requestToken(&towTruck, VykTrack::TokenKey()));
    ASSERT_TRUE(queued->requestToken(&raceCar, VykTrack::TokenKey()));

    RaceWorldView* view = RaceWorldView::getInstance();
    view->releaseRace();
    for (VykTrack::DriveLinePoint* point : {held, queued}) {
        EXPECT_FALSE(point->isTokenOut()) << point->getId();
        EXPECT_TRUE(point->token.getRequesters().empty()) << point->getId();
    }
    ASSERT_TRUE(held->requestToken(&nextTowTruck, VykTrack::TokenKey()));
    EXPECT_NE(held->getToken(&nextTowTruck).value, 0u) << "the next race's vehicle passes at once";
    RaceWorldView::destroyInstance();
}

// The player's video settings choose the filter of the race scene's textures when the race view
// starts: "Bilinear" with mip maps is the engine's bilinear filter with the nearest mip map (5),
// trilinear is 2 with or without, and no filter is nearest (0) or nearest between mip maps (4).
TEST(RaceViewCars, TheRaceSceneIsFilteredAsThePlayersVideoSettingsChoose) {
    struct Case {
        std::int32_t filter;
        bool mipMap;
        std::uint32_t engineFilter;
    };
    const Case cases[] = {{1, true, 5u}, {1, false, 1u}, {2, true, 2u}, {0, true, 4u}, {0, false, 0u}};
    // The player's sound settings reach what the game's root connects them to: fakes here.
    VykTest::FakedHooks<VykVORNX::EngineSoundHooks> engineSound{VykVORNX::getEngineSoundHooks()};
    VykTest::FakedHooks<std::function<void(float)>> uiVolume{VykVORNX::SoundSettings::uiVolumeHook()};
    RaceCarTest::SampleRaceCar made;
    RecordingD3D8Fixture d3d;
    auto graphics = std::make_unique<VykGraphics::DX8GraphicsSubsystem>();
    // The player's settings file, as the registry reads it.
    VykResource::ResourceSubsystem::getSingletonPtr()->registerLoader(
        [](const std::string& name) -> VykResource::Resource* {
            return new VykResource::ProfileDescriptor("userdata\\profile\\", name, std::make_unique<VykScript::ProfileData>());
        },
        "cfg");
    Player* player = Player::createSingleton();
    ASSERT_NE(player->getProfile(), nullptr);
    for (const Case& c : cases) {
        player->getProfile()->getProfileData().video.filter = c.filter;
        player->getProfile()->getProfileData().video.mipMap = c.mipMap;
        QmRef<QmNode> scene = new QmNode();
        QmRef<QmNode> strip = new QmNode();
        scene->AddChild(strip);
        auto* texturing = new QmTexturingProperty();
        strip->AddProperty(texturing);
        RaceWorldView* view = RaceWorldView::getInstance();
        view->setSceneRoot(scene);
        view->start();
        ASSERT_NE(texturing->GetMap(0), nullptr);
        EXPECT_EQ(texturing->GetMap(0)->m_uiFilter, c.engineFilter) << "filter " << c.filter << ", mip maps " << c.mipMap;
        view->stop();
        RaceWorldView::destroyInstance();
    }
    Player::destroySingleton();
}

} // namespace
