#pragma once
// Race screens for a race run without the game's screens: every call does nothing and every
// answer is the plain one (no qualifying round, class 1). A test installs them (or its own,
// derived from them to watch a call) for its life with InstalledRaceScreens; race control asked
// with none installed is an error.
#include "game/race/race_screens.h"

namespace VykTest {

class QuietRaceScreens : public VykVORNX::RaceScreens {
public:
    bool isQualifyingRound() const override { return false; }
    void displayTimeSlip(VykVORNX::Competitor*, VykVORNX::TimeSlip*) override {}
    void enableAdvance() override {}
    void disableAdvance() override {}
    void addCompetitor(VykVORNX::Competitor*) override {}
    void setTrackDescriptor(const void*) override {}
    void saveReplay(const std::string&, const std::string&, const std::string&) override {}
    void clearCompetitors() override {}
    void updateRoundTitle() override {}
    void clearStatusText() override {}
    void showSkipQualifyingButton(bool) override {}
    void forceRunAction() override {}
    void applyTuningToPlayerVehicle() override {}
    int getChosenVehicleClass() const override { return 1; }
};

// Installs the screens for its own life and puts back what was installed before.
class InstalledRaceScreens {
public:
    explicit InstalledRaceScreens(VykVORNX::RaceScreens* screens) : _before(VykVORNX::RaceScreens::installed()) {
        VykVORNX::RaceScreens::install(screens);
    }
    ~InstalledRaceScreens() { VykVORNX::RaceScreens::install(_before); }
    InstalledRaceScreens(const InstalledRaceScreens&) = delete;
    InstalledRaceScreens& operator=(const InstalledRaceScreens&) = delete;

private:
    VykVORNX::RaceScreens* _before;
};

// Quiet screens installed for the holder's life: a fixture member or a local.
struct QuietRaceScreensInstalled {
    QuietRaceScreens screens;
    InstalledRaceScreens installed{&screens};
};

} // namespace VykTest
