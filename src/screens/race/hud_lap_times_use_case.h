#pragma once
// The lap times: the local player's runs since the race screen last stopped, newest first as the
// program's run list keeps them, one line each for the ten newest with its elapsed time, trap
// speed and reaction time, under "For <player>". The lines are written when the page starts; it
// has no tick work.
//
//   run record (s, mph, s)              line
//   4.56781, 301.25, 0.41234            "4.5678 ET, 301 mph, 0.41234 RT"
//   4.56781, none, 0.41234              "4.5678 ET,--DQ-- 0.41234 RT"
//   none, none, none                    "--DQ----DQ----DQ--"
//   (no such run)                       "-----"

#include "core/usecase/hook_table.h"
#include "screens/race/hud_page.h"

#include <functional>
#include <string>
#include <vector>

namespace VykVORNX {

class HUDLapTimesUseCase : public HudPage {
public:
    static constexpr int kLines = 10;
    static constexpr int kForCompetitor = 11;

    // One run of the local player; the largest float marks a value not recorded.
    struct RunRecord {
        float speed;        // mph
        float elapsedTime;  // s
        float reactionTime; // s
    };

    static HUDLapTimesUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDLapTimesUseCase* findInstance() { return s_instance; }
    HUDLapTimesUseCase();
    ~HUDLapTimesUseCase() override;

    void onStart() override;
    void onStop() override { hideAllScreens(); }
    void onResume(UseCase*) override { showScreen(0); }
    void tick() override {}
    void setScreenSensitive(bool sensitive);

    // The line of run n (1-based) of the list.
    static std::string lineText(const std::vector<RunRecord>& runs, int n);

    // A copy of the program's run list (game/race/run_result_history.h), newest run first.
    static std::vector<RunRecord> programRunList();

    // The run list (newest run first) and the player's name (the multiplayer name on line).
    struct Sources {
        std::function<std::vector<RunRecord>()> runList;
        std::function<std::string()> playerName;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("runList", runList);
            visit("playerName", playerName);
        }
    };
    static Sources& sources();

private:
    inline static HUDLapTimesUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
