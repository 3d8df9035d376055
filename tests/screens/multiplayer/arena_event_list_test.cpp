// The arena event list on the shipped layout with the arena and player tables filled directly:
// the event texts, the preference order and its check marks, the four rows with their markers,
// shading and scroll range, the chat channels, JOIN and the accepted reservation.

#include "event_list_test_support.h"

#include "content/multiplayer_settings.h"
#include "core/developer_mode.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/multiplayer_event_select_use_case.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"

#include <map>
#include <string>
#include <vector>

namespace {

using VykMultiplayerTest::StubScreen;
using VykOnline::ArenaListTable;
using VykOnline::PlayerListTable;
using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::MultiplayerSettings;
using List = VykVORNX::MultiplayerEventSelectUseCase;

// Each test writes rows into the lobby tables, starts the list and presses its buttons by event
// number, then reads back the order, the markers or the settings. Table changes made after the
// start reach the list through an update status followed by tick(), while an accepted reservation
// acts within the status call itself. The selected event is kept in the settings by session id,
// and the screen also keeps its index in the list.
class ArenaEventList : public VykMultiplayerTest::EventListTest {
protected:
    void SetUp() override {
        EventListTest::SetUp();
        // No event added by these tests has session 0, so each test starts without a selected
        // event.
        MultiplayerSettings::getSingletonPtr()->selectedSessionId = "0";
    }
    void TearDown() override {
        // Developer mode is global and adds a line to the event texts. Switching it off here also
        // covers a test that ended early on a failed assertion.
        VykApplication::setDeveloperModeEnabled(false);
        delete List::findInstance();
        EventListTest::TearDown();
    }
    // Columns are written NAME:value with a space between them. A failed ASSERT in a helper leaves
    // only the helper; the test itself goes on.
    void row(const std::string& columns) { ASSERT_TRUE(ArenaListTable::getSingletonPtr()->update(columns)); }
    // An event with a session, an arena name and the three preference columns.
    void event(int session, const std::string& name, int skill, int mode, int classId) {
        row("SESSION_ID:" + std::to_string(session) + " ARENA_NAME:" + name + " SKILL_LEVEL:" + std::to_string(skill) +
            " EVENT_MODE:" + std::to_string(mode) + " CLASS_ID:" + std::to_string(classId));
    }
    // Calling this again after BACK starts the same screen object, so whatever it kept from before
    // is still there.
    List* startList() {
        List* list = List::getInstance();
        list->start();
        update();
        return list;
    }
    void scrollTo(List* list, int value) {
        auto* bar = widget<VykUi::ScrollBar>(list, "EventsList_Scrollbar");
        ASSERT_NE(bar, nullptr);
        // The value is set before the event is sent, because the screen takes its new top index
        // from the slider: 5 here gives a topIndex() of 5.
        bar->getSlider()->setValue(float(value));
        trigger(list, List::kEventScroll);
    }
    // The names come out in list order, not table order. Every listed session must still have its
    // row, so after removing rows let the list update before calling this.
    std::vector<std::string> arenaNames(List* list) {
        std::vector<std::string> names;
        for (const std::string& session : list->eventSessions())
            names.push_back(ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", session)->getString("ARENA_NAME"));
        return names;
    }
    // The markers shown, as row numbers 1 to 4.
    std::vector<int> markers(List* list) {
        // These are places on the screen, counted from 1, not indexes in the list: with the top at
        // 5, a marker at 2 stands for event 6.
        std::vector<int> shown;
        for (int n = 1; n <= 4; ++n)
            if (widget<VykUi::Widget>(list, "Green" + std::to_string(n))->isVisible())
                shown.push_back(n);
        return shown;
    }
    bool checked(List* list, const std::string& name) { return widget<VykUi::CheckBox>(list, "Prefer_" + name)->isChecked(); }
};

TEST_F(ArenaEventList, TheLayoutHasTheWidgetsTheScreenLooksUpAndOnlyNamesItKnows) {
    const auto names = layoutNames(List::kLayout, List::getInstance());
    EXPECT_TRUE(names.unknown.empty()) << (names.unknown.empty() ? "" : names.unknown.front());
    List* list = List::getInstance();
    EXPECT_NE(widget<VykUi::ScrollBar>(list, "EventsList_Scrollbar"), nullptr);
    EXPECT_NE(widget<VykUi::Widget>(list, "ChatEntry_Frame"), nullptr);
    EXPECT_NE(widget<VykUi::Widget>(list, "ChatDisplay_Frame"), nullptr);
}

TEST_F(ArenaEventList, AnEventsTextHasItsLinesEachEndedAndPasswordOnlyAsAFlag) {
    // The codes become texts by table: class 5, track 00000018, mode 2 and skill 3. Occupancy and
    // maximum join into "3/8 Players", and the empty PASSWORD column adds no line.
    row("SESSION_ID:12 ARENA_NAME:East CLASS_ID:5 TRACK_DBID:00000018 EVENT_MODE:2 SKILL_LEVEL:3 OCCUPANCY:3 "
        "MAX_COMPETITORS:8 QUAL_ATTEMPTS:2 EVENT_DESC:fun PASSWORD:");
    List* list = startList();
    VykOnline::LobbyRow* east = ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", "12");
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(list->eventText(east), "Arena: East\n\rClass: Top Fuel Funny Car\n\rTrack: spare1\n\rMode: Single Event\n\r"
                                     "Skill: Arcade\n\r3/8 Players\n\r2 Qualification rounds\n\rfun\n\r");
    ASSERT_EQ(list->eventTexts().size(), 1u);
    EXPECT_EQ(list->eventTexts()[0], list->eventText(east));

    // Developer mode adds the session; a locked event says so and never shows its password;
    // a lower-case track id is not a known id; absent columns leave their lines out.
    VykApplication::setDeveloperModeEnabled(true);
    // This row is added after the start, yet needs no list update: eventText() builds the text
    // from the row it is given.
    row("SESSION_ID:13 ARENA_NAME:West TRACK_DBID:0000000a PASSWORD:hunter2");
    const std::string west = list->eventText(ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", "13"));
    EXPECT_EQ(west, "Session: 13\n\rArena: West\n\rTrack: \n\rPassword required");
    EXPECT_EQ(west.find("hunter2"), std::string::npos);
}

TEST_F(ArenaEventList, CodesOutsideTheTablesReadAsUnknown) {
    // A code that is present but not in its table keeps its line with an "unknown" text, unlike an
    // absent column, whose line is left out.
    row("SESSION_ID:1 ARENA_NAME:X CLASS_ID:44 EVENT_MODE:3 SKILL_LEVEL:0");
    List* list = startList();
    EXPECT_EQ(list->eventTexts()[0], "Arena: X\n\rClass: unknown class\n\rMode: unknown mode\n\rSkill: unknown skill level\n\r");
}

TEST_F(ArenaEventList, APreferenceMovesItsMatchesToTheTopAndASecondPressClearsIt) {
    event(1, "A", 3, 1, 4);
    event(2, "B", 1, 1, 4);
    event(3, "C", 3, 1, 4);
    List* list = startList();
    // No preference: every pass moves rows whose value is 0, and there are none.
    EXPECT_EQ(arenaNames(list), (std::vector<std::string>{"A", "B", "C"}));

    trigger(list, List::kSkillArcade);
    EXPECT_EQ(list->skillPreference(), 3);
    // The pass takes the rows in order and moves each match to the front: A stays first, then C
    // goes above it, giving C, A, B. Matches therefore end up in reverse order.
    EXPECT_EQ(arenaNames(list), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_TRUE(checked(list, "SkillArcade"));
    EXPECT_FALSE(checked(list, "SkillNovice"));
    EXPECT_FALSE(checked(list, "SkillProfessional"));

    trigger(list, List::kSkillNovice);  // switches within the group
    EXPECT_EQ(list->skillPreference(), 2);
    EXPECT_TRUE(checked(list, "SkillNovice"));
    EXPECT_FALSE(checked(list, "SkillArcade"));
    trigger(list, List::kSkillNovice);
    EXPECT_EQ(list->skillPreference(), 0);
    for (const char* box : {"SkillNovice", "SkillArcade", "SkillProfessional"})
        EXPECT_FALSE(checked(list, box)) << box;

    // Class and mode passes come after skill: the class decides the top.
    trigger(list, List::kSkillProfessional);
    trigger(list, List::kClassPsc);
    event(4, "D", 3, 2, 6);
    List::onLobbyStatus("Status Reason", "Event List Update", "", list);
    list->tick();
    // The sort begins again from the table order A, B, C, D, not from the order last shown. Skill
    // 1 lifts B, giving B, A, C, D; class 6 then lifts D, giving D, B, A, C.
    EXPECT_EQ(arenaNames(list), (std::vector<std::string>{"D", "B", "A", "C"}));

    // The preferences and their checks outlive BACK and a new start.
    trigger(list, List::kBack);
    update();
    startList();
    EXPECT_EQ(list->classPreference(), 6);
    EXPECT_TRUE(checked(list, "ClassPsc"));
    EXPECT_TRUE(checked(list, "SkillProfessional"));
}

TEST_F(ArenaEventList, ARowSelectsTheEventAtTheTopIndexPlusItsPlaceAndShowsOnlyItsMarker) {
    for (int i = 0; i < 10; ++i)
        event(100 + i, "E" + std::to_string(i), 1, 1, 4);
    List* list = startList();
    auto* bar = widget<VykUi::ScrollBar>(list, "EventsList_Scrollbar");
    EXPECT_EQ(bar->getVisibleItemCount(), 4);
    EXPECT_EQ(bar->getItemCount(), 10);
    scrollTo(list, 5);
    EXPECT_EQ(list->topIndex(), 5);
    // Row events are consecutive numbers, so + 1 is the second row. With the top at 5 it selects
    // index 5 + 1 = 6, which is session 106.
    trigger(list, List::kEvent1Select + 1);
    EXPECT_EQ(list->selectedIndex(), 6);
    EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "106");
    EXPECT_EQ(markers(list), (std::vector<int>{2}));
    // Scrolling keeps the marker on the selected event while it is in view.
    scrollTo(list, 4);
    // Index 6 less top 4 is 2, the third row. With the top at 0 the rows show indexes 0 to 3, so
    // no marker is lit.
    EXPECT_EQ(markers(list), (std::vector<int>{3}));
    scrollTo(list, 0);
    EXPECT_TRUE(markers(list).empty());
}

TEST_F(ArenaEventList, OddTopIndexesSwapTheShadingLayers) {
    // Six events in four rows leave room to scroll. An even top index shows Shade2 and an odd one
    // Shade1, so a single step swaps them.
    for (int i = 0; i < 6; ++i)
        event(100 + i, "E" + std::to_string(i), 1, 1, 4);
    List* list = startList();
    EXPECT_FALSE(widget<VykUi::Widget>(list, "Shade1")->isVisible());  // layer 1
    EXPECT_TRUE(widget<VykUi::Widget>(list, "Shade2")->isVisible());   // layer 2
    scrollTo(list, 1);
    EXPECT_TRUE(widget<VykUi::Widget>(list, "Shade1")->isVisible());
    EXPECT_FALSE(widget<VykUi::Widget>(list, "Shade2")->isVisible());
}

TEST_F(ArenaEventList, RowsWithoutSessionOrArenaAreNotCountedSoRowsSelectTheEventsTheyShow) {
    event(1, "First", 1, 1, 4);
    row("SESSION_ID:2 SKILL_LEVEL:1");  // no arena name: not listed
    event(3, "Third", 1, 1, 4);
    List* list = startList();
    EXPECT_EQ(list->eventTexts().size(), 2u);
    EXPECT_EQ(widget<VykUi::ScrollBar>(list, "EventsList_Scrollbar")->getItemCount(), 2);
    // The second row shows "Third", so it has to select session 3. If the skipped table row were
    // counted, the press would select session 2 instead.
    trigger(list, List::kEvent1Select + 1);
    EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "3");
    EXPECT_EQ(markers(list), (std::vector<int>{2}));
}

TEST_F(ArenaEventList, SelectionBeyondTheListKeepsTheSelectionAndRowsPastTheEndAreEmpty) {
    for (int i = 0; i < 4; ++i)
        event(10 + i, "E" + std::to_string(i), 1, 1, 4);
    List* list = startList();
    trigger(list, List::kEvent1Select + 3);
    ASSERT_EQ(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "13");
    // Sessions 10 and 11 remain, so the selected index 3 now lies past the end of the list.
    ArenaListTable::getSingletonPtr()->removeRow("SESSION_ID", "13");
    ArenaListTable::getSingletonPtr()->removeRow("SESSION_ID", "12");
    List::onLobbyStatus("Status Reason", "Event List Update", "", list);
    list->tick();
    EXPECT_EQ(list->eventTexts().size(), 2u);
    // An empty row may hold no lines at all or a first line without text; both count as empty.
    EXPECT_TRUE(widget<VykUi::TextBox>(list, "Event3_Text")->getLines().empty() ||
                widget<VykUi::TextBox>(list, "Event3_Text")->getLines().front()->getText().empty());
    trigger(list, List::kEvent1Select + 2);  // an empty row
    // Index 2 is not below the count of 2, so the press is ignored and the old index 3 stays,
    // although no event is there any more.
    EXPECT_EQ(list->selectedIndex(), 3);
    trigger(list, List::kEvent1Select + 1);
    EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "11");
    EXPECT_EQ(widget<VykUi::ScrollBar>(list, "EventsList_Scrollbar")->getItemCount(), 2);

    ArenaListTable::getSingletonPtr()->clear();
    List::onLobbyStatus("Status Reason", "Event List Update", "", list);
    list->tick();
    EXPECT_EQ(widget<VykUi::ScrollBar>(list, "EventsList_Scrollbar")->getItemCount(), 0);
    trigger(list, List::kEvent1Select);
    // An empty list leaves the last selected session in the settings instead of clearing it.
    EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "11");  // nothing to select
}

TEST_F(ArenaEventList, EventCheckMarksTheSelectedEventsChannelAndMainCheckTheLobbys) {
    event(12, "East", 1, 1, 4);
    List* list = startList();
    // Nothing selected since the start: index 0 is used.
    trigger(list, List::kEventCheck);
    // The two channel checks exclude each other, and the text beside each follows its own check.
    EXPECT_TRUE(widget<VykUi::CheckBox>(list, "EventCheck")->isChecked());
    EXPECT_FALSE(widget<VykUi::CheckBox>(list, "MainCheck")->isChecked());
    EXPECT_TRUE(widget<VykUi::Widget>(list, "EventCheckText")->isVisible());
    EXPECT_FALSE(widget<VykUi::Widget>(list, "MainCheckText")->isVisible());
    trigger(list, List::kMainCheck);
    EXPECT_TRUE(widget<VykUi::CheckBox>(list, "MainCheck")->isChecked());
}

TEST_F(ArenaEventList, JoinWithoutASelectedEventShowsTheErrorAndTheAnswerReenables) {
    // The table is empty here, so no event can be selected before JOIN is pressed.
    expectJoinAsksForAnEventUntilOk(startList(), List::kJoin);
}

TEST_F(ArenaEventList, AnAcceptedReservationCopiesTheEventAndLeadsOnBySkill) {
    row("SESSION_ID:5 ARENA_NAME:Pro SKILL_LEVEL:1 EVENT_MODE:2 CLASS_ID:7 TRACK_DBID:00000002");
    row("SESSION_ID:6 ARENA_NAME:Arcade SKILL_LEVEL:3 EVENT_MODE:0 CLASS_ID:9");
    List* list = startList();
    // EVENT_MODE 0 matches the empty mode preference: the arcade event is listed first.
    ASSERT_EQ(list->eventSessions(), (std::vector<std::string>{"6", "5"}));
    // The second row is session 5, the professional event.
    trigger(list, List::kEvent1Select + 1);
    trigger(list, List::kJoin);
    // This moves the selection to session 6, but the reservation was asked for session 5. The
    // accepted answer must copy the event that was joined, not the one now selected.
    trigger(list, List::kEvent1Select);  // clicked while the answer is on its way
    List::onLobbyStatus("Error Reason", "Event In Progress", "", list);  // not shown here
    List::onLobbyStatus("Status Reason", "Reservation Accepted", "", list);
    MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    EXPECT_EQ(settings->sessionId, "5");
    // The settings number skills and classes differently from the table: SKILL_LEVEL 1 becomes 2
    // and CLASS_ID 7 becomes 4, while the arcade event's 3 and 9 both become 1.
    EXPECT_EQ(settings->skill, 2);
    EXPECT_FALSE(settings->lobbyEventMode);
    EXPECT_EQ(settings->vehicleClass, 4);
    EXPECT_EQ(settings->track, "Cinder Valley");
    EXPECT_EQ(stubs["PlayerVehicleSelectUseCase"]->starts, 1);
    // The next screen is stopped and a tick passes, so the list is back on top before the next
    // presses.
    stubs["PlayerVehicleSelectUseCase"]->stop();
    update();

    trigger(list, List::kEvent1Select);
    trigger(list, List::kJoin);
    List::onLobbyStatus("Status Reason", "Reservation Accepted", "", list);
    EXPECT_EQ(settings->skill, 1);
    // EVENT_MODE 0 sets this flag, while EVENT_MODE 2 above left it off.
    EXPECT_TRUE(settings->lobbyEventMode);
    EXPECT_EQ(settings->vehicleClass, 1);
    EXPECT_EQ(stubs["CrewChiefUseCase"]->starts, 1);
    stubs["CrewChiefUseCase"]->stop();
    update();

    // With the joined event gone from the table there is nothing to copy: the player gets a
    // dialog, and the list takes no input behind it.
    ArenaListTable::getSingletonPtr()->clear();
    List::onLobbyStatus("Status Reason", "Reservation Accepted", "", list);
    ASSERT_NE(ConfirmDialogUseCase::findInstance(), nullptr);
    EXPECT_TRUE(ConfirmDialogUseCase::findInstance()->isActive());
    EXPECT_FALSE(list->getScreen(0)->isSensitive());
}

TEST_F(ArenaEventList, ThePlayerListHoldsThePlayersInTheLobby) {
    ASSERT_TRUE(PlayerListTable::getSingletonPtr()->update("ADD CUSTID:ann SESSION_ID:0"));
    ASSERT_TRUE(PlayerListTable::getSingletonPtr()->update("ADD CUSTID:bob SESSION_ID:12"));
    ASSERT_TRUE(PlayerListTable::getSingletonPtr()->update("ADD CUSTID:cat SESSION_ID:0"));
    List* list = startList();
    // Session 0 stands for the lobby, so bob, who is in event 12, is left out. Adding dan with
    // session 0 brings the count to 3 after the update.
    EXPECT_EQ(list->playerNames(), (std::list<std::string>{"ann", "cat"}));
    ASSERT_TRUE(PlayerListTable::getSingletonPtr()->update("ADD CUSTID:dan SESSION_ID:0"));
    List::onLobbyStatus("Status Reason", "Player List Update", "", list);
    list->tick();
    EXPECT_EQ(list->playerNames().size(), 3u);
}

} // namespace
