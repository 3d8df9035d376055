// The account creation screen on its shipped forms with the service replaced: the hint question
// ring, the error form with every reason and entry, the new account returning to the log-in,
// and the refusals the player is told of.

#include "../frontend/option_screens_test_support.h"

#include "online/net_manager.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/multiplayer_create_account_use_case.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/multiplayer_login_use_case.h"
#include "screens/multiplayer/terms_of_service_use_case.h"
#include "support/faked_hooks.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/text_line.h"
#include "online/lobby_client.h"

#include <map>
#include <string>
#include <vector>

namespace {

using VykOnline::NetManager;
using VykVORNX::MultiplayerCreateAccountUseCase;
using VykVORNX::MultiplayerLoginUseCase;
using VykVORNX::TermsOfServiceUseCase;
using VykVORNX::Multiplayer::OnlinePorts;
using Account = MultiplayerCreateAccountUseCase;

// Each test begins on the account form, reached the way a player gets there, through the log-in
// and the terms. The replaced service answers inside the post itself: it records the fields, then
// hands every pair in replies to the screen's callback. A test therefore sets replies before it
// sends kCreate, and can check the outcome as soon as handleEvent returns, without an update.
class AccountScreen : public VykFrontEndTest::ScreenTest {
    // The settings the lobby client changes, which the game's root connects: fakes here.
    VykTest::FakedHooks<VykOnline::LobbySettingsHooks> _lobbySettings{VykOnline::lobbySettingsHooks()};
protected:
    // The on-line calls the screens make, fakes unless the test sets its own.
    VykTest::FakedHooks<OnlinePorts> onlinePorts{OnlinePorts::get()};
    void SetUp() override {
        ScreenTest::SetUp();
        // The ports must be replaced before the log-in starts below, as the screens call them from
        // then on.
        OnlinePorts& ports = OnlinePorts::get();
        ports.startLobbyClient = [] { return VykOnline::ClientStart::kStarted; };
        ports.createAccount = [this](const std::vector<std::pair<std::string, std::string>>& fields,
                                     VykOnline::FormReplyCallback callback, void* context) {
            // Emptied for each post, so a field left out of a second post cannot be mistaken for
            // one that was sent.
            posted.clear();
            for (const auto& [name, value] : fields)
                posted[name] = value;
            ++posts;
            for (const auto& [item, value] : replies)
                callback(item.c_str(), value.c_str(), context);
        };
        // Only "GOODKEY" is accepted, and the name is kept only then; with any other key stored
        // stays as it was, which is how a refusal is told from a success.
        ports.storeNewAccount = [this](const std::string& name, const std::string&, const std::string& key) {
            if (key != "GOODKEY")
                return false;
            stored = name;
            return true;
        };
        VykVORNX::ScreenRegistry::add("MultiplayerCreateAccountUseCase", [] { return Account::getInstance(); });
        VykVORNX::ScreenRegistry::add("TermsOfServiceUseCase", [] { return TermsOfServiceUseCase::getInstance(); });
        login = MultiplayerLoginUseCase::getInstance();
        login->start();
        // The order matters: kCreateAccount brings up the terms, whose instance the next line uses
        // without creating it, and agreeing brings up the account screen that account then points
        // to.
        login->handleEvent(MultiplayerLoginUseCase::kCreateAccount);
        TermsOfServiceUseCase::findInstance()->handleEvent(TermsOfServiceUseCase::kAgree);
        account = Account::findInstance();
    }
    // The screens go before the base fixture's teardown, the last one opened first. Deleting a
    // null pointer does nothing, so a screen that was never created is no problem.
    void TearDown() override {
        delete Account::findInstance();
        delete TermsOfServiceUseCase::findInstance();
        delete MultiplayerLoginUseCase::findInstance();
        ScreenTest::TearDown();
    }
    // Every name must be an edit box of the given form, 0 for the entry form and 1 for the error
    // form. Boxes not named keep their text.
    void fill(int screen, const std::map<std::string, std::string>& boxes) {
        for (const auto& [name, text] : boxes)
            widget<VykUi::EditBox>(account, name, screen)->setText(text);
    }
    std::string shown(const std::string& name, int screen) {
        auto* line = widget<VykUi::TextLine>(account, name, screen);
        // A missing line reads as "(none)", so the comparison fails with a readable message
        // instead of dereferencing null.
        return line ? line->getText() : "(none)";
    }

    MultiplayerLoginUseCase* login = nullptr;
    Account* account = nullptr;
    std::vector<std::pair<std::string, std::string>> replies;
    std::map<std::string, std::string> posted;
    int posts = 0;
    std::string stored;
};

TEST_F(AccountScreen, TheFormsUseOnlyNamesTheScreenKnows) {
    EXPECT_TRUE(layoutNames(Account::kFormLayout, account).unknown.empty());
    EXPECT_TRUE(layoutNames(Account::kErrorLayout, account).unknown.empty());
}

TEST_F(AccountScreen, TheHintQuestionsRingBothWaysAndAskNothingFromIdentityPapers) {
    ASSERT_NE(account, nullptr);
    EXPECT_TRUE(account->isActive());
    const auto& questions = Account::hintQuestionTexts();
    ASSERT_EQ(questions.size(), 5u);
    for (const std::string& question : questions)
        EXPECT_EQ(question.find("Security Number"), std::string::npos);
    EXPECT_EQ(shown("HintQuestion", 0), questions[0]);
    // Five steps forward visit questions 1, 2, 3, 4 and then 0, since 5 % 5 is 0; the step back
    // that follows wraps from 0 to 4.
    for (int i = 1; i <= 5; ++i) {
        account->handleEvent(Account::kChallengeNext);
        EXPECT_EQ(account->getCurrentQuestion(), questions[std::size_t(i % 5)]);
    }
    account->handleEvent(Account::kChallengeBack);
    EXPECT_EQ(account->getCurrentQuestion(), questions[4]);
    EXPECT_EQ(shown("HintQuestion", 0), questions[4]);
    // The ring stands at question 4 here, so finding question 0 after the restart shows that
    // start() resets the position.
    account->stop();
    account->start();  // started again: the same five in the same order
    EXPECT_EQ(account->getCurrentQuestion(), questions[0]);
    account->handleEvent(Account::kChallengeBack);
    EXPECT_EQ(account->getCurrentQuestion(), questions[4]);
}

TEST_F(AccountScreen, ErrorReasonsShowTheErrorFormWithEveryReasonAndEntryAndASecondCreateStartsAfresh) {
    fill(0, {{"InsertFirstname_EditBox", "Ada"}, {"EnterUsername_EditBox", "ada"}, {"EnterPassword_EditBox", "pw1"},
             {"ConfirmPassword_EditBox", "pw2"}, {"EMail_EditBox", "a@b.example"}});
    // Two reasons for one post: each is appended with a space after it, which is why the expected
    // text ends in a space.
    replies = {{"Error Reason", "Passwords differ"}, {"Error Reason", "Name taken"}};
    account->handleEvent(Account::kCreate);
    EXPECT_EQ(posted["CUST_FIRST"], "Ada");
    EXPECT_EQ(posted["CUST_LAST"], "");
    // The field carries the text of the question on show, despite the ID in its name.
    EXPECT_EQ(posted["CHALLENGE_QUESTION_ID"], "What is your favorite color?");
    EXPECT_EQ(account->getCurrentScreen(), 1);
    EXPECT_EQ(account->getProblemText(), "Passwords differ Name taken ");
    EXPECT_EQ(shown("Problem", 1), "Passwords differ Name taken ");
    // The error form takes over what was typed on the first form, so the player corrects the
    // entries instead of typing them again.
    EXPECT_EQ(widget<VykUi::EditBox>(account, "EnterUsername_EditBox", 1)->getText(), "ada");
    EXPECT_TRUE(widget<VykUi::EditBox>(account, "EnterPassword_EditBox", 1)->isPasswordMode());
    EXPECT_TRUE(widget<VykUi::EditBox>(account, "ConfirmPassword_EditBox", 1)->isPasswordMode());

    // Sent from the error form this time. Were the old reasons kept, the text would read
    // "Passwords differ Name taken Name taken ".
    replies = {{"Error Reason", "Name taken"}};
    account->handleEvent(Account::kCreate);
    EXPECT_EQ(account->getProblemText(), "Name taken ");
}

TEST_F(AccountScreen, ANewAccountReturnsToTheLogInWithItsName) {
    fill(0, {{"EnterUsername_EditBox", "newracer"}, {"EnterPassword_EditBox", "pw"}, {"ConfirmPassword_EditBox", "pw"}});
    // An account number in the reply leads to storeNewAccount; once the key is accepted, both the
    // account screen and the terms beneath it stop, which leaves the log-in on top.
    replies = {{"AcctNumber", "GOODKEY"}};
    account->handleEvent(Account::kCreate);
    EXPECT_EQ(stored, "newracer");
    EXPECT_EQ(top(), login);
    EXPECT_TRUE(account->isStopped());
    EXPECT_TRUE(TermsOfServiceUseCase::findInstance()->isStopped());
    EXPECT_EQ(widget<VykUi::EditBox>(login, "Name_EditBox")->getText(), "newracer");
}

TEST_F(AccountScreen, ARefusedKeyOrAnOverlongNameIsToldOnTheErrorForm) {
    fill(0, {{"EnterUsername_EditBox", "newracer"}});
    // The fake refuses this key, so the screen stays on top and gives the reason on the error
    // form.
    replies = {{"AcctNumber", "EmptyKey"}};
    account->handleEvent(Account::kCreate);
    EXPECT_EQ(top(), account);
    EXPECT_EQ(account->getProblemText(), "Connection problem: the account key sent by the server is not valid. ");

    // The box's own limit is raised so that all 15 characters reach the screen's check against 12.
    widget<VykUi::EditBox>(account, "EnterUsername_EditBox", 1)->setMaxLength(32);
    fill(1, {{"EnterUsername_EditBox", "fifteen_letters"}});
    account->handleEvent(Account::kCreate);
    // Still the one post from the first attempt: the overlong name is refused before the service
    // is called.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(account->getProblemText(), "The account name and the password may have at most 12 characters. ");
}

TEST_F(AccountScreen, BackStopsTheTermsToo) {
    account->handleEvent(Account::kBack);
    EXPECT_EQ(top(), login);
    EXPECT_TRUE(TermsOfServiceUseCase::findInstance()->isStopped());
}

} // namespace
