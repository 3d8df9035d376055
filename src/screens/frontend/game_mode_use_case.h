#pragma once
// The game mode screen, the second step of single-player set-up: Test Run (1), Single Event (2),
// Match Race (3) or Season (4), kept in the single-player settings. NEXT (Enter) goes on to the
// vehicle class screen, BACK (Escape) back to the skill level; both store the choice.
//
//   event                  action                    (one state)
//   2 BACK                 stop
//   3 NEXT                 nextScreen
//   4-7 MODE_TEST_RUN ..   selectMode(1..4)
//   MODE_SEASON
//   8 (re-show)            show screen 0

#include "content/single_player_settings.h"
#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

namespace VykVORNX {

class GameModeUseCase : public VykApplication::UseCase {
public:
    enum Events : int { kBack = 2, kNext = 3, kTestRun = 4, kSingleEvent = 5, kMatchRace = 6, kSeason = 7, kReshow = 8 };
    enum States { kShown = 0 };
    static constexpr int kVehicleClassReshow = 8;

    static GameModeUseCase* getInstance();
    ~GameModeUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    GameMode getMode() const { return _mode; }

private:
    GameModeUseCase();

    void back() { stop(); }
    void nextScreen();
    void selectMode(GameMode mode);
    void testRun() { selectMode(GameMode::TestRun); }
    void singleEvent() { selectMode(GameMode::SingleEvent); }
    void matchRace() { selectMode(GameMode::MatchRace); }
    void season() { selectMode(GameMode::Season); }
    void reshow() { showScreen(0); }
    void mark(GameMode mode, bool on);

    inline static GameModeUseCase* s_instance = nullptr;

    GameMode _mode = GameMode::TestRun;
    VykApplication::StateMachine<Events, 9, States, 1, GameModeUseCase> _stateMachine;
    bool _built = false;
};

} // namespace VykVORNX
