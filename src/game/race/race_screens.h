#pragma once
// RaceScreens: what race control asks of the race, tuning, results and standings screens. The
// screens implement it and install it while they live; with none installed (a headless race,
// the tests) every call is the placeholder below: it does nothing and answers the neutral value.

#include <string>

namespace VykVORNX {

class Competitor;
class TimeSlip;

class RaceScreens {
public:
    virtual ~RaceScreens() = default;

    // ---- the race screens
    // The current event is in a qualifying session (the computer drivers' slow-run boost).
    virtual bool isQualifyingRound() const { return false; }
    // The full-results page shows the competitor's current slip (null: none).
    virtual void displayTimeSlip(Competitor* competitor, TimeSlip* slip) {
        (void)competitor;
        (void)slip;
    }
    // The time-slip page offers, or withdraws, advancing to the next race.
    virtual void enableAdvance() {}
    virtual void disableAdvance() {}
    // The replay viewer: the race's competitors, the track, then the saved replay.
    virtual void addCompetitor(Competitor* competitor) { (void)competitor; }
    virtual void setTrackDescriptor(const void* trackDescriptor) { (void)trackDescriptor; }
    virtual void saveReplay(const std::string& folder, const std::string& name, const std::string& extension) {
        (void)folder;
        (void)name;
        (void)extension;
    }
    virtual void clearCompetitors() {}

    // ---- the tuning hub
    virtual void updateRoundTitle() {}
    virtual void clearStatusText() {}
    // The hub's skip-qualifying button ("ENABLE_SKIP_QUAl_BUTTON"): shown or hidden.
    virtual void showSkipQualifyingButton(bool visible) { (void)visible; }
    // The multiplayer wait ended: the hub moves the local player on.
    virtual void forceRunAction() {}
    // The player's tuning goes onto the player's car.
    virtual void applyTuningToPlayerVehicle() {}

    // ---- the single-player screens
    // The class chosen on the vehicle-class screen (1 to 4; 3 Pro Stock Car).
    virtual int getChosenVehicleClass() const { return 1; }
    // The standings screen shows the current event's ladder.
    virtual void showStandings() {}

    static RaceScreens& get() {
        RaceScreens* installed = slot();
        return installed != nullptr ? *installed : placeholder();
    }
    // The installer keeps ownership; null restores the placeholder.
    static void install(RaceScreens* screens) { slot() = screens; }

private:
    static RaceScreens*& slot() {
        static RaceScreens* installed = nullptr;
        return installed;
    }
    static RaceScreens& placeholder() {
        static RaceScreens none;
        return none;
    }
};

} // namespace VykVORNX
