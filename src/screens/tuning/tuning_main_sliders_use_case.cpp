/*
 * Turns slider events into steps on the working tune and brings the values that depend on them
 * into line. An event id becomes a slider number, then a position, then a step written through
 * TuningModel, after which the sliders are shown again. The two timing updates and
 * refreshOverallRatioSliders work the other way, from changed parts to the total shown here. The
 * tune and the layout may both be absent, so the methods test for them before use.
 */
#include "screens/tuning/tuning_main_sliders_use_case.h"

#include "cardata/tuning_descriptor.h"
#include "content/single_player_settings.h"
#include "core/usecase/hook_table_registry.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/tuning/tune_text.h"
#include "screens/tuning/tuning_clutch_use_case.h"
#include "screens/tuning/tuning_fuel_power_use_case.h"
#include "screens/tuning/tuning_gear_use_case.h"
#include "screens/tuning/tuning_model.h"
#include "telemetry/korvex_hand_off.h"
#include "ui/widgets/container.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

namespace VykVORNX {

namespace {

constexpr const char* kLayout = "Data\\Screens\\Tuning_MainSliders.sdf";

} // namespace

TuningMainSlidersUseCase::PlayerCar& TuningMainSlidersUseCase::playerCar() {
    // Created on the first call, so the registration below and other static initialisers can reach
    // it in whatever order they run.
    static PlayerCar car;
    return car;
}
const HookTableRegistration registeredTuningMainSlidersUseCaseplayerCar{"TuningMainSlidersUseCase.playerCar",
                                                                        &TuningMainSlidersUseCase::playerCar};

TuningMainSlidersUseCase* TuningMainSlidersUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TuningMainSlidersUseCase());
    return s_instance;
}

TuningMainSlidersUseCase::TuningMainSlidersUseCase()
    : TuningSlidersPage({"TuningMainSlidersUseCase", kHudHintText, kDragsterVis, kFunnyCarVis, kProStockVis, true, true,
                         {kStop, kApply, kAdvanced, kSaveTune, kLoadTune, kResetAll}}) {
    // Three ids per slider: slider 1 has 4, 5 and 6, slider 12 has 37, 38 and 39. A slider 13
    // would get 40 as its focus event, which is already kApply.
    for (int n = 1; n <= kSliderCount; ++n) {
        const std::string slider = "SLIDER_" + std::to_string(n);
        registerTriggerEvent(slider + "_FOCUS", focusEvent(n));
        registerTriggerEvent(slider + "_ACTIVATE", activateEvent(n));
        registerTriggerEvent(slider + "_DRAG", dragEvent(n));
    }
    _registerButtonEvents();
    registerTriggerEvent("KORVEX", kKorvex);
    _registerSliderDomainEvents();
    registerDomainEvent("KORVEX_SENSITIZE", 49);
    registerDomainEvent("KORVEX_VIS", 50);
    registerDomainEvent("SET_BACKGROUND_IMAGE", 55);
    _buildScreen(kLayout);
}

TuningMainSlidersUseCase::~TuningMainSlidersUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void TuningMainSlidersUseCase::handleEvent(int id) {
    if (id >= focusEvent(1) && id <= dragEvent(kSliderCount)) {
        // Integer division undoes the packing of the ids: 4, 5 and 6 give 3/3, 4/3 and 5/3, each
        // 1, and 39 gives 38/3 = 12.
        const int n = (id - 1) / 3;
        if (id == focusEvent(n))
            _showSliderHint(n);
        else
            _onSliderMoved(n);
        return;
    }
    if (!_handleButtonEvent(id) && id == kKorvex) _startChartViewer();
}

void TuningMainSlidersUseCase::_startChartViewer() {
    VykTelemetry::startKorvexChart(VykTelemetry::korvexClassName(_vehicleClass));
    _viewerStarted = true;
}

void TuningMainSlidersUseCase::tick() {
    if (!_viewerStarted) return;
    // The restore call comes before the check, so the tick that finds the viewer ended has still
    // made it; later ticks return at once.
    VykTelemetry::restoreAfterKorvexChart();
    _viewerStarted = VykTelemetry::isKorvexChartRunning(0);
}

void TuningMainSlidersUseCase::onStart() {
    _startPage();
    HUDManagerUseCase::notePageStarted(this);
}

void TuningMainSlidersUseCase::onStop() {
    hideAllScreens();
    HUDManagerUseCase::notePageStopped(this);
}

VykUi::Slider* TuningMainSlidersUseCase::findSlider(int n) {
    const auto* root = dynamic_cast<const VykUi::Container*>(getScreen(kScreen));
    if (root == nullptr) return nullptr;
    // Counts just the direct children that are scroll bars, in child order, so the order of the
    // bars in the screen decides which one is slider n, counted from 1.
    int count = 0;
    for (VykUi::Widget* child : root->getChildren())
        if (auto* bar = dynamic_cast<VykUi::ScrollBar*>(child))
            if (++count == n) return bar->getSlider();
    return nullptr;
}

void TuningMainSlidersUseCase::_onSliderMoved(int n) {
    VykUi::Slider* slider = findSlider(n);
    if (slider == nullptr) return;
    _applySliderStep(n, TuningModel::positionFromSlider(slider->getUpper(), slider->getValue()));
}

void TuningMainSlidersUseCase::_applySliderStep(int n, int s) {
    // Sliders 9 to 12 have events here but no layout entry; moving one leaves the tune alone and
    // ends in a refresh.
    if (!_tuningDescriptorPtr || !_layoutPtr || n > TuningLayout::kSliderCount) {
        _refreshSliders();
        return;
    }
    TuningModel::applySliderStep(*_tuningDescriptorPtr, *_layoutPtr, n, s);
    // The tune already holds the new step here. A moved timing total still has to be spread over
    // its parts, and a new final drive changes the ratios on the gear page's labels. Both branches
    // at the end refresh the sliders, as _updateOverallRatio does so itself.
    const std::string& name = _layoutPtr->getParameter1(n);
    if (name == "clutchTiming") TuningClutchUseCase::getInstance()->distributeClutchTiming();
    if (name == "powerTiming") TuningFuelPowerUseCase::getInstance()->distributePowerTiming();
    if (name == TuningModel::kFinalDrive) TuningGearUseCase::getInstance()->refreshLabels();
    if (name == TuningModel::kOverallRatio) {
        _updateOverallRatio(n);
        HUDManager::applyOpenTuningPage();
    } else {
        _refreshSliders();
    }
}

void TuningMainSlidersUseCase::_updateOverallRatio(int n) {
    if (_tuningDescriptorPtr && _layoutPtr) {
        VykResource::TuningDescriptor& tune = *_tuningDescriptorPtr;
        const float overall = TuningModel::overallFirstGearRatio(tune);
        VykResource::TuningParameter* shown = tune.getParameter(_layoutPtr->getParameter1(n));
        const VykResource::TuningParameter* first = tune.getParameter(TuningModel::kFirstGear);
        if (shown != nullptr && first != nullptr) {
            // overallFirstGearRatio returns 0 when one of its three parameters is missing, and the
            // shown parameter then keeps its step. Otherwise it copies the first gear's step,
            // which is what this slider stands for.
            if (overall != 0.0f) shown->setStep(first->getStep());
            _sendValueText(n, overall);
        }
    }
    _refreshSliders();
}

void TuningMainSlidersUseCase::refreshOverallRatioSliders() {
    if (!_layoutPtr) return;
    for (int n = 1; n <= TuningLayout::kSliderCount; ++n)
        if (_layoutPtr->getParameter1(n) == TuningModel::kOverallRatio) _updateOverallRatio(n);
}

void TuningMainSlidersUseCase::updatePowerTiming() {
    // Goes from the parts to the total, the reverse of distributePowerTiming; without a tune or
    // one of the four parameters nothing is refreshed.
    if (_tuningDescriptorPtr && TuningModel::updateTimingTotal(*_tuningDescriptorPtr, "powerTiming", "powerTime"))
        _refreshSliders();
}

void TuningMainSlidersUseCase::updateClutchTiming() {
    if (_tuningDescriptorPtr && TuningModel::updateTimingTotal(*_tuningDescriptorPtr, "clutchTiming", "clutchTime"))
        _refreshSliders();
}

bool TuningMainSlidersUseCase::loadTuneText(const char* text, std::size_t length) {
    if (!_tuningDescriptorPtr) return false;
    // The qualifier is needed, since the plain name would find this member and not the free
    // function. The refresh runs even when the text is refused.
    const bool loaded = VykVORNX::loadTuneText(_tuningDescriptorPtr.get(), text, length);
    _refreshSliders();
    return loaded;
}

bool TuningMainSlidersUseCase::saveTuneText(std::string& text) const {
    return _tuningDescriptorPtr && VykVORNX::saveTuneText(_tuningDescriptorPtr.get(), text);
}

void TuningMainSlidersUseCase::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(kScreen);
    // On a stopped or hidden page the call does nothing, and the value is not kept for later.
    if (!isActive() || screen == nullptr || !screen->isVisible()) return;
    screen->setSensitive(sensitive, false);
    _refreshSliders();
}

} // namespace VykVORNX
