/*
 * Ranks the competitors by total points and writes the result into a fixed grid of text fields,
 * one block of ids per column. The constructor registers the field names under those ids, and
 * onStart fills them by the same arithmetic, so the Domain values and kRowCount have to change
 * together. buildRows and heading are static and work from their arguments alone. Rows are
 * computed once per start and not kept, so resuming just shows the screen again.
 */
#include "screens/career/points_use_case.h"

#include "content/single_player_settings.h"
#include "game/race/competitor.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "track/track.h"
#include "ui/widgets/widget.h"

#include <sstream>

namespace VykVORNX {

namespace {

constexpr const char* kPointsLayout = "Data\\Screens\\PointsHUD.sdf";

using namespace FrontEndKeys;

// Used both to rank and to print, so the order on the page agrees with the figures shown.
float total(const Competitor& competitor) { return competitor.getMatchPoints() + competitor.getSeasonPoints(); }

// Place counts from 1. A nameless competitor in place 3 with 120 points gives "3", "Unknown " and
// "120 ".
PointsUseCase::Row rowOf(const Competitor& competitor, int place) {
    std::ostringstream points;
    points << total(competitor) << ' ';
    const std::string& name = competitor.getName();
    return {std::to_string(place), (name.empty() ? std::string("Unknown") : name) + " ", points.str()};
}

} // namespace

std::vector<PointsUseCase::Row> PointsUseCase::buildRows(const std::vector<Competitor*>& competitors,
                                                         const Competitor* local) {
    std::vector<const Competitor*> ranking;
    for (const Competitor* competitor : competitors) {
        // Walks past every entry whose total is not smaller, so a newcomer lands behind its
        // equals. Totals of 50, 80 and 50 come out as 80, the first 50, the second 50.
        auto at = ranking.begin();
        while (at != ranking.end() && !(total(**at) < total(*competitor))) ++at;
        ranking.insert(at, competitor);
    }
    std::vector<Row> rows;
    for (std::size_t i = 0; i < ranking.size() && i < std::size_t(kRankedRows); ++i)
        rows.push_back(rowOf(*ranking[i], int(i) + 1));
    // The player's own place follows as one more row when the ranked rows leave the player out;
    // repeated under a field the rows already list whole, it read as a third driver of two.
    for (std::size_t i = std::size_t(kRankedRows); local != nullptr && i < ranking.size(); ++i)
        if (ranking[i] == local) {
            // The row carries the real place, not its position in the table: a player at index 19
            // reads "20" in row 17. With sixteen competitors or fewer the loop never runs.
            rows.push_back(rowOf(*local, int(i) + 1));
            break;
        }
    return rows;
}

std::string PointsUseCase::heading(const std::string& trackName, int vehicleClass) {
    static const char* const kClassTexts[] = {" - Unknown Class ", " - Top Fuel Rail ", " - Top Fuel Funny Car ",
                                              " - Pro Stock Car ", " - Pro Stock Truck "};
    // Classes outside 1 to 4 use entry 0, the unknown text, which keeps the index inside the
    // array. Class 2 on a track named T gives "Event Results - T - Top Fuel Funny Car ".
    const int index = vehicleClass >= 1 && vehicleClass <= 4 ? vehicleClass : 0;
    std::string text = "Event Results - ";
    text += trackName;
    text += kClassTexts[index];
    return text;
}

PointsUseCase* PointsUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new PointsUseCase());
    return s_instance;
}

PointsUseCase::PointsUseCase() : UseCase("PointsUseCase") {
    registerTriggerEvent("BACK", kBack);
    // The registered field names carry two-digit row numbers, such as PLAYERS_07.
    const auto twoDigits = [](int row) {
        std::string digits = row < 10 ? "0" : "";
        digits += std::to_string(row);
        return digits;
    };
    const struct {
        const char* name;
        int first;
    } columns[] = {{"EVENT_WINS_", kEventWins}, {"FINAL_ROUND_", kFinalRound}, {"NUMBERS_", kNumbers},
                   {"PLAYERS_", kPlayers},      {"SEASON_POINTS_", kSeasonPoints}};
    // Each column owns 17 consecutive ids: PLAYERS_03 is 52 + 3 - 1 = 54, and the block ends at
    // 68, just before SEASON_POINTS_01 at 69. A larger kRowCount would make the blocks overlap
    // unless the Domain values move too.
    for (const auto& column : columns)
        for (int row = 1; row <= kRowCount; ++row)
            registerDomainEvent(std::string(column.name) + twoDigits(row), column.first + row - 1);
    registerDomainEvent("EVENTNAME_CLASS", kEventNameClass);
    _stateMachine.addTransition(kBack, kShown, &PointsUseCase::back, kShown);
    // _built turns true only after the layout is there and Escape is bound; onStart checks it.
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kPointsLayout), kPointsLayout, "PointsUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

PointsUseCase::~PointsUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void PointsUseCase::handleEvent(int id) {
    // The state machine is declared for four events, so ids beyond 0 to 3 are dropped before the
    // cast.
    if (id < 0 || id > 3) return;
    _stateMachine.event(static_cast<Events>(id), this);
}

void PointsUseCase::onStart() {
    if (!_built) setDone(true);
    showScreen(0);
    std::vector<Competitor*> competitors;
    Competitor::collectAll(competitors);
    const std::vector<Row> rows = buildRows(competitors, Competitor::findLocalCompetitor());
    // Rows past the last one built are blanked, so a smaller field leaves no stale names behind.
    for (int row = 1; row <= kRowCount; ++row) {
        const bool built = row <= int(rows.size());
        FrontEnd::sendText(this, 0, kEventWins + row - 1, built ? "0 " : "");
        FrontEnd::sendText(this, 0, kFinalRound + row - 1, built ? "0 " : "");
    }
    // Rows count from 1 while the vector counts from 0, hence row - 1; the size test comes first
    // so the vector is not read past its end.
    for (int row = 1; row <= kRowCount; ++row)
        FrontEnd::sendText(this, 0, kNumbers + row - 1, row <= int(rows.size()) ? rows[std::size_t(row - 1)].place : "");
    for (int row = 1; row <= kRowCount; ++row)
        FrontEnd::sendText(this, 0, kPlayers + row - 1, row <= int(rows.size()) ? rows[std::size_t(row - 1)].name : "");
    for (int row = 1; row <= kRowCount; ++row)
        FrontEnd::sendText(this, 0, kSeasonPoints + row - 1,
                           row <= int(rows.size()) ? rows[std::size_t(row - 1)].points : "");
    // With no track the name part of the heading is empty, and with no settings the class is taken
    // as 1.
    const Track* track = Track::getSingletonPtr();
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    FrontEnd::sendText(this, 0, kEventNameClass,
                       heading(track != nullptr ? track->getName() : std::string(),
                               settings != nullptr ? settings->getVehicleClass() : 1));
}

void PointsUseCase::onStop() { hideAllScreens(); }

void PointsUseCase::onResume(UseCase*) { showScreen(0); }

void PointsUseCase::back() { stop(); }

} // namespace VykVORNX
