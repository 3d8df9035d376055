#include "online/network_race.h"

#include "core/events/vornx_message.h"
#include "game/car/vorn_car.h"
#include "online/arena_packet.h"
#include "online/client_log.h"
#include "online/game_messages.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/wocket.h"

#include <cmath>

namespace VykOnline {

namespace P = ArenaPacket;
using VykVORNX::VORNXMessage;

namespace {

constexpr std::int32_t kInArena = ArenaClientProtocol::IN_ARENA;
// The peer's race times (s): no run, result, reaction or tree delay lasts longer. A reaction (a
// start before the green) and a tree delay (a start that arrived late) may be negative.
constexpr double kMaxRaceSeconds = 300.0;
constexpr double kMaxTrapSpeed = 1000.0;  // mph
constexpr double kMaxStateLeadMs = 5000.0;  // a car state stamped this far ahead of the arena's time is none

VORNXMessage raceMessage(std::uint16_t type, std::uint16_t code, int lane) {
    VORNXMessage message;
    message.category = VORNXMessage::kRace;
    message.type = type;
    message.code = code;
    message.lane = lane;
    return message;
}

void postRace(std::uint16_t type, std::uint16_t code, int lane, float value, int immediate) {
    VORNXMessage message = raceMessage(type, code, lane);
    message.value0 = VORNXMessage::floatToWord(value);
    postGameMessage(message, immediate);
}

// A tree-lamp message carries the lamp's state as a byte (1 lit, 0 dark), as the light tree's
// own do: as a float's bits a lit lamp read as dark.
void postLamp(std::uint16_t code, int lane, bool lit, int immediate) {
    VORNXMessage message = raceMessage(2, code, lane);
    message.value0 = lit ? 1 : 0;
    postGameMessage(message, immediate);
}

} // namespace

bool decodeCarStateUpdate(const std::uint8_t* packet, int length, VykVORNX::NetworkCarUpdate& update) {
    if (!packet || length != 144)
        return false;
    update = VykVORNX::NetworkCarUpdate();
    update.slot = P::getI16(packet, 20);
    update.timeStamp = P::getI64(packet, 24);
    for (int i = 0; i < 3; ++i) {
        update.position[i] = P::getF32(packet, 32 + 4 * i);
        update.attitude[i] = P::getF32(packet, 60 + 4 * i);
    }
    for (int i = 0; i < 2; ++i) {
        update.velocity[i] = P::getF32(packet, 44 + 4 * i);
        update.acceleration[i] = P::getF32(packet, 52 + 4 * i);
    }
    update.engineSpeed = P::getF32(packet, 72);
    update.throttle = P::getF32(packet, 76);
    update.damage = P::getF32(packet, 80);
    // 84, the drivetrain value, has no use on the receiving side.
    update.steering = P::getF32(packet, 88);
    update.tireRadius = P::getF32(packet, 92);
    update.brake = P::getF32(packet, 96);
    update.rearSlip = P::getF32(packet, 100);
    // Corner bits, impact bits and the hold flag; other bits mean nothing to the replay.
    update.flags = P::getU32(packet, 108) & 0x7FFu;
    return true;
}

NetworkRaceGame::~NetworkRaceGame() {
    if (NetworkRace::instance().game() == this)
        NetworkRace::instance().setGame(nullptr);
}

NetworkRace& NetworkRace::instance() {
    // Never destroyed: the game's network game (a static made before it) and the stop at
    // process exit still reach it while the statics are being destroyed.
    static NetworkRace* race = new NetworkRace();
    return *race;
}

void NetworkRace::reset() {
    state = NetworkRaceState();
    clearProgress();
    announcedLane = 0;
    announcedLaneChoice = false;
    gameTimeStamp = 0;  // a new session's game time comes from its own first tick
    _wait = RunWait();
}

bool NetworkRace::inArena() {
    const Wocket* connection = FindWocket(NetManager::gArenaTcpSocket);
    return connection && NetManager::gArenaTcpSocket != 0 && connection->iProtState == kInArena;
}

void NetworkRace::sendNetworkState(VykVORNX::VORNCar& car) { VykVORNX::VORNCar::sendNetworkState(car); }

bool NetworkRace::isMultiplayerSession() const { return NetManager::gNetworkAvailable && state.mode != 0; }

void NetworkRace::clearEntrants(bool names) {
    clearProgress();  // a new pairing, or a new run of it, is timed afresh
    for (NetworkRaceState::Entrant& entrant : state.entrant) {
        entrant.onTrack = false;
        entrant.slot = -1;  // 0 is a real slot: a cleared entrant must not answer for it
        if (names)
            entrant.name.clear();
        entrant.laneChoice = false;
        entrant.lane = 0;
    }
}

int NetworkRace::addressedEntrant(std::int16_t slot) const { return state.entrant[0].slot == slot ? 0 : 1; }

void NetworkRace::ProcessNewPlayer(const std::uint8_t* packet, int length) {
    if (length < 60)
        return;
    const std::int16_t slot = P::getI16(packet, 20);
    std::array<std::uint8_t, 16> vehicle{};
    std::copy(packet + 28, packet + 44, vehicle.begin());
    // The name field holds 14 characters, not always terminated.
    const std::string name = P::textAt(packet, 60, 46, 14);
    if (name.rfind('*', 0) != 0 && _game)
        _game->newPlayer(slot, name, vehicle);
    NetworkRaceState::Entrant player;
    player.slot = slot;
    player.name = name;
    if (state.mode == 1) {
        state.entrant[0].slot = -1;
        state.entrant[1] = player;
        _progressTaken[1].fill(0);
        state.phase = 9;
    } else if (state.mode == 2 && state.phase == 33) {
        state.entrant[0] = player;
        _progressTaken[0].fill(0);
        state.phase = 34;
    } else if (state.mode == 2) {
        state.entrant[1] = player;
        _progressTaken[1].fill(0);
        state.phase = 35;
    } else {
        state.phase = 0;
    }
    if (inArena())
        ArenaClientVORNProtocol::IssueMaintBudgetMessage();
}

void NetworkRace::ProcessMode(const std::uint8_t* packet, int length) {
    if (length < 24)
        return;
    const std::int16_t value = P::getI16(packet, 22);
    state.mode = value <= 2 ? value : 0;
    if (state.mode == 0) {
        state.phase = 1;
        if (_game)
            _game->stopLocalRun();
        NetManager::DisconnectFromArena();
    } else if (state.mode == 1) {
        state.phase = 5;
    } else if (state.mode == 2) {
        state.phase = 31;
    }
    clearEntrants(state.phase != 1);
}

void NetworkRace::ProcessRaceSettings(const std::uint8_t* packet, int length) {
    if (length < 32)
        return;
    clearEntrants(true);
    state.phase = state.mode == 1 ? 7 : state.mode == 2 ? 33 : 0;
    state.continueEvent = P::getI16(packet, 30);
}

void NetworkRace::ProcessWeather() { state.phase = state.mode == 1 ? 7 : state.mode == 2 ? 33 : 0; }

void NetworkRace::ProcessMaintBudget() {
    if (state.mode == 2)
        state.phase = 41;
    else if (state.mode != 1)
        state.phase = 0;
}

void NetworkRace::assignLocalLane(int lane, bool markerShown) {
    if (_game)
        _game->assignLane(lane, markerShown);
}

void NetworkRace::ProcessLaneInfo(const std::uint8_t* packet, int length) {
    if (length < 24)
        return;
    if (state.mode == 2) {
        state.phase = 41;
        return;
    }
    if (state.mode != 1) {
        state.phase = 0;
        return;
    }
    if (state.phase != 9)
        return;
    const std::uint8_t choice = packet[22];
    const int lane = static_cast<std::int8_t>(packet[23]) == 1 ? 1 : 0;
    state.entrant[0].laneChoice = choice != 0;
    state.entrant[1].laneChoice = choice == 0;
    if (_game) {
        _game->showLaneChoice(choice == 1);
        if (choice == 1)
            _game->updateRoundTitle();
    }
    state.entrant[0].lane = lane;
    assignLocalLane(lane, choice != 1);
    state.entrant[1].lane = 1 - lane;
    announcedLane = lane;
    announcedLaneChoice = choice != 0;
    state.phase = 10;
}

void NetworkRace::ProcessLaneForce(const std::uint8_t* packet, int length) {
    if (length < 24)
        return;
    const std::int16_t slot = P::getI16(packet, 20);
    const int lane = packet[23] == 1 ? 1 : 0;
    if (state.mode == 1) {
        if (_game) {
            _game->updateRoundTitle();
            _game->endLaneChoice();
        }
        state.entrant[0].laneChoice = state.entrant[1].laneChoice = false;
        assignLocalLane(lane, true);
        state.entrant[0].lane = lane;
        state.entrant[1].lane = 1 - lane;
        announcedLane = lane;
        announcedLaneChoice = false;
        if (state.phase <= 10)
            state.phase = 11;
    } else if (state.mode == 2) {
        const int addressed = addressedEntrant(slot);
        NetworkRaceState::Entrant& entrant = state.entrant[addressed];
        if (state.phase == 35) {
            entrant.laneChoice = false;
            entrant.lane = lane;
            state.phase = 36;
        } else {
            entrant.lane = lane;
            state.entrant[1 - addressed].laneChoice = false;
            state.entrant[1 - addressed].lane = 1 - lane;
            state.phase = 37;
        }
    } else {
        state.phase = 0;
    }
}

void NetworkRace::ProcessEnterTrack(const std::uint8_t* packet, int length) {
    if (length < 22)
        return;
    const std::int16_t slot = P::getI16(packet, 20);
    if (state.mode == 1) {
        if (slot == state.entrant[1].slot) {
            state.entrant[1].onTrack = true;
            state.phase = 12;
        }
    } else if (state.mode == 2) {
        state.entrant[addressedEntrant(slot)].onTrack = true;
        state.phase = state.phase == 37 ? 38 : 39;
    } else {
        state.phase = 0;
    }
}

void NetworkRace::ProcessExitTrack(const std::uint8_t* packet, int length) {
    if (length < 22)
        return;
    const std::int16_t slot = P::getI16(packet, 20);
    if (state.mode == 1) {
        if (slot == state.entrant[1].slot) {
            state.entrant[1].onTrack = false;
            state.phase = 12;
        }
    } else if (state.mode == 2) {
        state.entrant[addressedEntrant(slot)].onTrack = false;
        state.phase = state.phase == 39 ? 40 : 29;
    } else {
        state.phase = 1;
    }
}

void NetworkRace::ProcessRaceResults(const std::uint8_t* packet, int length) {
    if (length < 24)
        return;
    if (state.mode == 1 && state.continueEvent == 1) {
        state.phase = 3;
        LogStampedMessage(packet[22] == 1 ? "ProcessRaceResults raceResultsPacket->win == TRUE"
                                          : "ProcessRaceResults raceResultsPacket->win == FALSE",
                          LogLevel::kTraffic);
    } else if (state.mode == 1) {
        if (inArena()) {
            ArenaClientVORNProtocol::IssuePlayerExitMessage();
            LogStampedMessage("SendPlayerExit message", LogLevel::kTraffic);
        }
        state.phase = 7;
    } else if (state.mode == 2) {
        state.phase = state.phase == 39 ? 40 : 29;
    } else {
        state.phase = 0;
    }
}

void NetworkRace::ProcessNextRace() {
    clearProgress();  // the next run is timed afresh
    if (state.mode == 1 && state.continueEvent == 1) {
        for (NetworkRaceState::Entrant& entrant : state.entrant) {
            entrant.laneChoice = false;
            entrant.lane = 0;
        }
        announcedLane = 1;
        announcedLaneChoice = false;
        state.phase = 9;
    } else if (state.mode == 1) {
        state.mode = 0;
        state.phase = 0;
    } else if (state.mode == 2) {
        state.phase = 31;
    } else {
        state.phase = 1;
    }
}

void NetworkRace::ProcessGetTunes() {
    std::array<std::uint8_t, 36> body{};
    if (!inArena() || !_game || !_game->tunes(body))
        return;
    ArenaClientVORNProtocol::IssueTunesMessage(&body);
    LogStampedMessage("SendTunes message", LogLevel::kError);
}

void NetworkRace::SendTimerInfo() {
    if (!inArena())
        return;
    bool qpc = false;
    bool tsc = false;
    const std::int64_t frequency = GetNetClockInfo(&qpc, &tsc);
    ArenaClientVORNProtocol::IssueTimerInfoMessage(static_cast<std::int32_t>(frequency / 1000000), qpc, tsc);
}

void NetworkRace::ProcessRaceProgress(std::uint16_t type, const std::uint8_t* packet, int length) {
    if (length < 22)
        return;
    const std::int16_t slot = P::getI16(packet, 20);
    const std::int32_t value = length >= 28 ? P::getI32(packet, 24) : 0;
    if (progressEntrant(slot) >= 0)
        heardFromOpponent();
    switch (type) {
    case 1:
        announcedLane = 0;
        return;
    case 2:
        if (_game)
            _game->forceRunAction();
        return;
    case 10:
        ProcessTreeLights(packet, length);
        return;
    default:
        break;
    }
    const float scaled = static_cast<float>(value * (type == 19 ? 0.001 : 0.000001));
    if (type < 12 || type > 21)
        return;  // no game action
    // A line time or speed of 0 or less means no run (an arena that relays a missing time as 0
    // made the opponent's slip 0.000 s at 0.000 mph and the player its winner). Times are signed
    // microseconds: a reaction, a foul start and a disqualification may be negative, a car that
    // left before its lamps said go (a red light); refused as out of range, a red-lit opponent
    // lost its whole run and showed no foul.
    const double limit = type == 19 ? kMaxTrapSpeed : kMaxRaceSeconds;
    const bool result = type == 20 || type == 21;
    const bool signedTime = result || type == 12;
    const bool inRange = std::isfinite(scaled) && std::fabs(scaled) <= limit &&
                         (signedTime ? (result || scaled != 0.0f) : scaled > 0.0f);
    const int entrant = progressEntrant(slot);
    const std::size_t index = static_cast<std::size_t>(type - 12);
    const bool repeated = inRange && entrant >= 0 && _progressTaken[std::size_t(entrant)][index] != 0;
    const char* refusal = !inRange ? "out of range" : entrant < 0 ? "not from the opponent" : repeated ? "sent twice" : nullptr;
    if (refusal) {
        // A line repeated over and over is told once a run.
        const bool told = repeated && _progressTaken[std::size_t(entrant)][index] == 2;
        if (repeated)
            _progressTaken[std::size_t(entrant)][index] = 2;
        if (!told)
            LogStampedMessage(formatText("Race message %u for slot %d %s (%d), ignored", unsigned(type), int(slot), refusal, value),
                              LogLevel::kError);
        return;
    }
    _progressTaken[std::size_t(entrant)][index] = 1;
    // The run's lines are taken in the order its times follow from each other, whatever the
    // order the arena relays them in: every line after the start counts from the start line, and
    // the finish from the speed trap's entry. One that comes before those waits for them here;
    // passed on at once, the opponent's eight lines relayed at once in reverse order were each
    // refused as coming before its start was timed, and its whole run was lost.
    if (!progressReady(entrant, type)) {
        _progressHeld[std::size_t(entrant)][index] = {true, slot, value};
        return;
    }
    takeProgress(type, slot, value);
    // What waited for this line follows it, in the run's own order.
    for (bool released = true; released;) {
        released = false;
        for (std::uint16_t held = 12; held <= 21; ++held) {
            HeldProgress& wait = _progressHeld[std::size_t(entrant)][std::size_t(held - 12)];
            if (!wait.waiting || !progressReady(entrant, held))
                continue;
            wait.waiting = false;
            takeProgress(held, wait.slot, wait.value);
            released = true;
        }
    }
}

bool NetworkRace::progressReady(int entrant, std::uint16_t type) const {
    // A line counts as passed on once it has gone on to the race, not while it waits here itself.
    const auto passed = [&](std::uint16_t line) {
        const std::size_t i = std::size_t(line - 12);
        return _progressTaken[std::size_t(entrant)][i] != 0 && !_progressHeld[std::size_t(entrant)][i].waiting;
    };
    if (type >= 13 && type <= 17)
        return passed(12);
    if (type == 18)
        return passed(12) && passed(17);
    return true;  // the start line, the trap speed (never taken) and the results stand alone
}

void NetworkRace::takeProgress(std::uint16_t type, std::int16_t slot, std::int32_t value) {
    static const std::uint16_t kLineCodes[] = {5, 7, 8, 10, 11, 12, 13};
    std::uint16_t messageType = 8;
    std::uint16_t code = 17;
    const float scaled = static_cast<float>(value * (type == 19 ? 0.001 : 0.000001));
    if (type >= 12 && type <= 18) {
        code = kLineCodes[type - 12];
    } else if (type == 20 || type == 21) {
        messageType = 4;
        code = type == 20 ? 1 : 0;
    }
    const int lane = _game ? _game->laneOfSlot(slot) : -1;
    // The local lane is timed here: a message naming the local player's slot would overwrite its
    // own times with the arena's copy.
    if ((lane == 0 || lane == 1) && _game->isLocalSlot(slot))
        return;
    // Every message about a lane names lane 0 or 1 of the race on the strip; anything else has
    // nowhere to go, and the log says what was lost. A time of a run whose race has been judged
    // (its results decided, or that race gone from the strip for the next) is refused for that:
    // let through, a finish relayed after the results landed in the next race, whose lane had no
    // start ("came before its start was timed"), and the slip kept the judgement made without it.
    const std::uintptr_t onStrip = _game ? _game->raceOnStrip() : 0;
    const bool judged = _game && ((type != 12 && _wait.runRace != 0 && onStrip != _wait.runRace) || _game->raceJudged());
    const char* lost = !_game || (!_game->racesOnStrip() && !judged) ? "with no race on the strip timing it"
                       : judged                                    ? "after the race was judged"
                       : lane != 0 && lane != 1                     ? "for no lane of the race on the strip"
                                                                    : nullptr;
    if (lost) {
        LogStampedMessage(formatText("Race message %u for slot %d came %s (%d), ignored", unsigned(type), int(slot), lost, value),
                          LogLevel::kError);
        // The player sees results that stand without the opponent's finish or result: he is told.
        if (judged && (type == 18 || type == 20 || type == 21) && !_wait.lateResultTold) {
            _wait.lateResultTold = true;
            _game->tellPlayer(type == 18 ? "The opponent's finish came after the race was judged: the results stand without it."
                                         : "The opponent's result came after the race was judged: the results stand without it.");
        }
        return;
    }
    if (type == 12)
        _wait.runRace = onStrip;
    // The opponent's run is judged by its game: its finish, its foul start or its disqualification.
    if (type == 18 || type == 20 || type == 21) {
        _wait.opponentJudged = true;
        _wait.start = false;  // an opponent out before the start is not waited for
    }
    if (type == 20) {
        postFoulStart(lane, scaled);
        return;
    }
    postRace(messageType, code, lane, scaled, 0);
    // A start before the lamps said go is a red light, whether or not the opponent's game also
    // relays its foul start: judged as one here too (the first foul start of a race counts, so
    // a foul start relayed after it is the same foul).
    if (type == 12 && scaled < 0.0f) {
        _wait.opponentJudged = true;
        postFoulStart(lane, scaled);
    }
}

void NetworkRace::postFoulStart(int lane, float value) {
    // The arena relays the opponent's run as its trees start, before the ambers of its lane light
    // here: a foul start taken then lit the lane red at once, its ambers never lit, and the run
    // held for them (its start line and every time after it) was lost. It waits for the ambers.
    if (_game && _game->laneAwaitsAmbers(lane)) {
        if (_wait.foulLane < 0) {
            _wait.foulLane = lane;
            _wait.foulValue = value;
        }
        return;
    }
    postRace(4, 1, lane, value, 0);
}

int NetworkRace::progressEntrant(std::int16_t slot) const {
    if (state.mode == 1)
        return slot == state.entrant[1].slot ? 1 : -1;
    if (state.mode == 2)
        return slot == state.entrant[0].slot ? 0 : slot == state.entrant[1].slot ? 1 : -1;
    return -1;
}

void NetworkRace::clearProgress() {
    // A line still waiting for the lines before it is lost with its run: the log says so.
    for (std::size_t entrant = 0; entrant < _progressHeld.size(); ++entrant)
        for (std::size_t i = 0; i < _progressHeld[entrant].size(); ++i)
            if (_progressHeld[entrant][i].waiting)
                LogStampedMessage(formatText("Race message %u for slot %d waited for its run's earlier lines, which never came (%d), "
                                             "ignored",
                                             unsigned(i + 12), int(_progressHeld[entrant][i].slot), _progressHeld[entrant][i].value),
                                  LogLevel::kError);
    for (auto& taken : _progressTaken)
        taken.fill(0);
    for (auto& held : _progressHeld)
        held.fill(HeldProgress());
    _wait = RunWait();
}

void NetworkRace::ProcessTreeLights(const std::uint8_t* packet, int length) {
    if (length < 28 || !_game)
        return;
    const std::int16_t slot = P::getI16(packet, 20);
    int lane = _game->laneOfSlot(slot);
    if (lane == -1)
        lane = _game->fallbackTreeLane(slot);
    else if (_game->isLocalSlot(slot))
        return;  // the local lamps are the local tree's own
    if (lane != 0 && lane != 1)
        return;
    std::uint32_t remote = P::getU32(packet, 24);
    std::uint32_t local = TreeLightsWord(_game->laneLamps(lane), lane);
    if (lane == 1) {
        remote >>= 16;
        local >>= 16;
    }
    if (progressEntrant(slot) >= 0)
        _wait.opponentPrestaged = (remote & 1u) != 0;
    const std::uint32_t differing = (remote ^ local) & 0x8043u;
    static const struct {
        std::uint32_t bit;
        std::uint16_t code;
    } kLamps[] = {{1u << 0, 0}, {1u << 1, 1}, {1u << 6, 7}};
    for (const auto& lamp : kLamps) {
        if (!(differing & lamp.bit))
            continue;
        const bool lit = (remote & lamp.bit) != 0;
        // Lamps going on, and the red lamp always, are shown at once; lamps going off wait.
        const int immediate = lit || lamp.code == 7 ? 1 : 0;
        postLamp(lamp.code, lane, lit, immediate);
    }
}

double NetworkRace::StartDelay(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0)
        return 0.0;
    return seconds > kMaxStartDelay ? kMaxStartDelay : seconds;
}

void NetworkRace::ProcessStartTree(std::int32_t startOffsetMs, std::int32_t opponentDeltaMs) {
    const double first = startOffsetMs * 0.001;
    const double second = first + opponentDeltaMs * 0.001;
    // The offset counts from now: a start whose moment has passed by the time it is handled (the
    // packet was late, the machine busy, a clock walked) starts at once, and a start never waits
    // longer than a tree delay can take; refused, it left the player staged with no tree.
    const double firstDelay = StartDelay(first);
    const double secondDelay = StartDelay(second);
    if (firstDelay != first || secondDelay != second)
        LogStampedMessage(formatText("ProcessStartTree start times %.3f s and %.3f s taken as %.3f s and %.3f s", first,
                                     second, firstDelay, secondDelay),
                          LogLevel::kError);
    if (_game)
        _game->startTree(firstDelay, secondDelay);
    _wait.start = false;
    heardFromOpponent();
    LogStampedMessage(formatText("ProcessStartTree startTimeOffset: %lu, opponent delta time: %lu",
                                 static_cast<unsigned long>(static_cast<std::uint32_t>(startOffsetMs)),
                                 static_cast<unsigned long>(static_cast<std::uint32_t>(opponentDeltaMs))),
                      LogLevel::kTraffic);
}

bool NetworkRace::waitsForOpponent() const {
    if (!isMultiplayerSession() || state.mode != 1)
        return false;
    // The start: the player staged (or pre-staged beside an opponent not yet pre-staged) and the
    // arena's start of the trees still to come. The results: the player's run judged here, the
    // opponent's by its game still to come.
    const bool start = _wait.start && (_wait.localStaged || (_wait.localPrestaged && !_wait.opponentPrestaged));
    return start || (_wait.localJudged && !_wait.opponentJudged && !(_game && _game->raceJudged()));
}

void NetworkRace::heardFromOpponent() {
    double now = 0.0;
    if (_game && _game->raceClock(now))
        _wait.heardAt = now;
}

void NetworkRace::checkOpponentSilence() {
    if (_wait.foulLane >= 0 && !(_game && _game->laneAwaitsAmbers(_wait.foulLane))) {
        const int lane = _wait.foulLane;
        _wait.foulLane = -1;
        postRace(4, 1, lane, _wait.foulValue, 0);
    }
    double now = 0.0;
    if (!_wait.start || !_game || !_game->raceClock(now))
        return;
    if (now < _wait.heardAt)  // a new race clock
        _wait.heardAt = now;
    if (now - _wait.heardAt <= kOpponentSilenceLimit)
        return;
    // The opponent's game would have put its player out long since, and told the arena: a game
    // that says nothing for longer is gone or stuck, and its lane is put out here. The player's
    // tree starts alone once his lane is staged, as beside any lane out of the race (its red lamp
    // lets a driver waiting at pre-stage for the other lane stage at once). Started while the car
    // stood pre-staged, the tree went green over a car that never left, and the lane was timed out.
    _wait.start = false;
    _wait.opponentJudged = true;
    const int lane = _game->laneOfSlot(state.entrant[1].slot);
    LogStampedMessage(formatText("The opponent's game sent nothing for %.0f s while the start waited on it: its lane is put out",
                                 now - _wait.heardAt),
                      LogLevel::kError);
    if (lane == 0 || lane == 1) {
        postRace(4, 0, lane, 0.0f, 1);
        _wait.startAlone = true;
        if (_wait.localStaged)
            startAlone();
    }
}

void NetworkRace::startAlone() {
    _wait.startAlone = false;
    LogStampedMessage("The player's tree starts alone beside the opponent put out", LogLevel::kError);
    if (_game)
        _game->startTree(0.0, 0.0);
}

std::int64_t NetworkRace::UpdateGameTime() {
    checkOpponentSilence();
    if (inArena()) {
        gameTimeStamp = NetTime(1000) + static_cast<std::int64_t>(NetManager::gClockOffset);
    } else {
        double seconds = 0.0;
        gameTimeStamp = _game && _game->raceClock(seconds) ? static_cast<std::int64_t>(std::trunc(seconds * 1000.0)) : 0;
    }
    return gameTimeStamp;
}

namespace {

Wocket* carStateLink() {
    Wocket* udp = FindWocket(NetManager::gArenaUdpSocket);
    if (!udp || NetManager::gArenaUdpSocket == 0 || udp->iProtState != kInArena)
        return nullptr;
    return dynamic_cast<ArenaClientVORNUDPProtocol*>(udp->protocol) ? udp : nullptr;
}

} // namespace

bool NetworkRace::canSendNetworkState() const {
    return state.mode == 1 && state.entrant[0].onTrack && carStateLink() != nullptr;
}

bool NetworkRace::SendNetworkState(const CarState& car) {
    if (!canSendNetworkState())
        return false;
    Wocket* udp = carStateLink();
    static_cast<ArenaClientVORNUDPProtocol*>(udp->protocol)->IssueCarStateUpdate(udp, car, gameTimeStamp);
    return true;
}

void NetworkRace::ProcessVORNXUpdatePacket(std::uint8_t* packet, int length) {
    if (length != 144)
        return;
    const std::int16_t slot = P::getI16(packet, 20);
    if (slot == -1) {
        LogStampedMessage("ProcessVORNXUpdatePacket: updating slotID, packet ignored", LogLevel::kTraffic);
        return;
    }
    if (!_game || _game->isLocalSlot(slot)) {
        LogStampedMessage("ProcessVORNXUpdatePacket: updating local competitor, packet ignored", LogLevel::kTraffic);
        return;
    }
    // Only the opponent the arena paired with this client moves the remote car: a state for any
    // other slot would drive it from a player who is not in the race.
    const bool opponent = (state.mode == 1 && slot == state.entrant[1].slot) ||
                          (state.mode == 2 && (slot == state.entrant[0].slot || slot == state.entrant[1].slot));
    if (!opponent)
        return;
    // The update's age in arena time: a stamp minutes away from now is no state of this race, and
    // one seconds ahead of the arena's time would be taken as the car's latest state, behind
    // which every true state that follows is refused as stale: the car froze where it was.
    std::int64_t age = 0;
    if (__builtin_sub_overflow(gameTimeStamp, P::getI64(packet, 24), &age) || double(age) > kMaxRaceSeconds * 1000.0 ||
        double(age) < -kMaxStateLeadMs) {
        LogStampedMessage(
            formatText("ProcessVORNXUpdatePacket: time stamp of slot %d out of range, packet ignored", int(slot)),
            LogLevel::kError);
        return;
    }
    double seconds = 0.0;
    if (_game->raceClock(seconds)) {
        const std::int64_t raceMs = static_cast<std::int64_t>(std::trunc(seconds * 1000.0));
        P::putI64(packet, 24, raceMs - age);
    }
    _game->recordNetworkSample(slot, packet, length);
}

bool NetworkRace::SendNewPlayer() {
    if (!inArena())
        return false;
    // Named before the announcement, so the lane list's lines about the player find its competitor.
    if (_game)
        _game->announceLocalPlayer(NetManager::gCustomerId);
    ArenaClientVORNProtocol::IssueNewPlayerMessage(_game ? _game->currentVehicle() : std::array<std::uint8_t, 16>{});
    state.entrant[0].slot = -1;
    return true;
}

bool NetworkRace::SendLaneSelection(int lane) {
    return inArena() && ArenaClientVORNProtocol::IssueLaneSelectionMessage(lane == 1 ? 1 : 0);
}

bool NetworkRace::SendEnterTrack() {
    state.entrant[0].onTrack = true;
    return inArena() && ArenaClientVORNProtocol::IssueEnterTrackMessage(announcedLane);
}

bool NetworkRace::SendExitTrack() {
    state.entrant[0].onTrack = false;
    return inArena() && ArenaClientVORNProtocol::IssueExitTrackMessage(announcedLane);
}

std::int32_t NetworkRace::EncodeTime(float seconds) {
    // Whole microseconds; a time past the 32-bit range keeps its low 32 bits.
    const double micro = std::trunc(static_cast<double>(seconds) * 1000000.0 + 0.01);
    if (!(std::fabs(micro) < 9.2e18))
        return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(micro)));
}

std::int32_t NetworkRace::EncodeSpeed(float mph) {
    const double milli = std::trunc(static_cast<double>(mph) * 1000.0 + 0.01);
    if (!(std::fabs(milli) < 9.2e18))
        return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(milli)));
}

std::uint32_t NetworkRace::TreeLightsWord(unsigned laneLamps, int lane) {
    const std::uint32_t half = (laneLamps & 0x43u) | 0x8000u;
    return lane == 1 ? half << 16 : half;
}

void NetworkRace::SendBurnoutComplete(float seconds) {
    state.phase = 16;
    // From here the start waits on the arena, which starts both trees once both lanes are staged.
    _wait.start = true;
    heardFromOpponent();
    if (_game)
        _game->armTree();
    if (inArena() && ArenaClientVORNProtocol::IssueRaceControlTimerPacket(5, EncodeTime(seconds)))
        LogStampedMessage("SendBurnoutComplete message", LogLevel::kTraffic);
}

void NetworkRace::SendPrestaged(float seconds) {
    if (state.phase < 16) {
        LogStampedMessage("Ignored SendPrestaged message, not in BurnoutComplete mode", LogLevel::kTraffic);
        return;
    }
    _wait.localPrestaged = true;
    heardFromOpponent();  // the player moved on: the opponent's game counts afresh
    if (inArena() && ArenaClientVORNProtocol::IssueRaceControlTimerPacket(7, EncodeTime(seconds)))
        LogStampedMessage("SendPrestaged message", LogLevel::kTraffic);
}

void NetworkRace::SendStaged(float seconds) {
    if (state.phase < 16) {
        LogStampedMessage("Ignored SendStaged message, not in BurnoutComplete mode", LogLevel::kTraffic);
        return;
    }
    _wait.localStaged = true;
    heardFromOpponent();
    if (_wait.startAlone)
        startAlone();
    if (inArena() && ArenaClientVORNProtocol::IssueRaceControlTimerPacket(9, EncodeTime(seconds)))
        LogStampedMessage("SendStaged message", LogLevel::kTraffic);
}

void NetworkRace::SendTreeLights(unsigned laneLamps, int lane) {
    const std::uint32_t word = TreeLightsWord(laneLamps, lane);
    if (inArena() && ArenaClientVORNProtocol::IssueRaceControlTimerPacket(10, static_cast<std::int32_t>(word)))
        LogStampedMessage(formatText("SendTreeLights message %08X", word), LogLevel::kTraffic);
}

void NetworkRace::sendLine(const char* name, std::uint16_t type, float time, float current, float previous) {
    if (inArena() && ArenaClientVORNProtocol::IssueRaceControlTimerPacket(type, EncodeTime(time)))
        LogStampedMessage(formatText("%s message time %07.3f currtime %07.3f prevtime %07.3f", name, static_cast<double>(time),
                                     static_cast<double>(current), static_cast<double>(previous)),
                          LogLevel::kTraffic);
}

void NetworkRace::Send0ft(float reaction, float current, float previous) { sendLine("Send0ft", 12, reaction, current, previous); }
void NetworkRace::Send60ft(float time, float current, float previous) { sendLine("Send60ft", 13, time, current, previous); }
void NetworkRace::Send330ft(float time, float current, float previous) { sendLine("Send330ft", 14, time, current, previous); }
void NetworkRace::Send660ft(float time, float current, float previous) { sendLine("Send660ft", 15, time, current, previous); }
void NetworkRace::Send1000ft(float time, float current, float previous) { sendLine("Send1000ft", 16, time, current, previous); }
void NetworkRace::Send1260ft(float time, float current, float previous) { sendLine("Send1260ft", 17, time, current, previous); }
void NetworkRace::Send1320ft(float time, float current, float previous) {
    _wait.localJudged = true;
    sendLine("Send1320ft", 18, time, current, previous);
}

void NetworkRace::SendMPH(float speed, float current, float previous) {
    if (inArena() && ArenaClientVORNProtocol::IssueRaceControlTimerPacket(19, EncodeSpeed(speed)))
        LogStampedMessage(formatText("SendMPH message speed %07.3f currtime %07.3f prevtime %07.3f", static_cast<double>(speed),
                                     static_cast<double>(current), static_cast<double>(previous)),
                          LogLevel::kTraffic);
}

void NetworkRace::SendFoulStart(float seconds) {
    _wait.localJudged = true;
    const std::int32_t value = EncodeTime(seconds);
    if (inArena() && ArenaClientVORNProtocol::IssueRaceControlTimerPacket(20, value))
        LogStampedMessage(formatText("SendFoulStart message, R/T= %d", value), LogLevel::kTraffic);
}

void NetworkRace::SendDQ(float seconds) {
    _wait.localJudged = true;
    if (inArena() && ArenaClientVORNProtocol::IssueRaceControlTimerPacket(21, EncodeTime(seconds)))
        LogStampedMessage("SendDQ message", LogLevel::kTraffic);
}

// Race control's refusals share the level of the network race's own (a relayed time ignored).
void NetworkRace::logRefusal(const std::string& line) { LogStampedMessage(line, LogLevel::kError); }

} // namespace VykOnline
