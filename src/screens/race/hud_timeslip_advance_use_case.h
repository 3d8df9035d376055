#pragma once
// The button bar under the results after a run: go on to the next run, leave the race, watch
// the replay, or hand the run to the chart viewer. Until the run is declared over it shows a
// waiting sign instead of the advance and replay buttons. Leaving is a request its own tick
// carries out: the HUD goes down and the use cases above the main menu stop.

#include "screens/race/hud_page.h"

#include <functional>

namespace VykVORNX {

class HUDTimeslipAdvanceUseCase : public HudPage {
public:
    enum Triggers { kNext = 1, kExit = 2, kReplay = 3, kKorvex = 4 };
    enum Domains { kReplayEnable = 1, kAdvanceEnable = 2, kReplayVisible = 3, kAdvanceVisible = 4, kWaitingVisible = 5 };

    static HUDTimeslipAdvanceUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDTimeslipAdvanceUseCase* findInstance() { return s_instance; }
    HUDTimeslipAdvanceUseCase();
    ~HUDTimeslipAdvanceUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void tick() override;
    void handleEvent(int id) override;

    void enableAdvance();
    void disableAdvance();
    bool isAdvanceAllowed() const { return _advanceAllowed; }
    bool isLeaveRequested() const { return _leaveRequested; }

    // What the page reaches of other screens: the main menu it returns to, the single-player
    // game mode (1 test run, 2 single event, 3 match race, 4 season), the next run of the local
    // competitor, the replay (true when it started), and the chart viewer's start and state.
    struct Services {
        std::function<VykApplication::UseCase*()> mainMenu;
        std::function<int()> gameMode;
        std::function<void()> advanceLocalCompetitor;
        std::function<bool()> startReplay;
        std::function<void()> startKorvexChart;
        std::function<bool()> isKorvexChartRunning;
        std::function<void()> restoreAfterKorvexChart;
    };
    static Services& services();

private:
    void sendAdvanceState();

    inline static HUDTimeslipAdvanceUseCase* s_instance = nullptr;
    bool _viewerRunning = false;
    bool _advanceAllowed = false;
    bool _started = false;
    bool _leaveRequested = false;
};

} // namespace VykVORNX
