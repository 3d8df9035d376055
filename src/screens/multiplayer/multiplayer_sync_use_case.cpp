/*
 * Runs the waiting room of a reserved event, where players chat, report ready and, if they host,
 * start the event or eject someone. Buttons and keys reach the methods through a single-state
 * machine, and the commands go to the hub through OnlinePorts. The hub answers through
 * lobbyStatusChanged(), which can refresh the player list, grant host rights, show an error or
 * open the race. The list methods share _playerNames, _viewOffset and _selectedRow, and
 * _selectedPlayer is derived from them, so the list has to be refreshed before a row is selected.
 */
#include "screens/multiplayer/multiplayer_sync_use_case.h"

#include "content/multiplayer_settings.h"
#include "core/events/trigger_event.h"
#include "online/chat_item.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/lobby_panels.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

#include <algorithm>

namespace VykVORNX {

namespace {

using namespace FrontEndKeys;

// The event row of the reserved session (the last one, should the hub list it twice).
VykOnline::LobbyRow* reservedEvent() {
    // The table keeps the walking position itself, as next() takes no argument, so the loop must
    // not be mixed with another walk over the same table. The result is null when no row matches.
    const std::string reserved = MultiplayerSettings::getSingletonPtr()->sessionId;
    VykOnline::ArenaListTable* arenas = VykOnline::ArenaListTable::getSingletonPtr();
    VykOnline::LobbyRow* found = nullptr;
    for (VykOnline::LobbyRow* row = arenas->first(); row != nullptr; row = arenas->next()) {
        const char* session = row->getString("SESSION_ID");
        // Both columns must be present, which lets the callers join the two strings without
        // checking them again. The loop runs on after a match, so the last one wins.
        if (session != nullptr && row->getString("ARENA_NAME") != nullptr && reserved == session)
            found = row;
    }
    return found;
}

} // namespace

MultiplayerSyncUseCase* MultiplayerSyncUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new MultiplayerSyncUseCase());
    return s_instance;
}

MultiplayerSyncUseCase::MultiplayerSyncUseCase() : UseCase("MultiplayerSyncUseCase") {
    // These names cover what the layout can raise. kResume and kSendChat have no name: the first
    // is passed to dialogs and the second comes from the Enter key binding.
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("START", kStart);
    registerTriggerEvent("READY", kReady);
    registerTriggerEvent("EJECT", kEject);
    registerTriggerEvent("CHAT_SCROLL", kChatScroll);
    registerTriggerEvent("STATUS_SCROLL", kStatusScroll);
    registerTriggerEvent("MAIN_CHECK", kMainCheck);
    registerTriggerEvent("EVENT_CHECK", kEventCheck);
    // PLAYER_1_CLICK gets id 12, so kPlayer1 has to be 12 for selectClickedRow() to find the right
    // row.
    for (int n = 1; n <= kRows; ++n)
        registerTriggerEvent("PLAYER_" + std::to_string(n) + "_CLICK", 11 + n);
    // Ids run from 2 in list order: DESCRIPTION_TEXT is 4, STATUS_NAME_LIST 9 and EVENT_CHECK_VIS
    // 12. The Domain constants used for sending must agree, so a new name can't be put in the
    // middle without moving them.
    int id = 2;
    for (const char* name : {"START_AVAILABLE", "EJECT_AVAILABLE", "DESCRIPTION_TEXT", "CHAT_SCROLL_RANGE",
                             "CHAT_SCROLL_VALUE", "STATUS_SCROLL_RANGE", "STATUS_SCROLL_VALUE", "STATUS_NAME_LIST",
                             "STATUS_READY_LIST", "MAIN_CHECK_VIS", "EVENT_CHECK_VIS"})
        registerDomainEvent(name, id++);
    for (int n = 1; n <= kRows; ++n)
        registerDomainEvent("GREEN_" + std::to_string(n) + "_VIS", kGreen1Vis + n - 1);
    registerDomainEvent("LINE_GREY_1_VIS", kLineGrey1Vis);
    registerDomainEvent("LINE_GREY_2_VIS", kLineGrey2Vis);

    using M = MultiplayerSyncUseCase;
    _stateMachine.addTransition(kBack, kSync, &M::back, kSync);
    _stateMachine.addTransition(kStart, kSync, &M::onStartEvent, kSync);
    _stateMachine.addTransition(kReady, kSync, &M::onReady, kSync);
    _stateMachine.addTransition(kEject, kSync, &M::onEject, kSync);
    _stateMachine.addTransition(kChatScroll, kSync, &M::nothing, kSync);
    _stateMachine.addTransition(kStatusScroll, kSync, &M::followStatusScroll, kSync);
    _stateMachine.addTransition(kResume, kSync, &M::resume, kSync);
    _stateMachine.addTransition(kMainCheck, kSync, &M::showMainChat, kSync);
    _stateMachine.addTransition(kEventCheck, kSync, &M::showEventChat, kSync);
    _stateMachine.addTransition(kSendChat, kSync, &M::sendChatLine, kSync);
    for (int event = kPlayer1; event <= kPlayer16; ++event)
        _stateMachine.addTransition(static_cast<Events>(event), kSync, &M::selectClickedRow, kSync);
    _stateMachine.addTransition(kReturnToSelection, kSync, &M::returnToEventSelection, kSync);
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kLayout), kLayout, "MultiplayerSyncUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kSendChat, kKeyDown);
        // Set last, so it stays false if the layout fails to load; onStart() then ends the screen
        // instead of using it.
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

MultiplayerSyncUseCase::~MultiplayerSyncUseCase() {
    // The hub callback holds a raw pointer to this screen and must be gone before the object is.
    VykOnline::clearLobbyStatusCallback();
    Multiplayer::deleteChatPane(_chatItem);
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void MultiplayerSyncUseCase::onStart() {
    if (!_built) {
        setDone(true);
        return;
    }
    showScreen(0);
    // onStop() keeps the pane, so one left from an earlier visit is deleted before a new one is
    // made.
    Multiplayer::deleteChatPane(_chatItem);
    _chatItem = Multiplayer::createChatPane(this, getScreen(0), "ChatEntry_Frame", "ChatDisplay_Frame");
    showMainChat();
    _chatItem->show();
    VykOnline::setLobbyStatusCallback(&MultiplayerSyncUseCase::lobbyStatusChanged, this);
    // The order matters from here: the refresh cuts the visible lines out at _viewOffset, and the
    // selection reads the names that the refresh has gathered. Row 0 means that nobody is
    // selected.
    _viewOffset = 0;
    refreshPlayerStatus();
    selectPlayerRow(0);
    showEventDescription();
}

void MultiplayerSyncUseCase::onStop() {
    hideAllScreens();
    VykOnline::clearLobbyStatusCallback();
}

void MultiplayerSyncUseCase::onResume(UseCase*) {
    resume();
}

void MultiplayerSyncUseCase::tick() {
    // The result can be ignored because nothing follows that would touch a stopped screen.
    Multiplayer::leaveForLogInWhenHubLost();
}

void MultiplayerSyncUseCase::resume() {
    showScreen(0);
    // A screen or dialog above may have changed the manager's pane, so this one is attached again.
    if (_chatItem != nullptr)
        VykComm::ChatManager::getSingletonPtr()->setChatItem(_chatItem);
    // Undoes the blocking that problem() sets before it shows a dialog.
    Multiplayer::setScreenSensitive(this, 0, true);
}

void MultiplayerSyncUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void MultiplayerSyncUseCase::problem(const std::string& title, const std::string& message, const std::string& backText,
                                     const std::string& confirmText, int event) {
    // Input is blocked first, so the buttons below can't be pressed while the dialog is up. The
    // event passed in decides what confirming does: kStart runs onStartEvent() again as a retry,
    // while kResume just makes the screen usable.
    Multiplayer::setScreenSensitive(this, 0, false);
    ConfirmDialogUseCase::showConfirmDialog(title, message, backText, confirmText, this, event, 0);
}

void MultiplayerSyncUseCase::sendVehicleSelection() {
    const std::string vehicle = MultiplayerSettings::getSingletonPtr()->getPlayerVehicle();
    if (!Multiplayer::OnlinePorts::get().sendLobbyCommand("VEHICLE_SELECTION", vehicle))
        problem("NETWORK ERROR", "Unable to send vehicle selection", "Cancel", "Retry", kReady);
}

void MultiplayerSyncUseCase::onReady() {
    // The vehicle goes out before READY, so the hub has the choice when it marks the player ready.
    sendVehicleSelection();
    if (!Multiplayer::OnlinePorts::get().sendLobbyCommand("READY", ""))
        problem("NETWORK ERROR", "Unable to send ready message", "Cancel", "Retry", kReady);
}

void MultiplayerSyncUseCase::onStartEvent() {
    sendVehicleSelection();
    // The flag is set in status() when the hub sends "Enable Event Owner"; until then a press ends
    // in a message and START_EVENT is not sent.
    if (!MultiplayerSettings::getSingletonPtr()->isEventHost) {
        problem("START ERROR", "You may not start this event", "", "OK", kResume);
        return;
    }
    if (!Multiplayer::OnlinePorts::get().sendLobbyCommand("START_EVENT", ""))
        problem("START ERROR", "Unable to send start message", "Cancel", "Retry", kStart);
}

void MultiplayerSyncUseCase::onEject() {
    if (!MultiplayerSettings::getSingletonPtr()->isEventHost) {
        problem("eject failure", "You may not eject players", "", "OK", kResume);
        return;
    }
    if (_selectedPlayer.empty()) {
        // An empty name would go to the hub as a command about nobody.
        problem("eject failure", "Select the player to eject", "", "OK", kResume);
        return;
    }
    if (!Multiplayer::OnlinePorts::get().sendLobbyCommand("EJECT_COMPETITOR", _selectedPlayer))
        problem("eject failure", "Unable to eject that user", "Cancel", "Retry", kEject);
}

void MultiplayerSyncUseCase::showEventDescription() {
    VykOnline::LobbyRow* event = reservedEvent();
    std::string text;
    // reservedEvent() returns rows that have both strings, so neither can be null here. With no
    // such row an empty text is sent, which replaces an older description.
    if (event != nullptr)
        text = std::string("Session: ") + event->getString("SESSION_ID") + "\n\r" + "Arena: " + event->getString("ARENA_NAME");
    FrontEnd::sendText(this, 0, kDescriptionText, text);
}

void MultiplayerSyncUseCase::showMainChat() {
    Multiplayer::sendVisible(this, 0, kMainCheckVis, true);
    Multiplayer::sendVisible(this, 0, kEventCheckVis, false);
    VykComm::ChatManager::getSingletonPtr()->joinChannel("Main:0");
}

void MultiplayerSyncUseCase::showEventChat() {
    Multiplayer::sendVisible(this, 0, kMainCheckVis, false);
    Multiplayer::sendVisible(this, 0, kEventCheckVis, true);
    VykOnline::LobbyRow* event = reservedEvent();
    // The channel name is arena and session joined by a colon, the same form as "Main:0": arena
    // "Oval" with session "7" gives "Oval:7".
    const std::string channel =
        event != nullptr ? std::string(event->getString("ARENA_NAME")) + ":" + event->getString("SESSION_ID") : std::string();
    VykComm::ChatManager::getSingletonPtr()->joinChannel(channel);
}

void MultiplayerSyncUseCase::sendChatLine() {
    if (_chatItem != nullptr)
        _chatItem->sendInputLine(true);
}

void MultiplayerSyncUseCase::selectClickedRow() {
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    const int id = event != nullptr ? event->_id : 0;
    // Rows count from 1, since 0 stands for no selection: event 14 is row 3. A missing trigger
    // event gives id 0 and is ignored.
    if (id >= kPlayer1 && id <= kPlayer16)
        selectPlayerRow(id - kPlayer1 + 1);
}

void MultiplayerSyncUseCase::followStatusScroll() {
    VykUi::Widget* root = getScreen(0);
    auto* bar = root ? dynamic_cast<VykUi::ScrollBar*>(root->findWidget("PlayerStatus_ScrollBar", false)) : nullptr;
    const int value = bar != nullptr && bar->getSlider() != nullptr ? int(bar->getSlider()->getValue()) : 0;
    // The last offset that still fills the rows. With 20 names and 16 rows it is 4, so a slider
    // value of 9 is held at 4; a list shorter than the rows gives 0.
    const int last = std::max(0, int(_playerNames.size()) - kRows);
    _viewOffset = std::clamp(value, 0, last);
    refreshPlayerStatus();
    // The highlight stays on its screen row while the names move under it, so the selected player
    // is looked up again.
    selectPlayerRow(_selectedRow);
}

void MultiplayerSyncUseCase::returnToEventSelection() {
    // Stops the screens above the event selection, this one included, instead of starting a second
    // visit on top.
    if (UseCase* selection = ScreenRegistry::get(screenName<"MultiplayerNewEventSelectUseCase">))
        stopUntil(selection);
}

void MultiplayerSyncUseCase::refreshPlayerStatus() {
    VykOnline::LaneListTable* lanes = VykOnline::LaneListTable::getSingletonPtr();
    _playerNames.clear();
    _readyMarks.clear();
    for (VykOnline::LobbyRow* row = lanes->first(); row != nullptr; row = lanes->next()) {
        // Rows without a customer id are skipped before either list grows, so _playerNames and
        // _readyMarks keep equal length and one offset fits both.
        const char* customer = row->getString("CUSTID");
        if (customer == nullptr)
            continue;
        const char* status = row->getString("STATUS");
        _playerNames.push_back(customer);
        // Just the exact text "Ready" counts; a missing or different status shows as "-".
        _readyMarks.push_back(status != nullptr && std::string(status) == "Ready" ? "Ready" : "-");
    }
    if (VykUi::Widget* root = getScreen(0)) {
        if (auto* bar = dynamic_cast<VykUi::ScrollBar*>(root->findWidget("PlayerStatus_ScrollBar", false))) {
            // Read before the counts are changed and written back afterwards, so the bar keeps its
            // place when the list is refreshed. The value is cut to a whole line: 3.8 becomes 3.
            const float value = bar->getSlider() != nullptr ? float(int(bar->getSlider()->getValue())) : 0.0f;
            bar->setVisibleItemCount(kRows);
            bar->setItemCount(int(_playerNames.size()));
            bar->setValue(value);
        }
    }
    // The list may have shrunk since the last scroll. With 16 rows, offset 4 and 17 names left,
    // the limit is 1; without it std::next() below could run past the end.
    _viewOffset = std::clamp(_viewOffset, 0, std::max(0, int(_playerNames.size()) - kRows));
    std::list<std::string> names;
    std::list<std::string> marks;
    auto name = std::next(_playerNames.begin(), _viewOffset);
    auto mark = std::next(_readyMarks.begin(), _viewOffset);
    for (int n = 0; n < kRows && name != _playerNames.end(); ++n, ++name, ++mark) {
        names.push_back(*name);
        marks.push_back(*mark);
    }
    Multiplayer::sendList(this, 0, kStatusNameList, names);
    Multiplayer::sendList(this, 0, kStatusReadyList, marks);
}

void MultiplayerSyncUseCase::selectPlayerRow(int row) {
    _selectedRow = row;
    // Row 0 matches none of the lines, so all the green marks go off.
    for (int n = 1; n <= kRows; ++n)
        Multiplayer::sendVisible(this, 0, kGreen1Vis + n - 1, n == row);
    if (row > 0) {
        // Row 3 at offset 4 is index 4 + 3 - 1 = 6, the seventh name. The size check keeps
        // std::next() inside the list when an empty row is clicked.
        if (int(_playerNames.size()) >= _viewOffset + row)
            _selectedPlayer = *std::next(_playerNames.begin(), _viewOffset + row - 1);
    } else {
        _selectedPlayer.clear();
    }
    // Scrolling by one line swaps the two grey patterns, so the stripes appear to move along with
    // the names.
    Multiplayer::sendVisible(this, 0, kLineGrey2Vis, _viewOffset % 2 == 0);
    Multiplayer::sendVisible(this, 0, kLineGrey1Vis, _viewOffset % 2 != 0);
}

void MultiplayerSyncUseCase::lobbyStatusChanged(const char* kind, const char* message, const char*, void* context) {
    // Null text is refused here because status() takes std::string, which can't be built from a
    // null pointer.
    if (context != nullptr && kind != nullptr && message != nullptr)
        static_cast<MultiplayerSyncUseCase*>(context)->status(kind, message);
}

void MultiplayerSyncUseCase::status(const std::string& kind, const std::string& message) {
    if (kind == "Error Reason")
        problem("NETWORK ERROR", message, "", "OK", kResume);
    if (kind == "Status Reason" && message == "Lane List Update")
        refreshPlayerStatus();
    if (kind == "Status Reason" && message == "Enable Event Owner")
        MultiplayerSettings::getSingletonPtr()->isEventHost = true;
    if (kind == "Status Reason" && message == "Present Tuning HUD Dialog") {
        // The screen is hidden and stops listening before the race starts, so later hub messages
        // can't open dialogs or change lists over it.
        hideAllScreens();
        VykOnline::clearLobbyStatusCallback();
        // The race is against the opponent the hub pairs the player with, as one the event lobby
        // starts: left to the game mode a single-player game last chose, it had every computer
        // driver of the class as an unnamed, unmoving opponent (a season, events of its own), and
        // the arena's opponent raced in none of the player's races.
        LobbyPanels::setUpRace(LobbyPanels::racingOpponent());
        if (UseCase* race = ScreenRegistry::get(screenName<"DragRaceUseCase">))
            race->start();
    }
}

} // namespace VykVORNX
