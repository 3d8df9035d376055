/*
 * Registers the on-line screens by name and handles the loss of a connection for them.
 * Registration stores lambdas, so the singletons are not built until a lambda is called. A lost
 * connection takes two steps: tellConnectionLost() shows the message, and
 * leaveForLogInWhenHubLost(), polled from the screens' tick(), goes back to the log-in once that
 * message is closed.
 */
#include "screens/multiplayer/multiplayer_screens.h"

#include "online/lobby_client.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/event_lobby_background_use_case.h"
#include "screens/multiplayer/hud_speedcast_use_case.h"
#include "screens/multiplayer/multiplayer_create_account_use_case.h"
#include "screens/multiplayer/multiplayer_create_event_use_case.h"
#include "screens/multiplayer/multiplayer_event_select_use_case.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/multiplayer_login_use_case.h"
#include "screens/multiplayer/multiplayer_new_event_select_use_case.h"
#include "screens/multiplayer/multiplayer_sync_use_case.h"
#include "screens/multiplayer/small_screens.h"
#include "screens/multiplayer/terms_of_service_use_case.h"

namespace VykVORNX {

// The strings are the lookup keys that other screens pass to ScreenRegistry::get(), so a renamed
// entry must be renamed there too.
void registerMultiplayerScreens() {
    ScreenRegistry::add("EventLobbyBackgroundUseCase", [] { return EventLobbyBackgroundUseCase::getInstance(); });
    ScreenRegistry::add("MultiplayerCreateEventUseCase", [] { return MultiplayerCreateEventUseCase::getInstance(); });
    ScreenRegistry::add("MultiplayerEventSelectUseCase", [] { return MultiplayerEventSelectUseCase::getInstance(); });
    ScreenRegistry::add("MultiplayerLoginUseCase", [] { return MultiplayerLoginUseCase::getInstance(); });
    ScreenRegistry::add("MultiplayerCreateAccountUseCase", [] { return MultiplayerCreateAccountUseCase::getInstance(); });
    ScreenRegistry::add("MultiplayerNewEventSelectUseCase", [] { return MultiplayerNewEventSelectUseCase::getInstance(); });
    ScreenRegistry::add("MultiplayerSyncUseCase", [] { return MultiplayerSyncUseCase::getInstance(); });
    ScreenRegistry::add("HUDSpeedcastUseCase", [] { return HUDSpeedcastUseCase::getInstance(); });
    ScreenRegistry::add("HUDChatUseCase", [] { return HUDChatUseCase::getInstance(); });
    ScreenRegistry::add("PasswordGetHintUseCase", [] { return PasswordGetHintUseCase::getInstance(); });
    ScreenRegistry::add("PasswordHintUseCase", [] { return PasswordHintUseCase::getInstance(); });
    ScreenRegistry::add("TermsOfServiceUseCase", [] { return TermsOfServiceUseCase::getInstance(); });
}

// Returns true just when it has unwound to the log-in screen, which tells the caller to leave its
// own tick at once.
bool Multiplayer::leaveForLogInWhenHubLost() {
    const std::function<bool()>& lost = OnlinePorts::get().hubLost;
    // The port is a std::function that may be unset, and calling an empty one would throw; unset
    // counts as not lost.
    if (!lost || !lost())
        return false;
    // The message about the lost link comes first; the screen below leaves once it has closed.
    if (const ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance(); dialog != nullptr && dialog->isActive())
        return false;
    VykApplication::UseCase* login = ScreenRegistry::get(screenName<"MultiplayerLoginUseCase">);
    // Unwinding needs the log-in screen to be active below; if it is not, there is nothing to stop
    // at and the current screen stays.
    if (login == nullptr || !login->isActive())
        return false;
    VykApplication::UseCase::stopUntil(login);
    return true;
}

// The connection kind is unnamed because the text depends on the reason alone. The dialog gets a
// null receiver, so closing it sends no event to a screen; the later polling does the leaving.
void tellConnectionLost(int, const std::string& gameReason) {
    const std::string text = VykOnline::connectionLostText(gameReason);
    FrontEndServices::serviceLog()("Connection problem: " + text + "\n");
    ConfirmDialogUseCase::showConfirmDialog("Connection problem", text, "", "OK", nullptr, 0, 0);
}

} // namespace VykVORNX
