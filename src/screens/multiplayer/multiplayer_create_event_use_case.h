#pragma once
// The event creation screen: the player names a new on-line event, sets its players,
// description and optional password, steps through class, track, mode, qualifying rounds and
// skill, and CREATE asks the service for it. The new event becomes known four ways, in any order:
// the form's reply (its id), the hub's event list (its session), the accepted reservation and
// the lane list; on the last of them the player goes on to the crew chief or, for "Pro", to
// vehicle selection. Any error reply stops the wait with a dialog.
//
//   event                      action                          (one state, 0)
//   2 BACK                     stop (cancels the event creation at the hub)
//   3 CREATE                   post the event form
//   4 (Enter)                  send the chat line
//   11/12 CLASS_BACK/NEXT, 13/14 TRACK_BACK/NEXT, 15/16 MODE_BACK/NEXT,
//   17/18 QUALIFY_BACK/NEXT, 19/20 SKILL_BACK/NEXT   step a value
//   21 (dialog answer)         re-enable
//
// The event-owner flag is cleared at every stop and set again by the hub. An error clears the
// status callback and the owner flag with the wait. The owner's password goes to the form only
// over HTTPS; the track arrows leave the track alone when there are no tracks.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"
#include "screens/multiplayer/event_codes.h"

#include <string>
#include <utility>
#include <vector>

namespace VykUi {
class ChatItem;
}

namespace VykVORNX {

class MultiplayerCreateEventUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kBack = 2, kCreate = 3, kSendChat = 4, kChatScroll = 5, kClassBack = 11, kClassNext = 12, kTrackBack = 13,
        kTrackNext = 14, kModeBack = 15, kModeNext = 16, kQualifyBack = 17, kQualifyNext = 18, kSkillBack = 19,
        kSkillNext = 20, kReenable = 21
    };
    enum States { kShown = 0 };
    enum Domain {
        kSetEventNameText = 12, kSetClassString = 13, kSetTrackString = 14, kSetModeString = 15,
        kSetCompetitorsString = 16, kSetQualifyString = 17, kSetSkillString = 18, kSetDescriptionString = 19
    };
    static constexpr const char* kLayout = "Data\\Screens\\MultiplayerCreateEvent.sdf";
    static constexpr const char* kDefaultTrack = "Harbor Flats";

    static MultiplayerCreateEventUseCase* getInstance();
    static MultiplayerCreateEventUseCase* findInstance() { return s_instance; }
    ~MultiplayerCreateEventUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* stopped) override;
    // A lost hub link sends the player back to the log-in screen.
    void tick() override;
    void handleEvent(int id) override;

    static void onEventFormReply(const char* key, const char* value, void* context);
    static void onLobbyStatus(const char* kind, const char* message, const char* protocolName, void* context);

    // The form's fields for the values now chosen.
    std::vector<std::pair<std::string, std::string>> formFields() const;
    static std::string facilityText(const std::string& trackName);

    int vehicleClass() const { return _vehicleClass; }
    const std::string& trackName() const { return _trackName; }
    int mode() const { return int(_mode); }
    int qualifyingRounds() const { return _qualifyingRounds; }
    // The skill ring's text.
    std::string skill() const { return EventCodes::skillRingText(_skill); }
    bool requestInProgress() const { return _requestInProgress; }

private:
    MultiplayerCreateEventUseCase();

    void back();
    void create();
    void sendChat();
    void nothing() {}
    void classBack() { stepClass(false); }
    void classNext() { stepClass(true); }
    void trackBack() { stepTrack(false); }
    void trackNext() { stepTrack(true); }
    void toggleMode();
    void qualifyBack();
    void qualifyNext();
    void skillBack() { stepSkill(false); }
    void skillNext() { stepSkill(true); }
    void reenable();

    void resetSettings();
    void stepClass(bool next);
    void stepTrack(bool next);
    void stepSkill(bool next);
    VykUi::Widget* searchRoot();
    void readBoxes();
    void eventIdReceived(const std::string& id);
    void status(const std::string& kind, const std::string& message);
    void error(const std::string& text);
    void proceedWhenComplete();
    void clearFlags();

    inline static MultiplayerCreateEventUseCase* s_instance = nullptr;

    bool _built = false;
    std::string _eventName;
    int _vehicleClass = 1;
    std::string _trackName;
    EventCodes::CreationMode _mode = EventCodes::CreationMode::SingleEvent;
    int _qualifyingRounds = 4;
    int _players = 0;
    std::string _description;
    std::string _eventPassword;
    EventCodes::Skill _skill = EventCodes::Skill::Novice;
    bool _eventIdReceived = false;
    bool _sessionFound = false;
    bool _reservationAccepted = false;
    bool _laneListReceived = false;
    bool _requestInProgress = false;
    VykUi::ChatItem* _chatItem = nullptr;
    VykApplication::StateMachine<Events, 22, States, 1, MultiplayerCreateEventUseCase> _stateMachine;
};

} // namespace VykVORNX
