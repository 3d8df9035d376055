/*
 * Lets the player pick an event from the hub's list and ask for a place in it, with chat and a
 * player list beside the table. Clicks and keys arrive as numbered events in handleEvent(), and a
 * state machine with a single state calls the matching method. Hub messages enter through
 * onLobbyStatus(): list changes set flags that tick() turns into a rebuild, while an accepted
 * reservation is handled at once. join() and reservationAccepted() are two halves of one request
 * and share _joinedSession. onStart() builds the chat pane, and returnSteps() brings the screen
 * back while keeping it.
 */
#include "screens/multiplayer/multiplayer_new_event_select_use_case.h"

#include "content/multiplayer_settings.h"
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
#include "ui/widgets/push_button.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

namespace VykVORNX {

namespace {

using namespace FrontEndKeys;
// EventJoin works on the screen passed to it with its own set of numbers, while the constructor
// registers the names under this class's numbers. If the two sets differed, the wrong channel mark
// would be switched, so a mismatch stops the build.
static_assert(MultiplayerNewEventSelectUseCase::kSetEventCheck == EventJoin::kSetEventCheck &&
              MultiplayerNewEventSelectUseCase::kSetMainCheck == EventJoin::kSetMainCheck &&
              MultiplayerNewEventSelectUseCase::kMainCheckVis == EventJoin::kMainCheckVis &&
              MultiplayerNewEventSelectUseCase::kEventCheckVis == EventJoin::kEventCheckVis);

} // namespace

MultiplayerNewEventSelectUseCase* MultiplayerNewEventSelectUseCase::getInstance() {
    // Built on first use; the destructor clears s_instance, so a call after deletion builds a new
    // screen.
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new MultiplayerNewEventSelectUseCase());
    return s_instance;
}

MultiplayerNewEventSelectUseCase::MultiplayerNewEventSelectUseCase()
    : UseCase("MultiplayerNewEventSelectUseCase"), _table(this) {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("JOIN", kJoin);
    registerTriggerEvent("CREATE_EVENT", kCreateEvent);
    for (int line = 0; line < EventTableView::kVisibleLines; ++line) {
        char name[16];
        std::snprintf(name, sizeof name, "HIGHLIGHT%02d", line + 1);
        registerTriggerEvent(name, kHighlight01 + line);
    }
    // The position in this list gives the id, starting at 27: SKILL_NOVICE at index 8 becomes 35
    // and SEND at index 25 becomes 52. A name added or moved here must be matched in Events, or
    // clicks reach the wrong method.
    static const char* const kTriggers[] = {
        "CHAT_SCROLL", "EVENT_SCROLL", "CHAT_SCROLL_DRAG", "EVENT_SCROLL_DRAG", "LOBBY_LISTBOX_DRAG", "SLIDER_LOBBY_DRAG",
        "MAIN_CHECK",  "EVENT_CHECK",  "SKILL_NOVICE",     "SKILL_ARCADE",      "SKILL_PROFESSIONAL", "MODE_SINGLE",
        "MODE_MATCH",  "CLASS_TFD",    "CLASS_TFFC",       "CLASS_PSC",         "CLASS_PST",          "PLAYER_SCROLL",
        "LOCK",        "EVENT_NAME",   "SKILL",            "MODE",              "TRACK",              "CLASS",
        "OCCUPANCY",   "SEND"};
    for (int id = kChatScroll; id <= kSend; ++id)
        registerTriggerEvent(kTriggers[id - kChatScroll], id);

    registerDomainEvent("SET_EVENT_CHECK", kSetEventCheck);
    registerDomainEvent("SET_MAIN_CHECK", kSetMainCheck);
    registerDomainEvent("MAIN_CHECK_VIS", kMainCheckVis);
    registerDomainEvent("EVENT_CHECK_VIS", kEventCheckVis);
    registerDomainEvent("VIS_TRUCK_CHECKBOX", kVisTruckCheckbox);
    // These names take ids 6 to 11 in list order, ending just before kLobbyList at 12.
    int id = 6;
    for (const char* name : {"IMAGEBOXCHAT_SCROLL_RANGE", "CHAT_SCROLL_VALUE", "EVENT_SCROLL_RANGE", "EVENT_SCROLL_VALUE",
                             "PLAYER_SCROLL_RANGE", "PLAYER_SCROLL_VALUE"})
        registerDomainEvent(name, id++);
    registerDomainEvent("LOBBY_LIST", kLobbyList);
    // The table's lines: LOCK, EVENTNAME, SKILL, MODE, TRACK, CLASS, OCCUPANCY at 13 + 16 k, then
    // the sensitivities from 141 and the marks from 157; the markers from 188.
    const std::vector<std::string> lines = EventTableView::domainNames();
    for (int line = 0; line < EventTableView::kVisibleLines; ++line)
        for (int k = 0; k < 9; ++k) {
            const int base = k < 7 ? 13 + 16 * k : (k == 7 ? 141 : 157);
            registerDomainEvent(lines[std::size_t(line * 9 + k)], base + line);
        }
    // The marker names follow the 16 * 9 = 144 line names, so indexes 144 to 147 get ids 188 to
    // 191.
    for (int marker = 0; marker < 4; ++marker)
        registerDomainEvent(lines[std::size_t(16 * 9 + marker)], 188 + marker);
    // Keep this in the order of the filter events from kSkillNovice on: one index k serves both
    // ranges.
    static const char* const kMarks[] = {"SET_SKILL_NOVICE", "SET_SKILL_ARCADE", "SET_SKILL_PROFESSIONAL",
                                         "SET_MODE_SINGLE",  "SET_MODE_MATCH",   "SET_CLASS_TFD",
                                         "SET_CLASS_TFFC",   "SET_CLASS_PSC",    "SET_CLASS_PST"};
    for (int k = 0; k < 9; ++k)
        registerDomainEvent(kMarks[k], kSetSkillNovice + k);
    id = 182;
    for (const char* name : {"EVENT_HL_1_VIS", "EVENT_HL_2_VIS", "EVENT_1_TEXT", "EVENT_2_TEXT", "EVENT_3_TEXT", "EVENT_4_TEXT"})
        registerDomainEvent(name, id++);

    using M = MultiplayerNewEventSelectUseCase;
    // Transitions start and end in kShown, so the machine acts as a table from event id to method.
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kJoin, kShown, &M::join, kShown);
    _stateMachine.addTransition(kCreateEvent, kShown, &M::createEvent, kShown);
    for (int line = kHighlight01; line <= kHighlight16; ++line)
        _stateMachine.addTransition(static_cast<Events>(line), kShown, &M::selectLine, kShown);
    for (Events quiet : {kChatScroll, kChatScrollDrag, kLobbyListDrag, kSliderLobbyDrag, kPlayerScroll})
        _stateMachine.addTransition(quiet, kShown, &M::nothing, kShown);
    _stateMachine.addTransition(kEventScroll, kShown, &M::followScrollBar, kShown);
    _stateMachine.addTransition(kEventScrollDrag, kShown, &M::followScrollBar, kShown);
    _stateMachine.addTransition(kMainCheck, kShown, &M::mainChannel, kShown);
    _stateMachine.addTransition(kEventCheck, kShown, &M::eventChannel, kShown);
    for (int filter = kSkillNovice; filter <= kClassPst; ++filter)
        _stateMachine.addTransition(static_cast<Events>(filter), kShown, &M::toggleFilter, kShown);
    for (int header = kSortLock; header <= kSortOccupancy; ++header)
        _stateMachine.addTransition(static_cast<Events>(header), kShown, &M::sortByHeader, kShown);
    _stateMachine.addTransition(kSend, kShown, &M::send, kShown);
    _stateMachine.addTransition(kDialogAnswer, kShown, &M::returnSteps, kShown);

    // A new selection moves the chat back to the main channel, so it does not stay in the channel
    // of the row chosen before. The lambda may hold this because _table is a member and does not
    // outlive the screen.
    _table.onSelected = [this] {
        mainChannel();
        refreshPlayers();
    };
    // A layout error is caught here so that getInstance() still gets an object to register; the
    // screen is marked done instead.
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kLayout), kLayout, "MultiplayerNewEventSelectUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kSend, kKeyDown);
        // A missing widget, or one of another type, leaves null here, which hideButtons() checks
        // for.
        _createEventButton = dynamic_cast<VykUi::PushButton*>(screen->findWidget("Create_Event", false));
        _eventDetailsButton = dynamic_cast<VykUi::PushButton*>(screen->findWidget("Event_Details", false));
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

MultiplayerNewEventSelectUseCase::~MultiplayerNewEventSelectUseCase() {
    // The callback holds this as a raw context pointer, so it has to go before the object does.
    VykOnline::clearLobbyStatusCallback();
    Multiplayer::deleteChatPane(_chatItem);
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void MultiplayerNewEventSelectUseCase::hideButtons() {
    for (VykUi::PushButton* button : {_createEventButton, _eventDetailsButton})
        if (button != nullptr)
            button->hide();
}

void MultiplayerNewEventSelectUseCase::showPointer() {
    if (VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull(); root != nullptr && !root->isPointerVisible())
        root->showPointer();
}

void MultiplayerNewEventSelectUseCase::onStart() {
    showScreen(0);
    hideButtons();
    // Entering the list gives up a reservation still held from before, so the next JOIN starts
    // afresh.
    VykOnline::cancelReservation();
    Multiplayer::setScreenSensitive(this, 0, true);
    Multiplayer::deleteChatPane(_chatItem);
    _chatItem = Multiplayer::createChatPane(this, getScreen(0), "ChatBoxImput_Frame", "ChatBox_Frame");
    if (_chatItem != nullptr) {
        mainChannel();
        _chatItem->show();
    }
    _table.setTopRow(0);
    _table.rebuild();
    _table.showMarker(-1);
    refreshPlayers();
    Multiplayer::sendVisible(this, 0, kVisTruckCheckbox, false);
    // Messages that came before this registration set no flag, so the table is rebuilt once more
    // after it to take in rows that arrived meanwhile.
    VykOnline::setLobbyStatusCallback(&MultiplayerNewEventSelectUseCase::onLobbyStatus, this);
    _table.rebuild();
    showPointer();
}

void MultiplayerNewEventSelectUseCase::onStop() {
    // The pane goes before the chat manager, which may still refer to it through setChatItem().
    Multiplayer::deleteChatPane(_chatItem);
    hideAllScreens();
    VykComm::ChatManager::deleteSingleton();
    VykOnline::clearLobbyStatusCallback();
}

void MultiplayerNewEventSelectUseCase::tick() {
    // True means the screens above the log-in were stopped, so no more work is done for this one.
    if (Multiplayer::leaveForLogInWhenHubLost())
        return;
    // clearLobbyStatusCallback() names no owner, so another screen's clearing can drop this
    // registration; setting it on each tick restores it.
    VykOnline::setLobbyStatusCallback(&MultiplayerNewEventSelectUseCase::onLobbyStatus, this);
    applyListUpdates();
}

void MultiplayerNewEventSelectUseCase::applyListUpdates() {
    if (_eventsChanged) {
        // Cleared before the rebuild, so an update that arrives during it is kept for the next
        // pass. Forty messages between two ticks cost one rebuild.
        _eventsChanged = false;
        _table.rebuild();
    }
    if (_playersChanged) {
        _playersChanged = false;
        refreshPlayers();
    }
}

void MultiplayerNewEventSelectUseCase::onResume(UseCase*) {
    returnSteps();
}

// The common way back to a usable screen: after a dialog answer, after a screen above has stopped,
// when event creation is not registered, and when an accepted reservation yields no next screen.
// Unlike onStart() it does not reset the table's top row.
void MultiplayerNewEventSelectUseCase::returnSteps() {
    showScreen(0);
    hideButtons();
    VykOnline::cancelReservation();
    Multiplayer::setScreenSensitive(this, 0, true);
    // A screen opened above may have given the manager its own pane, so this one is attached
    // again.
    if (_chatItem != nullptr)
        VykComm::ChatManager::getSingletonPtr()->setChatItem(_chatItem);
    _table.showMarker(-1);
    _table.rebuild();
    VykOnline::setLobbyStatusCallback(&MultiplayerNewEventSelectUseCase::onLobbyStatus, this);
    showPointer();
}

void MultiplayerNewEventSelectUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

int MultiplayerNewEventSelectUseCase::currentEventId() {
    // Without a current trigger event the result is 0, which falls outside the id ranges the
    // callers test.
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    return event != nullptr ? event->_id : 0;
}

// The hub's answer comes later, through lobbyStatus(). kDialogAnswer is the event that leads from
// a dialog to returnSteps().
void MultiplayerNewEventSelectUseCase::join() { EventJoin::reserveChosenEvent(this, _joinedSession, kDialogAnswer); }

void MultiplayerNewEventSelectUseCase::createEvent() {
    // This screen is not stopped, just hidden and cut off from hub messages; onResume() undoes
    // both.
    hideAllScreens();
    VykOnline::clearLobbyStatusCallback();
    if (UseCase* create = ScreenRegistry::get(screenName<"MultiplayerCreateEventUseCase">))
        create->start();
    else
        returnSteps();
}

void MultiplayerNewEventSelectUseCase::selectLine() {
    const int id = currentEventId();
    if (id >= kHighlight01 && id <= kHighlight16)
        _table.select(id - kHighlight01);
}

void MultiplayerNewEventSelectUseCase::send() {
    if (_chatItem != nullptr)
        _chatItem->sendInputLine(true);
}

void MultiplayerNewEventSelectUseCase::mainChannel() { EventJoin::joinMainChannel(this); }

void MultiplayerNewEventSelectUseCase::eventChannel() {
    const EventTableRow* row = _table.selected();
    // With no row selected there is no channel name to join, so the chat and its check marks stay
    // as they are.
    if (row == nullptr)
        return;
    VykComm::ChatManager::getSingletonPtr()->joinChannel(row->chatChannel);
    EventJoin::showChannel(this, true);
}

void MultiplayerNewEventSelectUseCase::sendFilterMarks() {
    // The Preference values must run in the order of the kSetSkillNovice ids: k = 3 sends to 176,
    // which is kSetModeSingle.
    for (int k = 0; k < EventCodes::kPreferenceCount; ++k)
        FrontEnd::sendValue(this, 0, kSetSkillNovice + k,
                            _filters.isChecked(static_cast<EventCodes::Preference>(k)) ? 1.0f : 0.0f);
}

void MultiplayerNewEventSelectUseCase::toggleFilter() {
    // Event 41 gives k = 6, whose mark is 173 + 6 = 179, kSetClassTffc. With no current event k is
    // -35 and the method returns.
    const int k = currentEventId() - kSkillNovice;
    if (k < 0 || k >= EventCodes::kPreferenceCount)
        return;
    _filters.toggle(static_cast<EventCodes::Preference>(k));
    sendFilterMarks();
    VykUi::Widget* root = getScreen(0);
    auto* bar = root ? dynamic_cast<VykUi::ScrollBar*>(root->findWidget("EventList_ScrollBar", false)) : nullptr;
    // The slider value is cut to a whole row, so 12.7 gives row 12; without a bar or slider the
    // table starts at row 0.
    _table.setTopRow(bar != nullptr && bar->getSlider() != nullptr ? int(bar->getSlider()->getValue()) : 0);
    _table.setFilters(_filters.skill, _filters.mode, _filters.vehicleClass);
    _table.showMarker(-1);
    _table.rebuild();
}

void MultiplayerNewEventSelectUseCase::sortByHeader() {
    // Indexed by header event, so the order must follow kSortLock to kSortOccupancy: event 47
    // reads index 2, kSkill.
    static const int kKeys[] = {EventTableView::kLock,  EventTableView::kEventName, EventTableView::kSkill,
                                EventTableView::kMode,  EventTableView::kTrack,     EventTableView::kClass,
                                EventTableView::kOccupancy};
    const int id = currentEventId();
    if (id >= kSortLock && id <= kSortOccupancy)
        _table.sortByHeader(kKeys[id - kSortLock]);
}

void MultiplayerNewEventSelectUseCase::refreshPlayers() {
    _players = EventJoin::reservedSessionPlayers();
    Multiplayer::sendList(this, 0, kLobbyList, _players);
}

void MultiplayerNewEventSelectUseCase::onLobbyStatus(const char* kind, const char* message, const char*, void* context) {
    // The null checks matter because lobbyStatus() takes std::string, which can't be built from a
    // null pointer.
    if (context != nullptr && kind != nullptr && message != nullptr)
        static_cast<MultiplayerNewEventSelectUseCase*>(context)->lobbyStatus(kind, message);
}

void MultiplayerNewEventSelectUseCase::lobbyStatus(const std::string& kind, const std::string& message) {
    if (kind != "Status Reason")
        return;
    if (message == "Reservation Accepted")
        reservationAccepted();
    else if (message == "Event List Update")
        _eventsChanged = true;  // the hub sends one per line: the table is rebuilt once a tick
    else if (message == "Player List Update")
        _playersChanged = true;
}

void MultiplayerNewEventSelectUseCase::reservationAccepted() {
    // Waiting list changes are applied now and not at the next tick, since another screen may
    // start below.
    applyListUpdates();
    UseCase* next = nullptr;
    // False ends the handling here: no screen is started and the return steps are not run.
    if (!EventJoin::acceptReservation(this, _joinedSession, kDialogAnswer, next))
        return;
    if (next != nullptr)
        next->start();
    else
        returnSteps();
}

} // namespace VykVORNX
