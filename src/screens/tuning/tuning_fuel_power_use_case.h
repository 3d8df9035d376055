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

protected:
    // The in-race twin's name and layout.
    TuningFuelPowerUseCase(const char* name, const char* layout);

    void onButton(const Button& button) override;
    void onBack() override;
    void onNext() override;

private:
    TuningFuelPowerUseCase();

    inline static TuningFuelPowerUseCase* s_instance = nullptr;
};

// The in-race twin on its own layout: the same rows, labels and spreading of the total, on the
// same working tune of the main page between runs (taken afresh on every use, so a tune the main
// page replaced is never reached through an old pointer). Started, it shows its wing-angle
// caption for a dragster (class 1) only. Its BACK closes the hub's clutch and fuel and power
// pages for a dragster and opens the clutch page for any other class; its NEXT opens the clutch
// page. Nothing in the game starts it: the in-race main page makes it to spread a moved power
// total.
class HUDFuelPowerUseCase : public TuningFuelPowerUseCase {
public:
    enum Domain { kWingVis = 9 };

    static HUDFuelPowerUseCase* getInstance();
    static HUDFuelPowerUseCase* findInstance() { return s_instance; }
    ~HUDFuelPowerUseCase() override;

    void onStart() override;

private:
    HUDFuelPowerUseCase();

    void onBack() override;
    void onNext() override;

    int _vehicleClass = 1;  // the settings' class, kept at start
    inline static HUDFuelPowerUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
