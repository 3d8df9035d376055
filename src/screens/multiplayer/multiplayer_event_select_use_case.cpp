/*
 * Lists the on-line events the hub knows, lets the player sort them by preference, and leads from
 * here to joining one or creating a new one. Input reaches handleEvent, and the state machine,
 * which has one state, calls the matching method. Hub messages arrive through a status callback:
 * list changes just raise flags that tick turns into rebuilds, while an accepted reservation is
 * handled at once. rebuildList orders the rows of the shared arena table into two parallel
 * vectors, session ids and texts, and showRows displays the window of them that starts at
 * _topIndex. The callback holds a raw pointer to this object, so it is cleared when the screen
 * stops, is destroyed or hands over to event creation.
 */
#include "screens/multiplayer/multiplayer_event_select_use_case.h"

#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "core/developer_mode.h"
#include "core/events/trigger_event.h"
#include "online/chat_item.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/event_codes.h"
#include "screens/multiplayer/event_join.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/venue_table.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/window.h"

#include <algorithm>
#include <deque>

namespace VykVORNX {

namespace {

using namespace FrontEndKeys;

constexpr const char* kEnd = "\n\r";
// EventJoin sends these events to the screen by its own constants, so the two sets of numbers must
// stay equal; a mismatch stops the build.
static_assert(MultiplayerEventSelectUseCase::kSetEventCheck == EventJoin::kSetEventCheck &&
              MultiplayerEventSelectUseCase::kSetMainCheck == EventJoin::kSetMainCheck &&
              MultiplayerEventSelectUseCase::kMainCheckVis == EventJoin::kMainCheckVis &&
              MultiplayerEventSelectUseCase::kEventCheckVis == EventJoin::kEventCheckVis);

} // namespace

// Creates the screen on first use. The destructor sets s_instance back to null, so a call after
// that builds a new one.
MultiplayerEventSelectUseCase* MultiplayerEventSelectUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new MultiplayerEventSelectUseCase());
    return s_instance;
}

MultiplayerEventSelectUseCase::MultiplayerEventSelectUseCase() : UseCase("MultiplayerEventSelectUseCase") {
    // Ids are handed out by counting up from kBack, so the names must stand in the order of the
    // Events enum. EVENT_1_SELECT, the seventh name, gets kBack + 6; a name inserted in the middle
    // shifts all that follow.
    int id = kBack;
    for (const char* name : {"BACK", "JOIN", "CREATE", "MAIN_CHECK", "EVENT_CHECK", "CHAT_SCROLL", "EVENT_1_SELECT",
                             "EVENT_2_SELECT", "EVENT_3_SELECT", "EVENT_4_SELECT", "SKILL_NOVICE", "SKILL_ARCADE",
                             "SKILL_PROFESSIONAL", "MODE_SINGLE", "MODE_MATCH", "CLASS_TFD", "CLASS_TFFC", "CLASS_PSC",
                             "CLASS_PST", "EVENT_SCROLL", "PLAYER_SCROLL"})
        registerTriggerEvent(name, id++);
    // The same counting for the outgoing events, from kSetEventCheck on. Runs such as EVENT_1_TEXT
    // to EVENT_4_TEXT must stay unbroken, because showRows and showMarker address them as first id
    // plus row.
    id = kSetEventCheck;
    for (const char* name : {"SET_EVENT_CHECK", "SET_MAIN_CHECK", "MAIN_CHECK_VIS", "EVENT_CHECK_VIS",
                             "VIS_TRUCK_CHECKBOX", "CHAT_SCROLL_RANGE", "CHAT_SCROLL_VALUE", "SET_SKILL_NOVICE",
                             "SET_SKILL_ARCADE", "SET_SKILL_PROFESSIONAL", "SET_MODE_SINGLE", "SET_MODE_MATCH",
                             "SET_CLASS_TFD", "SET_CLASS_TFFC", "SET_CLASS_PSC", "SET_CLASS_PST", "EVENT_SCROLL_RANGE",
                             "EVENT_SCROLL_VALUE", "EVENT_HL_1_VIS", "EVENT_HL_2_VIS", "EVENT_1_TEXT", "EVENT_2_TEXT",
                             "EVENT_3_TEXT", "EVENT_4_TEXT", "GREEN1_VIS", "GREEN2_VIS", "GREEN3_VIS", "GREEN4_VIS",
                             "PLAYER_SCROLL_RANGE", "PLAYER_SCROLL_VALUE", "PLAYER_SCROLL_ADD"})
        registerDomainEvent(name, id++);

    using M = MultiplayerEventSelectUseCase;
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kJoin, kShown, &M::join, kShown);
    _stateMachine.addTransition(kCreate, kShown, &M::create, kShown);
    _stateMachine.addTransition(kMainCheck, kShown, &M::mainChannel, kShown);
    _stateMachine.addTransition(kEventCheck, kShown, &M::eventChannel, kShown);
    // These ids get a transition that does nothing, so they leave the screen as it is.
    for (Events quiet : {static_cast<Events>(0), static_cast<Events>(1), kChatScroll, kPlayerScroll})
        _stateMachine.addTransition(quiet, kShown, &M::nothing, kShown);
    // The four row buttons share one handler, which works out the row from the id of the current
    // trigger event. The preference checks below do the same.
    for (int row = kEvent1Select; row <= kEvent4Select; ++row)
        _stateMachine.addTransition(static_cast<Events>(row), kShown, &M::selectRow, kShown);
    for (int choice = kSkillNovice; choice <= kClassPst; ++choice)
        _stateMachine.addTransition(static_cast<Events>(choice), kShown, &M::preference, kShown);
    _stateMachine.addTransition(kEventScroll, kShown, &M::scroll, kShown);
    _stateMachine.addTransition(kSendChat, kShown, &M::sendChat, kShown);
    _stateMachine.addTransition(kReenable, kShown, &M::reenable, kShown);
    // If the layout can't be loaded, _built stays false and the use case is marked done; onStart
    // tests _built before it touches the screen.
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kLayout), kLayout, "MultiplayerEventSelectUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        // kSendChat has no name among the trigger events registered above; the Enter key raises it
        // through this binding.
        screen->addBinding(kEnterCode, kEnterClass, kSendChat, kKeyDown);
        if (SinglePlayerSettings::getSingletonPtr()->isTruckClassEnabled())
            if (VykUi::Window* window = screen->getWindow())
                window->setBackground(kTruckBackground);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

MultiplayerEventSelectUseCase::~MultiplayerEventSelectUseCase() {
    // The callback was registered with this object as its context, so it must be gone before the
    // object is.
    VykOnline::clearLobbyStatusCallback();
    Multiplayer::deleteChatPane(_chatItem);
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void MultiplayerEventSelectUseCase::registerStatus() {
    VykOnline::setLobbyStatusCallback(&MultiplayerEventSelectUseCase::onLobbyStatus, this);
}

void MultiplayerEventSelectUseCase::onStart() {
    if (!_built) {
        setDone(true);
        return;
    }
    showScreen(0);
    // Entering the screen drops a reservation left from an earlier visit; reenable does the same
    // on the way back.
    VykOnline::cancelReservation();
    // A pane from an earlier start is deleted first, so that a restart doesn't leave two.
    Multiplayer::deleteChatPane(_chatItem);
    _chatItem = Multiplayer::createChatPane(this, getScreen(0), "ChatEntry_Frame", "ChatDisplay_Frame");
    if (_chatItem != nullptr) {
        mainChannel();
        _chatItem->show();
    }
    _selectedIndex = 0;
    _topIndex = 0;
    rebuildList();
    showMarker(-1);
    rebuildPlayers();
    if (!SinglePlayerSettings::getSingletonPtr()->isTruckClassEnabled())
        Multiplayer::sendVisible(this, 0, kVisTruckCheckbox, false);
    sendPreferenceChecks();
    registerStatus();
    // A change that reached the table before the callback was registered raised no flag here, so
    // the list is built once more.
    rebuildList();
}

// The chat pane goes before the chat manager.
void MultiplayerEventSelectUseCase::onStop() {
    Multiplayer::deleteChatPane(_chatItem);
    hideAllScreens();
    VykComm::ChatManager::deleteSingleton();
    VykOnline::clearLobbyStatusCallback();
}

void MultiplayerEventSelectUseCase::tick() {
    if (Multiplayer::leaveForLogInWhenHubLost())
        return;
    // Registering again on each tick brings the hub's messages back to this screen if the callback
    // was replaced or cleared meanwhile.
    registerStatus();
    applyListUpdates();
}

// Each flag is cleared before its rebuild. However many updates came in since the last call, each
// list is rebuilt once at most.
void MultiplayerEventSelectUseCase::applyListUpdates() {
    if (_eventsChanged) {
        _eventsChanged = false;
        rebuildList();
    }
    if (_playersChanged) {
        _playersChanged = false;
        rebuildPlayers();
    }
}

void MultiplayerEventSelectUseCase::onResume(UseCase*) {
    reenable();
}

// Makes the screen usable again after a dialog answer, a return from another use case or a failed
// hand-over. The marker is hidden, but _selectedIndex keeps its value, so eventChannel still works
// on that row.
void MultiplayerEventSelectUseCase::reenable() {
    showScreen(0);
    VykOnline::cancelReservation();
    Multiplayer::setScreenSensitive(this, 0, true);
    if (_chatItem != nullptr)
        VykComm::ChatManager::getSingletonPtr()->setChatItem(_chatItem);
    showMarker(-1);
    registerStatus();
}

void MultiplayerEventSelectUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

// Gives 0 when no trigger event is current. The handlers subtract their first id from it, get a
// negative row and return.
int MultiplayerEventSelectUseCase::currentEventId() {
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    return event != nullptr ? event->_id : 0;
}

VykUi::ScrollBar* MultiplayerEventSelectUseCase::scrollBar() {
    VykUi::Widget* root = getScreen(0);
    return root != nullptr ? dynamic_cast<VykUi::ScrollBar*>(root->findWidget("EventsList_Scrollbar", false)) : nullptr;
}

// The fraction is cut off and negative values become 0, so 2.9 gives 2. Without a scroll bar or
// slider the list stays at its top.
int MultiplayerEventSelectUseCase::sliderValue() {
    VykUi::ScrollBar* bar = scrollBar();
    return bar != nullptr && bar->getSlider() != nullptr ? std::max(0, int(bar->getSlider()->getValue())) : 0;
}

// The row is looked up by session id at each use, since a stored row pointer could outlive a
// change to the table. The result is null for an index out of range, and callers must test it.
VykOnline::LobbyRow* MultiplayerEventSelectUseCase::rowAt(int index) const {
    if (index < 0 || index >= int(_eventSessions.size()))
        return nullptr;
    return VykOnline::ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", _eventSessions[std::size_t(index)]);
}

std::string MultiplayerEventSelectUseCase::lookupTrackName(const std::string& trackId) const {
    return VenueTable::get().lookup(trackId);
}

// Shows the marker on one visible row and hides the others. A row outside the window, such as -1,
// hides them all, which lets callers pass a selection that has scrolled out of view.
void MultiplayerEventSelectUseCase::showMarker(int row) {
    for (int k = 0; k < kVisibleRows; ++k)
        Multiplayer::sendVisible(this, 0, kGreen1Vis + k, k == row);
}

// The list index is the top index plus the button's row: with _topIndex 3, the second button
// selects index 4. With two events listed, the third button gives index 2 and is ignored.
void MultiplayerEventSelectUseCase::selectRow() {
    const int k = currentEventId() - kEvent1Select;
    if (k < 0 || k >= kVisibleRows)
        return;
    const int index = _topIndex + k;
    if (index >= int(_eventSessions.size()))
        return;  // an empty row: the selection stays where it was
    _selectedIndex = index;
    showMarker(k);
    MultiplayerSettings::getSingletonPtr()->selectedSessionId = _eventSessions[std::size_t(index)];
    mainChannel();
    rebuildPlayers();
}

void MultiplayerEventSelectUseCase::scroll() {
    _topIndex = sliderValue();
    showRows();
    // Must follow showRows, which may clamp _topIndex. With selection 5 and top 3 the marker goes
    // to row 2, the third; with top 6 the difference is -1 and no marker shows.
    showMarker(_selectedIndex - _topIndex);
}

void MultiplayerEventSelectUseCase::sendPreferenceChecks() {
    for (int k = 0; k < EventCodes::kPreferenceCount; ++k)
        FrontEnd::sendValue(this, 0, kSetSkillNovice + k,
                            _preferences.isChecked(static_cast<EventCodes::Preference>(k)) ? 1.0f : 0.0f);
}

void MultiplayerEventSelectUseCase::preference() {
    const int k = currentEventId() - kSkillNovice;
    if (k < 0 || k >= EventCodes::kPreferenceCount)
        return;
    _preferences.toggle(static_cast<EventCodes::Preference>(k));
    sendPreferenceChecks();
    _topIndex = sliderValue();
    showRows();
    showMarker(_selectedIndex - _topIndex);
    // The new preference reorders the list, so the old index would point at a different event. The
    // selection returns to the first entry, with no marker.
    _selectedIndex = 0;
    showMarker(-1);
    rebuildList();
}

void MultiplayerEventSelectUseCase::mainChannel() { EventJoin::joinMainChannel(this); }

// Joins the chat channel named after the arena and session, so arena "Alpha" with session "17"
// gives "Alpha:17". If the row has left the table or lacks either value, the current channel
// stays.
void MultiplayerEventSelectUseCase::eventChannel() {
    VykOnline::LobbyRow* row = rowAt(_selectedIndex);
    const char* arena = row != nullptr ? row->getString("ARENA_NAME") : nullptr;
    const char* session = row != nullptr ? row->getString("SESSION_ID") : nullptr;
    if (arena == nullptr || session == nullptr)
        return;
    VykComm::ChatManager::getSingletonPtr()->joinChannel(std::string(arena) + ":" + session);
    EventJoin::showChannel(this, true);
}

// _joinedSession is passed here and again to acceptReservation once the hub accepts, which ties
// the two halves of a join together.
void MultiplayerEventSelectUseCase::join() { EventJoin::reserveChosenEvent(this, _joinedSession, kReenable); }

void MultiplayerEventSelectUseCase::create() {
    hideAllScreens();
    // Cleared before the next screen starts; done afterwards, it would wipe out the callback that
    // screen registers. If there is no next screen, reenable shows this one again and restores the
    // callback.
    VykOnline::clearLobbyStatusCallback();
    if (UseCase* next = ScreenRegistry::get(screenName<"MultiplayerCreateEventUseCase">))
        next->start();
    else
        reenable();
}

void MultiplayerEventSelectUseCase::sendChat() {
    if (_chatItem != nullptr)
        _chatItem->sendInputLine(true);
}

std::string MultiplayerEventSelectUseCase::eventText(VykOnline::LobbyRow* row) const {
    std::string text;
    // Adds one line for a column, or nothing if the row has no value for it. A null shown function
    // means the value is printed as it stands.
    auto line = [&](const char* column, const std::string& prefix, std::string (*shown)(const std::string&)) {
        if (const char* value = row->getString(column))
            text += prefix + (shown != nullptr ? shown(value) : std::string(value)) + kEnd;
    };
    if (VykApplication::isDeveloperModeEnabled())
        line("SESSION_ID", "Session: ", nullptr);
    line("ARENA_NAME", "Arena: ", nullptr);
    line("CLASS_ID", "Class: ", &EventCodes::classIdText);
    if (const char* track = row->getString("TRACK_DBID"))
        text += "Track: " + lookupTrackName(track) + kEnd;
    line("EVENT_MODE", "Mode: ", &EventCodes::lobbyModeText);
    line("SKILL_LEVEL", "Skill: ", &EventCodes::lobbySkillText);
    const char* occupancy = row->getString("OCCUPANCY");
    const char* maximum = row->getString("MAX_COMPETITORS");
    // Both numbers are needed: "3" and "8" give "3/8 Players", and with one missing the line is
    // left out.
    if (occupancy != nullptr && maximum != nullptr)
        text += std::string(occupancy) + "/" + maximum + " Players" + kEnd;
    if (const char* rounds = row->getString("QUAL_ATTEMPTS"))
        text += std::string(rounds) + " Qualification rounds" + kEnd;
    line("EVENT_DESC", "", nullptr);
    // The event's password itself is the hub's to check: only whether there is one is shown.
    const char* password = row->getString("PASSWORD");
    if (password != nullptr && *password != '\0')
        text += "Password required";
    return text;
}

void MultiplayerEventSelectUseCase::rebuildList() {
    VykOnline::ArenaListTable* arenas = VykOnline::ArenaListTable::getSingletonPtr();
    _arenaRowCount = arenas->count();
    _eventTexts.clear();
    std::deque<VykOnline::LobbyRow*> rows;
    for (VykOnline::LobbyRow* row = arenas->first(); row != nullptr; row = arenas->next())
        rows.push_back(row);
    // Three passes, skill, mode and class: the rows matching the preference go to the front (in
    // the reverse of their previous order), the others follow in theirs.
    const std::pair<const char*, int> passes[] = {
        {"SKILL_LEVEL", _preferences.skill}, {"EVENT_MODE", _preferences.mode}, {"CLASS_ID", _preferences.vehicleClass}};
    // The last pass weighs most, because it reorders what the earlier ones produced. Take A, which
    // matches skill only, and C, which matches class only: the skill pass gives A, C, then the
    // class pass moves C to the front and gives C, A.
    for (const auto& [column, wanted] : passes) {
        std::deque<VykOnline::LobbyRow*> ordered;
        for (VykOnline::LobbyRow* row : rows) {
            if (row->getInt(column) == wanted)
                ordered.push_front(row);
            else
                ordered.push_back(row);
        }
        rows = std::move(ordered);
    }
    _eventSessions.clear();
    for (VykOnline::LobbyRow* row : rows) {
        const char* session = row->getString("SESSION_ID");
        // Rows without a session or arena can't be joined to a channel and are left out of both
        // vectors together, so that one index fits both.
        if (session == nullptr || row->getString("ARENA_NAME") == nullptr)
            continue;
        _eventSessions.push_back(session);
        _eventTexts.push_back(eventText(row));
    }
    showRows();
}

void MultiplayerEventSelectUseCase::showRows() {
    const int listed = int(_eventTexts.size());
    // Keeps the window inside the list after it shrinks. With six events and four visible rows the
    // highest top is 2, so 5 becomes 2; with fewer events than rows it is 0.
    _topIndex = std::clamp(_topIndex, 0, std::max(0, listed - kVisibleRows));
    for (int k = 0; k < kVisibleRows; ++k) {
        const int index = _topIndex + k;
        // Rows past the end of the list get an empty text, which wipes what they showed before.
        FrontEnd::sendText(this, 0, kEvent1Text + k, index < listed ? _eventTexts[std::size_t(index)] : std::string());
    }
    // The scroll range is the listed events, also when there are none left.
    if (VykUi::ScrollBar* bar = scrollBar()) {
        // The position is read before the counts are set and put back after them, so that a
        // rebuild doesn't move the player's scroll position.
        const float value = bar->getValue();
        bar->setVisibleItemCount(kVisibleRows);
        bar->setItemCount(listed);
        bar->setValue(value);
    }
    if (listed == 0)
        return;
    // The two stripe patterns swap with each step of the top row, so an event keeps its stripe
    // while scrolling: top 2 shows the second pattern, top 3 the first.
    const bool odd = _topIndex % 2 != 0;
    Multiplayer::sendVisible(this, 0, kEventHl1Vis, odd);
    Multiplayer::sendVisible(this, 0, kEventHl2Vis, !odd);
}

void MultiplayerEventSelectUseCase::rebuildPlayers() {
    _playerNames = EventJoin::reservedSessionPlayers();
    Multiplayer::sendList(this, 0, kPlayerScrollAdd, _playerNames);
}

// Plain function for the callback; context is the object given in registerStatus. Null texts are
// dropped here because a std::string can't be built from them.
void MultiplayerEventSelectUseCase::onLobbyStatus(const char* kind, const char* message, const char*, void* context) {
    if (context != nullptr && kind != nullptr && message != nullptr)
        static_cast<MultiplayerEventSelectUseCase*>(context)->lobbyStatus(kind, message);
}

void MultiplayerEventSelectUseCase::lobbyStatus(const std::string& kind, const std::string& message) {
    if (kind != "Status Reason")
        return;
    if (message == "Reservation Accepted")
        reservationAccepted();
    else if (message == "Event List Update")
        _eventsChanged = true;  // the hub sends one per line: the list is rebuilt once a tick
    else if (message == "Player List Update")
        _playersChanged = true;
}

void MultiplayerEventSelectUseCase::reservationAccepted() {
    // Updates still waiting for the next tick are applied first, so the lists are current before
    // the reservation is taken up.
    applyListUpdates();
    UseCase* next = nullptr;
    // On false the screen stays as acceptReservation left it. On true, next is the use case to
    // start, or null, in which case this screen is enabled again.
    if (!EventJoin::acceptReservation(this, _joinedSession, kReenable, next))
        return;
    if (next != nullptr)
        next->start();
    else
        reenable();
}

} // namespace VykVORNX
