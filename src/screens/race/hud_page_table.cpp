/*
 * Fills the screen registry with one accessor per race HUD page, keyed by the name other code asks
 * for. Each accessor is a small lambda around the page's getInstance, so entering a name builds
 * nothing; the page is made when its accessor first runs. A page missing from this table cannot be
 * reached by name through these entries, even if its class is complete.
 */
#include "screens/race/hud_analog_cluster_use_case.h"
#include "screens/race/hud_back_only_pages.h"
#include "screens/race/hud_backup_indicator_use_case.h"
#include "screens/race/hud_button_row_use_case.h"
#include "screens/race/hud_digital_cluster_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_lap_times_use_case.h"
#include "screens/race/hud_lineloc_indicator_use_case.h"
#include "screens/race/hud_location_use_case.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_overhead_tree_use_case.h"
#include "screens/race/hud_page.h"
#include "screens/race/hud_race_countdown_use_case.h"
#include "screens/race/hud_slip_meter_use_case.h"
#include "screens/race/hud_staging_indicator_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/timer_use_case.h"

namespace VykVORNX {

// No accessor may be run from here. getHudPage fills its slot only after the page's constructor
// returns, so an accessor called while that same page is being built would build a second one.
void addRacePages() {
    // Gives the lambdas one parameter type to convert to, since each returns a different page
    // class.
    const auto add = [](const char* name, ScreenRegistry::Accessor accessor) {
        ScreenRegistry::addIfMissing(name, std::move(accessor));
    };
    add("HUDManagerUseCase", [] { return HUDManagerUseCase::getInstance(); });
    add("TimerUseCase", [] { return TimerUseCase::getInstance(); });
    add("HUDAnalogClusterUseCase", [] { return HUDAnalogClusterUseCase::getInstance(); });
    add("HUDDigitalClusterUseCase", [] { return HUDDigitalClusterUseCase::getInstance(); });
    add("HUDStagingIndicatorUseCase", [] { return HUDStagingIndicatorUseCase::getInstance(); });
    add("HUDFullResultsUseCase", [] { return HUDFullResultsUseCase::getInstance(); });
    // The key differs from the class name: a lookup for "HUDTimeslipAdvanceUseCase" does not match
    // this entry.
    add("TimeSlipAdvanceUseCase", [] { return HUDTimeslipAdvanceUseCase::getInstance(); });
    // The strip group's other pages.
    add("HUDBackupIndicatorUseCase", [] { return HUDBackupIndicatorUseCase::getInstance(); });
    add("HUDOverheadTreeUseCase", [] { return HUDOverheadTreeUseCase::getInstance(); });
    add("HUDLinelocIndicatorUseCase", [] { return HUDLinelocIndicatorUseCase::getInstance(); });
    add("HUDSlipMeterUseCase", [] { return HUDSlipMeterUseCase::getInstance(); });
    // Pages no group starts, reachable by name.
    add("HUDButtonRowUseCase", [] { return HUDButtonRowUseCase::getInstance(); });
    add("HUDRaceCountdownUseCase", [] { return HUDRaceCountdownUseCase::getInstance(); });
    add("HUDLocationUseCase", [] { return HUDLocationUseCase::getInstance(); });
    add("HUDLapTimesUseCase", [] { return HUDLapTimesUseCase::getInstance(); });
    add("HUDSoloResultsUseCase", [] { return HUDSoloResultsUseCase::getInstance(); });
    add("HUDBracketTimeUseCase", [] { return HUDBracketTimeUseCase::getInstance(); });
    add("HUDChangeBackdropUseCase", [] { return HUDChangeBackdropUseCase::getInstance(); });
    add("HUDLaneChoiceUseCase", [] { return HUDLaneChoiceUseCase::getInstance(); });
    add("HUDRaceDescriptionUseCase", [] { return HUDRaceDescriptionUseCase::getInstance(); });
}

} // namespace VykVORNX
