#pragma once
// RaceScreens: what race control asks of the race, tuning, results and standings screens. The
// game's composition root (game_app/game_wiring.h) installs the race screens' answer at start-up
// and the start-up check stops the game when none is installed; a race asked with none is an
// Error naming it (tests install their own).

#include "core/error.h"
#include "core/usecase/hook_table_registry.h"

#include <string>

namespace VykVORNX {

class Competitor;
class TimeSlip;

class RaceScreens {
public:
    virtual ~RaceScreens() = default;

    // ---- the race screens
    // The current event is in a qualifying session (the computer drivers' slow-run boost).
    virtual bool isQualifyingRound() const = 0;
    // The full-results page shows the competitor's current slip (null: none).
    virtual void displayTimeSlip(Competitor* competitor, TimeSlip* slip) = 0;
    // The time-slip page offers, or withdraws, advancing to the next race.
    virtual void enableAdvance() = 0;
    virtual void disableAdvance() = 0;
    // The replay viewer: the race's competitors, the track, then the saved replay.
    virtual void addCompetitor(Competitor* competitor) = 0;
    virtual void setTrackDescriptor(const void* trackDescriptor) = 0;
    virtual void saveReplay(const std::string& folder, const std::string& name, const std::string& extension) = 0;
    virtual void clearCompetitors() = 0;

    // ---- the tuning hub
    virtual void updateRoundTitle() = 0;
    virtual void clearStatusText() = 0;
    // The hub's skip-qualifying button ("ENABLE_SKIP_QUAl_BUTTON"): shown or hidden.
    virtual void showSkipQualifyingButton(bool visible) = 0;
    // The multiplayer wait ended: the hub moves the local player on.
    virtual void forceRunAction() = 0;
    // The player's tuning goes onto the player's car.
    virtual void applyTuningToPlayerVehicle() = 0;

    // ---- the single-player screens
    // The class chosen on the vehicle-class screen (1 to 4; 3 Pro Stock Car).
    virtual int getChosenVehicleClass() const = 0;

    // The installed screens; an Error when none is installed.
    static RaceScreens& get() {
        if (installed() == nullptr)
            throw VykError::Error("No race screens are installed", "RaceScreens", "get");
        return *installed();
    }
    // The installer keeps ownership; null uninstalls.
    static void install(RaceScreens* screens) { installed() = screens; }
    static RaceScreens*& installed() {
        static RaceScreens* screens = nullptr;
        return screens;
    }
};

// The start-up check finds the installed screens here.
inline const HookTableRegistration registeredRaceScreens{"RaceScreens", &RaceScreens::installed};

} // namespace VykVORNX
