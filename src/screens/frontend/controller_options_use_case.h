#pragma once
// The controller options screen: a screen over the controller settings layout that takes a
// primary (_A) and an alternate (_B) trigger for each of ten controls and registers their range,
// text and value names, but only BACK (Escape) and RESUME act; it sends nothing. Nothing in the
// game opens it: the controls are set on the input configuration screen.
//
//   event                        action        (one state)
//   2 BACK                       stop
//   3 RESUME                     show screen 0
//   4-26 the other triggers      none

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

namespace VykVORNX {

class ControllerOptionsUseCase : public VykApplication::UseCase {
public:
    enum Events : int { kBack = 2, kResume = 3 };
    enum States { kShown = 0 };

    static ControllerOptionsUseCase* getInstance();
    ~ControllerOptionsUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

private:
    ControllerOptionsUseCase();

    void back() { stop(); }
    void reshowScreen() { showScreen(0); }

    inline static ControllerOptionsUseCase* s_instance = nullptr;

    VykApplication::StateMachine<Events, 27, States, 1, ControllerOptionsUseCase> _stateMachine;
    bool _built = false;
};

} // namespace VykVORNX
