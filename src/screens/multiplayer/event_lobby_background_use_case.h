#pragma once
// The event lobby: the waiting room of a match-race event. Shows the lanes (pits, staging pairs,
// racing pairs), the light tree and time slip of the pair on the track, the event's track name
// and best time, and a chat box; the player asks for staging or the pits, goes back to the
// vehicle choice or leaves the event. When the hub puts the player into a racing lane, the lobby
// counts ten ticks and hands over to the drag race.
//
//   event                      action                          (one state, 0)
//   2                          reactivate
//   3 STAGING                  ask for staging, or the pits from staging
//   4 CONFIRM_EXIT             ask "Are you sure you want to exit?"
//   5 CAR_SELECTION            stop (back to the vehicle selection)
//   6 (dialog Yes)             leave the event
//   7, 8 CHAT_SCROLL(_DRAG)    scroll the chat
//   12 SEND                    send the chat line
//
// The countdown is cancelled when the player leaves the racing lanes before it runs out, and a
// tick that returns to the event selection does nothing more. The vehicle goes to the hub once
// per coming: the vehicle selection sends it as the lobby opens, and a lobby uncovered again (by
// the race, a dialog) sends it in its next tick as the top screen, so a return that only passes
// through it on the way to the event selection chooses no vehicle. The lobby's status callback is
// its own only while it runs: cleared when it stops or is destroyed.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"
#include "screens/multiplayer/lobby_panels.h"

#include <map>
#include <string>

namespace VykUi {
class ChatItem;
}

namespace VykVORNX {

class EventLobbyBackgroundUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kReactivate = 2, kStaging = 3, kConfirmExit = 4, kCarSelection = 5, kLeave = 6, kChatScroll = 7,
        kChatScrollDrag = 8, kPitsDrag = 9, kRacingDrag = 10, kStagingDrag = 11, kSend = 12
    };
    enum States { kShown = 0 };
    enum Domain {
        kConfirmExitSensitize = 1, kStandingsSensitize = 2, kEnableStagingButton = 3, kConfirmExitVis = 4, kTimeString = 18
    };
    static constexpr int kCountdownTicks = 10;
    // A rule of our own: with the player in a racing lane and nobody (not even a bye) across, the
    // race waits up to this many ticks (15 s at 60 frames a second) for the hub to name the
    // opponent, then goes ahead as the player's run alone.
    static constexpr int kOpponentWaitTicks = 900;

    static EventLobbyBackgroundUseCase* getInstance();
    static EventLobbyBackgroundUseCase* findInstance() { return s_instance; }
    ~EventLobbyBackgroundUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* stopped) override;
    void handleEvent(int id) override;

    static void onLobbyStatus(const char* kind, const char* message, const char* protocolName, void* lobby);
    void loadTrackNames();
    std::string lookupTrackName(const std::string& id) const;

    LobbyPanels& panels() { return _panels; }
    int raceCountdown() const { return _raceCountdown; }
    bool hasLeft() const { return _leaving; }

private:
    EventLobbyBackgroundUseCase();

    void reactivate();
    void requestStaging();
    void confirmExit();
    void carSelection() { stop(); }
    void leaveEvent();
    void scrollChat();
    void sendChatLine();
    void nothing() {}

    void showLobbyScreens();
    void setScreensSensitive(bool sensitive);
    void setStagingButtonEnabled(bool enabled);
    void registerStatus();
    void sendVehicle();
    void startRace();
    bool returnToSelectionIfLeaving();
    std::string playerLocation() const;

    inline static EventLobbyBackgroundUseCase* s_instance = nullptr;

    bool _built = false;
    bool _leaving = false;  // the failed flag of a lobby left by the player or unbuilt
    bool _vehicleDue = false;  // uncovered: the vehicle goes to the hub at the next tick
    bool _eventInfoChanged = false;  // "Event List Update" since the event's panel was last filled
    VykUi::ChatItem* _chatItem = nullptr;
    int _raceCountdown = 0;
    int _opponentWait = 0;  // ticks the hand-over has waited for the opponent's racing lane
    LobbyPanels _panels;
    std::map<std::string, std::string> _trackNames;
    VykApplication::StateMachine<Events, 13, States, 1, EventLobbyBackgroundUseCase> _stateMachine;
};

} // namespace VykVORNX
