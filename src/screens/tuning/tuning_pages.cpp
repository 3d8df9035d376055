/*
 * Ties the tuning pages to their registry names and decides which advanced page is open. The show
 * and stop functions go through startPage and stopPage, which look a page up by name and act only
 * if its state has to change. The vehicle class steers the choice: classes 1 and 2 have the misc
 * page, and refreshOpenPages treats the gear page as the page of the others. The functions that
 * touch several pages at once use findInstance, so they reach just the pages that exist.
 */
#include "screens/tuning/tuning_pages.h"

#include "screens/career/standings_use_case.h"
#include "screens/career/time_slip_overhead_tree_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_page.h"
#include "screens/tuning/hud_tuning_main_use_case.h"
#include "screens/tuning/tuning_background_use_case.h"
#include "screens/tuning/tuning_clutch_use_case.h"
#include "screens/tuning/tuning_fuel_power_use_case.h"
#include "screens/tuning/tuning_gear_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_misc_use_case.h"
#include "screens/tuning/tuning_style_use_case.h"
#include "screens/tuning/tuning_weather_box_use_case.h"
#include "screens/tuning/tuning_wing_use_case.h"

namespace VykVORNX {

namespace {

// Asks for the class on each call and keeps no copy, so a change of class takes effect at the next
// page switch or refresh.
bool topFuel() {
    const int value = HUDManager::services().vehicleClass();
    return value == 1 || value == 2;
}

void startPage(const ScreenName& name) {
    // The isActive test makes repeated calls harmless to a running page: showing an open page
    // again does not run its start a second time. A name for which the registry returns null is
    // passed over.
    if (VykApplication::UseCase* page = ScreenRegistry::get(name); page != nullptr && !page->isActive()) page->start();
}

void stopPage(const ScreenName& name) {
    if (VykApplication::UseCase* page = ScreenRegistry::get(name); page != nullptr && page->isActive()) page->stop();
}

} // namespace

void registerTuningPages() {
    // Each name is paired with a lambda, so getInstance runs when that lambda is called and not
    // while this list is being written. The strings must match those given to screenName further
    // down, as the pages are started and stopped by name.
    ScreenRegistry::add("TuningBackgroundUseCase", [] { return TuningBackgroundUseCase::getInstance(); });
    ScreenRegistry::add("TuningMainSlidersUseCase", [] { return TuningMainSlidersUseCase::getInstance(); });
    ScreenRegistry::add("TuningWeatherBoxUseCase", [] { return TuningWeatherBoxUseCase::getInstance(); });
    ScreenRegistry::add("TuningClutchUseCase", [] { return TuningClutchUseCase::getInstance(); });
    ScreenRegistry::add("TuningFuelPowerUseCase", [] { return TuningFuelPowerUseCase::getInstance(); });
    ScreenRegistry::add("TuningGearUseCase", [] { return TuningGearUseCase::getInstance(); });
    ScreenRegistry::add("TuningMiscUseCase", [] { return TuningMiscUseCase::getInstance(); });
    ScreenRegistry::add("TuningStyleUseCase", [] { return TuningStyleUseCase::getInstance(); });
    ScreenRegistry::add("TuningWingUseCase", [] { return TuningWingUseCase::getInstance(); });
    ScreenRegistry::add("HUDWingAttackUseCase", [] { return HUDWingAttackUseCase::getInstance(); });
    ScreenRegistry::add("HUDTuningMainUseCase", [] { return HUDTuningMainUseCase::getInstance(); });
    ScreenRegistry::add("HUDClutchTuningUseCase", [] { return HUDClutchTuningUseCase::getInstance(); });
    ScreenRegistry::add("HUDFuelPowerUseCase", [] { return HUDFuelPowerUseCase::getInstance(); });
    ScreenRegistry::add("HUDGearAdjustmentUseCase", [] { return HUDGearAdjustmentUseCase::getInstance(); });
    ScreenRegistry::add("StandingsUseCase", [] { return StandingsUseCase::getInstance(); });
    ScreenRegistry::add("TimeSlipOverheadTreeUseCase", [] { return TimeSlipOverheadTreeUseCase::getInstance(); });
}

namespace TuningPages {

void setScreensSensitive(bool on) {
    // findInstance returns null for a page that has not been made, whereas getInstance would build
    // it just to set its sensitivity. HUDWingAttackUseCase is the one HUD page addressed here; a
    // new page needs its own line to follow the switch.
    if (TuningBackgroundUseCase* hub = TuningBackgroundUseCase::findInstance()) hub->setScreensSensitive(on);
    if (TuningMainSlidersUseCase* sliders = TuningMainSlidersUseCase::findInstance()) sliders->setScreenSensitive(on);
    if (TuningWeatherBoxUseCase* weather = TuningWeatherBoxUseCase::findInstance()) weather->setScreenSensitive(on);
    if (TuningClutchUseCase* clutch = TuningClutchUseCase::findInstance()) clutch->setScreenSensitive(on);
    if (TuningFuelPowerUseCase* power = TuningFuelPowerUseCase::findInstance()) power->setScreenSensitive(on);
    if (TuningGearUseCase* gear = TuningGearUseCase::findInstance()) gear->setScreenSensitive(on);
    if (TuningMiscUseCase* misc = TuningMiscUseCase::findInstance()) misc->setScreenSensitive(on);
    if (TuningStyleUseCase* style = TuningStyleUseCase::findInstance()) style->setScreenSensitive(on);
    if (TuningWingUseCase* wing = TuningWingUseCase::findInstance()) wing->setScreenSensitive(on);
    if (HUDWingAttackUseCase* wing = HUDWingAttackUseCase::findInstance()) wing->setScreenSensitive(on);
}

// Clutch, fuel and power, and misc replace one another, so the other two are stopped before this
// one starts. The misc page is touched for classes 1 and 2 only, as it has no layout for others.
void showClutchPage() {
    stopPage(screenName<"TuningFuelPowerUseCase">);
    if (topFuel()) stopPage(screenName<"TuningMiscUseCase">);
    startPage(screenName<"TuningClutchUseCase">);
}

void showFuelPowerPage() {
    stopPage(screenName<"TuningClutchUseCase">);
    if (topFuel()) stopPage(screenName<"TuningMiscUseCase">);
    startPage(screenName<"TuningFuelPowerUseCase">);
}

void showMiscPage() {
    stopPage(screenName<"TuningClutchUseCase">);
    stopPage(screenName<"TuningFuelPowerUseCase">);
    // In a class without a misc page the two stops above still happen and nothing is started in
    // their place.
    if (topFuel()) startPage(screenName<"TuningMiscUseCase">);
}

// Unlike the three functions above, this one stops no other page; a caller that wants the gear
// page alone has to stop the rest itself.
void showGearPage() { startPage(screenName<"TuningGearUseCase">); }
void stopClutchPage() { stopPage(screenName<"TuningClutchUseCase">); }
void stopFuelPowerPage() { stopPage(screenName<"TuningFuelPowerUseCase">); }
void stopClutchAndFuelPowerPages() {
    stopClutchPage();
    stopFuelPowerPage();
}
// No class test is needed for stopping, since stopPage leaves a page that is not active alone.
void stopMiscPage() { stopPage(screenName<"TuningMiscUseCase">); }
void stopGearPage() { stopPage(screenName<"TuningGearUseCase">); }

// Meant for use after the working tune has changed under open pages. A closed page is skipped; the
// misc page, for one, sets its sliders and labels from the tune when it starts. In class 1 up to
// three pages are refreshed, in class 3 the gear page alone.
void refreshOpenPages() {
    if (topFuel()) {
        if (TuningClutchUseCase* clutch = TuningClutchUseCase::findInstance(); clutch != nullptr && clutch->isActive())
            clutch->refreshLabels();
        if (TuningFuelPowerUseCase* power = TuningFuelPowerUseCase::findInstance(); power != nullptr && power->isActive())
            power->refreshLabels();
        if (TuningMiscUseCase* misc = TuningMiscUseCase::findInstance(); misc != nullptr && misc->isActive())
            misc->refreshLabels();
    } else if (TuningGearUseCase* gear = TuningGearUseCase::findInstance(); gear != nullptr && gear->isActive()) {
        gear->refreshLabels();
    }
}

} // namespace TuningPages
} // namespace VykVORNX
