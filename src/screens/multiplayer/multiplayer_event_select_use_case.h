#pragma once
// The arena event list: a compact event browser showing the hub's events four at a time under a
// scroll bar, with the events matching the player's skill, mode and class preferences moved to
// the top, the players in the lobby and a chat pane. JOIN reserves the chosen event; an accepted
// reservation copies its settings and leads to the crew chief or, for professional events,
// straight to vehicle selection. CREATE opens event creation. Nothing in the game opens it yet.
//
//   event                        action                   (one state, 0)
//   2 BACK                       stop
//   3 JOIN                       reserve the selected event at the hub
//   4 CREATE                     open event creation
//   5 MAIN_CHECK, 6 EVENT_CHECK  chat channel
//   8-11 EVENT_n_SELECT          select a visible row
//   12-20 the preferences        toggle a skill, mode or class preference (matches move to the top)
//   21 EVENT_SCROLL              follow the scroll bar
//   23 (Enter)                   send the chat line
//   24 (dialog answer)           re-enable
//
// Only events with a session and an arena name are listed, and the rows, the selection and the
// scroll range all count those listed events: a row without both once took a place in the
// selection and the scroll range but showed nothing, so the rows below it selected the event
// above. A click on a row past the end of the list selects nothing, and rows past the end show
// nothing rather than an event that is gone. The reservation the hub accepts is the one JOIN
// asked for, even when another row was clicked while the answer was on its way.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"
#include "screens/multiplayer/event_codes.h"

#include <list>
#include <string>
#include <vector>

namespace VykOnline {
class LobbyRow;
}

namespace VykUi {
class ChatItem;
class ScrollBar;
} // namespace VykUi

namespace VykVORNX {

class MultiplayerEventSelectUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kBack = 2, kJoin = 3, kCreate = 4, kMainCheck = 5, kEventCheck = 6, kChatScroll = 7, kEvent1Select = 8,
        kEvent4Select = 11, kSkillNovice = 12, kSkillArcade = 13, kSkillProfessional = 14, kModeSingle = 15,
        kModeMatch = 16, kClassTfd = 17, kClassTffc = 18, kClassPsc = 19, kClassPst = 20, kEventScroll = 21,
        kPlayerScroll = 22, kSendChat = 23, kReenable = 24
    };
    enum States { kShown = 0 };
    enum Domain {
        kSetEventCheck = 1, kSetMainCheck = 2, kMainCheckVis = 3, kEventCheckVis = 4, kVisTruckCheckbox = 5,
        kSetSkillNovice = 8, kSetSkillArcade = 9, kSetSkillProfessional = 10, kSetModeSingle = 11, kSetModeMatch = 12,
        kSetClassTfd = 13, kSetClassTffc = 14, kSetClassPsc = 15, kSetClassPst = 16, kEventHl1Vis = 19,
        kEventHl2Vis = 20, kEvent1Text = 21, kGreen1Vis = 25, kPlayerScrollAdd = 31
    };
    static constexpr int kVisibleRows = 4;
    static constexpr const char* kLayout = "Data\\Screens\\MultiplayerEventSelect.sdf";
    static constexpr const char* kTruckBackground = "MultiplayerEventSelectTruck.bmp";

    static MultiplayerEventSelectUseCase* getInstance();
    static MultiplayerEventSelectUseCase* findInstance() { return s_instance; }
    ~MultiplayerEventSelectUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* stopped) override;
    void handleEvent(int id) override;

    static void onLobbyStatus(const char* kind, const char* message, const char* protocolName, void* context);
    // The text of one event (the lines a row shows).
    std::string eventText(VykOnline::LobbyRow* row) const;
    // The track name of a track id; empty for an id not in the table.
    std::string lookupTrackName(const std::string& trackId) const;

    int selectedIndex() const { return _selectedIndex; }
    int topIndex() const { return _topIndex; }
    int skillPreference() const { return _preferences.skill; }
    int modePreference() const { return _preferences.mode; }
    int classPreference() const { return _preferences.vehicleClass; }
    // The listed events' sessions in display order.
    const std::vector<std::string>& eventSessions() const { return _eventSessions; }
    const std::vector<std::string>& eventTexts() const { return _eventTexts; }
    const std::list<std::string>& playerNames() const { return _playerNames; }

private:
    MultiplayerEventSelectUseCase();

    void back() { stop(); }
    void join();
    void create();
    void mainChannel();
    void eventChannel();
    void selectRow();
    void preference();
    void scroll();
    void sendChat();
    void reenable();
    void nothing() {}

    void rebuildList();
    // Applies the list updates that came since the last tick: one rebuild however many lines.
    void applyListUpdates();
    void showRows();
    void rebuildPlayers();
    void showMarker(int row);
    void sendPreferenceChecks();
    void lobbyStatus(const std::string& kind, const std::string& message);
    void reservationAccepted();
    void registerStatus();
    VykUi::ScrollBar* scrollBar();
    int sliderValue();
    VykOnline::LobbyRow* rowAt(int index) const;
    void showRowTexts();
    int currentEventId();

    inline static MultiplayerEventSelectUseCase* s_instance = nullptr;

    int _selectedIndex = 0;
    int _arenaRowCount = 0;
    int _topIndex = 0;
    VykUi::ChatItem* _chatItem = nullptr;
    std::list<std::string> _playerNames;
    // The listed events by session, looked up in the arena list table when used: a row pointer
    // kept here would dangle once the hub deletes the event.
    std::vector<std::string> _eventSessions;
    std::vector<std::string> _eventTexts;
    EventCodes::EventPreferences _preferences;
    std::string _joinedSession;  // the session JOIN last asked the hub to reserve
    bool _built = false;
    bool _eventsChanged = false;   // "Event List Update" since the last rebuild
    bool _playersChanged = false;  // "Player List Update" since the last rebuild
    VykApplication::StateMachine<Events, 25, States, 1, MultiplayerEventSelectUseCase> _stateMachine;
};

} // namespace VykVORNX
