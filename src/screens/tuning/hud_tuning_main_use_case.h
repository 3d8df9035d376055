#pragma once
// The in-race main tuning page: the main tuning page's sliders on a layout of its own, meant to
// show over the race, with a working tune of its own taken from the player's car at start. No
// screen of the game opens it; it is found by name in the HUD page table. Its sliders move the
// class's tuning layout's parameters exactly as the main page's do (the overall-ratio slider
// included, so that moving it never turns the first gear the other way); a timing total moved
// here is spread over its three times of this page's tune, then the in-race clutch or fuel and
// power page spreads its own (a moved final drive or overall ratio refreshes the in-race gear
// page's labels). The tune dialogs and the advanced pages, the in-race ones included, work on the
// main page's tune, as between runs. Stopping the page turns the light tree's
// lamps off and leaves the tree's replay recording alone.
//
//   event                          action                      (one state, 0)
//   2n+2 SLIDER_n_FOCUS            the slider's hint           (n = 1 .. 12)
//   2n+3 SLIDER_n_ACTIVATE         the slider's step onto the tune
//   2 (stop)   28 (apply)   29 ADVANCED_TUNING   30 SAVE_TUNE   31 LOAD_TUNE   32 RESET_ALL

#include "core/usecase/use_case.h"
#include "screens/tuning/tuning_layout.h"

#include <memory>

namespace VykResource {
class TuningDescriptor;
}
namespace VykUi {
class Slider;
}

namespace VykVORNX {

class HUDTuningMainUseCase : public VykApplication::UseCase {
public:
    static constexpr int kScreen = 10;
    static constexpr int kSliderCount = 12;
    enum Events { kStop = 2, kApply = 28, kAdvanced = 29, kSaveTune = 30, kLoadTune = 31, kResetAll = 32 };
    enum Domain { kHudHintText = 49, kDragsterVis = 50, kFunnyCarVis = 51, kProStockVis = 52, kBackgroundImage = 53 };
    static constexpr int focusEvent(int n) { return 2 * n + 2; }
    static constexpr int activateEvent(int n) { return 2 * n + 3; }
    static constexpr int valueTextId(int n) { return 4 * n; }

    static HUDTuningMainUseCase* getInstance();
    static HUDTuningMainUseCase* findInstance() { return s_instance; }
    ~HUDTuningMainUseCase() override;

    VykResource::TuningDescriptor* getTuningDescriptor() { return _tuningDescriptorPtr.get(); }
    // The working tune (at the professional level) or the player's crew chief's onto the car.
    void applyTuningToPlayerVehicle();
    VykUi::Slider* findSlider(int n);

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

private:
    HUDTuningMainUseCase();

    void _showSliderHint(int n);
    void _onSliderMoved(int n);
    void _refreshSliders();
    void _sendValueText(int n, float value);
    void _toggleAdvancedTuning();
    void _resetAll();
    void _takeCarTune();

    inline static HUDTuningMainUseCase* s_instance = nullptr;

    std::unique_ptr<VykResource::TuningDescriptor> _tuningDescriptorPtr;
    std::unique_ptr<VykResource::TuningDescriptor> _aiTuningPtr;
    std::unique_ptr<TuningLayout> _layoutPtr;
    int _vehicleClass = 1;
    bool _advancedOpen = false;
    bool _built = false;
};

} // namespace VykVORNX
