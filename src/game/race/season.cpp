/*
 * Keeps a run of race events going and converts it to and from a saved-game body. An event takes
 * the competitors listed when it is added and gets a slip table at the same index, so the two
 * lists must stay in step. Each tick goes through advanceEvent, which moves the current index on
 * once an event has finished. Slip lookups fall back on that index and on the event's own round
 * and scheduled race. Saving and loading walk the same fields in the same order, so a change to
 * one needs the same change to the other. Events and slip tables are owned here; competitors are
 * held by plain pointer.
 */
#include "game/race/season.h"

#include "content/damage_list.h"
#include "content/single_player_settings.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_schedule.h"
#include "game/race/race_screens.h"
#include "game/race/race_view.h"
#include "game/race/saved_game_io.h"

#include <bit>
#include <cstring>

namespace VykVORNX {

namespace {

constexpr std::uint32_t kCompetitorTag = 0x434F4D50;  // "PMOC"
constexpr std::uint32_t kRowTag = 0x54494D45;         // "EMIT"
// Ten floats, four integers, the won flag and three padding bytes: 40 + 16 + 1 + 3 = 60.
constexpr std::size_t kSlipRecord = 60;
constexpr std::int32_t kMaxCompetitors = 4096;
constexpr std::int32_t kMaxEvents = 256;

// An absent slip becomes 60 zero bytes, which the reader takes as an empty cell. A slip that
// exists but has no times yet is not mistaken for one, because INVALID_TIME is not stored as
// zeros.
void writeSlip(SavedGameWriter& out, const TimeSlip* slip) {
    if (slip == nullptr) {
        out.zeros(kSlipRecord);
        return;
    }
    for (float v : {slip->dialTime, slip->reactionTime, slip->time60, slip->time330, slip->time660, slip->time1000, slip->elapsedTime,
                    slip->speed, slip->foulTime, slip->greenTime})
        out.f32(v);
    out.i32(slip->raceIndex);
    out.i32(slip->roundIndex);
    out.i32(slip->competitorId);
    out.i32(slip->opponentId);
    out.flag(slip->won);
    out.zeros(3);
}

} // namespace

// The skill is read once, so a later change in the settings does not reach this season; only
// loading a saved game replaces it.
Season::Season() {
    _skill = SinglePlayerSettings::getSingletonPtr()->getSkill();
    current() = this;
    DamageList::createSingleton();
}

// The current pointer is cleared only if it still refers to this season, so a season constructed
// later stays registered. The competitors are not deleted here.
Season::~Season() {
    if (current() == this)
        current() = nullptr;
    _slipTables.clear();
    DamageList::releaseSingleton();
    _events.clear();
}

// Outside an online match race the competitor only joins the list, and reaches the events added
// after this call. In an online match race it also goes straight into the current event, which
// already exists by then.
void Season::addCompetitor(Competitor* competitor) {
    _competitors.push_back(competitor);
    RaceView* view = RaceView::getInstance();
    const bool online = view != nullptr && view->isMultiplayerSession();
    if (online && SinglePlayerSettings::getSingletonPtr()->getMode() == GameMode::MatchRace && getCurrentEvent() != nullptr)
        getCurrentEvent()->addCompetitor(competitor);
}

// Every call pays the local competitor, if there is one, so two events pay twice: 2 x 17000 for
// vehicle class 3, 2 x 30000 for any other. The slip table is pushed in the same call as the
// event, which is what lets one index serve both lists.
int Season::addEvent(VykResource::TrackDescriptor* trackResource, bool startWithEliminations) {
    const bool matchMode = isMatchMode(SinglePlayerSettings::getSingletonPtr()->getMode());
    _events.push_back(std::make_unique<RaceEvent>(trackResource, startWithEliminations, matchMode));
    for (Competitor* c : _competitors)
        _events.back()->addCompetitor(c);
    if (Competitor* local = Competitor::findLocalCompetitor())
        local->addMoney(RaceScreens::get().getChosenVehicleClass() == 3 ? 17000.0f : 30000.0f);
    _slipTables.push_back(std::make_unique<SlipTable>());
    return int(_events.size()) - 1;
}

RaceEvent* Season::getEvent(int index) const {
    // The sign is tested before the cast, since a negative index turned into std::size_t would
    // become a huge number.
    return index >= 0 && std::size_t(index) < _events.size() ? _events[std::size_t(index)].get() : nullptr;
}

// Null is an ordinary result here: after the last event finishes, the index equals the number of
// events.
RaceEvent* Season::getCurrentEvent() const { return getEvent(int(_currentEvent)); }

bool Season::isCurrentEventRunning() const {
    RaceEvent* event = getCurrentEvent();
    return event != nullptr && event->isRunning();
}

void Season::advanceEvent() {
    RaceEvent* event = getCurrentEvent();
    if (event == nullptr)
        return;
    // A finished event uses up the whole tick: the index moves on and the next event is not
    // advanced until a later call, and then only if it is running. With two events the index goes
    // 0, 1, 2, and at 2 further calls do nothing.
    if (event->isFinished()) {
        ++_currentEvent;
        return;
    }
    if (event->isRunning())
        event->advance();
}

SlipTable* Season::getSlipTable(int eventIndex) const {
    return eventIndex >= 0 && std::size_t(eventIndex) < _slipTables.size() ? _slipTables[std::size_t(eventIndex)].get() : nullptr;
}

Race* Season::getCurrentRace() const {
    RaceEvent* event = getCurrentEvent();
    return event != nullptr ? event->getCurrentRace() : nullptr;
}

// Files the slip under the event's present round and scheduled race, so it must be called before
// the schedule moves on. The lane is not passed in; the table takes it from the registered
// competitor.
TimeSlip* Season::createTimeSlip(std::int32_t number, std::int32_t opponentNumber) {
    RaceEvent* event = getCurrentEvent();
    SlipTable* table = getSlipTable(int(_currentEvent));
    if (event == nullptr || table == nullptr || event->getSchedule() == nullptr)
        return nullptr;
    return table->createSlip(event->getRound(), int(event->getSchedule()->getCurrent()), number, opponentNumber);
}

// Replaces each negative argument in place with the current value and leaves the others alone:
// (-1, -1, 5) becomes (0, 2, 5) while event 0 is in round 2. The event and its schedule are needed
// only when a round or race has to be filled in; with both given, a slip table is enough. Round
// and race are not checked against the table size here, as getCell and swapCells do that.
bool Season::_resolve(int& eventIndex, int& round, int& race) const {
    if (eventIndex < 0)
        eventIndex = int(_currentEvent);
    RaceEvent* event = getEvent(eventIndex);
    if ((round < 0 || race < 0) && (event == nullptr || event->getSchedule() == nullptr))
        return false;
    if (round < 0)
        round = event->getRound();
    if (race < 0)
        race = int(event->getSchedule()->getCurrent());
    return getSlipTable(eventIndex) != nullptr;
}

TimeSlip* Season::findTimeSlip(std::int32_t number, int eventIndex, int round, int race) const {
    if (!_resolve(eventIndex, round, race))
        return nullptr;
    const SlipTable* table = getSlipTable(eventIndex);
    // An index outside the table gives a null cell and so counts as not held.
    auto holds = [&](int lane, int r) {
        const TimeSlip* slip = table->getCell(lane, round, r);
        return slip != nullptr && slip->competitorId == number;
    };
    // A race of 999 or more asks for the competitor's latest race of the round. Slots 0 to 7 are
    // scanned without stopping at the first match, so a competitor found in slots 1 and 4 gets 4.
    if (race >= 999) {
        int found = -1;
        for (int i = 0; i < 8; ++i)
            if (holds(0, i) || holds(1, i))
                found = i;
        if (found < 0)
            return nullptr;
        race = found;
    }
    if (number < 0)
        return nullptr;
    // Both lanes are looked at, rather than the competitor's present lane, because swapSlipLanes
    // may have moved the slip to the other one.
    if (holds(0, race))
        return table->getCell(0, round, race);
    if (holds(1, race))
        return table->getCell(1, round, race);
    return nullptr;
}

void Season::swapSlipLanes(int eventIndex, int round, int race) {
    if (_resolve(eventIndex, round, race))
        getSlipTable(eventIndex)->swapCells(round, race);
}

bool Season::hasCurrentRace() const { return getCurrentRace() != nullptr; }

Competitor* Season::getCurrentRaceCompetitor(int lane) const {
    Race* race = getCurrentRace();
    return race != nullptr ? race->getCompetitor(lane) : nullptr;
}

RaceMarshall* Season::getCurrentRaceMarshall() const {
    Race* race = getCurrentRace();
    return race != nullptr ? race->getMarshall() : nullptr;
}

// ---- saved-game body

std::size_t Season::writeSavedGame(std::uint8_t* buffer, std::size_t capacity, std::string& magic, std::string& version) const {
    magic = kMagic;
    version = kVersion;
    SavedGameWriter out(buffer, capacity, 0);
    out.i32(_skill);
    std::vector<Competitor*> all;
    Competitor::collectAll(all);
    std::vector<Competitor*> saved;
    for (Competitor* c : all)
        if (!c->isStandIn())
            saved.push_back(c);
    out.i32(std::int32_t(saved.size()));
    for (const Competitor* c : saved) {
        out.u32(kCompetitorTag);
        out.i32(c->getNumber());
        for (const std::string* t : {&c->getName(), &c->getVehicleName(), &c->_spareText, &c->_skin, &c->_towSkin, &c->_vehicleGuid,
                                     &c->_chuteModel, &c->_chuteSkin})
            out.text(*t);
        out.u32(c->getVehicleClass());
        out.i32(c->_aiDriverParameter);
        out.f32(c->getMatchPoints());
        out.f32(c->getSeasonPoints());
        out.f32(c->getMoney());
        out.i32(c->getLane());
        out.flag(c->isActive());
        out.flag(c->isLocal());
        out.flag(c->isAi());
        // Every record has the same layout, so a competitor without a crew chief gets default
        // numbers as filler. The reader uses them only for a local AI competitor.
        const CrewChiefNumbers chief = c->getCrewChief().value_or(CrewChiefNumbers{});
        out.f32(chief.efficiency);
        out.f32(chief.mistakeChance);
        out.flag(c->isRunActive());
        out.f32(c->getQualifyingTime());
    }
    out.i32(std::int32_t(_slipTables.size()));
    // Each table is written in full, empty cells included: 2 lanes x 10 rows x 32 slots x 60 bytes
    // is 38400 bytes of slips, plus 4 for the row count and 8 for each of the 20 row headers,
    // 38564 in all.
    for (const auto& table : _slipTables) {
        out.i32(SlipTable::kRows);
        for (int lane = 0; lane < 2; ++lane)
            for (int row = 0; row < SlipTable::kRows; ++row) {
                out.i32(SlipTable::kSlots);
                out.u32(kRowTag);
                for (int race = 0; race < SlipTable::kSlots; ++race)
                    writeSlip(out, table->getCell(lane, row, race));
            }
    }
    out.i32(std::int32_t(_events.size()));
    out.i32(std::int32_t(_currentEvent));
    // The events write into the same buffer themselves, each starting where the one before it
    // stopped, so the final position is the length of the body.
    std::size_t pos = out.position();
    for (const auto& event : _events)
        event->writeRecord(buffer, capacity, pos);
    return pos;
}

void Season::readSavedGame(const std::uint8_t* buffer, std::size_t length) {
    // Everything is parsed into fresh objects first; the season and the registry change only
    // once the whole body has been read.
    struct CompetitorRecord {
        std::int32_t number = 0;
        // In the writer's order: name, vehicle name, spare text, skin, tow skin, vehicle GUID,
        // chute model, chute skin. The indices used in the rebuild below depend on it.
        std::string texts[8];
        std::uint32_t vehicleClass = 0;
        std::int32_t aiParameter = 0;
        float match = 0, season = 0, money = 0;
        std::int32_t lane = 0;
        bool active = false, local = false, ai = false;
        float chiefA = 1.0f, chiefB = 0.08f;
        float qualifying = INVALID_TIME;
    };
    SavedGameReader in(buffer, length, 0);
    const std::int32_t skill = in.i32();
    if (skill < 0 || skill > 3)
        SavedGameReader::fail("a skill level of " + std::to_string(skill));
    const std::int32_t count = in.count(kMaxCompetitors);
    std::vector<CompetitorRecord> records(static_cast<std::size_t>(count));
    for (CompetitorRecord& r : records) {
        in.tag(kCompetitorTag);
        r.number = in.i32();
        for (std::string& t : r.texts)
            t = in.text();
        r.vehicleClass = in.u32();
        if (r.vehicleClass > 4)
            SavedGameReader::fail("a vehicle class of " + std::to_string(r.vehicleClass));
        r.aiParameter = in.count(3);
        r.match = in.finite();
        r.season = in.finite();
        r.money = in.finite();
        r.lane = in.count(1);
        r.active = in.flag();
        r.local = in.flag();
        r.ai = in.flag();
        r.chiefA = in.finite();
        r.chiefB = in.finite();
        (void)in.flag();  // run active: not restored
        r.qualifying = in.f32();
        if (!(r.qualifying > 0.0f))  // NaN, negative or zero: no time
            r.qualifying = INVALID_TIME;
    }
    // Numbers must be unique because the rebuild deletes whichever competitor is registered under
    // a number before making the new one. A repeated number would delete a competitor made moments
    // earlier while the new list still points to it.
    for (std::size_t i = 0; i < records.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (records[i].number == records[j].number)
                SavedGameReader::fail("competitor " + std::to_string(records[i].number) + " listed twice");

    struct Cell {
        int lane, row, race;
        TimeSlip slip;
    };
    const std::int32_t tables = in.count(kMaxEvents);
    std::vector<std::vector<Cell>> cells(static_cast<std::size_t>(tables));
    for (auto& tableCells : cells) {
        // Row and slot counts are taken from the body and may be smaller than the table; cells not
        // mentioned stay empty.
        const std::int32_t rows = in.count(SlipTable::kRows);
        for (int lane = 0; lane < 2; ++lane)
            for (int row = 0; row < rows; ++row) {
                const std::int32_t slots = in.count(SlipTable::kSlots);
                in.tag(kRowTag);
                for (int race = 0; race < slots; ++race) {
                    const std::uint8_t* record = in.bytes(kSlipRecord);
                    bool empty = true;
                    // The last three bytes are padding and carry no data, so only the first 57
                    // decide whether the cell is empty.
                    for (std::size_t b = 0; b < kSlipRecord - 3; ++b)
                        empty = empty && record[b] == 0;
                    if (empty)
                        continue;  // an empty cell, written as zeros, stays empty
                    SavedGameReader slipIn(record, kSlipRecord, 0);
                    float times[10];
                    for (float& t : times) {
                        t = slipIn.f32();
                        if (std::isnan(t) || std::isinf(t))
                            SavedGameReader::fail("a time slip's time that is not a number");
                    }
                    // One statement per field: the order of a call's arguments is unspecified,
                    // and a compiler that reads them last first would swap the indices.
                    const std::int32_t raceIndex = slipIn.i32();
                    const std::int32_t roundIndex = slipIn.i32();
                    const std::int32_t competitorId = slipIn.i32();
                    const std::int32_t opponentId = slipIn.i32();
                    TimeSlip slip(raceIndex, roundIndex, competitorId, opponentId);
                    slip.won = slipIn.flag();
                    float* fields[10] = {&slip.dialTime, &slip.reactionTime, &slip.time60, &slip.time330, &slip.time660,
                                         &slip.time1000, &slip.elapsedTime, &slip.speed, &slip.foulTime, &slip.greenTime};
                    for (int f = 0; f < 10; ++f)
                        *fields[f] = times[f];
                    tableCells.push_back({lane, row, race, slip});
                }
            }
    }
    const std::int32_t eventCount = in.count(kMaxEvents);
    // The index may equal the event count, which is how a season saved after its last event looks.
    const std::int32_t currentEvent = in.count(eventCount);
    // Kept so that the dry pass and the real one start from the same byte.
    const std::size_t eventsAt = in.position();
    {
        // A dry pass over the event records: a damaged one is refused before anything changes.
        std::size_t dry = eventsAt;
        for (std::int32_t e = 0; e < eventCount; ++e)
            RaceEvent::skipRecord(buffer, length, dry);
    }

    // The competitors are replaced first, since the race records resolve their numbers.
    if (RaceView* view = RaceView::getInstance(); view != nullptr && view->isRunning())
        view->stop();
    std::vector<Competitor*> made;
    for (const CompetitorRecord& r : records) {
        // Deleting null does nothing, so a number that is not registered needs no test. Registered
        // competitors whose numbers are absent from the body are left alone.
        delete Competitor::findRegistered(r.number);
        // Only a competitor that is both AI and local gets a crew chief back; for others the two
        // numbers read are dropped.
        std::optional<CrewChiefNumbers> chief;
        if (r.ai && r.local)
            chief = CrewChiefNumbers{r.chiefA, r.chiefB, true};
        auto* c = new Competitor(r.vehicleClass, nullptr, r.texts[0], r.texts[1], r.number, r.local, r.ai, chief);
        c->setMatchPoints(r.match);
        c->setSeasonPoints(r.season);
        c->setMoney(r.money);
        c->setActive(r.active);
        c->_spareText = r.texts[2];
        c->setLane(r.lane);
        c->_skin = r.texts[3];
        c->_towSkin = r.texts[4];
        c->_aiDriverParameter = r.aiParameter;
        c->setQualifyingTime(r.qualifying);
        c->_vehicleGuid = r.texts[5];
        c->_chuteModel = r.texts[6];
        c->_chuteSkin = r.texts[7];
        made.push_back(c);
    }
    std::vector<std::unique_ptr<SlipTable>> slipTables;
    for (const auto& tableCells : cells) {
        auto table = std::make_unique<SlipTable>();
        for (const Cell& cell : tableCells)
            table->storeSlip(cell.lane, cell.row, cell.race, cell.slip);
        slipTables.push_back(std::move(table));
    }
    std::vector<std::unique_ptr<RaceEvent>> events;
    std::size_t pos = eventsAt;
    for (std::int32_t e = 0; e < eventCount; ++e) {
        // Starts as a blank event with no track, which readRecord then fills. The competitors are
        // handed over next and the ladder comes last, with the slip table of the same index, or
        // null when the body has fewer tables than events.
        auto event = std::make_unique<RaceEvent>(nullptr, false, false);
        event->readRecord(buffer, length, pos);
        for (Competitor* c : made)
            event->restoreCompetitor(c);
        event->restoreLadder(std::size_t(e) < slipTables.size() ? slipTables[std::size_t(e)].get() : nullptr);
        events.push_back(std::move(event));
    }
    _skill = skill;
    _competitors = made;
    // Moving the vector moves only the owning pointers. Each SlipTable stays at its address, so
    // the pointers given to restoreLadder remain valid.
    _slipTables = std::move(slipTables);
    _events = std::move(events);
    _currentEvent = std::uint32_t(currentEvent);
}

} // namespace VykVORNX
