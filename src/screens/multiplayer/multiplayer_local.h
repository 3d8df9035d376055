#pragma once
// What the multiplayer screens do the same way: the widget-side events they send (visibility,
// sensitivity, string lists), the sensitivity of a whole screen, and the calls into on-line play
// that reach the network, gathered so a test can stand in for the service.

#include "core/usecase/hook_table.h"
#include "online/lobby_client.h"
#include "online/web_forms.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace VykUi {
class ChatItem;
}

namespace VykVORNX::Multiplayer {

inline void sendVisible(VykApplication::UseCase* owner, int screen, int domainId, bool show) {
    owner->sendDomainEvent(screen, VykUi::DomainVisibleEvent(domainId, show ? 1 : 0));
}

inline void sendSensitive(VykApplication::UseCase* owner, int screen, int domainId, bool sensitive) {
    owner->sendDomainEvent(screen, VykUi::DomainSensitiveEvent(domainId, sensitive));
}

inline void sendList(VykApplication::UseCase* owner, int screen, int domainId, std::list<std::string> texts) {
    owner->sendDomainEvent(screen, VykUi::DomainStringListEvent(domainId, std::move(texts)));
}

inline void setScreenSensitive(VykApplication::UseCase* owner, int screen, bool sensitive) {
    if (VykUi::Widget* root = owner->getScreen(screen))
        root->setSensitive(sensitive, false);
}

// A chat pane on a screen: its output area from the frame `outputFrame`, its input area and font
// from `inputFrame` (both looked up under `searchRoot`; a missing one leaves its area empty),
// bound to the chat manager. deleteChatPane unbinds and deletes one and empties the pointer.
VykUi::ChatItem* createChatPane(VykApplication::UseCase* owner, VykUi::Widget* searchRoot, const char* inputFrame,
                                const char* outputFrame);
void deleteChatPane(VykUi::ChatItem*& pane);

// The hub's link is gone (and the player told, once the message has closed): an on-line screen
// that offers the event selection, the event rooms or the reservation hands the player back to
// the log-in screen, where a lost hub link leaves him, instead of offering a race on a dead hub.
// True when it did (the screen is no longer on top). Called from the screens' ticks only: a stop
// from inside a resume would run within the stop of the screens above, which then went on past
// the log-in screen.
bool leaveForLogInWhenHubLost();

// The services of on-line play that leave the process, set by the game's composition root to
// the on-line client's calls; tests put their own in their place.
struct OnlinePorts {
    // Starts the on-line client a step at a time (one call a tick, kStarting until it is over),
    // or reports whether the running one has its network.
    std::function<VykOnline::ClientStart()> startLobbyClient;
    // Gives up the web exchange under way (the client's start, a form): its answer reaches
    // nobody.
    std::function<void()> cancelWebExchange;
    // Runs the account retrieval form, handing every reply item to the callback (on a later
    // tick: the form runs on a worker while the screen stays drawn).
    std::function<void(const std::string& name, const std::string& password, VykOnline::FormReplyCallback, void*)>
        retrieveAccount;
    // Takes the account key the service sent: true when it decodes; then the log-in is stored
    // and the hub connection requested.
    std::function<bool(const std::string& key)> acceptAccountKey;
    // Posts the account creation form's fields, handing every reply item to the callback (on a
    // later tick).
    std::function<void(const std::vector<std::pair<std::string, std::string>>& fields, VykOnline::FormReplyCallback,
                       void*)>
        createAccount;
    // Posts the event creation form's fields, handing every reply item to the callback (on a
    // later tick).
    std::function<void(const std::vector<std::pair<std::string, std::string>>& fields, VykOnline::FormReplyCallback,
                       void*)>
        createEvent;
    // Takes a new account's key: true when it decodes; then the name (not the password) is
    // stored as the remembered log-in.
    std::function<bool(const std::string& name, const std::string& password, const std::string& key)> storeNewAccount;

    // A lobby command to the hub ("VEHICLE_SELECTION", "READY", "START_EVENT",
    // "EJECT_COMPETITOR", "STAGE", "PITS"): true when handed to the hub connection.
    std::function<bool(const std::string& command, const std::string& argument)> sendLobbyCommand;
    // True once the running on-line client has lost its link to the hub.
    std::function<bool()> hubLost;

    template <class Visit>
    void forEachHook(Visit&& visit) {
        visit("startLobbyClient", startLobbyClient);
        visit("cancelWebExchange", cancelWebExchange);
        visit("retrieveAccount", retrieveAccount);
        visit("acceptAccountKey", acceptAccountKey);
        visit("createAccount", createAccount);
        visit("createEvent", createEvent);
        visit("storeNewAccount", storeNewAccount);
        visit("sendLobbyCommand", sendLobbyCommand);
        visit("hubLost", hubLost);
    }
    static OnlinePorts& get();
};

} // namespace VykVORNX::Multiplayer
