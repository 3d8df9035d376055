#include "screens/multiplayer/multiplayer_new_event_select_use_case.h"

#include "content/multiplayer_settings.h"
#include "core/events/trigger_event.h"
#include "online/chat_item.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

namespace VykVORNX {

namespace {

using namespace FrontEndKeys;

} // namespace

MultiplayerNewEventSelectUseCase* MultiplayerNewEventSelectUseCase::getInstance() {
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
    for (int marker = 0; marker < 4; ++marker)
        registerDomainEvent(lines[std::size_t(16 * 9 + marker)], 188 + marker);
    static const char* const kMarks[] = {"SET_SKILL_NOVICE", "SET_SKILL_ARCADE", "SET_SKILL_PROFESSIONAL",
                                         "SET_MODE_SINGLE",  "SET_MODE_MATCH",   "SET_CLASS_TFD",
                                         "SET_CLASS_TFFC",   "SET_CLASS_PSC",    "SET_CLASS_PST"};
    for (int k = 0; k < 9; ++k)
        registerDomainEvent(kMarks[k], kSetSkillNovice + k);
    id = 182;
    for (const char* name : {"EVENT_HL_1_VIS", "EVENT_HL_2_VIS", "EVENT_1_TEXT", "EVENT_2_TEXT", "EVENT_3_TEXT", "EVENT_4_TEXT"})
        registerDomainEvent(name, id++);

    using M = MultiplayerNewEventSelectUseCase;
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

    _table.onSelected = [this] {
        mainChannel();
        refreshPlayers();
    };
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kLayout), kLayout, "MultiplayerNewEventSelectUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kSend, kKeyDown);
        _createEventButton = dynamic_cast<VykUi::PushButton*>(screen->findWidget("Create_Event", false));
        _eventDetailsButton = dynamic_cast<VykUi::PushButton*>(screen->findWidget("Event_Details", false));
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

MultiplayerNewEventSelectUseCase::~MultiplayerNewEventSelectUseCase() {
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
    VykOnline::setLobbyStatusCallback(&MultiplayerNewEventSelectUseCase::onLobbyStatus, this);
    _table.rebuild();
    showPointer();
}

void MultiplayerNewEventSelectUseCase::onStop() {
    Multiplayer::deleteChatPane(_chatItem);
    hideAllScreens();
    VykComm::ChatManager::deleteSingleton();
    VykOnline::clearLobbyStatusCallback();
}

void MultiplayerNewEventSelectUseCase::tick() {
    VykOnline::setLobbyStatusCallback(&MultiplayerNewEventSelectUseCase::onLobbyStatus, this);
}

void MultiplayerNewEventSelectUseCase::onResume(UseCase*) {
    returnSteps();
}

void MultiplayerNewEventSelectUseCase::returnSteps() {
    showScreen(0);
    hideButtons();
    VykOnline::cancelReservation();
    Multiplayer::setScreenSensitive(this, 0, true);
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
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    return event != nullptr ? event->_id : 0;
}

void MultiplayerNewEventSelectUseCase::join() {
    const std::string session = MultiplayerSettings::getSingletonPtr()->selectedSessionId;
    if (!session.empty() && session != "0") {
        _joinedSession = session;
        VykOnline::sendReserveArena(session.c_str(), nullptr, nullptr);
        return;
    }
    Multiplayer::setScreenSensitive(this, 0, false);
    ConfirmDialogUseCase::showConfirmDialog("Error", "You must select an event to join", "", "OK", this, kDialogAnswer, 0);
}

void MultiplayerNewEventSelectUseCase::createEvent() {
    hideAllScreens();
    VykOnline::clearLobbyStatusCallback();
    if (UseCase* create = ScreenRegistry::get("MultiplayerCreateEventUseCase"))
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

void MultiplayerNewEventSelectUseCase::mainChannel() {
    FrontEnd::sendValue(this, 0, kSetEventCheck, 0.0f);
    FrontEnd::sendValue(this, 0, kSetMainCheck, 1.0f);
    Multiplayer::sendVisible(this, 0, kEventCheckVis, false);
    Multiplayer::sendVisible(this, 0, kMainCheckVis, true);
    VykComm::ChatManager::getSingletonPtr()->joinChannel("Main:0");
}

void MultiplayerNewEventSelectUseCase::eventChannel() {
    const EventTableRow* row = _table.selected();
    if (row == nullptr)
        return;
    VykComm::ChatManager::getSingletonPtr()->joinChannel(row->chatChannel);
    FrontEnd::sendValue(this, 0, kSetEventCheck, 1.0f);
    FrontEnd::sendValue(this, 0, kSetMainCheck, 0.0f);
    Multiplayer::sendVisible(this, 0, kEventCheckVis, true);
    Multiplayer::sendVisible(this, 0, kMainCheckVis, false);
}

void MultiplayerNewEventSelectUseCase::sendFilterMarks() {
    const std::pair<int, int> skill[] = {{kSetSkillNovice, 2}, {kSetSkillArcade, 3}, {kSetSkillProfessional, 1}};
    for (const auto& [domain, code] : skill)
        FrontEnd::sendValue(this, 0, domain, _skillFilter == code ? 1.0f : 0.0f);
    const std::pair<int, int> mode[] = {{kSetModeSingle, 2}, {kSetModeMatch, 1}};
    for (const auto& [domain, code] : mode)
        FrontEnd::sendValue(this, 0, domain, _modeFilter == code ? 1.0f : 0.0f);
    const std::pair<int, int> vehicleClass[] = {{kSetClassTfd, 4}, {kSetClassTffc, 5}, {kSetClassPsc, 6}, {kSetClassPst, 7}};
    for (const auto& [domain, code] : vehicleClass)
        FrontEnd::sendValue(this, 0, domain, _classFilter == code ? 1.0f : 0.0f);
}

void MultiplayerNewEventSelectUseCase::toggleFilter() {
    const int id = currentEventId();
    int* filter = nullptr;
    int code = 0;
    switch (id) {
    case kSkillNovice: filter = &_skillFilter; code = 2; break;
    case kSkillArcade: filter = &_skillFilter; code = 3; break;
    case kSkillProfessional: filter = &_skillFilter; code = 1; break;
    case kModeSingle: filter = &_modeFilter; code = 2; break;
    case kModeMatch: filter = &_modeFilter; code = 1; break;
    case kClassTfd: filter = &_classFilter; code = 4; break;
    case kClassTffc: filter = &_classFilter; code = 5; break;
    case kClassPsc: filter = &_classFilter; code = 6; break;
    case kClassPst: filter = &_classFilter; code = 7; break;
    default: return;
    }
    *filter = *filter == code ? 0 : code;
    sendFilterMarks();
    VykUi::Widget* root = getScreen(0);
    auto* bar = root ? dynamic_cast<VykUi::ScrollBar*>(root->findWidget("EventList_ScrollBar", false)) : nullptr;
    _table.setTopRow(bar != nullptr && bar->getSlider() != nullptr ? int(bar->getSlider()->getValue()) : 0);
    _table.setFilters(_skillFilter, _modeFilter, _classFilter);
    _table.showMarker(-1);
    _table.rebuild();
}

void MultiplayerNewEventSelectUseCase::sortByHeader() {
    static const int kKeys[] = {EventTableView::kLock,  EventTableView::kEventName, EventTableView::kSkill,
                                EventTableView::kMode,  EventTableView::kTrack,     EventTableView::kClass,
                                EventTableView::kOccupancy};
    const int id = currentEventId();
    if (id >= kSortLock && id <= kSortOccupancy)
        _table.sortByHeader(kKeys[id - kSortLock]);
}

void MultiplayerNewEventSelectUseCase::refreshPlayers() {
    _players.clear();
    const std::string reserved = MultiplayerSettings::getSingletonPtr()->sessionId;
    VykOnline::PlayerListTable* table = VykOnline::PlayerListTable::getSingletonPtr();
    for (VykOnline::LobbyRow* row = table->first(); row != nullptr; row = table->next()) {
        const char* session = row->getString("SESSION_ID");
        const char* customer = row->getString("CUSTID");
        if (session != nullptr && customer != nullptr && reserved == session)
            _players.push_back(customer);
    }
    Multiplayer::sendList(this, 0, kLobbyList, _players);
}

void MultiplayerNewEventSelectUseCase::onLobbyStatus(const char* kind, const char* message, const char*, void* context) {
    if (context != nullptr && kind != nullptr && message != nullptr)
        static_cast<MultiplayerNewEventSelectUseCase*>(context)->lobbyStatus(kind, message);
}

void MultiplayerNewEventSelectUseCase::lobbyStatus(const std::string& kind, const std::string& message) {
    if (kind != "Status Reason")
        return;
    if (message == "Reservation Accepted")
        reservationAccepted();
    else if (message == "Event List Update")
        _table.rebuild();
    else if (message == "Player List Update")
        refreshPlayers();
}

void MultiplayerNewEventSelectUseCase::reservationAccepted() {
    MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    settings->sessionId = _joinedSession.empty() ? settings->selectedSessionId : _joinedSession;
    VykOnline::LobbyRow* row = VykOnline::ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", settings->sessionId);
    if (row == nullptr) {
        Multiplayer::setScreenSensitive(this, 0, false);
        ConfirmDialogUseCase::showConfirmDialog("record error", "unable to retrieve the record", "", "OK", this,
                                                kDialogAnswer, 0);
        return;
    }
    bool found = false;
    const int skill = row->getInt("SKILL_LEVEL", &found);
    if (found && skill >= 1 && skill <= 3)
        settings->skill = skill == 1 ? 2 : skill == 2 ? 0 : 1;
    const int mode = row->getInt("EVENT_MODE", &found);
    if (found)
        settings->lobbyEventMode = mode == 0 || mode == 1;
    const int vehicleClass = row->getInt("CLASS_ID", &found);
    if (found)
        settings->vehicleClass = vehicleClass >= 5 && vehicleClass <= 7 ? vehicleClass - 3 : 1;
    if (const char* track = row->getString("TRACK_DBID"))
        settings->track = EventTableView::venueName(track);
    hideAllScreens();
    UseCase* next = ScreenRegistry::get(settings->skill == 2 ? "PlayerVehicleSelectUseCase" : "CrewChiefUseCase");
    if (next != nullptr)
        next->start();
    else
        returnSteps();
}

} // namespace VykVORNX
