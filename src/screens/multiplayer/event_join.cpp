/*
 * Carries a join from the chosen event to the next screen, with the shared multiplayer settings as
 * the meeting point. A request copies the selected session into the caller's string and goes to
 * the hub; once the hub has accepted, the caller hands that string back, and it becomes the
 * player's session. That session id then finds the event's row in the arena table and filters the
 * player table. A failure makes the list's screen 0 insensitive and puts a dialog over it, whose
 * answer comes back to the list as an event.
 */
#include "screens/multiplayer/event_join.h"

#include "content/multiplayer_settings.h"
#include "online/chat_manager.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/event_codes.h"
#include "screens/multiplayer/multiplayer_local.h"

namespace VykVORNX::EventJoin {

void showChannel(VykApplication::UseCase* list, bool eventChannel) {
    FrontEnd::sendValue(list, 0, kSetEventCheck, eventChannel ? 1.0f : 0.0f);
    FrontEnd::sendValue(list, 0, kSetMainCheck, eventChannel ? 0.0f : 1.0f);
    Multiplayer::sendVisible(list, 0, kEventCheckVis, eventChannel);
    Multiplayer::sendVisible(list, 0, kMainCheckVis, !eventChannel);
}

void joinMainChannel(VykApplication::UseCase* list) {
    showChannel(list, false);
    VykComm::ChatManager::getSingletonPtr()->joinChannel("Main:0");
}

bool reserveChosenEvent(VykApplication::UseCase* list, std::string& joined, int dialogAnswer) {
    const std::string session = MultiplayerSettings::getSingletonPtr()->selectedSessionId;
    // The event table writes "0" when it clears its selection, so both "0" and an empty id mean
    // that nothing is chosen. `joined` keeps its old value in that case.
    if (session.empty() || session == "0") {
        Multiplayer::setScreenSensitive(list, 0, false);
        ConfirmDialogUseCase::showConfirmDialog("Error", "You must select an event to join", "", "OK", list, dialogAnswer, 0);
        return false;
    }
    joined = session;
    VykOnline::sendReserveArena(session.c_str(), nullptr, nullptr);
    return true;
}

VykOnline::LobbyRow* activeSessionEvent() {
    const MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    if (!settings->sessionActive)
        return nullptr;
    return VykOnline::ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", settings->sessionId);
}

std::list<std::string> reservedSessionPlayers() {
    std::list<std::string> names;
    const std::string reserved = MultiplayerSettings::getSingletonPtr()->sessionId;
    VykOnline::PlayerListTable* players = VykOnline::PlayerListTable::getSingletonPtr();
    for (VykOnline::LobbyRow* row = players->first(); row != nullptr; row = players->next()) {
        const char* session = row->getString("SESSION_ID");
        const char* customer = row->getString("CUSTID");
        // Both fields are checked before use, because comparing or building a std::string from a
        // null pointer is undefined. A customer with two rows in the session is listed twice.
        if (session != nullptr && customer != nullptr && reserved == session)
            names.push_back(customer);
    }
    return names;
}

bool acceptReservation(VykApplication::UseCase* list, const std::string& joined, int dialogAnswer,
                       VykApplication::UseCase*& next) {
    next = nullptr;
    MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    // The session asked for takes precedence, because the selection can move to another event
    // whenever the table refills before the hub answers. The id is stored before the row is looked
    // up, so it stays set even when the record error is shown.
    settings->sessionId = joined.empty() ? settings->selectedSessionId : joined;
    VykOnline::LobbyRow* row = VykOnline::ArenaListTable::getSingletonPtr()->findRow("SESSION_ID", settings->sessionId);
    if (row == nullptr) {
        Multiplayer::setScreenSensitive(list, 0, false);
        ConfirmDialogUseCase::showConfirmDialog("record error", "unable to retrieve the record", "", "OK", list,
                                                dialogAnswer, 0);
        return false;
    }
    EventCodes::copyEventSettings(*row, *settings);
    list->hideAllScreens();
    // The skill is read after the copy, so it is the joined event's level and not one left in the
    // settings from before.
    const bool professional = settings->skill == int(EventCodes::Skill::Professional);
    next = ScreenRegistry::get(professional ? screenName<"PlayerVehicleSelectUseCase"> : screenName<"CrewChiefUseCase">);
    return true;
}

} // namespace VykVORNX::EventJoin
