// The in-race lobby view, started directly on its shipped layout with the speedcast table filled:
// the lamp operations on both lanes, the status and times lines, staging by event mode, and the
// status callback that must not outlive the view.

#include "../frontend/option_screens_test_support.h"

#include "content/multiplayer_settings.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "game/race/competitor.h"
#include "platform/clock/fake_clock.h"
#include "screens/race/race_world_view.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/multiplayer/hud_speedcast_use_case.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "support/faked_hooks.h"
#include "track/weather_manager.h"
#include "ui/widgets/text_line.h"

#include <string>
#include <vector>

namespace {

using VykOnline::SpeedcastListTable;
using VykVORNX::LobbyPanels;
using VykVORNX::MultiplayerSettings;
using VykVORNX::Multiplayer::OnlinePorts;
using View = VykVORNX::HUDSpeedcastUseCase;

class SpeedcastView : public VykFrontEndTest::ScreenTest {
    // The settings the lobby client changes, which the game's root connects: fakes here.
    VykTest::FakedHooks<VykOnline::LobbySettingsHooks> _lobbySettings{VykOnline::lobbySettingsHooks()};
protected:
    // The on-line calls the screens make, fakes unless the test sets its own.
    VykTest::FakedHooks<OnlinePorts> onlinePorts{OnlinePorts::get()};
    void SetUp() override {
        ScreenTest::SetUp();
        SpeedcastListTable::getSingletonPtr()->clear();
        MultiplayerSettings::getSingletonPtr()->sessionActive = true;
        MultiplayerSettings::getSingletonPtr()->sessionId = "7";
        OnlinePorts::get().sendLobbyCommand = [this](const std::string& command, const std::string& argument) {
            sent.push_back(argument.empty() ? command : command + "=" + argument);
            return true;
        };
    }
    void TearDown() override {
        VykVORNX::WeatherManager::destroySingleton();
        VykOnline::ArenaListTable::getSingletonPtr()->clear();
        VykOnline::clearLobbyStatusCallback();
        delete View::findInstance();
        delete VykVORNX::ConfirmDialogUseCase::findInstance();
        VykComm::ChatManager::deleteSingleton();
        SpeedcastListTable::getSingletonPtr()->clear();
        ScreenTest::TearDown();
    }
    View* startView() {
        View* view = View::getInstance();
        view->start();
        return view;
    }
    std::vector<std::string> sent;
};

TEST_F(SpeedcastView, TheLayoutUsesOnlyNamesTheViewKnows) {
    const auto names = layoutNames(View::kLayout, View::getInstance());
    EXPECT_TRUE(names.unknown.empty()) << (names.unknown.empty() ? "" : names.unknown.front());
}

TEST_F(SpeedcastView, LampOperationsWorkEachLaneAndIgnoreOtherLanes) {
    View* view = startView();
    LobbyPanels& lamps = view->panels();
    lamps.resetLaneLights(0);
    lamps.resetLaneLights(1);
    lamps.togglePreStageLight(0);
    lamps.togglePreStageLight(0);
    EXPECT_FALSE(lamps.isLit(LobbyPanels::kPreStage, 0));
    EXPECT_FALSE(lamps.preStaged(0));
    lamps.togglePreStageLight(5);  // a lane other than 0 and 1: nothing
    EXPECT_FALSE(lamps.isLit(LobbyPanels::kPreStage, 1));
    lamps.setGreenLight(true, 2);
    EXPECT_FALSE(lamps.isLit(LobbyPanels::kGreen, 0));
    EXPECT_FALSE(lamps.isLit(LobbyPanels::kGreen, 1));
    lamps.setAmberLights(true, 1);
    for (auto bulb : {LobbyPanels::kAmber1, LobbyPanels::kAmber2, LobbyPanels::kAmber3})
        EXPECT_TRUE(lamps.isLit(bulb, 1));
    EXPECT_FALSE(lamps.isLit(LobbyPanels::kGreen, 1));
    lamps.setRedLight(true, 0);
    lamps.resetLaneLights(0);
    for (int bulb = 0; bulb < 7; ++bulb)
        EXPECT_FALSE(lamps.isLit(LobbyPanels::Bulb(bulb), 0));
    EXPECT_TRUE(lamps.isLit(LobbyPanels::kAmber1, 1));  // the other lane unchanged
    lamps.togglePreStageLight(0);
    EXPECT_TRUE(lamps.isLit(LobbyPanels::kPreStage, 0));
}

TEST_F(SpeedcastView, TheTimesLinesShowStatusAndTimesWithPlaceholdersForAMissingOpponent) {
    View* view = startView();
    SpeedcastListTable::getSingletonPtr()->update("CUSTID:p CUSTLANE:1 STATUS:Green RT:0.45 1320FT:6.5 MPH:210");
    View::onLobbyStatus("Status Reason", "SpeedCast List Update", "", view);
    EXPECT_EQ(view->timesLine(11), "Green");
    EXPECT_EQ(view->timesLine(12), "p");
    EXPECT_EQ(view->timesLine(13), "0.450");  // the lobby's text form of a float
    EXPECT_EQ(view->timesLine(19), "6.500");
    EXPECT_EQ(view->timesLine(20), "210.000");
    EXPECT_EQ(view->timesLine(1), "------------");
    EXPECT_EQ(view->timesLine(2), "---");
    EXPECT_TRUE(view->panels().isLit(LobbyPanels::kGreen, 1));
}

TEST_F(SpeedcastView, StagingAsksToStageInAMatchRaceAndSaysTuningCompleteOtherwise) {
    View* view = startView();
    MultiplayerSettings::getSingletonPtr()->lobbyEventMode = true;
    view->handleEvent(View::kStaging);
    MultiplayerSettings::getSingletonPtr()->lobbyEventMode = false;
    view->handleEvent(View::kStaging);
    EXPECT_EQ(sent, (std::vector<std::string>{"STAGE=7", "TUNING_COMPLETE"}));
}

TEST_F(SpeedcastView, AStoppedViewNoLongerReceivesTheHubsReports) {
    View* view = startView();
    view->panels().resetLaneLights(1);
    view->stop();
    update();
    // A report after the stop reaches nothing: the lamps stay as the stop left them.
    SpeedcastListTable::getSingletonPtr()->update("CUSTID:p CUSTLANE:1 STATUS:Red");
    VykOnline::dispatchSocketMessage(0, 156, 0);  // the client's own "SpeedCast List Update"
    EXPECT_FALSE(view->panels().isLit(LobbyPanels::kRed, 1));
    view->start();
    VykOnline::dispatchSocketMessage(0, 156, 0);  // while it runs, the same report lights red
    EXPECT_TRUE(view->panels().isLit(LobbyPanels::kRed, 1));
}

// The hub's lane list reaches the race under way through the running view: the local player
// listed on a racing lane goes there, and back to the pits when the hub lists it there; the
// list shown follows too.
TEST_F(SpeedcastView, ALaneListUpdateMovesTheLocalPlayerOfTheRace) {
    VykPlatform::FakeClock fakeClock;
    VykTime::LinuxMasterClockImplementation implementation{fakeClock};
    VykTime::MasterClock master{implementation};
    master.start();
    VykTime::Clock* raceClock = VykTime::TimerFactory::createClock(&master);
    VykVORNX::RaceWorldView::getInstance()->setRaceClock(raceClock);  // the competitor's timers run on it
    {
        VykVORNX::Competitor me(3, nullptr, "racer1", "", 0, true, false, std::nullopt);
        startView();
        VykOnline::LaneListTable* lanes = VykOnline::LaneListTable::getSingletonPtr();
        lanes->clear();
        lanes->update("LEFTRACINGLANE ADD:racer1");
        VykOnline::dispatchSocketMessage(0, 151, 0);  // the client's own "Lane List Update"
        EXPECT_EQ(me.getState(), VykVORNX::Competitor::IN_RACING_LANE);
        lanes->update("PITLANE UPDATE:racer1");
        View::onLobbyStatus("Status Reason", "Lane List Update", "", View::findInstance());
        EXPECT_EQ(me.getState(), VykVORNX::Competitor::IN_PIT_LANE);
        // Another key with the same text is no lane list update.
        lanes->update("LEFTRACINGLANE UPDATE:racer1");
        View::onLobbyStatus("Error Reason", "Lane List Update", "", View::findInstance());
        EXPECT_EQ(me.getState(), VykVORNX::Competitor::IN_PIT_LANE);
        lanes->clear();
    }
    VykVORNX::RaceWorldView::destroyInstance();
    VykTime::TimerFactory::destroyClock(raceClock);
    VykTime::TimerFactory::deleteQueuedTimers();
}

TEST_F(SpeedcastView, EventInfoAppliesTheEventsWeatherAndShowsItsValues) {
    ASSERT_TRUE(VykOnline::ArenaListTable::getSingletonPtr()->update(
        "SESSION_ID:7 ARENA_NAME:East AIR_TEMP:90 TRACK_TEMP:110 HUMIDITY:25 CORR_ALTITUDE:800 ALTITUDE:650"));
    View* view = startView();
    auto shown = [view](const char* name) {
        auto* line = dynamic_cast<VykUi::TextLine*>(view->getScreen(0)->findWidget(name, false));
        return line != nullptr ? line->getText() : std::string("(none)");
    };
    // Half sun: the track is 20 F over the air with the 40 F heating of full sun.
    EXPECT_EQ(shown("Temperature"), "90");
    EXPECT_EQ(shown("SurfaceFeelsLikeTemperature"), "110");
    EXPECT_EQ(shown("Humidity_Info"), "25");
    EXPECT_EQ(shown("CorrAlt_Info"), "800");
    EXPECT_EQ(shown("Altitude_Info"), "650");
    EXPECT_EQ(shown("RoomName_Textline"), "East");
    EXPECT_NEAR(VykVORNX::WeatherManager::getSingletonPtr()->sunSource->value(), 0.5f, 1e-5f);
}

} // namespace
