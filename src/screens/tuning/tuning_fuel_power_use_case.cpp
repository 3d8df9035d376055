/*
 * Lays out six parameter rows, links each to a pair of button events and a label, and sends the
 * player on to the neighbouring pages. Stepping a time pushes the new sum up to the main page,
 * while distributePowerTiming brings a changed sum back down to the three times. The in-race
 * variant reuses the rows and both directions of this exchange, but picks its own page changes,
 * partly from the vehicle class read at start.
 */
#include "screens/tuning/tuning_fuel_power_use_case.h"

#include "screens/frontend/front_end_screen_steps.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_pages.h"

namespace VykVORNX {

namespace {

// The two HUD strings take ids 1 and 2, so the parameter labels begin at 3 and WING_VIS is ninth,
// as kWingVis expects. This is why row numbers are offset by 3 below.
const char* const kPowerLabels[] = {"NEXT_HUD_STRING",      "PREVIOUS_HUD_STRING",  "INITIAL_FLOW_LABEL",
                                    "LEVEL2_PERCENT_LABEL", "LEVEL2_SECONDS_LABEL", "LEVEL3_PERCENT_LABEL",
                                    "LEVEL3_SECONDS_LABEL", "LEVEL4_SECONDS_LABEL", "WING_VIS"};
const char* const kPowerRows[] = {"INITIAL_FLOW", "LEVEL2_PERCENT", "LEVEL2_SECONDS", "LEVEL3_PERCENT", "LEVEL3_SECONDS",
                                  "LEVEL4_SECONDS"};
// Parameter numbers run one behind the level names: LEVEL2 uses powerValue1 and powerTime1. The
// last level has a time but no percent.
const char* const kPowerParameters[] = {"powerValue0", "powerValue1", "powerTime1", "powerValue2", "powerTime2",
                                        "powerTime3"};

std::vector<TuningStepPage::Button> powerButtons() {
    std::vector<TuningStepPage::Button> buttons;
    // Row 4, LEVEL3_SECONDS, gets events 13 and 14, parameter powerTime2 and label 7.
    for (int row = 0; row < 6; ++row) {
        buttons.push_back({std::string(kPowerRows[row]) + "_INCREASE", 5 + 2 * row, kPowerParameters[row], +1, row + 3});
        buttons.push_back({std::string(kPowerRows[row]) + "_DECREASE", 6 + 2 * row, kPowerParameters[row], -1, row + 3});
    }
    return buttons;
}

} // namespace

TuningFuelPowerUseCase* TuningFuelPowerUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TuningFuelPowerUseCase());
    return s_instance;
}

TuningFuelPowerUseCase::TuningFuelPowerUseCase()
    : TuningFuelPowerUseCase("TuningFuelPowerUseCase", "Data\\Screens\\Tuning_FuelPower.sdf") {}

TuningFuelPowerUseCase::TuningFuelPowerUseCase(const char* name, const char* layout)
    : TuningStepPage(name, layout, powerButtons(), {std::begin(kPowerLabels), std::end(kPowerLabels)}, true) {}

// The in-race twin is one of these too: only the hub page's own end forgets the hub page.
TuningFuelPowerUseCase::~TuningFuelPowerUseCase() {
    if (s_instance == this) s_instance = nullptr;
}

void TuningFuelPowerUseCase::refreshLabels() {
    for (int row = 0; row < 6; ++row)
        sendParameterLabel(row + 3, kPowerParameters[row]);
}

void TuningFuelPowerUseCase::onButton(const Button& button) {
    if (stepAndLabel(button) && button.parameter.rfind("powerTime", 0) == 0)
        TuningMainSlidersUseCase::getInstance()->updatePowerTiming();
}

// Labels 5, 7 and 8 belong to powerTime1, powerTime2 and powerTime3; inserting a row before them
// would shift these ids.
void TuningFuelPowerUseCase::distributePowerTiming() { distributeTimes("powerTiming", "powerTime", {5, 7, 8}); }

void TuningFuelPowerUseCase::onBack() { TuningPages::showClutchPage(); }

void TuningFuelPowerUseCase::onNext() { TuningPages::showMiscPage(); }

HUDFuelPowerUseCase* HUDFuelPowerUseCase::getInstance() {
    if (s_instance == nullptr) s_instance = FrontEnd::registerScreen(new HUDFuelPowerUseCase());
    return s_instance;
}

HUDFuelPowerUseCase::HUDFuelPowerUseCase()
    : TuningFuelPowerUseCase("HUDFuelPowerUseCase", "Data\\Screens\\HUDFuelPower.sdf") {}

// This clears the twin's own s_instance, not the hub page's; the base destructor runs afterwards
// and leaves the hub's pointer alone because it holds another object.
HUDFuelPowerUseCase::~HUDFuelPowerUseCase() { s_instance = nullptr; }

void HUDFuelPowerUseCase::onStart() {
    // BACK reads this stored class, so a change of the setting while the page is up does not alter
    // where it leads.
    _vehicleClass = settingsVehicleClass();
    startWithWingCaption(kWingVis, _vehicleClass);
}

void HUDFuelPowerUseCase::onBack() {
    if (_vehicleClass == 1)
        TuningPages::stopClutchAndFuelPowerPages();
    else
        TuningPages::showClutchPage();
}

void HUDFuelPowerUseCase::onNext() { TuningPages::showClutchPage(); }

} // namespace VykVORNX
