#pragma once
// The countdown timer of the pits and results groups: the time left on the local competitor's
// time-limit timer, 75 s on line and 500 s in a single event or season; "--:--" otherwise.

#include "content/single_player_settings.h"
#include "core/usecase/hook_table.h"
#include "screens/race/hud_page.h"

#include <functional>
#include <string>

namespace VykVORNX {

class TimerUseCase : public HudPage {
public:
    static constexpr int kTimeString = 1;  // "TIME_STRING"

    static TimerUseCase* getInstance() { return getHudPage(s_instance); }
    static TimerUseCase* findInstance() { return s_instance; }
    TimerUseCase();
    ~TimerUseCase() override;

    void onStart() override;
    void onResume(UseCase* popped) override;
    void tick() override;
    void setScreenSensitive(bool sensitive);

    // What the tick reads of the game: whether play is on line, the single-player mode (a single
    // event or a season counts down), and the local competitor's state and time-limit timer. Race control and
    // the settings install them; by default there is no local competitor.
    struct LocalTimer {
        bool hasCompetitor = false;
        int state = 0;            // 0 in the pits
        float elapsed = 0.0f;     // s on the time-limit timer
    };
    struct Sources {
        std::function<bool()> isOnline;
        std::function<GameMode()> singlePlayerMode;
        std::function<LocalTimer()> localTimer;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("isOnline", isOnline);
            visit("singlePlayerMode", singlePlayerMode);
            visit("localTimer", localTimer);
        }
    };
    static Sources& sources();
    // The text one tick sends, or an empty text when it sends nothing.
    static std::string tickText(bool online, GameMode mode, const LocalTimer& local);

private:
    void send(const std::string& text);

    inline static TimerUseCase* s_instance = nullptr;
    std::string _shown;  // the text last sent, traced to the debug output when it changes
};

} // namespace VykVORNX
