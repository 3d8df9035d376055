#include "screens/race/hud_analog_cluster_use_case.h"
#include "screens/race/hud_digital_cluster_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_page.h"
#include "screens/race/hud_staging_indicator_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/timer_use_case.h"

namespace VykVORNX {

void HudPageTable::addRacePages() {
    const auto add = [](const char* name, Accessor accessor) {
        if (!has(name))
            HudPageTable::add(name, std::move(accessor));
    };
    add("HUDManagerUseCase", [] { return HUDManagerUseCase::getInstance(); });
    add("TimerUseCase", [] { return TimerUseCase::getInstance(); });
    add("HUDAnalogClusterUseCase", [] { return HUDAnalogClusterUseCase::getInstance(); });
    add("HUDDigitalClusterUseCase", [] { return HUDDigitalClusterUseCase::getInstance(); });
    add("HUDStagingIndicatorUseCase", [] { return HUDStagingIndicatorUseCase::getInstance(); });
    add("HUDFullResultsUseCase", [] { return HUDFullResultsUseCase::getInstance(); });
    add("TimeSlipAdvanceUseCase", [] { return HUDTimeslipAdvanceUseCase::getInstance(); });
}

} // namespace VykVORNX
