#pragma once
// The skill level screen: the first screen of a single-player event. The player lights Novice,
// Arcade or Professional and goes on to the game-mode screen, or back to the main menu; the
// level lit last becomes the single-player settings' skill on either way out.
//
//   event                     action                              (one state, 0)
//   2 BACK                    stop (onStop stores the level)
//   3 NEXT                    store the level, open the game-mode screen
//   4 SKILL_NOVICE            light level 1
//   5 SKILL_ARCADE            light level 2
//   6 SKILL_PROFESSIONAL      light level 3
//   7 (re-show, main menu)    show screen 0 again

#include "core/usecase/state_machine.h"
#include "screens/career/career_triggers.h"
#include "screens/frontend/game_mode_use_case.h"
#include "core/usecase/use_case.h"

namespace VykVORNX {

class SkillLevelUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kBack = 2, kNext = 3, kNovice = 4, kArcade = 5, kProfessional = 6,
        kReshow = CareerTriggers::kSkillLevelReshow
    };
    enum States { kShown = 0 };
    // Domain ids of the lit buttons, one per level.
    enum Domain { kSetNovice = 1, kSetArcade = 2, kSetProfessional = 3 };
    // The trigger the game-mode screen answers by showing itself again.
    static constexpr int kGameModeReshow = GameModeUseCase::kReshow;

    static SkillLevelUseCase* getInstance();
    static SkillLevelUseCase* findInstance() { return s_instance; }
    ~SkillLevelUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    int getSelectedSkill() const { return _selectedSkill; }

private:
    SkillLevelUseCase();

    void back();
    void next();
    void selectNovice() { select(1); }
    void selectArcade() { select(2); }
    void selectProfessional() { select(3); }
    void reshow();
    void select(int level);
    void lightLevel(int level);
    void storeSkill() const;

    inline static SkillLevelUseCase* s_instance = nullptr;

    bool _built = false;
    int _selectedSkill = 1;
    VykApplication::StateMachine<Events, 8, States, 1, SkillLevelUseCase> _stateMachine;
};

} // namespace VykVORNX
