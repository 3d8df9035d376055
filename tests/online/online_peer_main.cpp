// online_test_peer: the on-line client's test peer as a program of its own, for whole-program
// runs of the game. It serves the web site (HTTPS under a test certificate authority), the hub,
// the chat server and the arena on loopback ports and plays one scripted event:
//
//   log-in with the account "racer1" -> an event table of one novice match race ->
//   the reservation (the player and the scripted opponent "rival" appear in the pit lane) ->
//   the player's vehicle selection from the event lobby (both are moved to the racing lanes) ->
//   the arena's race session a few seconds later (the opponent's NewPlayer, the lane the
//   player is given and then forced to, the opponent's entry on the track) -> Ignition, which
//   answers the player's own entry on the track -> the opponent's run when the player's lane is
//   staged (or put out before it staged: its DQ) -> the player's elapsed time (both times then go to the lobby's speedcast) ->
//   the player's exit from the track once the game shows its results -> the event over: the hub
//   takes both off the racing lanes, ends the event's dialogue (EXIT_EVENT) and gives the arena
//   up -> the player's leaving, whose new reservation of the arena the hub refuses ("No Such Arena").
//
// Usage: online_test_peer <folder> [--seconds <limit>] [--session-delay <seconds>] [--until <stage>]
//                         [--web stalled|plain-auth|refuses] [--hub keeps-lanes|drops-in-run|drops-in-lobby|opponent-late]
//                         [--arena walks-clock|ignites-opponent|starts-late|finishes-late|red-lights|opponent-never-stages] [--lag <ms>]
//                         [--class 4|5|6] [--skill 1|2|3] [--event single]
// The ports and the authority's certificate file are written to <folder>/peer_ports.txt (and to
// standard output) as "<name> <value>" lines once everything listens; what the peer received is
// written to <folder>/peer_record.txt when it stops, with the farthest down the strip (ft) the
// player's car states put the car before the arena started the race. It stops by itself once its last stage is
// done and the game has closed its hub connection (exit 0); on SIGTERM (a test whose game has
// ended) it first takes in what the game sent before it went, and then exits 0 when its last
// stage was done, else 2. With --seconds it also stops at that time limit (exit 2); without, the
// hub stays up for as long as the game runs, whatever the pace of the game against the clock.
// The last stage is the speedcast unless --until names another (reserved, racing-lanes, session,
// ignition, exit-track, left, relogged). With --web stalled the web site takes connections and never
// answers; the peer is then done once the game has given a held connection up; with --web
// plain-auth the root reply names the account page by a plain http address; with --web refuses
// the account page answers every log-in with the reason "Unknown account or password". With --hub
// keeps-lanes the hub never takes the players off the racing lanes after the race; with --hub
// drops-in-run it closes its connection to the game once the opponent has started (the arena
// plays on, and the stages after the opponent's start need no hub); with --hub drops-in-lobby it
// closes its connection to the game once the player's vehicle selection comes from the event
// lobby, and its last stage (relogged) is the player's log-in over a new hub connection. With --arena
// walks-clock the arena follows its race session with forty packets, each stamped 0.5 s earlier
// than the one before, before its true stamps return; with --arena ignites-opponent the arena also sends
// the opponent's Ignition when the player's burnout is complete; with --arena starts-late its
// StartTree names a start 500 ms before the packet is sent; with --arena finishes-late the
// opponent's car states end at rest off the strip on its side, 1,500 ft down, and its relayed run
// stops at its 1000-ft time: its speed-trap time and an elapsed time of 26.9 s come 20 s after the
// player's elapsed time, when the player's car has stopped (at about 27 s from the start: the
// scripted game time goes no faster than the peer's clock), before the speedcast, and its trap
// speed a second after the game told that the player's car left the track. With --skill the event is
// of that lobby skill level (1 Professional, 2 novice, the default, 3 Arcade). With --hub opponent-late
// the hub moves the opponent to its racing lane a second after the player; with --arena red-lights
// the opponent leaves 21 ms before its green (its red lamp, a reaction and foul start of -21 ms);
// with --arena opponent-never-stages the opponent's game says nothing once the player is on the track
// (no lamps, no start of the trees, its run never relayed);
// with --lag every hub line and arena packet over TCP reaches the game that many ms late. With --event single the event is
// a single event of three: a third competitor "quill" waits in the pit lane too, the hub makes the
// player the event's owner, marks it ready on its READY and starts the event on its START_EVENT
// (the racing lanes as above, then PresentTuningHUD); the arena announces quill before the
// opponent and relays quill's own race (its lamps, a foul start and its line times, in its slot)
// with the opponent's run and again once the player's run is timed. Nothing but loopback is used.
#include "support/online_peer/fake_servers.h"
#include "support/online_peer/fake_web_site.h"

#include "online/arena_packet.h"
#include "online/hub_cipher.h"
#include "online/net_clock.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace VykTest::OnlinePeer;
namespace P = VykOnline::ArenaPacket;
using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stopRequested = 0;  // SIGTERM came: finish up and stop

const VykOnline::AccountKey kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
constexpr const char* kCustomer = "racer1";
constexpr const char* kPassword = "s3cret";
constexpr const char* kOpponent = "rival";
constexpr const char* kBystander = "quill";  // the single event's third competitor, in another pairing
constexpr std::int16_t kBystanderSlot = 2;
constexpr const char* kSession = "7";
constexpr double kOpponentElapsed = 6.9;  // s, the opponent's scripted run
constexpr double kLateElapsed = 26.9;     // s, the opponent's run with --arena finishes-late
constexpr double kLateAfterOwnFinish = 20.0;  // s after the player's elapsed time, that finish comes

struct Options {
    std::string folder;
    double seconds = 0.0;  // 0: no time limit
    double sessionDelay = 6.0;
    int lastStage = 6;  // the stage after which the peer is done
    bool stalledWeb = false;
    bool plainAuthPage = false;  // the root reply's AuthenticateUrl is http, not https
    bool refusedAuth = false;    // the account page refuses the password with its own reason
    bool hubKeepsLanes = false;
    bool hubDropsInRun = false;
    bool hubDropsInLobby = false;
    bool arenaWalksClock = false;
    bool arenaIgnitesOpponent = false;
    bool arenaStartsLate = false;  // the StartTree's start lies 500 ms in the past as it is sent
    bool arenaFinishesLate = false;  // the opponent's finish comes after the player's car is at rest
    bool singleEvent = false;
    bool hubMovesOpponentLate = false;  // the opponent's racing lane a second after the player's
    bool arenaRedLights = false;        // the opponent leaves on a red light
    bool arenaOpponentNeverStages = false;  // the opponent's game goes silent before it stages
    int lagMs = 0;                      // every hub line and arena packet this late
    int classId = 6;  // the event's class: 4 top fuel dragster, 5 funny car, 6 pro stock car
    int skillLevel = 2;  // the event's skill: 1 Professional, 2 novice, 3 Arcade
};

// The stages --until may name, by the stage number reached after them.
int stageNamed(const std::string& name) {
    if (name == "reserved")
        return 1;
    if (name == "racing-lanes")
        return 2;
    if (name == "session")
        return 3;
    if (name == "ignition")
        return 4;
    if (name == "speedcast")
        return 6;
    if (name == "exit-track")
        return 7;
    if (name == "left")
        return 9;
    if (name == "relogged")
        return 11;
    return -1;
}

bool parse(int argc, char** argv, Options& options) {
    if (argc < 2)
        return false;
    options.folder = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--until") {
            options.lastStage = stageNamed(argv[i + 1]);
            if (options.lastStage < 0)
                return false;
            continue;
        }
        const std::string word = argv[i + 1];
        if (name == "--event" && word == "single") {
            options.singleEvent = true;
            continue;
        }
        if (name == "--arena" && word == "ignites-opponent") {
            options.arenaIgnitesOpponent = true;
            continue;
        }
        if (name == "--arena" && word == "starts-late") {
            options.arenaStartsLate = true;
            continue;
        }
        if (name == "--arena" && word == "finishes-late") {
            options.arenaFinishesLate = true;
            continue;
        }
        if (name == "--hub" && word == "opponent-late") {
            options.hubMovesOpponentLate = true;
            continue;
        }
        if (name == "--arena" && word == "opponent-never-stages") {
            options.arenaOpponentNeverStages = true;
            continue;
        }
        if (name == "--arena" && word == "red-lights") {
            options.arenaRedLights = true;
            continue;
        }
        if (name == "--hub" && word == "drops-in-run") {
            options.hubDropsInRun = true;
            continue;
        }
        if (name == "--hub" && word == "drops-in-lobby") {
            options.hubDropsInLobby = true;
            continue;
        }
        if (name == "--web" && word == "plain-auth") {
            options.plainAuthPage = true;
            continue;
        }
        if (name == "--web" && word == "refuses") {
            options.refusedAuth = true;
            continue;
        }
        if (name == "--web" || name == "--hub" || name == "--arena") {
            bool& flag = name == "--web" ? options.stalledWeb : name == "--hub" ? options.hubKeepsLanes : options.arenaWalksClock;
            const char* expected = name == "--web" ? "stalled" : name == "--hub" ? "keeps-lanes" : "walks-clock";
            if (word != expected)
                return false;
            flag = true;
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(argv[i + 1], &end);
        if (end == argv[i + 1] || *end != '\0' || value < 0.0)
            return false;
        if (name == "--seconds")
            options.seconds = std::min(value, 900.0);
        else if (name == "--class" && value >= 4.0 && value <= 6.0)
            options.classId = static_cast<int>(value);
        else if (name == "--skill" && value >= 1.0 && value <= 3.0)
            options.skillLevel = static_cast<int>(value);
        else if (name == "--session-delay")
            options.sessionDelay = std::min(value, 120.0);
        else if (name == "--lag")
            options.lagMs = static_cast<int>(std::min(value, 5000.0));
        else
            return false;
    }
    return (argc % 2) == 0;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string typeOf(const std::string& packet) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(packet.data());
    return std::to_string(static_cast<unsigned>(p[5])) + "/" + std::to_string(P::getU16(p, 6));
}

class Peer {
public:
    explicit Peer(const Options& options)
        : _options(options), _site(options.folder), _hub(kKey, kCustomer, kPassword), _arena(39, {40, -5, 2}) {
        _site.setStalled(options.stalledWeb);
        _hub.chatPort = _chat.port();
        _hub.arenaPorts[kSession] = _arena.port();
        // One novice (skill 2: the player's car is driven through its run, or the skill --skill
        // names) match race (mode 1), or single event (mode 2), of pro stock cars (class 6, or the
        // class --class names) at venue 1.
        _hub.arenaLines = {std::string("SESSION_ID:") + kSession + " ARENA_NAME:Main Street OCCUPANCY:1 MAX_COMPETITORS:8 " +
                           "SKILL_LEVEL:" + std::to_string(options.skillLevel) + " EVENT_MODE:" +
                           (options.singleEvent ? "2" : "1") + " CLASS_ID:" +
                           std::to_string(options.classId) + " TRACK_DBID:00000001"};
        const std::string key = VykOnline::Base64Encode(std::string(kKey.begin(), kKey.end()));
        _site.setPage("/user/root", "<ROOT><OBJECT GAME=\"VORNX\"><PARAM NAME=\"HubAddress\" VALUE=\"127.0.0.1\"/>"
                                    "<PARAM NAME=\"HubPort\" VALUE=\"" + std::to_string(_hub.port()) + "\"/>"
                                    "<PARAM NAME=\"AuthenticateUrl\" VALUE=\"" + authenticatePage() + "\"/>"
                                    "</OBJECT></ROOT>");
        // The account page: its inputs are filled and posted back, and the same page answers with
        // the account key.
        _site.setPage("/auth", "<REPLY><PARAM NAME=" +
                                   std::string(options.refusedAuth ? "\"Error Reason\" VALUE=\"Unknown account or password"
                                                                   : "\"AcctNumber\" VALUE=\"" + key) +
                                   "\"/><input NAME=\"CUST_ID\"/><input NAME=\"CUST_PASSWD\"/></REPLY>");
        FakeArena::OpponentRun run;
        run.startDelayMs = options.arenaStartsLate ? -500 : 500;
        run.opponentDeltaMs = 0;
        run.carStates = 20;
        run.stagesFirst = true;
        run.ignitesDuringBurnout = options.arenaIgnitesOpponent;
        run.progress = {{10, static_cast<std::int32_t>(0x80030000u)}, {12, 450000},  {13, 1050000},
                        {14, 2900000},  {15, 4400000}, {16, 5700000}, {17, 6600000},
                        {18, static_cast<std::int32_t>(kOpponentElapsed * 1e6)}, {19, 205500}};
        run.neverStages = options.arenaOpponentNeverStages;
        if (options.arenaRedLights) {
            // Away 21 ms before its green: its red lamp, a negative reaction and foul start (signed
            // microseconds), and the rest of its run, timed from that start.
            run.progress = {{10, static_cast<std::int32_t>(0x80430000u)}, {12, -21000}, {20, -21000}, {13, 1050000},
                            {14, 2900000},  {15, 4400000}, {16, 5700000}, {17, 6600000},
                            {18, static_cast<std::int32_t>(kOpponentElapsed * 1e6)}, {19, 205500}};
        }
        if (options.arenaFinishesLate) {
            // Stopped off the strip, its run timed only to 1000 ft; the rest comes late.
            run.endsStopped = true;
            run.progress.resize(6);
        }
        if (options.singleEvent) {
            // The third competitor's own run: every lamp of both halves of its word lit (the red
            // one too), a foul start and its line times, none of them the player's or the opponent's.
            run.bystanderSlot = kBystanderSlot;
            run.bystanderProgress = {{10, static_cast<std::int32_t>(0x80438043u)}, {20, 77000}, {12, 777000},
                                     {13, 1777000}, {14, 3777000}, {15, 4777000}, {16, 5777000}, {17, 6777000},
                                     {18, 7777000}, {19, 177700}};
        }
        _arena.scriptOpponent(run);
        _hub.setLag(options.lagMs);
        _arena.setLag(options.lagMs);
    }

    std::string ports() const {
        std::ostringstream out;
        out << "web " << _site.port() << "\nhub " << _hub.port() << "\nchat " << _chat.port() << "\narena "
            << _arena.port() << "\nca " << _site.certificateFile() << "\ncustomer " << kCustomer << "\npassword "
            << kPassword << "\nsession " << kSession << "\n";
        return out.str();
    }

    // Runs the event; true when it reached its end (before the time limit, if one was given).
    bool run() {
        const Clock::time_point deadline = _start + std::chrono::milliseconds(static_cast<long>(_options.seconds * 1000.0));
        while (_options.seconds <= 0.0 || Clock::now() < deadline) {
            if (g_stopRequested != 0) {
                // What the game sent before it ended is still queued on the sockets.
                for (bool more = true; more;) {
                    const int stage = _stage;
                    more = _hub.poll(0);
                    more = _chat.poll(0) || more;
                    more = _arena.poll(0) || more;
                    step();
                    more = more || _stage != stage;
                }
                return (_options.stalledWeb && webGivenUp()) || _stage >= _options.lastStage;
            }
            _hub.poll(5);
            _chat.poll(0);
            _arena.poll(0);
            step();
            if (_options.stalledWeb && webGivenUp())
                return true;
            if (_stage >= _options.lastStage && _hub.clientsGone())
                return true;
        }
        return false;
    }

    std::string record() {
        std::ostringstream out;
        for (const std::string& note : _notes)
            out << "stage " << note << "\n";
        out << "authenticated " << (_hub.authenticated ? "yes" : "no") << "\n";
        // The client's commands in order; its enciphered password block is left out.
        static const char* const kCommands[] = {"Check Credit Record", "Request Arena List", "Ready For Arena List",
                                                "Request Chat Reservation", "RESERVE_ARENA=", "VEHICLE_SELECTION=",
                                                "STAGE=", "PITS=", "READY", "START_EVENT", "TUNING_COMPLETE",
                                                "CANCEL_RESERVATION"};
        for (const std::string& line : _hub.lines)
            if (std::any_of(std::begin(kCommands), std::end(kCommands), [&line](const char* c) { return startsWith(line, c); }))
                out << "hub " << line << "\n";
        for (const WebRequestRecord& request : _site.requests())
            out << "web " << request.method << " " << request.target << "\n";
        for (const std::string& join : _chat.joins)
            out << "chat join " << join << "\n";
        for (const std::string& packet : _arena.received) {
            out << "arena " << typeOf(packet);
            if (packet.size() >= 28 && packet[5] == 4)
                out << " " << P::getI32(reinterpret_cast<const std::uint8_t*>(packet.data()), 24);
            out << "\n";
        }
        out << "arena datagrams " << _arena.datagrams.size() << "\n";
        out << "arena farthest before start " << _arena.farthestBeforeStart << "\n";
        return out.str();
    }

private:
    // The account page's address in the root reply: the site's own, or its plain http form.
    std::string authenticatePage() const {
        const std::string page = _site.url("/auth");
        return _options.plainAuthPage && page.rfind("https:", 0) == 0 ? "http:" + page.substr(6) : page;
    }

    bool webGivenUp() {
        const std::vector<WebRequestRecord> requests = _site.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const WebRequestRecord& r) { return r.method == "STALLED-CLOSED"; });
    }

    double seconds(Clock::time_point since) const { return std::chrono::duration<double>(Clock::now() - since).count(); }

    void note(const std::string& what) {
        _notes.push_back(what);
        std::printf("peer %.1f s: %s\n", seconds(_start), what.c_str());
        std::fflush(stdout);
    }

    bool hubReceived(const char* prefix) const {
        return std::any_of(_hub.lines.begin(), _hub.lines.end(), [prefix](const std::string& l) { return startsWith(l, prefix); });
    }

    const std::string* arenaReceived(const char* type) const {
        for (const std::string& packet : _arena.received)
            if (typeOf(packet) == type)
                return &packet;
        return nullptr;
    }

    void step() {
        switch (_stage) {
        case 0:  // the reservation: the player and the opponent wait in the pit lane
            if (!hubReceived((std::string("RESERVE_ARENA=") + kCustomer + "," + kSession).c_str()))
                return;
            _hub.push(std::string("PITLANE ADD:") + kOpponent);
            _hub.push(std::string("PITLANE ADD:") + kCustomer);
            if (_options.singleEvent)
                _hub.push(std::string("PITLANE ADD:") + kBystander);
            note("reserved");
            ++_stage;
            return;
        case 1:  // the player's vehicle from the lobby: both go to the racing lanes
            if (_options.hubDropsInLobby) {
                if (!hubReceived("VEHICLE_SELECTION="))
                    return;
                _hub.closeAll();
                note("hub dropped in lobby");
                _stage = 10;
                return;
            }
            if (_options.singleEvent && !startedInSyncRoom())
                return;
            if (!hubReceived("VEHICLE_SELECTION="))
                return;
            _hub.push(std::string("LEFTRACINGLANE UPDATE:") + kCustomer);
            _opponentMoved = !_options.hubMovesOpponentLate;
            if (_opponentMoved)
                moveOpponent();
            if (_options.singleEvent)
                _hub.push("PresentTuningHUD");
            _movedAt = Clock::now();
            note("racing-lanes");
            ++_stage;
            return;
        case 2:  // the arena's race session, once the race has had time to load
            // With --hub opponent-late the opponent's racing lane comes a second after the player's.
            if (!_opponentMoved && seconds(_movedAt) >= 1.0) {
                _opponentMoved = true;
                moveOpponent();
                note("opponent moved late");
            }
            if (seconds(_movedAt) < _options.sessionDelay || !_arena.inArena() || !_opponentMoved)
                return;
            sendSession();
            note("session");
            if (_options.arenaWalksClock)
                walkClock();
            ++_stage;
            return;
        case 3:  // the player entered the track, which the arena answered with Ignition
            if (arenaReceived("2/12") != nullptr) {
                note("ignition");
                ++_stage;
            }
            return;
        case 4:
            if (_arena.opponentStarted()) {
                note("opponent started");
                if (_options.hubDropsInRun) {
                    _hub.closeAll();
                    note("hub dropped");
                }
                ++_stage;
            }
            return;
        case 5: {  // the player's elapsed time: both times go to the speedcast
            const std::string* elapsed = arenaReceived("4/18");
            if (elapsed == nullptr)
                return;
            if (_options.arenaFinishesLate) {
                if (_ownElapsedAt == Clock::time_point{})
                    _ownElapsedAt = Clock::now();
                if (seconds(_ownElapsedAt) < kLateAfterOwnFinish)
                    return;
                _arena.relayOpponentProgress({{17, 25500000}, {18, static_cast<std::int32_t>(kLateElapsed * 1e6)}});
                note("late finish");
            }
            const double own = P::getI32(reinterpret_cast<const std::uint8_t*>(elapsed->data()), 24) * 1e-6;
            // The other pairing's times come again once the player's run is timed.
            _arena.relayBystander();
            char line[64];
            std::snprintf(line, sizeof line, "LET %.3f %s", own, kCustomer);
            _hub.push(line);
            std::snprintf(line, sizeof line, "RET %.3f %s", _options.arenaFinishesLate ? kLateElapsed : kOpponentElapsed, kOpponent);
            _hub.push(line);
            note(std::string("speedcast ") + line);
            ++_stage;
            return;
        }
        case 6:  // the player's run is over: the game tells the arena that its car left the track
            if (arenaReceived("2/11") == nullptr)
                return;
            if (_options.arenaFinishesLate) {
                // A second after the results, when the race has long been judged and ended.
                if (_exitTrackAt == Clock::time_point{})
                    _exitTrackAt = Clock::now();
                if (seconds(_exitTrackAt) < 1.0)
                    return;
                _arena.relayOpponentProgress({{19, 45000}});
                note("trap speed after the race");
            }
            note("exit track");
            ++_stage;
            return;
        case 7:  // the event's one race is run: nobody holds a racing lane, the hub dialogue goes back
                 // to the lobby (where a reservation is answered) and the arena is given up
            if (_options.hubKeepsLanes) {
                note("lanes kept");
                ++_stage;
                return;
            }
            _hub.push(std::string("LEFTRACINGLANE DELETE:") + kCustomer);
            _hub.push(std::string("RIGHTRACINGLANE DELETE:") + kOpponent);
            _hub.push("EXIT_EVENT");
            _hub.arenaPorts.erase(kSession);
            note("lanes cleared");
            ++_stage;
            return;
        case 8:  // the player leaves the results and asks for the arena again, which the hub refuses
            if (std::count_if(_hub.lines.begin(), _hub.lines.end(), [](const std::string& l) {
                    return startsWith(l, (std::string("RESERVE_ARENA=") + kCustomer + "," + kSession).c_str());
                }) < 2)
                return;
            note("reservation refused");
            ++_stage;
            return;
        case 10:  // after the hub dropped the player in the lobby: the player logs in again
            if (std::count(_hub.lines.begin(), _hub.lines.end(), std::string("Check Credit Record")) < 2)
                return;
            note("logged in again");
            ++_stage;
            return;
        default:
            return;
        }
    }

    // The sync room, where the single event gathers its players: the player's READY marks the
    // player ready in the lane list and makes it, the event's only human, the event's owner; its
    // START_EVENT then starts the event. True once started.
    bool startedInSyncRoom() {
        if (!_markedReady && hubReceived("READY")) {
            _hub.push(std::string("PITLANE UPDATE:") + kCustomer + " STATUS:Ready");
            _hub.push("ENABLE_EVENT_OWNER");
            _markedReady = true;
            note("ready");
        }
        return _markedReady && hubReceived("START_EVENT");
    }

    // Packets of no other effect (race progress type 3 of the opponent), each stamped 0.5 s
    // earlier than the one before.
    void walkClock() {
        std::string walk;
        for (int i = 1; i <= 40; ++i) {
            std::string packet = _arena.gamePacket(28, 4, 3, 1);
            P::putI64(reinterpret_cast<std::uint8_t*>(packet.data()), 8, _arena.arenaTime() - 500 * i);
            walk += packet;
        }
        _arena.send(walk);
        note("clock walked");
    }

    void sendSession() {
        std::string mode = _arena.gamePacket(24, 2, 3, 0);
        P::putU16(reinterpret_cast<std::uint8_t*>(mode.data()), 22, 1);
        std::string opponent = _arena.gamePacket(60, 2, 1, 1);
        std::memcpy(opponent.data() + 46, kOpponent, std::strlen(kOpponent));
        if (_options.singleEvent) {
            // The third competitor is announced first: the player's opponent is the last one.
            std::string bystander = _arena.gamePacket(60, 2, 1, kBystanderSlot);
            std::memcpy(bystander.data() + 46, kBystander, std::strlen(kBystander));
            opponent = bystander + opponent;
        }
        std::string laneInfo = _arena.gamePacket(24, 2, 6, 0);    // no lane choice, the player on the left
        std::string laneForce = _arena.gamePacket(24, 2, 8, -1);  // the left lane, which opens the staging
        _arena.send(mode + _arena.gamePacket(32, 2, 4, 0) + opponent + laneInfo + laneForce + _arena.gamePacket(24, 2, 12, 1));
    }

    Options _options;
    Clock::time_point _start = Clock::now();
    FakeWebSite _site;
    FakeHub _hub;
    FakeChat _chat;
    FakeArena _arena;
    int _stage = 0;
    bool _opponentMoved = false;
    void moveOpponent() {
        _hub.push(std::string("RIGHTRACINGLANE UPDATE:") + kOpponent);
        _hub.push(std::string("LS ") + kCustomer + " 0 " + kOpponent + " 1");
    }
    bool _markedReady = false;
    Clock::time_point _movedAt;
    Clock::time_point _ownElapsedAt{};  // the player's elapsed time came (with --arena finishes-late)
    Clock::time_point _exitTrackAt{};   // the player's exit from the track came (with --arena finishes-late)
    std::vector<std::string> _notes;
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: online_test_peer <folder> [--seconds <limit>] [--session-delay <seconds>] [--until <stage>] "
                             "[--web stalled|plain-auth|refuses] [--hub keeps-lanes|opponent-late] [--arena walks-clock|ignites-opponent|starts-late|finishes-late|red-lights|opponent-never-stages] [--lag <ms>] [--class 4|5|6] [--skill 1|2|3] [--event single]\n");
        return 64;
    }
    try {
        // The arena's time stamps are calendar time, as the client's are.
        VykOnline::SeedNetClockFromSteadyClock();
        std::signal(SIGTERM, [](int) { g_stopRequested = 1; });
        Peer peer(options);
        const std::string ports = peer.ports();
        {
            std::ofstream file(options.folder + "/peer_ports.txt.part");
            file << ports;
        }
        // Renamed once complete, so a reader never sees half a file.
        if (std::rename((options.folder + "/peer_ports.txt.part").c_str(), (options.folder + "/peer_ports.txt").c_str()) != 0)
            return 3;
        std::fputs(ports.c_str(), stdout);
        std::fflush(stdout);
        const bool finished = peer.run();
        std::ofstream(options.folder + "/peer_record.txt") << peer.record();
        if (!finished)
            std::printf("peer: time limit reached\n");
        return finished ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "online_test_peer: %s\n", e.what());
        return 3;
    }
}
