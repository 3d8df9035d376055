/*
 * Turns a table of button rows into a working page: the constructor registers each row's trigger,
 * handleEvent finds the row for an incoming id, and onButton decides what to do with it, for which
 * stepAndLabel is the ready-made answer. Edits go straight into the main page's working tune,
 * fetched through workingTune at each use. Without that tune the start functions show no screen.
 */
#include "screens/tuning/tuning_step_page.h"

#include "cardata/tuning_descriptor.h"
#include "content/single_player_settings.h"
#include "core/error.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"
#include "screens/tuning/tuning_model.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <cassert>
#include <iomanip>
#include <sstream>

namespace VykVORNX {

TuningStepPage::TuningStepPage(const std::string& name, const std::string& layout, std::vector<Button> buttons,
                               const std::vector<std::string>& domainNames, bool navigation)
    : UseCase(name), _buttons(std::move(buttons)), _navigation(navigation) {
    // handleEvent tests these two ids before the rows, so a page with navigation must not give a
    // row button event 2 or 3. A page without navigation is free to use them.
    if (_navigation) {
        registerTriggerEvent("TUNING_NEXT", kNext);
        registerTriggerEvent("TUNING_BACK", kBack);
    }
    for (const Button& button : _buttons)
        registerTriggerEvent(button.trigger, button.event);
    // The position in the list decides the id: in {"", "A"} the name A gets id 2 and id 1 stays
    // unregistered.
    for (std::size_t id = 0; id < domainNames.size(); ++id)
        if (!domainNames[id].empty()) registerDomainEvent(domainNames[id], int(id) + 1);
    if (layout.empty()) return;  // the page builds its screen itself
    try {
        FrontEnd::requireScreen(addScreen(0, layout), layout, name.c_str());
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

TuningStepPage::~TuningStepPage() { FrontEnd::unregisterScreen(this); }

std::string TuningStepPage::labelText(float value, int width) {
    std::ostringstream text;
    // The width is a minimum: 3.5 at width 5 gets two leading spaces, and a longer number is not
    // cut.
    text << std::setw(width) << value;
    return text.str();
}

// The result must not be stored, since the main page frees its descriptor whenever it takes the
// car's tune again.
VykResource::TuningDescriptor* TuningStepPage::workingTune() {
    TuningMainSlidersUseCase* main = TuningMainSlidersUseCase::findInstance();
    return main != nullptr ? main->getTuningDescriptor() : nullptr;
}

void TuningStepPage::sendLabel(int labelId, const std::string& text) { FrontEnd::sendText(this, 0, labelId, text); }

void TuningStepPage::sendParameterLabel(int labelId, const std::string& parameter) {
    VykResource::TuningDescriptor* tune = workingTune();
    const VykResource::TuningParameter* found = tune != nullptr ? tune->getParameter(parameter) : nullptr;
    if (found != nullptr) sendLabel(labelId, labelText(found->getLabelValue()));
}

bool TuningStepPage::stepParameter(const Button& button) {
    VykResource::TuningDescriptor* tune = workingTune();
    VykResource::TuningParameter* parameter = tune != nullptr ? tune->getParameter(button.parameter) : nullptr;
    if (parameter == nullptr) return false;
    // A change that would leave the range is dropped whole, not shortened: with 5 steps, a change
    // of 2 from step 3 leaves step 3. The result is still true, because it only says that the
    // parameter exists.
    const int next = parameter->getStep() + button.change;
    if (next >= 0 && next < parameter->getSteps()) parameter->setStep(next);
    return true;
}

bool TuningStepPage::stepAndLabel(const Button& button) {
    if (!stepParameter(button)) return false;
    sendParameterLabel(button.labelId, button.parameter);
    return true;
}

// The times are spread even while the page is stopped, so the tune stays consistent with its
// total; only the labels wait for a started page.
void TuningStepPage::distributeTimes(const char* total, const char* prefix, const int (&labelIds)[3]) {
    if (VykResource::TuningDescriptor* tune = workingTune()) TuningModel::distributeTiming(*tune, total, prefix);
    if (!isActive()) return;
    for (int n = 1; n <= 3; ++n)
        sendParameterLabel(labelIds[n - 1], prefix + std::to_string(n));
}

void TuningStepPage::handleEvent(int id) {
    if (_navigation && id == kBack) return onBack();
    if (_navigation && id == kNext) return onNext();
    for (const Button& button : _buttons)
        if (button.event == id) return onButton(button);
}

void TuningStepPage::onStart() {
    if (workingTune() == nullptr) return;
    showScreen(0);
    refreshLabels();
}

int TuningStepPage::settingsVehicleClass() {
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    return settings != nullptr ? settings->getVehicleClass() : 1;
}

void TuningStepPage::startWithWingCaption(int wingVisId, int vehicleClass) {
    if (workingTune() == nullptr) return;
    showScreen(0);
    sendDomainEvent(0, VykUi::DomainVisibleEvent(wingVisId, vehicleClass == 1 ? 1 : 0));
    refreshLabels();
}

void TuningStepPage::onStop() { hideAllScreens(); }

void TuningStepPage::tick() {
    HUDManagerUseCase* root = HUDManagerUseCase::getInstance();
    const auto& listed = root->getActivePages();
    // The update below already runs the listed pages, so finding this page among them would mean
    // it is ticked twice. The cast to void keeps the variable used in builds where assert expands
    // to nothing.
    assert(std::find(listed.begin(), listed.end(), this) == listed.end() &&
           "An advanced tuning page ticks the HUD root itself: did it also call notePageStarted?");
    (void)listed;
    root->update(false);
}

// The tuning pages are switched back on here because a dialog opened over them had them switched
// off.
void TuningStepPage::onResume(UseCase*) {
    showScreen(0);
    HUDManager::getInstance()->setTuningScreensEnabled(true);
}

// A stopped or hidden page ignores the call, and the requested state is not remembered for later.
void TuningStepPage::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(0);
    if (isActive() && screen != nullptr && screen->isVisible()) screen->setSensitive(sensitive, false);
}

} // namespace VykVORNX
