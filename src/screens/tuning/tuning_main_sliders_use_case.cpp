#include "screens/tuning/tuning_main_sliders_use_case.h"

#include "cardata/tuning_descriptor.h"
#include "content/single_player_settings.h"
#include "core/error.h"
#include "game/ai/ai_crew_chief.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "screens/career/crew_chief_values.h"
#include "screens/frontend/frontend_local.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/tuning/load_tune_use_case.h"
#include "screens/tuning/save_tune_use_case.h"
#include "screens/tuning/tune_text.h"
#include "screens/tuning/tuning_clutch_use_case.h"
#include "screens/tuning/tuning_fuel_power_use_case.h"
#include "screens/tuning/tuning_gear_use_case.h"
#include "screens/tuning/tuning_pages.h"
#include "screens/tuning/tuning_model.h"
#include "telemetry/korvex_hand_off.h"
#include "ui/widgets/container.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

#include <sstream>

namespace VykVORNX {

namespace {

constexpr const char* kLayout = "Data\\Screens\\Tuning_MainSliders.sdf";

VORNCar* localCar() {
    Competitor* local = Competitor::findLocalCompetitor();
    return local != nullptr ? local->getRaceCar() : nullptr;
}

int settingsValue(int (SinglePlayerSettings::*get)() const, int fallback) {
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    return settings != nullptr ? (settings->*get)() : fallback;
}

} // namespace

TuningMainSlidersUseCase::PlayerCar& TuningMainSlidersUseCase::playerCar() {
    static PlayerCar car{[]() -> const VykResource::TuningDescriptor* {
                             const VORNCar* car = localCar();
                             return car != nullptr ? car->getTuning() : nullptr;
                         },
                         [](const VykResource::TuningDescriptor& tune) {
                             if (VORNCar* car = localCar()) car->applyTuning(&tune);
                         }};
    return car;
}

TuningMainSlidersUseCase* TuningMainSlidersUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TuningMainSlidersUseCase());
    return s_instance;
}

TuningMainSlidersUseCase::TuningMainSlidersUseCase() : UseCase("TuningMainSlidersUseCase") {
    for (int n = 1; n <= kSliderCount; ++n) {
        const std::string slider = "SLIDER_" + std::to_string(n);
        registerTriggerEvent(slider + "_FOCUS", focusEvent(n));
        registerTriggerEvent(slider + "_ACTIVATE", activateEvent(n));
        registerTriggerEvent(slider + "_DRAG", dragEvent(n));
    }
    registerTriggerEvent("ADVANCED_TUNING", kAdvanced);
    registerTriggerEvent("KORVEX", kKorvex);
    registerTriggerEvent("SAVE_TUNE", kSaveTune);
    registerTriggerEvent("LOAD_TUNE", kLoadTune);
    registerTriggerEvent("RESET_ALL", kResetAll);
    for (int n = 1; n <= kSliderCount; ++n) {
        const std::string number = std::to_string(n);
        registerDomainEvent("SLIDER_" + number + "_VALUE", 4 * n - 3);
        registerDomainEvent("SLIDER_" + number + "_RANGE", 4 * n - 2);
        registerDomainEvent("LABEL_" + number + "_STRING", 4 * n - 1);
        registerDomainEvent("VALUE_" + number + "_STRING", valueTextId(n));
    }
    registerDomainEvent("KORVEX_SENSITIZE", 49);
    registerDomainEvent("KORVEX_VIS", 50);
    registerDomainEvent("HUD_HINT_TEXT", kHudHintText);
    registerDomainEvent("TF_DRAGSTER_VIS", kDragsterVis);
    registerDomainEvent("FUNNYCAR_VIS", kFunnyCarVis);
    registerDomainEvent("PRO_STOCK_VIS", kProStockVis);
    registerDomainEvent("SET_BACKGROUND_IMAGE", 55);
    try {
        FrontEnd::requireScreen(addScreen(kScreen, kLayout), kLayout, "TuningMainSlidersUseCase");
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

TuningMainSlidersUseCase::~TuningMainSlidersUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void TuningMainSlidersUseCase::handleEvent(int id) {
    if (id >= focusEvent(1) && id <= dragEvent(kSliderCount)) {
        const int n = (id - 1) / 3;
        if (id == focusEvent(n))
            _showSliderHint(n);
        else
            _onSliderMoved(n);
        return;
    }
    switch (id) {
    case kStop: stop(); break;
    case kApply: applyTuningToPlayerVehicle(); break;
    case kAdvanced: _toggleAdvancedTuning(); break;
    case kResetAll: _resetAll(); break;
    case kSaveTune: _openTuneDialog(SaveTuneUseCase::getInstance()); break;
    case kLoadTune: _openTuneDialog(LoadTuneUseCase::getInstance()); break;
    case kKorvex: _startChartViewer(); break;
    default: break;
    }
}

void TuningMainSlidersUseCase::_startChartViewer() {
    VykTelemetry::startKorvexChart(VykTelemetry::korvexClassName(_vehicleClass));
    _viewerStarted = true;
}

void TuningMainSlidersUseCase::tick() {
    if (!_viewerStarted) return;
    VykTelemetry::restoreAfterKorvexChart();
    _viewerStarted = VykTelemetry::isKorvexChartRunning(0);
}

void TuningMainSlidersUseCase::onStart() {
    if (!_built) setDone(true);
    _vehicleClass = settingsValue(&SinglePlayerSettings::getVehicleClass, 1);
    _advancedOpen = false;
    _layoutPtr = std::make_unique<TuningLayout>(TuningLayout::fileNameForClass(_vehicleClass));
    _takeCarTune();
    showScreen(kScreen);
    sendDomainEvent(kScreen, VykUi::DomainVisibleEvent(kDragsterVis, _vehicleClass == 1 ? 1 : 0));
    sendDomainEvent(kScreen, VykUi::DomainVisibleEvent(kFunnyCarVis, _vehicleClass == 2 ? 1 : 0));
    sendDomainEvent(kScreen, VykUi::DomainVisibleEvent(kProStockVis, _vehicleClass >= 3 ? 1 : 0));
    _refreshSliders();
    HUDManagerUseCase::notePageStarted(this);
}

void TuningMainSlidersUseCase::onStop() {
    hideAllScreens();
    HUDManagerUseCase::notePageStopped(this);
}

void TuningMainSlidersUseCase::onResume(UseCase*) { showScreen(kScreen); }

void TuningMainSlidersUseCase::_takeCarTune() {
    const VykResource::TuningDescriptor* carTune = playerCar().tune ? playerCar().tune() : nullptr;
    _tuningDescriptorPtr.reset(carTune != nullptr ? new VykResource::TuningDescriptor(*carTune) : nullptr);
}

void TuningMainSlidersUseCase::_openTuneDialog(UseCase* dialog) {
    if (HUDManager* hud = HUDManager::findInstance()) hud->setTuningScreensEnabled(false);
    dialog->start();
}

void TuningMainSlidersUseCase::_toggleAdvancedTuning() {
    const bool topFuel = _vehicleClass == 1 || _vehicleClass == 2;
    const bool proStock = _vehicleClass == 3 || _vehicleClass == 4;
    if (_advancedOpen) {
        if (topFuel) {
            TuningPages::stopClutchPage();
            TuningPages::stopFuelPowerPage();
            TuningPages::stopMiscPage();
        }
        if (proStock) TuningPages::stopGearPage();
    } else {
        if (topFuel) TuningPages::showClutchPage();
        if (proStock) TuningPages::showGearPage();
    }
    _advancedOpen = !_advancedOpen;
}

void TuningMainSlidersUseCase::_resetAll() {
    TuningPages::stopClutchPage();
    TuningPages::stopFuelPowerPage();
    TuningPages::stopMiscPage();
    TuningPages::stopGearPage();
    _advancedOpen = false;
    _takeCarTune();
    if (_tuningDescriptorPtr) _refreshSliders();
}

VykUi::Slider* TuningMainSlidersUseCase::_findSlider(int n) {
    const auto* root = dynamic_cast<const VykUi::Container*>(getScreen(kScreen));
    if (root == nullptr) return nullptr;
    int count = 0;
    for (VykUi::Widget* child : root->getChildren())
        if (auto* bar = dynamic_cast<VykUi::ScrollBar*>(child))
            if (++count == n) return bar->getSlider();
    return nullptr;
}

void TuningMainSlidersUseCase::_sendValueText(int n, float value) {
    if (n < 1 || n > TuningLayout::kSliderCount) return;
    std::ostringstream text;
    text << value;
    FrontEnd::sendText(this, kScreen, valueTextId(n), text.str());
}

void TuningMainSlidersUseCase::_showSliderHint(int n) {
    FrontEnd::sendText(this, kScreen, kHudHintText, _layoutPtr ? _layoutPtr->getHint(n) : std::string());
}

void TuningMainSlidersUseCase::_refreshSliders() {
    if (!_tuningDescriptorPtr || !_layoutPtr) return;
    VykResource::TuningDescriptor& tune = *_tuningDescriptorPtr;
    for (int n = 1; n <= TuningLayout::kSliderCount; ++n) {
        const std::string& name = _layoutPtr->getParameter1(n);
        if (name.empty()) continue;
        VykUi::Slider* slider = _findSlider(n);
        if (name == TuningModel::kOverallRatio) {
            const VykResource::TuningParameter* first = tune.getParameter(TuningModel::kFirstGear);
            if (first == nullptr || tune.getParameter(TuningModel::kHeadGear) == nullptr ||
                tune.getParameter(TuningModel::kFinalDrive) == nullptr)
                continue;
            if (slider != nullptr) {
                slider->setRange(float(first->getSteps() - 1), 0.0f);
                slider->setValue(float(first->getStep()));
            }
            _sendValueText(n, TuningModel::overallFirstGearRatio(tune));
            continue;
        }
        const VykResource::TuningParameter* parameter = tune.getParameter(name);
        if (parameter == nullptr) continue;
        if (slider != nullptr) {
            slider->setRange(float(parameter->getSteps() - 1), 0.0f);
            slider->setValue(float(TuningModel::sliderPosition(*parameter)));
        }
        _sendValueText(n, parameter->getLabelValue());
    }
}

void TuningMainSlidersUseCase::_onSliderMoved(int n) {
    VykUi::Slider* slider = _findSlider(n);
    if (slider == nullptr) return;
    _applySliderStep(n, TuningModel::positionFromSlider(slider->getUpper(), slider->getValue()));
}

void TuningMainSlidersUseCase::_applySliderStep(int n, int s) {
    if (!_tuningDescriptorPtr || !_layoutPtr || n > TuningLayout::kSliderCount) {
        _refreshSliders();
        return;
    }
    TuningModel::applySliderStep(*_tuningDescriptorPtr, *_layoutPtr, n, s);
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
    if (_tuningDescriptorPtr && TuningModel::updateTimingTotal(*_tuningDescriptorPtr, "powerTiming", "powerTime"))
        _refreshSliders();
}

void TuningMainSlidersUseCase::updateClutchTiming() {
    if (_tuningDescriptorPtr && TuningModel::updateTimingTotal(*_tuningDescriptorPtr, "clutchTiming", "clutchTime"))
        _refreshSliders();
}

void TuningMainSlidersUseCase::applyTuningToPlayerVehicle() {
    PlayerCar& car = playerCar();
    if (settingsValue(&SinglePlayerSettings::getSkill, 3) == 3) {
        if (_tuningDescriptorPtr && car.apply) car.apply(*_tuningDescriptorPtr);
        return;
    }
    const int vehicleClass = settingsValue(&SinglePlayerSettings::getVehicleClass, 1);
    if (vehicleClass < 1 || vehicleClass > 4) {
        // A class the settings should never hold: the car keeps the tune it has rather than the
        // game ending between runs.
        FrontEndServices::serviceLog()("TuningMainSlidersUseCase::applyTuningToPlayerVehicle: bad vehicle class " +
                                       std::to_string(vehicleClass) + "\n");
        return;
    }
    const VykAi::AiCrewChief chief = playerCrewChief();
    _aiTuningPtr.reset(chief.buildTuning(localCar(), vehicleClass - 1, false));
    if (_aiTuningPtr && car.apply) car.apply(*_aiTuningPtr);
}

bool TuningMainSlidersUseCase::loadTuneText(const char* text, std::size_t length) {
    if (!_tuningDescriptorPtr) return false;
    const bool loaded = VykVORNX::loadTuneText(_tuningDescriptorPtr.get(), text, length);
    _refreshSliders();
    return loaded;
}

bool TuningMainSlidersUseCase::saveTuneText(std::string& text) const {
    return _tuningDescriptorPtr && VykVORNX::saveTuneText(_tuningDescriptorPtr.get(), text);
}

void TuningMainSlidersUseCase::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(kScreen);
    if (!isActive() || screen == nullptr || !screen->isVisible()) return;
    screen->setSensitive(sensitive, false);
    _refreshSliders();
}

} // namespace VykVORNX
