// The event creation screen on its shipped layout with the service replaced: the value rings,
// the form's fields, the four replies in any order, and the error path that ends the wait.

#include "../frontend/option_screens_test_support.h"
#include "multiplayer_test_support.h"

#include "content/multiplayer_settings.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "online/net_manager.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/multiplayer_create_event_use_case.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "support/faked_hooks.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/text_line.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using VykMultiplayerTest::StubScreen;
using VykOnline::ArenaListTable;
using VykOnline::NetManager;
using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::MultiplayerSettings;
using VykVORNX::Multiplayer::OnlinePorts;
using Create = VykVORNX::MultiplayerCreateEventUseCase;

// Drives the creation screen through its public events and reads back what reached the world
// outside it. Two ports are replaced: posting the form fills `posted` and counts in `posts`, and a
// lobby command lands in `commands`. The prepared `replies` are delivered during the post itself,
// while later lobby reports are played in by calling onLobbyStatus with the screen as context. The
// arena table, the NetManager strings and the multiplayer settings are shared by the whole
// process, so a test that depends on one of their values sets it first.
class CreateEvent : public VykFrontEndTest::ScreenTest {
    // The settings the lobby client changes, which the game's root connects: fakes here.
    VykTest::FakedHooks<VykOnline::LobbySettingsHooks> _lobbySettings{VykOnline::lobbySettingsHooks()};
protected:
    // The on-line calls the screens make, fakes unless the test sets its own.
    VykTest::FakedHooks<OnlinePorts> onlinePorts{OnlinePorts::get()};
    void SetUp() override {
        ScreenTest::SetUp();
        ArenaListTable::getSingletonPtr()->clear();
        // The id shows up in expected texts: it opens the default event name, "abc Custom Event",
        // and closes the chat room name, "Night abc".
        NetManager::gCustomerId = "abc";
        NetManager::gPassword = "pw";
        NetManager::gEventCreationUrl = "https://events.velthar.example/create";
        OnlinePorts& ports = OnlinePorts::get();
        // The callback runs before createEvent returns, so a test must fill `replies` before it
        // presses Create. With `replies` left empty the request stays open, which the tests of the
        // waiting state rely on. Each post replaces the fields of the one before; only the count
        // adds up.
        ports.createEvent = [this](const std::vector<std::pair<std::string, std::string>>& fields,
                                   VykOnline::FormReplyCallback callback, void* context) {
            posted = std::map<std::string, std::string>(fields.begin(), fields.end());
            ++posts;
            for (const auto& [key, value] : replies)
                callback(key.c_str(), value.c_str(), context);
        };
        // Returning true reports the command as sent. Name and argument are joined into one
        // string, so a test compares entries such as "CANCEL_EVENT_CREATION=0".
        ports.sendLobbyCommand = [this](const std::string& command, const std::string& argument) {
            commands.push_back(command + "=" + argument);
            return true;
        };
        // Both possible next screens get a stub, so a test can check that the right one started
        // and also that the other did not. The map keeps plain pointers for looking at the stubs;
        // TearDown does not delete through it.
        for (const char* name : {"CrewChiefUseCase", "PlayerVehicleSelectUseCase"}) {
            auto* stub = new StubScreen(name);
            _useCases->registerUseCase(stub);
            stubs[name] = stub;
            VykVORNX::ScreenRegistry::add(name, [stub] { return stub; });
        }
    }
    // The status callback is cleared before the screen is deleted, because onLobbyStatus works on
    // the screen passed as its context and a report after the delete would reach a dead object.
    // findInstance gives null when no dialog was opened, and deleting null does nothing.
    void TearDown() override {
        VykOnline::clearLobbyStatusCallback();
        delete Create::findInstance();
        delete ConfirmDialogUseCase::findInstance();
        VykComm::ChatManager::deleteSingleton();
        ArenaListTable::getSingletonPtr()->clear();
        NetManager::gCustomerId.clear();
        NetManager::gPassword.clear();
        NetManager::gEventCreationUrl.clear();
        ScreenTest::TearDown();
    }
    Create* startCreate() {
        Create* create = Create::getInstance();
        create->start();
        update();
        return create;
    }
    std::string shown(Create* create, const char* name) { return widget<VykUi::TextLine>(create, name)->getText(); }

    std::map<std::string, std::string> posted;
    int posts = 0;
    // Key and value pairs handed to the form's callback in this order; empty unless a test fills
    // it.
    std::vector<std::pair<std::string, std::string>> replies;
    std::vector<std::string> commands;
    std::map<std::string, StubScreen*> stubs;
};

TEST_F(CreateEvent, TheLayoutUsesOnlyNamesTheScreenKnows) {
    const auto names = layoutNames(Create::kLayout, Create::getInstance());
    EXPECT_TRUE(names.unknown.empty()) << (names.unknown.empty() ? "" : names.unknown.front());
}

TEST_F(CreateEvent, StartShowsTheDefaultsAndTheArrowsStepInRings) {
    Create* create = startCreate();
    EXPECT_EQ(widget<VykUi::EditBox>(create, "Name_EditBox")->getText(), "abc Custom Event");
    EXPECT_EQ(shown(create, "Class_Value"), "Top Fuel Dragster");
    EXPECT_EQ(shown(create, "Track_Value"), "Harbor Flats");
    EXPECT_EQ(shown(create, "Mode_Value"), "Single Event");
    EXPECT_EQ(shown(create, "Qualifying_Value"), "4");
    EXPECT_EQ(shown(create, "Skill_Value"), "Pro");
    EXPECT_EQ(widget<VykUi::EditBox>(create, "NumberOfPlayers_EditBox")->getText(), "16");
    // The class starts at 1, so three steps give 2, 3 and back to 1: the ring has three classes.
    // One step back from 1 then wraps to 3.
    std::vector<int> classes;
    for (int i = 0; i < 3; ++i) {
        create->handleEvent(Create::kClassNext);
        classes.push_back(create->vehicleClass());
    }
    EXPECT_EQ(classes, (std::vector<int>{2, 3, 1}));
    create->handleEvent(Create::kClassBack);
    EXPECT_EQ(create->vehicleClass(), 3);
    // Four is the last number of rounds, so Next wraps to 1 and Back returns to 4.
    create->handleEvent(Create::kQualifyNext);
    EXPECT_EQ(create->qualifyingRounds(), 1);
    create->handleEvent(Create::kQualifyBack);
    EXPECT_EQ(create->qualifyingRounds(), 4);
    create->handleEvent(Create::kSkillNext);
    EXPECT_EQ(create->skill(), "Novice");
    create->handleEvent(Create::kSkillBack);
    EXPECT_EQ(create->skill(), "Pro");
    // Mode starts at 0, the single event. With two modes, Back wraps to 1, the match race, and
    // Next wraps to 0 again.
    create->handleEvent(Create::kModeBack);
    EXPECT_EQ(shown(create, "Mode_Value"), "Match Race");
    create->handleEvent(Create::kModeNext);
    EXPECT_EQ(create->mode(), 0);
}

// An empty list has no entry to step to, so neither direction may change or blank the default
// name.
TEST_F(CreateEvent, TrackArrowsOnAnEmptyTrackListLeaveTheTrack) {
    Create* create = startCreate();  // the test folder has no tracks
    create->handleEvent(Create::kTrackNext);
    create->handleEvent(Create::kTrackBack);
    EXPECT_EQ(create->trackName(), "Harbor Flats");
}

// The form does not send the ring texts as they stand: class 2 goes out as "Funny Car", Arcade as
// "VORN Arcade", and the track name gains "Motorsports Park". The rounds go from 4 back to 3.
TEST_F(CreateEvent, TheFormCarriesTheChosenValues) {
    Create* create = startCreate();
    create->handleEvent(Create::kClassNext);  // 2
    create->handleEvent(Create::kSkillBack);  // Arcade
    create->handleEvent(Create::kModeNext);   // match race
    create->handleEvent(Create::kQualifyBack);
    widget<VykUi::EditBox>(create, "Name_EditBox")->setText("Night");
    // Only the leading digits count, so "12abc" is sent as 12.
    widget<VykUi::EditBox>(create, "NumberOfPlayers_EditBox")->setText("12abc");
    create->handleEvent(Create::kCreate);
    EXPECT_EQ(posted["CLASS_ID"], "Funny Car");
    EXPECT_EQ(posted["SKILL_LEVEL_ID"], "VORN Arcade");
    EXPECT_EQ(posted["EVENT_MODE"], "1");
    EXPECT_EQ(posted["QUAL_ATTEMPTS"], "3");
    EXPECT_EQ(posted["MAX_OCCUPANCY"], "12");
    EXPECT_EQ(posted["CHAT_ROOM_NAME"], "Night abc");
    EXPECT_EQ(posted["FACILITY_ID"], "Harbor Flats Motorsports Park");
    EXPECT_EQ(posted["OWNER_PASSWORD"], "pw");
    EXPECT_TRUE(MultiplayerSettings::getSingletonPtr()->isEventHost);
    // No replies were prepared, so the first request is still open and the second press must not
    // post again.
    create->handleEvent(Create::kCreate);  // waiting: nothing sent
    EXPECT_EQ(posts, 1);
}

TEST_F(CreateEvent, TheOwnersPasswordGoesOnlyToAnHttpsAddress) {
    NetManager::gEventCreationUrl = "http://events.velthar.example/create";
    Create* create = startCreate();
    // Text without leading digits is sent as 0; the default of 16 does not come back.
    widget<VykUi::EditBox>(create, "NumberOfPlayers_EditBox")->setText("abc");
    create->handleEvent(Create::kCreate);
    // Uses count because operator[] would insert the missing key and give an empty string, hiding
    // the difference between a field left out and one sent empty.
    EXPECT_EQ(posted.count("OWNER_PASSWORD"), 0u);
    EXPECT_EQ(posted["MAX_OCCUPANCY"], "0");
}

// The EVENT_ID reply arrives inside the post, so it is the first of the four in every run; the
// permutations cover the three lobby reports after it.
TEST_F(CreateEvent, TheFourRepliesInAnyOrderLeadOnOnTheLast) {
    const std::vector<std::string> later = {"lanes", "list", "reservation"};  // sorted: every permutation follows
    std::vector<std::string> order = later;
    int run = 0;
    do {
        SCOPED_TRACE(order[0] + "," + order[1] + "," + order[2]);
        ArenaListTable::getSingletonPtr()->clear();
        // Ties the created event to its session: the reply names event 900, this row maps it to
        // session 31, and 31 must end up in the settings.
        ASSERT_TRUE(ArenaListTable::getSingletonPtr()->update("SESSION_ID:31 EVENT_ID:900 ARENA_NAME:Night"));
        // The settings outlive a run, so the id left by the previous order has to go or the reply
        // of this one would prove nothing.
        MultiplayerSettings::getSingletonPtr()->createdEventId.clear();
        Create* create = startCreate();
        create->handleEvent(Create::kSkillNext);  // Novice: the crew chief comes next
        replies = {{"EVENT_ID", "900"}};
        create->handleEvent(Create::kCreate);
        for (std::size_t i = 0; i < order.size(); ++i) {
            // The stub's count is never reset, so before each report it must equal the number of
            // finished runs. A screen that moved on after one or two reports fails here.
            EXPECT_EQ(stubs["CrewChiefUseCase"]->starts, run);
            const std::string& reply = order[i];
            Create::onLobbyStatus("Status Reason",
                                  reply == "list" ? "Event List Update"
                                  : reply == "reservation" ? "Reservation Accepted"
                                                           : "Lane List Update",
                                  "", create);
        }
        ++run;
        EXPECT_EQ(stubs["CrewChiefUseCase"]->starts, run);
        EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->sessionId, "31");
        EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->skill, 0);
        // The next screen is stopped before the creation screen that led to it, and the update
        // follows both so that the next run starts from a settled state.
        stubs["CrewChiefUseCase"]->stop();
        create->stop();
        update();
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(run, 6);
    EXPECT_EQ(stubs["PlayerVehicleSelectUseCase"]->starts, 0);
}

TEST_F(CreateEvent, AnErrorEndsTheWaitClearingTheCallbackAndOwnerFlagAndCreateWorksAgain) {
    Create* create = startCreate();
    // Without prepared replies the request stays open, so the error meets a screen that is still
    // waiting.
    create->handleEvent(Create::kCreate);
    EXPECT_TRUE(create->requestInProgress());
    Create::onLobbyStatus("Error Reason", "Event Not Available", "", create);
    EXPECT_FALSE(MultiplayerSettings::getSingletonPtr()->isEventHost);
    EXPECT_FALSE(create->requestInProgress());
    EXPECT_FALSE(create->getScreen(0)->isSensitive());
    // findInstance is used so that the check finds a dialog the screen opened itself; the second
    // text of the report becomes its message.
    ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(widget<VykUi::TextBox>(dialog, "Message", dialog->getScreenId())->getText(), "Event Not Available");
    // A late report after the failure finishes nothing.
    Create::onLobbyStatus("Status Reason", "Lane List Update", "", create);
    update();
    VykUi::TriggerEvent ok(ConfirmDialogUseCase::kConfirm);
    dialog->onTriggerEvent(ok);
    update();
    EXPECT_TRUE(create->getScreen(0)->isSensitive());
    // A second post shows that the wait has really ended; while a request is open, Create sends
    // nothing.
    create->handleEvent(Create::kCreate);
    EXPECT_EQ(posts, 2);
}

TEST_F(CreateEvent, BackCancelsTheCreationAndClearsTheOwnerFlag) {
    // The session id in the settings becomes the argument of the cancel command, hence
    // "CANCEL_EVENT_CREATION=0" below.
    MultiplayerSettings::getSingletonPtr()->sessionId = "0";
    Create* create = startCreate();
    // Nothing was posted in this test, so the flag is set by hand to make its clearing visible.
    MultiplayerSettings::getSingletonPtr()->isEventHost = true;
    create->handleEvent(Create::kBack);
    update();
    EXPECT_EQ(commands, (std::vector<std::string>{"CANCEL_EVENT_CREATION=0"}));
    EXPECT_FALSE(MultiplayerSettings::getSingletonPtr()->isEventHost);
}

} // namespace
