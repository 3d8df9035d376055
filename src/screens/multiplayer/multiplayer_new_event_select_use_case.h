#pragma once
// The event selection screen, the on-line front door after log-in: the hub's events in a
// sortable table of 16 lines, the players in the lobby, a chat box; the player picks an event and
// joins it, or opens event creation. An accepted reservation copies the event's settings and
// leads to the crew chief or, for professional events, straight to vehicle selection.
//
//   event                      action                          (one state, 0)
//   2 BACK                     stop (the log-in screen below resumes)
//   3 JOIN                     reserve the selected event at the hub
//   4 CREATE_EVENT             open event creation
//   11-26 HIGHLIGHT01-16       select a visible line
//   28, 30 EVENT_SCROLL(_DRAG) follow the scroll bar
//   33 MAIN_CHECK, 34 EVENT_CHECK   chat channel
//   35-43 the filters          toggle a skill, mode or class filter (rows of other codes hidden)
//   45-51 the headers          sort by a column
//   52 SEND                    send the chat line
//   53 (dialog answer)         the return steps
//
// The reservation the hub accepts is the one JOIN asked for: the session sent is remembered,
// since a table rebuild between JOIN and the answer can select another row.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"
#include "screens/multiplayer/event_codes.h"
#include "screens/multiplayer/event_table_view.h"

#include <list>
#include <string>

namespace VykUi {
class ChatItem;
class PushButton;
} // namespace VykUi

namespace VykVORNX {

class MultiplayerNewEventSelectUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kBack = 2, kJoin = 3, kCreateEvent = 4, kHighlight01 = 11, kHighlight16 = 26, kChatScroll = 27, kEventScroll = 28,
        kChatScrollDrag = 29, kEventScrollDrag = 30, kLobbyListDrag = 31, kSliderLobbyDrag = 32, kMainCheck = 33,
        kEventCheck = 34, kSkillNovice = 35, kSkillArcade = 36, kSkillProfessional = 37, kModeSingle = 38, kModeMatch = 39,
        kClassTfd = 40, kClassTffc = 41, kClassPsc = 42, kClassPst = 43, kPlayerScroll = 44, kSortLock = 45,
        kSortEventName = 46, kSortSkill = 47, kSortMode = 48, kSortTrack = 49, kSortClass = 50, kSortOccupancy = 51,
        kSend = 52, kDialogAnswer = 53
    };
    enum States { kShown = 0 };
    enum Domain {
        kSetEventCheck = 1, kSetMainCheck = 2, kMainCheckVis = 3, kEventCheckVis = 4, kVisTruckCheckbox = 5, kLobbyList = 12,
        kSetSkillNovice = 173, kSetSkillArcade = 174, kSetSkillProfessional = 175, kSetModeSingle = 176,
        kSetModeMatch = 177, kSetClassTfd = 178, kSetClassTffc = 179, kSetClassPsc = 180, kSetClassPst = 181
    };
    static constexpr const char* kLayout = "Data\\Screens\\SelectEvent.sdf";

    static MultiplayerNewEventSelectUseCase* getInstance();
    static MultiplayerNewEventSelectUseCase* findInstance() { return s_instance; }
    ~MultiplayerNewEventSelectUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* stopped) override;
    void handleEvent(int id) override;

    static void onLobbyStatus(const char* kind, const char* message, const char* protocolName, void* context);

    EventTableView& table() { return _table; }
    const std::list<std::string>& players() const { return _players; }
    int skillFilter() const { return _filters.skill; }
    int modeFilter() const { return _filters.mode; }
    int classFilter() const { return _filters.vehicleClass; }
    const std::string& joinedSession() const { return _joinedSession; }

private:
    MultiplayerNewEventSelectUseCase();

    void back() { stop(); }
    void join();
    void createEvent();
    void selectLine();
    void followScrollBar() { _table.followScrollBar(); }
    void nothing() {}
    void mainChannel();
    void eventChannel();
    void toggleFilter();
    void sortByHeader();
    void send();
    void returnSteps();

    void lobbyStatus(const std::string& kind, const std::string& message);
    void reservationAccepted();
    void refreshPlayers();
    // Applies the list updates that came since the last tick: one rebuild however many lines.
    void applyListUpdates();
    void hideButtons();
    void showPointer();
    void sendFilterMarks();
    int currentEventId();

    inline static MultiplayerNewEventSelectUseCase* s_instance = nullptr;

    EventTableView _table;
    bool _eventsChanged = false;   // "Event List Update" since the last rebuild
    bool _playersChanged = false;  // "Player List Update" since the last refresh
    VykUi::ChatItem* _chatItem = nullptr;
    std::list<std::string> _players;
    EventCodes::EventPreferences _filters;
    std::string _joinedSession;  // the session JOIN last asked the hub to reserve
    VykUi::PushButton* _createEventButton = nullptr;
    VykUi::PushButton* _eventDetailsButton = nullptr;
    VykApplication::StateMachine<Events, 54, States, 1, MultiplayerNewEventSelectUseCase> _stateMachine;
};

} // namespace VykVORNX
