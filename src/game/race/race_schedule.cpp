/*
 * Owns a group of races and drives them one at a time. start() launches the race under key 0, then
 * each call of step() updates the current race until it is over and moves _current on to the next
 * key. _races owns the objects and keeps the order they were added, while _racesByKey points at
 * the same objects and decides the running order. Because _current is itself used as a key, the
 * keys must run 0, 1, 2, ... without gaps when start() is called.
 */
#include "game/race/race_schedule.h"

#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_screens.h"
#include "game/race/race_view.h"
#include "game/race/saved_game_io.h"
#include "game/car/vorn_car.h"
#include "content/single_player_settings.h"
#include "track/weather_manager.h"

namespace VykVORNX {

RaceSchedule::RaceSchedule() = default;

RaceSchedule::~RaceSchedule() { clear(); }

// The map holds only borrowed pointers, so it is emptied together with the deleted races.
void RaceSchedule::clear() {
    for (Race* race : _races)
        delete race;
    _races.clear();
    _racesByKey.clear();
}

// _slotsGiven counts on without wrapping, while _nextSlot cycles through 0 to 3: after five slots
// they are 5 and 1.
void RaceSchedule::_advanceSlot() {
    ++_slotsGiven;
    if (++_nextSlot >= kSlotCount)
        _nextSlot = 0;
}

Race* RaceSchedule::addRace(Competitor* left, Competitor* right, std::int32_t key) {
    auto computer = [](const Competitor* c) { return c == nullptr || (c->isLocal() && c->isAi()); };
    std::int32_t leftSlot = -1;
    std::int32_t rightSlot = -1;
    // A missing competitor counts as a computer here. Once a slot has been given, computer-only
    // races take slots too.
    if (!(_slotsGiven == 0 && computer(left) && computer(right))) {
        leftSlot = _nextSlot;
        if (left != nullptr)
            _advanceSlot();
        // An absent left has not advanced the ring, so both sides then carry the same number: with
        // _nextSlot 2, both get 2.
        rightSlot = _nextSlot;
        if (right != nullptr)
            _advanceSlot();
    }
    auto race = std::make_unique<Race>(left, right, leftSlot, rightSlot, key);
    race->setElimination(_elimination != 0);
    _races.push_back(race.release());
    _racesByKey[key] = _races.back();
    return _races.back();
}

Race* RaceSchedule::getRace(std::int32_t key) const {
    auto it = _racesByKey.find(key);
    return it != _racesByKey.end() ? it->second : nullptr;
}

// With keys 0 and 2 the size is 2, so _current 1 finds nothing and 2 is past the end: the race
// under 2 would not run.
Race* RaceSchedule::getCurrentRace() const { return _current < _racesByKey.size() ? getRace(std::int32_t(_current)) : nullptr; }

void RaceSchedule::renumber() {
    std::map<std::int32_t, Race*> renumbered;
    std::int32_t next = 0;
    for (auto& [key, race] : _racesByKey) {
        // The race stores its own key, which must change with the map's. Keys 2, 5 and 9 become 0,
        // 1 and 2.
        race->setKey(next);
        renumbered[next++] = race;
    }
    _racesByKey = std::move(renumbered);
}

void RaceSchedule::_startRace(Race* race) {
    if (race == nullptr)
        return;
    if (race->needsDriving()) {
        RaceView* view = RaceView::getInstance();
        const bool localIn = (race->getLeft() != nullptr && race->getLeft()->isLocalHuman()) ||
                             (race->getRight() != nullptr && race->getRight()->isLocalHuman());
        // With no local human in the race, the view follows the left car, or the right one when
        // there is no left.
        if (view != nullptr && !localIn) {
            Competitor* follow = race->getLeft() != nullptr ? race->getLeft() : race->getRight();
            if (follow != nullptr)
                view->setFocusCar(follow->getRaceCar());
        }
        race->begin();
    } else {
        race->simulate();
    }
}

void RaceSchedule::start() {
    WeatherManager::getSingletonPtr()->apply();
    _current = 0;
    // Every driven race is prepared before the first one starts.
    std::int32_t slotCounter = 1;
    for (Race* race : _races)
        if (race->needsDriving())
            race->prepareRun(slotCounter);
    RaceScreens::get().showSkipQualifyingButton(_elimination == 0 && !isMatchMode(SinglePlayerSettings::getSingletonPtr()->getMode()));
    _startRace(getRace(0));
    _inProgress = true;
}

void RaceSchedule::step() {
    if (!_inProgress)
        return;
    // A null race counts as finished, so step() moves past it.
    Race* race = getCurrentRace();
    if (race != nullptr && !race->isOver()) {
        race->update();
        return;
    }
    ++_current;
    if (_current < _racesByKey.size()) {
        Race* next = getCurrentRace();
        // The view is started before _startRace() gives it a focus car, and only for a race that
        // is driven.
        if (next != nullptr && next->needsDriving())
            if (RaceView* view = RaceView::getInstance(); view != nullptr && !view->isRunning())
                view->start();
        _startRace(next);
    }
    if (_current >= _racesByKey.size()) {
        // Races stay open until the last one is over, then all are closed in that same step.
        for (auto& [key, r] : _racesByKey)
            r->close();
        _inProgress = false;
    }
}

void RaceSchedule::writeRecord(std::uint8_t* buffer, std::size_t capacity, std::size_t& pos) const {
    SavedGameWriter out(buffer, capacity, pos);
    out.i32(std::int32_t(_races.size()));
    // Each writer works on its own copy of the position, so pos must be brought up to date before
    // the races write and again after the tail.
    pos = out.position();
    for (const Race* race : _races)
        race->writeRecord(buffer, capacity, pos);
    SavedGameWriter tail(buffer, capacity, pos);
    tail.u32(kScheduleTag);
    tail.i32(_slotsGiven);
    tail.i32(std::int32_t(_current));
    tail.i32(_nextSlot);
    tail.flag(_inProgress);
    tail.i32(_elimination);
    pos = tail.position();
}

void RaceSchedule::readRecord(const std::uint8_t* buffer, std::size_t length, std::size_t& pos) {
    clear();
    SavedGameReader in(buffer, length, pos);
    const std::int32_t count = in.count(64);
    pos = in.position();
    for (std::int32_t i = 0; i < count; ++i) {
        // An empty race to be filled from the record. Until release() the unique_ptr frees it if
        // the reading or the key check throws.
        auto race = std::make_unique<Race>(nullptr, nullptr, -1, -1, -1);
        race->readRecord(buffer, length, pos);
        if (_racesByKey.count(race->getKey()) != 0 || race->getKey() < 0)
            SavedGameReader::fail("a race listed twice or with no key");
        _races.push_back(race.release());
        _racesByKey[_races.back()->getKey()] = _races.back();
    }
    SavedGameReader tail(buffer, length, pos);
    tail.tag(kScheduleTag);
    _slotsGiven = tail.count(1 << 20);
    // A value equal to count is accepted: it is the state after the last race.
    _current = std::uint32_t(tail.count(count));
    _nextSlot = tail.count(kSlotCount - 1);
    _inProgress = tail.flag();
    _elimination = tail.count(1);
    pos = tail.position();
}

} // namespace VykVORNX
