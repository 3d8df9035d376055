#pragma once
// The HUD pages of the screens above the race screens (the tuning hub's, the standings and the
// time slip's tree), entered with no page, as a race screen tested on its own meets them: the
// HUD manager then finds those names and starts or stops nothing under them. A name nobody
// entered is an error, so each test enters what it leaves out.
#include "core/usecase/screen_registry.h"

namespace VykRaceTest {

inline void enterAbsentPages() {
    for (const char* name : {"TuningBackgroundUseCase", "TuningWeatherBoxUseCase", "TuningStyleUseCase", "TuningMainSlidersUseCase",
                             "TuningClutchUseCase", "TuningFuelPowerUseCase", "TuningGearUseCase", "TuningMiscUseCase",
                             "TimeSlipOverheadTreeUseCase", "StandingsUseCase"})
        VykVORNX::ScreenRegistry::addIfMissing(name, [] { return nullptr; });
}

} // namespace VykRaceTest
