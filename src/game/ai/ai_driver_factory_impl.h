#pragma once
// The AI side of race control's factory port: builds the drag-car or top-fuel driver of a race
// car over the game car and its race signals, and answers predicted runs and crew-chief tunes
// from the global race tuning. The game installs one at start-up (install) and uninstalls it at
// shutdown. Whether the current event is in qualification (no deep staging for the top-fuel
// driver) is the race screens' isQualifyingRound, through race control's port.

#include "game/race/ai_driver_factory.h"


namespace VykAi {

class AiDriverFactoryImpl : public VykVORNX::AiDriverFactory {
public:
    static constexpr const char* kTowTruckDriverName = "Tow truck driver";
    static constexpr const char* kTowTruckCrewName = "Pit crew";

    std::unique_ptr<VykTrack::CarDriver> createRaceCarDriver(const std::string& name, const std::string& secondName,
                                                             const std::string& nickname, int skillLevel,
                                                             VykVORNX::VORNCar& car, bool topFuel,
                                                             const VykVORNX::CarRaceSignals& signals) override;
    // The tow-truck driver, named kTowTruckDriverName (its personality's nickname too).
    std::unique_ptr<VykTrack::CarDriver> createTowTruckDriver(VykVORNX::VORNCar& towVehicle,
                                                              VykTrack::DriveLinePoint* pitPoint,
                                                              const VykVORNX::CarRaceSignals& signals) override;
    // True for a drag-car or top-fuel driver whose hand-over flag is set.
    bool isHandingOver(const VykTrack::CarDriver& driver) const override;
    void requestHandOver(VykTrack::CarDriver& driver) override;
    void predictRun(float& et, float& speed, const VykVORNX::CrewChiefNumbers& chief, int raceClass,
                    bool slowRunBoost) override;
    std::unique_ptr<VykResource::TuningDescriptor> buildTuning(VykVORNX::VORNCar& car,
                                                               const VykVORNX::CrewChiefNumbers& chief, int raceClass,
                                                               bool qualifying) override;
};

} // namespace VykAi
