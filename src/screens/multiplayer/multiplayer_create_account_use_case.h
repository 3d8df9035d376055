#pragma once
// The account creation screen: names, account name, the password twice, e-mail twice and the
// answer to a hint question chosen from a fixed list, posted to the service's account form.
// Error replies show the error form (screen 1) with the reasons and everything typed; the new
// account's key stores the log-in and returns to the log-in screen.
//
//   event                      action                          (one state, 0)
//   2 BACK                     back to the log-in screen
//   4 CREATE                   post the form
//   10 CHALLENGE_NEXT          next hint question
//   11 CHALLENGE_BACK          previous hint question
//   5-9, 12-14 (the boxes)     nothing
//
// The service's rules on the entries are its own, except the hub's limit of 12 characters on
// the account name and password, refused here with a message rather than cut.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <string>
#include <vector>

namespace VykVORNX {

class MultiplayerCreateAccountUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kBack = 2, kLoginCreate = 3, kCreate = 4, kFirstName = 5, kLastName = 6, kOnlineName = 7, kPassword = 8,
        kPassword2 = 9, kChallengeNext = 10, kChallengeBack = 11, kResponse = 12, kEmail = 13, kEmail2 = 14
    };
    enum States { kShown = 0 };
    enum Domain {
        kFirstNameText = 9, kLastNameText = 10, kOnlineNameText = 11, kPasswordText = 12, kPassword2Text = 13,
        kChallengeText = 14, kResponseText = 15, kEmailText = 16, kEmail2Text = 17, kProblemText = 19
    };
    static constexpr const char* kFormLayout = "Data\\Screens\\AccountInfo.sdf";
    static constexpr const char* kErrorLayout = "Data\\Screens\\AccountInfoError.sdf";

    static MultiplayerCreateAccountUseCase* getInstance();
    static MultiplayerCreateAccountUseCase* findInstance() { return s_instance; }
    static const std::vector<std::string>& hintQuestionTexts();
    ~MultiplayerCreateAccountUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* stopped) override;
    void handleEvent(int id) override;

    static void onCreateReply(const char* name, const char* value, void* screen);

    int getCurrentScreen() const { return _currentScreen; }
    const std::string& getCurrentQuestion() const { return _currentQuestion; }
    const std::string& getProblemText() const { return _problemText; }

private:
    struct Entries {
        std::string firstName, lastName, accountName, password, confirmPassword, hintAnswer, email, email2;
    };

    MultiplayerCreateAccountUseCase();

    void back();
    void createAccount();
    void nextQuestion();
    void previousQuestion();
    void nothing() {}

    void reply(const std::string& name, const std::string& value);
    void readEntries();
    void setPasswordBoxes(int screen);
    void showProblem(const std::string& problem);

    inline static MultiplayerCreateAccountUseCase* s_instance = nullptr;

    bool _built = false;
    int _currentScreen = 0;
    std::string _currentQuestion;
    std::vector<std::string> _hintQuestions;
    Entries _entries;
    std::string _problemText;
    VykApplication::StateMachine<Events, 16, States, 1, MultiplayerCreateAccountUseCase> _stateMachine;
};

} // namespace VykVORNX
