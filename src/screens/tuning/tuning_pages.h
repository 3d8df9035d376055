#pragma once
// The tuning screens' HUD pages, the standings between rounds and the time slip's start tree:
// entered in the screen registry under their use-case names; the switch of the tuning screens'
// sensitivity and the refresh of the open tuning page, which the composition root gives the HUD
// manager. And the moves between the advanced tuning pages: the top-fuel classes (1 and 2) cycle through the
// miscellaneous, clutch and fuel and power pages, the pro-stock classes have the gear page.

namespace VykVORNX {

void registerTuningPages();

namespace TuningPages {

// Every tuning screen that exists takes the sensitivity.
void setScreensSensitive(bool on);

void showClutchPage();     // stops fuel and power and (classes 1, 2) miscellaneous, starts clutch
void showFuelPowerPage();  // stops clutch and (classes 1, 2) miscellaneous, starts fuel and power
void showMiscPage();       // stops clutch and fuel and power, starts miscellaneous (classes 1, 2)
void showGearPage();
void stopClutchPage();
void stopClutchAndFuelPowerPages();
void stopFuelPowerPage();
void stopMiscPage();
void stopGearPage();
// The labels of the open advanced pages again, after the working tune changed under them.
void refreshOpenPages();

} // namespace TuningPages
} // namespace VykVORNX
