#pragma once
// What race control asks of the race screens, answered by them: whether the current round
// qualifies, the full results of a competitor's slip, and the advance bar's buttons. Installed
// by the drag-race screen while it lives.

#include "game/race/race_screens.h"

namespace VykVORNX {

class RaceScreenPorts : public RaceScreens {
public:
    bool isQualifyingRound() const override;
    void displayTimeSlip(Competitor* competitor, TimeSlip* slip) override;
    void enableAdvance() override;
    void disableAdvance() override;
};

} // namespace VykVORNX
