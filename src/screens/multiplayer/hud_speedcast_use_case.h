#pragma once
// The in-race lobby view: a one-screen event lobby over a running on-line race, with the lane
// lists, the light tree, both competitors' status and times on twenty lines, the event's name,
// track and best run, and the chat. STAGING reports ready (a stage request in a match race,
// tuning complete otherwise); CONFIRM_EXIT leaves the event for the main menu. While it is the
// top and the player is on line it keeps the drag race ticking underneath. Nothing in the game
// opens it yet.
//
//   event                      action                          (one state, 0)
//   2 RESUME                   reactivate
//   3 STAGING                  report ready
//   4 CONFIRM_EXIT             ask "Are you sure you want to exit?"
//   5 (dialog Yes)             leave the event
//   7 (Enter)                  send the chat line
//
// Its status callback is cleared when it stops (one left behind kept driving a stopped view).

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"
#include "screens/multiplayer/lobby_panels.h"

#include <array>
#include <string>

namespace VykUi {
class ChatItem;
class TextLine;
}

namespace VykVORNX {

class HUDSpeedcastUseCase : public VykApplication::UseCase {
public:
    enum Events { kResume = 2, kStaging = 3, kConfirmExit = 4, kLeave = 5, kChatScroll = 6, kSendChat = 7 };
    enum States { kShown = 0 };
    enum Domain { kConfirmExitSensitize = 1, kEnableStagingButton = 2, kConfirmExitVis = 3 };
    static constexpr const char* kLayout = "Data\\Screens\\Speedcast.sdf";

    static HUDSpeedcastUseCase* getInstance();
    static HUDSpeedcastUseCase* findInstance() { return s_instance; }
    ~HUDSpeedcastUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* stopped) override;
    void handleEvent(int id) override;

    static void onLobbyStatus(const char* kind, const char* message, const char* protocolName, void* view);
    void setStagingButtonEnabled(bool enabled);
    void refreshSpeedcast();
    void refreshEventInfo();

    LobbyPanels& panels() { return _panels; }
    // The text of times line n (1 to 20), or "" without one.
    std::string timesLine(int n) const;

private:
    HUDSpeedcastUseCase();

    void reactivate();
    void requestStaging();
    void confirmExit();
    void leaveEvent();
    void sendChatLine();
    void nothing() {}

    void setLine(int n, const std::string& text);
    void setInfo(const char* name, const std::string& text);

    inline static HUDSpeedcastUseCase* s_instance = nullptr;

    bool _leaving = false;  // the failed flag: construction failed or the player left
    bool _stagingEnabled = false;
    VykUi::ChatItem* _chatItem = nullptr;
    std::array<VykUi::TextLine*, 20> _timesLines{};
    LobbyPanels _panels;
    VykApplication::StateMachine<Events, 8, States, 1, HUDSpeedcastUseCase> _stateMachine;
};

} // namespace VykVORNX
