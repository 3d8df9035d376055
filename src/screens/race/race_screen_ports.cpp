#include "screens/race/race_screen_ports.h"

#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"

namespace VykVORNX {

bool RaceScreenPorts::isQualifyingRound() const {
    const DragRaceUseCase* race = DragRaceUseCase::findInstance();
    return race != nullptr && race->isQualifyingRound();
}

void RaceScreenPorts::displayTimeSlip(Competitor*, TimeSlip* slip) {
    HUDFullResultsUseCase::getInstance()->displayTimeSlip(slip);
}

void RaceScreenPorts::enableAdvance() {
    HUDTimeslipAdvanceUseCase::getInstance()->enableAdvance();
}

void RaceScreenPorts::disableAdvance() {
    HUDTimeslipAdvanceUseCase::getInstance()->disableAdvance();
}

} // namespace VykVORNX
