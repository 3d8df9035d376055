/*
 * Shows two lanes' time slips by sending texts and visibility flags to a layout under fixed domain
 * ids. A slip enters through displayTimeSlip or showResults; writeResults finds the opponent's
 * slip and the side, writeLane turns each slip into a Lane and sends its texts, and paintLane
 * sends the looks and marks. The Lane records stay in _lanes so that looks and marks can be
 * painted again without the slips. Two flags stop the page repeating the exit notice and the
 * run-list entry until noteRunUnderway clears them.
 */
#include "screens/race/hud_full_results_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "core/events/domain_string_event.h"
#include "game/race/competitor.h"
#include "game/race/time_slip.h"
#include "platform/dinput/dinput.h"
#include "screens/race/hud_readouts.h"
#include "screens/race/local_car.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

// Domain ids: the name and the seven cells of each lane, then the looks and the marks.
constexpr int kNameId[2] = {1, 9};
// These ids repeat the order in which the constructor registers the names, so the two must change
// together. Names and cells take 1 to 16, the DQ looks 17 to 30, the good looks 31 to 44,
// CURRENTLY_RUNNING_VIS 45, the winner marks 46 and 47, the DQ marks 48 and 49.
constexpr int kDqLookId[2] = {17, 24};
constexpr int kGoodLookId[2] = {31, 38};
constexpr int kWinnerId[2] = {46, 47};
constexpr int kDisqualifiedId[2] = {48, 49};

// The order is that of Lane::cells and of the times array in laneOf; a cell's index is its offset
// within its group of ids.
const char* const kCells[HUDFullResultsUseCase::kColumns] = {"RT", "60", "330", "660", "1000", "ELAPSED", "SPEED"};

} // namespace

HUDFullResultsUseCase::Sources& HUDFullResultsUseCase::sources() {
    // A function-local static is built on the first call, so hooks can be installed during
    // start-up whatever the order of other static objects.
    static Sources table;
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredHUDFullResultsUseCase{"HUDFullResultsUseCase", &HUDFullResultsUseCase::sources};

HUDFullResultsUseCase::HUDFullResultsUseCase() : HudPage("HUDFullResultsUseCase") {
    int id = 1;
    for (const char* side : {"LEFT", "RIGHT"}) {
        registerDomainEvent(std::string(side) + "_COMPETITOR", id++);
        for (const char* cell : kCells)
            registerDomainEvent(std::string(side) + "_" + cell, id++);
    }
    for (const char* look : {"_DQ", "_GOOD"})
        for (const char* side : {"LEFT", "RIGHT"})
            for (const char* cell : kCells)
                registerDomainEvent(std::string(side) + "_" + cell + look, id++);
    for (const char* name : {"CURRENTLY_RUNNING_VIS", "LEFT_WINNER_VIS", "RIGHT_WINNER_VIS", "LEFT_DQ_VIS", "RIGHT_DQ_VIS",
                             "BUMP_TIME_TEXT"})
        registerDomainEvent(name, id++);
    buildScreen("TimeSlip.sdf");
}

HUDFullResultsUseCase::~HUDFullResultsUseCase() {
    forgetHudPage(this);
    s_instance = nullptr;
}

HUDFullResultsUseCase::Lane HUDFullResultsUseCase::laneOf(const TimeSlip* slip, const std::string& name) {
    const TimeSlip blank(0, 0, -1, -1);
    const TimeSlip& s = slip != nullptr ? *slip : blank;
    Lane lane;
    lane.name = name;
    const float times[6] = {s.reactionTime, s.time60, s.time330, s.time660, s.time1000, s.elapsedTime};
    for (int i = 0; i < 6; ++i)
        lane.cells[std::size_t(i)] = HudReadouts::slipTimeText(times[i]);
    lane.cells[6] = HudReadouts::slipSpeedText(s.speed);
    const int column = HudReadouts::disqualificationColumn(s);
    // Column 0 means no disqualification and ends the loop at once. Column 3 marks indexes 2 to 6,
    // that is 330 through SPEED.
    for (int c = column; c >= 1 && c <= kColumns; ++c)
        lane.dq[std::size_t(c - 1)] = true;
    lane.disqualified = column != 0;
    lane.won = slip != nullptr && s.won;
    return lane;
}

void HUDFullResultsUseCase::showResults() {
    _resultsShown = true;
    Competitor* local = findLocalCompetitor();
    if (local != nullptr && sources().localCompetitorState() != 0) {
        sendExitTrackOnce();
        if (isActive()) {
            showInsensitiveScreen();
            writeResults(local->getCurrentTimeSlip());
        }
        // Runs even when the page is inactive. A null slip leaves the flag clear, so a later call
        // can still add the run.
        if (const TimeSlip* slip = local->getCurrentTimeSlip(); slip != nullptr && !_runAppended) {
            sources().appendToRunList(*slip);
            _runAppended = true;
        }
        return;
    }
    // With no local competitor, or one in state 0, the stored lanes are painted again. Only looks
    // and marks go out, as paintLane sends no texts.
    showInsensitiveScreen();
    paintLane(1);
    paintLane(0);
}

void HUDFullResultsUseCase::sendExitTrackOnce() {
    // Off line the flag stays clear, so the notice can still go out at a later call made on line.
    // isOnline has no default and must be installed before this runs.
    if (_exitTrackSent || !sources().isOnline())
        return;
    sources().sendExitTrack();
    _exitTrackSent = true;
}

void HUDFullResultsUseCase::sendExitTrackOnLeaving() {
    // With no page there is no flag to record the send, so each call made on line sends the
    // notice.
    if (s_instance != nullptr)
        s_instance->sendExitTrackOnce();
    else if (sources().isOnline())
        sources().sendExitTrack();
}

void HUDFullResultsUseCase::displayTimeSlip(const TimeSlip* slip) {
    // Comes before the active test, so the notice does not depend on the page being shown.
    sendExitTrackOnce();
    if (!isActive())
        return;
    showInsensitiveScreen();
    writeResults(slip);
}

void HUDFullResultsUseCase::writeResults(const TimeSlip* slip) {
    // Returning here leaves the lanes and a pending _keepTimes as they were.
    if (slip == nullptr)
        return;
    // Back from a replay the results stand as they were shown: names, times and the winner's
    // and disqualification marks alike (worked out again from the slips, the marks went out).
    if (_keepTimes) {
        paintLane(0);
        paintLane(1);
        // The flag serves one call; the next slip is written in full.
        _keepTimes = false;
        return;
    }
    const TimeSlip* opponent = nullptr;
    if (slip->competitorId != -1)
        if (Competitor* other = sources().competitorById(slip->opponentId))
            opponent = other->getCurrentTimeSlip();
    Competitor* own = sources().competitorById(slip->competitorId);
    // Lane 0, or a competitor that is not found, goes left; any other lane goes right.
    const int side = own != nullptr && own->getLane() != 0 ? 1 : 0;
    writeLane(side, slip);
    writeLane(1 - side, opponent);
    // The marks: a lane is disqualified only when it did not win.
    _lanes[std::size_t(side)].won = slip->won;
    _lanes[std::size_t(side)].disqualified = slip->foulTime != INVALID_TIME && !slip->won;
    _lanes[std::size_t(1 - side)].won = opponent != nullptr && opponent->won;
    _lanes[std::size_t(1 - side)].disqualified = opponent != nullptr && opponent->foulTime != INVALID_TIME && !opponent->won;
    // The developer's trace of the lanes' marks: "marks LEFT <mark> RIGHT <mark>", each "WON",
    // "DQ" or "-".
    std::string marks = "HUDFullResultsUseCase: marks";
    for (int s = 0; s < 2; ++s) {
        sendDomainEvent(0, VykUi::DomainVisibleEvent(kWinnerId[s], _lanes[std::size_t(s)].won));
        sendDomainEvent(0, VykUi::DomainVisibleEvent(kDisqualifiedId[s], _lanes[std::size_t(s)].disqualified));
        marks += std::string(s == 0 ? " LEFT " : " RIGHT ") +
                 (_lanes[std::size_t(s)].won ? "WON" : _lanes[std::size_t(s)].disqualified ? "DQ" : "-");
    }
    VykDInput::OutputDebugStringA(marks + "\n");
    _keepTimes = false;
}

void HUDFullResultsUseCase::writeLane(int side, const TimeSlip* slip) {
    const std::string name = slip != nullptr ? competitorName(slip->competitorId) : std::string();
    Lane lane = laneOf(slip, name);
    // The developer's trace of what the page shows: "<side> <name>|<seven cells>".
    std::string trace = std::string("HUDFullResultsUseCase: ") + (side == 0 ? "LEFT " : "RIGHT ") + lane.name + "|";
    for (const std::string& cell : lane.cells)
        trace += " " + cell;
    VykDInput::OutputDebugStringA(trace + "\n");
    sendDomainEvent(0, VykUi::DomainStringEvent(kNameId[side], lane.name));
    // Cell ids run on from the name's: SPEED on the right is 9 + 1 + 6 = 16.
    for (int c = 0; c < kColumns; ++c)
        sendDomainEvent(0, VykUi::DomainStringEvent(kNameId[side] + 1 + c, lane.cells[std::size_t(c)]));
    // Stored before painting, since paintLane reads _lanes.
    _lanes[std::size_t(side)] = lane;
    paintLane(side);
}

void HUDFullResultsUseCase::paintLane(int side) {
    const Lane& lane = _lanes[std::size_t(side)];
    for (int c = 0; c < kColumns; ++c) {
        // The two flags are opposites, so one look of the cell shows and the other hides.
        sendDomainEvent(0, VykUi::DomainVisibleEvent(kDqLookId[side] + c, lane.dq[std::size_t(c)]));
        sendDomainEvent(0, VykUi::DomainVisibleEvent(kGoodLookId[side] + c, !lane.dq[std::size_t(c)]));
    }
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kDisqualifiedId[side], lane.disqualified));
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kWinnerId[side], lane.won));
}

std::string HUDFullResultsUseCase::competitorName(int id) const {
    // A negative id is not looked up and gives an empty name.
    Competitor* competitor = id >= 0 ? sources().competitorById(id) : nullptr;
    if (competitor == nullptr)
        return std::string();
    if (!competitor->getName().empty())
        return competitor->getName();
    return HudReadouts::abbreviateName(competitor->getName());
}

void HUDFullResultsUseCase::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(0);
    if (isActive() && screen != nullptr && screen->isVisible())
        screen->setSensitive(sensitive, false);
}

void HUDFullResultsUseCase::reset() {
    // Clears the stored lanes but sends nothing, so the texts on screen stay until the next write.
    // _keepTimes is left as it stands.
    _lanes = {};
    _resultsShown = false;
    noteRunUnderway();
}

void HUDFullResultsUseCase::showInsensitiveScreen() {
    showInsensitive();
}

} // namespace VykVORNX
