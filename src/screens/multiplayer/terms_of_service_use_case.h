#pragma once
// The terms of service screen: the agreement a player accepts before opening an on-line
// account. AGREE starts the account-creation screen on top of this one; DISAGREE returns to the
// log-in screen. The text is built into the program.
//
//   event                      action                          (one state, 0)
//   2 AGREE                    hide, start the account-creation screen
//   3 DISAGREE                 stop
//   4 AGREEMENT_TEXTBOX, 5 AGREEMENT_TEXTBOX_DRAG   nothing
//   6                          show screen 0

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <list>
#include <string>

namespace VykVORNX {

class TermsOfServiceUseCase : public VykApplication::UseCase {
public:
    enum Events { kAgree = 2, kDisagree = 3, kTextBox = 4, kTextBoxDrag = 5, kShow = 6 };
    enum States { kShown = 0 };
    enum Domain { kTosName = 1, kTosScrollRange = 2, kTosScrollValue = 3, kAgreement = 4 };
    static constexpr const char* kLayout = "Data\\Screens\\TermsService.sdf";

    static TermsOfServiceUseCase* getInstance();
    static TermsOfServiceUseCase* findInstance() { return s_instance; }
    ~TermsOfServiceUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* stopped) override;
    void handleEvent(int id) override;

    static std::list<std::string> buildAgreementText();

private:
    TermsOfServiceUseCase();

    void agree();
    void disagree() { stop(); }
    void nothing() {}
    void show() { showScreen(0); }

    inline static TermsOfServiceUseCase* s_instance = nullptr;

    bool _built = false;
    VykApplication::StateMachine<Events, 7, States, 1, TermsOfServiceUseCase> _stateMachine;
};

} // namespace VykVORNX
