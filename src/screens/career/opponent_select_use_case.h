#pragma once
// The opponent select page: a bare confirmation of the stored opponent. It shows its layout and
// goes back, or on to the track screen, writing the stored opponent vehicle of the current class
// back unchanged. Found by name through the screen registry; no screen of the front end opens it.
//
//   event                     action                              (one state, 0)
//   2 BACK                    stop (onStop writes the opponent back)
//   3 NEXT                    write the opponent back, open the track screen
//   6 (re-show)               show screen 0
//   0, 1, 4, 5                nothing

#include "core/usecase/state_machine.h"
#include "screens/career/career_triggers.h"
#include "core/usecase/use_case.h"

#include <string>

namespace VykVORNX {

class OpponentSelectUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2, kNext = 3, kReshow = 6 };
    enum States { kShown = 0 };
    static constexpr int kTrackScreenReshow = CareerTriggers::kTrackSelectReshow;

    static OpponentSelectUseCase* getInstance();
    static OpponentSelectUseCase* findInstance() { return s_instance; }
    ~OpponentSelectUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

private:
    OpponentSelectUseCase();

    void back() { stop(); }
    void next();
    void reshow() { showScreen(0); }
    void storeOpponent() const;

    inline static OpponentSelectUseCase* s_instance = nullptr;

    bool _built = false;
    std::string _opponentGuid;
    VykApplication::StateMachine<Events, 7, States, 1, OpponentSelectUseCase> _stateMachine;
};

} // namespace VykVORNX
