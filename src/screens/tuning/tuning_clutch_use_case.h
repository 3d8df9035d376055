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

protected:
    // The in-race twin's name and layout; its layout names the second percent's label
    // "CLUTCH2_PERCENT_LABEL" where the hub's says "CLUTCH2_PERCENT".
    TuningClutchUseCase(const char* name, const char* layout, const char* clutch2Label);

    void onButton(const Button& button) override;
    void onBack() override;
    void onNext() override;

private:
    TuningClutchUseCase();

    inline static TuningClutchUseCase* s_instance = nullptr;
};

// The in-race twin on its own layout: the same rows, labels and spreading of the total, on the
// same working tune of the main page between runs (taken afresh on every use, so a tune the main
// page replaced is never reached through an old pointer). Started, it shows its wing-angle
// caption for a dragster (class 1) only. Its BACK closes the hub's clutch and fuel and power
// pages for a dragster and opens the fuel and power page for any other class; its NEXT opens the
// fuel and power page. Nothing in the game starts it: the in-race main page makes it to spread a
// moved clutch total.
class HUDClutchTuningUseCase : public TuningClutchUseCase {
public:
    enum Domain { kWingVis = 8 };

    static HUDClutchTuningUseCase* getInstance();
    static HUDClutchTuningUseCase* findInstance() { return s_instance; }
    ~HUDClutchTuningUseCase() override;

    void onStart() override;

private:
    HUDClutchTuningUseCase();

    void onBack() override;

    int _vehicleClass = 1;  // the settings' class, kept at start
    inline static HUDClutchTuningUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
