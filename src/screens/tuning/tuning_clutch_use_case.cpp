/*
 * Builds five rows of increase and decrease buttons over the working tune's parameters and keeps
 * their labels in step with the main page's total. A press goes through onButton to the inherited
 * stepping, after which a moved time has the main page recompute the total; distributeClutchTiming
 * carries a change the other way. Two singletons, one per layout, share this code, and the derived
 * one differs in its start and its way back.
 */
#include "screens/tuning/tuning_clutch_use_case.h"

#include "screens/frontend/front_end_screen_steps.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_pages.h"

namespace VykVORNX {

namespace {

// An entry's place, counted from 1, is its label id: the five parameters take 1 to 5 and WING_VIS
// is eighth, matching kWingVis, so the order must not change alone.
std::vector<std::string> clutchLabels(const char* clutch2Label) {
    return {"CLUTCH1_PERCENT_LABEL", "CLUTCH1_TIME_LABEL", clutch2Label,     "CLUTCH2_TIME_LABEL",
            "CLUTCH3_TIME_LABEL",    "NEXT_HUD_STRING",    "PREVIOUS_HUD_STRING", "WING_VIS"};
}
const char* const kClutchParameters[] = {"clutchValue1", "clutchTime1", "clutchValue2", "clutchTime2", "clutchTime3"};

std::vector<TuningStepPage::Button> clutchButtons() {
    const char* const rows[] = {"CLUTCH1_PERCENT", "CLUTCH1_TIME", "CLUTCH2_PERCENT", "CLUTCH2_TIME", "CLUTCH3_TIME"};
    std::vector<TuningStepPage::Button> buttons;
    // Rows and kClutchParameters are paired by index. Row 2, for example, steps clutchValue2 with
    // events 8 and 9 and shows it on label 3.
    for (int row = 0; row < 5; ++row) {
        buttons.push_back({std::string(rows[row]) + "_INCREASE", 4 + 2 * row, kClutchParameters[row], +1, row + 1});
        buttons.push_back({std::string(rows[row]) + "_DECREASE", 5 + 2 * row, kClutchParameters[row], -1, row + 1});
    }
    return buttons;
}

} // namespace

TuningClutchUseCase* TuningClutchUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TuningClutchUseCase());
    return s_instance;
}

TuningClutchUseCase::TuningClutchUseCase()
    : TuningClutchUseCase("TuningClutchUseCase", "Data\\Screens\\Tuning_Clutch.sdf", "CLUTCH2_PERCENT") {}

TuningClutchUseCase::TuningClutchUseCase(const char* name, const char* layout, const char* clutch2Label)
    : TuningStepPage(name, layout, clutchButtons(), clutchLabels(clutch2Label), true) {}

// The in-race twin is one of these too: only the hub page's own end forgets the hub page.
TuningClutchUseCase::~TuningClutchUseCase() {
    if (s_instance == this) s_instance = nullptr;
}

void TuningClutchUseCase::refreshLabels() {
    for (int row = 0; row < 5; ++row)
        sendParameterLabel(row + 1, kClutchParameters[row]);
}

void TuningClutchUseCase::onButton(const Button& button) {
    // The step comes first in the condition so that it runs for the percents too; the prefix test
    // then keeps them from triggering a new total.
    if (stepAndLabel(button) && button.parameter.rfind("clutchTime", 0) == 0)
        TuningMainSlidersUseCase::getInstance()->updateClutchTiming();
}

// The numbers are the label ids of clutchTime1 to clutchTime3, which sit in rows 1, 3 and 4 and so
// have ids 2, 4 and 5.
void TuningClutchUseCase::distributeClutchTiming() { distributeTimes("clutchTiming", "clutchTime", {2, 4, 5}); }

void TuningClutchUseCase::onBack() { TuningPages::showMiscPage(); }

void TuningClutchUseCase::onNext() { TuningPages::showFuelPowerPage(); }

HUDClutchTuningUseCase* HUDClutchTuningUseCase::getInstance() {
    if (s_instance == nullptr) s_instance = FrontEnd::registerScreen(new HUDClutchTuningUseCase());
    return s_instance;
}

HUDClutchTuningUseCase::HUDClutchTuningUseCase()
    : TuningClutchUseCase("HUDClutchTuningUseCase", "Data\\Screens\\HUDClutchTuning.sdf", "CLUTCH2_PERCENT_LABEL") {}

HUDClutchTuningUseCase::~HUDClutchTuningUseCase() { s_instance = nullptr; }

void HUDClutchTuningUseCase::onStart() {
    _vehicleClass = settingsVehicleClass();
    startWithWingCaption(kWingVis, _vehicleClass);
}

void HUDClutchTuningUseCase::onBack() {
    if (_vehicleClass == 1)
        TuningPages::stopClutchAndFuelPowerPages();
    else
        TuningPages::showFuelPowerPage();
}

} // namespace VykVORNX
