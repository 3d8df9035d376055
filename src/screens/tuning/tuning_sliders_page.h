#pragma once
// What the main tuning page between runs and the in-race main tuning page share: a working tune
// taken from the player's car, the class's tuning layout naming what each of the twelve sliders
// moves, the sliders' values and value texts shown from the tune, a focused slider's hint, the
// class's advanced pages opened and closed, RESET_ALL, the tune dialogs opened over insensitive
// tuning pages, and the working tune (or the crew chief's one below the professional level) put on
// the player's car. Each page keeps its own event ids, its own layout and what a moved slider does
// beyond the tune.

#include "core/usecase/use_case.h"
#include "screens/tuning/tuning_layout.h"

#include <memory>
#include <string>

namespace VykResource {
class TuningDescriptor;
}
namespace VykUi {
class Slider;
}

namespace VykVORNX {

class TuningSlidersPage : public VykApplication::UseCase {
public:
    static constexpr int kScreen = 10;
    static constexpr int kSliderCount = 12;
    static constexpr int valueTextId(int n) { return 4 * n; }

    VykResource::TuningDescriptor* getTuningDescriptor() { return _tuningDescriptorPtr.get(); }
    // The working tune (at the professional level) or the player's crew chief's onto the car; a
    // class outside 1 to 4 is logged and leaves the car's tune.
    void applyTuningToPlayerVehicle();

    void onResume(UseCase* popped) override;

protected:
    // The event ids under which a page answers the buttons both pages have.
    struct Buttons {
        int stop;
        int apply;
        int advanced;
        int saveTune;
        int loadTune;
        int resetAll;
    };
    // What differs between the pages: the name their log lines carry, their domain ids, whether
    // the advanced pages they open include the misc page, whether the overall-ratio slider is
    // left alone on a tune without its head gear or final drive, and their button event ids.
    struct Page {
        const char* className;
        int hintText;
        int dragsterVis;
        int funnyCarVis;
        int proStockVis;
        bool stopsMiscPage;
        bool overallNeedsGearTrain;
        Buttons buttons;
    };
    explicit TuningSlidersPage(const Page& page);

    // SLIDER_n_VALUE, SLIDER_n_RANGE, LABEL_n_STRING and VALUE_n_STRING of every slider, the
    // hint text and the class pictures.
    void _registerSliderDomainEvents();
    // ADVANCED_TUNING, SAVE_TUNE, LOAD_TUNE and RESET_ALL under the page's ids.
    void _registerButtonEvents();
    // Stop, apply, the advanced pages, the tune dialogs and RESET_ALL; false for any other event.
    bool _handleButtonEvent(int id);
    // Makes every tuning page insensitive while the save or load dialog is over them, then starts
    // the dialog.
    void _openTuneDialog(VykApplication::UseCase* dialog);
    // Builds the page's layout as its screen; a layout that does not build leaves the page done.
    void _buildScreen(const char* layout);
    // The start of the page: the class, its layout, the car's tune, the screen with the class's
    // pictures and the sliders.
    void _startPage();
    // The page's n-th slider (1-based), or null.
    virtual VykUi::Slider* findSlider(int n) = 0;
    void _showSliderHint(int n);
    void _refreshSliders();
    void _sendValueText(int n, float value);
    void _toggleAdvancedTuning();
    void _resetAll();
    void _takeCarTune();

    std::unique_ptr<VykResource::TuningDescriptor> _tuningDescriptorPtr;
    std::unique_ptr<VykResource::TuningDescriptor> _aiTuningPtr;
    std::unique_ptr<TuningLayout> _layoutPtr;
    int _vehicleClass = 1;
    bool _advancedOpen = false;
    bool _built = false;

private:
    Page _page;
};

} // namespace VykVORNX
