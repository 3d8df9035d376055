#pragma once
// The button bar under the results after a run: go on to the next run, leave the race, watch
// the replay, or hand the run to the chart viewer. Until the run is declared over it shows a
// waiting sign instead of the advance and replay buttons. Leaving is a request its own tick
// carries out: the HUD goes down and the use cases above the main menu stop. On line, leaving
// (and going on) first reserves the event's arena again once the player holds no racing lane,
// then goes to the event lobby when the hub accepts, or to the new-event selection when it
// refuses, when the reservation cannot reach it, or when it leaves the reservation unanswered
// for kReservationTimeout seconds. A hub that keeps the player in a racing lane for
// kLaneReleaseTimeout seconds after the request is not waited for any longer: the player is told
// and goes to the new-event selection.

#include "content/single_player_settings.h"
#include "core/usecase/hook_table.h"
#include "screens/race/hud_page.h"

#include <functional>
#include <string>

namespace VykVORNX {

class HUDTimeslipAdvanceUseCase : public HudPage {
public:
    enum Triggers { kNext = 1, kExit = 2, kReplay = 3, kKorvex = 4, kExitConfirmed = 5 };  // 5: Yes to the exit question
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
    // game mode, the next run of the local
    // competitor, the replay (true when it started), and the chart viewer's start and state.
    struct Services {
        std::function<VykApplication::UseCase*()> mainMenu;
        std::function<GameMode()> gameMode;
        std::function<void()> advanceLocalCompetitor;
        ObjectHook<bool()> startReplay;  // installed by the race's replay hand-over for its own life
        std::function<void()> startKorvexChart;
        std::function<bool()> isKorvexChartRunning;
        std::function<void()> restoreAfterKorvexChart;
        // On line: the multiplayer session flag; the LOCATION of the player's row in the lobby's
        // lane list ("" when not listed); whether the hub connection is open; the arena
        // reservation of the player's session (true when it went to the hub); the hub's reply
        // callback set and cleared; the game's seconds; the event lobby and the new-event
        // selection.
        std::function<bool()> isOnline;
        std::function<std::string()> playerLocation;
        std::function<bool()> hubConnected;
        std::function<bool()> reserveArena;
        std::function<void(void (*)(const char*, const char*, void*), void*)> setHubReplyCallback;
        std::function<void()> clearHubReplyCallback;
        std::function<double()> seconds;
        std::function<VykApplication::UseCase*()> eventLobby;
        std::function<VykApplication::UseCase*()> newEventSelection;
        // Tells the player why the page left without the hub (a message over the next screen).
        std::function<void(const std::string& text)> tellPlayer;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("mainMenu", mainMenu);
            visit("gameMode", gameMode);
            visit("advanceLocalCompetitor", advanceLocalCompetitor);
            visit("startReplay", startReplay);
            visit("startKorvexChart", startKorvexChart);
            visit("isKorvexChartRunning", isKorvexChartRunning);
            visit("restoreAfterKorvexChart", restoreAfterKorvexChart);
            visit("isOnline", isOnline);
            visit("playerLocation", playerLocation);
            visit("hubConnected", hubConnected);
            visit("reserveArena", reserveArena);
            visit("setHubReplyCallback", setHubReplyCallback);
            visit("clearHubReplyCallback", clearHubReplyCallback);
            visit("seconds", seconds);
            visit("eventLobby", eventLobby);
            visit("newEventSelection", newEventSelection);
            visit("tellPlayer", tellPlayer);
        }
    };
    static Services& services();
    static constexpr double kReservationTimeout = 30.0;  // s without the hub's answer
    static constexpr double kLaneReleaseTimeout = 30.0;  // s the hub may keep the player in a racing lane

    // The hub's answer to the reservation: "Status Reason" / "Reservation Accepted" accepts it,
    // any "Error Reason" refuses it; `page` is the page.
    static void onHubReply(const char* kind, const char* message, void* page);
    bool isReservationRequested() const { return _reservationRequested; }

private:
    void sendAdvanceState();

    inline static HUDTimeslipAdvanceUseCase* s_instance = nullptr;
    bool _viewerRunning = false;
    bool _advanceAllowed = false;
    bool _started = false;
    bool _leaveRequested = false;
    bool _reservationRequested = false;
    bool _reservationAccepted = false;
    bool _reservationFailed = false;
    double _reservationSentAt = 0.0;
    bool _laneWaiting = false;     // the player was still in a racing lane at the last tick
    double _laneWaitSince = 0.0;   // s, when the wait for the hub to move the player began

    void leaveOnLine();
    void leaveTo(VykApplication::UseCase* target);
};

} // namespace VykVORNX
