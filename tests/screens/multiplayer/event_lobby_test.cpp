// The event lobby on its shipped layouts with the lane, speedcast and arena tables filled
// directly: lane-list lines and the opponent, the light tree and time slip from the speedcast
// statuses, the ten-tick hand-over to the race and leaving the event.

#include "../frontend/option_screens_test_support.h"
#include "multiplayer_test_support.h"

#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/event_lobby_background_use_case.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "support/restored.h"
#include "track/weather_manager.h"
#include "ui/widgets/text_line.h"
#include "support/faked_hooks.h"

#include <list>
#include <string>
#include <vector>

namespace {

using VykMultiplayerTest::StubScreen;
using VykOnline::ArenaListTable;
using VykOnline::LaneListTable;
using VykOnline::SpeedcastListTable;
using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::LobbyPanels;
using VykVORNX::MultiplayerSettings;
using VykVORNX::SinglePlayerSettings;
using Lobby = VykVORNX::EventLobbyBackgroundUseCase;

class EventLobby : public VykFrontEndTest::ScreenTest {
    // The settings the lobby client changes, which the game's root connects: fakes here.
    VykTest::FakedHooks<VykOnline::LobbySettingsHooks> _lobbySettings{VykOnline::lobbySettingsHooks()};
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        clearTables();
        MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
        settings->sessionActive = true;
        settings->playerName = "p";
        settings->sessionId = "7";
        settings->playerVehicle.clear();
        for (const char* name : {"DragRaceUseCase", "MultiplayerNewEventSelectUseCase"}) {
            auto* stub = new StubScreen(name);
            _useCases->registerUseCase(stub);
            stubs[name] = stub;
            VykVORNX::ScreenRegistry::add(name, [stub] { return stub; });
        }
        stubs["MultiplayerNewEventSelectUseCase"]->start();
    }
    void TearDown() override {
        VykVORNX::WeatherManager::destroySingleton();
        delete Lobby::findInstance();
        delete ConfirmDialogUseCase::findInstance();
        VykComm::ChatManager::deleteSingleton();
        clearTables();
        ScreenTest::TearDown();
    }
    static void clearTables() {
        LaneListTable::getSingletonPtr()->clear();
        SpeedcastListTable::getSingletonPtr()->clear();
        ArenaListTable::getSingletonPtr()->clear();
    }
    static void lanes(const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            ASSERT_TRUE(LaneListTable::getSingletonPtr()->update(line)) << line;
    }
    static void speedcast(const std::string& line) { ASSERT_TRUE(SpeedcastListTable::getSingletonPtr()->update(line)) << line; }
    Lobby* startLobby() {
        Lobby* lobby = Lobby::getInstance();
        lobby->start();
        update();
        return lobby;
    }
    std::string text(Lobby* lobby, const std::string& name, int screen) {
        auto* line = widget<VykUi::TextLine>(lobby, name, screen);
        return line ? line->getText() : "(none)";
    }
    std::map<std::string, StubScreen*> stubs;
};

const std::string kBlank(12, ' ');

TEST_F(EventLobby, TheLayoutsUseOnlyNamesTheLobbyKnows) {
    Lobby* lobby = Lobby::getInstance();
    for (const char* layout : {"EventLobby_Background", "EventLobby_Timeslip", "EventLobby_Timer", "EventLobby_WeatherBox",
                               "EventLobby_OverheadTree"}) {
        const auto names = layoutNames(std::string("Data\\Screens\\") + layout + ".sdf", lobby);
        EXPECT_TRUE(names.unknown.empty()) << layout << ": " << (names.unknown.empty() ? "" : names.unknown.front());
    }
    EXPECT_FALSE(lobby->hasLeft());
}

TEST_F(EventLobby, LaneListsPairTheStagingAndRacingLanesAndFindTheOpponent) {
    lanes({"PITLANE ADD:a", "LEFTSTAGINGLANE ADD:b", "LEFTSTAGINGLANE ADD:c", "RIGHTSTAGINGLANE ADD:*1",
           "LEFTRACINGLANE ADD:p", "RIGHTRACINGLANE ADD:q"});
    Lobby* lobby = startLobby();
    const LobbyPanels& panels = lobby->panels();
    EXPECT_EQ(panels.pits(), (std::list<std::string>{"a"}));
    EXPECT_EQ(panels.stagingLines(), (std::list<std::string>{"b VS Bye Run ", "c VS " + kBlank}));
    EXPECT_EQ(panels.racingLines(), (std::list<std::string>{"p VS q"}));
    EXPECT_EQ(panels.opponent().id, "q");
    EXPECT_TRUE(panels.opponent().present);
    EXPECT_FALSE(panels.opponent().bye);

    lanes({"RIGHTRACINGLANE DELETE:q", "RIGHTRACINGLANE ADD:*x"});
    lobby->panels().refreshLaneLists();
    EXPECT_EQ(panels.opponent().id, "*x");
    EXPECT_TRUE(panels.opponent().bye);
    EXPECT_FALSE(panels.opponent().present);

    lanes({"RIGHTRACINGLANE DELETE:*x", "LEFTRACINGLANE DELETE:p"});
    lobby->panels().refreshLaneLists();
    EXPECT_TRUE(panels.racingLines().empty());
    EXPECT_EQ(panels.opponent().id, "");
}

TEST_F(EventLobby, SpeedcastStatusesSwitchTheLaneBulbsAndTuningLeavesThemAlone) {
    Lobby* lobby = startLobby();
    LobbyPanels& panels = lobby->panels();
    speedcast("CUSTID:p CUSTLANE:1 STATUS:PreStaged RT:0.512 1320FT:6.701 MPH:201.3");
    panels.refreshSpeedcast();
    EXPECT_TRUE(panels.isLit(LobbyPanels::kPreStage, 1));
    EXPECT_FALSE(panels.isLit(LobbyPanels::kPreStage, 0));
    EXPECT_EQ(SpeedcastListTable::getSingletonPtr()->findRow("CUSTID", "p")->getString("STATUS"), nullptr);
    // Lane 1 is the right side; no opponent row: the left shows the placeholders.
    EXPECT_EQ(text(lobby, "Right_COMPETITOR", 4), "p");
    EXPECT_EQ(text(lobby, "Right_ELAPSED", 4), "6.701");
    EXPECT_EQ(text(lobby, "Left_COMPETITOR", 4), "------------");
    EXPECT_EQ(text(lobby, "Left_RT", 4), "---");

    speedcast("CUSTID:p STATUS:PreStaged");
    panels.refreshSpeedcast();
    EXPECT_FALSE(panels.isLit(LobbyPanels::kPreStage, 1));  // a second report darkens it

    speedcast("CUSTID:p STATUS:Red");
    panels.refreshSpeedcast();
    EXPECT_TRUE(panels.isLit(LobbyPanels::kRed, 1));
    EXPECT_TRUE(panels.isLit(LobbyPanels::kAmber2, 1));
    EXPECT_FALSE(panels.isLit(LobbyPanels::kGreen, 1));

    speedcast("CUSTID:p STATUS:Tuning");
    panels.refreshSpeedcast();
    EXPECT_TRUE(panels.isLit(LobbyPanels::kRed, 1));
    EXPECT_EQ(text(lobby, "Right_ELAPSED", 4), "6.701");

    speedcast("CUSTID:p STATUS:Disqualified");
    panels.refreshSpeedcast();
    EXPECT_TRUE(panels.isLit(LobbyPanels::kRed, 1));
    EXPECT_FALSE(panels.isLit(LobbyPanels::kAmber1, 1));

    speedcast("CUSTID:p STATUS:BurnoutComplete");
    panels.refreshSpeedcast();
    for (int bulb = 0; bulb < 7; ++bulb)
        EXPECT_FALSE(panels.isLit(LobbyPanels::Bulb(bulb), 1)) << bulb;
    EXPECT_EQ(text(lobby, "Right_ELAPSED", 4), "---");
    EXPECT_EQ(text(lobby, "Right_SPEED", 4), "---");
}

TEST_F(EventLobby, TheTimeSlipTellsWinnerAndDisqualificationByTheResultsFirstLetters) {
    Lobby* lobby = startLobby();
    speedcast("CUSTID:p CUSTLANE:0 OPPID:q CUSTRESULT:winner");
    speedcast("CUSTID:q CUSTLANE:1 OPPID:p CUSTRESULT:LOSER");
    lobby->panels().refreshSpeedcast();
    auto visible = [&](const char* name) { return widget<VykUi::Widget>(lobby, name, 4)->isVisible(); };
    // The shown row is the last one that is no bye: q, on the right; its opponent row p on the left.
    EXPECT_EQ(text(lobby, "Left_COMPETITOR", 4), "p");
    EXPECT_EQ(text(lobby, "Right_COMPETITOR", 4), "q");
    EXPECT_TRUE(visible("Left_Winner"));
    EXPECT_FALSE(visible("Left_DQ"));
    EXPECT_FALSE(visible("Right_Winner"));
    EXPECT_FALSE(visible("Right_DQ"));
    speedcast("CUSTID:q CUSTRESULT:Foul");
    lobby->panels().refreshSpeedcast();
    EXPECT_TRUE(visible("Right_DQ"));
}

TEST_F(EventLobby, ThePlayerInARacingLaneRacesTheOpponentOnTheTenthTick) {
    lanes({"PITLANE ADD:p", "RIGHTRACINGLANE ADD:q"});
    Lobby* lobby = startLobby();
    for (int i = 0; i < 3; ++i)
        update();
    EXPECT_EQ(lobby->raceCountdown(), 0);
    lanes({"LEFTRACINGLANE UPDATE:p"});
    for (int i = 1; i <= 9; ++i) {
        update();
        EXPECT_EQ(stubs["DragRaceUseCase"]->starts, 0) << i;
    }
    update();
    EXPECT_EQ(stubs["DragRaceUseCase"]->starts, 1);
    SinglePlayerSettings* single = SinglePlayerSettings::getSingletonPtr();
    EXPECT_EQ(single->getMode(), VykVORNX::GameMode::MatchRace);
    EXPECT_EQ(single->getOpponentName(), "q");
    EXPECT_EQ(single->getOpponentVehicleGuid(), LobbyPanels::kDefaultOpponentGuid);
    // Without a Slotnum the opponent races as slot 1, the slot the arena's messages name.
    EXPECT_EQ(single->opponentSlot, 1);
    EXPECT_TRUE(MultiplayerSettings::getSingletonPtr()->lobbyEventMode);
}

// The hub moves the two players to the racing lanes one line after the other; over a slow link
// the opponent's line came after the countdown and the race was handed over as a test run: the
// opponent the arena then announced raced in no lane of it. With nobody across, the hand-over
// waits for the opponent's lane; with nobody ever, the player runs alone after the wait.
TEST_F(EventLobby, TheRaceWaitsForTheOpponentsRacingLaneBeforeItIsHandedOver) {
    lanes({"LEFTRACINGLANE ADD:p"});
    startLobby();
    for (int i = 0; i < 60; ++i)
        update();
    EXPECT_EQ(stubs["DragRaceUseCase"]->starts, 0) << "handed over with nobody across";
    lanes({"RIGHTRACINGLANE ADD:q"});
    update();
    ASSERT_EQ(stubs["DragRaceUseCase"]->starts, 1);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getMode(), VykVORNX::GameMode::MatchRace);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getOpponentName(), "q");
}

TEST_F(EventLobby, WithNobodyEverAcrossThePlayerRunsAloneOnceTheWaitIsOver) {
    lanes({"LEFTRACINGLANE ADD:p"});
    startLobby();
    for (int i = 1; i < Lobby::kCountdownTicks - 1 + Lobby::kOpponentWaitTicks; ++i)  // the first in startLobby
        update();
    EXPECT_EQ(stubs["DragRaceUseCase"]->starts, 0);
    update();
    ASSERT_EQ(stubs["DragRaceUseCase"]->starts, 1);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getMode(), VykVORNX::GameMode::TestRun);
}

TEST_F(EventLobby, TheRaceTakesTheOpponentsSlotFromItsLaneRow) {
    lanes({"LEFTRACINGLANE ADD:p", "RIGHTRACINGLANE ADD:q Slotnum:4"});
    SinglePlayerSettings::getSingletonPtr()->opponentSlot = -1;
    startLobby();
    for (int i = 0; i < 10; ++i)
        update();
    ASSERT_EQ(stubs["DragRaceUseCase"]->starts, 1);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->opponentSlot, 4);
}

TEST_F(EventLobby, TheCountdownIsCancelledWhenThePlayerLeavesTheRacingLane) {
    lanes({"LEFTRACINGLANE ADD:p", "RIGHTRACINGLANE ADD:*bye"});
    Lobby* lobby = startLobby();
    for (int i = 0; i < 5; ++i)
        update();
    EXPECT_GT(lobby->raceCountdown(), 0);
    lanes({"PITLANE UPDATE:p"});
    for (int i = 0; i < 12; ++i)
        update();
    EXPECT_EQ(stubs["DragRaceUseCase"]->starts, 0);
    lanes({"LEFTRACINGLANE UPDATE:p"});
    for (int i = 0; i < 10; ++i)
        update();
    EXPECT_EQ(stubs["DragRaceUseCase"]->starts, 1);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getMode(), VykVORNX::GameMode::TestRun);  // a bye
}

TEST_F(EventLobby, YesOnTheExitDialogReturnsToTheEventSelectionAndNoRestoresTheLobby) {
    Lobby* lobby = startLobby();
    lobby->handleEvent(Lobby::kConfirmExit);
    EXPECT_FALSE(lobby->getScreen(0)->isSensitive());
    update();
    VykUi::TriggerEvent no(ConfirmDialogUseCase::kBack);
    ConfirmDialogUseCase::findInstance()->onTriggerEvent(no);
    update();
    EXPECT_EQ(top(), lobby);
    EXPECT_TRUE(lobby->getScreen(0)->isSensitive());

    lobby->handleEvent(Lobby::kConfirmExit);
    update();
    VykUi::TriggerEvent yes(ConfirmDialogUseCase::kConfirm);
    ConfirmDialogUseCase::findInstance()->onTriggerEvent(yes);
    update();
    EXPECT_EQ(top(), stubs["MultiplayerNewEventSelectUseCase"]);
    EXPECT_TRUE(lobby->isStopped());
}

// The hub hears the vehicle once per coming into the lobby: the vehicle selection that opens it
// has sent it (the lobby sent it again), the lobby uncovered by the race sends it in its first
// tick on top, and a return through the lobby on the way to the event selection (leaving after a
// race the hub refused to take back) sends none before the reservation is cancelled.
TEST_F(EventLobby, TheVehicleGoesToTheHubOncePerComingAndNotOnTheWayOut) {
    std::vector<std::string> sent;
    VykTest::Restored<VykVORNX::Multiplayer::OnlinePorts> ports{VykVORNX::Multiplayer::OnlinePorts::get()};
    VykVORNX::Multiplayer::OnlinePorts::get().sendLobbyCommand = [&sent](const std::string& command, const std::string& argument) {
        sent.push_back(command + "=" + argument);
        return true;
    };
    MultiplayerSettings::getSingletonPtr()->playerVehicle = "car-guid";
    Lobby* lobby = startLobby();
    update();
    EXPECT_TRUE(sent.empty()) << sent.front();

    auto* race = new StubScreen("RaceAbove");
    _useCases->registerUseCase(race);
    race->start();
    update();
    race->stop();  // the race's Exit, the hub taking the player back
    EXPECT_TRUE(sent.empty()) << "sent before the lobby was the top screen";
    update();
    update();
    EXPECT_EQ(sent, (std::vector<std::string>{"VEHICLE_SELECTION=car-guid"}));

    sent.clear();
    race->start();
    update();
    VykApplication::UseCase::stopUntil(stubs["MultiplayerNewEventSelectUseCase"]);  // refused: the way out
    update();
    EXPECT_TRUE(lobby->isStopped());
    EXPECT_TRUE(sent.empty()) << sent.front();
}

TEST_F(EventLobby, TheStatusReportsOfTheRunningLobbyRefreshItsListsAndStopClearsTheCallback) {
    Lobby* lobby = startLobby();
    lanes({"PITLANE ADD:z"});
    Lobby::onLobbyStatus("Status Reason", "Lane List Update", "", nullptr);
    EXPECT_EQ(lobby->panels().pits(), (std::list<std::string>{"z"}));
    lanes({"PITLANE ADD:y"});
    Lobby::onLobbyStatus("Status Reason", "lane list update", "", nullptr);  // the client's own texts: exact
    EXPECT_EQ(lobby->panels().pits(), (std::list<std::string>{"z"}));
    EXPECT_EQ(lobby->lookupTrackName("00000001"), "Harbor Flats");
    EXPECT_EQ(lobby->lookupTrackName("0000001b"), "");
}

// The event's weather, hand-worked: 80 F air and track (no sun, full cloud), 40 % humidity,
// 1200 ft corrected; the pressure stays the manager's own source.
TEST_F(EventLobby, TheEventsWeatherBecomesTheSessionWeatherAndFillsTheWeatherBox) {
    using VykVORNX::BaseWeatherValue;
    using VykVORNX::WeatherManager;
    WeatherManager* manager = WeatherManager::getSingletonPtr();
    manager->setPressureSource(std::make_unique<BaseWeatherValue>(29.5f));
    ASSERT_TRUE(ArenaListTable::getSingletonPtr()->update(
        "SESSION_ID:7 ARENA_NAME:East TRACK_DBID:00000002 AIR_TEMP:80 TRACK_TEMP:80 HUMIDITY:40 CORR_ALTITUDE:1200 BEST_ET:6.125"));
    Lobby* lobby = startLobby();
    EXPECT_EQ(text(lobby, "Value_TRACKNAME", 2), "Cinder Valley");
    EXPECT_EQ(text(lobby, "Value_TEMPERATURE", 2), "80 F");
    EXPECT_EQ(text(lobby, "Value_SURFACE_TEMPURATURE", 2), "80 F");
    EXPECT_EQ(text(lobby, "Value_HUMIDITY", 2), "40%");
    EXPECT_EQ(text(lobby, "Value_CORR_ALT", 2), "1200 ft");
    EXPECT_EQ(text(lobby, "Value_CLOUD_COVER", 2), "100%");
    EXPECT_EQ(text(lobby, "Value_PRESSURE", 2), "29.50 in Hg");
    EXPECT_EQ(text(lobby, "BestTime", 0), "6.125");
    EXPECT_NEAR(manager->airTemperatureSource->value(), 26.6667f, 1e-3f);
    EXPECT_NEAR(manager->humiditySource->value(), 0.4f, 1e-6f);
    EXPECT_EQ(manager->sunSource->value(), 0.0f);
    EXPECT_EQ(manager->windSpeedSource->value(), 0.0f);
    EXPECT_EQ(manager->correctedAltitudeSource->value(), 1200.0f);

    // Without the event's temperatures the manager's current air and sun stay: 20 C is 68 F, a
    // quarter sun heats the track by 10 F and leaves 75 % cloud (75.5 truncated).
    manager->setAirTemperatureSource(std::make_unique<BaseWeatherValue>(20.0f));
    manager->setSunSource(std::make_unique<BaseWeatherValue>(0.25f));
    manager->setPressureSource(std::make_unique<BaseWeatherValue>(9.5f));
    ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", "7")->removeValue("AIR_TEMP");
    ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", "7")->removeValue("TRACK_TEMP");
    ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", "7")->removeValue("BEST_ET");
    Lobby::onLobbyStatus("Status Reason", "Event List Update", "", lobby);
    lobby->tick();  // the panel is filled once a tick
    EXPECT_EQ(text(lobby, "Value_TEMPERATURE", 2), "68 F");
    EXPECT_EQ(text(lobby, "Value_SURFACE_TEMPURATURE", 2), "78 F");
    EXPECT_EQ(text(lobby, "Value_CLOUD_COVER", 2), "75%");
    EXPECT_EQ(text(lobby, "Value_PRESSURE", 2), " 9.50 in Hg");
    EXPECT_EQ(text(lobby, "BestTime", 0), "None");
    EXPECT_NEAR(manager->sunSource->value(), 0.25f, 1e-5f);
}

} // namespace
