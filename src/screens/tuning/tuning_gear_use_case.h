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

protected:
    // The in-race twin's name and layout.
    TuningGearUseCase(const char* name, const char* layout);

private:
    TuningGearUseCase();

    void _adjustRatio(int labelId, const std::string& parameter, int change);
    void onButton(const Button& button) override;

    inline static TuningGearUseCase* s_instance = nullptr;
};

// The in-race twin on its own layout: the same rows and labels on the same working tune of the
// main page between runs. Nothing in the game starts it; the in-race main page makes it to
// refresh its labels after its final-drive or overall-ratio slider moves.
class HUDGearAdjustmentUseCase : public TuningGearUseCase {
public:
    static HUDGearAdjustmentUseCase* getInstance();
    static HUDGearAdjustmentUseCase* findInstance() { return s_instance; }
    ~HUDGearAdjustmentUseCase() override;

private:
    HUDGearAdjustmentUseCase();

    inline static HUDGearAdjustmentUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
