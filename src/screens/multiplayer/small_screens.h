#pragma once
// The on-line front end's small screens that nothing in the game opens yet, each a full use case
// with its layout: the HUD chat page (BACK only), the hint-question screen and the password-hint
// screen of a password recovery the service does not offer.
//
//   HUDChatUseCase            2 BACK stop
//   PasswordGetHintUseCase    2 BACK stop; 3 TEXT_INPUT, 4 GET_HINT nothing; 5 show screen 0
//   PasswordHintUseCase       2 BACK stop

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <string>

namespace VykVORNX {

// Builds one layout as screen 0 with Escape bound to BACK (2); false when it cannot be built.
bool buildBackScreen(VykApplication::UseCase* screen, const char* layout, const char* owner);

class HUDChatUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2 };
    enum States { kShown = 0 };
    static constexpr const char* kLayout = "Data\\Screens\\HUDChat.sdf";

    static HUDChatUseCase* getInstance();
    static HUDChatUseCase* findInstance() { return s_instance; }
    ~HUDChatUseCase() override;

    void onStart() override;
    void onStop() override { hideAllScreens(); }
    void onResume(UseCase*) override { showScreen(0); }
    void handleEvent(int id) override { _stateMachine.event(static_cast<Events>(id), this); }

private:
    HUDChatUseCase();
    void back() { stop(); }

    inline static HUDChatUseCase* s_instance = nullptr;
    bool _built = false;
    VykApplication::StateMachine<Events, 4, States, 1, HUDChatUseCase> _stateMachine;
};

class PasswordGetHintUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2, kTextInput = 3, kGetHint = 4, kShow = 5 };
    enum States { kShown = 0 };
    enum Domain { kSetQuestionText = 1, kResponseText = 2 };
    static constexpr const char* kLayout = "Data\\Screens\\PasswordGetHint.sdf";

    static PasswordGetHintUseCase* getInstance();
    static PasswordGetHintUseCase* findInstance() { return s_instance; }
    ~PasswordGetHintUseCase() override;

    void onStart() override;
    void onStop() override { hideAllScreens(); }
    void onResume(UseCase*) override { showScreen(0); }
    void handleEvent(int id) override { _stateMachine.event(static_cast<Events>(id), this); }

private:
    PasswordGetHintUseCase();
    void back() { stop(); }
    void nothing() {}
    void show() { showScreen(0); }

    inline static PasswordGetHintUseCase* s_instance = nullptr;
    bool _built = false;
    std::string _questionText;
    VykApplication::StateMachine<Events, 6, States, 1, PasswordGetHintUseCase> _stateMachine;
};

class PasswordHintUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2 };
    enum States { kShown = 0 };
    enum Domain { kHintText = 1 };
    static constexpr const char* kLayout = "Data\\Screens\\PasswordHint.sdf";

    static PasswordHintUseCase* getInstance();
    static PasswordHintUseCase* findInstance() { return s_instance; }
    ~PasswordHintUseCase() override;

    void onStart() override;
    void onStop() override { hideAllScreens(); }
    void onResume(UseCase*) override { showScreen(0); }
    void handleEvent(int id) override { _stateMachine.event(static_cast<Events>(id), this); }
    void setHintText(const std::string& text);

private:
    PasswordHintUseCase();
    void back() { stop(); }

    inline static PasswordHintUseCase* s_instance = nullptr;
    bool _built = false;
    VykApplication::StateMachine<Events, 3, States, 1, PasswordHintUseCase> _stateMachine;
};

} // namespace VykVORNX
