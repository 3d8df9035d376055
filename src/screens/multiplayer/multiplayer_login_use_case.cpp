#include "screens/multiplayer/multiplayer_login_use_case.h"

#include "content/multiplayer_settings.h"
#include "core/events/trigger_event.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "online/net_manager.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "ui/widgets/edit_box.h"

#include <algorithm>
#include <iterator>
#include <cstdio>

namespace VykVORNX {

namespace {

using namespace FrontEndKeys;
using Multiplayer::OnlinePorts;

constexpr int kTabClass = 1;
constexpr int kTabCode = 1;
constexpr const char* kProblemTitle = "Connection problem";
// The hub's refusal of the account's password.
constexpr const char* kIncorrectPassword = "Incorrect Password";
// The account form's own failures: the page could not be reached, read or posted to. Any other
// reason the form hands on is the service's answer to the name and password.
constexpr const char* kFormFailures[] = {"Account Retrieve URL Not Available", "Account Retrieve URL Malformed",
                                         "Account Retrieve Post Failed"};

bool isFormFailure(const std::string& reason) {
    return std::find(std::begin(kFormFailures), std::end(kFormFailures), reason) != std::end(kFormFailures);
}

} // namespace

MultiplayerLoginUseCase* MultiplayerLoginUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new MultiplayerLoginUseCase());
    return s_instance;
}

MultiplayerLoginUseCase::MultiplayerLoginUseCase() : UseCase("MultiplayerLoginUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("CANCEL_LOGIN", kCancelLogin);
    registerTriggerEvent("LOGIN", kLogin);
    registerTriggerEvent("REMEMBER_PASSWORD", kRemember);
    registerTriggerEvent("FORGOT_PASSWORD", kForgot);
    registerTriggerEvent("CREATE_ACCOUNT", kCreateAccount);
    registerTriggerEvent("NAME_STRING", kNameString);
    registerTriggerEvent("PASS_STRING", kPassString);
    registerTriggerEvent("TAB", kTab);
    registerDomainEvent("TOGGLE_REMEMBER", kToggleRemember);
    registerDomainEvent("PERCENTAGE_STRING", kPercentageString);
    registerDomainEvent("PERCENTAGE_VALUE", kPercentageValue);
    registerDomainEvent("SET_NAME", kSetName);
    registerDomainEvent("SET_PASS", kSetPass);
    registerDomainEvent("NAME_ACTIVE", kNameActive);
    registerDomainEvent("PASS_ACTIVE", kPassActive);
    registerDomainEvent("STATUS_STRING", kStatusString);
    for (int percent = 0; percent <= 100; percent += 5) {
        char name[16];
        std::snprintf(name, sizeof name, "VIS_%02d", percent);
        registerDomainEvent(name, kFirstSegment + percent / 5);
    }
    using M = MultiplayerLoginUseCase;
    _stateMachine.addTransition(kRestart, kShown, &M::restart, kShown);
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kCancelLogin, kShown, &M::back, kShown);
    _stateMachine.addTransition(kLogin, kShown, &M::login, kShown);
    _stateMachine.addTransition(kRemember, kShown, &M::toggleRemember, kShown);
    _stateMachine.addTransition(kForgot, kShown, &M::forgotPassword, kShown);
    _stateMachine.addTransition(kCreateAccount, kShown, &M::createAccount, kShown);
    _stateMachine.addTransition(kNameString, kShown, &M::loginOnReturn, kShown);
    _stateMachine.addTransition(kPassString, kShown, &M::loginOnReturn, kShown);
    _stateMachine.addTransition(kTab, kShown, &M::tab, kShown);
    _stateMachine.addTransition(kFail, kShown, &M::fail, kShown);
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kLayout), kLayout, "MultiplayerLoginUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kTabCode, kTabClass, kTab, kKeyDown);
        if (auto* password = dynamic_cast<VykUi::EditBox*>(screen->findWidget("Password_EditBox", false)))
            password->setPasswordMode(true);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

MultiplayerLoginUseCase::~MultiplayerLoginUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void MultiplayerLoginUseCase::onStart() {
    if (!_built) {
        setDone(true);
        return;
    }
    showScreen(0);
    _connecting = true;
    _filledWhileConnecting = false;
    _loginWaiting = false;
    _startAsked = false;
    _startFailed = false;
    _connectFailedPending = false;  // a question of an earlier visit is not asked in this one
    stepConnect();
}

void MultiplayerLoginUseCase::stepConnect() {
    switch (OnlinePorts::get().startLobbyClient()) {
    case VykOnline::ClientStart::kStarting:
        // Asked again next tick; the screen is drawn and Cancel answered meanwhile. The start
        // has read Client.ini by now: the player may type while the service is asked.
        if (!_filledWhileConnecting) {
            _filledWhileConnecting = true;
            setProgress(0);
            fillForm();
            focusNameBox();
        }
        showStatus(_loginWaiting ? kLoginWaitingText : kWaitingText);
        return;
    case VykOnline::ClientStart::kFailed: {
        // Log In pressed, or Retry: the player waits on this answer.
        const bool asked = _startAsked || _loginWaiting;
        _connecting = false;
        _loginWaiting = false;
        setProgress(0);
        // With the form up the player may be typing: a box popping up then took the keys (an N
        // typed in a name answered No and closed the screen). The status line says it, and the
        // form stays; Log In tries again.
        if (_filledWhileConnecting && !asked) {
            _startFailed = true;
            showStatus(kUnreachableText);
            return;
        }
        showStatus("");
        showConnectFailed();
        return;
    }
    case VykOnline::ClientStart::kStarted:
        _connecting = false;
        _startAsked = false;
        showStatus("");
        resetForm(!_filledWhileConnecting);
        if (_loginWaiting) {
            _loginWaiting = false;
            login();
        }
        return;
    }
}

void MultiplayerLoginUseCase::back() {
    // Leaving while the service is asked gives the question up: nothing of it comes back.
    OnlinePorts::get().cancelWebExchange();
    _connecting = false;
    _connectFailedPending = false;
    _loginWaiting = false;
    _startAsked = false;
    _startFailed = false;
    stop();
}

void MultiplayerLoginUseCase::onStop() {
    hideAllScreens();
}

void MultiplayerLoginUseCase::onResume(UseCase* stopped) {
    showScreen(0);
    if (stopped != nullptr && stopped == ConfirmDialogUseCase::findInstance()) {
        VykUi::TriggerEvent* trigger = stopped->getCurrentTriggerEvent();
        if (trigger != nullptr && trigger->_id == ConfirmDialogUseCase::kBack) {
            stop();
            return;
        }
        _connecting = true;
        _filledWhileConnecting = false;
        _startAsked = true;  // Retry, or OK to a problem: the player waits on the outcome
        switch (OnlinePorts::get().startLobbyClient()) {
        case VykOnline::ClientStart::kStarting:
            return;  // stepped from the next tick
        case VykOnline::ClientStart::kFailed:
            // The dialog that just closed is still running its own button's action: a new one
            // made now would take its place under it, so it is asked for at the next tick.
            _connecting = false;
            Multiplayer::setScreenSensitive(this, 0, false);
            _connectFailedPending = true;
            return;
        case VykOnline::ClientStart::kStarted:
            _connecting = false;
            _startAsked = false;
            break;
        }
    }
    if (!_connecting)
        resetForm();
}

void MultiplayerLoginUseCase::tick() {
    if (_connectFailedPending) {
        _connectFailedPending = false;
        showConnectFailed();
    }
    if (_connecting)
        stepConnect();
}

void MultiplayerLoginUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void MultiplayerLoginUseCase::resetForm(bool fill) {
    // The hub link this drops is the form's own doing: its close, reported to the log-in's status
    // callback, showed "The connection was closed by the server" over the form just reset (after a
    // refused log-in's OK). A new log-in registers the callback again.
    VykOnline::clearLobbyStatusCallback();
    VykOnline::disconnectFromHub();
    Multiplayer::setScreenSensitive(this, 0, true);
    if (fill)
        fillForm();
    _nameBoxActive = true;
    setProgress(0);
    focusNameBox();
}

void MultiplayerLoginUseCase::fillForm() {
    _rememberFlag = VykOnline::NetManager::gRememberPassword;
    FrontEnd::sendValue(this, 0, kToggleRemember, _rememberFlag ? 1.0f : 0.0f);
    if (_rememberFlag) {
        FrontEnd::sendText(this, 0, kSetName, VykOnline::NetManager::gCustomerId);
        FrontEnd::sendText(this, 0, kSetPass, VykOnline::NetManager::gPassword);
    }
}

// The form takes keys from the name box on: typed before anything was clicked, the first keys
// of a name were lost. Only one box edits at a time.
void MultiplayerLoginUseCase::focusNameBox() {
    VykUi::Widget* root = getScreen(0);
    if (root == nullptr)
        return;
    auto* name = dynamic_cast<VykUi::EditBox*>(root->findWidget("Name_EditBox", false));
    if (name == nullptr)
        name = dynamic_cast<VykUi::EditBox*>(root->findWidget("UserName_EditBox", false));
    if (name == nullptr)
        return;
    if (auto* password = dynamic_cast<VykUi::EditBox*>(root->findWidget("Password_EditBox", false)))
        password->endEdit();
    name->focus();
    name->beginEdit();
}

void MultiplayerLoginUseCase::showStatus(const char* text) {
    FrontEnd::sendText(this, 0, kStatusString, text);
}

// A refused log-in sent again would only be refused again: the player reads why and goes back to
// the form to type it anew.
void MultiplayerLoginUseCase::showRefused(const std::string& reason) {
    Multiplayer::setScreenSensitive(this, 0, false);
    ConfirmDialogUseCase::showConfirmDialog(kWrongLoginTitle, reason.empty() ? std::string(kWrongLoginText) : reason, "", "OK",
                                            this, kDialogConfirm, 0);
}

void MultiplayerLoginUseCase::showConnectFailed() {
    Multiplayer::setScreenSensitive(this, 0, false);
    ConfirmDialogUseCase::showConfirmDialog("Connect Failed", "Unable to connect. Retry?", "No", "Retry", this,
                                            kDialogConfirm, 0);
}

void MultiplayerLoginUseCase::showProblem(const std::string& message, const std::string& confirmText) {
    Multiplayer::setScreenSensitive(this, 0, false);
    ConfirmDialogUseCase::showConfirmDialog(kProblemTitle, message, "Cancel", confirmText, this, kLogin, 0);
}

std::string MultiplayerLoginUseCase::boxText(const char* name) {
    VykUi::Widget* root = getScreen(0);
    if (root == nullptr)
        return std::string();
    auto* box = dynamic_cast<VykUi::EditBox*>(root->findWidget(name, false));
    return box != nullptr ? box->getText() : std::string();
}

void MultiplayerLoginUseCase::login() {
    if (_startFailed) {
        // The service could not be reached while the form was up: Log In asks it again, and
        // logs in once it answers; a second failure is asked about.
        _startFailed = false;
        _startAsked = true;
        _connecting = true;
        _loginWaiting = true;
        showStatus(kLoginWaitingText);
        stepConnect();
        return;
    }
    if (_connecting) {
        // The service's addresses are still being asked: the log-in runs once they are known.
        _loginWaiting = true;
        showStatus(kLoginWaitingText);
        return;
    }
    VykUi::Widget* root = getScreen(0);
    const bool hasNameBox = root != nullptr && root->findWidget("Name_EditBox", false) != nullptr;
    const std::string name = boxText(hasNameBox ? "Name_EditBox" : "UserName_EditBox");
    const std::string password = boxText("Password_EditBox");
    // The hub compares the first 12 characters only; a longer text cut here would log in with
    // something the player never typed, so it is refused and said.
    if (name.size() > kMaxCredential || password.size() > kMaxCredential) {
        Multiplayer::setScreenSensitive(this, 0, false);
        ConfirmDialogUseCase::showConfirmDialog(kProblemTitle,
                                                "The account name and the password may have at most 12 characters.",
                                                "", "OK", this, kDialogConfirm, 0);
        return;
    }
    MultiplayerSettings* settings = MultiplayerSettings::getSingletonPtr();
    settings->playerName = name;
    settings->password = password;
    settings->rememberPassword = _rememberFlag;
    VykOnline::NetManager::gCustomerId = name;
    VykOnline::NetManager::gPassword = password;
    VykOnline::NetManager::gRememberPassword = settings->rememberPassword;
    OnlinePorts::get().retrieveAccount(name, password, &MultiplayerLoginUseCase::onAccountReply, this);
}

void MultiplayerLoginUseCase::onAccountReply(const char* name, const char* value, void* screen) {
    if (screen != nullptr && name != nullptr)
        static_cast<MultiplayerLoginUseCase*>(screen)->accountReply(name, value != nullptr ? value : "");
}

void MultiplayerLoginUseCase::accountReply(const std::string& name, const std::string& value) {
    if (name == "Error Reason") {
        if (isFormFailure(value))
            showProblem(value, "OK");
        else
            showRefused(value);
    } else if (name == "AcctNumber") {
        addProgress();
        if (!OnlinePorts::get().acceptAccountKey(value)) {
            // A key that does not decode would leave the bar standing at 20 % with no word to
            // the player; the reason is shown as any other account failure is.
            showProblem(value == "EmptyKey" ? "The account has no key." : "The account key sent by the server is not valid.",
                        "OK");
            return;
        }
        VykOnline::setLobbyStatusCallback(&MultiplayerLoginUseCase::onLobbyStatus, this);
    }
}

void MultiplayerLoginUseCase::onLobbyStatus(const char* kind, const char* message, const char*, void* screen) {
    if (screen != nullptr && kind != nullptr)
        static_cast<MultiplayerLoginUseCase*>(screen)->lobbyStatus(kind, message != nullptr ? message : "");
}

void MultiplayerLoginUseCase::lobbyStatus(const std::string& kind, const std::string& message) {
    if (kind == "Error Reason") {
        if (message == kIncorrectPassword)
            showRefused(kWrongLoginText);
        else
            showProblem(message, "OK");
        return;
    }
    if (kind != "Status Reason")
        return;
    addProgress();
    if (message == "Present Arena Select Dialog") {
        setProgress(100);
        hideAllScreens();
        VykOnline::clearLobbyStatusCallback();
        MultiplayerSettings::getSingletonPtr()->sessionActive = true;
        VykOnline::LaneListTable::getSingletonPtr()->clear();
        if (UseCase* select = ScreenRegistry::get(screenName<"MultiplayerNewEventSelectUseCase">))
            select->start();
    } else if (message == "Connection Closed") {
        Multiplayer::setScreenSensitive(this, 0, false);
        setProgress(0);
        showProblem(VykOnline::connectionLostText(VykOnline::lastCloseReason()), "Retry");
    }
}

void MultiplayerLoginUseCase::addProgress() {
    _connectProgress += 20;
    if (_connectProgress < 100)
        setProgress(_connectProgress);
}

void MultiplayerLoginUseCase::setProgress(int percent) {
    for (int id = kFirstSegment; id <= kLastSegment; ++id)
        Multiplayer::sendVisible(this, 0, id, false);
    percent = std::max(0, std::min(100, percent));
    _percentShown = percent;
    for (int id = kFirstSegment + 1; id <= kFirstSegment + percent / 5; ++id)
        Multiplayer::sendVisible(this, 0, id, true);
    if (percent > 0) {
        Multiplayer::sendVisible(this, 0, kFirstSegment, true);
        FrontEnd::sendText(this, 0, kPercentageString, std::to_string(percent) + " %");
    } else {
        _connectProgress = 0;
        FrontEnd::sendText(this, 0, kPercentageString, "");
    }
    FrontEnd::sendValue(this, 0, kPercentageValue, float(percent) * 0.01f);
}

void MultiplayerLoginUseCase::toggleRemember() {
    // The box shows _rememberFlag: the click flips what the player sees, and the setting follows.
    _rememberFlag = !_rememberFlag;
    MultiplayerSettings::getSingletonPtr()->rememberPassword = _rememberFlag;
    FrontEnd::sendValue(this, 0, kToggleRemember, _rememberFlag ? 1.0f : 0.0f);
}

void MultiplayerLoginUseCase::forgotPassword() {
    Multiplayer::setScreenSensitive(this, 0, false);
    ConfirmDialogUseCase::showConfirmDialog("unsupported", "This feature is not yet implemented.", "", "OK", this,
                                            kDialogConfirm, 0);
}

void MultiplayerLoginUseCase::createAccount() {
    hideAllScreens();
    UseCase* account = ScreenRegistry::get(screenName<"MultiplayerCreateAccountUseCase">);
    if (account != nullptr && account->isActive()) {
        VykUi::TriggerEvent event(3);
        account->onTriggerEvent(event);
        return;
    }
    if (UseCase* terms = ScreenRegistry::get(screenName<"TermsOfServiceUseCase">))
        terms->start();
    else
        showScreen(0);
}

// Return in either box logs in, as the Log In button does; leaving a box only reads it.
void MultiplayerLoginUseCase::loginOnReturn() {
    readAndDiscard();
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    const auto* box = event != nullptr ? dynamic_cast<const VykUi::EditBox*>(event->getWidget()) : nullptr;
    if (box != nullptr && box->wasEntered())
        login();
}

void MultiplayerLoginUseCase::readAndDiscard() {
    if (VykUi::TriggerEvent* event = getCurrentTriggerEvent()) {
        try {
            (void)event->getString();
        } catch (const std::string&) {
            // a plain event carries no text: nothing to read
        }
    }
}

void MultiplayerLoginUseCase::tab() {
    Multiplayer::sendSensitive(this, 0, kNameActive, !_nameBoxActive);
    Multiplayer::sendSensitive(this, 0, kPassActive, _nameBoxActive);
    _nameBoxActive = !_nameBoxActive;
}

} // namespace VykVORNX
