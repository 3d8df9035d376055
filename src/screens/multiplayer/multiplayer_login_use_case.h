#pragma once
// The multiplayer log-in screen, entry of the on-line front end. The player types an account name
// and a password and logs in: the account query (a web form) gives the account key, then the hub
// connection reports its steps one by one until the hub presents its arena selection, when the
// event selection screen is started on top of this one. A progress bar of 21 segments follows
// the log-in, 20 % for the account reply and for every hub status report.
//
//   event                      action                          (one state, 0)
//   1                          run onStart again
//   2 BACK, 4 CANCEL_LOGIN     stop (back to the main menu)
//   3 (dialog confirm)         nothing
//   5 LOGIN                    log in with the texts in the boxes
//   7 REMEMBER_PASSWORD        toggle the remember flag
//   8 FORGOT_PASSWORD          the not-implemented notice
//   9 CREATE_ACCOUNT           the terms of service, or tell the account screen
//   10 NAME_STRING, 11 PASS_STRING   by Return in the box: log in; else nothing
//   12 TAB                     switch the active box
//   13                         fail (the subsystem stops the screen)
//
// The hub takes names and passwords of at most 12 characters: a longer text is refused with a
// message rather than cut, and a password is never shown or logged.
//
// While the on-line service is first asked for its addresses (a web request that may take up to
// a minute) the form is filled and usable and a status line says the screen is waiting; Log In
// pressed then is kept and runs once the answer has come. The name box holds the keys from the
// start. A service that cannot be reached once the form is up is said on the status line, not in
// a box that would take the keys the player is typing; Log In then tries again, and its failure
// is asked about ("Connect Failed", Retry or No).
//
// A log-in refused is one answer wherever it is refused: the account page's own reason (the
// service's text, say "Unknown account or password") and the hub's wrong password each show
// "LOG IN REFUSED" with OK, which goes back to the form; nothing is sent again. The account
// page that cannot be reached, and the hub's other errors, are connection problems whose OK
// logs in again.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <string>

namespace VykVORNX {

class MultiplayerLoginUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kRestart = 1, kBack = 2, kDialogConfirm = 3, kCancelLogin = 4, kLogin = 5, kRemember = 7, kForgot = 8,
        kCreateAccount = 9, kNameString = 10, kPassString = 11, kTab = 12, kFail = 13
    };
    enum States { kShown = 0 };
    enum Domain {
        kToggleRemember = 1, kPercentageString = 2, kPercentageValue = 3, kSetName = 4, kSetPass = 5, kNameActive = 6,
        kPassActive = 7, kFirstSegment = 8, kLastSegment = 28, kStatusString = 29
    };
    static constexpr const char* kWaitingText = "Waiting for the on-line service...";
    static constexpr const char* kLoginWaitingText = "Waiting for the on-line service: you are logged in once it answers.";
    static constexpr const char* kWrongLoginTitle = "Log in refused";
    static constexpr const char* kWrongLoginText = "The account name or the password is wrong.";
    static constexpr const char* kUnreachableText = "The on-line service could not be reached. Log In tries again.";
    static constexpr std::size_t kMaxCredential = 12;
    static constexpr const char* kLayout = "Data\\Screens\\MultiplayerLogin.sdf";

    static MultiplayerLoginUseCase* getInstance();
    static MultiplayerLoginUseCase* findInstance() { return s_instance; }
    ~MultiplayerLoginUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* stopped) override;
    void tick() override;
    void handleEvent(int id) override;

    void setProgress(int percent);
    static void onAccountReply(const char* name, const char* value, void* screen);
    static void onLobbyStatus(const char* kind, const char* message, const char* protocolName, void* screen);

    int getPercentShown() const { return _percentShown; }
    int getConnectProgress() const { return _connectProgress; }
    bool getRememberFlag() const { return _rememberFlag; }
    bool isNameBoxActive() const { return _nameBoxActive; }
    bool isLoginWaiting() const { return _loginWaiting; }

private:
    MultiplayerLoginUseCase();

    void restart() { onStart(); }
    void back();
    void nothing() {}
    void login();
    void stepConnect();
    void toggleRemember();
    void forgotPassword();
    void createAccount();
    void readAndDiscard();
    void loginOnReturn();
    void tab();
    void fail() { setDone(true); }

    // `fill`: the remember flag and the remembered log-in go into the form (not when the form
    // was filled while the service was asked: the player may have typed since).
    void resetForm(bool fill = true);
    void fillForm();
    void focusNameBox();
    void showStatus(const char* text);
    // The refusal box; `reason`: what the refusing side said.
    void showRefused(const std::string& reason);
    void showConnectFailed();
    void showProblem(const std::string& message, const std::string& confirmText);
    void accountReply(const std::string& name, const std::string& value);
    void lobbyStatus(const std::string& kind, const std::string& message);
    void addProgress();
    std::string boxText(const char* name);

    inline static MultiplayerLoginUseCase* s_instance = nullptr;

    bool _built = false;
    bool _rememberFlag = false;
    int _percentShown = 0;
    int _connectProgress = 0;
    bool _nameBoxActive = true;
    bool _connectFailedPending = false;  // "Connect Failed" again, at the next tick
    bool _connecting = false;            // the client's start is under way, stepped every tick
    bool _filledWhileConnecting = false; // the form was filled once the start had read Client.ini
    bool _loginWaiting = false;          // Log In was pressed during the start: it runs at its end
    bool _startAsked = false;            // the player waits on the start (Log In, Retry): a failure is asked about
    bool _startFailed = false;           // the start failed with the form up: said on the status line
    VykApplication::StateMachine<Events, 14, States, 2, MultiplayerLoginUseCase> _stateMachine;
};

} // namespace VykVORNX
