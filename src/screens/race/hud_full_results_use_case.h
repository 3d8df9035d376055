#pragma once
// The full results: both lanes' time slips of the last run side by side, each competitor's name
// and seven cells (reaction, 60, 330, 660, 1000 ft, elapsed time, speed), the winner and
// disqualified marks, and each cell in its normal or disqualified look: from the first cell the
// disqualification reached, every cell after it shows disqualified. The race hands it each
// lane's slip (displayTimeSlip); the HUD manager has it show the local slip (showResults).

#include "core/usecase/hook_table.h"
#include "screens/race/hud_page.h"

#include <array>
#include <functional>
#include <string>

namespace VykVORNX {

class Competitor;
class TimeSlip;

class HUDFullResultsUseCase : public HudPage {
public:
    static constexpr int kColumns = 7;

    static HUDFullResultsUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDFullResultsUseCase* findInstance() { return s_instance; }
    HUDFullResultsUseCase();
    ~HUDFullResultsUseCase() override;

    // Not in the root screen's tick list: shown only by showResults and displayTimeSlip.
    void onStart() override {}
    void onStop() override { hideAllScreens(); }
    void onResume(UseCase*) override {}
    void tick() override {}

    void showResults();
    void displayTimeSlip(const TimeSlip* slip);
    void setScreenSensitive(bool sensitive);
    void reset();
    void setKeepTimes(bool keep) { _keepTimes = keep; }
    // The results about to be shown again are those shown before a replay, to stand as they were.
    bool isKeepingTimes() const { return _keepTimes; }
    bool areResultsShown() const { return _resultsShown; }
    // A run is under way (the local car went to the pits, drives or entered the strip): its
    // results will be reported afresh. A run's results are reported once, to the run list and to
    // the network, however often they are shown again (after a replay, for one).
    void noteRunUnderway() { _runAppended = _exitTrackSent = false; }

    // What the page reads of race control: the competitor of an id (null when none), whether
    // play is on line, the run-finished notice sent on line, and the run list of the developer
    // tools that each shown local run joins.
    struct Sources {
        // Installed by the drag-race screen for each race it loads, and uninstalled when it
        // stops: between races no competitor is found and the local one counts as in the pits.
        ObjectHook<Competitor*(int id)> competitorById{[](int) -> Competitor* { return nullptr; }};
        std::function<bool()> isOnline;
        std::function<void()> sendExitTrack;
        std::function<void(const TimeSlip&)> appendToRunList;
        ObjectHook<int()> localCompetitorState{[] { return 0; }};  // 0 in the pits
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("competitorById", competitorById);
            visit("isOnline", isOnline);
            visit("sendExitTrack", sendExitTrack);
            visit("appendToRunList", appendToRunList);
            visit("localCompetitorState", localCompetitorState);
        }
    };
    static Sources& sources();

    // One lane as written: its name, its cells' texts, its column and lane marks.
    struct Lane {
        std::string name;
        std::array<std::string, kColumns> cells;
        std::array<bool, kColumns> dq{};
        bool disqualified = false;
        bool won = false;
    };
    // A slip written into a lane (a null slip is the blank slip of an empty lane).
    static Lane laneOf(const TimeSlip* slip, const std::string& name);
    // On line: tells the arena once per run that the player's car left the track.
    void sendExitTrackOnce();
    // The same from the race's leaving, before any results were shown (no page made yet).
    static void sendExitTrackOnLeaving();
    const Lane& getLane(int side) const { return _lanes[std::size_t(side)]; }

private:
    void writeResults(const TimeSlip* slip);
    void writeLane(int side, const TimeSlip* slip);
    void paintLane(int side);
    void showInsensitiveScreen();
    std::string competitorName(int id) const;

    inline static HUDFullResultsUseCase* s_instance = nullptr;
    std::array<Lane, 2> _lanes;  // 0 left, 1 right
    bool _keepTimes = false;
    bool _resultsShown = false;
    bool _runAppended = false;   // the current run joined the run list
    bool _exitTrackSent = false; // the network heard that the current run is over
};

} // namespace VykVORNX
