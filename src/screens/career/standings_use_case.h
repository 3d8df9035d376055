#pragma once
// The elimination ladder of the current event between rounds: who holds each place of the first
// round (16), the second (8), the third (4) and the final (2), the champion once the final is
// decided, and the player's money. Focusing an entry shows that driver's time and speed in that
// round. From here the player opens the points table, the run costs and the save and load
// dialogs, or continues (NEXT). Escape (BACK) asks whether to leave the event, as the race and
// its results ask; Yes leaves for the main menu. While it is up the other HUD pages' screens are
// hidden. A round shows no more places than the event has drivers: a two-car event drew sixteen
// empty boxes in its first round.
//
//   2 NEXT   3 BACK, Escape (the exit question)   4 SAVE_GAME   5 LOAD_GAME   6 Yes to the exit
//   question (leave once it closed)   7 BUDGET   8 POINTS
//   9..24 first round, 25..32 second, 33..36 third, 37..38 final, 39 champion: focus

#include "core/usecase/hook_table.h"
#include "core/usecase/use_case.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace VykVORNX {

class RaceEvent;

class StandingsUseCase : public VykApplication::UseCase {
public:
    enum Events { kNext = 2, kBack = 3, kSaveGame = 4, kLoadGame = 5, kLeaveConfirmed = 6, kBudget = 7, kPoints = 8, kFirstFocus = 9,
                  kChampionFocus = 39 };
    enum Domain { kMonies = 1, kFirstLadder = 2, kChampion = 32, kDriverEt = 33, kDriverMph = 34, kBumped = 35,
                  kSaveGameSensitize = 36, kFirstLadderVis = 37 };  // 37..66: each ladder place's visibility

    // What the screen asks of the race flow: whether the drag-race screen has a new event
    // pending (the season moved on, or a saved game was loaded), and the main menu that leaving
    // the event goes back to.
    struct Services {
        std::function<bool()> newEventPending;
        std::function<VykApplication::UseCase*()> mainMenu;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("newEventPending", newEventPending);
            visit("mainMenu", mainMenu);
        }
    };
    static Services& services();

    static StandingsUseCase* getInstance();
    static StandingsUseCase* findInstance() { return s_instance; }
    ~StandingsUseCase() override;

    // A ladder name: the initial, a blank and the surname of a name with blanks; "no name" for
    // an empty one.
    static std::string formatName(const std::string& name);
    // The player's money as shown: "$" and whole dollars in fixed notation.
    static std::string moneyText(float money);

    void restoreScreen();

    // A diagnostic that no operation of the screen calls: the displayed event's places in one
    // ladder round (1 to 4, 5 the champion) into Logs\Standings.txt, one line per registered
    // competitor in place order, those without a place last with "-". False, and nothing
    // written, without a season, an event or a file subsystem, for a round outside 1 to 5, or
    // when the write fails.
    static bool _dumpCompetitorStandings(int round);

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

private:
    StandingsUseCase();

    static RaceEvent* _eventForDisplay();
    static std::string _ladderText(int round, int place);
    // How many places of a round of `places` the displayed event's field can fill: all of them
    // without an event.
    static int _placesShown(int places);
    // Hides the places the field cannot fill; a screen shown again shows all its layout's places.
    void _hideUnfilledPlaces();
    void _setFocusEntry(int focusId, int round, int place);
    void _sendSaveSensitivity();

    inline static StandingsUseCase* s_instance = nullptr;

    std::map<int, std::pair<float, float>> _focusTimes;
    bool _hudPagesSuspended = false;
    bool _leaveRequested = false;  // Yes to the exit question, acted on at the next tick
    bool _leaving = false;         // inside the leave: the stops below send nobody to the pits
};

} // namespace VykVORNX
