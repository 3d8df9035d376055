// The event table and the event selection screen on the shipped layout with the arena and
// player tables filled directly: lines, display names, the sort with its history, numeric
// occupancy, the preselection of an open event, filters, JOIN and the accepted reservation.

#include "event_list_test_support.h"

#include "content/multiplayer_settings.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/event_table_view.h"
#include "screens/multiplayer/multiplayer_new_event_select_use_case.h"
#include "screens/multiplayer/venue_table.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"

#include <string>
#include <vector>

namespace {

using VykMultiplayerTest::StubScreen;
using VykApplication::UseCase;
using VykOnline::ArenaListTable;
using VykOnline::PlayerListTable;
using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::EventTableView;
using VykVORNX::MultiplayerSettings;
using VykVORNX::VenueTable;
using Select = VykVORNX::MultiplayerNewEventSelectUseCase;

class EventSelection : public VykMultiplayerTest::EventListTest {
protected:
    void TearDown() override {
        delete Select::findInstance();
        EventListTest::TearDown();
    }
    // An arena row: session, name, skill, mode, class, track, occupancy, maximum.
    void arena(int session, const std::string& name, int skill, int mode, int vehicleClass, const std::string& track,
               int occupancy, int maximum, const std::string& extra = "") {
        ASSERT_TRUE(ArenaListTable::getSingletonPtr()->update(
            "SESSION_ID:" + std::to_string(session) + " ARENA_NAME:" + name + " SKILL_LEVEL:" + std::to_string(skill) +
            " EVENT_MODE:" + std::to_string(mode) + " CLASS_ID:" + std::to_string(vehicleClass) + " TRACK_DBID:" + track +
            " OCCUPANCY:" + std::to_string(occupancy) + " MAX_COMPETITORS:" + std::to_string(maximum) + extra));
    }
    Select* startSelect() {
        Select* select = Select::getInstance();
        select->start();
        update();
        return select;
    }
    std::string text(Select* select, const std::string& name) {
        auto* line = widget<VykUi::TextLine>(select, name);
        return line ? line->getText() : "(none)";
    }
    // The event names of the 16 lines, "" for a blank line.
    std::vector<std::string> names(Select* select) {
        std::vector<std::string> shown;
        for (int n = 1; n <= 16; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "Eventname%02d", n);
            shown.push_back(text(select, name));
        }
        while (!shown.empty() && shown.back().empty())
            shown.pop_back();
        return shown;
    }
    std::vector<std::string> sessions(Select* select) {
        std::vector<std::string> out;
        for (const auto& row : select->table().rows())
            out.push_back(row.sessionId);
        return out;
    }
};

TEST_F(EventSelection, TheLayoutUsesOnlyNamesTheScreenKnows) {
    const auto names = layoutNames(Select::kLayout, Select::getInstance());
    EXPECT_TRUE(names.unknown.empty()) << (names.unknown.empty() ? "" : names.unknown.front());
}

TEST_F(EventSelection, TheVenueTableHasTwentySevenIdsWithItsRepeatsTestStripAndSpares) {
    const VenueTable& venues = VenueTable::get();
    EXPECT_EQ(venues.entries().size(), 27u);
    EXPECT_EQ(venues.lookup("0000000A"), venues.lookup(VenueTable::key(10)));
    EXPECT_FALSE(venues.lookup("0000000A").empty());
    EXPECT_EQ(venues.lookup("00000014"), venues.lookup("0000000A"));  // 20 repeats 10
    EXPECT_EQ(venues.lookup("00000016"), venues.lookup("00000004"));  // 22 repeats 4
    EXPECT_EQ(venues.lookup("00000017"), venues.lookup("00000001"));  // 23 repeats 1
    EXPECT_EQ(venues.lookup("00000000"), venues.lookup("00000007") + " Test");
    EXPECT_EQ(venues.lookup("0000001A"), "spare3");
    EXPECT_EQ(venues.lookup("0000001B"), "");
    EXPECT_EQ(venues.lookup("0000000a"), "");
    EXPECT_EQ(venues.lookup("1"), "");
    std::set<std::string> tour;
    for (int id = 1; id <= 23; ++id)
        tour.insert(venues.lookup(VenueTable::key(id)));
    EXPECT_EQ(tour.size(), 20u);
    EXPECT_EQ(venues.lookup("00000001"), "Harbor Flats");
}

TEST_F(EventSelection, LinesShowTheRowsAndAFullEventCannotBeClicked) {
    arena(7, "Friday Night", 1, 2, 4, "0000000A", 3, 8, " PASSWORD:hunter2 EVENT_DESC:quick");
    arena(8, "Open Door", 2, 0, 5, "0000001B", 8, 8, " PASSWORD:");
    ASSERT_TRUE(ArenaListTable::getSingletonPtr()->update("SESSION_ID:9 SKILL_LEVEL:1"));  // no name: not listed
    Select* select = startSelect();
    ASSERT_EQ(select->table().rows().size(), 2u);
    const auto& rows = select->table().rows();
    const auto& friday = rows[0].sessionId == "7" ? rows[0] : rows[1];
    const auto& open = rows[0].sessionId == "7" ? rows[1] : rows[0];
    EXPECT_TRUE(friday.locked);
    EXPECT_FALSE(open.locked);  // PASSWORD present but empty
    EXPECT_EQ(friday.chatChannel, "Friday Night:7");
    EXPECT_EQ(friday.trackName, VenueTable::get().lookup("0000000A"));
    EXPECT_EQ(open.trackName, "");
    // Sorted by skill, then mode, then class, each ascending: the class decides ("TF Dragster"
    // before "TF Funny Car").
    EXPECT_EQ(names(select), (std::vector<std::string>{"Friday Night", "Open Door"}));
    EXPECT_EQ(text(select, "Occupancy01"), "3 of 8");
    EXPECT_EQ(text(select, "Skill01"), "Professional");
    EXPECT_EQ(text(select, "Mode02"), "Match Race");
    EXPECT_EQ(text(select, "Class02"), "TF Funny Car");
    EXPECT_TRUE(widget<VykUi::Widget>(select, "Row01")->isSensitive());
    EXPECT_FALSE(widget<VykUi::Widget>(select, "Row02")->isSensitive());
    EXPECT_TRUE(widget<VykUi::Widget>(select, "Lock01")->isVisible());
    EXPECT_FALSE(widget<VykUi::Widget>(select, "Lock02")->isVisible());
}

TEST_F(EventSelection, ThePreselectionPicksTheFirstEventThatIsNotFull) {
    arena(1, "A Full", 2, 0, 4, "00000001", 8, 8);
    arena(2, "B Open", 2, 0, 4, "00000001", 2, 8);
    Select* select = startSelect();
    ASSERT_EQ(names(select), (std::vector<std::string>{"A Full", "B Open"}));
    EXPECT_EQ(select->table().selectedRow(), 1);
    EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "2");
    EXPECT_TRUE(widget<VykUi::Widget>(select, "Mark02")->isVisible());
    EXPECT_FALSE(widget<VykUi::Widget>(select, "Mark01")->isVisible());

    ASSERT_TRUE(ArenaListTable::getSingletonPtr()->update("SESSION_ID:2 OCCUPANCY:8"));
    select->table().rebuild();
    EXPECT_EQ(select->table().selectedRow(), -1);  // every event full: none selected
    EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "0");
}

TEST_F(EventSelection, OccupancySortsAsNumbersAndTheHistoryNeverHoldsAKeyTwiceInARow) {
    arena(1, "Nine", 2, 0, 4, "00000001", 9, 20);
    arena(2, "Ten", 2, 0, 4, "00000001", 10, 20);
    arena(3, "Two", 2, 0, 4, "00000001", 2, 20);
    Select* select = startSelect();
    trigger(select, Select::kSortOccupancy);
    EXPECT_EQ(sessions(select), (std::vector<std::string>{"3", "1", "2"}));  // 2, 9, 10
    trigger(select, Select::kSortOccupancy);
    EXPECT_EQ(sessions(select), (std::vector<std::string>{"2", "1", "3"}));
    EXPECT_EQ(select->table().sortHistory(), (std::vector<int>{EventTableView::kMode, EventTableView::kClass,
                                                               EventTableView::kOccupancy}));
    for (int i = 0; i < 3; ++i)
        trigger(select, Select::kSortTrack);
    trigger(select, Select::kSortClass);
    EXPECT_EQ(select->table().sortHistory(), (std::vector<int>{EventTableView::kOccupancy, EventTableView::kTrack,
                                                               EventTableView::kClass}));
    // A rebuild repeats the remembered sorts in their last directions.
    select->table().rebuild();
    EXPECT_EQ(select->table().sortHistory(), (std::vector<int>{EventTableView::kOccupancy, EventTableView::kTrack,
                                                               EventTableView::kClass}));
}

TEST_F(EventSelection, SeventeenEventsGiveTheScrollBarSixteenOfAHundredAndScrollingShowsLaterRows) {
    for (int i = 0; i < 17; ++i)
        arena(100 + i, "Event " + std::to_string(100 + i), 2, 0, 4, "00000001", 1, 8);
    Select* select = startSelect();
    auto* bar = widget<VykUi::ScrollBar>(select, "EventList_ScrollBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getVisibleItemCount(), 16);
    EXPECT_EQ(bar->getItemCount(), 100);
    EXPECT_EQ(names(select).size(), 16u);
    bar->getSlider()->setValue(10.0f);
    trigger(select, Select::kEventScroll);
    EXPECT_EQ(select->table().topRow(), 10);
    EXPECT_EQ(names(select).size(), 7u);  // rows 10 to 16, then blank lines
}

// Every hub line rebuilt the whole table (sorts and fills), so 10,000 lines froze the game for
// minutes: the lines now mark the table, a tick rebuilds it once, and it lists at most what its
// scroll range reaches.
TEST_F(EventSelection, AFloodOfEventLinesIsRebuiltOnceATickAndListsWhatTheScrollRangeReaches) {
    Select* select = startSelect();
    ASSERT_TRUE(select->table().rows().empty());
    for (int i = 1; i <= 10000; ++i) {
        const std::string id = std::to_string(i);
        ArenaListTable::getSingletonPtr()->update("SESSION_ID:" + id + " ARENA_NAME:E" + id +
                                                  " SKILL_LEVEL:2 OCCUPANCY:0 MAX_COMPETITORS:8");
        Select::onLobbyStatus("Status Reason", "Event List Update", "", select);
    }
    EXPECT_TRUE(select->table().rows().empty());  // not yet: the tick rebuilds
    select->tick();
    EXPECT_EQ(select->table().rows().size(), std::size_t(ArenaListTable::kMaxEvents));
    EXPECT_NE(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "0");
}

TEST_F(EventSelection, FiltersListOnlyTheirCodesAndPressingTwiceSwitchesOff) {
    arena(1, "Pro Dragsters", 1, 0, 4, "00000001", 1, 8);
    arena(2, "Novice Cars", 2, 2, 6, "00000001", 1, 8);
    arena(3, "Arcade Match", 3, 1, 6, "00000001", 1, 8);
    Select* select = startSelect();
    EXPECT_EQ(select->table().rows().size(), 3u);
    trigger(select, Select::kSkillNovice);
    EXPECT_EQ(sessions(select), (std::vector<std::string>{"2"}));
    EXPECT_TRUE(widget<VykUi::CheckBox>(select, "Filter_SkillNovice")->isChecked());
    trigger(select, Select::kSkillNovice);
    EXPECT_EQ(select->table().rows().size(), 3u);
    EXPECT_FALSE(widget<VykUi::CheckBox>(select, "Filter_SkillNovice")->isChecked());
    trigger(select, Select::kModeMatch);  // codes 0 and 1 are both match races
    EXPECT_EQ(select->table().rows().size(), 2u);
    trigger(select, Select::kClassPsc);
    EXPECT_EQ(sessions(select), (std::vector<std::string>{"3"}));
}

TEST_F(EventSelection, JoinWithNothingSelectedAsksForAnEventAndOkMakesTheScreenUsableAgain) {
    Select* select = startSelect();
    EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "0");
    expectJoinAsksForAnEventUntilOk(select, Select::kJoin);
}

TEST_F(EventSelection, AnAcceptedReservationIsTheEventJoinNamedEvenAfterARebuildSelectedAnother) {
    arena(5, "Joined", 1, 2, 7, "00000002", 1, 8);
    arena(6, "Other", 2, 0, 4, "0000001B", 1, 8);
    Select* select = startSelect();
    // Select "Joined", join, then the table changes before the hub answers.
    const auto& rows = select->table().rows();
    const int joined = rows[0].sessionId == "5" ? 0 : 1;
    trigger(select, Select::kHighlight01 + joined);
    ASSERT_EQ(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "5");
    trigger(select, Select::kJoin);
    EXPECT_EQ(select->joinedSession(), "5");
    ASSERT_TRUE(ArenaListTable::getSingletonPtr()->update("SESSION_ID:4 ARENA_NAME:Newcomer SKILL_LEVEL:2 OCCUPANCY:0 MAX_COMPETITORS:8"));
    Select::onLobbyStatus("Status Reason", "Event List Update", "", select);
    select->tick();
    ASSERT_NE(MultiplayerSettings::getSingletonPtr()->selectedSessionId, "5");
    Select::onLobbyStatus("Status Reason", "Reservation Accepted", "", select);
    MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    EXPECT_EQ(settings->sessionId, "5");
    EXPECT_EQ(settings->skill, 2);           // SKILL_LEVEL 1: professional
    EXPECT_FALSE(settings->lobbyEventMode);  // EVENT_MODE 2: no match race
    EXPECT_EQ(settings->vehicleClass, 4);    // CLASS_ID 7
    EXPECT_EQ(settings->track, "Cinder Valley");
    EXPECT_EQ(stubs["PlayerVehicleSelectUseCase"]->starts, 1);
    EXPECT_EQ(stubs["CrewChiefUseCase"]->starts, 0);
}

TEST_F(EventSelection, ANoviceReservationLeadsToTheCrewChiefAndAnUnknownEventToTheRecordError) {
    arena(6, "Novice", 2, 0, 4, "0000001B", 1, 8);
    Select* select = startSelect();
    trigger(select, Select::kJoin);
    Select::onLobbyStatus("Error Reason", "Event In Progress", "", select);  // changes nothing
    EXPECT_TRUE(select->getScreen(0)->isSensitive());
    Select::onLobbyStatus("Status Reason", "Reservation Accepted", "", select);
    MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    EXPECT_EQ(settings->skill, 0);
    EXPECT_TRUE(settings->lobbyEventMode);
    EXPECT_EQ(settings->vehicleClass, 1);  // CLASS_ID 4
    EXPECT_EQ(settings->track, "");
    EXPECT_EQ(stubs["CrewChiefUseCase"]->starts, 1);
    stubs["CrewChiefUseCase"]->stop();
    update();

    ArenaListTable::getSingletonPtr()->clear();
    Select::onLobbyStatus("Status Reason", "Reservation Accepted", "", select);
    ASSERT_NE(ConfirmDialogUseCase::findInstance(), nullptr);
    EXPECT_TRUE(ConfirmDialogUseCase::findInstance()->isActive());
}

TEST_F(EventSelection, ThePlayersListHoldsThoseOfTheReservedSession) {
    ASSERT_TRUE(PlayerListTable::getSingletonPtr()->update("ADD CUSTID:ann SESSION_ID:0"));
    ASSERT_TRUE(PlayerListTable::getSingletonPtr()->update("ADD CUSTID:bob SESSION_ID:12"));
    ASSERT_TRUE(PlayerListTable::getSingletonPtr()->update("ADD CUSTID:cat SESSION_ID:0"));
    Select* select = startSelect();
    EXPECT_EQ(select->players(), (std::list<std::string>{"ann", "cat"}));
}

} // namespace
