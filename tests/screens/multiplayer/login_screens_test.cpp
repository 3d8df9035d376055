// The log-in and terms screens on their shipped layouts with the network replaced: the progress
// bar's segments, text and value; the account reply and hub reports moving it; the refusals the
// player must be told of; remember-password; the agreement text.

#include "../frontend/option_screens_test_support.h"
#include "multiplayer_test_support.h"

#include "content/multiplayer_settings.h"
#include "online/lobby_client.h"
#include "online/net_manager.h"
#include "online/wocket.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/multiplayer_login_use_case.h"
#include "screens/multiplayer/multiplayer_screens.h"
#include "screens/multiplayer/terms_of_service_use_case.h"
#include "support/faked_hooks.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"

#include <string>
#include <vector>

namespace {

using VykMultiplayerTest::StubScreen;
using VykApplication::UseCase;
using VykOnline::NetManager;
using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::MultiplayerLoginUseCase;
using VykVORNX::MultiplayerSettings;
using VykVORNX::TermsOfServiceUseCase;
using VykVORNX::Multiplayer::OnlinePorts;

class LoginScreens : public VykFrontEndTest::ScreenTest {
    // The settings the lobby client changes, which the game's root connects: fakes here.
    VykTest::FakedHooks<VykOnline::LobbySettingsHooks> _lobbySettings{VykOnline::lobbySettingsHooks()};
protected:
    // The on-line calls the screens make, fakes unless the test sets its own.
    VykTest::FakedHooks<OnlinePorts> onlinePorts{OnlinePorts::get()};
    void SetUp() override {
        ScreenTest::SetUp();
        NetManager::gCustomerId.clear();
        NetManager::gPassword.clear();
        NetManager::gRememberPassword = false;
        OnlinePorts& ports = OnlinePorts::get();
        ports.startLobbyClient = [this] {
            ++startSteps;
            return startSteps <= pendingSteps ? VykOnline::ClientStart::kStarting
                   : clientStarts             ? VykOnline::ClientStart::kStarted
                                              : VykOnline::ClientStart::kFailed;
        };
        ports.cancelWebExchange = [this] { ++cancels; };
        ports.retrieveAccount = [this](const std::string& name, const std::string& password,
                                       VykOnline::FormReplyCallback callback, void* context) {
            queried.push_back(name + "/" + password);
            for (const auto& [item, value] : replies)
                callback(item.c_str(), value.c_str(), context);
        };
        ports.acceptAccountKey = [this](const std::string& key) {
            keys.push_back(key);
            return key == "GOODKEY";
        };
        selection = new StubScreen("MultiplayerNewEventSelectUseCase");
        _useCases->registerUseCase(selection);
        VykVORNX::ScreenRegistry::add("MultiplayerNewEventSelectUseCase", [this] { return selection; });
        VykVORNX::ScreenRegistry::add("TermsOfServiceUseCase", [] { return TermsOfServiceUseCase::getInstance(); });
    }
    void TearDown() override {
        VykOnline::clearLobbyStatusCallback();
        delete MultiplayerLoginUseCase::findInstance();
        delete TermsOfServiceUseCase::findInstance();
        delete ConfirmDialogUseCase::findInstance();
        NetManager::gCustomerId.clear();
        NetManager::gPassword.clear();
        NetManager::gRememberPassword = false;
        ScreenTest::TearDown();
    }
    MultiplayerLoginUseCase* startLogin() {
        MultiplayerLoginUseCase* login = MultiplayerLoginUseCase::getInstance();
        login->start();
        update();
        return login;
    }
    void type(MultiplayerLoginUseCase* login, const std::string& name, const std::string& password) {
        widget<VykUi::EditBox>(login, "Name_EditBox")->setText(name);
        widget<VykUi::EditBox>(login, "Password_EditBox")->setText(password);
    }
    // The bar as the player sees it: the lit segments' percentages, the text and the value.
    struct Bar {
        std::vector<int> segments;
        std::string text;
        float value;
    };
    Bar bar(MultiplayerLoginUseCase* login) {
        Bar shown{{}, widget<VykUi::TextLine>(login, "Percentage")->getText(),
                  widget<VykUi::ProgressBar>(login, "Progress")->getValue()};
        for (int p = 0; p <= 100; p += 5) {
            char name[16];
            std::snprintf(name, sizeof name, "Segment%02d", p);
            if (widget<VykUi::Widget>(login, name)->isVisible())
                shown.segments.push_back(p);
        }
        return shown;
    }
    // A dialog button, as its widget hands the press over.
    void press(int id) {
        VykUi::TriggerEvent event(id);
        ConfirmDialogUseCase::findInstance()->onTriggerEvent(event);
    }
    std::string dialogMessage() {
        ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
        if (dialog == nullptr || !dialog->isActive())
            return "(no dialog)";
        auto* message = widget<VykUi::TextBox>(dialog, "Message", dialog->getScreenId());
        return message ? message->getText() : "(no message line)";
    }

    bool clientStarts = true;
    int pendingSteps = 0;  // steps of the start that find it still under way
    int startSteps = 0;
    int cancels = 0;
    std::vector<std::pair<std::string, std::string>> replies;
    std::vector<std::string> queried;
    std::vector<std::string> keys;
    StubScreen* selection = nullptr;
};

TEST_F(LoginScreens, TheLayoutsUseOnlyNamesTheirScreensKnow) {
    EXPECT_TRUE(layoutNames("Data\\Screens\\MultiplayerLogin.sdf", MultiplayerLoginUseCase::getInstance()).unknown.empty());
    EXPECT_TRUE(layoutNames("Data\\Screens\\TermsService.sdf", TermsOfServiceUseCase::getInstance()).unknown.empty());
}

TEST_F(LoginScreens, TheBarLightsEverySegmentUpToThePercentage) {
    MultiplayerLoginUseCase* login = startLogin();
    struct Case {
        int percent;
        std::vector<int> segments;
        const char* text;
        float value;
    };
    const std::vector<int> all = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
    for (const Case& c : std::vector<Case>{{-5, {}, "", 0.0f},
                                           {0, {}, "", 0.0f},
                                           {4, {0}, "4 %", 0.04f},
                                           {5, {0, 5}, "5 %", 0.05f},
                                           {37, {0, 5, 10, 15, 20, 25, 30, 35}, "37 %", 0.37f},
                                           {250, all, "100 %", 1.0f}}) {
        login->setProgress(c.percent);
        const Bar shown = bar(login);
        EXPECT_EQ(shown.segments, c.segments) << c.percent;
        EXPECT_EQ(shown.text, c.text) << c.percent;
        EXPECT_FLOAT_EQ(shown.value, c.value) << c.percent;
    }
}

TEST_F(LoginScreens, EachHubReportAddsTwentyAndTheArenaSelectionShowsAHundredAndStartsTheEventSelection) {
    MultiplayerLoginUseCase* login = startLogin();
    type(login, "racer", "secret");
    replies = {{"AcctNumber", "GOODKEY"}};
    login->handleEvent(MultiplayerLoginUseCase::kLogin);
    EXPECT_EQ(queried, (std::vector<std::string>{"racer/secret"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"GOODKEY"}));
    EXPECT_EQ(NetManager::gCustomerId, "racer");
    EXPECT_EQ(bar(login).text, "20 %");
    for (const char* expected : {"40 %", "60 %", "80 %"}) {
        MultiplayerLoginUseCase::onLobbyStatus("Status Reason", "Hub step", "", login);
        EXPECT_EQ(bar(login).text, expected);
    }
    MultiplayerLoginUseCase::onLobbyStatus("Status Reason", "Hub step", "", login);  // 100: not shown
    EXPECT_EQ(bar(login).text, "80 %");
    EXPECT_EQ(selection->starts, 0);
    MultiplayerLoginUseCase::onLobbyStatus("Status Reason", "Present Arena Select Dialog", "", login);
    EXPECT_EQ(login->getPercentShown(), 100);
    EXPECT_EQ(selection->starts, 1);
    EXPECT_TRUE(MultiplayerSettings::getSingletonPtr()->sessionActive);
    EXPECT_FALSE(login->isStopped());
}

TEST_F(LoginScreens, ARefusedAccountKeyIsSaidInsteadOfLeavingTheBarAtTwentyWithoutAWord) {
    MultiplayerLoginUseCase* login = startLogin();
    type(login, "racer", "secret");
    replies = {{"AcctNumber", "not a key"}};
    login->handleEvent(MultiplayerLoginUseCase::kLogin);
    EXPECT_EQ(dialogMessage(), "The account key sent by the server is not valid.");
    EXPECT_FALSE(login->getScreen(0)->isSensitive());
}

// The account page that could not be reached, and a hub error other than the password's, are
// connection problems: the reason is shown and OK logs in again.
TEST_F(LoginScreens, AnAccountPageOrHubFailureShowsItsReasonAndOkLogsInAgain) {
    for (const bool fromHub : {false, true}) {
        SCOPED_TRACE(fromHub ? "hub" : "account form");
        queried.clear();
        MultiplayerLoginUseCase* login = startLogin();
        type(login, "racer", "secret");
        replies = {{fromHub ? "AcctNumber" : "Error Reason", fromHub ? "GOODKEY" : "Account Retrieve Post Failed"}};
        login->handleEvent(MultiplayerLoginUseCase::kLogin);
        if (fromHub)
            MultiplayerLoginUseCase::onLobbyStatus("Error Reason", "Account In Use", "", login);
        EXPECT_EQ(dialogMessage(), fromHub ? "Account In Use" : "Account Retrieve Post Failed");
        EXPECT_EQ(ConfirmDialogUseCase::findInstance()->getTitle(), "CONNECTION PROBLEM");
        update();
        press(ConfirmDialogUseCase::kConfirm);
        EXPECT_EQ(queried.size(), 2u);
        update();
        login->stop();
        update();
    }
}

// A refused log-in was shown as a connection problem whose OK sent the same log-in again, to be
// refused again; the account page's refusal came so ("Unknown account or password", the service's
// own words) while only the hub's reached the refusal box. Both are one answer: LOG IN REFUSED
// with the refusing side's words and OK alone, which takes the player back to the form, its name
// box taking the keys, with nothing sent.
TEST_F(LoginScreens, ARefusedLogInIsSaidAsSuchWhereverItIsRefusedAndOkGoesBackToTheForm) {
    for (const bool fromHub : {false, true}) {
        SCOPED_TRACE(fromHub ? "hub" : "account form");
        queried.clear();
        MultiplayerLoginUseCase* login = startLogin();
        type(login, "racer", "wrong");
        replies = {{fromHub ? "AcctNumber" : "Error Reason", fromHub ? "GOODKEY" : "Unknown account or password"}};
        login->handleEvent(MultiplayerLoginUseCase::kLogin);
        if (fromHub)
            MultiplayerLoginUseCase::onLobbyStatus("Error Reason", "Incorrect Password", "", login);
        ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getTitle(), "LOG IN REFUSED");
        EXPECT_EQ(dialogMessage(), fromHub ? "The account name or the password is wrong." : "Unknown account or password");
        EXPECT_EQ(dialog->getScreenId(), 1) << "one button: OK";
        update();
        press(ConfirmDialogUseCase::kConfirm);
        update();
        EXPECT_EQ(queried.size(), 1u) << "the refused log-in was sent again";
        EXPECT_EQ(top(), login);
        EXPECT_TRUE(login->getScreen(0)->isSensitive());
        EXPECT_TRUE(widget<VykUi::EditBox>(login, "Name_EditBox")->isEditing());
        EXPECT_FALSE(widget<VykUi::EditBox>(login, "Password_EditBox")->isEditing());
        // The reset drops the hub link; its close is the form's doing, and was once shown as "The
        // connection was closed by the server" over the form.
        VykOnline::dispatchSocketMessage(0, 32, 0);
        EXPECT_EQ(dialogMessage(), "(no dialog)");
        login->stop();
        update();
    }
}

// Return in the password box did not log in (no request was sent): Return in either box does
// what Log In does; leaving a box (Tab, a click elsewhere) sends nothing.
TEST_F(LoginScreens, ReturnInABoxLogsInAndLeavingItDoesNot) {
    MultiplayerLoginUseCase* login = startLogin();
    type(login, "racer", "secret");
    auto* password = widget<VykUi::EditBox>(login, "Password_EditBox");
    password->beginEdit();
    VykUi::KeyboardInputEvent leave(0);
    password->disarm(leave);  // the text raised on leaving the box
    for (VykUi::TriggerEvent* trigger : leave.triggers)
        login->onTriggerEvent(*trigger);
    EXPECT_TRUE(queried.empty());
    password->beginEdit();
    VykUi::KeyboardInputEvent enter(0);
    enter.keyIndex = VykUi::EditBox::kEnter;
    enter.value = 1;
    password->handleInput(enter, true);
    ASSERT_FALSE(enter.triggers.empty());
    for (VykUi::TriggerEvent* trigger : enter.triggers)
        login->onTriggerEvent(*trigger);
    EXPECT_EQ(queried, std::vector<std::string>{"racer/secret"});
}

TEST_F(LoginScreens, ANameOrPasswordOverTwelveCharactersIsRefusedWithAMessageNotCut) {
    MultiplayerLoginUseCase* login = startLogin();
    for (const auto& [name, password] : std::vector<std::pair<std::string, std::string>>{
             {"fifteen_letters", "secret"}, {"racer", "thirteenchars"}}) {
        widget<VykUi::EditBox>(login, "Name_EditBox")->setText("");
        auto* nameBox = widget<VykUi::EditBox>(login, "Name_EditBox");
        auto* passBox = widget<VykUi::EditBox>(login, "Password_EditBox");
        // The layout's boxes hold 12; the check stands for a layout that lets more through.
        nameBox->setMaxLength(32);
        passBox->setMaxLength(32);
        type(login, name, password);
        login->handleEvent(MultiplayerLoginUseCase::kLogin);
        EXPECT_TRUE(queried.empty()) << name;
        EXPECT_EQ(NetManager::gCustomerId, "") << name;
        EXPECT_EQ(dialogMessage(), "The account name and the password may have at most 12 characters.");
        press(ConfirmDialogUseCase::kBack);
        update();
    }
}

TEST_F(LoginScreens, ConnectionClosedMovesTheCounterFirstThenShowsZeroAndAsks) {
    MultiplayerLoginUseCase* login = startLogin();
    login->setProgress(40);
    MultiplayerLoginUseCase::onLobbyStatus("Status Reason", "Hub step", "", login);
    EXPECT_EQ(login->getConnectProgress(), 20);  // setProgress(40) does not set the counter: 0 + 20
    MultiplayerLoginUseCase::onLobbyStatus("Status Reason", "Connection Closed", "", login);
    EXPECT_EQ(login->getPercentShown(), 0);
    EXPECT_EQ(login->getConnectProgress(), 0);
    EXPECT_EQ(dialogMessage(), "The connection was closed by the server");
}

// Once logged in, no screen listened for the hub's close: a lost link is now told over whatever
// screen is shown; during the log-in the screen's own offer to retry stands.
TEST_F(LoginScreens, ALostLinkIsToldAndTheLogInScreensOwnOfferStands) {
    MultiplayerLoginUseCase* login = startLogin();
    VykVORNX::tellConnectionLost(VykOnline::Wocket::kHub, "");
    ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTitle(), "CONNECTION PROBLEM");  // the dialog shows titles in capitals
    EXPECT_EQ(dialogMessage(), "The connection was closed by the server");
    EXPECT_EQ(dialog->getTarget(), nullptr);
    press(ConfirmDialogUseCase::kConfirm);
    update();
    MultiplayerLoginUseCase::onLobbyStatus("Status Reason", "Connection Closed", "", login);
    VykVORNX::tellConnectionLost(VykOnline::Wocket::kHub, "");
    EXPECT_EQ(ConfirmDialogUseCase::findInstance()->getTarget(), login);  // the retry, not the notice
}

TEST_F(LoginScreens, RememberedLogInFillsTheBoxesAndThePasswordIsShownAsStars) {
    NetManager::gRememberPassword = false;
    NetManager::gCustomerId = "racer";
    NetManager::gPassword = "secret";
    MultiplayerLoginUseCase* login = startLogin();
    EXPECT_EQ(widget<VykUi::EditBox>(login, "Name_EditBox")->getText(), "");
    EXPECT_FALSE(widget<VykUi::CheckBox>(login, "Remember")->isChecked());
    EXPECT_TRUE(widget<VykUi::EditBox>(login, "Password_EditBox")->isPasswordMode());
    login->stop();
    update();

    NetManager::gRememberPassword = true;
    login = startLogin();
    EXPECT_EQ(widget<VykUi::EditBox>(login, "Name_EditBox")->getText(), "racer");
    EXPECT_EQ(widget<VykUi::EditBox>(login, "Password_EditBox")->getText(), "secret");
    EXPECT_TRUE(widget<VykUi::CheckBox>(login, "Remember")->isChecked());

    // The first click on the ticked box clears it (it once flipped a setting the box never
    // showed, so the first click did nothing); the log-in takes what the box shows.
    MultiplayerSettings::getSingletonPtr()->rememberPassword = false;
    for (const bool ticked : {false, true, false}) {
        login->handleEvent(MultiplayerLoginUseCase::kRemember);
        EXPECT_EQ(widget<VykUi::CheckBox>(login, "Remember")->isChecked(), ticked);
        EXPECT_EQ(MultiplayerSettings::getSingletonPtr()->rememberPassword, ticked);
    }
    login->handleEvent(MultiplayerLoginUseCase::kLogin);
    EXPECT_FALSE(NetManager::gRememberPassword);
}

TEST_F(LoginScreens, NoClientMeansConnectFailedAndNoClosesTheLogInToo) {
    clientStarts = false;
    MultiplayerLoginUseCase* login = startLogin();
    EXPECT_EQ(dialogMessage(), "Unable to connect. Retry?");
    update();
    press(ConfirmDialogUseCase::kBack);
    update();
    update();
    EXPECT_TRUE(login->isStopped());
}

// Log In while the service cannot be reached, Connect Failed, No: the form was left greyed behind
// the question, and the next visit's form came up with its labels gone and every button and key
// dead while the service was asked again. Each visit's form takes input, and Escape leaves it.
TEST_F(LoginScreens, AfterConnectFailedAndNoTheNextVisitsFormTakesInput) {
    constexpr int kEscapeKey = 0;
    clientStarts = false;
    pendingSteps = 1;
    MultiplayerLoginUseCase* login = startLogin();
    type(login, "racer", "pw");
    login->handleEvent(MultiplayerLoginUseCase::kLogin);
    update();
    ASSERT_EQ(dialogMessage(), "Unable to connect. Retry?");
    EXPECT_FALSE(login->getScreen(0)->isSensitive()) << "greyed behind the question";
    press(ConfirmDialogUseCase::kBack);
    update();
    ASSERT_TRUE(login->isStopped());

    startSteps = 0;
    pendingSteps = 1000;  // the service is asked for the whole visit
    login = startLogin();
    update();
    EXPECT_EQ(top(), login);
    EXPECT_TRUE(login->getScreen(0)->isVisible());
    EXPECT_TRUE(login->getScreen(0)->isSensitive());
    EXPECT_TRUE(widget<VykUi::Widget>(login, "Name_EditBox")->isSensitive());
    key(kEscapeKey);
    update();
    EXPECT_TRUE(login->isStopped()) << "Escape leaves the form";
}

// The default hub that cannot be reached failed a second after the form came up, and its box
// took the keys being typed (an N in a name answered No and closed the screen). With the form up
// the failure is said on the status line and the form keeps its keys; Log In asks the service
// again and its failure, asked for, is the Connect Failed question, whose Retry brings the form.
TEST_F(LoginScreens, AServiceLostWhileTheFormIsUpIsSaidOnTheFormAndLogInTriesAgain) {
    clientStarts = false;
    pendingSteps = 2;
    MultiplayerLoginUseCase* login = startLogin();
    for (int tick = 0; tick < 3; ++tick)
        update();
    EXPECT_EQ(dialogMessage(), "(no dialog)");
    EXPECT_EQ(top(), login);
    EXPECT_TRUE(login->getScreen(0)->isSensitive());
    EXPECT_TRUE(widget<VykUi::EditBox>(login, "Name_EditBox")->isEditing()) << "the keys still go to the name";
    EXPECT_EQ(widget<VykUi::TextLine>(login, "Status")->getText(), MultiplayerLoginUseCase::kUnreachableText);
    type(login, "racer", "secret");
    login->handleEvent(MultiplayerLoginUseCase::kLogin);
    EXPECT_TRUE(queried.empty());
    EXPECT_EQ(dialogMessage(), "Unable to connect. Retry?");
    clientStarts = true;
    update();
    press(ConfirmDialogUseCase::kConfirm);  // Retry
    update();
    EXPECT_EQ(top(), login);
    EXPECT_TRUE(login->getScreen(0)->isSensitive());
    EXPECT_EQ(widget<VykUi::TextLine>(login, "Status")->getText(), "");
    login->handleEvent(MultiplayerLoginUseCase::kLogin);
    EXPECT_EQ(queried, std::vector<std::string>{"racer/secret"});
    login->stop();
    update();

    // Log In pressed while the service is still asked: its failure is the question too.
    clientStarts = false;
    startSteps = 0;
    login = startLogin();
    login->handleEvent(MultiplayerLoginUseCase::kLogin);
    for (int tick = 0; tick < 3; ++tick)
        update();
    EXPECT_EQ(dialogMessage(), "Unable to connect. Retry?");
}

// A web site that stalls once froze the game for a minute with no frame drawn: the service is
// asked a step a tick while the screen stays up, Log In waits for it, and Escape or Cancel gives
// the question up at once.
TEST_F(LoginScreens, WhileTheServiceIsAskedTheScreenStaysAndLeavingGivesTheQuestionUp) {
    for (const int leave : {int(MultiplayerLoginUseCase::kBack), int(MultiplayerLoginUseCase::kCancelLogin)}) {
        pendingSteps = 1000;
        startSteps = 0;
        cancels = 0;
        MultiplayerLoginUseCase* login = startLogin();
        for (int tick = 0; tick < 10; ++tick)
            update();
        EXPECT_GT(startSteps, 10) << "stepped every tick";
        EXPECT_EQ(top(), login);
        EXPECT_EQ(dialogMessage(), "(no dialog)");
        type(login, "racer", "secret");
        login->handleEvent(MultiplayerLoginUseCase::kLogin);
        EXPECT_TRUE(queried.empty()) << "no log-in before the service is known";
        EXPECT_EQ(widget<VykUi::TextLine>(login, "Status")->getText(), MultiplayerLoginUseCase::kLoginWaitingText);
        login->handleEvent(leave);
        update();
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(login->isStopped());
        const int steps = startSteps;
        update();
        EXPECT_EQ(startSteps, steps) << "nothing asked after leaving";
    }
    // Once the answer comes, the form is ready and Log In asks for the account.
    pendingSteps = 3;
    startSteps = 0;
    MultiplayerLoginUseCase* login = startLogin();
    for (int tick = 0; tick < 5; ++tick)
        update();
    EXPECT_EQ(dialogMessage(), "(no dialog)");
    EXPECT_EQ(widget<VykUi::TextLine>(login, "Status")->getText(), "");
    type(login, "racer", "secret");
    login->handleEvent(MultiplayerLoginUseCase::kLogin);
    EXPECT_EQ(queried, std::vector<std::string>{"racer/secret"});
}

// While the service was asked the form stood blank and Log In did nothing, silently. The
// remembered log-in fills it at once, the name box takes the keys, the status line says the
// screen waits; Log In pressed then says it waits and runs with what the boxes hold once the
// answer has come (the form is not filled again over what the player typed).
TEST_F(LoginScreens, WhileTheServiceIsAskedTheFormIsFilledAndLogInWaitsForTheAnswer) {
    NetManager::gRememberPassword = true;
    NetManager::gCustomerId = "remembered";
    NetManager::gPassword = "old";
    pendingSteps = 5;
    MultiplayerLoginUseCase* login = startLogin();
    auto* name = widget<VykUi::EditBox>(login, "Name_EditBox");
    auto* status = widget<VykUi::TextLine>(login, "Status");
    EXPECT_EQ(name->getText(), "remembered");
    EXPECT_TRUE(name->isEditing());
    EXPECT_EQ(status->getText(), MultiplayerLoginUseCase::kWaitingText);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(bar(login).segments, std::vector<int>{});
    type(login, "racer", "secret");
    login->handleEvent(MultiplayerLoginUseCase::kLogin);
    EXPECT_TRUE(queried.empty());
    EXPECT_TRUE(login->isLoginWaiting());
    EXPECT_EQ(status->getText(), MultiplayerLoginUseCase::kLoginWaitingText);
    for (int tick = 0; tick < 5 && queried.empty(); ++tick)
        update();
    EXPECT_EQ(queried, std::vector<std::string>{"racer/secret"});
    EXPECT_EQ(name->getText(), "racer");
    EXPECT_EQ(status->getText(), "");
    EXPECT_FALSE(login->isLoginWaiting());
}

TEST_F(LoginScreens, RetryWhileTheClientStillCannotStartAsksAgainWithoutFreeingTheClosingDialog) {
    clientStarts = false;
    MultiplayerLoginUseCase* login = startLogin();
    update();
    press(ConfirmDialogUseCase::kConfirm);  // Retry: the client still fails
    update();
    EXPECT_EQ(dialogMessage(), "Unable to connect. Retry?");
    clientStarts = true;
    press(ConfirmDialogUseCase::kConfirm);
    update();
    EXPECT_EQ(top(), login);
    EXPECT_TRUE(login->getScreen(0)->isSensitive());
}

TEST_F(LoginScreens, TheAgreementIsOneTextOfSevenParagraphsAndDisagreeReturnsToTheLogIn) {
    const std::list<std::string> text = TermsOfServiceUseCase::buildAgreementText();
    ASSERT_EQ(text.size(), 1u);
    const std::string& body = text.front();
    EXPECT_EQ(body.front(), '\t');
    EXPECT_EQ(body.back(), '\n');
    std::size_t breaks = 0;
    for (std::size_t at = body.find("\n\n\n\t"); at != std::string::npos; at = body.find("\n\n\n\t", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, 6u);
    EXPECT_NE(body.find("whaterver"), std::string::npos);
    EXPECT_NE(body.find("This is the seventh paragraph"), std::string::npos);

    MultiplayerLoginUseCase* login = startLogin();
    login->handleEvent(MultiplayerLoginUseCase::kCreateAccount);
    update();
    TermsOfServiceUseCase* terms = TermsOfServiceUseCase::findInstance();
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(terms->isActive());
    terms->handleEvent(TermsOfServiceUseCase::kDisagree);
    update();
    EXPECT_EQ(top(), login);
}

} // namespace
