#pragma once
// The test peer's hub, chat and arena servers, written from the protocols. Each listens on a
// loopback port, runs its side of the dialogue as the client's lines and packets arrive, and
// records what it received. The test's loop polls them (poll), so everything runs on the test's
// thread with bounded waits.

#include "online/hub_cipher.h"
#include "support/online_peer/peer_socket.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace VykTest::OnlinePeer {

// A packet of the arena framing, as bytes.
std::string framePacket(int length, std::uint8_t kind, std::uint8_t packetClass, std::uint16_t type, std::int64_t time,
                        std::int32_t negatedOffset);
// Takes the complete frames off the front of `buffer`.
std::vector<std::string> takeFrames(std::string& buffer);

class FakeHub {
public:
    FakeHub(const VykOnline::AccountKey& key, std::string customerId, std::string password);

    int port() const { return _listener.port(); }
    bool poll(int milliseconds);
    // Sends a line (a newline is added) to every connected client.
    void push(const std::string& line);
    void pushRaw(const std::string& bytes);
    void closeAll() { _listener.closeAll(); }
    // A slow link: every line reaches the client `milliseconds` late.
    void setLag(int milliseconds) { _listener.lagMs = milliseconds; }
    // Whether a client connected and every client's connection has since been closed.
    bool clientsGone();

    // Script.
    std::vector<std::string> arenaLines;   // sent after "Ready For Arena List"
    std::string cookie = "VORNXClient1.5";
    int chatPort = 0;
    std::string chatChannel = "Main:0";
    std::map<std::string, int> arenaPorts;  // reserved session -> arena port

    // What arrived: every line, and the plain password blocks.
    std::vector<std::string> lines;
    std::vector<std::string> passwordBlocks;
    bool authenticated = false;

private:
    void handleLine(PeerConnection& connection, const std::string& line);
    void sendEnciphered(PeerConnection& connection, const std::string& text);

    PeerListener _listener;
    VykOnline::AccountKey _key;
    std::string _customerId;
    std::string _password;
    std::map<int, int> _stage;  // connection fd -> 0 greeting sent, 1 id taken, 2 password lines
    std::string _passwordLines;
    std::size_t _greeted = 0;
};

class FakeChat {
public:
    FakeChat();
    int port() const { return _listener.port(); }
    bool poll(int milliseconds);

    std::int32_t channelValue = 7;
    std::vector<std::string> joins;      // texts of the join commands
    std::vector<std::string> lines;      // texts of the channel lines
    std::vector<std::string> versionAnswers;

private:
    PeerListener _listener;
    std::size_t _greeted = 0;
};

class FakeArena {
public:
    // `arenaOffset`: ms the arena's clock runs ahead of the client's; `deltas`: the clock
    // synchronisation packets' deltas, the last one final.
    FakeArena(std::int32_t arenaOffset, std::vector<std::int32_t> deltas);
    int port() const { return _listener.port(); }
    bool poll(int milliseconds);
    bool inArena() const { return _stage >= 4; }
    // A slow link: every packet over TCP reaches the client `milliseconds` late.
    void setLag(int milliseconds) { _listener.lagMs = milliseconds; }

    // A game packet from the arena: length, class, type, slot at 20; `fill` writes the payload.
    std::string gamePacket(int length, std::uint8_t packetClass, std::uint16_t type, std::int16_t slot) const;
    void send(const std::string& packet);
    std::int64_t arenaTime() const;

    // The scripted opponent of a one-to-one race, in slot `slot`. When the client's player enters
    // the track, the arena answers with Ignition, which lets the client's run begin. When the
    // client reports its lane staged (race-progress type 9), the arena starts both trees `startDelayMs` later
    // (StartTree, the opponent `opponentDeltaMs` after the client) and plays the opponent's run:
    // its car states over TCP in its slot, stamped in arena time `stateStepMs` apart, then its
    // race-progress messages (type, value) in order.
    struct OpponentRun {
        std::int16_t slot = 1;
        std::int32_t startDelayMs = 500;
        std::int32_t opponentDeltaMs = 0;
        int carStates = 3;
        std::int32_t stateStepMs = 100;
        float speed = 40.0f;  // ft/s along the strip
        // The opponent stages first: when the client reports its burnout complete, the arena
        // relays the opponent's pre-stage and stage lamps (TreeLights), so the client's driver
        // sees the other lane staged before it stages its own.
        bool stagesFirst = false;
        // The opponent enters the track while the client does its burnout: the arena sends the
        // opponent's Ignition too, once, when the client reports its burnout complete.
        bool ignitesDuringBurnout = false;
        std::vector<std::pair<std::uint16_t, std::int32_t>> progress;
        // Another competitor of the event, racing in another pairing than the client's: the arena
        // relays its race-progress messages (tree lights, line times) in its own slot right after
        // the opponent's, and again on relayBystander().
        std::int16_t bystanderSlot = -1;  // -1: none
        std::vector<std::pair<std::uint16_t, std::int32_t>> bystanderProgress;
        // A last car state puts the opponent's car at rest off the strip on its side, 1,500 ft down.
        bool endsStopped = false;
        // The opponent's game never stages and then says nothing: no lamps, no start of the trees.
        bool neverStages = false;
    };
    void scriptOpponent(OpponentRun run);
    bool opponentStarted() const { return _opponentStarted; }
    void relayBystander();
    // Relays race-progress messages (type, value) of the opponent at once.
    void relayOpponentProgress(const std::vector<std::pair<std::uint16_t, std::int32_t>>& progress);

    std::vector<std::string> received;    // game packets from the client over TCP, in order
    std::vector<std::string> datagrams;   // packets over UDP
    // ft along the strip: the farthest the client's car states put its car before the arena
    // started the race (its burnout and backing up); -1e9 before any car state.
    float farthestBeforeStart = -1e9f;
    std::string versionAnswer;
    std::string clientSync;

private:
    void handlePacket(PeerConnection& connection, const std::string& packet);
    void noteCarState(const std::string& packet);
    void playOpponent(PeerConnection& connection);
    void stageOpponent(PeerConnection& connection);
    // The race-progress messages (type, value) in `slot`, as one send.
    std::string progressMessages(std::int16_t slot, const std::vector<std::pair<std::uint16_t, std::int32_t>>& progress) const;
    // The opponent's car state stamped `at` in arena time, `distance` ft down the strip at
    // `speed` ft/s.
    std::string opponentState(std::int64_t at, float distance, float speed) const;

    PeerListener _listener;
    std::int32_t _offset;
    std::vector<std::int32_t> _deltas;
    std::size_t _nextDelta = 0;
    int _stage = 0;  // 0 VERS sent, 1 SYNC sent, 2 echo received, 3 synchronising, 4 in arena
    std::size_t _greeted = 0;
    OpponentRun _opponent;
    bool _opponentScripted = false;
    bool _opponentStarted = false;
    bool _opponentStaged = false;
    bool _opponentIgnited = false;
};

} // namespace VykTest::OnlinePeer
