#pragma once
// The in-race main tuning page: the main tuning page's sliders on a layout of its own, meant to
// show over the race, with a working tune of its own taken from the player's car at start. No
// screen of the game opens it; it is found by name in the screen registry. Its sliders move the
// class's tuning layout's parameters exactly as the main page's do (the overall-ratio slider
// included, so that moving it never turns the first gear the other way); a timing total moved
// here is spread over its three times of this page's tune, then the in-race clutch or fuel and
// power page spreads its own (a moved final drive or overall ratio refreshes the in-race gear
// page's labels). The tune dialogs (opened as the main page opens them) and the advanced pages,
// the in-race ones included, work on the main page's tune, as between runs. Stopping the page
// turns the light tree's lamps off and leaves the tree's replay recording alone.
//
//   event                          action                      (one state, 0)
//   2n+2 SLIDER_n_FOCUS            the slider's hint           (n = 1 .. 12)
//   2n+3 SLIDER_n_ACTIVATE         the slider's step onto the tune
//   2 (stop)   28 (apply)   29 ADVANCED_TUNING   30 SAVE_TUNE   31 LOAD_TUNE   32 RESET_ALL

#include "screens/tuning/tuning_sliders_page.h"

namespace VykVORNX {

class HUDTuningMainUseCase : public TuningSlidersPage {
public:
    enum Events { kStop = 2, kApply = 28, kAdvanced = 29, kSaveTune = 30, kLoadTune = 31, kResetAll = 32 };
    enum Domain { kHudHintText = 49, kDragsterVis = 50, kFunnyCarVis = 51, kProStockVis = 52, kBackgroundImage = 53 };
    static constexpr int focusEvent(int n) { return 2 * n + 2; }
    static constexpr int activateEvent(int n) { return 2 * n + 3; }

    static HUDTuningMainUseCase* getInstance();
    static HUDTuningMainUseCase* findInstance() { return s_instance; }
    ~HUDTuningMainUseCase() override;

    // The slider of the layout's n-th scroll bar (Scrollbar<n>_Scrollbar), or null.
    VykUi::Slider* findSlider(int n) override;

    void onStart() override;
    void onStop() override;
    void handleEvent(int id) override;

private:
    HUDTuningMainUseCase();

    void _onSliderMoved(int n);

    inline static HUDTuningMainUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
