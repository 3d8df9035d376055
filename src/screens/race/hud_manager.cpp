#include "screens/race/hud_manager.h"
#include "core/usecase/hook_table_registry.h"

#include "core/usecase/use_case_subsystem.h"

#include "content/game_settings.h"
#include "core/events/vornx_message_router.h"
#include "core/usecase/use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_page.h"
#include "screens/race/timer_use_case.h"
#include "ui/widgets/root_window.h"

#include <algorithm>
#include <initializer_list>

namespace VykVORNX {

namespace {

// The order in which stop-all (and suspend-all, resume-all) visit the pages.
const ScreenName* const kAllPages[] = {
    &screenName<"TuningMiscUseCase">,
    &screenName<"TuningFuelPowerUseCase">,
    &screenName<"TuningClutchUseCase">,
    &screenName<"TuningGearUseCase">,
    &screenName<"HUDManagerUseCase">,
    &screenName<"HUDSlipMeterUseCase">,
    &screenName<"HUDOverheadTreeUseCase">,
    &screenName<"HUDStagingIndicatorUseCase">,
    &screenName<"HUDBackupIndicatorUseCase">,
    &screenName<"HUDDigitalClusterUseCase">,
    &screenName<"HUDAnalogClusterUseCase">,
    &screenName<"HUDLinelocIndicatorUseCase">,
    &screenName<"TimerUseCase">,
    &screenName<"TuningWeatherBoxUseCase">,
    &screenName<"TuningStyleUseCase">,
    &screenName<"TuningMainSlidersUseCase">,
    &screenName<"TuningBackgroundUseCase">,
    &screenName<"HUDFullResultsUseCase">,
    &screenName<"TimeSlipOverheadTreeUseCase">,
    &screenName<"TimeSlipAdvanceUseCase">};

// Made at construction, so their layouts load before the race runs; the full results too, whose
// window must exist before the race cameras, or the race scene is drawn over it.
const ScreenName* const kMadeFirst[] = {
    &screenName<"TuningBackgroundUseCase">,
    &screenName<"TuningWeatherBoxUseCase">,
    &screenName<"TuningStyleUseCase">,
    &screenName<"TuningMainSlidersUseCase">,
    &screenName<"TuningClutchUseCase">,
    &screenName<"TuningFuelPowerUseCase">,
    &screenName<"TuningGearUseCase">,
    &screenName<"TimeSlipOverheadTreeUseCase">,
    &screenName<"TimeSlipAdvanceUseCase">,
    &screenName<"HUDSlipMeterUseCase">,
    &screenName<"HUDOverheadTreeUseCase">,
    &screenName<"HUDStagingIndicatorUseCase">,
    &screenName<"HUDBackupIndicatorUseCase">,
    &screenName<"HUDDigitalClusterUseCase">,
    &screenName<"HUDAnalogClusterUseCase">,
    &screenName<"HUDLinelocIndicatorUseCase">,
    &screenName<"TimerUseCase">,
    &screenName<"HUDManagerUseCase">,
    &screenName<"HUDFullResultsUseCase">};

bool isTopFuel(int vehicleClass) {
    return vehicleClass == 1 || vehicleClass == 2;
}

void setPointerShown(bool shown) {
    VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull();
    if (root == nullptr)
        return;
    if (shown && !root->isPointerVisible())
        root->showPointer();
    else if (!shown && root->isPointerVisible())
        root->hidePointer();
}

GameSettings& gameSettings() {
    return *GameSettings::getSingletonPtr();
}

} // namespace

HUDManager::Services& HUDManager::services() {
    static Services table;
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredHUDManager{"HUDManager", &HUDManager::services};

HUDManager* HUDManager::getInstance() {
    if (s_instance == nullptr)
        s_instance = new HUDManager();
    return s_instance;
}

void HUDManager::destroyInstance() {
    delete s_instance;
}

HUDManager::HUDManager() {
    s_instance = this;
    // The race's pages were entered by the game's composition root at start-up.
    const bool topFuel = isTopFuel(services().vehicleClass());
    try {
        for (const ScreenName* name : kMadeFirst) {
            ScreenRegistry::get(*name);
            if (topFuel && *name == screenName<"TuningGearUseCase">)
                ScreenRegistry::get(screenName<"TuningMiscUseCase">);
        }
    } catch (...) {
        s_instance = nullptr;  // a page that cannot be found leaves no half-made manager behind
        throw;
    }
    VORNXMessageRouter::getSingletonPtr()->subscribe(this, VORNXMessage::kApplication, 1);
}

HUDManager::~HUDManager() {
    // Pages stopped here ask for the manager in their onStop: it must still be this one, or a
    // stopping page would make a new manager while the old one goes.
    stopAllPages();
    s_instance = nullptr;
    if (HUDFullResultsUseCase* results = HUDFullResultsUseCase::findInstance())
        results->reset();
}

void HUDManager::handleMessage(const VORNXMessage& message) {
    if ((message.category & VORNXMessage::kApplication) == 0 || (message.type & 1) == 0)
        return;
    const int code = message.code;
    // Pits, driving and the strip begin a run, whose results are new.
    if (code >= kPits && code <= kStrip)
        if (HUDFullResultsUseCase* results = HUDFullResultsUseCase::findInstance())
            results->noteRunUnderway();
    if (services().isOnline()) {
        if ((code == kResults && _mode == kResults) || (code == kStrip && _mode == kStrip))
            return;
        // Off line the race screen's HUD stays shown: it holds the keys of the race (Escape
        // leaves to the main menu, Pause pauses), and a hidden screen takes no keys.
        if (services().hideDragRaceHud)
            services().hideDragRaceHud();
    }
    if (code < kPits || code > kResults || code == _mode)
        return;
    stopAllPages();
    if (_enabled)
        startGroup(code);
    _mode = code;
}

void HUDManager::enable() {
    _enabled = true;
    if (_mode >= kPits && _mode <= kResults)
        startGroup(_mode);
}

void HUDManager::disable() {
    _enabled = false;
    stopAllPages();
}

// A shown page takes the keyboard focus even though it is made insensitive at once, and an
// insensitive window passes no keys on. Where no page of the group takes input, the race
// screen's own HUD gets the focus back, so Escape and Pause keep working on the strip.
void HUDManager::focusRaceHud() {
    if (services().focusDragRaceHud)
        services().focusDragRaceHud();
}

void HUDManager::startGroup(int mode) {
    GameSettings& settings = gameSettings();
    switch (mode) {
    case kPits:
        setPointerShown(true);
        startPage(screenName<"TuningBackgroundUseCase">);
        startPage(services().skillLevel() == 3 ? screenName<"TuningMainSlidersUseCase"> : screenName<"TuningStyleUseCase">);
        startPage(screenName<"TuningWeatherBoxUseCase">);
        startPage(screenName<"TimerUseCase">);
        startPage(screenName<"HUDManagerUseCase">);
        break;
    case kDriving:
        setPointerShown(true);
        startPage(screenName<"HUDManagerUseCase">);
        focusRaceHud();
        break;
    case kStrip:
        setPointerShown(false);
        if (isTopFuel(services().vehicleClass())) {
            if (settings.showGauge)
                startPage(screenName<"HUDDigitalClusterUseCase">);
        } else {
            if (settings.showProgress)
                startPage(screenName<"HUDLinelocIndicatorUseCase">);
            if (settings.showGauge)
                startPage(screenName<"HUDAnalogClusterUseCase">);
        }
        if (settings.showBackup)
            startPage(screenName<"HUDBackupIndicatorUseCase">);
        if (settings.showProgress)
            startPage(screenName<"HUDStagingIndicatorUseCase">);
        if (settings.showTree)
            startPage(screenName<"HUDOverheadTreeUseCase">);
        if (settings.showSlip)
            startPage(screenName<"HUDSlipMeterUseCase">);
        startPage(screenName<"HUDManagerUseCase">);
        focusRaceHud();
        break;
    case kResults:
        setPointerShown(true);
        startPage(screenName<"TimeSlipAdvanceUseCase">);
        startPage(screenName<"TimeSlipOverheadTreeUseCase">);
        startPage(screenName<"HUDFullResultsUseCase">);
        startPage(screenName<"TimerUseCase">);
        startPage(screenName<"HUDManagerUseCase">);
        if (auto* results = dynamic_cast<HUDFullResultsUseCase*>(ScreenRegistry::get(screenName<"HUDFullResultsUseCase">)))
            results->showResults();
        break;
    default: break;
    }
}

void HUDManager::startPage(const ScreenName& name) {
    if (VykApplication::UseCase* page = ScreenRegistry::get(name); page != nullptr && !page->isActive())
        page->start();
}

// A page below the top of the stack is taken out where it stands: stopping it with `stop`
// popped whatever was on top (another page, the standings), which then stayed on the stack
// stopped while the page itself was left on it.
void HUDManager::stopPage(const ScreenName& name) {
    VykApplication::UseCase* page = ScreenRegistry::get(name);
    if (page == nullptr || !page->isActive())
        return;
    const VykApplication::UseCaseSubsystem* stack = VykApplication::UseCaseSubsystem::findSingletonPtr();
    if (stack != nullptr && stack->top() != page)
        page->stopSelf();
    else
        page->stop();
}

void HUDManager::stopAllPages() {
    const bool topFuel = isTopFuel(services().vehicleClass());
    for (const ScreenName* name : kAllPages)
        if (topFuel || *name != screenName<"TuningMiscUseCase">)
            stopPage(*name);
}

void HUDManager::suspendAllPages() {
    for (const ScreenName* name : kAllPages)
        if (VykApplication::UseCase* page = ScreenRegistry::get(*name))
            page->suspendScreens();
}

void HUDManager::resumeAllPages() {
    for (const ScreenName* name : kAllPages)
        if (VykApplication::UseCase* page = ScreenRegistry::get(*name))
            page->resumeScreens();
}

void HUDManager::setTuningScreensEnabled(bool enabled) {
    if (TimerUseCase* timer = TimerUseCase::findInstance())
        timer->setScreenSensitive(enabled);
    if (HUDFullResultsUseCase* results = HUDFullResultsUseCase::findInstance())
        results->setScreenSensitive(enabled);
    services().setTuningSensitive(enabled);
    if (_mode == kPits && enabled)
        applyOpenTuningPage();
}

void HUDManager::applyOpenTuningPage() {
    services().refreshOpenTuningPage();
}

// The pages of one group, stopped in the stop-all order.
static void stopGroupPages(HUDManager& manager, std::initializer_list<const ScreenName*> group) {
    for (const ScreenName* name : kAllPages)
        if (std::any_of(group.begin(), group.end(), [name](const ScreenName* member) { return *member == *name; }))
            manager.stopPageIfActive(*name);
}

void HUDManager::stopPitsGroup() {
    stopGroupPages(*this, {&screenName<"TuningBackgroundUseCase">,
                           &screenName<"TuningMainSlidersUseCase">, &screenName<"TuningStyleUseCase">,
                           &screenName<"TuningWeatherBoxUseCase">, &screenName<"TimerUseCase">,
                           &screenName<"HUDManagerUseCase">});
}

void HUDManager::stopStripGroup() {
    stopGroupPages(*this, {&screenName<"HUDDigitalClusterUseCase">,
                           &screenName<"HUDLinelocIndicatorUseCase">,
                           &screenName<"HUDAnalogClusterUseCase">,
                           &screenName<"HUDBackupIndicatorUseCase">,
                           &screenName<"HUDStagingIndicatorUseCase">,
                           &screenName<"HUDOverheadTreeUseCase">, &screenName<"HUDSlipMeterUseCase">,
                           &screenName<"HUDManagerUseCase">});
}

void HUDManager::stopResultsGroup() {
    stopGroupPages(*this, {&screenName<"TimeSlipAdvanceUseCase">,
                           &screenName<"TimeSlipOverheadTreeUseCase">,
                           &screenName<"HUDFullResultsUseCase">, &screenName<"TimerUseCase">,
                           &screenName<"HUDManagerUseCase">});
}

void HUDManager::stopRootScreen() {
    stopPage(screenName<"HUDManagerUseCase">);
}

void HUDManager::startTuningStylePage() {
    startPage(screenName<"TuningStyleUseCase">);
}

void HUDManager::stopTuningStylePage() {
    stopPage(screenName<"TuningStyleUseCase">);
}

} // namespace VykVORNX
