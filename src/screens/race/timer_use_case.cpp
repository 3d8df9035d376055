/*
 * Counts down the local competitor's remaining time and sends it as text to the page's screen.
 * Each tick reads the hooks of one shared table, turns the answers into text in a function that
 * keeps no state, and sends the result unless it is empty. Starting the page sends the
 * placeholder, which stands until a tick has something else to send.
 */
#include "screens/race/timer_use_case.h"
#include "content/single_player_settings.h"
#include "core/usecase/hook_table_registry.h"

#include "core/events/domain_string_event.h"
#include "platform/dinput/dinput.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_readouts.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {
constexpr const char* kNoTime = "--:--";
}

TimerUseCase::Sources& TimerUseCase::sources() {
    static Sources table;
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredTimerUseCase{"TimerUseCase", &TimerUseCase::sources};

TimerUseCase::TimerUseCase() : HudPage("TimerUseCase") {
    registerDomainNames({"TIME_STRING"});
    buildScreen("Timer.sdf");
}

TimerUseCase::~TimerUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

void TimerUseCase::onStart() {
    showScreen(0);
    send(kNoTime);
    HUDManager::getInstance();
    HUDManagerUseCase::notePageStarted(this);
}

void TimerUseCase::onResume(UseCase*) {
    showScreen(0);
}

void TimerUseCase::tick() {
    const std::string text = tickText(sources().isOnline(), sources().singlePlayerMode(), sources().localTimer());
    if (!text.empty())
        send(text);
}

std::string TimerUseCase::tickText(bool online, GameMode mode, const LocalTimer& local) {
    if (online) {
        // On line only state 0 counts: 15 s elapsed leaves 75 - 15 = 60 s, while another state or
        // no competitor gives the placeholder.
        if (!local.hasCompetitor || local.state != 0)
            return kNoTime;
        return HudReadouts::countdownText(HudReadouts::kOnlineTimeLimit - local.elapsed);
    }
    if (!isMatchMode(mode) && local.hasCompetitor)
        return HudReadouts::countdownText(HudReadouts::kSinglePlayerTimeLimit - local.elapsed);
    // An empty text makes the tick send nothing, so the text sent last stays.
    return std::string();
}

void TimerUseCase::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(0);
    if (!isActive() || screen == nullptr)
        return;
    if (!screen->isVisible())
        showScreen(0);
    if (screen->isVisible())
        screen->setSensitive(sensitive, false);
}

void TimerUseCase::send(const std::string& text) {
    sendDomainEvent(0, VykUi::DomainStringEvent(kTimeString, text));
    // The event goes out on each call, the trace only on a change, so the text is stored after
    // this test.
    if (text != _shown)
        VykDInput::OutputDebugStringA("TimerUseCase: " + text + "\n");
    _shown = text;
}

} // namespace VykVORNX
