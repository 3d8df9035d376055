#pragma once
// The text entry dialog: a title (shown in capitals), a message, an edit field with an initial
// text, a confirm and a back button. Confirm (Enter) copies the field's text into the caller's
// string and tells the caller with its event; back (Escape) closes it and touches nothing. Built
// afresh for every request. The dialog is off the stack before the caller hears the answer, so
// the caller may start another screen from it.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <string>

namespace VykVORNX {

class GeneralInputUseCase : public VykApplication::UseCase {
public:
    enum Events : int { kBack = 2, kConfirm = 4 };
    enum States { kShown = 0 };

    static void showTextEntryDialog(std::string* result, const std::string& initialText, const std::string& title,
                                    const std::string& message, const std::string& backText,
                                    const std::string& confirmText, VykApplication::UseCase* target, int eventId);
    static GeneralInputUseCase* getInstance();
    static GeneralInputUseCase* findInstance() { return s_instance; }
    ~GeneralInputUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    const std::string& getTitle() const { return _title; }

private:
    GeneralInputUseCase();

    void back() { stop(); }
    void confirm();

    inline static GeneralInputUseCase* s_instance = nullptr;

    std::string _title;
    std::string _message;
    std::string _backText;
    std::string _confirmText;
    std::string* _result = nullptr;
    VykApplication::UseCase* _target = nullptr;
    int _eventId = 0;
    VykApplication::StateMachine<Events, 5, States, 1, GeneralInputUseCase> _stateMachine;
    bool _built = false;
};

} // namespace VykVORNX
