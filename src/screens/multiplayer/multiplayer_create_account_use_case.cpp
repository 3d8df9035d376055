/*
 * Drives the sign-up form from its opening to the service's answer. Widget triggers arrive in
 * handleEvent and pass through a one-state machine to the handlers. CREATE copies the edit boxes
 * into _entries and posts them; the answer comes back through the static onCreateReply as name and
 * value pairs, which reply sorts into a failure or a new account. A failure moves _currentScreen
 * from 0 to 1, and the code that reads boxes or changes the question follows that index, so it
 * works on the form that is showing.
 */
#include "screens/multiplayer/multiplayer_create_account_use_case.h"

#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/multiplayer_login_use_case.h"
#include "ui/widgets/edit_box.h"

#include <algorithm>

namespace VykVORNX {

namespace {

using namespace FrontEndKeys;
using Multiplayer::OnlinePorts;

// Gives null for a missing parent, a missing widget or a widget of another type, since
// dynamic_cast turns each of these into null; callers test the result before using it.
VykUi::EditBox* box(VykUi::Widget* parent, const char* name) {
    return parent != nullptr ? dynamic_cast<VykUi::EditBox*>(parent->findWidget(name, false)) : nullptr;
}

} // namespace

const std::vector<std::string>& MultiplayerCreateAccountUseCase::hintQuestionTexts() {
    // The last question asks nothing a player's identity papers hold: an answer that is part of
    // a national identity number would sit with the service as a recovery secret.
    static const std::vector<std::string> questions = {
        "What is your favorite color?", "What is your birth city?", "What is your mother's middle name?",
        "What is your mother's maiden name?", "What was the name of your first pet?"};
    return questions;
}

// The constructor is private, so the screen is made here on first use. The destructor sets
// s_instance back to null, and the next call then builds a new screen.
MultiplayerCreateAccountUseCase* MultiplayerCreateAccountUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new MultiplayerCreateAccountUseCase());
    return s_instance;
}

MultiplayerCreateAccountUseCase::MultiplayerCreateAccountUseCase() : UseCase("MultiplayerCreateAccountUseCase") {
    // Indexed by id - kBack, so the names must stand in the order of the Events enum: kEmail2 (14)
    // reads entry 12, the last. The empty entry holds the place of kLoginCreate (3), which is not
    // registered here.
    static const char* const kTriggers[] = {"BACK", "", "CREATE", "FIRST_NAME", "LAST_NAME", "ONLINE_NAME", "PASSWORD",
                                            "PASSWORD2", "CHALLENGE_NEXT", "CHALLENGE_BACK", "RESPONSE", "EMAIL", "EMAIL2"};
    for (int id = kBack; id <= kEmail2; ++id)
        if (*kTriggers[id - kBack] != '\0')
            registerTriggerEvent(kTriggers[id - kBack], id);
    static const char* const kActive[] = {"FIRST_NAME_ACTIVE", "LAST_NAME_ACTIVE", "ONLINE_NAME_ACTIVE", "PASSWORD_ACTIVE",
                                          "PASSWORD2_ACTIVE",  "RESPONSE_ACTIVE",  "EMAIL_ACTIVE",       "EMAIL2_ACTIVE"};
    // Takes ids 1 to 8, which leaves 9 onward for the text names in the Domain enum.
    for (int i = 0; i < 8; ++i)
        registerDomainEvent(kActive[i], i + 1);
    registerDomainEvent("FIRST_NAME_TEXT", kFirstNameText);
    registerDomainEvent("LAST_NAME_TEXT", kLastNameText);
    registerDomainEvent("ONLINE_NAME_TEXT", kOnlineNameText);
    registerDomainEvent("PASSWORD_TEXT", kPasswordText);
    registerDomainEvent("PASSWORD2_TEXT", kPassword2Text);
    registerDomainEvent("CHALLENGE_TEXT", kChallengeText);
    registerDomainEvent("RESPONSE_TEXT", kResponseText);
    registerDomainEvent("EMAIL_TEXT", kEmailText);
    registerDomainEvent("EMAIL2_TEXT", kEmail2Text);
    registerDomainEvent("CREATE_PROBLEM_TEXT", kProblemText);
    using M = MultiplayerCreateAccountUseCase;
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kCreate, kShown, &M::createAccount, kShown);
    _stateMachine.addTransition(kChallengeNext, kShown, &M::nextQuestion, kShown);
    _stateMachine.addTransition(kChallengeBack, kShown, &M::previousQuestion, kShown);
    for (Events quiet : {kFirstName, kLastName, kOnlineName, kPassword, kPassword2, kResponse, kEmail, kEmail2})
        _stateMachine.addTransition(quiet, kShown, &M::nothing, kShown);
    // An Error raised while the two layouts are fetched ends here instead of leaving the
    // constructor. _built then stays false, and onStart checks it before it touches a screen.
    try {
        VykUi::Widget* form = FrontEnd::requireScreen(addScreen(0, kFormLayout), kFormLayout, "MultiplayerCreateAccountUseCase");
        FrontEnd::requireScreen(addScreen(1, kErrorLayout), kErrorLayout, "MultiplayerCreateAccountUseCase");
        form->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

MultiplayerCreateAccountUseCase::~MultiplayerCreateAccountUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void MultiplayerCreateAccountUseCase::onStart() {
    if (!_built) {
        setDone(true);
        return;
    }
    _hintQuestions = hintQuestionTexts();
    // front() needs a list that is not empty; hintQuestionTexts holds five. The question's text is
    // kept rather than an index, because the same text is posted as CHALLENGE_QUESTION_ID.
    _currentQuestion = _hintQuestions.front();
    showScreen(_currentScreen);
    setPasswordBoxes(_currentScreen);
    FrontEnd::sendText(this, _currentScreen, kChallengeText, _currentQuestion);
}

void MultiplayerCreateAccountUseCase::onStop() {
    hideAllScreens();
}

void MultiplayerCreateAccountUseCase::onResume(UseCase*) {
    showScreen(_currentScreen);
}

void MultiplayerCreateAccountUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

// Has to run for each form that is shown, since screens 0 and 1 have boxes of their own. A box
// that is not found is passed over.
void MultiplayerCreateAccountUseCase::setPasswordBoxes(int screen) {
    for (const char* name : {"EnterPassword_EditBox", "ConfirmPassword_EditBox"})
        if (VykUi::EditBox* edit = box(getScreen(screen), name))
            edit->setPasswordMode(true);
}

void MultiplayerCreateAccountUseCase::nextQuestion() {
    auto at = std::find(_hintQuestions.begin(), _hintQuestions.end(), _currentQuestion);
    if (_hintQuestions.empty())
        return;
    // Wraps round: after the fifth question comes the first, which is also the answer for a
    // current question that is not in the list. The end test must come before at + 1, because the
    // end iterator may not be advanced.
    _currentQuestion = at == _hintQuestions.end() || at + 1 == _hintQuestions.end() ? _hintQuestions.front() : *(at + 1);
    FrontEnd::sendText(this, _currentScreen, kChallengeText, _currentQuestion);
}

void MultiplayerCreateAccountUseCase::previousQuestion() {
    auto at = std::find(_hintQuestions.begin(), _hintQuestions.end(), _currentQuestion);
    if (_hintQuestions.empty())
        return;
    // The mirror of nextQuestion: before the first question comes the fifth, and a question not in
    // the list gives the last too. The begin test keeps at - 1 inside the list.
    _currentQuestion = at == _hintQuestions.end() || at == _hintQuestions.begin() ? _hintQuestions.back() : *(at - 1);
    FrontEnd::sendText(this, _currentScreen, kChallengeText, _currentQuestion);
}

// A box that is not found leaves its entry as it was, so what an earlier attempt read there stays
// in _entries.
void MultiplayerCreateAccountUseCase::readEntries() {
    VykUi::Widget* root = getScreen(_currentScreen);
    if (root == nullptr)
        return;
    if (VykUi::Widget* frame = root->findWidget("CreateAccount_Frame", false))
        root = frame;
    const std::pair<const char*, std::string*> boxes[] = {
        {"InsertFirstname_EditBox", &_entries.firstName}, {"InsertLastname_EditBox", &_entries.lastName},
        {"EnterUsername_EditBox", &_entries.accountName}, {"EnterPassword_EditBox", &_entries.password},
        {"ConfirmPassword_EditBox", &_entries.confirmPassword}, {"HintAnswer_EditBox", &_entries.hintAnswer},
        {"EMail_EditBox", &_entries.email},               {"EMail2_EditBox", &_entries.email2}};
    for (const auto& [name, entry] : boxes)
        if (VykUi::EditBox* edit = box(root, name))
            *entry = edit->getText();
}

void MultiplayerCreateAccountUseCase::createAccount() {
    // Cleared once per attempt because showProblem appends: the reasons "A" and "B" from one
    // answer show as "A B ", without those of the attempt before.
    _problemText.clear();
    readEntries();
    // Twelve characters pass; 13 are refused and nothing is posted. The confirmation is measured
    // too, but whether it equals the password is left to the service.
    if (_entries.accountName.size() > MultiplayerLoginUseCase::kMaxCredential ||
        _entries.password.size() > MultiplayerLoginUseCase::kMaxCredential ||
        _entries.confirmPassword.size() > MultiplayerLoginUseCase::kMaxCredential) {
        // The hub would log in with only the first 12 characters of what the service stored.
        showProblem("The account name and the password may have at most 12 characters.");
        return;
    }
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"CUST_FIRST", _entries.firstName},         {"CUST_LAST", _entries.lastName},
        {"CUST_ID", _entries.accountName},          {"CUST_PASSWD", _entries.password},
        {"PASSWD_VERIFY", _entries.confirmPassword}, {"CUST_EMAIL", _entries.email},
        {"EMAIL_VERIFY", _entries.email2},          {"CHALLENGE_QUESTION_ID", _currentQuestion},
        {"CHALLENGE_PHRASE", _entries.hintAnswer}};
    // The answer finds its way back through this raw pointer, so the object must outlive the
    // exchange or cancel it first, as back does.
    OnlinePorts::get().createAccount(fields, &MultiplayerCreateAccountUseCase::onCreateReply, this);
}

// Static so that it can be passed as a plain function pointer; screen is the pointer createAccount
// handed over. A null value counts as empty text, and a pair without a name is dropped.
void MultiplayerCreateAccountUseCase::onCreateReply(const char* name, const char* value, void* screen) {
    if (screen != nullptr && name != nullptr)
        static_cast<MultiplayerCreateAccountUseCase*>(screen)->reply(name, value != nullptr ? value : "");
}

void MultiplayerCreateAccountUseCase::reply(const std::string& name, const std::string& value) {
    if (name == "Error Reason") {
        showProblem(value);
    } else if (name == "AcctNumber") {
        // _entries still holds what was posted, because the boxes are not read again until the
        // next CREATE; the key is therefore stored with the name and password it was issued for.
        if (!OnlinePorts::get().storeNewAccount(_entries.accountName, _entries.password, value)) {
            // A key that cannot be read would otherwise leave the player on the form not knowing
            // whether an account now exists.
            showProblem("Connection problem: the account key sent by the server is not valid.");
            return;
        }
        MultiplayerLoginUseCase* login = MultiplayerLoginUseCase::getInstance();
        stopUntil(login);
        FrontEnd::sendText(login, 0, MultiplayerLoginUseCase::kSetName, _entries.accountName);
    }
}

void MultiplayerCreateAccountUseCase::showProblem(const std::string& problem) {
    _problemText += problem + " ";
    hideAllScreens();
    // Set so that the next CREATE reads screen 1 and the question buttons write to it. The error
    // form is a separate screen, so it is sent each entry below; otherwise the next readEntries
    // would not find there what the player typed on screen 0.
    _currentScreen = 1;
    showScreen(1);
    setPasswordBoxes(1);
    FrontEnd::sendText(this, 1, kProblemText, _problemText);
    FrontEnd::sendText(this, 1, kFirstNameText, _entries.firstName);
    FrontEnd::sendText(this, 1, kLastNameText, _entries.lastName);
    FrontEnd::sendText(this, 1, kOnlineNameText, _entries.accountName);
    FrontEnd::sendText(this, 1, kPasswordText, _entries.password);
    FrontEnd::sendText(this, 1, kPassword2Text, _entries.confirmPassword);
    FrontEnd::sendText(this, 1, kChallengeText, _currentQuestion);
    FrontEnd::sendText(this, 1, kResponseText, _entries.hintAnswer);
    FrontEnd::sendText(this, 1, kEmailText, _entries.email);
    FrontEnd::sendText(this, 1, kEmail2Text, _entries.email2);
}

void MultiplayerCreateAccountUseCase::back() {
    OnlinePorts::get().cancelWebExchange();  // a form under way answers nobody
    stopUntil(MultiplayerLoginUseCase::getInstance());
}

} // namespace VykVORNX
