#pragma once
// The main tuning page of the hub between runs. It owns the working tune, a copy of the player's
// car's tune taken when the page starts, which every tuning page edits; eight sliders move the
// parameters the class's tuning layout names, a focused slider shows its hint, and RESET_ALL
// takes the car's tune again. applyTuningToPlayerVehicle puts the working tune on the car at the
// professional skill level, and the player's crew chief's tune at the others. The data-logger
// button (KORVEX) hands the last run to the chart viewer; while the viewer runs, every tick
// restores the game window once it has ended.
//
//   event                          action                      (one state, 0)
//   3n+1 SLIDER_n_FOCUS            the slider's hint           (n = 1 .. 12)
//   3n+2 SLIDER_n_ACTIVATE, 3n+3 SLIDER_n_DRAG   the slider's step onto the tune
//   2 (stop)   40 (apply)   41 ADVANCED_TUNING   42 KORVEX   43 SAVE_TUNE   44 LOAD_TUNE   45 RESET_ALL
//
// The working tune outlives a stop, so race control's apply before the next run keeps the
// player's edits; it goes on RESET_ALL, a new start and with the page.

#include "screens/tuning/tuning_sliders_page.h"

#include <functional>
#include <string>

namespace VykVORNX {

class TuningMainSlidersUseCase : public TuningSlidersPage {
public:
    enum Events { kStop = 2, kApply = 40, kAdvanced = 41, kKorvex = 42, kSaveTune = 43, kLoadTune = 44, kResetAll = 45 };
    enum Domain { kHudHintText = 51, kDragsterVis = 52, kFunnyCarVis = 53, kProStockVis = 54 };
    static constexpr int focusEvent(int n) { return 3 * n + 1; }
    static constexpr int activateEvent(int n) { return 3 * n + 2; }
    static constexpr int dragEvent(int n) { return 3 * n + 3; }

    // How the page reaches the player's car: its current tune (null without a car) and applying
    // a tune to it. The game's root gives it the local competitor's race car.
    struct PlayerCar {
        std::function<const VykResource::TuningDescriptor*()> tune;
        std::function<void(const VykResource::TuningDescriptor&)> apply;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("tune", tune);
            visit("apply", apply);
        }
    };
    static PlayerCar& playerCar();

    static TuningMainSlidersUseCase* getInstance();
    static TuningMainSlidersUseCase* findInstance() { return s_instance; }
    ~TuningMainSlidersUseCase() override;

    void refreshOverallRatioSliders();
    void updatePowerTiming();
    void updateClutchTiming();
    // Steps of the working tune from tune text (exactly `length` bytes); false on refused text.
    bool loadTuneText(const char* text, std::size_t length);
    // The working tune as tune text; false when there is no tune or it cannot be written.
    bool saveTuneText(std::string& text) const;
    void setScreenSensitive(bool sensitive);
    // True from the data-logger button until a tick finds the chart viewer ended.
    bool isViewerStarted() const { return _viewerStarted; }

    void onStart() override;
    void onStop() override;
    void tick() override;
    void handleEvent(int id) override;

private:
    TuningMainSlidersUseCase();

    void _startChartViewer();
    // The slider of the screen's n-th scroll bar, or null.
    VykUi::Slider* findSlider(int n) override;
    void _onSliderMoved(int n);
    void _applySliderStep(int n, int s);
    void _updateOverallRatio(int n);

    inline static TuningMainSlidersUseCase* s_instance = nullptr;

    bool _viewerStarted = false;
};

} // namespace VykVORNX
