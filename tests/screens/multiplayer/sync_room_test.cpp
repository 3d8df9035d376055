// The pre-race sync room on its shipped layout with the lane and arena tables filled directly and
// the hub commands recorded: the status rows, READY, START and EJECT with the owner's hint, and
// the hand-over on "Present Tuning HUD Dialog".

#include "../frontend/option_screens_test_support.h"
#include "multiplayer_test_support.h"

#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/multiplayer_sync_use_case.h"
#include "support/faked_hooks.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"

#include <list>
#include <string>
#include <vector>

namespace {

using VykMultiplayerTest::StubScreen;
using VykOnline::ArenaListTable;
using VykOnline::LaneListTable;
using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::MultiplayerSettings;
using VykVORNX::Multiplayer::OnlinePorts;
using Sync = VykVORNX::MultiplayerSyncUseCase;

class SyncRoom : public VykFrontEndTest::ScreenTest {
    // The settings the lobby client changes, which the game's root connects: fakes here.
    VykTest::FakedHooks<VykOnline::LobbySettingsHooks> _lobbySettings{VykOnline::lobbySettingsHooks()};
protected:
    // The on-line calls the screens make, fakes unless the test sets its own.
    VykTest::FakedHooks<OnlinePorts> onlinePorts{OnlinePorts::get()};
    void SetUp() override {
        ScreenTest::SetUp();
        LaneListTable::getSingletonPtr()->clear();
        ArenaListTable::getSingletonPtr()->clear();
        MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
        settings->sessionId = "7";
        settings->playerVehicle = "GUID-1";
        settings->isEventHost = false;
        OnlinePorts::get().sendLobbyCommand = [this](const std::string& command, const std::string& argument) {
            sent.push_back(argument.empty() ? command : command + "=" + argument);
            return hubUp;
        };
        race = new StubScreen("DragRaceUseCase");
        _useCases->registerUseCase(race);
        VykVORNX::ScreenRegistry::add("DragRaceUseCase", [this] { return race; });
    }
    void TearDown() override {
        delete Sync::findInstance();
        delete ConfirmDialogUseCase::findInstance();
        VykComm::ChatManager::deleteSingleton();
        LaneListTable::getSingletonPtr()->clear();
        ArenaListTable::getSingletonPtr()->clear();
        ScreenTest::TearDown();
    }
    Sync* startRoom() {
        Sync* room = Sync::getInstance();
        room->start();
        update();
        return room;
    }
    void click(Sync* room, int row) {
        VykUi::TriggerEvent event(Sync::kPlayer1 + row - 1);
        room->onTriggerEvent(event);
    }
    std::string dialogMessage() {
        ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
        if (dialog == nullptr || !dialog->isActive())
            return "(no dialog)";
        return widget<VykUi::TextBox>(dialog, "Message", dialog->getScreenId())->getText();
    }
    void closeDialog() {
        update();
        VykUi::TriggerEvent back(ConfirmDialogUseCase::kBack);
        ConfirmDialogUseCase::findInstance()->onTriggerEvent(back);
        update();
    }

    std::vector<std::string> sent;
    bool hubUp = true;
    StubScreen* race = nullptr;
};

// A hub that closed while the player sat in the event room left him there, with the old player
// list and Ready and Start on a dead hub. The message about the lost link is shown first; once it
// has closed, the room hands the player back to the log-in screen, where a lost link leaves him.
TEST_F(SyncRoom, AHubLostLeavesTheRoomForTheLogInOnceItsMessageHasClosed) {
    auto* login = new StubScreen("MultiplayerLoginUseCase");
    _useCases->registerUseCase(login);
    VykVORNX::ScreenRegistry::add("MultiplayerLoginUseCase", [login] { return login; });
    login->start();
    Sync* room = startRoom();
    bool lost = false;
    OnlinePorts::get().hubLost = [&lost] { return lost; };
    update();
    EXPECT_EQ(top(), room);
    sent.clear();
    lost = true;
    ConfirmDialogUseCase::showConfirmDialog("Connection problem", "The connection was closed by the server", "", "OK",
                                            nullptr, 0, 0);
    update();
    EXPECT_EQ(dialogMessage(), "The connection was closed by the server");
    EXPECT_TRUE(room->isActive()) << "left before the player read why";
    closeDialog();
    EXPECT_EQ(top(), login);
    EXPECT_TRUE(room->isStopped());
    EXPECT_TRUE(sent.empty()) << "nothing is asked of a hub that is gone";
}

TEST_F(SyncRoom, TheLayoutUsesOnlyNamesTheRoomKnows) {
    const auto names = layoutNames(Sync::kLayout, Sync::getInstance());
    EXPECT_TRUE(names.unknown.empty()) << (names.unknown.empty() ? "" : names.unknown.front());
}

TEST_F(SyncRoom, ReadySendsTheVehicleThenReadyAndAFailureAsksToRetry) {
    Sync* room = startRoom();
    room->handleEvent(Sync::kReady);
    EXPECT_EQ(sent, (std::vector<std::string>{"VEHICLE_SELECTION=GUID-1", "READY"}));
    hubUp = false;
    room->handleEvent(Sync::kReady);
    EXPECT_EQ(dialogMessage(), "Unable to send vehicle selection");  // the first failure's dialog stays
    EXPECT_FALSE(room->getScreen(0)->isSensitive());
}

TEST_F(SyncRoom, StartIsForTheOwnerWhomTheHubNamesWithEnableEventOwner) {
    Sync* room = startRoom();
    room->handleEvent(Sync::kStart);
    EXPECT_EQ(sent, (std::vector<std::string>{"VEHICLE_SELECTION=GUID-1"}));
    EXPECT_EQ(dialogMessage(), "You may not start this event");
    closeDialog();
    Sync::lobbyStatusChanged("Status Reason", "Enable Event Owner", "", room);
    sent.clear();
    room->handleEvent(Sync::kStart);
    EXPECT_EQ(sent, (std::vector<std::string>{"VEHICLE_SELECTION=GUID-1", "START_EVENT"}));
}

TEST_F(SyncRoom, EjectSendsTheClickedPlayerAndIsRefusedWithNoneSelected) {
    for (const char* line : {"PITLANE ADD:ann STATUS:Ready", "PITLANE ADD:bob", "PITLANE ADD:cat"})
        ASSERT_TRUE(LaneListTable::getSingletonPtr()->update(line));
    MultiplayerSettings::getSingletonPtr()->isEventHost = true;
    Sync* room = startRoom();
    room->handleEvent(Sync::kEject);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dialogMessage(), "Select the player to eject");
    closeDialog();
    click(room, 3);
    EXPECT_EQ(room->selectedPlayer(), "cat");
    EXPECT_TRUE(widget<VykUi::Widget>(room, "Green3")->isVisible());
    EXPECT_FALSE(widget<VykUi::Widget>(room, "Green1")->isVisible());
    click(room, 5);  // past the three players: highlighted, the selection kept
    EXPECT_EQ(room->selectedPlayer(), "cat");
    room->handleEvent(Sync::kEject);
    EXPECT_EQ(sent, (std::vector<std::string>{"EJECT_COMPETITOR=cat"}));
    EXPECT_EQ(room->readyMarks(), (std::list<std::string>{"Ready", "-", "-"}));
}

TEST_F(SyncRoom, ARowWithoutACustomerIdLeavesNamesAndReadyMarksPaired) {
    auto* lanes = LaneListTable::getSingletonPtr();
    ASSERT_TRUE(lanes->update("PITLANE ADD:ann"));
    ASSERT_TRUE(lanes->update("PITLANE ADD:bob STATUS:Ready"));
    // A row that has lost its customer id.
    lanes->findRow("CUSTID", "ann")->removeValue("CUSTID");
    Sync* room = startRoom();
    EXPECT_EQ(room->playerNames(), (std::list<std::string>{"bob"}));
    EXPECT_EQ(room->readyMarks(), (std::list<std::string>{"Ready"}));
}

TEST_F(SyncRoom, TheScrollBarPagesPastTheSixteenthPlayer) {
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(LaneListTable::getSingletonPtr()->update("PITLANE ADD:p" + std::to_string(i)));
    MultiplayerSettings::getSingletonPtr()->isEventHost = true;
    Sync* room = startRoom();
    auto* bar = widget<VykUi::ScrollBar>(room, "PlayerStatus_ScrollBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getItemCount(), 20);
    EXPECT_EQ(bar->getVisibleItemCount(), 16);
    bar->getSlider()->setValue(4.0f);
    room->handleEvent(Sync::kStatusScroll);
    EXPECT_EQ(room->viewOffset(), 4);
    click(room, 16);
    EXPECT_EQ(room->selectedPlayer(), "p19");
    room->handleEvent(Sync::kEject);
    EXPECT_EQ(sent, (std::vector<std::string>{"EJECT_COMPETITOR=p19"}));
}

TEST_F(SyncRoom, TheDescriptionNamesTheReservedEventAndTheTuningDialogStartsTheRace) {
    ASSERT_TRUE(ArenaListTable::getSingletonPtr()->update("SESSION_ID:7 ARENA_NAME:Friday Night"));
    Sync* room = startRoom();
    EXPECT_EQ(widget<VykUi::TextLine>(room, "Description")->getText(), "Session: 7\n\rArena: Friday Night");
    Sync::lobbyStatusChanged("Error Reason", "Event Not Available", "", room);
    EXPECT_EQ(dialogMessage(), "Event Not Available");
    closeDialog();
    Sync::lobbyStatusChanged("Status Reason", "Present Tuning HUD Dialog", "", room);
    EXPECT_EQ(race->starts, 1);
}

// The race the room hands over to is against the opponent the hub pairs the player with in the
// racing lanes, under its arena slot, whatever game mode a single-player game last chose: left
// to that mode (here a season), the on-line race was run against every computer driver of the
// class, unnamed and unmoving, and the arena's opponent raced in none of the player's races.
// Without an opponent the player runs alone.
TEST_F(SyncRoom, TheTuningDialogHandsTheRaceTheOpponentOfTheRacingLanes) {
    const struct {
        const char* name;
        std::vector<std::string> lanes;
        VykVORNX::GameMode mode;
        const char* opponent;
        int slot;
    } cases[] = {
        {"paired", {"PITLANE ADD:quill", "LEFTRACINGLANE ADD:racer1", "RIGHTRACINGLANE ADD:rival Slotnum:4"}, VykVORNX::GameMode::MatchRace, "rival", 4},
        {"alone", {"PITLANE ADD:quill", "LEFTRACINGLANE ADD:racer1"}, VykVORNX::GameMode::TestRun, "", -1},
    };
    MultiplayerSettings::getSingletonPtr()->playerName = "racer1";
    VykVORNX::SinglePlayerSettings* single = VykVORNX::SinglePlayerSettings::getSingletonPtr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaneListTable::getSingletonPtr()->clear();
        for (const std::string& line : c.lanes)
            ASSERT_TRUE(LaneListTable::getSingletonPtr()->update(line)) << line;
        single->setMode(VykVORNX::GameMode::Season);
        single->setOpponentName("");
        single->opponentSlot = -1;
        Sync* room = startRoom();
        Sync::lobbyStatusChanged("Status Reason", "Present Tuning HUD Dialog", "", room);
        EXPECT_EQ(single->getMode(), c.mode);
        EXPECT_EQ(single->getOpponentName(), c.opponent);
        EXPECT_EQ(single->opponentSlot, c.slot);
        room->stop();
        update();
    }
}

} // namespace
