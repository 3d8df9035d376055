/*
 * Drives the lobby page from three directions: status messages from the lobby client, a refresh on
 * each tick, and trigger events from the screen that pass through a one-state machine. The lane
 * lists, lamps and pair choice come from the shared LobbyPanels member, while the twenty times
 * lines and the event text lines are written here straight into widgets. Leaving takes two steps,
 * since leaveEvent only raises the _leaving flag and reactivate, on seeing it, unwinds the stack
 * to the main menu. The constructor raises the same flag when the layout fails, so a broken page
 * also ends at the menu. The status callback and the chat pane live from onStart to onStop.
 */
#include "screens/multiplayer/hud_speedcast_use_case.h"

#include "content/multiplayer_settings.h"
#include "online/chat_item.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/main_menu_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/event_join.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/venue_table.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "track/track.h"
#include "ui/widgets/text_line.h"

namespace VykVORNX {

namespace {

using namespace FrontEndKeys;

const char* const kTimeColumns[] = {"CUSTID", "RT", "60FT", "330FT", "660FT", "1000FT", "1254FT", "1320FT", "MPH"};

} // namespace

// Creates the page on first use and returns the same one afterwards. The destructor sets
// s_instance back to null, so a later call builds a new page.
HUDSpeedcastUseCase* HUDSpeedcastUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new HUDSpeedcastUseCase());
    return s_instance;
}

// _panels gets the owner before any screen has been added, so the bulb search has to wait for
// findBulbs in the body.
HUDSpeedcastUseCase::HUDSpeedcastUseCase()
    : UseCase("HUDSpeedcastUseCase"), _panels(this, LobbyPanels::Screens{0, 0, 0, 0}) {
    registerTriggerEvent("STAGING", kStaging);
    registerTriggerEvent("CONFIRM_EXIT", kConfirmExit);
    registerTriggerEvent("RESUME", kResume);
    registerTriggerEvent("CHAT_SCROLL", kChatScroll);
    // Ids are handed out from 1 in list order, and the first three must equal the values of the
    // Domain enum. The remaining names need no constant here, because LobbyPanels asks for its
    // list ids by name.
    int id = 1;
    for (const char* name : {"CONFIRM_EXIT_SENSITIZE", "ENABLE_STAGING_BUTTON", "CONFIRM_EXIT_VIS", "PITS_LIST",
                             "STAGING_LIST", "RACING_LIST", "CHAT_SCROLL_RANGE", "CHAT_SCROLL_VALUE"})
        registerDomainEvent(name, id++);
    using M = HUDSpeedcastUseCase;
    // Each transition leads back to kShown, so the machine serves as a table from event to action
    // and no event is refused because of an earlier one.
    _stateMachine.addTransition(kResume, kShown, &M::reactivate, kShown);
    _stateMachine.addTransition(kStaging, kShown, &M::requestStaging, kShown);
    _stateMachine.addTransition(kConfirmExit, kShown, &M::confirmExit, kShown);
    _stateMachine.addTransition(kLeave, kShown, &M::leaveEvent, kShown);
    _stateMachine.addTransition(kChatScroll, kShown, &M::nothing, kShown);
    _stateMachine.addTransition(kSendChat, kShown, &M::sendChatLine, kShown);
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kLayout), kLayout, "HUDSpeedcastUseCase");
        // The bulbs can be searched only after addScreen has produced screen 0. The other panel
        // indices given to _panels are 0 too, as this page has a single screen.
        _panels.findBulbs(0);
        // A line the layout lacks, or one that is not a TextLine, stays null in the array, and the
        // readers and writers of the array test for that. Widget Times_1 sits at index 0.
        for (int n = 1; n <= 20; ++n)
            _timesLines[std::size_t(n - 1)] =
                dynamic_cast<VykUi::TextLine*>(screen->findWidget("Times_" + std::to_string(n), false));
        // Enter in the chat input arrives as kSendChat through this binding, which is why that
        // event has no trigger name above.
        screen->addBinding(kEnterCode, kEnterClass, kSendChat, kKeyDown);
    } catch (const VykError::Error&) {
        // The exception stops here and the object stays usable as a page that only wants to leave:
        // the next reactivate goes to the menu instead of showing screen 0.
        _leaving = true;
    }
    Multiplayer::sendSensitive(this, 0, kConfirmExitSensitize, true);
    Multiplayer::sendVisible(this, 0, kConfirmExitVis, false);
    _stagingEnabled = false;
}

HUDSpeedcastUseCase::~HUDSpeedcastUseCase() {
    Multiplayer::deleteChatPane(_chatItem);
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

// Lists and event lines are filled before the screen is shown, so it does not appear with stale
// text. The chat pane is built after that, and any pane from an earlier start is deleted first.
void HUDSpeedcastUseCase::onStart() {
    _panels.refreshLaneLists(false);
    refreshEventInfo();
    showScreen(0);
    Multiplayer::deleteChatPane(_chatItem);
    _chatItem = Multiplayer::createChatPane(this, getScreen(0), "ChatBoxImput_Frame", "ChatBox_Frame");
    if (_chatItem != nullptr) {
        _chatItem->show();
        const std::string session = MultiplayerSettings::getSingletonPtr()->sessionId;
        VykOnline::LobbyRow* event = VykOnline::ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", session);
        // The channel is the arena name and the session id joined by a colon, so two events with
        // the same name get different channels. Without an event row or a name no channel is
        // joined, but the pane still shows.
        if (const char* name = event != nullptr ? event->getString("ARENA_NAME") : nullptr)
            VykComm::ChatManager::getSingletonPtr()->joinChannel(std::string(name) + ":" + session);
    }
    HUDManagerUseCase::notePageStarted(this);
    Multiplayer::sendVisible(this, 0, kEnableStagingButton, _stagingEnabled);
    // The callback receives this page as a raw pointer, so the registration must not outlive the
    // page's running time; onStop takes it back.
    VykOnline::setLobbyStatusCallback(&HUDSpeedcastUseCase::onLobbyStatus, this);
}

void HUDSpeedcastUseCase::onStop() {
    Multiplayer::deleteChatPane(_chatItem);
    HUDManagerUseCase::notePageStopped(this);
    hideAllScreens();
    VykOnline::clearLobbyStatusCallback();
}

void HUDSpeedcastUseCase::onResume(UseCase*) {
    reactivate();
}

// Serves both the RESUME trigger and the return from a use case above, such as the exit dialog. It
// undoes what confirmExit switched off, and makes this page's pane the chat manager's current item
// again, in case another page had set its own.
void HUDSpeedcastUseCase::reactivate() {
    if (_leaving) {
        // The menu is at the bottom of the stack whenever the game runs.
        if (UseCase* menu = MainMenuUseCase::findInstance())
            stopUntil(menu);
    } else {
        showScreen(0);
        Multiplayer::setScreenSensitive(this, 0, true);
    }
    if (_chatItem != nullptr)
        VykComm::ChatManager::getSingletonPtr()->setChatItem(_chatItem);
    HUDManager::getInstance()->setTuningScreensEnabled(true);
    Multiplayer::sendVisible(this, 0, kEnableStagingButton, _stagingEnabled);
}

void HUDSpeedcastUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

// With no active session neither the page nor the race below is advanced. Otherwise the lists and
// event lines are redrawn even if no status message came.
void HUDSpeedcastUseCase::tick() {
    if (!MultiplayerSettings::getSingletonPtr()->sessionActive)
        return;
    _panels.refreshLaneLists(false);
    refreshEventInfo();
    if (UseCase* race = ScreenRegistry::get(screenName<"DragRaceUseCase">))
        race->update(false);
}

// Static because the lobby client takes a plain function; the page comes back through view, which
// must be the pointer given to setLobbyStatusCallback in onStart. Messages of another kind, and
// texts not matched below, are ignored.
void HUDSpeedcastUseCase::onLobbyStatus(const char* kind, const char* message, const char*, void* view) {
    if (view == nullptr || kind == nullptr || message == nullptr || std::string(kind) != "Status Reason")
        return;
    auto* page = static_cast<HUDSpeedcastUseCase*>(view);
    const std::string text = message;
    if (text == "Lane List Update") {
        page->_panels.refreshLaneLists(false);
        // The hub's lanes move the players of the race under way: the listed local player goes
        // to its lane, a player listed in the pits back to them.
        DragRaceUseCase::applyLaneList();
    } else if (text == "SpeedCast List Update")
        page->refreshSpeedcast();
    else if (text == "Event List Update")
        page->refreshEventInfo();
}

// The flag is kept as well as sent, because onStart and reactivate send it again when the page
// comes back.
void HUDSpeedcastUseCase::setStagingButtonEnabled(bool enabled) {
    _stagingEnabled = enabled;
    Multiplayer::sendVisible(this, 0, kEnableStagingButton, enabled);
}

void HUDSpeedcastUseCase::setLine(int n, const std::string& text) {
    if (n >= 1 && n <= 20)
        if (VykUi::TextLine* line = _timesLines[std::size_t(n - 1)])
            line->setText(text);
}

std::string HUDSpeedcastUseCase::timesLine(int n) const {
    const VykUi::TextLine* line = n >= 1 && n <= 20 ? _timesLines[std::size_t(n - 1)] : nullptr;
    return line != nullptr ? line->getText() : std::string();
}

void HUDSpeedcastUseCase::refreshSpeedcast() {
    const LobbyPanels::RacingPair pair = LobbyPanels::choosePair();
    if (pair.r == nullptr) {
        // With no speedcast row both lanes go dark and the lines are hidden rather than emptied;
        // the loop at the end of the method shows them again once a row exists.
        _panels.resetLaneLights(0);
        _panels.resetLaneLights(1);
        for (VykUi::TextLine* line : _timesLines)
            if (line != nullptr)
                line->hide();
        return;
    }
    const char* status = pair.r->getString("STATUS");
    if (status != nullptr) {
        setLine(pair.laneR * 10 + 1, status);  // before the status is applied (and perhaps removed)
        // Copied into a string before applyStatuses runs, because that call can remove STATUS from
        // the opponent's row as well. When r has no status this whole block is skipped and both
        // status lines and the lamps keep their last state.
        const char* opponentStatus = pair.o != nullptr ? pair.o->getString("STATUS") : nullptr;
        const std::string opponentText = opponentStatus != nullptr ? opponentStatus : "------------";
        _panels.applyStatuses(pair);
        setLine(pair.laneO * 10 + 1, opponentText);
    }
    for (int k = 0; k < 9; ++k) {
        const char* value = pair.r->getString(kTimeColumns[k]);
        setLine(pair.laneR * 10 + 2 + k, value != nullptr ? value : (k == 0 ? "------------" : "---"));
    }
    if (pair.o != nullptr) {
        for (int k = 0; k < 9; ++k) {
            const char* value = pair.o->getString(kTimeColumns[k]);
            setLine(pair.laneO * 10 + 2 + k, value != nullptr ? value : (k == 0 ? "------------" : "---"));
        }
    } else {
        // The missing opponent's side: the id and the times up to the trap, the speed kept.
        for (int k = 0; k < 8; ++k)
            setLine(pair.laneO * 10 + 2 + k, k == 0 && pair.laneO == 1 ? "------------" : "---");
    }
    for (VykUi::TextLine* line : _timesLines)
        if (line != nullptr)
            line->show();
}

// Looks the widget up by name on each call, so a layout without that line, or a page without its
// screen, is passed over quietly.
void HUDSpeedcastUseCase::setInfo(const char* name, const std::string& text) {
    VykUi::Widget* root = getScreen(0);
    if (auto* line = root ? dynamic_cast<VykUi::TextLine*>(root->findWidget(name, false)) : nullptr) {
        line->setText(text);
        line->show();
    }
}

// Besides writing text, this puts the event row's weather into the game's WeatherManager through
// applyEventWeather, and the numbers shown are those read back from it.
void HUDSpeedcastUseCase::refreshEventInfo() {
    VykOnline::LobbyRow* event = EventJoin::activeSessionEvent();
    if (event == nullptr)
        return;
    const MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    if (const char* name = event->getString("ARENA_NAME"))
        setInfo("RoomName_Textline", name);
    const Track* track = Track::getSingletonPtr();
    // The loaded track's own name is preferred; the name from the settings stands in while no
    // track is loaded.
    const std::string trackName = track != nullptr ? track->getName() : settings->track;
    setInfo("TrackName_Textline", trackName);
    setInfo("WeatherConditionsTrackName", trackName);
    setInfo("RoundName_Textline", "Round Name None");
    const LobbyPanels::EventWeather weather = LobbyPanels::applyEventWeather(*event);
    setInfo("Temperature", std::to_string(weather.air));
    setInfo("SurfaceFeelsLikeTemperature", std::to_string(weather.surface));
    setInfo("Humidity_Info", std::to_string(weather.humidity));
    setInfo("CorrAlt_Info", std::to_string(weather.correctedAltitude));
    bool found = false;
    const float altitude = event->getFloat("ALTITUDE", &found);
    setInfo("Altitude_Info", found ? std::to_string(int(altitude)) : std::string());
    if (const char* surface = event->getString("SURFACE"))
        setInfo("Surface_Info", surface);
    setInfo("NextRound_Info", "None");
    const float best = event->getFloat("BEST_ET", &found);
    const char* bestText = event->getString("BEST_ET");
    const char* bestId = event->getString("BEST_ET_COMPID");
    // The number only decides whether there is a best run, and the row's own text is displayed, so
    // the digits appear as the hub wrote them. A BEST_ET of 0 counts as no run and gives "None" on
    // both lines.
    const bool hasBest = found && best > 0.0f;
    setInfo("BestOverall", hasBest && bestId != nullptr ? bestId : "None");
    setInfo("BestOverall_Info", hasBest && bestText != nullptr ? bestText : "None");
    if (VykUi::Widget* root = getScreen(0))
        if (VykUi::Widget* weather = root->findWidget("WeatherImage", false))
            weather->hide();
}

void HUDSpeedcastUseCase::requestStaging() {
    const MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    if (!settings->sessionActive)
        return;
    if (settings->lobbyEventMode)
        Multiplayer::OnlinePorts::get().sendLobbyCommand("STAGE", settings->sessionId);
    else
        Multiplayer::OnlinePorts::get().sendLobbyCommand("TUNING_COMPLETE", "");
}

void HUDSpeedcastUseCase::confirmExit() {
    // Tuning screens stay off while the question is open; reactivate turns them on again.
    HUDManager::getInstance()->setTuningScreensEnabled(false);
    ConfirmDialogUseCase::showConfirmDialog("exit", "Are you sure you want to exit?", "No", "Yes", this, kLeave, 0);
}

void HUDSpeedcastUseCase::leaveEvent() {
    // The stack is not unwound here. The flag waits for the next reactivate, which stops
    // everything down to the main menu.
    _leaving = true;
    setStagingButtonEnabled(false);
}

void HUDSpeedcastUseCase::sendChatLine() {
    if (_chatItem != nullptr)
        _chatItem->sendInputLine(true);
}

} // namespace VykVORNX
