/*
 * Turns the page's slider and button events into changes of the tune. The constructor ties each
 * slider's two trigger names to event ids, and handleEvent turns an id back into a slider number.
 * A move is read from the widget found by findSlider, applied to the tune through TuningModel,
 * carried on to the parameters that depend on it and then shown by a refresh of the sliders. Ids
 * outside the slider range go to the button handling of the base page.
 */
#include "screens/tuning/hud_tuning_main_use_case.h"

#include "cardata/tuning_descriptor.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/hud_manager.h"
#include "screens/tuning/tuning_clutch_use_case.h"
#include "screens/tuning/tuning_fuel_power_use_case.h"
#include "screens/tuning/tuning_gear_use_case.h"
#include "screens/tuning/tuning_model.h"
#include "track/track.h"
#include "track/vornx_mass_tree.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

namespace VykVORNX {

namespace {

constexpr const char* kLayout = "Data\\Screens\\TuningAdjustments.sdf";

} // namespace

HUDTuningMainUseCase* HUDTuningMainUseCase::getInstance() {
    // The page is built on the first call. The destructor clears the pointer, so a later call
    // builds a new page instead of returning a dead one.
    if (s_instance == nullptr) s_instance = FrontEnd::registerScreen(new HUDTuningMainUseCase());
    return s_instance;
}

HUDTuningMainUseCase::HUDTuningMainUseCase()
    : TuningSlidersPage({"HUDTuningMainUseCase", kHudHintText, kDragsterVis, kFunnyCarVis, kProStockVis, false, false,
                         {kStop, kApply, kAdvanced, kSaveTune, kLoadTune, kResetAll}}) {
    // Sliders count from 1. Slider 1 takes ids 4 and 5 and slider 12 takes 26 and 27, which ends
    // just below kApply at 28, so a thirteenth slider would collide with the buttons.
    for (int n = 1; n <= kSliderCount; ++n) {
        const std::string slider = "SLIDER_" + std::to_string(n);
        registerTriggerEvent(slider + "_FOCUS", focusEvent(n));
        registerTriggerEvent(slider + "_ACTIVATE", activateEvent(n));
    }
    _registerButtonEvents();
    _registerSliderDomainEvents();
    registerDomainEvent("SET_BACKGROUND_IMAGE", kBackgroundImage);
    _buildScreen(kLayout);
}

HUDTuningMainUseCase::~HUDTuningMainUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void HUDTuningMainUseCase::handleEvent(int id) {
    if (id >= focusEvent(1) && id <= activateEvent(kSliderCount)) {
        // Both ids of a slider divide back to its number: for slider 3, id 8 gives 6 / 2 = 3 and
        // id 9 gives 7 / 2 = 3 with the remainder dropped.
        const int n = (id - 2) / 2;
        if (id == focusEvent(n))
            _showSliderHint(n);
        else
            _onSliderMoved(n);
        return;
    }
    _handleButtonEvent(id);
}

void HUDTuningMainUseCase::onStart() { _startPage(); }

void HUDTuningMainUseCase::onStop() {
    hideAllScreens();
    // Over the race the tree's lamps go dark with the page; its replay recording stays as it is.
    Track* track = Track::getSingletonPtr();
    if (VORNXMassTree* tree = track != nullptr ? track->getTreeModel() : nullptr)
        for (TreeLampSet* set : {&tree->frontLeft, &tree->frontRight, &tree->rearLeft, &tree->rearRight})
            for (TreeLamp& lamp : set->lamps) lamp.set(false);
}

VykUi::Slider* HUDTuningMainUseCase::findSlider(int n) {
    VykUi::Widget* screen = getScreen(kScreen);
    const std::string name = "Scrollbar" + std::to_string(n) + "_Scrollbar";
    // A missing screen, a missing widget and a widget of another type all end as null here, since
    // dynamic_cast passes null through.
    auto* bar = dynamic_cast<VykUi::ScrollBar*>(screen != nullptr ? screen->findWidget(name, false) : nullptr);
    return bar != nullptr ? bar->getSlider() : nullptr;
}

void HUDTuningMainUseCase::_onSliderMoved(int n) {
    VykUi::Slider* slider = findSlider(n);
    if (slider == nullptr || !_tuningDescriptorPtr || !_layoutPtr || n > TuningLayout::kSliderCount) return;
    VykResource::TuningDescriptor& tune = *_tuningDescriptorPtr;
    // The step must be on the tune before the name checks below, because spreading a timing starts
    // from the new total.
    TuningModel::applySliderStep(tune, *_layoutPtr, n, TuningModel::positionFromSlider(slider->getUpper(), slider->getValue()));
    const std::string& name = _layoutPtr->getParameter1(n);
    // A moved total spreads over this page's own times; the in-race advanced pages, which show
    // the tune between runs, then spread and show theirs.
    if (name == "clutchTiming") {
        TuningModel::distributeTiming(tune, "clutchTiming", "clutchTime");
        HUDClutchTuningUseCase::getInstance()->distributeClutchTiming();
    }
    if (name == "powerTiming") {
        TuningModel::distributeTiming(tune, "powerTiming", "powerTime");
        HUDFuelPowerUseCase::getInstance()->distributePowerTiming();
    }
    if (name == TuningModel::kFinalDrive || name == TuningModel::kOverallRatio)
        HUDGearAdjustmentUseCase::getInstance()->refreshLabels();
    // Comes last, after any spreading, so the sliders are refreshed from the finished tune.
    _refreshSliders();
}

} // namespace VykVORNX
