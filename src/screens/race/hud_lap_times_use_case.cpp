#include "screens/race/hud_lap_times_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "core/events/domain_string_event.h"
#include "game/race/run_result_history.h"
#include "ui/widgets/widget.h"

#include <cfloat>
#include <sstream>

namespace VykVORNX {

namespace {

constexpr const char* kLapNoRun = "-----";
constexpr const char* kLapNotRecorded = "--DQ--";

std::string lapTimesPlayerName() {
    if (MultiplayerSettings* online = MultiplayerSettings::getSingletonPtr(); online != nullptr && online->sessionActive)
        return online->playerName;
    return SinglePlayerSettings::getSingletonPtr()->getPlayerName();
}

// A copy of the program's run list, newest run first.
std::vector<HUDLapTimesUseCase::RunRecord> lapTimesRunList() {
    std::vector<HUDLapTimesUseCase::RunRecord> runs;
    for (const auto& run : getRunResults())
        runs.push_back({run->speed, run->elapsedTime, run->reactionTime});
    return runs;
}

} // namespace

HUDLapTimesUseCase::Sources& HUDLapTimesUseCase::sources() {
    static Sources table{&lapTimesRunList, &lapTimesPlayerName};
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredHUDLapTimesUseCase{"HUDLapTimesUseCase", &HUDLapTimesUseCase::sources};

HUDLapTimesUseCase::HUDLapTimesUseCase() : HudPage("HUDLapTimesUseCase") {
    for (int n = 1; n <= kLines; ++n)
        registerDomainEvent("LAP_INFO_" + std::to_string(n), n);
    registerDomainEvent("FOR_COMPETITOR_STRING", kForCompetitor);
    buildScreen("LapTimesHUD.sdf");
}

HUDLapTimesUseCase::~HUDLapTimesUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

std::string HUDLapTimesUseCase::lineText(const std::vector<RunRecord>& runs, int n) {
    if (n < 1 || std::size_t(n) > runs.size())
        return kLapNoRun;
    const RunRecord& run = runs[std::size_t(n - 1)];
    // Right-aligned in their widths with "0" as the fill; a missing piece brings no blank.
    std::ostringstream out;
    out.fill('0');
    const auto piece = [&out](float value, const char* before, int width, int digits, const char* after) {
        if (value == FLT_MAX) {
            out << kLapNotRecorded;
            return;
        }
        out << before;
        out.width(width);
        out.precision(digits);
        out << value << after;
    };
    piece(run.elapsedTime, "", 6, 5, " ET,");
    piece(run.speed, " ", 3, 3, " mph,");
    piece(run.reactionTime, " ", 6, 5, " RT");
    return out.str();
}

void HUDLapTimesUseCase::onStart() {
    showScreen(0);
    const std::vector<RunRecord> runs = sources().runList ? sources().runList() : std::vector<RunRecord>();
    for (int n = 1; n <= kLines; ++n)
        sendDomainEvent(0, VykUi::DomainStringEvent(n, lineText(runs, n)));
    const std::string name = sources().playerName ? sources().playerName() : std::string();
    sendDomainEvent(0, VykUi::DomainStringEvent(kForCompetitor, "For " + name));
}

void HUDLapTimesUseCase::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(0);
    if (isActive() && screen != nullptr && screen->isVisible())
        screen->setSensitive(sensitive, false);
}

} // namespace VykVORNX
