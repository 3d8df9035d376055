#pragma once
// The pre-race sync room: the players of a single event gather here after choosing their
// vehicles. It lists the lane list's players with their ready marks (16 rows under a scroll bar),
// tells the reserved session and arena, carries a chat, and offers READY, START (the event
// owner) and EJECT (the owner removes a player). The hub's "Present Tuning HUD Dialog" hands
// over to the drag race.
//
//   event                      action                          (one state, 0)
//   2 BACK                     stop
//   3 START                    start the event (owner)
//   4 READY                    tell the hub the vehicle and ready
//   5 EJECT                    eject the selected player (owner)
//   7 STATUS_SCROLL            page the status rows by the scroll bar
//   8 (dialog OK)              resume
//   9 MAIN_CHECK, 10 EVENT_CHECK   chat channel
//   11 (Enter)                 send the chat line
//   12-27 PLAYER_n_CLICK       select status row n
//   28                         back to the event selection
//
// START and EJECT are offered to the owner only as a hint: the hub checks ownership. A lane
// row without a customer id is left out of both lists, so names and ready marks stay paired;
// EJECT with no player selected is refused rather than sent empty; the scroll bar pages
// through more than 16 players.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <list>
#include <string>

namespace VykUi {
class ChatItem;
}

namespace VykVORNX {

class MultiplayerSyncUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kBack = 2, kStart = 3, kReady = 4, kEject = 5, kChatScroll = 6, kStatusScroll = 7, kResume = 8, kMainCheck = 9,
        kEventCheck = 10, kSendChat = 11, kPlayer1 = 12, kPlayer16 = 27, kReturnToSelection = 28
    };
    enum States { kSync = 0 };
    enum Domain {
        kDescriptionText = 4, kStatusNameList = 9, kStatusReadyList = 10, kMainCheckVis = 11, kEventCheckVis = 12,
        kGreen1Vis = 13, kLineGrey1Vis = 29, kLineGrey2Vis = 30
    };
    static constexpr int kRows = 16;
    static constexpr const char* kLayout = "Data\\Screens\\MultiplayerSync.sdf";

    static MultiplayerSyncUseCase* getInstance();
    static MultiplayerSyncUseCase* findInstance() { return s_instance; }
    ~MultiplayerSyncUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* stopped) override;
    // A lost hub link sends the player back to the log-in screen.
    void tick() override;
    void handleEvent(int id) override;

    static void lobbyStatusChanged(const char* kind, const char* message, const char* protocolName, void* context);

    const std::list<std::string>& playerNames() const { return _playerNames; }
    const std::list<std::string>& readyMarks() const { return _readyMarks; }
    const std::string& selectedPlayer() const { return _selectedPlayer; }
    int viewOffset() const { return _viewOffset; }

private:
    MultiplayerSyncUseCase();

    void back() { stop(); }
    void onStartEvent();
    void onReady();
    void onEject();
    void nothing() {}
    void followStatusScroll();
    void resume();
    void showMainChat();
    void showEventChat();
    void sendChatLine();
    void selectClickedRow();
    void returnToEventSelection();

    void refreshPlayerStatus();
    void selectPlayerRow(int row);
    void showEventDescription();
    void sendVehicleSelection();
    void problem(const std::string& title, const std::string& message, const std::string& backText,
                 const std::string& confirmText, int event);
    void status(const std::string& kind, const std::string& message);

    inline static MultiplayerSyncUseCase* s_instance = nullptr;

    bool _built = false;
    std::list<std::string> _playerNames;
    std::list<std::string> _readyMarks;
    VykUi::ChatItem* _chatItem = nullptr;
    std::string _selectedPlayer;
    int _viewOffset = 0;
    int _selectedRow = 0;
    VykApplication::StateMachine<Events, 29, States, 1, MultiplayerSyncUseCase> _stateMachine;
};

} // namespace VykVORNX
