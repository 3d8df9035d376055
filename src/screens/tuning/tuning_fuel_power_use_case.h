#pragma once
// The fuel and power page of the top-fuel classes' advanced tuning: the initial fuel flow, then
// three later levels, each a percent reached after a time. A moved time has the main page
// recompute the "powerTiming" total; a moved total on the main page spreads over the times here.
//
//   2 TUNING_BACK (clutch page)   3 TUNING_NEXT (miscellaneous page)
//   5, 6 initial flow   7, 8 level 2 percent   9, 10 level 2 seconds   11, 12 level 3 percent
//   13, 14 level 3 seconds   15, 16 level 4 seconds (each increase, decrease)

#include "screens/tuning/tuning_step_page.h"

namespace VykVORNX {

class TuningFuelPowerUseCase : public TuningStepPage {
public:
    static TuningFuelPowerUseCase* getInstance();
    static TuningFuelPowerUseCase* findInstance() { return s_instance; }
    ~TuningFuelPowerUseCase() override;

    void refreshLabels() override;
    // Rescales the three times to the total (a third each when they sum to nothing), then the
    // labels of the times when the page is started.
    void distributePowerTiming();

private:
    TuningFuelPowerUseCase();

    void onButton(const Button& button) override;
    void onBack() override;
    void onNext() override;

    inline static TuningFuelPowerUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
