/*
 * Turns race control's requests into AI objects and calls, and holds no state of its own. Each
 * driver comes back in a unique_ptr, so the caller owns it together with the car view moved into
 * it. Hand-over calls depend on a run-time type check, while predictions and tunes go to the one
 * shared AiRaceTuning, whose chief weight and randomise switch are read again on each call.
 */
#include "game/ai/ai_driver_factory_impl.h"

#include "cardata/tuning_descriptor.h"
#include "game/ai/ai_drag_car_driver.h"
#include "game/ai/ai_race_tuning.h"
#include "game/ai/ai_top_fuel_drag_car_driver.h"
#include "game/ai/ai_tow_truck_driver.h"
#include "game/ai/vorn_car_view.h"
#include "game/race/race_screens.h"

namespace VykAi {

bool AiDriverFactoryImpl::isHandingOver(const VykTrack::CarDriver& driver) const {
    // The pointer form of the cast gives null for a driver that is not an AiDragDriverBase, so
    // such a driver counts as not handing over.
    const auto* drag = dynamic_cast<const AiDragDriverBase*>(&driver);
    return drag != nullptr && drag->isHandOverRequested();
}

void AiDriverFactoryImpl::requestHandOver(VykTrack::CarDriver& driver) {
    if (auto* drag = dynamic_cast<AiDragDriverBase*>(&driver))
        drag->requestHandOver();
}

std::unique_ptr<VykTrack::CarDriver> AiDriverFactoryImpl::createRaceCarDriver(
    const std::string& name, const std::string& secondName, const std::string& nickname, int skillLevel,
    VykVORNX::VORNCar& car, bool topFuel, const VykVORNX::CarRaceSignals& signals) {
    auto view = std::make_unique<VornCarView>(&car, &signals);
    if (topFuel) {
        // Read once, at creation: a later change of round does not alter the value this driver was
        // given.
        const bool qualifying = VykVORNX::RaceScreens::get().isQualifyingRound();
        return std::make_unique<AiTopFuelDragCarDriver>(name, secondName, nickname, skillLevel, std::move(view),
                                                        qualifying, 1.0f, 1.0f);
    }
    return std::make_unique<AiDragCarDriver>(name, secondName, nickname, skillLevel, std::move(view), 1.0f, 1.0f);
}

std::unique_ptr<VykTrack::CarDriver> AiDriverFactoryImpl::createTowTruckDriver(VykVORNX::VORNCar& towVehicle,
                                                                               VykTrack::DriveLinePoint* pitPoint,
                                                                               const VykVORNX::CarRaceSignals& signals) {
    return std::make_unique<AiTowTruckDriver>(kTowTruckDriverName, kTowTruckCrewName, kTowTruckDriverName, 0,
                                              std::make_unique<VornCarView>(&towVehicle, &signals), pitPoint);
}

void AiDriverFactoryImpl::predictRun(float& et, float& speed, const VykVORNX::CrewChiefNumbers& chief, int raceClass,
                                     bool slowRunBoost) {
    AiRaceTuning& tuning = getRaceTuning();
    // Randomness needs both switches on. With either one off, the fitted numbers come back without
    // a single draw.
    tuning.predictRun(et, speed, chief.efficiency, chief.mistakeChance, raceClass, slowRunBoost,
                      tuning.getChiefWeight(), chief.randomise && tuning.getRandomise());
}

std::unique_ptr<VykResource::TuningDescriptor> AiDriverFactoryImpl::buildTuning(VykVORNX::VORNCar& car,
                                                                                const VykVORNX::CrewChiefNumbers& chief,
                                                                                int raceClass, bool qualifying) {
    AiRaceTuning& tuning = getRaceTuning();
    // Takes ownership of the raw pointer the tuning returns. For race class 3 that pointer is
    // null, so callers must test the result.
    return std::unique_ptr<VykResource::TuningDescriptor>(
        tuning.buildTuning(&car, chief.efficiency, chief.mistakeChance, raceClass, qualifying,
                           tuning.getChiefWeight(), chief.randomise && tuning.getRandomise()));
}

} // namespace VykAi
