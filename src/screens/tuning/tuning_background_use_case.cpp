/*
 * Runs the page shown between runs: the last results, the lane choice, the staging button and the
 * way out, spread over three screens. Player input arrives through handleEvent, while race control
 * calls the public show, hide and update methods. Those methods keep their state in flags, which
 * onStart and _refresh send to the screens again. In a network session staging takes two passes,
 * first an announcement and then the tow. Leaving also takes steps: a question, a flag, and the
 * actual exit on the next tick or refresh.
 */
#include "screens/tuning/tuning_background_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "core/error.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_schedule.h"
#include "game/race/season.h"
#include "game/race/time_slip.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/main_menu_use_case.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_readouts.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_page.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

#include <cstdio>
#include <limits>

namespace VykVORNX {

namespace {

constexpr const char* kButtonsLayout = "Data\\Screens\\Tuning_Background2.sdf";
constexpr const char* kLanesLayout = "Data\\Screens\\Tuning_DriverLanes.sdf";
constexpr const char* kResultsLayout = "Data\\Screens\\Tuning_Results.sdf";

// The order is fixed: a name's index is added to the base event ids and also picks the entry of
// the values array in _showResults. Speed must stay last, since that line gets its own format.
const char* const kResultNames[TuningBackgroundUseCase::kResultLines] = {
    "RESULT_RT", "RESULT_60", "RESULT_330", "RESULT_660", "RESULT_1000", "RESULT_ELAPSED", "RESULT_SPEED"};

// Null when there is no season, no current event or no schedule; callers have to test for it.
RaceSchedule* currentSchedule() {
    Season* season = Season::getCurrent();
    if (season == nullptr) return nullptr;
    RaceEvent* event = season->getEvent(int(season->getCurrentEventIndex()));
    return event != nullptr ? event->getSchedule() : nullptr;
}

Race* currentRace() {
    const Season* season = Season::getCurrent();
    return season != nullptr ? season->getCurrentRace() : nullptr;
}

bool sessionActive() {
    return TuningBackgroundUseCase::network().sessionActive();
}

// The player holds the left lane of the current race; `otherwise` without a race.
bool playerInLeftLane(bool otherwise) {
    // The fallback covers only a missing race. With a race but no local competitor the answer is
    // false, whatever the caller passed.
    const Race* race = currentRace();
    if (race == nullptr) return otherwise;
    Competitor* local = Competitor::findLocalCompetitor();
    return local != nullptr && race->getLeft() == local;
}

} // namespace

TuningBackgroundUseCase::Network& TuningBackgroundUseCase::network() {
    // Built on the first call, so code that runs during static initialisation in another source
    // file can already use the table.
    static Network table;
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredTuningBackgroundUseCasenetwork{"TuningBackgroundUseCase.network", &TuningBackgroundUseCase::network};

TuningBackgroundUseCase* TuningBackgroundUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TuningBackgroundUseCase());
    return s_instance;
}

TuningBackgroundUseCase::TuningBackgroundUseCase() : UseCase("TuningBackgroundUseCase") {
    registerTriggerEvent("STAGING", kStaging);
    registerTriggerEvent("CHOOSE_LEFT", kChooseLeft);
    registerTriggerEvent("CHOOSE_RIGHT", kChooseRight);
    registerTriggerEvent("CONFIRM_EXIT", kConfirmExit);
    registerTriggerEvent("SKIP_QUAL", kSkipQualification);
    registerDomainEvent("CONFIRM_EXIT_SENSITIZE", kConfirmExitSensitize);
    registerDomainEvent("CONFIRM_EXIT_VIS", kConfirmExitVis);
    registerDomainEvent("ENABLE_STAGING_BUTTON", kEnableStagingButton);
    registerDomainEvent("LANE_CHOICE_VIS", kLaneChoiceVis);
    registerDomainEvent("SET_LANE_LEFT", kSetLaneLeft);
    registerDomainEvent("SET_LANE_RIGHT", kSetLaneRight);
    registerDomainEvent("LEFT_ARROW_VIS", kLeftArrowVis);
    registerDomainEvent("RIGHT_ARROW_VIS", kRightArrowVis);
    registerDomainEvent("LEFT_LANE_CHOICE_VIS", kLeftLaneChoiceVis);
    registerDomainEvent("RIGHT_LANE_CHOICE_VIS", kRightLaneChoiceVis);
    registerDomainEvent("SET_ROUND_DESC", kSetRoundDesc);
    registerDomainEvent("ENABLE_SKIP_QUAl_BUTTON", kEnableSkipQualButton);
    // Each of the three loops takes a run of kResultLines consecutive ids from its base, so the
    // enum has to keep those runs free of other events.
    for (int line = 0; line < kResultLines; ++line)
        registerDomainEvent(kResultNames[line], kResultRt + line);
    for (int line = 0; line < kResultLines; ++line)
        registerDomainEvent(std::string(kResultNames[line]) + "_DQ", kResultRtDq + line);
    for (int line = 0; line < kResultLines; ++line)
        registerDomainEvent(std::string(kResultNames[line]) + "_GOOD", kResultRtGood + line);
    try {
        using namespace FrontEndKeys;
        VykUi::Widget* buttons =
            FrontEnd::requireScreen(addScreen(kButtons, kButtonsLayout), kButtonsLayout, "TuningBackgroundUseCase");
        buttons->addBinding(kEscapeCode, kEscapeClass, kConfirmExit, kKeyDown);
        buttons->addBinding(kEnterCode, kEnterClass, kStaging, kKeyDown);
        FrontEnd::requireScreen(addScreen(kLanes, kLanesLayout), kLanesLayout, "TuningBackgroundUseCase");
        FrontEnd::requireScreen(addScreen(kResults, kResultsLayout), kResultsLayout, "TuningBackgroundUseCase");
    } catch (const VykError::Error&) {
        // The hub works without the missing screens: sending to one that is not there does nothing.
    }
}

TuningBackgroundUseCase::~TuningBackgroundUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void TuningBackgroundUseCase::handleEvent(int id) {
    switch (id) {
    case kRefresh: _refresh(); break;
    case kStaging: stage(); break;
    case kConfirmExit: _confirmExit(); break;
    // This id has no trigger name; it is the answer that _confirmExit hands to the confirm dialog.
    case kExitConfirmed: _exitConfirmed(); break;
    case kChooseLeft: _chooseLane(true); break;
    case kChooseRight: _chooseLane(false); break;
    case kSkipQualification: _skipQualification(); break;
    default: break;
    }
}

std::string TuningBackgroundUseCase::roundTitle() {
    const GameMode mode = SinglePlayerSettings::getSingletonPtr()->getMode();
    if (mode == GameMode::MatchRace) return "Match Race";
    if (mode == GameMode::TestRun) return "Time Trial";
    // The mode decides first, so the schedule matters only outside match races and test runs.
    // Without a schedule the title reads "Qualification".
    const RaceSchedule* schedule = currentSchedule();
    return schedule != nullptr && schedule->getElimination() != 0 ? "Elimination" : "Qualification";
}

std::string TuningBackgroundUseCase::resultText(float value, const char* format, const char* blank) {
    // The largest float marks a value that was not set and shows as the blank text. With "%6.3f",
    // 4.5 becomes " 4.500", padded to the same six characters as "--.---".
    if (value == std::numeric_limits<float>::max()) return blank;
    char text[64];
    std::snprintf(text, sizeof text, format, double(value));
    return text;
}

void TuningBackgroundUseCase::_sendVisible(int screen, int id, bool shown) {
    sendDomainEvent(screen, VykUi::DomainVisibleEvent(id, shown ? 1 : 0));
}

void TuningBackgroundUseCase::_sendTitle(bool always) {
    // While staging is off and the title is not forced, an empty text is sent, which wipes a title
    // left from before.
    FrontEnd::sendText(this, kLanes, kSetRoundDesc, always || _stagingEnabled ? roundTitle() : std::string());
}

void TuningBackgroundUseCase::onStart() {
    // Drops a request left from an earlier showing; otherwise the first tick would go straight to
    // the main menu.
    _exitRequested = false;
    for (int screen : {kButtons, kLanes, kResults})
        showScreen(screen);
    HUDManagerUseCase::notePageStarted(this);
    _showResults();
    _sendVisible(kButtons, kConfirmExitSensitize, true);
    // The staging button keeps its layout's state until race control first turns it off; the
    // lane choice and the skip button show only while race control has them shown.
    if (_stagingEnabled) _sendVisible(kButtons, kEnableStagingButton, true);
    _sendVisible(kLanes, kLaneChoiceVis, _laneChoiceShown);
    _sendVisible(kLanes, kEnableSkipQualButton, _skipQualificationShown);
    _sendTitle(false);
    // Both branches send the arrows again. The hiding branch is given the lane the player already
    // holds, so it does not swap the lanes.
    if (_laneChoiceShown)
        showLaneChoice();
    else
        hideLaneChoice(playerInLeftLane(true));
    if (sessionActive()) network().sendNewPlayer(Competitor::findLocalCompetitor());
}

void TuningBackgroundUseCase::onStop() {
    HUDManagerUseCase::notePageStopped(this);
    hideAllScreens();
}

void TuningBackgroundUseCase::_leaveToMainMenu() {
    // Cleared before leaving, so that a later tick or refresh does not leave a second time.
    _exitRequested = false;
    HUDManager::getInstance()->disable();
    UseCase::stopUntil(MainMenuUseCase::getInstance());
}

void TuningBackgroundUseCase::tick() {
    // _exitConfirmed only sets the flag; the use cases are stopped here, outside the handling of
    // that event.
    if (_exitRequested) _leaveToMainMenu();
}

void TuningBackgroundUseCase::onResume(UseCase*) { _refresh(); }

// Undoes what _confirmExit switched off once the page is on top again: the three screens are shown
// and take input, and the HUD's tuning screens are enabled. An exit that was confirmed meanwhile
// is carried out here without waiting for a tick.
void TuningBackgroundUseCase::_refresh() {
    if (_exitRequested) {
        _leaveToMainMenu();
    } else {
        for (int screen : {kButtons, kLanes, kResults}) {
            showScreen(screen);
            if (VykUi::Widget* widget = getScreen(screen)) widget->setSensitive(true, false);
        }
    }
    _sendTitle(false);
    HUDManager::getInstance()->setTuningScreensEnabled(true);
    // The staging button keeps its layout's state until race control first turns it off; the
    // lane choice and the skip button show only while race control has them shown.
    if (_stagingEnabled) _sendVisible(kButtons, kEnableStagingButton, true);
    _sendVisible(kLanes, kLaneChoiceVis, _laneChoiceShown);
    _sendVisible(kLanes, kEnableSkipQualButton, _skipQualificationShown);
}

int TuningBackgroundUseCase::_getDisqualifiedLine(const TimeSlip& slip) const {
    // The line the foul reached, as the results pages mark it: a disqualified run read "OK" on
    // every line here while the results beside it said DQ.
    return HudReadouts::disqualificationColumn(slip);
}

void TuningBackgroundUseCase::_showResults() {
    const Competitor* local = Competitor::findLocalCompetitor();
    if (local == nullptr) return;
    // The slip of the finished run is preferred, and the current one serves when there is none.
    // With neither, the method returns early and the result lines keep what they show.
    const TimeSlip* slip = local->getPreviousTimeSlip();
    if (slip == nullptr) slip = local->getCurrentTimeSlip();
    if (slip == nullptr) return;
    // One scratch variable serves all seven getters. That works because a braced list is evaluated
    // left to right and each result is copied into the array before the next getter runs.
    float value = 0.0f;
    const float values[kResultLines] = {*slip->getReactionTime(value), *slip->getTime60(value),
                                        *slip->getTime330(value),      *slip->getTime660(value),
                                        *slip->getTime1000(value),     *slip->getElapsedTime(value),
                                        *slip->getSpeed(value)};
    for (int line = 0; line < kResultLines; ++line) {
        const bool speed = line == kResultLines - 1;
        FrontEnd::sendText(this, kResults, kResultRt + line,
                           resultText(values[line], speed ? "%7.3f" : "%6.3f", speed ? "---.---" : "--.---"));
    }
    // Every line from the first the foul reached is marked, as on the results pages.
    _lineDisqualified.fill(false);
    // Columns count from 1 and the array from 0. A column of 4 marks indices 3 to 6, from
    // RESULT_660 through RESULT_SPEED, while 0 fails the first test and marks nothing.
    for (int line = _getDisqualifiedLine(*slip); line >= 1 && line <= kResultLines; ++line)
        _lineDisqualified[std::size_t(line - 1)] = true;
    _showDisqualificationMarks();
}

// Both marks are sent for every line, one the opposite of the other, so marks from an earlier slip
// are taken away as well.
void TuningBackgroundUseCase::_showDisqualificationMarks() {
    for (int line = 0; line < kResultLines; ++line)
        _sendVisible(kResults, kResultRtDq + line, _lineDisqualified[std::size_t(line)]);
    for (int line = 0; line < kResultLines; ++line)
        _sendVisible(kResults, kResultRtGood + line, !_lineDisqualified[std::size_t(line)]);
}

void TuningBackgroundUseCase::clearStatusText() {
    FrontEnd::sendText(this, kLanes, kSetRoundDesc, std::string());
    // Besides greying the button, the cleared flag makes stage() ignore an unrequested call during
    // a network session.
    _stagingEnabled = false;
    _sendVisible(kButtons, kEnableStagingButton, false);
}

void TuningBackgroundUseCase::updateRoundTitle() {
    // Forced, because _stagingEnabled is set only on the next line and may still be false here.
    _sendTitle(true);
    _stagingEnabled = true;
    _sendVisible(kButtons, kEnableStagingButton, true);
    const Competitor* local = Competitor::findLocalCompetitor();
    if (local != nullptr && local->hasLaneChoice()) showLaneChoice();
}

void TuningBackgroundUseCase::stage() {
    Competitor* local = Competitor::findLocalCompetitor();
    // Off line the tow starts at once. In a session the first call falls through to the
    // announcement below, and the tow waits until requestStage sets _stageRequested.
    if (!sessionActive() || _stageRequested) {
        if (local != nullptr) local->startTowNow();
        if (_skipQualificationShown) {
            _skipQualificationShown = false;
            _sendVisible(kLanes, kEnableSkipQualButton, false);
        }
        _sendVisible(kButtons, kConfirmExitSensitize, false);
        // Reset so that the next round in a session begins with the announcement again.
        _stageRequested = false;
        return;
    }
    // The flag drops with the first announcement, so pressing the button again sends nothing until
    // updateRoundTitle turns staging back on.
    if (!_stagingEnabled) return;
    _stagingEnabled = false;
    _sendVisible(kButtons, kEnableStagingButton, false);
    network().sendStaged();
}

void TuningBackgroundUseCase::requestStage() {
    // The flag must be set before the call: it takes stage() past the session test and into the
    // branch that starts the tow.
    _stageRequested = true;
    stage();
}

void TuningBackgroundUseCase::_chooseLane(bool left) {
    // The session hears of the choice before the race is looked up, so it is sent even when there
    // is no current race here.
    if (sessionActive()) {
        network().sendLaneSelection(left ? "Left" : "Right");
        network().sendArenaLane(left ? 0 : 1);
    }
    Race* race = currentRace();
    if (race == nullptr) return;
    const Competitor* local = Competitor::findLocalCompetitor();
    // Swaps only when the player is not in the wanted lane yet, so choosing the same lane twice
    // does not move the player back.
    if ((left ? race->getLeft() : race->getRight()) != local) race->swapLanes();
    _sendVisible(kLanes, kLeftArrowVis, left);
    _sendVisible(kLanes, kRightArrowVis, !left);
}

void TuningBackgroundUseCase::showLaneChoice() {
    _laneChoiceShown = true;
    _sendVisible(kLanes, kLaneChoiceVis, true);
    // Without a race the fallback is false, so the right arrow shows.
    const bool left = playerInLeftLane(false);
    _sendVisible(kLanes, kLeftArrowVis, left);
    _sendVisible(kLanes, kRightArrowVis, !left);
    _sendVisible(kLanes, kLeftLaneChoiceVis, true);
    _sendVisible(kLanes, kRightLaneChoiceVis, true);
}

// `left` names the lane the player is to end up in, not just the arrow to show. With true and the
// player on the right, the race's lanes are swapped; a second call with true finds the player on
// the left and leaves them.
void TuningBackgroundUseCase::hideLaneChoice(bool left) {
    _laneChoiceShown = false;
    _sendVisible(kLanes, kLaneChoiceVis, false);
    _sendVisible(kLanes, kLeftArrowVis, left);
    _sendVisible(kLanes, kRightArrowVis, !left);
    if (Race* race = currentRace()) {
        const Competitor* local = Competitor::findLocalCompetitor();
        if ((left ? race->getLeft() : race->getRight()) != local) race->swapLanes();
    }
    _sendVisible(kLanes, kLeftLaneChoiceVis, false);
    _sendVisible(kLanes, kRightLaneChoiceVis, false);
}

void TuningBackgroundUseCase::_confirmExit() {
    // The tuning screens go off before the question appears; _refresh enables them again when this
    // page resumes.
    HUDManager::getInstance()->setTuningScreensEnabled(false);
    // The race stands while the question is up (off line), as under Pause.
    DragRaceUseCase::holdRaceForQuestion();
    ConfirmDialogUseCase::showConfirmDialog("exit", "Are you sure you want to exit?", "No", "Yes", this,
                                            kExitConfirmed, 0);
}

void TuningBackgroundUseCase::_exitConfirmed() {
    _exitRequested = true;
    clearStatusText();
    // Also moves the player to the left lane if the race has them on the right.
    hideLaneChoice(true);
}

void TuningBackgroundUseCase::_skipQualification() {
    // In a session, or without a local competitor, the race is left alone and only the button is
    // hidden. Otherwise the race begins, the tuning screens go off and the standings open, unless
    // they are not registered or already active.
    if (!sessionActive() && Competitor::findLocalCompetitor() != nullptr) {
        if (Race* race = currentRace()) race->begin();
        HUDManager::getInstance()->setTuningScreensEnabled(false);
        if (UseCase* standings = ScreenRegistry::get(screenName<"StandingsUseCase">); standings != nullptr && !standings->isActive())
            standings->start();
    }
    if (_skipQualificationShown) hideSkipQualificationButton();
}

void TuningBackgroundUseCase::setScreensSensitive(bool on) {
    // A stopped page must not react, since the loop below would bring its hidden screens back.
    if (!isActive()) return;
    for (int id : {kButtons, kLanes, kResults}) {
        VykUi::Widget* screen = getScreen(id);
        if (screen == nullptr) continue;
        if (!screen->isVisible()) showScreen(id);
        // Tested again because showScreen may not have made the screen visible; one that is still
        // hidden keeps its sensitivity.
        if (screen->isVisible()) screen->setSensitive(on, false);
    }
}

void TuningBackgroundUseCase::showSkipQualificationButton() {
    // The flag outlives the event: onStart and _refresh read it to restore the button, and stage()
    // reads it to know whether there is a button to take away.
    _skipQualificationShown = true;
    _sendVisible(kLanes, kEnableSkipQualButton, true);
}

void TuningBackgroundUseCase::hideSkipQualificationButton() {
    _skipQualificationShown = false;
    _sendVisible(kLanes, kEnableSkipQualButton, false);
}

} // namespace VykVORNX
