#pragma once
// What race control asks of the race screens, answered by them: whether the current round
// qualifies, the full results of a competitor's slip, and the advance bar's buttons. The game's
// composition root (game_app/game_wiring.h) installs one for the program's life. What belongs to
// screens above the race screens (the tuning page's apply, the class screen's choice, the tuning
// hub, the replay viewer that saves an on-line race's replay when the race closes) goes through
// the hooks below, which the root sets too.

#include "core/usecase/hook_table.h"
#include "game/race/race_screens.h"

#include <functional>

namespace VykVORNX {

class RaceScreenPorts : public RaceScreens {
public:
    bool isQualifyingRound() const override;
    void displayTimeSlip(Competitor* competitor, TimeSlip* slip) override;
    void enableAdvance() override;
    void disableAdvance() override;
    void applyTuningToPlayerVehicle() override;
    int getChosenVehicleClass() const override;
    void updateRoundTitle() override;
    void clearStatusText() override;
    void showSkipQualifyingButton(bool visible) override;
    void forceRunAction() override;
    void addCompetitor(Competitor* competitor) override;
    void setTrackDescriptor(const void* track) override;
    void saveReplay(const std::string& folder, const std::string& name, const std::string& extension) override;
    void clearCompetitors() override;

    struct Hooks {
        std::function<void()> applyTuningToPlayerVehicle;
        std::function<int()> chosenVehicleClass;
        // The tuning hub's part: the round's title, the status line, the skip button, a forced stage.
        std::function<void()> updateRoundTitle;
        std::function<void()> clearStatusText;
        std::function<void(bool visible)> showSkipQualifyingButton;
        std::function<void()> forceRunAction;
        // The replay viewer's part of an on-line race's close: the race's competitors, its track
        // (the race's Track), the replay saved under the name, and the competitors forgotten.
        std::function<void(Competitor*)> addReplayCompetitor;
        std::function<void(const void* track)> setReplayTrack;
        std::function<void(const std::string& folder, const std::string& name, const std::string& extension)> saveReplay;
        std::function<void()> clearReplayCompetitors;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("applyTuningToPlayerVehicle", applyTuningToPlayerVehicle);
            visit("chosenVehicleClass", chosenVehicleClass);
            visit("updateRoundTitle", updateRoundTitle);
            visit("clearStatusText", clearStatusText);
            visit("showSkipQualifyingButton", showSkipQualifyingButton);
            visit("forceRunAction", forceRunAction);
            visit("addReplayCompetitor", addReplayCompetitor);
            visit("setReplayTrack", setReplayTrack);
            visit("saveReplay", saveReplay);
            visit("clearReplayCompetitors", clearReplayCompetitors);
        }
    };
    static Hooks& hooks();
};

} // namespace VykVORNX
