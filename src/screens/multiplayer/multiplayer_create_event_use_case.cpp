/*
 * Lets the player set up an event, posts it and waits until the hub has it ready. The ring
 * handlers change the class, track, mode, rounds and skill and send the new text to the screen,
 * while typed texts are read from their boxes when CREATE comes. After the post four reports are
 * awaited, in whatever order: the event's id, its session in the event list, the reservation and a
 * lane list. Each sets a flag, and proceedWhenComplete moves on once the four are set. An error or
 * a return to this screen clears the flags.
 */
#include "screens/multiplayer/multiplayer_create_event_use_case.h"

#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "content/track_info.h"
#include "online/chat_item.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "online/net_manager.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "ui/widgets/edit_box.h"

#include <algorithm>
#include <cstdlib>

namespace VykVORNX {

namespace {

using namespace FrontEndKeys;
using Multiplayer::OnlinePorts;

constexpr const char* kDefaultFacility = "Harbor Flats Motorsports Park";
constexpr const char* kSecondTrack = "Cinder Valley";
constexpr const char* kSecondFacility = "Cinder Valley International Dragway";

} // namespace

MultiplayerCreateEventUseCase* MultiplayerCreateEventUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new MultiplayerCreateEventUseCase());
    return s_instance;
}

MultiplayerCreateEventUseCase::MultiplayerCreateEventUseCase() : UseCase("MultiplayerCreateEventUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("CREATE", kCreate);
    // The ids count up from kChatScroll in the order of this list, while the transitions below use
    // the enum's names. A name added or moved here must therefore be matched in the enum, or the
    // buttons after it run the wrong handler.
    int id = kChatScroll;
    for (const char* name : {"CHAT_SCROLL", "SKILL_NOVICE", "SKILL_ARCADE", "SKILL_PROFESSIONAL", "MODE_SINGLE",
                             "MODE_MATCH", "CLASS_BACK", "CLASS_NEXT", "TRACK_BACK", "TRACK_NEXT", "MODE_BACK", "MODE_NEXT",
                             "QUALIFY_BACK", "QUALIFY_NEXT", "SKILL_BACK", "SKILL_NEXT"})
        registerTriggerEvent(name, id++);
    // Domain ids are given by position as well: CHAT_SCROLL_RANGE is 1, SET_EVENT_NAME_TEXT 12 and
    // SET_PASSWORD_STRING 20. The sendText calls depend on the enum following the same order.
    id = 1;
    for (const char* name : {"CHAT_SCROLL_RANGE", "CHAT_SCROLL_VALUE", "SET_SKILL_NOVICE", "SET_SKILL_ARCADE",
                             "SET_SKILL_PROFESSIONAL", "SET_MODE_SINGLE", "SET_MODE_MATCH", "SET_CLASS_TFD", "SET_CLASS_TFFC",
                             "SET_CLASS_PSC", "SET_CLASS_PST", "SET_EVENT_NAME_TEXT", "SET_CLASS_STRING", "SET_TRACK_STRING",
                             "SET_MODE_STRING", "SET_COMPETITORS_STRING", "SET_QUALIFY_STRING", "SET_SKILL_STRING",
                             "SET_DESCRIPTION_STRING", "SET_PASSWORD_STRING"})
        registerDomainEvent(name, id++);
    using M = MultiplayerCreateEventUseCase;
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kCreate, kShown, &M::create, kShown);
    // This event has no trigger name: it comes from the Enter key binding below. kReenable has
    // none either and is handed to the dialog that error opens.
    _stateMachine.addTransition(kSendChat, kShown, &M::sendChat, kShown);
    for (int quiet = kChatScroll; quiet <= 10; ++quiet)
        _stateMachine.addTransition(static_cast<Events>(quiet), kShown, &M::nothing, kShown);
    _stateMachine.addTransition(kClassBack, kShown, &M::classBack, kShown);
    _stateMachine.addTransition(kClassNext, kShown, &M::classNext, kShown);
    _stateMachine.addTransition(kTrackBack, kShown, &M::trackBack, kShown);
    _stateMachine.addTransition(kTrackNext, kShown, &M::trackNext, kShown);
    _stateMachine.addTransition(kModeBack, kShown, &M::toggleMode, kShown);
    _stateMachine.addTransition(kModeNext, kShown, &M::toggleMode, kShown);
    _stateMachine.addTransition(kQualifyBack, kShown, &M::qualifyBack, kShown);
    _stateMachine.addTransition(kQualifyNext, kShown, &M::qualifyNext, kShown);
    _stateMachine.addTransition(kSkillBack, kShown, &M::skillBack, kShown);
    _stateMachine.addTransition(kSkillNext, kShown, &M::skillNext, kShown);
    _stateMachine.addTransition(kReenable, kShown, &M::reenable, kShown);
    // If the layout cannot be had, the Error stops here and _built stays false, so that onStart
    // ends the screen before it looks for widgets.
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kLayout), kLayout, "MultiplayerCreateEventUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kSendChat, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

MultiplayerCreateEventUseCase::~MultiplayerCreateEventUseCase() {
    Multiplayer::deleteChatPane(_chatItem);
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

// Searches start at the inner frame when the layout has one and at the whole screen otherwise;
// null is returned when screen 0 itself is absent.
VykUi::Widget* MultiplayerCreateEventUseCase::searchRoot() {
    VykUi::Widget* root = getScreen(0);
    if (root == nullptr)
        return nullptr;
    VykUi::Widget* frame = root->findWidget("Default_Frame", false);
    return frame != nullptr ? frame : root;
}

void MultiplayerCreateEventUseCase::onStart() {
    if (!_built) {
        setDone(true);
        return;
    }
    showScreen(0);
    _requestInProgress = false;
    // A pane left from an earlier start goes first, because the next line overwrites the pointer
    // to it.
    Multiplayer::deleteChatPane(_chatItem);
    _chatItem = Multiplayer::createChatPane(this, searchRoot(), "ChatEntry_Frame", "ChatDisplay_Frame");
    VykComm::ChatManager::getSingletonPtr()->joinChannel("Main:0");
    _chatItem->show();
    resetSettings();
}

void MultiplayerCreateEventUseCase::onStop() {
    hideAllScreens();
    // Undoes what create set up: the host mark and the status callback, which holds a raw pointer
    // to this screen. The hub is then told to drop the creation, under the session id last stored
    // in the settings.
    MultiplayerSettings::getSingletonPtr()->isEventHost = false;
    Multiplayer::deleteChatPane(_chatItem);
    VykOnline::clearLobbyStatusCallback();
    OnlinePorts::get().sendLobbyCommand("CANCEL_EVENT_CREATION", MultiplayerSettings::getSingletonPtr()->sessionId);
}

void MultiplayerCreateEventUseCase::tick() {
    Multiplayer::leaveForLogInWhenHubLost();
}

void MultiplayerCreateEventUseCase::onResume(UseCase*) {
    reenable();
}

// Serves both a return from another screen and the OK of the error dialog. It has to undo what
// either left behind: the flags, the hidden screen, and the widgets that error made insensitive.
void MultiplayerCreateEventUseCase::reenable() {
    clearFlags();
    showScreen(0);
    // The chat manager is pointed at this screen's pane again, in case another screen set its own
    // in the meantime.
    if (_chatItem != nullptr)
        VykComm::ChatManager::getSingletonPtr()->setChatItem(_chatItem);
    Multiplayer::setScreenSensitive(this, 0, true);
}

// Clearing _requestInProgress along with the four reports is what lets CREATE work again; the
// reports must go too, or those of the last attempt would count for the next.
void MultiplayerCreateEventUseCase::clearFlags() {
    _eventIdReceived = _sessionFound = _reservationAccepted = _laneListReceived = _requestInProgress = false;
}

void MultiplayerCreateEventUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void MultiplayerCreateEventUseCase::resetSettings() {
    FrontEnd::sendText(this, 0, kSetEventNameText, VykOnline::NetManager::gCustomerId + " Custom Event");
    _vehicleClass = 1;
    FrontEnd::sendText(this, 0, kSetClassString, vehicleClassToText(_vehicleClass));
    _trackName = kDefaultTrack;
    FrontEnd::sendText(this, 0, kSetTrackString, _trackName);
    _skill = EventCodes::Skill::Professional;
    FrontEnd::sendText(this, 0, kSetSkillString, EventCodes::skillRingText(_skill));
    _mode = EventCodes::CreationMode::SingleEvent;
    FrontEnd::sendText(this, 0, kSetModeString, EventCodes::creationModeText(_mode));
    // The number goes to the box alone; _players gets its value from that box in readBoxes. The
    // event's name and description work the same way, whereas the ring values are kept in members
    // from the start.
    FrontEnd::sendText(this, 0, kSetCompetitorsString, "16");
    _qualifyingRounds = 4;
    FrontEnd::sendText(this, 0, kSetQualifyString, "4");
    FrontEnd::sendText(this, 0, kSetDescriptionString, "Your description here");
}

// Classes run from 1 to 4, and 4 is on offer only while the truck class is enabled. Without it,
// next goes from 3 to 1 and back goes from 1 to 3; with it, back from 1 gives 4. A value outside 1
// to 4 is left alone.
void MultiplayerCreateEventUseCase::stepClass(bool next) {
    const bool truck = SinglePlayerSettings::getSingletonPtr()->isTruckClassEnabled();
    const int last = truck ? 4 : 3;
    if (_vehicleClass < 1 || _vehicleClass > 4)
        return;
    if (next)
        _vehicleClass = _vehicleClass >= last ? 1 : _vehicleClass + 1;
    else
        _vehicleClass = _vehicleClass == 1 ? last : _vehicleClass - 1;
    FrontEnd::sendText(this, 0, kSetClassString, vehicleClassToText(_vehicleClass));
}

void MultiplayerCreateEventUseCase::stepTrack(bool next) {
    const std::vector<std::string> names = TrackList::getSingletonPtr()->getTrackNames();
    if (names.empty())
        return;  // no tracks: the chosen track stays
    // A chosen track that is not in the list counts as the first, so next then gives the second
    // name and back the last.
    std::size_t current = 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == _trackName)
            current = i;
    const std::size_t n = names.size();
    // n is added before the 1 is taken off because the index is unsigned: with three tracks, back
    // from 0 gives (0 + 3 - 1) % 3 = 2, where 0 - 1 would wrap to a huge number.
    _trackName = names[next ? (current + 1) % n : (current + n - 1) % n];
    FrontEnd::sendText(this, 0, kSetTrackString, _trackName);
}

// There are two modes in the ring, so the back and next buttons share this handler.
void MultiplayerCreateEventUseCase::toggleMode() {
    using EventCodes::CreationMode;
    _mode = _mode == CreationMode::SingleEvent ? CreationMode::MatchRace : CreationMode::SingleEvent;
    FrontEnd::sendText(this, 0, kSetModeString, EventCodes::creationModeText(_mode));
}

void MultiplayerCreateEventUseCase::qualifyBack() {
    // The rounds form a ring from 1 to 4: back from 1 gives 4, and qualifyNext goes from 4 to 1.
    _qualifyingRounds = _qualifyingRounds <= 1 ? 4 : _qualifyingRounds - 1;
    FrontEnd::sendText(this, 0, kSetQualifyString, std::to_string(_qualifyingRounds));
}

void MultiplayerCreateEventUseCase::qualifyNext() {
    _qualifyingRounds = _qualifyingRounds >= 4 ? 1 : _qualifyingRounds + 1;
    FrontEnd::sendText(this, 0, kSetQualifyString, std::to_string(_qualifyingRounds));
}

// Adding 2 modulo 3 is one step back without going negative: from 0 it gives 2, and from 1 it
// gives 3 % 3 = 0.
void MultiplayerCreateEventUseCase::stepSkill(bool next) {
    // The ring runs novice, arcade, pro: the settings' codes 0 to 2.
    _skill = static_cast<EventCodes::Skill>((int(_skill) + (next ? 1 : 2)) % 3);
    FrontEnd::sendText(this, 0, kSetSkillString, EventCodes::skillRingText(_skill));
}

void MultiplayerCreateEventUseCase::sendChat() {
    if (_chatItem != nullptr)
        _chatItem->sendInputLine(true);
}

// One track has a facility of its own; any other name, an empty one included, gets the default
// facility.
std::string MultiplayerCreateEventUseCase::facilityText(const std::string& trackName) {
    return trackName == kSecondTrack ? kSecondFacility : kDefaultFacility;
}

void MultiplayerCreateEventUseCase::readBoxes() {
    VykUi::Widget* root = searchRoot();
    if (root == nullptr)
        return;
    // Returns whether the edit box was found. When it was not, the target keeps its value, which
    // is why the player count is converted only after a true result.
    auto text = [root](const char* name, std::string& into) {
        if (auto* box = dynamic_cast<VykUi::EditBox*>(root->findWidget(name, false))) {
            into = box->getText();
            return true;
        }
        return false;
    };
    text("Name_EditBox", _eventName);
    std::string players;
    // atoi reads the leading digits: "16" gives 16, and text that starts with no number gives 0.
    // The result is posted as MAX_OCCUPANCY.
    if (text("NumberOfPlayers_EditBox", players))
        _players = std::atoi(players.c_str());
    text("Description_EditBox", _description);
    text("Password_EditBox", _eventPassword);
}

std::vector<std::pair<std::string, std::string>> MultiplayerCreateEventUseCase::formFields() const {
    const std::string& customer = VykOnline::NetManager::gCustomerId;
    std::vector<std::pair<std::string, std::string>> fields = {
        {"EVENT_NAME", _eventName},
        {"EVENT_SPONSOR", customer},
        {"EVENT_OWNER", customer},
        {"EVENT_PASSWORD", _eventPassword},
        {"CHAT_ROOM_NAME", _eventName + " " + customer},
        {"CLASS_ID", EventCodes::classFormText(static_cast<EventCodes::VehicleClass>(_vehicleClass))},
        {"FACILITY_ID", facilityText(_trackName)},
        {"CATEGORY_ID", "Production Event"},
        {"SKILL_LEVEL_ID", "VORN " + EventCodes::skillRingText(_skill)},
        {"BILLING_METHOD_ID", "Free Event"},
        {"SCORING_METHOD_ID", "General Scoring"},
        {"FEATURE_ENABLE", "No Features Enabled"},
        {"MAX_OCCUPANCY", std::to_string(_players)},
        {"QUAL_ATTEMPTS", std::to_string(_qualifyingRounds)},
        {"EVENT_MODE", EventCodes::eventModeField(_mode)},
        {"EVENT_TYPE", "1"},
        {"EVENT_DESC", _description}};
    // The owner's password is the account's: it goes only to the service's own HTTPS address.
    if (VykOnline::NetManager::gEventCreationUrl.rfind("https://", 0) == 0)
        fields.emplace_back("OWNER_PASSWORD", VykOnline::NetManager::gPassword);
    return fields;
}

void MultiplayerCreateEventUseCase::create() {
    if (_requestInProgress)
        return;
    // Set before the post because the answer may come while createEvent is still running. Until it
    // is cleared, further presses of CREATE do nothing, so one event is not posted twice.
    _requestInProgress = true;
    readBoxes();
    OnlinePorts::get().createEvent(formFields(), &MultiplayerCreateEventUseCase::onEventFormReply, this);
    if (!_requestInProgress)
        return;  // the form failed at once: the error path has cleared the wait
    // Must stay behind the check above: after an immediate failure, these two lines would bring
    // back the callback and the host mark that error has just withdrawn.
    VykOnline::setLobbyStatusCallback(&MultiplayerCreateEventUseCase::onLobbyStatus, this);
    MultiplayerSettings::getSingletonPtr()->isEventHost = true;
}

// Receives the web form's answer, with the screen as context. Keys other than these two are
// ignored, and a null value is read as empty text.
void MultiplayerCreateEventUseCase::onEventFormReply(const char* key, const char* value, void* context) {
    if (context == nullptr || key == nullptr)
        return;
    auto* screen = static_cast<MultiplayerCreateEventUseCase*>(context);
    const std::string text = value != nullptr ? value : "";
    if (std::string(key) == "EVENT_ID")
        screen->eventIdReceived(text);
    else if (std::string(key) == "Error Reason")
        screen->error(text);
}

void MultiplayerCreateEventUseCase::onLobbyStatus(const char* kind, const char* message, const char*, void* context) {
    if (context != nullptr && kind != nullptr && message != nullptr)
        static_cast<MultiplayerCreateEventUseCase*>(context)->status(kind, message);
}

// Takes the hub's reports. The event's id and an error can come this way as well as from the web
// form, and both ways end in the same handlers.
void MultiplayerCreateEventUseCase::status(const std::string& kind, const std::string& message) {
    if (kind == "EVENT_ID") {
        eventIdReceived(message);
    } else if (kind == "Error Reason") {
        error(message);
    } else if (kind == "Status Reason") {
        MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
        if (message == "Event List Update") {
            // Without an id there is no row to look for; the session can then be found on a later
            // list update, once eventIdReceived has stored the id.
            if (settings->createdEventId.empty())
                return;
            VykOnline::LobbyRow* row = VykOnline::ArenaListTable::getSingletonPtr()->findRow("EVENT_ID", settings->createdEventId);
            const char* session = row != nullptr ? row->getString("SESSION_ID") : nullptr;
            // The event may not be listed yet, or its row may name no session. Nothing is marked,
            // and the next list update tries again.
            if (session == nullptr)
                return;
            // The session id is kept in the settings because onStop needs it to cancel the
            // creation, and it is passed on as the reserved session.
            settings->sessionId = session;
            _sessionFound = true;
            VykOnline::setReservedSession(session);
        } else if (message == "Reservation Accepted") {
            _reservationAccepted = true;
        } else if (message == "Lane List Update") {
            _laneListReceived = true;
        } else {
            // Other messages change no flag, so there is nothing to check again.
            return;
        }
        proceedWhenComplete();
    }
}

// Besides noting the id, this copies the choices made here into the shared settings. The id must
// be in place before the event list is searched, since status looks the row up by it. The mode is
// stored as a plain yes or no: true for a match race.
void MultiplayerCreateEventUseCase::eventIdReceived(const std::string& id) {
    MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    settings->createdEventId = id;
    settings->skill = int(_skill);
    settings->lobbyEventMode = _mode == EventCodes::CreationMode::MatchRace;
    settings->vehicleClass = _vehicleClass;
    settings->track = _trackName;
    _eventIdReceived = true;
    proceedWhenComplete();
}

// Called after each report, since it is not known which of the four comes last; until then it
// returns without effect.
void MultiplayerCreateEventUseCase::proceedWhenComplete() {
    if (!(_eventIdReceived && _sessionFound && _reservationAccepted && _laneListReceived))
        return;
    // Taken off first, so that a further lane list or event list update cannot come back here and
    // start the next screen a second time.
    VykOnline::clearLobbyStatusCallback();
    hideAllScreens();
    // A professional goes on to choose a vehicle, while novice and arcade players go to the crew
    // chief screen. The next screen is looked up by name, and nothing is started if the registry
    // has none.
    const bool professional = _skill == EventCodes::Skill::Professional;
    if (UseCase* next = ScreenRegistry::get(professional ? screenName<"PlayerVehicleSelectUseCase"> : screenName<"CrewChiefUseCase">))
        next->start();
}

void MultiplayerCreateEventUseCase::error(const std::string& text) {
    // The wait is over: no later report may finish a creation the player was told had failed.
    VykOnline::clearLobbyStatusCallback();
    MultiplayerSettings::getSingletonPtr()->isEventHost = false;
    // With _requestInProgress cleared, a create call that is still waiting for createEvent to
    // return sees that the attempt has ended.
    clearFlags();
    // The form stays visible but takes no input under the dialog. OK sends kReenable back to this
    // screen, and reenable makes it sensitive again.
    Multiplayer::setScreenSensitive(this, 0, false);
    ConfirmDialogUseCase::showConfirmDialog("Creation problem", text, "", "OK", this, kReenable, 0);
}

void MultiplayerCreateEventUseCase::back() {
    OnlinePorts::get().cancelWebExchange();  // a form under way answers nobody
    stop();
}

} // namespace VykVORNX
