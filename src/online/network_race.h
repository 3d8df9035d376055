#pragma once
// The networked race: the game side of the arena's race messages. NetworkRace keeps the session
// record (mode, phase, the two entrants of the pairing, the announced lane), turns the arena's
// session and race-progress messages into game actions and game messages, and sends the local
// player's own messages. Race control reaches the senders through its INetworkRace port, which
// NetworkRace implements and installs while the on-line client runs.
//
// What the race asks of the rest of the game (competitors, the tuning hub, the light tree, the
// race clock, the replay of a remote car) goes through NetworkRaceGame, which the application
// fills; without one those actions are skipped and the session record still follows the arena.
// Race-progress messages reach race control as category-16 messages on the message router.
//
// Session in mode 1 (the local player races one remote entrant), phase by phase:
//   Mode 1 -> 5, RaceSettings and Weather -> 7, NewPlayer of the opponent -> 9, LaneInfo -> 10,
//   LaneForce -> 11, EnterTrack of the opponent -> 12, local burnout complete -> 16 (prestaged
//   and staged go out from here), the race messages, RaceResults -> 3 or 7, NextRace -> 9 again
//   or mode 0 (the session is over).

#include "game/race/i_network_race.h"
#include "game/race/replay_recorder.h"
#include "online/arena_client_vorn_udp_protocol.h"

#include <array>
#include <cstdint>
#include <string>

namespace VykOnline {

// The car's network hook (VORNCar::sendNetworkState) sends through the networked race while on.
void installCarStateSender(bool on);
// What a car state update reports of a race car; takes (clears) the car's network event words.
CarState carStateOf(VykVORNX::VORNCar& car);

// The remote car's update of a 144-byte car state packet (its update time already on the race
// clock), as the replay of that car records it: bytes 32-100 and the event flags at 108.
// False for a packet of another length.
bool decodeCarStateUpdate(const std::uint8_t* packet, int length, VykVORNX::NetworkCarUpdate& update);

class NetworkRaceGame {
public:
    // A game that goes away is no longer the race's game, so nothing calls it afterwards (the
    // client's stop at program exit included).
    virtual ~NetworkRaceGame();
    // A NewPlayer for a slot: the network competitor (created, or renamed) and its remote car.
    virtual void newPlayer(std::int16_t /*slot*/, const std::string& /*name*/, const std::array<std::uint8_t, 16>& /*vehicle*/) {}
    // The on-line client stops: whatever the session made for its players goes.
    virtual void endSession() {}
    virtual void stopLocalRun() {}
    // The tuning hub: lane-choice box shown (true) or status text cleared (false), round title.
    virtual void showLaneChoice(bool /*choice*/) {}
    // The arena forced the lane: the local player's lane choice (and the settings' flag) ends.
    virtual void endLaneChoice() {}
    virtual void updateRoundTitle() {}
    // The local competitor takes the lane (0 left, 1 right); markerShown: the hub shows it.
    virtual void assignLane(int /*lane*/, bool /*markerShown*/) {}
    virtual void forceRunAction() {}
    // The local light tree: armed; both lanes' start times (s) and a lane without a competitor.
    virtual void armTree() {}
    virtual void startTree(double /*startSeconds*/, double /*opponentSeconds*/) {}
    // The lane of the competitor whose key is the slot; -1 when none.
    virtual int laneOfSlot(std::int16_t /*slot*/) { return -1; }
    // The lane a TreeLights message of a slot is about when the slot has no lane in this race:
    // decided by the race for a slot no competitor holds; -1 for a competitor racing in another
    // pairing, and when no race decides it.
    virtual int fallbackTreeLane(std::int16_t /*slot*/) { return -1; }
    virtual bool isLocalSlot(std::int16_t /*slot*/) { return false; }
    // The race on the strip still times its lanes: it is running and has not been judged and
    // ended. A lane's progress relayed after that has nowhere to go.
    virtual bool racesOnStrip() { return true; }
    // Which race is on the strip (0 none): a run's times belong to the race its start came in.
    virtual std::uintptr_t raceOnStrip() { return 0; }
    // The race on the strip has been judged (its results decided).
    virtual bool raceJudged() { return false; }
    // The local tree has the lane's start set and its ambers still to light (its delay running).
    virtual bool laneAwaitsAmbers(int /*lane*/) { return false; }
    // A line for the player to read (the chat box on show).
    virtual void tellPlayer(const std::string& /*text*/) {}
    // The local light-tree model's lamp bits of a lane (bit 0 prestage .. bit 6 red).
    virtual unsigned laneLamps(int /*lane*/) { return 0; }
    // The local player announced to the arena: the local competitor takes part and, with a
    // customer id, is named by it.
    virtual void announceLocalPlayer(const std::string& /*customerId*/) {}
    // The current vehicle's 16-byte identifier.
    virtual std::array<std::uint8_t, 16> currentVehicle() { return {}; }
    // The local car's tuning answer body (bytes 20..55 of the Tunes message); false when none.
    virtual bool tunes(std::array<std::uint8_t, 36>& /*body*/) { return false; }
    // The race clock (s); false when the race view has none.
    virtual bool raceClock(double& /*seconds*/) { return false; }
    // A remote car's state update for the replay of the slot's car (time re-timed, ms).
    virtual void recordNetworkSample(std::int16_t /*slot*/, const std::uint8_t* /*packet*/, int /*length*/) {}
};

struct NetworkRaceState {
    struct Entrant {
        bool onTrack = false;
        std::int16_t slot = 0;
        std::string name;  // at most 14 characters
        bool laneChoice = false;
        std::int32_t lane = 0;
    };
    std::int32_t mode = 0;
    std::int32_t phase = 0;
    std::int32_t continueEvent = 0;
    Entrant entrant[2];
};

class NetworkRace : public VykVORNX::INetworkRace {
public:
    static NetworkRace& instance();

    void setGame(NetworkRaceGame* game) { _game = game; }
    NetworkRaceGame* game() const { return _game; }
    void reset();

    NetworkRaceState state;
    std::int32_t announcedLane = 0;
    bool announcedLaneChoice = false;
    std::int64_t gameTimeStamp = 0;  // ms, set by UpdateGameTime first in every tick

    // Session handlers (class 2 and 3 of the race protocol).
    void ProcessNewPlayer(const std::uint8_t* packet, int length);
    void ProcessMode(const std::uint8_t* packet, int length);
    void ProcessRaceSettings(const std::uint8_t* packet, int length);
    void ProcessWeather();
    void ProcessMaintBudget();
    void ProcessLaneInfo(const std::uint8_t* packet, int length);
    void ProcessLaneForce(const std::uint8_t* packet, int length);
    void ProcessEnterTrack(const std::uint8_t* packet, int length);
    void ProcessExitTrack(const std::uint8_t* packet, int length);
    void ProcessRaceResults(const std::uint8_t* packet, int length);
    void ProcessNextRace();
    void ProcessGetTunes();
    void SendTimerInfo();

    // Race-progress handlers (class 4).
    void ProcessRaceProgress(std::uint16_t type, const std::uint8_t* packet, int length);
    void ProcessTreeLights(const std::uint8_t* packet, int length);
    // Starts the local tree: the local lane after the start offset (ms from now), the other lane
    // the opponent delta (ms) later, each delay as StartDelay takes it.
    void ProcessStartTree(std::int32_t startOffsetMs, std::int32_t opponentDeltaMs);
    // The longest tree delay (s) a start from the arena sets.
    static constexpr double kMaxStartDelay = 10.0;
    // A lane's tree delay (s) from its start time: a time already past (or no number) is 0, a
    // time beyond kMaxStartDelay is kMaxStartDelay.
    static double StartDelay(double seconds);

    // A rule of our own: the start waits on the opponent's game for at most this long (s of race
    // clock) without a word from it (its lamps, times or results, or the arena's start). Its own
    // game puts its player out after a minute behind at any one step, and it may take four steps
    // (ignition, burnout, staging, pre-stage) before its first lamp shows here: four of its
    // minutes, and half a minute more for the relay.
    static constexpr double kOpponentSilenceLimit = 4 * 60.0 + 30.0;
    // The race waits on the opponent's game (the start or the opponent's result), for the screen.
    bool waitsForOpponent() const override;
    // Once a tick: an opponent silent past kOpponentSilenceLimit while the start waits on it is put
    // out, and the player's tree starts alone.
    void checkOpponentSilence();

    // Car states.
    std::int64_t UpdateGameTime();
    // The session sends car states: mode 1, the local player on the track, the UDP link in the arena.
    bool canSendNetworkState() const;
    bool SendNetworkState(const CarState& car);
    void ProcessVORNXUpdatePacket(std::uint8_t* packet, int length);

    // Senders the game calls.
    bool SendNewPlayer();
    bool SendLaneSelection(int lane);
    bool SendEnterTrack();
    bool SendExitTrack();

    // INetworkRace.
    bool isMultiplayerSession() const override;
    // A beam crossing of the local car: its state goes out at once through the car's sender.
    void sendNetworkState(VykVORNX::VORNCar& car) override;
    void SendBurnoutComplete(float seconds) override;
    void SendPrestaged(float seconds) override;
    void SendStaged(float seconds) override;
    void SendTreeLights(unsigned laneLamps, int lane) override;
    void Send0ft(float reaction, float current, float previous) override;
    void Send60ft(float time, float current, float previous) override;
    void Send330ft(float time, float current, float previous) override;
    void Send660ft(float time, float current, float previous) override;
    void Send1000ft(float time, float current, float previous) override;
    void Send1260ft(float time, float current, float previous) override;
    void Send1320ft(float time, float current, float previous) override;
    void SendMPH(float speed, float current, float previous) override;
    void SendFoulStart(float seconds) override;
    void SendDQ(float seconds) override;
    void logRefusal(const std::string& line) override;

    // Encodings: microseconds of a time, thousandths of a mile per hour of a speed.
    static std::int32_t EncodeTime(float seconds);
    static std::int32_t EncodeSpeed(float mph);
    // The tree-lights word of a lane's lamp bits: prestage, stage and red, and bit 15.
    static std::uint32_t TreeLightsWord(unsigned laneLamps, int lane);

private:
    static bool inArena();
    void clearEntrants(bool names);
    void assignLocalLane(int lane, bool markerShown);
    void sendLine(const char* name, std::uint16_t type, float time, float current, float previous);
    int addressedEntrant(std::int16_t slot) const;
    // The entrant whose race-progress messages the slot's are: in mode 1 only the opponent
    // (entrant 1), in mode 2 either entrant; -1 for any other slot.
    int progressEntrant(std::int16_t slot) const;
    void clearProgress();
    // The entrant's line of the type may go on to the race: the lines its time follows from
    // (the start line; for the finish, the speed trap's entry too) have gone before it.
    bool progressReady(int entrant, std::uint16_t type) const;
    // A relayed line of the run, checked and waited for, goes on to the race on the strip.
    void takeProgress(std::uint16_t type, std::int16_t slot, std::int32_t value);

    NetworkRaceGame* _game = nullptr;
    // The race-progress types 12..21 of each entrant this run, each taken once: 0 not yet come,
    // 1 taken, 2 a repeat refused (and told) since.
    std::array<std::array<std::uint8_t, 10>, 2> _progressTaken{};
    // The race-progress lines of each entrant that came before the lines they follow from.
    struct HeldProgress {
        bool waiting = false;
        std::int16_t slot = 0;
        std::int32_t value = 0;
    };
    std::array<std::array<HeldProgress, 10>, 2> _progressHeld{};
    // What the run waits on the opponent's game for, this run.
    struct RunWait {
        bool start = false;  // the local burnout is complete and the arena's start still to come
        bool localPrestaged = false, localStaged = false, opponentPrestaged = false;
        bool localJudged = false;     // the player's finish or result went out
        bool opponentJudged = false;  // the opponent's finish or result came
        double heardAt = 0.0;         // race clock (s) of the last word from the opponent's side
        std::uintptr_t runRace = 0;   // the race the opponent's start line came in
        // The opponent's foul start, waiting for its lane's ambers here (lane -1: none).
        int foulLane = -1;
        float foulValue = 0.0f;
        bool lateResultTold = false;  // the player was told the opponent's result came too late
        bool startAlone = false;      // the opponent put out here: the player's staging starts his tree
    };
    // Posts the opponent's foul start (now, or once its lane's ambers light here).
    void postFoulStart(int lane, float value);
    RunWait _wait;
    void heardFromOpponent();
    void startAlone();
};

} // namespace VykOnline
