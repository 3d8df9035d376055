/*
 * Runs a tuning page on its own copy of the car's tune. _startPage picks the class's layout,
 * copies the tune and paints the sliders from the copy, and further edits stay in the copy until
 * applyTuningToPlayerVehicle puts it on the car. At any skill value other than 3, applying ignores
 * the copy and has the crew chief build a tune instead. A derived page supplies its ids and
 * switches through Page and its widgets through findSlider.
 */
#include "screens/tuning/tuning_sliders_page.h"

#include "cardata/tuning_descriptor.h"
#include "content/single_player_settings.h"
#include "core/error.h"
#include "game/ai/ai_crew_chief.h"
#include "game/race/competitor.h"
#include "screens/career/crew_chief_values.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/tuning/load_tune_use_case.h"
#include "screens/tuning/save_tune_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_model.h"
#include "screens/tuning/tuning_pages.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/slider.h"

#include <sstream>

namespace VykVORNX {

namespace {

// With the fallbacks passed in this file, missing settings count as vehicle class 1 and skill 3,
// so applying then uses the working tune rather than the crew chief's.
int settingsValue(int (SinglePlayerSettings::*get)() const, int fallback) {
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    return settings != nullptr ? (settings->*get)() : fallback;
}

// One line of the debug output with every step of the tune the player's car holds after an
// apply, and where the tune came from, so a run can be followed from outside the game.
void reportCarTune(const char* page, const std::string& source) {
    // The tune is read back from the car instead of being passed in, so the line shows what the
    // car holds after the apply, not what was sent to it.
    const auto& tuneOfCar = TuningMainSlidersUseCase::playerCar().tune;
    const VykResource::TuningDescriptor* tune = tuneOfCar();
    std::ostringstream line;
    line << page << "::applyTuningToPlayerVehicle: " << source << "; the car's tune:";
    line << (tune != nullptr ? tune->stepsText() : std::string(" none")) << '\n';
    FrontEndServices::serviceLog()(line.str());
}

} // namespace

TuningSlidersPage::TuningSlidersPage(const Page& page) : UseCase(page.className), _page(page) {}

void TuningSlidersPage::_registerButtonEvents() {
    registerTriggerEvent("ADVANCED_TUNING", _page.buttons.advanced);
    registerTriggerEvent("SAVE_TUNE", _page.buttons.saveTune);
    registerTriggerEvent("LOAD_TUNE", _page.buttons.loadTune);
    registerTriggerEvent("RESET_ALL", _page.buttons.resetAll);
}

// The ids come from the page's own table, so one handler serves pages that number their events
// differently. The first match wins, and a false result tells the caller that the event is its own
// to handle.
bool TuningSlidersPage::_handleButtonEvent(int id) {
    const Buttons& b = _page.buttons;
    if (id == b.stop)
        stop();
    else if (id == b.apply)
        applyTuningToPlayerVehicle();
    else if (id == b.advanced)
        _toggleAdvancedTuning();
    else if (id == b.resetAll)
        _resetAll();
    else if (id == b.saveTune)
        _openTuneDialog(SaveTuneUseCase::getInstance());
    else if (id == b.loadTune)
        _openTuneDialog(LoadTuneUseCase::getInstance());
    else
        return false;
    return true;
}

// The tuning pages are switched off before the dialog starts, so it comes up over pages that are
// already insensitive. Without a HUD manager the dialog still starts.
void TuningSlidersPage::_openTuneDialog(VykApplication::UseCase* dialog) {
    if (HUDManager* hud = HUDManager::findInstance()) hud->setTuningScreensEnabled(false);
    dialog->start();
}

void TuningSlidersPage::_registerSliderDomainEvents() {
    // Each slider takes four consecutive ids: slider 1 has 1 to 4, slider 2 has 5 to 8, slider 12
    // has 45 to 48. The page's own ids for the hint and the class pictures must therefore lie
    // outside 1 to 48.
    for (int n = 1; n <= kSliderCount; ++n) {
        const std::string number = std::to_string(n);
        registerDomainEvent("SLIDER_" + number + "_VALUE", 4 * n - 3);
        registerDomainEvent("SLIDER_" + number + "_RANGE", 4 * n - 2);
        registerDomainEvent("LABEL_" + number + "_STRING", 4 * n - 1);
        registerDomainEvent("VALUE_" + number + "_STRING", valueTextId(n));
    }
    registerDomainEvent("HUD_HINT_TEXT", _page.hintText);
    registerDomainEvent("TF_DRAGSTER_VIS", _page.dragsterVis);
    registerDomainEvent("FUNNYCAR_VIS", _page.funnyCarVis);
    registerDomainEvent("PRO_STOCK_VIS", _page.proStockVis);
}

void TuningSlidersPage::_buildScreen(const char* layout) {
    try {
        // If this throws, _built stays false, and every later _startPage marks the page done
        // again.
        FrontEnd::requireScreen(addScreen(kScreen, layout), layout, _page.className);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

void TuningSlidersPage::_startPage() {
    if (!_built) setDone(true);
    // The class is read afresh at each start, because the layout file, the pictures and the choice
    // of advanced pages all depend on it.
    _vehicleClass = settingsValue(&SinglePlayerSettings::getVehicleClass, 1);
    _advancedOpen = false;
    _layoutPtr = std::make_unique<TuningLayout>(TuningLayout::fileNameForClass(_vehicleClass));
    // The layout and the tune must both be in place before _refreshSliders, which returns at once
    // when either is missing.
    _takeCarTune();
    showScreen(kScreen);
    // All three pictures get an explicit 1 or 0, so one left visible by an earlier start with
    // another class is hidden again.
    sendDomainEvent(kScreen, VykUi::DomainVisibleEvent(_page.dragsterVis, _vehicleClass == 1 ? 1 : 0));
    sendDomainEvent(kScreen, VykUi::DomainVisibleEvent(_page.funnyCarVis, _vehicleClass == 2 ? 1 : 0));
    sendDomainEvent(kScreen, VykUi::DomainVisibleEvent(_page.proStockVis, _vehicleClass >= 3 ? 1 : 0));
    _refreshSliders();
}

void TuningSlidersPage::onResume(UseCase*) { showScreen(kScreen); }

// Replacing the copy frees the old one, so a pointer obtained earlier from getTuningDescriptor is
// dead after a start or a RESET_ALL. A car without a tune leaves the working tune null.
void TuningSlidersPage::_takeCarTune() {
    const TuningMainSlidersUseCase::PlayerCar& car = TuningMainSlidersUseCase::playerCar();
    const VykResource::TuningDescriptor* carTune = car.tune();
    _tuningDescriptorPtr.reset(carTune != nullptr ? new VykResource::TuningDescriptor(*carTune) : nullptr);
}

// Opening begins at the clutch page for classes 1 and 2, but the player may have moved on to
// another page since. Closing therefore stops each page that could be open, not just the one that
// was started.
void TuningSlidersPage::_toggleAdvancedTuning() {
    const bool topFuel = _vehicleClass == 1 || _vehicleClass == 2;
    const bool proStock = _vehicleClass == 3 || _vehicleClass == 4;
    if (_advancedOpen) {
        if (topFuel) {
            TuningPages::stopClutchPage();
            TuningPages::stopFuelPowerPage();
            if (_page.stopsMiscPage) TuningPages::stopMiscPage();
        }
        if (proStock) TuningPages::stopGearPage();
    } else {
        if (topFuel) TuningPages::showClutchPage();
        if (proStock) TuningPages::showGearPage();
    }
    _advancedOpen = !_advancedOpen;
}

// The advanced pages edit the working tune, so they are stopped before it is replaced. The reset
// goes back to the tune the car holds now, which includes changes already applied, not to a
// default one.
void TuningSlidersPage::_resetAll() {
    TuningPages::stopClutchPage();
    TuningPages::stopFuelPowerPage();
    if (_page.stopsMiscPage) TuningPages::stopMiscPage();
    TuningPages::stopGearPage();
    _advancedOpen = false;
    _takeCarTune();
    if (_tuningDescriptorPtr) _refreshSliders();
}

void TuningSlidersPage::_sendValueText(int n, float value) {
    if (n < 1 || n > TuningLayout::kSliderCount) return;
    std::ostringstream text;
    text << value;
    FrontEnd::sendText(this, kScreen, valueTextId(n), text.str());
}

void TuningSlidersPage::_showSliderHint(int n) {
    FrontEnd::sendText(this, kScreen, _page.hintText, _layoutPtr ? _layoutPtr->getHint(n) : std::string());
}

void TuningSlidersPage::_refreshSliders() {
    if (!_tuningDescriptorPtr || !_layoutPtr) return;
    VykResource::TuningDescriptor& tune = *_tuningDescriptorPtr;
    for (int n = 1; n <= TuningLayout::kSliderCount; ++n) {
        const std::string& name = _layoutPtr->getParameter1(n);
        // A slider for which the layout names no parameter keeps whatever it shows.
        if (name.empty()) continue;
        // The overall-ratio slider shows the first gear's step, its value the overall ratio.
        const bool overall = name == TuningModel::kOverallRatio;
        const VykResource::TuningParameter* parameter = tune.getParameter(overall ? TuningModel::kFirstGear : name);
        if (parameter == nullptr) continue;
        if (overall && _page.overallNeedsGearTrain &&
            (tune.getParameter(TuningModel::kHeadGear) == nullptr || tune.getParameter(TuningModel::kFinalDrive) == nullptr))
            continue;
        VykUi::Slider* slider = findSlider(n);
        if (slider != nullptr) {
            // Steps count from 0, so a parameter with 10 steps gets the range ends 9 and 0.
            slider->setRange(float(parameter->getSteps() - 1), 0.0f);
            // The overall-ratio slider takes the first gear's raw step, while the other sliders go
            // through sliderPosition.
            slider->setValue(float(overall ? parameter->getStep() : TuningModel::sliderPosition(*parameter)));
        }
        // The text is sent even when the page has no slider widget for this number.
        _sendValueText(n, overall ? TuningModel::overallFirstGearRatio(tune) : parameter->getLabelValue());
    }
}

void TuningSlidersPage::applyTuningToPlayerVehicle() {
    const TuningMainSlidersUseCase::PlayerCar& car = TuningMainSlidersUseCase::playerCar();
    if (settingsValue(&SinglePlayerSettings::getSkill, 3) == 3) {
        if (_tuningDescriptorPtr) {
            car.apply(*_tuningDescriptorPtr);
            reportCarTune(_page.className, "the working tune");
        }
        return;
    }
    // The class comes from the settings, not from _vehicleClass, so the crew chief's tune does not
    // depend on an earlier _startPage.
    const int vehicleClass = settingsValue(&SinglePlayerSettings::getVehicleClass, 1);
    if (vehicleClass < 1 || vehicleClass > 4) {
        // A class the settings should never hold: the car keeps the tune it has rather than the
        // game ending between runs or in the race.
        FrontEndServices::serviceLog()(std::string(_page.className) +
                                       "::applyTuningToPlayerVehicle: bad vehicle class " +
                                       std::to_string(vehicleClass) + "\n");
        return;
    }
    Competitor* local = Competitor::findLocalCompetitor();
    const VykAi::AiCrewChief chief = playerCrewChief();
    const DragRaceUseCase* race = DragRaceUseCase::findInstance();
    const bool ready = race != nullptr && race->isPlayerCarReady();
    // The settings count classes from 1 and buildTuning is given them from 0, so class 4 is passed
    // as 3. Without a local competitor the car is null, and without a race it counts as not ready.
    // The member keeps the tune alive after this call, and a null result leaves the car's tune
    // alone.
    _aiTuningPtr.reset(chief.buildTuning(local != nullptr ? local->getRaceCar() : nullptr, vehicleClass - 1, ready));
    if (_aiTuningPtr) {
        car.apply(*_aiTuningPtr);
        std::ostringstream source;
        source << "the crew chief's tune, efficiency " << chief.getEfficiency();
        reportCarTune(_page.className, source.str());
    }
}

} // namespace VykVORNX
