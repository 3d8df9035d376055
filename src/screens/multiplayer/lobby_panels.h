#pragma once
// What the event lobby and the in-race lobby view show of the event: the three lane lists (pits,
// staging pairs, racing pairs) with the player's opponent found on the way, the light tree of
// both lanes, the time slip of the pair on the track from the speedcast list, and the event's
// track name, weather and best time. The event's weather becomes the session's weather.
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
    // The vehicle an opponent whose lane-list row names none races.
    static constexpr const char* kDefaultOpponentGuid = "00000001-0101-4fd6-983A-A8315B14B77F";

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
    // The player's opponent across the racing pair the lane list puts the player in.
    static Opponent racingOpponent();
    // Before an event's race starts: the single-player settings take the opponent's name, vehicle
    // and arena slot from its lane-list row, and the match race as the game mode, so the race
    // makes the opponent under that slot and the arena's messages about it find it; without an
    // opponent (none, a bye, no row) the player runs alone.
    static void setUpRace(const Opponent& opponent);
    void refreshSpeedcast();
    // The event's track name, weather and best time; the weather is made the session's weather.
    void refreshEventInfo();

    // What the weather box shows, in its units (degrees F, percent, feet, inches of mercury).
    struct EventWeather {
        int air = 0;
        int surface = 0;
        int humidity = 0;
        int correctedAltitude = 0;
        int cloudCover = 0;
        float pressure = 0.0f;
    };
    // Reads the event row's AIR_TEMP, TRACK_TEMP, HUMIDITY and CORR_ALTITUDE (each missing or
    // non-finite one taken from the weather manager's current values), makes them the weather
    // manager's constant sources, applies them and returns the values to show.
    static EventWeather applyEventWeather(const VykOnline::LobbyRow& event);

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
