#pragma once
// The game style screen: heads up (1) or bracket (2) racing, kept in the single-player settings
// as the race style. NEXT (Enter) goes on to the game mode screen, BACK (Escape) leaves; both
// store the choice. Nothing in the game opens it yet.
//
//   event                 action                   (one state)
//   2 BACK                stop
//   3 NEXT                nextScreen
//   4 STYLE_HEADS_UP      clear bracket, style 1
//   5 STYLE_BRACKET       clear heads up, style 2
//   6 (re-show)           show screen 0

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

namespace VykVORNX {

class GameStyleUseCase : public VykApplication::UseCase {
public:
    enum Events : int { kBack = 2, kNext = 3, kHeadsUp = 4, kBracket = 5, kReshow = 6 };
    enum States { kShown = 0 };

    static GameStyleUseCase* getInstance();
    ~GameStyleUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    int getStyle() const { return _style; }

private:
    GameStyleUseCase();

    void back() { stop(); }
    void nextScreen();
    void headsUp();
    void bracket();
    void reshow() { showScreen(0); }

    inline static GameStyleUseCase* s_instance = nullptr;

    int _style = 1;
    VykApplication::StateMachine<Events, 7, States, 1, GameStyleUseCase> _stateMachine;
    bool _built = false;
};

} // namespace VykVORNX
