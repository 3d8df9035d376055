#include "screens/race/race_screen_ports.h"
#include "core/usecase/hook_table_registry.h"

#include "content/single_player_settings.h"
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

RaceScreenPorts::Hooks& RaceScreenPorts::hooks() {
    static Hooks installed;
    return installed;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredRaceScreenPorts{"RaceScreenPorts", &RaceScreenPorts::hooks};

void RaceScreenPorts::applyTuningToPlayerVehicle() {
    if (hooks().applyTuningToPlayerVehicle)
        hooks().applyTuningToPlayerVehicle();
}

int RaceScreenPorts::getChosenVehicleClass() const {
    if (hooks().chosenVehicleClass)
        return hooks().chosenVehicleClass();
    return SinglePlayerSettings::getSingletonPtr()->getVehicleClass();
}

void RaceScreenPorts::updateRoundTitle() {
    if (hooks().updateRoundTitle) hooks().updateRoundTitle();
}

void RaceScreenPorts::clearStatusText() {
    if (hooks().clearStatusText) hooks().clearStatusText();
}

void RaceScreenPorts::showSkipQualifyingButton(bool visible) {
    if (hooks().showSkipQualifyingButton) hooks().showSkipQualifyingButton(visible);
}

void RaceScreenPorts::forceRunAction() {
    if (hooks().forceRunAction) hooks().forceRunAction();
}

void RaceScreenPorts::addCompetitor(Competitor* competitor) {
    if (hooks().addReplayCompetitor) hooks().addReplayCompetitor(competitor);
}

void RaceScreenPorts::setTrackDescriptor(const void* track) {
    if (hooks().setReplayTrack) hooks().setReplayTrack(track);
}

void RaceScreenPorts::saveReplay(const std::string& folder, const std::string& name, const std::string& extension) {
    if (hooks().saveReplay) hooks().saveReplay(folder, name, extension);
}

void RaceScreenPorts::clearCompetitors() {
    if (hooks().clearReplayCompetitors) hooks().clearReplayCompetitors();
}

} // namespace VykVORNX
