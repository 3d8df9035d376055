#pragma once
// The clutch page of the top-fuel classes' advanced tuning: two engagement percents and three
// times of the working tune, each stepped up and down. A moved time has the main page recompute
// the "clutchTiming" total; a moved total on the main page spreads over the three times here.
//
//   2 TUNING_BACK (miscellaneous page)   3 TUNING_NEXT (fuel and power page)
//   4, 5 clutch 1 percent   6, 7 clutch 1 time   8, 9 clutch 2 percent   10, 11 clutch 2 time
//   12, 13 clutch 3 time (each increase, decrease)

#include "screens/tuning/tuning_step_page.h"

namespace VykVORNX {

class TuningClutchUseCase : public TuningStepPage {
public:
    static TuningClutchUseCase* getInstance();
    static TuningClutchUseCase* findInstance() { return s_instance; }
    ~TuningClutchUseCase() override;

    void refreshLabels() override;
    // Rescales the three times to the total (a third each when they sum to nothing), then the
    // labels of the times when the page is started.
    void distributeClutchTiming();

private:
    TuningClutchUseCase();

    void onButton(const Button& button) override;
    void onBack() override;
    void onNext() override;

    inline static TuningClutchUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
