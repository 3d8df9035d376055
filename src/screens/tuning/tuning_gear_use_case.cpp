/*
 * Steps the gear ratios of the working tune and shows each forward gear as an overall ratio rather
 * than its bare value. Presses and plain refreshes both run through _adjustRatio, a refresh being
 * a step of zero. Each pass that finds a tune also has the main page refresh its overall ratio
 * sliders, so the two pages stay in agreement.
 */
#include "screens/tuning/tuning_gear_use_case.h"

#include "cardata/tuning_descriptor.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_model.h"

namespace VykVORNX {

namespace {

const char* const kGearLabels[] = {"HEAD_RATIO_LABEL", "GEAR_1_LABEL", "GEAR_2_LABEL",
                                   "GEAR_3_LABEL",     "GEAR_4_LABEL", "GEAR_5_LABEL"};
const char* const kGearParameters[] = {"headGearRatio",   "firstGearRatio",  "secondGearRatio",
                                       "thirdGearRatio",  "fourthGearRatio", "fifthGearRatio"};

std::vector<TuningStepPage::Button> gearButtons() {
    std::vector<TuningStepPage::Button> buttons{{"HEAD_RATIO_INCREASE", 3, kGearParameters[0], +1, 1},
                                                {"HEAD_RATIO_DECREASE", 4, kGearParameters[0], -1, 1}};
    // For these four gears INCREASE lowers the step and DECREASE raises it, the reverse of the
    // head ratio. Gear 2 uses events 7 and 8 and label 3. The fifth gear has a label but no
    // buttons.
    for (int gear = 1; gear <= 4; ++gear) {
        const std::string row = "GEAR_" + std::to_string(gear);
        buttons.push_back({row + "_INCREASE", 3 + 2 * gear, kGearParameters[gear], -1, gear + 1});
        buttons.push_back({row + "_DECREASE", 4 + 2 * gear, kGearParameters[gear], +1, gear + 1});
    }
    return buttons;
}

} // namespace

TuningGearUseCase* TuningGearUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TuningGearUseCase());
    return s_instance;
}

TuningGearUseCase::TuningGearUseCase() : TuningGearUseCase("TuningGearUseCase", "Data\\Screens\\Tuning_Gear.sdf") {}

TuningGearUseCase::TuningGearUseCase(const char* name, const char* layout)
    : TuningStepPage(name, layout, gearButtons(), {std::begin(kGearLabels), std::end(kGearLabels)}, false) {}

// The in-race twin is one of these too: only the hub page's own end forgets the hub page.
TuningGearUseCase::~TuningGearUseCase() {
    if (s_instance == this) s_instance = nullptr;
}

void TuningGearUseCase::refreshLabels() {
    // A change of 0 writes the current step back and sends the label again. Labels are numbered
    // from 1 and the parameter array from 0.
    for (int id = 1; id <= 6; ++id)
        _adjustRatio(id, kGearParameters[id - 1], 0);
}

void TuningGearUseCase::onButton(const Button& button) {
    _adjustRatio(button.labelId, button.parameter, button.change);
    // All labels are sent again because the head ratio is a factor in the first four gears'
    // figures.
    refreshLabels();
}

void TuningGearUseCase::_adjustRatio(int labelId, const std::string& name, int change) {
    VykResource::TuningDescriptor* tune = workingTune();
    if (tune == nullptr) return;
    VykResource::TuningParameter* parameter = tune->getParameter(name);
    const VykResource::TuningParameter* head = tune->getParameter(TuningModel::kHeadGear);
    const VykResource::TuningParameter* final = tune->getParameter(TuningModel::kFinalDrive);
    // A missing parameter gives step -1, which fails the range check below before the pointer is
    // used.
    const int step = parameter != nullptr ? parameter->getStep() + change : -1;
    // A step past either end is refused, not clamped: with 10 steps, a change of +1 at step 9
    // leaves the tune and the label as they were.
    if (head != nullptr && final != nullptr && step >= 0 && step < parameter->getSteps()) {
        parameter->setStep(step);
        float value = parameter->getValueAtStep(1, step);
        // Fifth gear shows the final drive alone, without the head ratio or its own value. The
        // other gears multiply all three: final 4.0, head 1.2 and gear 2.5 show as 12.0. The head
        // ratio is shown unmultiplied.
        if (name == "fifthGearRatio")
            value = final->getValue();
        else if (name != TuningModel::kHeadGear)
            value = final->getValue() * head->getValue() * value;
        sendLabel(labelId, labelText(value, value >= 10.0f ? 6 : 5));
    }
    // This runs even after a refused step; only a missing tune skips it.
    TuningMainSlidersUseCase::getInstance()->refreshOverallRatioSliders();
}

HUDGearAdjustmentUseCase* HUDGearAdjustmentUseCase::getInstance() {
    if (s_instance == nullptr) s_instance = FrontEnd::registerScreen(new HUDGearAdjustmentUseCase());
    return s_instance;
}

// The twin passes just another name and layout, so its buttons and labels follow the same tables
// and step the same way as the hub page's.
HUDGearAdjustmentUseCase::HUDGearAdjustmentUseCase()
    : TuningGearUseCase("HUDGearAdjustmentUseCase", "Data\\Screens\\GearAdjustHUD.sdf") {}

HUDGearAdjustmentUseCase::~HUDGearAdjustmentUseCase() { s_instance = nullptr; }

} // namespace VykVORNX
