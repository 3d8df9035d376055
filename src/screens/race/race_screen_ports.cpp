/*
 * Answers race control's requests in two ways. The qualifying question, the time slip and the
 * advance bar go straight to the race use cases, while the rest is passed on to one hook table
 * shared by the whole program. The forwarding methods do not check their hook, and calling an
 * empty std::function throws std::bad_function_call, so the table has to be filled before race
 * control uses them.
 */
#include "screens/race/race_screen_ports.h"
#include "core/usecase/hook_table_registry.h"

#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"

namespace VykVORNX {

bool RaceScreenPorts::isQualifyingRound() const {
    // Looks for a running race without creating one; with none, the round does not count as
    // qualifying.
    const DragRaceUseCase* race = DragRaceUseCase::findInstance();
    return race != nullptr && race->isQualifyingRound();
}

// The slip alone decides what is shown; the competitor is ignored.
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
    // Built on the first call, so the table exists whenever another file's start-up code asks for
    // it.
    static Hooks installed;
    return installed;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredRaceScreenPorts{"RaceScreenPorts", &RaceScreenPorts::hooks};

void RaceScreenPorts::applyTuningToPlayerVehicle() {
    hooks().applyTuningToPlayerVehicle();
}

int RaceScreenPorts::getChosenVehicleClass() const {
    return hooks().chosenVehicleClass();
}

void RaceScreenPorts::updateRoundTitle() {
    hooks().updateRoundTitle();
}

void RaceScreenPorts::clearStatusText() {
    hooks().clearStatusText();
}

void RaceScreenPorts::showSkipQualifyingButton(bool visible) {
    hooks().showSkipQualifyingButton(visible);
}

void RaceScreenPorts::forceRunAction() {
    hooks().forceRunAction();
}

void RaceScreenPorts::addCompetitor(Competitor* competitor) {
    hooks().addReplayCompetitor(competitor);
}

void RaceScreenPorts::setTrackDescriptor(const void* track) {
    // The pointer passes through untyped, so the hook must cast it back to the type the caller
    // gave.
    hooks().setReplayTrack(track);
}

void RaceScreenPorts::saveReplay(const std::string& folder, const std::string& name, const std::string& extension) {
    hooks().saveReplay(folder, name, extension);
}

void RaceScreenPorts::clearCompetitors() {
    hooks().clearReplayCompetitors();
}

} // namespace VykVORNX
