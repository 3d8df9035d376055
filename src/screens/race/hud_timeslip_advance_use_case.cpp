#include "screens/race/hud_timeslip_advance_use_case.h"
#include "content/single_player_settings.h"
#include "core/usecase/hook_table_registry.h"

#include "online/client_log.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_button_row_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/race_keys.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"
#include "ui/widgets/window.h"

#include <cstring>
#include <iostream>

namespace VykVORNX {

namespace {
} // namespace

HUDTimeslipAdvanceUseCase::Services& HUDTimeslipAdvanceUseCase::services() {
    static Services table;
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredHUDTimeslipAdvanceUseCase{"HUDTimeslipAdvanceUseCase", &HUDTimeslipAdvanceUseCase::services};

HUDTimeslipAdvanceUseCase::HUDTimeslipAdvanceUseCase() : HudPage("TimeSlipAdvanceUseCase") {
    registerTriggerEvent("NEXT", kNext);
    registerTriggerEvent("EXIT", kExit);
    registerTriggerEvent("REPLAY", kReplay);
    registerTriggerEvent("KORVEX", kKorvex);
    registerDomainNames({"REPLAY_ENABLE", "ADVANCE_ENABLE", "REPLAY_VISABLE", "ADVANCE_VISIBLE", "WAITING_VIS"});
    // The back input asks to leave the race as the exit button does, so a player without a pointer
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
    _reservationRequested = _reservationAccepted = _reservationFailed = false;
    _started = true;
    services().setHubReplyCallback(&HUDTimeslipAdvanceUseCase::onHubReply, this);
}

void HUDTimeslipAdvanceUseCase::onStop() {
    _started = false;
    HUDManager::getInstance();
    HUDManagerUseCase::notePageStopped(this);
    hideScreen(0);
    // The hub's answers no longer concern a stopped page (they reached it after it was gone).
    services().clearHubReplyCallback();
}

void HUDTimeslipAdvanceUseCase::onHubReply(const char* kind, const char* message, void* page) {
    auto* self = static_cast<HUDTimeslipAdvanceUseCase*>(page);
    if (self == nullptr || kind == nullptr)
        return;
    if (std::strcmp(kind, "Status Reason") == 0 && message != nullptr && std::strcmp(message, "Reservation Accepted") == 0) {
        self->_reservationAccepted = true;
        self->_reservationFailed = false;
    } else if (std::strcmp(kind, "Error Reason") == 0) {
        self->_reservationAccepted = false;
        self->_reservationFailed = true;
    }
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
    // Until the run is declared over the bar may stand over a car the player still drives (the
    // results of a lane that won beside a disqualified one come as it crosses the finish line):
    // the arrows and A are the car's steering and gears, and they moved the bar's focus and
    // pressed its buttons. The pointer and Escape still reach it.
    if (auto* window = dynamic_cast<VykUi::Window*>(getScreen(0)))
        window->setNavigationKeys(_advanceAllowed);
}

void HUDTimeslipAdvanceUseCase::handleEvent(int id) {
    Services& s = services();
    switch (id) {
    case kNext: {
        hideScreen(0);
        // On line the next run is the event lobby's: the player leaves the track.
        if (s.isOnline()) {
            _leaveRequested = true;
            break;
        }
        const GameMode mode = s.gameMode();
        if (isMatchMode(mode))
            s.advanceLocalCompetitor();
        else if (!isMatchMode(mode)) {
            if (UseCase* standings = ScreenRegistry::get(screenName<"StandingsUseCase">); standings != nullptr && !standings->isActive())
                standings->start();
        }
        break;
    }
    case kExit:
        // Leaving ends the event: asked first, as Escape during the race asks.
        DragRaceUseCase::holdRaceForQuestion();
        HUDButtonRowUseCase::services().showConfirmDialog("exit", "Are you sure you want to exit?", "No", "Yes", this,
                                                          kExitConfirmed, 0);
        break;
    case kExitConfirmed: _leaveRequested = true; break;
    case kReplay:
        HUDManager::getInstance()->setTuningScreensEnabled(false);
        if (s.startReplay && s.startReplay())
            hideAllScreens();
        break;
    case kKorvex:
        s.startKorvexChart();
        _viewerRunning = true;
        break;
    default: break;
    }
}

void HUDTimeslipAdvanceUseCase::tick() {
    Services& s = services();
    if (_viewerRunning) {
        const bool running = s.isKorvexChartRunning();
        if (!running)
            s.restoreAfterKorvexChart();
        _viewerRunning = running;
    }
    if (!_leaveRequested)
        return;
    if (s.isOnline()) {
        leaveOnLine();
        return;
    }
    leaveTo(s.mainMenu());
}

void HUDTimeslipAdvanceUseCase::leaveOnLine() {
    Services& s = services();
    const double now = s.seconds();
    if (!_reservationRequested) {
        // The hub gives the arena back only once the player has left the racing lanes. A hub
        // whose link has closed moves nobody any more (its lane list stays as it last was, the
        // player in a racing lane), so without it there is nothing to wait for.
        const bool hub = s.hubConnected();
        const std::string location = hub ? s.playerLocation() : std::string();
        if (location == "LEFTRACINGLANE" || location == "RIGHTRACINGLANE") {
            if (!_laneWaiting) {
                _laneWaiting = true;
                _laneWaitSince = now;
            }
            // A hub that never moves the player would leave Exit dead for good.
            if (now - _laneWaitSince < kLaneReleaseTimeout)
                return;
            const std::string text = "The hub kept you in the racing lane; you left the event.";
            VykOnline::LogStampedMessage("The hub did not move the player out of the racing lane in 30 s; back to the event selection",
                                         VykOnline::LogLevel::kReservation);
            std::clog << text << "\n";
            leaveTo(s.newEventSelection());
            s.tellPlayer(text);
            return;
        }
        _laneWaiting = false;
        _reservationRequested = true;
        _reservationAccepted = false;
        _reservationSentAt = now;
        // A reservation that never reached the hub (its link is gone, or there is no session to
        // go back to) has no answer to wait for: the player goes to the event selection at once
        // instead of after the time-out.
        _reservationFailed = !s.reserveArena();
        if (!_reservationFailed)
            return;
    }
    // A reservation the hub never answers would keep the player on the track for good.
    if (!_reservationAccepted && !_reservationFailed && now - _reservationSentAt >= kReservationTimeout) {
        const std::string text = "The hub did not answer the arena reservation; back to the event selection";
        VykOnline::LogStampedMessage(text, VykOnline::LogLevel::kReservation);
        std::clog << text << "\n";
        _reservationFailed = true;
    }
    if (_reservationAccepted)
        leaveTo(s.eventLobby());
    else if (_reservationFailed)
        leaveTo(s.newEventSelection());
}

void HUDTimeslipAdvanceUseCase::leaveTo(UseCase* target) {
    Services& s = services();
    _leaveRequested = false;
    _reservationRequested = false;
    _laneWaiting = false;
    HUDManager::getInstance()->disable();
    if (target == nullptr)
        target = s.mainMenu();
    if (target != nullptr)
        UseCase::stopUntil(target);
}

} // namespace VykVORNX
