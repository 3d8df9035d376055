/*
 * Turns the lobby client's lane, speedcast and event tables into what a lobby page shows: lane
 * lists, the light tree, the two-sided timeslip and the weather box. A page supplies itself as
 * owner together with its screen numbers, and text goes out through domain events looked up by
 * name, so a page receives only what it registered. Lamps are widgets, found once by findBulbs and
 * switched directly. Applying a status is not a pure read, since it can remove values from the
 * table's rows, and applyEventWeather replaces the sources of the global WeatherManager. Callers
 * that want a status text must therefore copy it before applyStatuses.
 */
#include "screens/multiplayer/lobby_panels.h"

#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "online/lobby_tables.h"
#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/event_codes.h"
#include "screens/multiplayer/event_join.h"
#include "screens/multiplayer/multiplayer_local.h"
#include "screens/multiplayer/venue_table.h"
#include "track/track.h"
#include "track/weather_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <cctype>
#include <functional>
#include <cstring>
#include <vector>

namespace VykVORNX {

namespace {

// The order must match the values of the Bulb enum: findBulbs stores widgets by position in this
// list, and setBulb and isLit fetch them by enum value.
const char* const kBulbNames[] = {"PreStage", "Stage", "Amber1", "Amber2", "Amber3", "Green", "Red"};
// Runs parallel to kSlipColumns: entry k here is the field name sent to the screen, entry k there
// the table column that fills it, so "ELAPSED" shows 1320FT. Insert or remove in both lists
// together.
const char* const kSlipFields[] = {"COMPETITOR", "RT", "60", "330", "660", "1000", "1254", "ELAPSED", "SPEED"};
const char* const kSlipColumns[] = {"CUSTID", "RT", "60FT", "330FT", "660FT", "1000FT", "1254FT", "1320FT", "MPH"};

// Compares only the length of the prefix, so "WINNER" starts with "Win". The casts to unsigned
// char are needed because tolower is undefined for negative char values.
bool startsWithNoCase(const char* text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (std::strlen(text) < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Any value but 0 gives 0, so the result is a valid lane even for odd input: other(2) is 0.
int other(int lane) {
    return lane == 0 ? 1 : 0;
}

// A display value truncated toward zero; a value beyond any sensible reading (or not a number)
// cannot overflow the conversion.
int truncated(double value) {
    if (!std::isfinite(value))
        return 0;
    // Clamping comes before the cast because converting a double outside the range of int is
    // undefined. The cast then drops the fraction toward zero: 72.9 becomes 72 and -3.7 becomes
    // -3.
    return int(std::clamp(value, -1.0e9, 1.0e9));
}

float currentOf(const WeatherManager::Source& source, float fallback) {
    return source != nullptr ? source->currentValue : fallback;
}

// The row's float column, or the fallback when it is missing or not a finite number.
float columnOr(const VykOnline::LobbyRow& row, const char* column, float fallback) {
    bool found = false;
    const float value = row.getFloat(column, &found);
    return found && std::isfinite(value) ? value : fallback;
}

} // namespace

LobbyPanels::LobbyPanels(VykApplication::UseCase* owner, Screens screens) : _owner(owner), _screens(screens) {}

// Built once on the first call: nine fields for each side and then four visibility names, 22 in
// all. sendSlipSide puts the same names together from side and field, so a change of spelling must
// be made in both places.
const std::vector<std::string>& LobbyPanels::timeslipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (const char* side : {"LEFT_", "RIGHT_"})
            for (const char* field : kSlipFields)
                made.push_back(std::string(side) + field);
        for (const char* name : {"LEFT_WINNER_VIS", "RIGHT_WINNER_VIS", "LEFT_DQ_VIS", "RIGHT_DQ_VIS"})
            made.push_back(name);
        return made;
    }();
    return names;
}

// Gives the text of one half of a pair line. A missing or empty entry becomes twelve spaces, an id
// starting with '*' is shown as a bye run, and any other id is shown unchanged.
std::string LobbyPanels::laneEntry(const std::string* entry) {
    if (entry == nullptr || entry->empty())
        return std::string(12, ' ');
    if (entry->front() == '*')
        return "Bye Run ";
    return *entry;
}

// Callers treat an id of 0 as a name the owner has not registered and send nothing, which lets
// pages use only part of the panels.
int LobbyPanels::domainId(const std::string& name) const {
    return _owner->getDomainEventId(name);
}

void LobbyPanels::findBulbs() {
    findBulbs(_screens.tree);
}

// Stores plain pointers into the screen's widget tree, so it has to run again if that screen is
// rebuilt. Without a screen all entries become null and the lamp calls do nothing.
void LobbyPanels::findBulbs(int screen) {
    VykUi::Widget* tree = _owner->getScreen(screen);
    for (int lane = 0; lane < 2; ++lane)
        for (int bulb = 0; bulb < 7; ++bulb) {
            // For lane 1 and bulb 3 the base is "Amber2_R_", and the two images looked up are
            // "Amber2_R_On" and "Amber2_R_Off".
            const std::string base = std::string(kBulbNames[bulb]) + (lane == 0 ? "_L_" : "_R_");
            _on[std::size_t(lane)][std::size_t(bulb)] = tree ? tree->findWidget(base + "On", false) : nullptr;
            _off[std::size_t(lane)][std::size_t(bulb)] = tree ? tree->findWidget(base + "Off", false) : nullptr;
            // A bulb the layout lacks is said once here and skipped by every lamp change after.
            for (const char* state : {"On", "Off"})
                if (tree != nullptr && tree->findWidget(base + state, false) == nullptr)
                    FrontEndServices::serviceLog()("Light tree: no image " + base + state + "\n");
        }
}

namespace {

// The competitors of the lane list by location (PITLANE .. RIGHTRACINGLANE), in table order.
std::array<std::list<std::string>, 5> laneEntries() {
    std::array<std::list<std::string>, 5> lanes;
    // The walk uses a cursor held by the table, as next() takes no argument; do not start another
    // walk of the same table inside this loop.
    VykOnline::LaneListTable* table = VykOnline::LaneListTable::getSingletonPtr();
    for (VykOnline::LobbyRow* row = table->first(); row != nullptr; row = table->next()) {
        const char* location = row->getString("LOCATION");
        const char* customer = row->getString("CUSTID");
        const char* command = row->getString("COMMAND");
        if (location == nullptr || customer == nullptr || command == nullptr)
            continue;
        // Only rows last marked ADD or UPDATE count as present; a row with any other command is
        // left out of the lanes.
        if (std::strcmp(command, "ADD") != 0 && std::strcmp(command, "UPDATE") != 0)
            continue;
        // The position in kLocations is the lane's index in the result, and callers rely on it: 0
        // pits, 1 and 2 the staging pair, 3 and 4 the racing pair. A location that matches none is
        // dropped.
        for (std::size_t k = 0; k < lanes.size(); ++k)
            if (std::strcmp(location, VykOnline::LaneListTable::kLocations[k]) == 0)
                lanes[k].push_back(customer);
    }
    return lanes;
}

// Visits the pairs of two lanes' entries side by side (null past a lane's end).
void forEachPair(const std::list<std::string>& left, const std::list<std::string>& right,
                 const std::function<void(const std::string*, const std::string*)>& visit) {
    // Left {A, B} with right {C} gives the visits (A, C) and (B, null). The pointers refer into
    // the two lists, so a visitor that keeps an id has to copy it.
    auto l = left.begin();
    auto r = right.begin();
    while (l != left.end() || r != right.end()) {
        visit(l != left.end() ? &*l : nullptr, r != right.end() ? &*r : nullptr);
        // Each side advances only while it has entries, since stepping past end() is undefined.
        if (l != left.end()) ++l;
        if (r != right.end()) ++r;
    }
}

// One line for each pair, with the shorter lane padded by laneEntry: {A, B} against {C} gives "A
// VS C" and then "B VS " followed by twelve spaces.
std::list<std::string> pairLines(const std::list<std::string>& left, const std::list<std::string>& right) {
    std::list<std::string> lines;
    forEachPair(left, right, [&lines](const std::string* a, const std::string* b) {
        lines.push_back(LobbyPanels::laneEntry(a) + " VS " + LobbyPanels::laneEntry(b));
    });
    return lines;
}

// The player's opponent across the racing pairs (the last pair the player is in).
LobbyPanels::Opponent opponentAcross(const std::list<std::string>& left, const std::list<std::string>& right) {
    LobbyPanels::Opponent opponent;
    const std::string player = MultiplayerSettings::getSingletonPtr()->playerName;
    // Without a player name there is nobody to look for, and the default Opponent is returned.
    if (player.empty())
        return opponent;
    forEachPair(left, right, [&](const std::string* a, const std::string* b) {
        const std::string* found = nullptr;
        if (a != nullptr && !a->empty() && *a == player)
            found = b;
        else if (b != nullptr && !b->empty() && *b == player)
            found = a;
        // Covers two cases: the player is not in this pair, or is in it with nobody opposite.
        // Neither changes what an earlier pair gave.
        if (found == nullptr)
            return;
        opponent.id = *found;
        if (!found->empty() && found->front() == '*')
            opponent.bye = true;
        else
            opponent.present = true;
    });
    return opponent;
}

} // namespace

// Reads the lane table afresh and leaves the stored _opponent alone, so it can be asked without
// refreshing the lists.
LobbyPanels::Opponent LobbyPanels::racingOpponent() {
    const std::array<std::list<std::string>, 5> lanes = laneEntries();
    return opponentAcross(lanes[3], lanes[4]);
}

// Passes the opponent to the single-player settings that the race reads. Only an opponent who is
// present, is no bye and has a row in the lane list counts; otherwise just the mode is set and the
// opponent fields keep their previous values.
void LobbyPanels::setUpRace(const Opponent& opponent) {
    SinglePlayerSettings* single = SinglePlayerSettings::getSingletonPtr();
    VykOnline::LobbyRow* row = nullptr;
    std::string name = opponent.id;
    if (opponent.present && !opponent.bye) {
        // An empty id gets this name before the lookup, so it still needs a lane row under the
        // same CUSTID to be used.
        if (name.empty())
            name = "Online Unk";
        row = VykOnline::LaneListTable::getSingletonPtr()->findRow("CUSTID", name);
    }
    if (row == nullptr) {
        single->setMode(EventCodes::gameMode(false));
        return;
    }
    const char* guid = row->getString("GUID");
    single->setOpponentName(name);
    // A row without a GUID falls back to the default opponent vehicle, and one without a slot
    // number to slot 1, so a partly filled row can still start a race.
    single->setOpponentVehicleGuid(guid != nullptr ? guid : kDefaultOpponentGuid);
    bool hasSlot = false;
    const std::int32_t slot = row->getInt("Slotnum", &hasSlot);
    single->opponentSlot = hasSlot ? slot : 1;
    single->setMode(EventCodes::gameMode(true));
}

// All three lists come from one snapshot of the table, so a player who changes lanes cannot appear
// in two of them. With findOpponent false the opponent found earlier is kept.
void LobbyPanels::refreshLaneLists(bool findOpponent) {
    const std::array<std::list<std::string>, 5> lanes = laneEntries();
    _pits = lanes[0];
    _staging = pairLines(lanes[1], lanes[2]);
    _racing = pairLines(lanes[3], lanes[4]);
    if (findOpponent)
        _opponent = opponentAcross(lanes[3], lanes[4]);
    const int lists = _screens.lists;
    if (int id = domainId("PITS_LIST")) Multiplayer::sendList(_owner, lists, id, _pits);
    if (int id = domainId("STAGING_LIST")) Multiplayer::sendList(_owner, lists, id, _staging);
    if (int id = domainId("RACING_LIST")) Multiplayer::sendList(_owner, lists, id, _racing);
}

// Each lamp is a pair of images, and showing one goes with hiding the other. Lanes other than 0
// and 1 are ignored, because lane numbers can come unchecked from a lobby row.
void LobbyPanels::setBulb(Bulb bulb, bool on, int lane) {
    if (lane != 0 && lane != 1)
        return;
    if (VykUi::Widget* image = _on[std::size_t(lane)][std::size_t(bulb)])
        on ? image->show() : image->hide();
    if (VykUi::Widget* image = _off[std::size_t(lane)][std::size_t(bulb)])
        on ? image->hide() : image->show();
}

// Lit means that the On image is visible and the Off image is hidden or absent. A lamp without an
// On image is never reported as lit.
bool LobbyPanels::isLit(Bulb bulb, int lane) const {
    if (lane != 0 && lane != 1)
        return false;
    const VykUi::Widget* on = _on[std::size_t(lane)][std::size_t(bulb)];
    const VykUi::Widget* off = _off[std::size_t(lane)][std::size_t(bulb)];
    return on != nullptr && on->isVisible() && (off == nullptr || !off->isVisible());
}

void LobbyPanels::setAmberLights(bool on, int lane) {
    for (Bulb bulb : {kAmber1, kAmber2, kAmber3})
        setBulb(bulb, on, lane);
}

void LobbyPanels::resetLaneLights(int lane) {
    setPreStageLight(false, lane);
    setStageLight(false, lane);
    setRedLight(false, lane);
    setAmberLights(false, lane);
    setGreenLight(false, lane);
    setPreStageLight(false, lane);
    setStageLight(false, lane);
    if (lane == 0 || lane == 1) {
        // The toggle memory must go dark together with the lamps. If it stayed true, the next
        // PreStaged report would flip it to false and leave the lamp off.
        _preStaged[std::size_t(lane)] = false;
        _staged[std::size_t(lane)] = false;
    }
}

// Each report flips the lamp, so the first after a reset lights it and the second, when the car
// backs out, puts it out. The state is held in _preStaged and not read from the widget, so it also
// works when the layout lacks the image.
void LobbyPanels::togglePreStageLight(int lane) {
    if (lane != 0 && lane != 1)
        return;
    _preStaged[std::size_t(lane)] = !_preStaged[std::size_t(lane)];
    setPreStageLight(_preStaged[std::size_t(lane)], lane);
}

void LobbyPanels::toggleStageLight(int lane) {
    if (lane != 0 && lane != 1)
        return;
    _staged[std::size_t(lane)] = !_staged[std::size_t(lane)];
    setStageLight(_staged[std::size_t(lane)], lane);
}

// Removes the values from the table's own row, so later readers find the columns missing and show
// dashes. CUSTID and the lanes stay, which keeps the row usable for choosing the pair.
void LobbyPanels::clearRunTimes(VykOnline::LobbyRow* row) {
    if (row == nullptr)
        return;
    for (const char* column : {"RT", "60FT", "330FT", "660FT", "1000FT", "1254FT", "1320FT", "MPH"})
        row->removeValue(column);
}

// Sets the lamps of one lane from the row's STATUS. The row must not be null; applyStatuses checks
// that before calling.
void LobbyPanels::applyStatus(VykOnline::LobbyRow* row, int lane) {
    const char* status = row->getString("STATUS");
    if (status == nullptr)
        return;
    // Copied first, since the branches below may remove STATUS from the row the pointer came from.
    const std::string text = status;
    if (text == "Green") {
        setGreenLight(true, lane);
        setAmberLights(false, lane);
        setRedLight(false, lane);
    } else if (text == "Red") {
        // Red keeps the ambers lit beside it, while Disqualified further down shows the red lamp
        // alone.
        setRedLight(true, lane);
        setAmberLights(true, lane);
        setGreenLight(false, lane);
    } else if (text == "PreStaged") {
        togglePreStageLight(lane);
        // PreStaged and Staged are used up once applied. They toggle, so a status left in the row
        // would flip the lamp again on the next refresh. The colour statuses set fixed states and
        // can be applied repeatedly.
        row->removeValue("STATUS");
    } else if (text == "Staged") {
        toggleStageLight(lane);
        row->removeValue("STATUS");
    } else if (text == "Disqualified") {
        setRedLight(true, lane);
        setAmberLights(false, lane);
        setGreenLight(false, lane);
    } else if (text == "EngineRunning" || text == "Tuning") {
        // the car is running or being tuned: the lane's lamps and times stay
    } else {
        // Any other status text starts the lane afresh: lamps out, toggles cleared and the
        // previous run's times removed from the row.
        resetLaneLights(lane);
        clearRunTimes(row);
    }
}

// Fills one half of the timeslip. A null row is allowed and clears that half: dashes in all nine
// fields, with both the winner and the disqualified mark hidden.
void LobbyPanels::sendSlipSide(const char* side, VykOnline::LobbyRow* row) {
    const int slip = _screens.timeslip;
    for (int k = 0; k < 9; ++k) {
        const char* value = row != nullptr ? row->getString(kSlipColumns[k]) : nullptr;
        const std::string text = value != nullptr ? value : (k == 0 ? "------------" : "---");
        if (int id = domainId(std::string(side) + kSlipFields[k]))
            FrontEnd::sendText(_owner, slip, id, text);
    }
    const char* result = row != nullptr ? row->getString("CUSTRESULT") : nullptr;
    const bool win = result != nullptr && startsWithNoCase(result, "Win");
    // A result that begins with neither "Win" nor "Lose" is shown as a disqualification, while a
    // missing result shows no mark. "Lose" thus leaves both marks hidden.
    const bool dq = result != nullptr && !win && !startsWithNoCase(result, "Lose");
    if (int id = domainId(std::string(side) + "WINNER_VIS"))
        Multiplayer::sendVisible(_owner, slip, id, win);
    if (int id = domainId(std::string(side) + "DQ_VIS"))
        Multiplayer::sendVisible(_owner, slip, id, dq);
}

// Picks the row to show, its opponent's row and the lane of each. Both r and o point into the
// speedcast table and are not owned by the pair.
LobbyPanels::RacingPair LobbyPanels::choosePair() {
    VykOnline::SpeedcastListTable* table = VykOnline::SpeedcastListTable::getSingletonPtr();
    RacingPair pair;
    pair.r = table->first();
    if (pair.r == nullptr)
        return pair;
    for (VykOnline::LobbyRow* row = table->next(); row != nullptr; row = table->next()) {
        const char* customer = row->getString("CUSTID");
        // The last row whose id does not start with '*' wins: rows A, *1, B give B. The first row
        // remains the choice when no later one qualifies, so r is set whenever the table has a
        // row.
        if (customer != nullptr && customer[0] != '*')
            pair.r = row;
    }
    VykOnline::LobbyRow* r = pair.r;
    // An opponent id starting with '*' is not looked up, so o stays null for it, just as it does
    // when no row has that CUSTID.
    if (const char* opponent = r->getString("OPPID"); opponent != nullptr && opponent[0] != '*')
        pair.o = table->findRow("CUSTID", opponent);
    bool hasLane = false;
    bool hasOppLane = false;
    bool oHasLane = false;
    const int k = r->getInt("CUSTLANE", &hasLane);
    const int p = r->getInt("OPPLANE", &hasOppLane);
    const int x = pair.o != nullptr ? pair.o->getInt("CUSTLANE", &oHasLane) : 0;
    if (hasLane && hasOppLane) {
        // With both lanes reported CUSTLANE decides and the other side is derived from it, so the
        // two cannot coincide: CUSTLANE 1 with OPPLANE 1 gives r lane 1 and o lane 0.
        pair.laneR = k; pair.laneO = other(k);
    } else if (hasLane) {
        // Without an OPPLANE in r's row, the lane in the opponent's own row takes precedence: if
        // both rows say 0, o keeps 0 and r moves to 1.
        if (pair.o != nullptr && oHasLane) { pair.laneR = other(x); pair.laneO = x; }
        else if (pair.o != nullptr) { pair.laneR = k; pair.laneO = other(k); }
        else { pair.laneR = k; pair.laneO = 0; }
    } else if (hasOppLane) {
        pair.laneR = other(p); pair.laneO = p;
    } else if (pair.o != nullptr && oHasLane) {
        // Last resort, when r's row names no lane at all. If the opponent's row has none either,
        // the lanes keep the defaults of RacingPair.
        pair.laneR = other(x); pair.laneO = x;
    }
    return pair;
}

// The status of r is the gate for both sides: without one nothing changes, even if the opponent's
// row has a status. When there is no opponent row the opposite lane is reset, so lamps from an
// earlier pair do not linger.
bool LobbyPanels::applyStatuses(const RacingPair& pair) {
    if (pair.r == nullptr || pair.r->getString("STATUS") == nullptr)
        return false;
    applyStatus(pair.r, pair.laneR);
    if (pair.o != nullptr)
        applyStatus(pair.o, pair.laneO);
    else
        resetLaneLights(pair.laneO);
    return true;
}

void LobbyPanels::refreshSpeedcast() {
    const RacingPair pair = choosePair();
    if (pair.r == nullptr) {
        resetLaneLights(0);
        resetLaneLights(1);
        sendSlipSide("LEFT_", nullptr);
        sendSlipSide("RIGHT_", nullptr);
        return;
    }
    // Statuses go first because an unrecognised one removes the run times from the row, and the
    // slip has to be sent from what is left. Sent the other way round, it would show the old run
    // until the next refresh.
    applyStatuses(pair);
    sendSlipSide("LEFT_", pair.laneR == 0 ? pair.r : pair.o);
    sendSlipSide("RIGHT_", pair.laneR == 0 ? pair.o : pair.r);
}

// Takes the event's Fahrenheit, percent and feet, stores them in the manager's units and reads the
// shown values back. With AIR_TEMP 77, TRACK_TEMP 107 and a sunHeating of 60, air becomes 25 and
// sun 30 / 60 = 0.5; shown are air 77, surface 60 * 0.5 + 77 = 107 and cloud cover 50.
LobbyPanels::EventWeather LobbyPanels::applyEventWeather(const VykOnline::LobbyRow& event) {
    WeatherManager* manager = WeatherManager::getSingletonPtr();
    const float sunFactor = manager->sunHeating;
    // Missing columns fall back on the manager's present values, so all five reads must come
    // before the sources are replaced below.
    const float air = columnOr(event, "AIR_TEMP", currentOf(manager->airTemperatureSource, 0.0f) * 1.8f + 32.0f);
    const float track = columnOr(event, "TRACK_TEMP", air + sunFactor * currentOf(manager->sunSource, 0.0f));
    const float humidity = columnOr(event, "HUMIDITY", currentOf(manager->humiditySource, 0.0f) * 100.0f);
    const float correctedAltitude = columnOr(event, "CORR_ALTITUDE", manager->getCorrectedAltitudeFt());
    // Sun is the part of sunHeating that explains how much warmer the track is than the air, held
    // to 0..1. Air 77 and track 150 with a factor of 60 would be 1.22, so it becomes 1 and the
    // surface shows 137. A factor of 0 gives no sun and avoids the division.
    const float sun = sunFactor != 0.0f ? std::clamp((track - air) / sunFactor, 0.0f, 1.0f) : 0.0f;

    using Value = BaseWeatherValue;
    // The unit changes are worked in double: 40 % in single precision came back as 39.99998 %,
    // and the weather box showed 39.
    manager->setAirTemperatureSource(std::make_unique<Value>(float((double(air) - 32.0) * 0.5555556)));
    manager->setHumiditySource(std::make_unique<Value>(float(double(humidity) * 0.01)));
    // Wind is set to zero whatever the event says, as no wind column is read here.
    manager->setWindDirectionSource(std::make_unique<Value>(0.0f));
    manager->setWindSpeedSource(std::make_unique<Value>(0.0f));
    manager->setSunSource(std::make_unique<Value>(std::isfinite(sun) ? sun : 0.0f));
    manager->setCorrectedAltitudeSource(std::make_unique<Value>(correctedAltitude));
    // Comes after all six sources are in place and before corrected altitude and pressure are read
    // back from the manager.
    manager->apply();

    EventWeather shown;
    const double sunNow = currentOf(manager->sunSource, 0.0f);
    shown.air = truncated(double(currentOf(manager->airTemperatureSource, 0.0f)) * 1.8 + 32.0);
    shown.surface = truncated(double(sunFactor) * sunNow + double(air));
    shown.humidity = truncated(double(currentOf(manager->humiditySource, 0.0f)) * 100.0);
    shown.correctedAltitude = truncated(manager->getCorrectedAltitudeFt());
    // The added 0.5 rounds to the nearest percent. A sun of 0.3 stored as a float leaves
    // 69.999999, which would otherwise be cut to 69 where 70 is meant.
    shown.cloudCover = truncated((1.0 - sunNow) * 100.0 + 0.5);
    shown.pressure = manager->getPressureInHg();
    return shown;
}

// Sends the weather box and the best time of the active session's event. Without such an event it
// sends nothing and the screen keeps its text. As a side effect the event's weather takes hold in
// the game through applyEventWeather.
void LobbyPanels::refreshEventInfo() {
    VykOnline::LobbyRow* event = EventJoin::activeSessionEvent();
    if (event == nullptr)
        return;
    std::string trackName = "Unknown";
    // The event's own track id is preferred and turned into a name by the venue table; the loaded
    // track is asked only when the row has no id, and "Unknown" is left when there is neither.
    if (const char* track = event->getString("TRACK_DBID"))
        trackName = VenueTable::get().lookup(track);
    else if (const Track* current = Track::getSingletonPtr())
        trackName = current->getName();
    const EventWeather weather = applyEventWeather(*event);
    bool found = false;
    const float best = event->getFloat("BEST_ET", &found);
    const char* bestText = event->getString("BEST_ET");

    char pressure[32];
    // Two decimals in a field at least five wide, so 29.92 fits exactly and 9.5 becomes " 9.50".
    std::snprintf(pressure, sizeof pressure, "%5.2f in Hg", double(weather.pressure));
    // The first member of each entry is the domain name as the owner registers it,
    // SURFACE_TEMPURATURE with that spelling included. A name that does not match gets id 0, and
    // its line is skipped without a message.
    const std::pair<const char*, std::string> lines[] = {
        {"CLOUD_COVER", std::to_string(weather.cloudCover) + "%"},
        {"TRACKNAME", trackName},
        {"TEMPERATURE", std::to_string(weather.air) + " F"},
        {"SURFACE_TEMPURATURE", std::to_string(weather.surface) + " F"},
        {"HUMIDITY", std::to_string(weather.humidity) + "%"},
        {"CORR_ALT", std::to_string(weather.correctedAltitude) + " ft"},
        {"PRESSURE", pressure}};
    for (const auto& [name, text] : lines)
        if (int id = domainId(name))
            FrontEnd::sendText(_owner, _screens.weather, id, text);
    // Goes to the screen with the lists, not to the weather screen like the lines above. The
    // number only tests for a run above 0, and the row's own text is what gets sent.
    if (int id = domainId("BEST_TIME"))
        FrontEnd::sendText(_owner, _screens.lists, id, found && best > 0.0f && bestText ? bestText : "None");
}

} // namespace VykVORNX
