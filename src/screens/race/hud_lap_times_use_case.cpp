/*
 * Formats the local player's runs into ten text lines when the page starts. onStart takes one copy
 * of the run list from the installed source, passes it to lineText for each line number, and sends
 * each text under the domain id equal to that number. Both sources are empty std::functions until
 * installed, and calling an empty one throws, so they must be set before the page starts.
 */
#include "screens/race/hud_lap_times_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "core/events/domain_string_event.h"
#include "game/race/run_result_history.h"
#include "ui/widgets/widget.h"

#include <cfloat>
#include <sstream>

namespace VykVORNX {

namespace {

constexpr const char* kLapNoRun = "-----";
constexpr const char* kLapNotRecorded = "--DQ--";

} // namespace

std::vector<HUDLapTimesUseCase::RunRecord> HUDLapTimesUseCase::programRunList() {
    std::vector<RunRecord> runs;
    for (const auto& run : getRunResults())
        runs.push_back({run->speed, run->elapsedTime, run->reactionTime});
    return runs;
}

HUDLapTimesUseCase::Sources& HUDLapTimesUseCase::sources() {
    static Sources table;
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
        // The leading text goes out first because a stream's width applies to the next output
        // only; fill and precision persist.
        out << before;
        out.width(width);
        out.precision(digits);
        out << value << after;
    };
    // Precision counts significant digits here and trailing zeros drop: a time of 4.5 prints as
    // 0004.5, and a speed of 95.44 as 95.4, past its width of 3.
    piece(run.elapsedTime, "", 6, 5, " ET,");
    piece(run.speed, " ", 3, 3, " mph,");
    piece(run.reactionTime, " ", 6, 5, " RT");
    return out.str();
}

void HUDLapTimesUseCase::onStart() {
    showScreen(0);
    const std::vector<RunRecord> runs = sources().runList();
    // All ten lines are sent even for a short list, so lines from an earlier start are
    // overwritten.
    for (int n = 1; n <= kLines; ++n)
        sendDomainEvent(0, VykUi::DomainStringEvent(n, lineText(runs, n)));
    const std::string name = sources().playerName();
    sendDomainEvent(0, VykUi::DomainStringEvent(kForCompetitor, "For " + name));
}

void HUDLapTimesUseCase::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(0);
    if (isActive() && screen != nullptr && screen->isVisible())
        screen->setSensitive(sensitive, false);
}

} // namespace VykVORNX
