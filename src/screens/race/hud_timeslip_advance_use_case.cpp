#include "screens/race/hud_timeslip_advance_use_case.h"

#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/race_keys.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {
constexpr int kTestRun = 1;
constexpr int kSingleEvent = 2;
constexpr int kMatchRace = 3;
constexpr int kSeason = 4;
} // namespace

HUDTimeslipAdvanceUseCase::Services& HUDTimeslipAdvanceUseCase::services() {
    static Services table;
    return table;
}

HUDTimeslipAdvanceUseCase::HUDTimeslipAdvanceUseCase() : HudPage("TimeSlipAdvanceUseCase") {
    registerTriggerEvent("NEXT", kNext);
    registerTriggerEvent("EXIT", kExit);
    registerTriggerEvent("REPLAY", kReplay);
    registerTriggerEvent("KORVEX", kKorvex);
    registerDomainNames({"REPLAY_ENABLE", "ADVANCE_ENABLE", "REPLAY_VISABLE", "ADVANCE_VISIBLE", "WAITING_VIS"});
    // The back input leaves the race as the exit button does, so a player without a pointer
    // gets back to the menu.
    if (buildScreen("TimeSlip_Background.sdf"))
        getScreen(0)->addBinding(RaceKeys::kEscapeCode, RaceKeys::kEscapeClass, kExit, RaceKeys::kKeyDown);
}

HUDTimeslipAdvanceUseCase::~HUDTimeslipAdvanceUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

void HUDTimeslipAdvanceUseCase::onStart() {
    if (_started)
        return;
    _leaveRequested = false;
    showScreen(0);
    sendAdvanceState();
    HUDManager::getInstance();
    HUDManagerUseCase::notePageStarted(this);
    _started = true;
}

void HUDTimeslipAdvanceUseCase::onStop() {
    _started = false;
    HUDManager::getInstance();
    HUDManagerUseCase::notePageStopped(this);
    hideScreen(0);
}

void HUDTimeslipAdvanceUseCase::onResume(UseCase*) {
    showScreen(0);
    sendAdvanceState();
}

void HUDTimeslipAdvanceUseCase::enableAdvance() {
    _advanceAllowed = true;
    sendAdvanceState();
}

void HUDTimeslipAdvanceUseCase::disableAdvance() {
    _advanceAllowed = false;
    sendAdvanceState();
}

void HUDTimeslipAdvanceUseCase::sendAdvanceState() {
    sendDomainEvent(0, VykUi::DomainSensitiveEvent(kReplayEnable, _advanceAllowed));
    sendDomainEvent(0, VykUi::DomainSensitiveEvent(kAdvanceEnable, _advanceAllowed));
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kReplayVisible, _advanceAllowed));
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kAdvanceVisible, _advanceAllowed));
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kWaitingVisible, !_advanceAllowed));
}

void HUDTimeslipAdvanceUseCase::handleEvent(int id) {
    Services& s = services();
    switch (id) {
    case kNext: {
        hideScreen(0);
        const int mode = s.gameMode ? s.gameMode() : kTestRun;
        if ((mode == kTestRun || mode == kMatchRace) && s.advanceLocalCompetitor)
            s.advanceLocalCompetitor();
        else if (mode == kSingleEvent || mode == kSeason) {
            if (UseCase* standings = HudPageTable::get("StandingsUseCase"); standings != nullptr && !standings->isActive())
                standings->start();
        }
        break;
    }
    case kExit: _leaveRequested = true; break;
    case kReplay:
        HUDManager::getInstance()->setTuningScreensEnabled(false);
        if (s.startReplay && s.startReplay())
            hideAllScreens();
        break;
    case kKorvex:
        if (s.startKorvexChart) {
            s.startKorvexChart();
            _viewerRunning = true;
        }
        break;
    default: break;
    }
}

void HUDTimeslipAdvanceUseCase::tick() {
    Services& s = services();
    if (_viewerRunning) {
        const bool running = s.isKorvexChartRunning && s.isKorvexChartRunning();
        if (!running && s.restoreAfterKorvexChart)
            s.restoreAfterKorvexChart();
        _viewerRunning = running;
    }
    if (!_leaveRequested)
        return;
    _leaveRequested = false;
    HUDManager::getInstance()->disable();
    if (s.mainMenu)
        UseCase::stopUntil(s.mainMenu());
}

} // namespace VykVORNX
