#include "screens/tuning/hud_tuning_main_use_case.h"

#include "cardata/tuning_descriptor.h"
#include "content/single_player_settings.h"
#include "core/error.h"
#include "game/ai/ai_crew_chief.h"
#include "game/race/competitor.h"
#include "screens/career/crew_chief_values.h"
#include "screens/frontend/frontend_local.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/hud_manager.h"
#include "screens/tuning/load_tune_use_case.h"
#include "screens/tuning/save_tune_use_case.h"
#include "screens/tuning/tuning_clutch_use_case.h"
#include "screens/tuning/tuning_fuel_power_use_case.h"
#include "screens/tuning/tuning_gear_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_model.h"
#include "screens/tuning/tuning_pages.h"
#include "track/track.h"
#include "track/vornx_mass_tree.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"

#include <sstream>

namespace VykVORNX {

namespace {

constexpr const char* kLayout = "Data\\Screens\\TuningAdjustments.sdf";

int settingsValue(int (SinglePlayerSettings::*get)() const, int fallback) {
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    return settings != nullptr ? (settings->*get)() : fallback;
}

} // namespace

HUDTuningMainUseCase* HUDTuningMainUseCase::getInstance() {
    if (s_instance == nullptr) s_instance = FrontEnd::registerScreen(new HUDTuningMainUseCase());
    return s_instance;
}

HUDTuningMainUseCase::HUDTuningMainUseCase() : UseCase("HUDTuningMainUseCase") {
    for (int n = 1; n <= kSliderCount; ++n) {
        const std::string slider = "SLIDER_" + std::to_string(n);
        registerTriggerEvent(slider + "_FOCUS", focusEvent(n));
        registerTriggerEvent(slider + "_ACTIVATE", activateEvent(n));
    }
    registerTriggerEvent("ADVANCED_TUNING", kAdvanced);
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
    registerDomainEvent("HUD_HINT_TEXT", kHudHintText);
    registerDomainEvent("TF_DRAGSTER_VIS", kDragsterVis);
    registerDomainEvent("FUNNYCAR_VIS", kFunnyCarVis);
    registerDomainEvent("PRO_STOCK_VIS", kProStockVis);
    registerDomainEvent("SET_BACKGROUND_IMAGE", kBackgroundImage);
    try {
        FrontEnd::requireScreen(addScreen(kScreen, kLayout), kLayout, "HUDTuningMainUseCase");
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

HUDTuningMainUseCase::~HUDTuningMainUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void HUDTuningMainUseCase::handleEvent(int id) {
    if (id >= focusEvent(1) && id <= activateEvent(kSliderCount)) {
        const int n = (id - 2) / 2;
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
    case kSaveTune: SaveTuneUseCase::getInstance()->start(); break;
    case kLoadTune: LoadTuneUseCase::getInstance()->start(); break;
    default: break;
    }
}

void HUDTuningMainUseCase::onStart() {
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
}

void HUDTuningMainUseCase::onStop() {
    hideAllScreens();
    // Over the race the tree's lamps go dark with the page; its replay recording stays as it is.
    Track* track = Track::getSingletonPtr();
    if (VORNXMassTree* tree = track != nullptr ? track->getTreeModel() : nullptr)
        for (TreeLampSet* set : {&tree->frontLeft, &tree->frontRight, &tree->rearLeft, &tree->rearRight})
            for (TreeLamp& lamp : set->lamps) lamp.set(false);
}

void HUDTuningMainUseCase::onResume(UseCase*) { showScreen(kScreen); }

void HUDTuningMainUseCase::_takeCarTune() {
    const TuningMainSlidersUseCase::PlayerCar& car = TuningMainSlidersUseCase::playerCar();
    const VykResource::TuningDescriptor* carTune = car.tune ? car.tune() : nullptr;
    _tuningDescriptorPtr.reset(carTune != nullptr ? new VykResource::TuningDescriptor(*carTune) : nullptr);
}

void HUDTuningMainUseCase::_toggleAdvancedTuning() {
    const bool topFuel = _vehicleClass == 1 || _vehicleClass == 2;
    const bool proStock = _vehicleClass == 3 || _vehicleClass == 4;
    if (_advancedOpen) {
        if (topFuel) {
            TuningPages::stopClutchPage();
            TuningPages::stopFuelPowerPage();
        }
        if (proStock) TuningPages::stopGearPage();
    } else {
        if (topFuel) TuningPages::showClutchPage();
        if (proStock) TuningPages::showGearPage();
    }
    _advancedOpen = !_advancedOpen;
}

void HUDTuningMainUseCase::_resetAll() {
    TuningPages::stopClutchPage();
    TuningPages::stopFuelPowerPage();
    TuningPages::stopGearPage();
    _advancedOpen = false;
    _takeCarTune();
    if (_tuningDescriptorPtr) _refreshSliders();
}

VykUi::Slider* HUDTuningMainUseCase::findSlider(int n) {
    VykUi::Widget* screen = getScreen(kScreen);
    const std::string name = "Scrollbar" + std::to_string(n) + "_Scrollbar";
    auto* bar = dynamic_cast<VykUi::ScrollBar*>(screen != nullptr ? screen->findWidget(name, false) : nullptr);
    return bar != nullptr ? bar->getSlider() : nullptr;
}

void HUDTuningMainUseCase::_sendValueText(int n, float value) {
    if (n < 1 || n > TuningLayout::kSliderCount) return;
    std::ostringstream text;
    text << value;
    FrontEnd::sendText(this, kScreen, valueTextId(n), text.str());
}

void HUDTuningMainUseCase::_showSliderHint(int n) {
    FrontEnd::sendText(this, kScreen, kHudHintText, _layoutPtr ? _layoutPtr->getHint(n) : std::string());
}

void HUDTuningMainUseCase::_refreshSliders() {
    if (!_tuningDescriptorPtr || !_layoutPtr) return;
    VykResource::TuningDescriptor& tune = *_tuningDescriptorPtr;
    for (int n = 1; n <= TuningLayout::kSliderCount; ++n) {
        const std::string& name = _layoutPtr->getParameter1(n);
        if (name.empty()) continue;
        VykUi::Slider* slider = findSlider(n);
        // The overall-ratio slider shows the first gear's step, its value the overall ratio.
        const bool overall = name == TuningModel::kOverallRatio;
        const VykResource::TuningParameter* parameter = tune.getParameter(overall ? TuningModel::kFirstGear : name);
        if (parameter == nullptr) continue;
        if (slider != nullptr) {
            slider->setRange(float(parameter->getSteps() - 1), 0.0f);
            slider->setValue(float(overall ? parameter->getStep() : TuningModel::sliderPosition(*parameter)));
        }
        _sendValueText(n, overall ? TuningModel::overallFirstGearRatio(tune) : parameter->getLabelValue());
    }
}

void HUDTuningMainUseCase::_onSliderMoved(int n) {
    VykUi::Slider* slider = findSlider(n);
    if (slider == nullptr || !_tuningDescriptorPtr || !_layoutPtr || n > TuningLayout::kSliderCount) return;
    VykResource::TuningDescriptor& tune = *_tuningDescriptorPtr;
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
    _refreshSliders();
}

void HUDTuningMainUseCase::applyTuningToPlayerVehicle() {
    const TuningMainSlidersUseCase::PlayerCar& car = TuningMainSlidersUseCase::playerCar();
    if (settingsValue(&SinglePlayerSettings::getSkill, 3) == 3) {
        if (_tuningDescriptorPtr && car.apply) car.apply(*_tuningDescriptorPtr);
        return;
    }
    const int vehicleClass = settingsValue(&SinglePlayerSettings::getVehicleClass, 1);
    if (vehicleClass < 1 || vehicleClass > 4) {
        // A class the settings should never hold: the car keeps the tune it has.
        FrontEndServices::serviceLog()("HUDTuningMainUseCase::applyTuningToPlayerVehicle: bad vehicle class " +
                                       std::to_string(vehicleClass) + "\n");
        return;
    }
    Competitor* local = Competitor::findLocalCompetitor();
    const VykAi::AiCrewChief chief = playerCrewChief();
    _aiTuningPtr.reset(chief.buildTuning(local != nullptr ? local->getRaceCar() : nullptr, vehicleClass - 1, false));
    if (_aiTuningPtr && car.apply) car.apply(*_aiTuningPtr);
}

} // namespace VykVORNX
