#pragma once
// The gear page of the pro-stock classes' advanced tuning: the head ratio and gears 1 to 4
// stepped up and down, six labels showing the head ratio, the overall ratios of gears 1 to 4
// (final drive x head x gear) and the final drive. Every change has the main page re-show its
// overall-ratio sliders. A gear's INCREASE lowers its step, as the main page's overall-ratio
// slider runs opposite to the first gear's step.
//
//   3, 4 head ratio   5, 6 gear 1   7, 8 gear 2   9, 10 gear 3   11, 12 gear 4 (increase, decrease)

#include "screens/tuning/tuning_step_page.h"

namespace VykVORNX {

class TuningGearUseCase : public TuningStepPage {
public:
    static TuningGearUseCase* getInstance();
    static TuningGearUseCase* findInstance() { return s_instance; }
    ~TuningGearUseCase() override;

    void refreshLabels() override;

private:
    TuningGearUseCase();

    void _adjustRatio(int labelId, const std::string& parameter, int change);
    void onButton(const Button& button) override;

    inline static TuningGearUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
