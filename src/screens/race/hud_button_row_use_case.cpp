/*
 * Runs the row of eight buttons and the keys that go with it. A mode selects a button set, which
 * setButton passes on to the layout as domain events, while clicks and keys come back through
 * handleEvent as event ids. Tick keeps the row's visibility in step with the mode, applies queued
 * changes to the child pages, watches the chart and updates the children. Leaving takes two steps:
 * the exit answer only marks the page done, and the next onResume then stops the pages above the
 * main menu. Work outside the race screens goes through the hooks in services().
 */
#include "screens/race/hud_button_row_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "content/single_player_settings.h"
#include "core/developer_mode.h"
#include "core/events/vornx_message_router.h"
#include "core/time/clock.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "engine/scene/qm_flag_properties.h"
#include "engine/scene/qm_node.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_race_countdown_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/local_car.h"
#include "screens/race/race_keys.h"
#include "screens/race/race_world_view.h"
#include "track/track.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

#include <algorithm>

namespace VykVORNX {

namespace {

constexpr int kRowHudModeType = 1;
constexpr int kRowPitsCode = 1;
constexpr int kRowResultsCode = 4;
constexpr int kWireframeKind = 10;

// The class comes first here but second in addBinding, so the constructor swaps the two when it
// registers a binding.
struct RowBinding {
    int keyClass, code, event;
};
// In this order: a screen raises the first binding that matches, so P never raises 18.
constexpr RowBinding kRowBindings[] = {
    {RaceKeys::kEscapeClass, RaceKeys::kEscapeCode, HUDButtonRowUseCase::kConfirmExit},
    {1, 15, HUDButtonRowUseCase::kKeyP},
    {1, 16, HUDButtonRowUseCase::kKeyQ},
    {1, 22, HUDButtonRowUseCase::kKeyW},
    {1, 18, HUDButtonRowUseCase::kKeyS},
    {1, 21, HUDButtonRowUseCase::kKeyV},
    {1, 6, HUDButtonRowUseCase::kKeyG},
    {1, 15, HUDButtonRowUseCase::kResetCar},
    {1, 2, HUDButtonRowUseCase::kKeyC},
    {1, 3, HUDButtonRowUseCase::kKeyD},
    {RaceKeys::kPauseClass, RaceKeys::kPauseCode, HUDButtonRowUseCase::kPauseKey}};

// The order follows the Buttons enum less one: index 0 is button 1. The constructor builds the
// layout's event names from these strings.
const char* const kButtonNames[HUDButtonRowUseCase::kButtons] = {"REPLAY",  "STANDINGS", "SAVE_GAME", "LOAD_GAME",
                                                                  "KORVEX",  "PITS",      "LAST_RUN",  "CONFIRM_EXIT"};

// The code is narrowed to 16 bits, so it must lie within 0 to 65535. The router has to exist by
// the time this is called.
void postRowHudMode(int code) {
    VORNXMessage message;
    message.category = VORNXMessage::kApplication;
    message.type = kRowHudModeType;
    message.code = static_cast<std::uint16_t>(code);
    message.lane = 0;
    VORNXMessageRouter::getSingletonPtr()->postMessage(message, 1);
}

void rowSetTuningScreensEnabled(bool enabled) {
    HUDManager::getInstance()->setTuningScreensEnabled(enabled);
}

} // namespace

// One table for the whole program, made on the first call, so it can be reached during static
// initialisation. Except for the dialog and pits hooks, which wait for their actions, the hooks
// are needed as soon as a button set is applied; calling an empty std::function throws.
HUDButtonRowUseCase::Services& HUDButtonRowUseCase::services() {
    static Services table;
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredHUDButtonRowUseCase{"HUDButtonRowUseCase", &HUDButtonRowUseCase::services};

HUDButtonRowUseCase::HUDButtonRowUseCase() : HudPage("HUDButtonRowUseCase") {
    const std::pair<const char*, int> triggers[] = {{"SHOW_REPLAY", kShowReplay}, {"VIEW_STANDINGS", kViewStandings},
                                                    {"SAVE_GAME", kSaveGame},     {"LOAD_GAME", kLoadGame},
                                                    {"KORVEX", kKorvex},          {"PITS", kPits},
                                                    {"LAST_RUN", kLastRun},       {"CONFIRM_EXIT", kConfirmExit},
                                                    {"RESUME", kResume}};
    for (const auto& [name, id] : triggers)
        registerTriggerEvent(name, id);
    // Button k + 1 gets two ids, one for its sensitivity and one eight higher for its "_VIS" name.
    // REPLAY has 1 and 9, CONFIRM_EXIT has 8 and 16. setButton relies on the same arithmetic.
    for (int k = 0; k < kButtons; ++k) {
        registerDomainEvent(std::string(kButtonNames[k]) + "_SENSITIZE", k + 1);
        registerDomainEvent(std::string(kButtonNames[k]) + "_VIS", k + 1 + kButtons);
    }
    if (!buildScreen("ButtonsHUD.sdf"))
        return;
    // Registration keeps the table's order, which decides between two bindings for the same key.
    // It needs screen 0, hence the return above when the layout fails to build.
    for (const RowBinding& binding : kRowBindings)
        getScreen(0)->addBinding(binding.code, binding.keyClass, binding.event, RaceKeys::kKeyDown);
}

HUDButtonRowUseCase::~HUDButtonRowUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

// ---- buttons and modes

void HUDButtonRowUseCase::setButton(int button, bool enabled) {
    if (button < 1 || button > kButtons)
        return;
    // Buttons count from 1 and the array from 0. Disabling button 2 clears _enabled[1], then sends
    // sensitivity 2 as false and visibility 10 as true.
    _enabled[std::size_t(button - 1)] = enabled;
    sendDomainEvent(0, VykUi::DomainSensitiveEvent(button, enabled));
    sendDomainEvent(0, VykUi::DomainVisibleEvent(button + kButtons, !enabled));
}

void HUDButtonRowUseCase::enableReplay() {
    setButton(kReplay, true);
    HUDTimeslipAdvanceUseCase::getInstance()->enableAdvance();
}

// The sets for modes 1, 2 and 4 all call this, so applying one of them undoes an earlier
// enableReplay and withdraws the time-slip advance as well.
void HUDButtonRowUseCase::disableReplay() {
    setButton(kReplay, false);
    HUDTimeslipAdvanceUseCase::getInstance()->disableAdvance();
}

// In a match mode the call is ignored and the button keeps its present state.
void HUDButtonRowUseCase::enableStandings() {
    if (!isMatchMode(services().gameMode()))
        setButton(kStandings, true);
}

// A mode outside 1 to 4 is ignored and the old one stays. Only the buttons change here; the row
// itself is shown or hidden by the next tick.
void HUDButtonRowUseCase::enterMode(int mode) {
    if (mode < 1 || mode > 4)
        return;
    _mode = mode;
    applyButtonSet();
}

// Puts the whole set back to the mode's defaults, so in modes 1, 2 and 4 single changes made
// through the enable and disable methods can be lost at the next refresh.
void HUDButtonRowUseCase::applyButtonSet() {
    const bool eventOrSeason = !isMatchMode(services().gameMode());
    switch (_mode) {
    case 1: {
        disableReplay();
        setButton(kStandings, eventOrSeason);
        // The load button before the save button; on line the save button stays as it was.
        if (services().isMultiplayer()) {
            setButton(kLoadGameButton, false);
        } else {
            setButton(kLoadGameButton, true);
            setButton(kSaveGameButton, eventOrSeason);
        }
        setButton(kKorvexButton, true);
        setButton(kPitsButton, false);
        // The results page may not exist yet; findInstance then gives null and the button is
        // turned off.
        const HUDFullResultsUseCase* results = HUDFullResultsUseCase::findInstance();
        setButton(kLastRunButton, results != nullptr && results->areResultsShown());
        setButton(kExit, true);
        break;
    }
    case 2:
        disableReplay();
        setButton(kStandings, eventOrSeason);
        for (int button : {kSaveGameButton, kLoadGameButton, kKorvexButton, kPitsButton, kLastRunButton})
            setButton(button, false);
        setButton(kExit, true);
        break;
    case 4:
        disableReplay();
        for (int button : {kStandings, kSaveGameButton, kLoadGameButton, kKorvexButton})
            setButton(button, false);
        setButton(kPitsButton, true);
        setButton(kLastRunButton, false);
        setButton(kExit, true);
        break;
    default: break;  // mode 3 leaves the set as it is
    }
}

// The buttons are set even when the caller has no screen; only the showing and hiding depends on
// the flag. Mode 3 wants the screen hidden, the others want it shown.
void HUDButtonRowUseCase::refreshMode(bool screenFetched) {
    applyButtonSet();
    VykUi::Widget* screen = getScreen(0);
    if (!screenFetched || screen == nullptr)
        return;
    if (_mode == 3 && screen->isVisible())
        hideScreen(0);
    else if (_mode != 3 && !screen->isVisible())
        showScreen(0);
}

// ---- life cycle

void HUDButtonRowUseCase::onStart() {
    showScreen(0);  // sensitive: the row takes input
    rowSetTuningScreensEnabled(true);
    // Comes after showScreen so that a row started in mode 3 is hidden again.
    refreshMode(true);
}

// Also called directly for the RESUME event with a null argument, so the popped page must not be
// relied on.
void HUDButtonRowUseCase::onResume(UseCase*) {
    // "Yes" to the exit question left the exit request: everything above the main menu stops.
    if (isDone()) {
        // Returns without showing the row again, since the pages are being closed.
        UseCase::stopUntil(HUDTimeslipAdvanceUseCase::services().mainMenu());
        rowSetTuningScreensEnabled(true);
        applyButtonSet();
        return;
    }
    showScreen(0);
    VykUi::Widget* screen = getScreen(0);
    // setScreenSensitive may have left the screen insensitive, so input is switched on again
    // explicitly.
    if (screen != nullptr)
        screen->setSensitive(true, false);
    rowSetTuningScreensEnabled(true);
    refreshMode(screen != nullptr);
}

void HUDButtonRowUseCase::tick() {
    if (VykUi::Widget* screen = getScreen(0)) {
        if (_mode != 3 && !screen->isVisible())
            showScreen(0);
        else if (_mode == 3 && screen->isVisible())
            hideScreen(0);
    }
    // Starts before stops: a child added and removed within one tick is never ticked.
    _childPages.insert(_childPages.end(), _pendingChildStarts.begin(), _pendingChildStarts.end());
    _pendingChildStarts.clear();
    // Only the first match is erased, so a page added twice needs two removals. A page not in the
    // list is ignored.
    for (UseCase* page : _pendingChildStops)
        if (auto it = std::find(_childPages.begin(), _childPages.end(), page); it != _childPages.end())
            _childPages.erase(it);
    _pendingChildStops.clear();
    // The restore hook runs before the question, so it is called at least once after each chart
    // start, including on the tick that finds the chart closed.
    if (_chartRunning) {
        const HUDTimeslipAdvanceUseCase::Services& chart = HUDTimeslipAdvanceUseCase::services();
        chart.restoreAfterKorvexChart();
        _chartRunning = chart.isKorvexChartRunning();
    }
    // Children that add or remove pages during this loop only touch the pending lists, so the
    // iterator stays valid. A page removed from inside the loop may still be updated in this tick
    // and must live until the tick ends.
    for (UseCase* page : _childPages)
        if (!page->isStopped())
            page->update(false);
}

void HUDButtonRowUseCase::setSensitiveAndRefresh(bool sensitive) {
    if (!isActive())
        return;
    VykUi::Widget* screen = getScreen(0);
    if (screen != nullptr && screen->isVisible())
        screen->setSensitive(sensitive, false);
    // The buttons are refreshed even if the screen was hidden and its sensitivity left alone. In
    // setScreenSensitive nothing but the sensitivity changes.
    refreshMode(true);
}

// Returns true only if the setting was applied, so a caller can tell when it was dropped.
bool HUDButtonRowUseCase::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(0);
    if (!isActive() || screen == nullptr || !screen->isVisible())
        return false;
    screen->setSensitive(sensitive, false);
    return true;
}

// ---- actions

void HUDButtonRowUseCase::startPage(const ScreenName& name) {
    // An unknown name is ignored, and a page already active is not started a second time.
    if (UseCase* page = ScreenRegistry::get(name); page != nullptr && !page->isActive())
        page->start();
}

void HUDButtonRowUseCase::handleEvent(int id) {
    switch (id) {
    case kShowReplay: {
        rowSetTuningScreensEnabled(false);
        const auto& startReplay = HUDTimeslipAdvanceUseCase::services().startReplay;
        // The row is hidden only if the replay really began. The tuning screens are already off by
        // then and come back with the next onStart or onResume.
        if (startReplay && startReplay())
            hideAllScreens();
        break;
    }
    case kViewStandings: rowSetTuningScreensEnabled(false); startPage(screenName<"StandingsUseCase">); break;
    case kSaveGame: rowSetTuningScreensEnabled(false); startPage(screenName<"SaveGameUseCase">); break;
    case kLoadGame:
        rowSetTuningScreensEnabled(false);
        // A load dialog that is already open is asked to refresh its list instead. The id sent
        // belongs to that dialog; in this class 18 means kResetCar.
        if (UseCase* load = ScreenRegistry::get(screenName<"LoadGameUseCase">); load != nullptr && load->isActive())
            load->handleEvent(kLoadGameRefresh);
        else
            startPage(screenName<"LoadGameUseCase">);
        break;
    case kKorvex:
        HUDTimeslipAdvanceUseCase::services().startKorvexChart();
        // Makes tick watch the chart until it reports that it has closed.
        _chartRunning = true;
        break;
    case kPits: goToPits(); break;
    case kLastRun: postRowHudMode(kRowResultsCode); break;
    case kConfirmExit: askToExit(); break;
    case kExitAnswer: {
        // Nothing is stopped here. onResume finds the flag once the row is on top again and does
        // the closing.
        setDone(true);
        HUDRaceCountdownUseCase* countdown = HUDRaceCountdownUseCase::getInstance();
        countdown->hideStagingButton();
        countdown->clearLaneChoice();
        break;
    }
    case kResume: onResume(nullptr); break;
    case kKeyW:
        if (RaceWorldView* view = RaceWorldView::findInstance(); view != nullptr && view->getSceneRoot()) {
            QmRef<QmNode> root = view->getSceneRoot();
            // The cast gives null when the root has no such property, and the key then does
            // nothing.
            if (auto* wireframe = dynamic_cast<QmWireframeProperty*>(root->FindPropertyOfKind(kWireframeKind))) {
                wireframe->SetWireframe(!wireframe->GetWireframe());
                root->RebuildPropertyState();
            }
        }
        break;
    case kKeyS:
        if (Track* track = Track::getSingletonPtr())
            track->showCourseGeometry(!track->isCourseGeometryShown());
        break;
    case kKeyV:
        if (Track* track = Track::getSingletonPtr())
            track->togglePathGeometry();
        break;
    case kKeyG:
        if (Track* track = Track::getSingletonPtr())
            track->toggleGatesGeometry();
        break;
    case kResetCar:
        if (RaceWorldView* view = RaceWorldView::findInstance())
            if (VORNCar* car = findLocalCar()) {
                car->resetToPits();
                if (view->getVehicleSimulator() != nullptr)
                    view->getVehicleSimulator()->resetVehicle(car);
            }
        break;
    case kKeyC:
        // The row keeps this state itself; it starts false, so the first press passes true to the
        // track.
        _vertexColorLighting = !_vertexColorLighting;
        if (Track* track = Track::getSingletonPtr())
            track->setVertexColorLighting(_vertexColorLighting);
        break;
    case kKeyD:
        if (RaceWorldView* view = RaceWorldView::findInstance()) {
            if (view->isInPitView())
                view->leavePitView();
            else
                view->enterPitView();
        }
        break;
    case kPauseKey:
        // The flag flips on each press, in developer mode or not, while the clock is touched only
        // in developer mode. isPaused therefore reports the key's state, not the clock's.
        _paused = !_paused;
        if (VykApplication::isDeveloperModeEnabled())
            if (RaceWorldView* view = RaceWorldView::findInstance(); view != nullptr && view->getRaceClock() != nullptr) {
                if (_paused)
                    view->getRaceClock()->stop();
                else
                    view->getRaceClock()->start();
            }
        break;
    default: break;  // P, Q and the ids without an action
    }
}

// A competitor already in the pit lane only needs the HUD mode changed. Otherwise a multiplayer
// session sends its command through the hook, and a local game posts the event to the competitor
// directly.
void HUDButtonRowUseCase::goToPits() {
    Competitor* local = findLocalCompetitor();
    if (local == nullptr)
        return;  // nobody to send to the pits
    if (local->getState() == Competitor::IN_PIT_LANE)
        postRowHudMode(kRowPitsCode);
    else if (services().isMultiplayer()) {
        services().sendPits();
    } else {
        local->postEvent(Competitor::GO_TO_PIT_LANE);
    }
}

void HUDButtonRowUseCase::askToExit() {
    rowSetTuningScreensEnabled(false);
    // Open tuning pages are stopped before the question appears; names that are not registered or
    // pages not active are passed over.
    for (const ScreenName* name :
         {&screenName<"TuningClutchUseCase">, &screenName<"TuningFuelPowerUseCase">, &screenName<"TuningGearUseCase">})
        if (UseCase* page = ScreenRegistry::get(*name); page != nullptr && page->isActive())
            page->stop();
    // The race stands while the question is up, as under Pause.
    DragRaceUseCase::holdRaceForQuestion();
    // The confirm button sends kExitAnswer back to this page, which handleEvent turns into the
    // done flag.
    services().showConfirmDialog("exit", "Are you sure you want to exit?", "No", "Yes", this, kExitAnswer, 0);
}

} // namespace VykVORNX
