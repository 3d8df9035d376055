/*
 * Runs the lobby of a joined event as a single long-lived screen set driven by ticks. Hub reports
 * arrive through a static callback and refresh the panels, or raise a flag that the next tick
 * picks up. Each tick first deals with leaving or a lost hub, then sends a vehicle that is due,
 * and then, during an active session, follows the player's lane towards the race. Starting the
 * race hides the lobby without stopping it, and when it is uncovered it takes back the callback,
 * the chat and its counters. Leaving is a flag too: the actual return to the event selection
 * happens in a later tick or reactivation.
 */
#include "screens/multiplayer/event_lobby_background_use_case.h"

#include "content/multiplayer_settings.h"
#include "online/chat_item.h"
#include "online/client_log.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/venue_table.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

namespace VykVORNX {

namespace {

using namespace FrontEndKeys;

// The first character of each pair is the screen id as a digit, so '4' - '0' gives screen 4. The
// rest of the code addresses the screens by these ids, not by their place in the table.
constexpr const char* kLayouts[][2] = {{"0", "Data\\Screens\\EventLobby_Background.sdf"},
                                       {"4", "Data\\Screens\\EventLobby_Timeslip.sdf"},
                                       {"3", "Data\\Screens\\EventLobby_Timer.sdf"},
                                       {"2", "Data\\Screens\\EventLobby_WeatherBox.sdf"},
                                       {"1", "Data\\Screens\\EventLobby_OverheadTree.sdf"}};

bool isRacingLane(const std::string& location) {
    return location == "LEFTRACINGLANE" || location == "RIGHTRACINGLANE";
}

} // namespace

EventLobbyBackgroundUseCase* EventLobbyBackgroundUseCase::getInstance() {
    // The instance is built on first use and registered once. The destructor unregisters it and
    // clears the pointer, so a later call builds a new one.
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new EventLobbyBackgroundUseCase());
    return s_instance;
}

EventLobbyBackgroundUseCase::EventLobbyBackgroundUseCase()
    : UseCase("EventLobbyBackgroundUseCase"), _panels(this, LobbyPanels::Screens{}) {
    registerTriggerEvent("CAR_SELECTION", kCarSelection);
    registerTriggerEvent("STAGING", kStaging);
    registerTriggerEvent("CONFIRM_EXIT", kConfirmExit);
    registerTriggerEvent("CHAT_SCROLL", kChatScroll);
    registerTriggerEvent("CHAT_SCROLL_DRAG", kChatScrollDrag);
    registerTriggerEvent("PITS_DRAG", kPitsDrag);
    registerTriggerEvent("RACING_DRAG", kRacingDrag);
    registerTriggerEvent("STAGING_DRAG", kStagingDrag);
    registerTriggerEvent("SEND", kSend);
    // The ids follow the order of the names and must agree with the Domain enum:
    // STANDINGS_SENSITIZE is second and gets 2, TIME_STRING is eighteenth and gets 18. The time
    // slip names continue from 19. A name inserted in the middle would shift the ids after it away
    // from the enum.
    int id = 1;
    for (const char* name : {"CONFIRM_EXIT_SENSITIZE", "STANDINGS_SENSITIZE", "ENABLE_STAGING_BUTTON", "CONFIRM_EXIT_VIS",
                             "PITS_LIST", "STAGING_LIST", "RACING_LIST", "CHAT_SCROLL_RANGE", "CHAT_SCROLL_VALUE",
                             "TRACKNAME", "TEMPERATURE", "SURFACE_TEMPURATURE", "HUMIDITY", "PRESSURE", "CORR_ALT",
                             "CLOUD_COVER", "BEST_TIME", "TIME_STRING"})
        registerDomainEvent(name, id++);
    for (const std::string& name : LobbyPanels::timeslipNames())
        registerDomainEvent(name, id++);

    using M = EventLobbyBackgroundUseCase;
    _stateMachine.addTransition(kReactivate, kShown, &M::reactivate, kShown);
    _stateMachine.addTransition(kStaging, kShown, &M::requestStaging, kShown);
    _stateMachine.addTransition(kConfirmExit, kShown, &M::confirmExit, kShown);
    _stateMachine.addTransition(kCarSelection, kShown, &M::carSelection, kShown);
    _stateMachine.addTransition(kLeave, kShown, &M::leaveEvent, kShown);
    _stateMachine.addTransition(kChatScroll, kShown, &M::scrollChat, kShown);
    _stateMachine.addTransition(kChatScrollDrag, kShown, &M::scrollChat, kShown);
    for (Events quiet : {kPitsDrag, kRacingDrag, kStagingDrag})
        _stateMachine.addTransition(quiet, kShown, &M::nothing, kShown);
    _stateMachine.addTransition(kSend, kShown, &M::sendChatLine, kShown);
    try {
        for (const auto& [screen, layout] : kLayouts) {
            const int screenId = screen[0] - '0';
            VykUi::Widget* root = FrontEnd::requireScreen(addScreen(screenId, layout), layout, "EventLobbyBackgroundUseCase");
            // Keys are bound on the background screen alone: Escape asks about leaving and Enter
            // sends the chat line.
            if (screenId == 0) {
                root->addBinding(kEscapeCode, kEscapeClass, kConfirmExit, kKeyDown);
                root->addBinding(kEnterCode, kEnterClass, kSend, kKeyDown);
            } else if (screenId == 1) {
                _panels.findBulbs();
            }
        }
        _built = true;
    } catch (const VykError::Error&) {
        // A layout that fails to load ends the building but not the program. `_built` stays false,
        // onStart derives `_leaving` from it, and the first tick goes back to the event selection.
        _leaving = true;
    }
    loadTrackNames();
}

EventLobbyBackgroundUseCase::~EventLobbyBackgroundUseCase() {
    // The callback goes first, so that no hub report is delivered while the rest is being taken
    // down.
    VykOnline::clearLobbyStatusCallback();
    Multiplayer::deleteChatPane(_chatItem);
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void EventLobbyBackgroundUseCase::loadTrackNames() {
    _trackNames = VenueTable::get().entries();
}

std::string EventLobbyBackgroundUseCase::lookupTrackName(const std::string& id) const {
    const auto found = _trackNames.find(id);
    return found == _trackNames.end() ? std::string() : found->second;
}

void EventLobbyBackgroundUseCase::onLobbyStatus(const char* kind, const char* message, const char*, void*) {
    // The lobby is a singleton: the report goes to the running one, never through the context.
    EventLobbyBackgroundUseCase* lobby = s_instance;
    // The null checks must stand before the comparison, which builds a string from `kind`. Reports
    // of another kind are dropped, as are those arriving when no lobby exists.
    if (lobby == nullptr || kind == nullptr || message == nullptr || std::string(kind) != "Status Reason")
        return;
    const std::string text = message;
    if (text == "Lane List Update")
        lobby->_panels.refreshLaneLists();
    else if (text == "SpeedCast List Update")
        lobby->_panels.refreshSpeedcast();
    else if (text == "Event List Update")
        lobby->_eventInfoChanged = true;  // one per hub line: the panel is filled once a tick
}

void EventLobbyBackgroundUseCase::registerStatus() {
    VykOnline::setLobbyStatusCallback(&EventLobbyBackgroundUseCase::onLobbyStatus, nullptr);
}

void EventLobbyBackgroundUseCase::setScreensSensitive(bool sensitive) {
    for (int screen : {0, 2, 1, 4})
        Multiplayer::setScreenSensitive(this, screen, sensitive);
    // Screen 3, the timer, is shown only outside the lobby event mode, so its sensitivity is
    // touched only then.
    if (!MultiplayerSettings::getSingletonPtr()->lobbyEventMode)
        Multiplayer::setScreenSensitive(this, 3, sensitive);
}

void EventLobbyBackgroundUseCase::showLobbyScreens() {
    for (int screen : {0, 2, 1, 4}) {
        showScreen(screen);
        Multiplayer::setScreenSensitive(this, screen, true);
    }
    // startRace switches this mode on, so a lobby uncovered after a race comes back without the
    // timer screen and with the standings control hidden. Showing also makes the screens sensitive
    // again, which undoes what confirmExit did.
    if (MultiplayerSettings::getSingletonPtr()->lobbyEventMode) {
        Multiplayer::sendVisible(this, 0, kStandingsSensitize, false);
    } else {
        showScreen(3);
        Multiplayer::setScreenSensitive(this, 3, true);
        FrontEnd::sendText(this, 3, kTimeString, "--:--");
        Multiplayer::sendVisible(this, 0, kStandingsSensitize, true);
    }
}

void EventLobbyBackgroundUseCase::setStagingButtonEnabled(bool enabled) {
    Multiplayer::sendVisible(this, 0, kEnableStagingButton, enabled);
}

void EventLobbyBackgroundUseCase::sendVehicle() {
    const std::string vehicle = MultiplayerSettings::getSingletonPtr()->getPlayerVehicle();
    // Without a chosen vehicle nothing is sent, and tick has already dropped its due flag, so
    // there is no second attempt until the lobby is uncovered again.
    if (!vehicle.empty())
        Multiplayer::OnlinePorts::get().sendLobbyCommand("VEHICLE_SELECTION", vehicle);
}

void EventLobbyBackgroundUseCase::onStart() {
    // The same object serves one event after another, so the flag left by an earlier exit has to
    // be reset here. A lobby whose layouts failed keeps it set.
    _leaving = !_built;
    _panels.refreshLaneLists();
    showLobbyScreens();
    if (VykUi::Widget* screen = getScreen(0)) {
        if (screen->findWidget("ChatBoxImput_Frame", false) != nullptr) {
            // A pane from an earlier run is removed before the new one is made on the same frames.
            Multiplayer::deleteChatPane(_chatItem);
            _chatItem = Multiplayer::createChatPane(this, screen, "ChatBoxImput_Frame", "ChatBox_Frame");
            _chatItem->show();
            const std::string session = MultiplayerSettings::getSingletonPtr()->sessionId;
            VykOnline::LobbyRow* event = VykOnline::ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", session);
            // The channel is the arena name, a colon and the session id, the same form the event
            // table builds: "Finals" in session 12 gives "Finals:12". Without a row or a name no
            // channel is joined and the chat pane still shows.
            if (const char* name = event != nullptr ? event->getString("ARENA_NAME") : nullptr)
                VykComm::ChatManager::getSingletonPtr()->joinChannel(std::string(name) + ":" + session);
        }
    }
    Multiplayer::sendVisible(this, 0, kConfirmExitSensitize, true);
    setStagingButtonEnabled(true);
    _panels.refreshSpeedcast();
    _panels.refreshEventInfo();
    registerStatus();
    // The vehicle selection that opens the lobby has just sent the vehicle: sent again here, the
    // hub heard one choice twice.
    _vehicleDue = false;
    _raceCountdown = 0;
    _opponentWait = 0;
    if (VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull(); root != nullptr && !root->isPointerVisible())
        root->showPointer();
}

void EventLobbyBackgroundUseCase::onStop() {
    // A vehicle still due is dropped, so a lobby stopped before its next tick sends none.
    _vehicleDue = false;
    Multiplayer::deleteChatPane(_chatItem);
    hideAllScreens();
    VykOnline::clearLobbyStatusCallback();
}

void EventLobbyBackgroundUseCase::onResume(UseCase*) {
    reactivate();
}

bool EventLobbyBackgroundUseCase::returnToSelectionIfLeaving() {
    if (!_leaving)
        return false;
    // Screens between the lobby and the event selection are stopped along with it. If the
    // selection is not registered, the lobby stops by itself.
    UseCase* selection = ScreenRegistry::get(screenName<"MultiplayerNewEventSelectUseCase">);
    if (selection != nullptr)
        stopUntil(selection);
    else
        stop();
    return true;
}

void EventLobbyBackgroundUseCase::reactivate() {
    if (returnToSelectionIfLeaving())
        return;
    showLobbyScreens();
    // The pane survived while the lobby was covered, so it is handed back to the chat manager
    // rather than built again.
    if (_chatItem != nullptr)
        VykComm::ChatManager::getSingletonPtr()->setChatItem(_chatItem);
    setStagingButtonEnabled(true);
    registerStatus();
    // A stop of the screens above that goes on to the event selection uncovers the lobby on its
    // way and stops it at once: the vehicle waits for a tick the lobby is the top screen, which
    // that lobby never sees (the player leaving would choose a vehicle before his reservation is
    // cancelled).
    _vehicleDue = true;
    _panels.refreshLaneLists();
    _panels.refreshSpeedcast();
    _panels.refreshEventInfo();
    // Both counters start over, so a countdown from before the lobby was covered cannot start a
    // second race.
    _raceCountdown = 0;
    _opponentWait = 0;
    if (VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull(); root != nullptr && !root->isPointerVisible())
        root->showPointer();
}

void EventLobbyBackgroundUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

std::string EventLobbyBackgroundUseCase::playerLocation() const {
    const std::string player = MultiplayerSettings::getSingletonPtr()->playerName;
    if (player.empty())
        return std::string();
    VykOnline::LobbyRow* row = VykOnline::LaneListTable::getSingletonPtr()->findRow("CUSTID", player);
    // A player without a name, a lane row or a location yields an empty string, which matches no
    // lane and therefore counts as not racing.
    const char* location = row != nullptr ? row->getString("LOCATION") : nullptr;
    return location != nullptr ? location : std::string();
}

void EventLobbyBackgroundUseCase::tick() {
    // Once on its way back to the event selection the lobby is no longer the top: nothing more.
    if (returnToSelectionIfLeaving() || Multiplayer::leaveForLogInWhenHubLost())
        return;
    if (_vehicleDue) {
        _vehicleDue = false;
        sendVehicle();
    }
    // The flag is lowered before the refresh. This stands above the session check, so the event
    // panel is updated even when no session is active.
    if (_eventInfoChanged) {
        _eventInfoChanged = false;
        _panels.refreshEventInfo();
    }
    if (!MultiplayerSettings::getSingletonPtr()->sessionActive)
        return;
    _panels.refreshLaneLists();
    const bool racing = isRacingLane(playerLocation());
    // Zero means that no countdown runs. The tick that first sees the player in a racing lane sets
    // 10 and already lowers it to 9 below, so the tenth tick of an unbroken stay reaches 0 and
    // starts the race.
    if (racing && _raceCountdown == 0)
        _raceCountdown = kCountdownTicks;
    // A player moved out of the racing lanes before the hand-over does not race.
    if (!racing)
        _raceCountdown = 0;
    if (!racing)
        _opponentWait = 0;
    // The hand-over waits for the other side of the player's racing pair: the hub moves the two
    // players one line after the other, and over a slow link the opponent's line comes well after
    // the player's. Handed over with nobody across, the race was a test run, the opponent the
    // arena then announced raced in no lane of it and the player ran alone.
    if (_raceCountdown == 1 && racing && _opponentWait < kOpponentWaitTicks) {
        const LobbyPanels::Opponent across = LobbyPanels::racingOpponent();
        if (!across.present && !across.bye) {
            // Returning here holds the countdown at 1, so the next tick asks again. With nobody
            // across, ticks 10 to 909 raise the wait from 0 to 900 and tick 910 goes ahead. The
            // old value is compared, so the log gets one line per wait.
            if (_opponentWait++ == 0)
                VykOnline::LogStampedMessage("Event lobby waits for the opponent's racing lane", VykOnline::LogLevel::kReservation);
            return;
        }
    }
    if (_raceCountdown > 0 && --_raceCountdown == 0) {
        _opponentWait = 0;
        startRace();
    }
}

void EventLobbyBackgroundUseCase::startRace() {
    // The opponent is taken from the panels before the race starts, since the race screen begins
    // with what is set up here.
    LobbyPanels::setUpRace(_panels.opponent());
    MultiplayerSettings::getSingletonPtr()->lobbyEventMode = true;
    // The lobby stays alive beneath the race, so it gives up the callback now; reactivate
    // registers it again.
    VykOnline::clearLobbyStatusCallback();
    if (UseCase* race = ScreenRegistry::get(screenName<"DragRaceUseCase">))
        race->start();
    hideAllScreens();
}

void EventLobbyBackgroundUseCase::requestStaging() {
    const std::string location = playerLocation();
    const std::string session = MultiplayerSettings::getSingletonPtr()->sessionId;
    // One button serves both directions: from the pits it asks for staging, from either staging
    // lane it asks for the pits. In a racing lane, or with the location unknown, it sends nothing.
    if (location == "PITLANE")
        Multiplayer::OnlinePorts::get().sendLobbyCommand("STAGE", session);
    else if (location == "LEFTSTAGINGLANE" || location == "RIGHTSTAGINGLANE")
        Multiplayer::OnlinePorts::get().sendLobbyCommand("PITS", session);
}

void EventLobbyBackgroundUseCase::confirmExit() {
    if (getScreen(0) == nullptr)
        return;
    // The screens take no input under the dialog. "Yes" answers with kLeave, which runs
    // leaveEvent.
    setScreensSensitive(false);
    ConfirmDialogUseCase::showConfirmDialog("exit", "Are you sure you want to exit?", "No", "Yes", this, kLeave, 0);
}

void EventLobbyBackgroundUseCase::leaveEvent() {
    // Nothing is stopped here: the flag makes the next tick or reactivation return to the
    // selection. The panels are refreshed before the speedcast table is emptied.
    _leaving = true;
    _panels.refreshLaneLists();
    _panels.refreshSpeedcast();
    _panels.refreshEventInfo();
    VykOnline::SpeedcastListTable::getSingletonPtr()->clear();
    setStagingButtonEnabled(false);
}

void EventLobbyBackgroundUseCase::scrollChat() {
    VykUi::Widget* root = getScreen(0);
    // The cast also covers a missing widget, as a dynamic_cast of null gives null.
    auto* bar = root ? dynamic_cast<VykUi::ScrollBar*>(root->findWidget("Chat_Scrollbar", false)) : nullptr;
    if (bar == nullptr || _chatItem == nullptr)
        return;
    // The slider's value is used as a percentage with its fraction cut off, so 37.8 scrolls to 37.
    // A bar without a slider scrolls to 0.
    _chatItem->scrollToPercent(float(bar->getSlider() ? int(bar->getSlider()->getValue()) : 0));
}

void EventLobbyBackgroundUseCase::sendChatLine() {
    if (_chatItem != nullptr)
        _chatItem->sendInputLine(true);
}

} // namespace VykVORNX
