#pragma once
// What the event lobby and the in-race lobby view show of the event: the three lane lists (pits,
// staging pairs, racing pairs) with the player's opponent found on the way, the light tree of
// both lanes, the time slip of the pair on the track from the speedcast list, and the event's
// track name and best time.
//
// The hub reports "Tuning" while a player tunes: it leaves the lamps and times as they are (a
// misspelt entry made every tuning report reset the lane).

#include "core/usecase/use_case.h"

#include <array>
#include <list>
#include <string>
#include <vector>

namespace VykOnline {
class LobbyRow;
}
namespace VykUi {
class Widget;
}

namespace VykVORNX {

class LobbyPanels {
public:
    enum Bulb { kPreStage = 0, kStage = 1, kAmber1 = 2, kAmber2 = 3, kAmber3 = 4, kGreen = 5, kRed = 6 };
    struct Screens {
        int lists = 0;     // PITS_LIST, STAGING_LIST, RACING_LIST, BEST_TIME
        int tree = 1;      // the bulbs' images
        int weather = 2;   // TRACKNAME
        int timeslip = 4;  // LEFT_* and RIGHT_*
    };
    struct Opponent {
        std::string id;
        bool bye = false;
        bool present = false;
    };

    LobbyPanels(VykApplication::UseCase* owner, Screens screens);

    // The display form of one lane entry: 12 blanks for none, "Bye Run " for a bye.
    static std::string laneEntry(const std::string* entry);
    // The domain names the panels send, for the owner to register.
    static const std::vector<std::string>& timeslipNames();

    // The speedcast rows on show: r, the last competitor that is no bye, and its opponent o, with
    // the lanes they take on the tree and the slip.
    struct RacingPair {
        VykOnline::LobbyRow* r = nullptr;
        VykOnline::LobbyRow* o = nullptr;
        int laneR = 0;
        int laneO = 0;
    };
    static RacingPair choosePair();
    // Applies r's status (and then o's, or darkens o's lane) to the tree; false when r has none.
    bool applyStatuses(const RacingPair& pair);

    // Finds the bulbs' images on the tree screen (missing ones stay null).
    void findBulbs();
    // The same, on another of the owner's screens (the in-race view keeps its tree on screen 0).
    void findBulbs(int screen);
    void refreshLaneLists(bool findOpponent = true);
    void refreshSpeedcast();
    // The event's track name and best time (the weather box's conditions are not sent).
    void refreshEventInfo();

    void setBulb(Bulb bulb, bool on, int lane);
    void setPreStageLight(bool on, int lane) { setBulb(kPreStage, on, lane); }
    void setStageLight(bool on, int lane) { setBulb(kStage, on, lane); }
    void setAmberLights(bool on, int lane);
    void setGreenLight(bool on, int lane) { setBulb(kGreen, on, lane); }
    void setRedLight(bool on, int lane) { setBulb(kRed, on, lane); }
    void resetLaneLights(int lane);
    void togglePreStageLight(int lane);
    void toggleStageLight(int lane);
    static void clearRunTimes(VykOnline::LobbyRow* row);
    // Whether a bulb's On image is shown (for the tests and the HUD page).
    bool isLit(Bulb bulb, int lane) const;

    const Opponent& opponent() const { return _opponent; }
    const std::list<std::string>& pits() const { return _pits; }
    const std::list<std::string>& stagingLines() const { return _staging; }
    const std::list<std::string>& racingLines() const { return _racing; }
    bool preStaged(int lane) const { return lane == 0 || lane == 1 ? _preStaged[std::size_t(lane)] : false; }
    bool staged(int lane) const { return lane == 0 || lane == 1 ? _staged[std::size_t(lane)] : false; }

private:
    void applyStatus(VykOnline::LobbyRow* row, int lane);
    void sendSlipSide(const char* side, VykOnline::LobbyRow* row);
    int domainId(const std::string& name) const;

    VykApplication::UseCase* _owner;
    Screens _screens;
    // [lane][bulb] On and Off images.
    std::array<std::array<VykUi::Widget*, 7>, 2> _on{};
    std::array<std::array<VykUi::Widget*, 7>, 2> _off{};
    std::array<bool, 2> _preStaged{};
    std::array<bool, 2> _staged{};
    Opponent _opponent;
    std::list<std::string> _pits;
    std::list<std::string> _staging;
    std::list<std::string> _racing;
};

} // namespace VykVORNX
