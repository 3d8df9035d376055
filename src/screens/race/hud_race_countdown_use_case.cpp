/*
 * Runs the countdown page by turning button triggers and lane keys into event ids, which
 * handleEvent passes on to the hooks in the Services table. The show and hide methods store an
 * offer's flag and send its visibility at once, while sendOffers sends the three stored flags
 * again on start and resume. Each tick asks the hooks for the local timer and sends the resulting
 * text. The hooks are called without a check, so they must be filled before the page ticks or
 * takes an event.
 */
#include "screens/race/hud_race_countdown_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "content/single_player_settings.h"
#include "core/events/domain_string_event.h"
#include "game/race/competitor.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_readouts.h"
#include "screens/race/local_car.h"
#include "screens/race/race_keys.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr int kCountdownLetterClass = 1;
// Letters count from A = 0, which makes L 11 and R 17.
constexpr int kKeyL = 11;
constexpr int kKeyR = 17;

} // namespace

// A function-local static is built on first call, so the table exists whichever file's static
// initialisers reach it first.
HUDRaceCountdownUseCase::Services& HUDRaceCountdownUseCase::services() {
    static Services table;
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredHUDRaceCountdownUseCase{"HUDRaceCountdownUseCase", &HUDRaceCountdownUseCase::services};

// The order of the domain names must match the Domains enum: "TIME_STRING" comes first and gets id
// 1, "ENABLE_STAGING_BUTTON" fifth and gets 5.
HUDRaceCountdownUseCase::HUDRaceCountdownUseCase() : HudPage("HUDRaceCountdownUseCase") {
    registerTriggerEvent("STAGING", kStaging);
    registerTriggerEvent("CHOOSE_LEFT", kChooseLeft);
    registerTriggerEvent("CHOOSE_RIGHT", kChooseRight);
    registerTriggerEvent("SKIP_QUAL", kSkipQual);
    // "SKIP_QUAl" is the layout's spelling.
    registerDomainNames({"TIME_STRING", "LANE_CHOICE_VIS", "SET_LANE_LEFT", "SET_LANE_RIGHT", "ENABLE_STAGING_BUTTON",
                         "ENABLE_SKIP_QUAl_BUTTON"});
    if (buildScreen("TimerHUD.sdf")) {
        // The keys send the same ids as the layout's triggers, so both routes end in chooseLane.
        getScreen(0)->addBinding(kKeyL, kCountdownLetterClass, kChooseLeft, RaceKeys::kKeyDown);
        getScreen(0)->addBinding(kKeyR, kCountdownLetterClass, kChooseRight, RaceKeys::kKeyDown);
    }
}

HUDRaceCountdownUseCase::~HUDRaceCountdownUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

void HUDRaceCountdownUseCase::sendOffers() {
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kStagingButton, _stagingButtonShown));
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kLaneChoiceVis, _laneChoiceShown));
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kSkipQualButton, _skipQualButtonShown));
}

// Replaces HudPage's start, which would show the screen insensitive and leave the buttons dead.
void HUDRaceCountdownUseCase::onStart() {
    showScreen(0);  // sensitive: the page takes input
    HUDManager::getInstance();
    HUDManagerUseCase::notePageStarted(this);
    sendOffers();
}

void HUDRaceCountdownUseCase::onResume(UseCase*) {
    showScreen(0);
    sendOffers();
}

// With 35.5 s elapsed, 464.5 s remain and the text is "7:44"; from 500 s on it stays "0:00". In a
// match mode, or without a local competitor, the empty result leaves the last text sent in place.
std::string HUDRaceCountdownUseCase::tickText(bool online, GameMode mode, bool hasLocal, float elapsed) {
    if (online)
        return "N/A";
    if (!isMatchMode(mode) && hasLocal)
        return HudReadouts::countdownText(HudReadouts::kSinglePlayerTimeLimit - elapsed);
    return {};
}

void HUDRaceCountdownUseCase::tick() {
    Services& s = services();
    float elapsed = 0.0f;
    const bool hasLocal = s.localTimerElapsed(elapsed);
    // The mode is read before tickText looks at the on-line flag, so the settings singleton must
    // exist on line too.
    const std::string text = tickText(s.isOnline(), SinglePlayerSettings::getSingletonPtr()->getMode(), hasLocal, elapsed);
    if (!text.empty())
        sendDomainEvent(0, VykUi::DomainStringEvent(kTimeString, text));
}

void HUDRaceCountdownUseCase::handleEvent(int id) {
    Services& s = services();
    const bool online = s.isOnline();
    switch (id) {
    case kStop: stop(); break;
    case kStaging:
        if (online) {
            if (s.isEventMode())
                s.sendStage();
            else
                s.sendTuningComplete();
        }
        // Runs off line as well, where it and the skip button are all that staging touches.
        s.stopLocalTimerAndReset();
        if (_skipQualButtonShown)
            hideSkipQualButton();
        break;
    case kChooseLeft: chooseLane(0); break;
    case kChooseRight: chooseLane(1); break;
    case kSkipQual:
        // Without a local competitor or a current race there is nothing to skip or begin.
        if (!online && findLocalCompetitor() != nullptr) {
            // The flag is set first, so it already stands when the race begins.
            s.skipQualification();
            s.beginCurrentRace();
        }
        // Outside the condition above, so the button goes even when nothing was skipped.
        if (_skipQualButtonShown)
            hideSkipQualButton();
        break;
    default: break;
    }
}

// Off line a lane is chosen by swapping: from lane 1, a choice of 0 swaps, and a repeat once he is
// in lane 0 does nothing.
void HUDRaceCountdownUseCase::chooseLane(int lane) {
    Services& s = services();
    if (s.isOnline()) {
        s.sendLaneSelection(lane == 0 ? "Left" : "Right");
        return;
    }
    const int current = s.localLaneInCurrentRace();
    // No race, or the local competitor not in it: nothing to swap.
    if (current >= 0 && current != lane)
        s.swapCurrentRaceLanes();
}

void HUDRaceCountdownUseCase::hideStagingButton() {
    _stagingButtonShown = false;
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kStagingButton, false));
}

// Can bring up the lane choice as well; hideStagingButton does not take it away again.
void HUDRaceCountdownUseCase::showStagingButton() {
    _stagingButtonShown = true;
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kStagingButton, true));
    if (const Competitor* local = findLocalCompetitor(); local != nullptr && local->hasLaneChoice())
        showLaneChoice();
}

void HUDRaceCountdownUseCase::showLaneChoice() {
    _laneChoiceShown = true;
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kLaneChoiceVis, true));
}

void HUDRaceCountdownUseCase::showSkipQualButton() {
    _skipQualButtonShown = true;
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kSkipQualButton, true));
}

void HUDRaceCountdownUseCase::hideSkipQualButton() {
    _skipQualButtonShown = false;
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kSkipQualButton, false));
}

// Does nothing while the page is inactive or its screen is absent or hidden. The setting is not
// stored, so the next start or resume makes the screen sensitive again.
void HUDRaceCountdownUseCase::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(0);
    if (isActive() && screen != nullptr && screen->isVisible())
        screen->setSensitive(sensitive, false);
}

} // namespace VykVORNX
