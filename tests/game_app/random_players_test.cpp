// Random players: whole races of the game, from the main menu by keys, with the player's keys
// drawn from a seed. Each seed draws the car's class (top fuel, funny car, pro stock), the
// skill (novice, Arcade, Professional), the game mode (Test Run, a single event, a season's first
// round, a season's bye, on line) and the keys: throttle, brake, steering, shifts, clutch, line lock, chute, the
// automatic shifter's and the ignition's keys, Pause (pressed again later) and Escape (its
// question answered No, by Enter, or Yes), each tapped or held, early, late or never; half the
// players start from a clean run of their skill's and class's keys and change it.
//
// A season's bye: the player loads a saved season (written by the test) from the main menu whose
// one event opens with its ladder, the class's computer driver the only other entrant, so the
// player's first ladder race has an empty lane; in the pits the player keeps the left lane or
// chooses the right one, and presses Stage. On line: the player logs in from the main menu's
// Multiplayer to the test peer program (online_test_peer), joins its one match race of the
// player's class and skill and stages from the pits; its arena relays the opponent's run (at
// times late, or its tree's start already past, or its ignition early, by the peer's --arena).
//
// The game runs in a child process of its own (a crash or a sanitizer report is one seed's
// finding), in a run folder linked to the built one, unpaced: its ticks wait for no real time.
// On line its ticks keep real time at most, as beside any program that keeps real time: the
// script's waits for the arena's answers count game time, which then never runs ahead of the
// arena's clock; nothing judges how fast the machine runs.
// After every tick the test looks at race control, the marshal, both lanes' cars and their slips,
// and holds what a player expects of every race:
//   - the results come within kRaceBound of race clock from the race's begin (Pause and the
//     exit question stop that clock), unless the player left the race; in a race of one lane
//     (a test run, a bye) from that lane's green, as nothing times a lane alone out: its player
//     may keep it waiting for good;
//   - every lane is judged on the results (won, timed or marked DQ) and its slip is written to
//     logs/TimeSlip.txt once;
//   - a lane is disqualified only for what its own car did: a computer's lane is never put out
//     while the player's car stayed on its own side of the centre line (a computer that never
//     moved is never red-lit or timed out), a car that stayed in its lane is never put out for
//     crossing it, a Test Run's lane is never timed out while its car waits on the strip or
//     once it has finished, and a lane alone (a bye, a test run) is never timed out at all: a car
//     that leaves the strip before its green is out for leaving it, not for keeping anyone
//     waiting;
//   - beside a player who stays on its own side, the computer's run is timed within its class's
//     figures;
//   - no number of the race or of a car is not finite;
//   - no car is reset or thrown onto its side or roof on the flat strip while nothing struck it
//     (the reset key R is never pressed);
//   - on line nothing stands the race: Pause and the exit question leave the race clock running
//     up to the results, and the opponent's lane, moved and judged by its own game, is never put
//     out by ours and shows on the results the run the arena relayed; who won follows both lanes'
//     runs (a lane marked out loses to a timed one, else the first over the line wins).
//
// A fixed set of seeds, each of which passes, runs with the suite. VYK_RANDOM_PLAYERS_SEEDS=N runs
// N fresh seeds (VYK_RANDOM_PLAYERS_FROM=S starts them at seed S instead of one drawn from the
// clock), and VYK_RANDOM_PLAYERS_SEED=S replays one; each failing seed is printed with its
// draw, what it broke, and the line that replays it. VYK_RANDOM_PLAYERS_MODE=bye or =online makes
// every seed a season's bye or an on-line race (its class, skill and keys as the seed draws them).
// VYK_RANDOM_PLAYERS_KEEP=1 keeps each run's folder (script.txt, the debug output in stderr.txt,
// logs/, and on line the arena's record peer_record.txt and the game's ClientLog.txt) to look at.
#include "e2e/game_script.h"
#include "e2e/saved_season_file.h"
#include "e2e/time_slip_log.h"
#include "core/win32_application_implementation.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_marshall.h"
#include "game/race/season.h"
#include "game/race/time_slip.h"
#include "game_app/game_entry.h"
#include "game_app/vornx_application.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using VykTest::TimedKey;

// ---- the rules' numbers
constexpr double kRaceAt = 13.0;        // s of script: Race pressed on the track screen
constexpr double kByeRaceAt = 7.0;      // s of script: Stage pressed in the pits of the saved season
constexpr double kOnlineRaceAt = 36.0;  // s of script: the first Stage on the on-line tuning hub
constexpr double kByeShare = 0.15;      // of the seeds: a season's bye
constexpr double kOnlineShare = 0.15;   // of the seeds: on line
constexpr double kKeysFrom = 14.0;      // s of script: the first random key
constexpr double kKeysSpan = 110.0;     // s of script over which random keys fall
constexpr double kOnlineShift = 24.5;   // s of script: on line the race begins this much later than a
                                        // single event's (the car at the line near 37.5 s, towed
                                        // there once the arena answers the tuning hub's Stage,
                                        // against 13.2 s): a player's keys keep their time to the
                                        // race's begin, so that a clean run stages as it does off
                                        // line
constexpr double kOnlineKeysFrom = kKeysFrom + kOnlineShift;  // s of script: on line, the first key
constexpr float kRaceBound = 240.0f;    // s of race clock from the race's begin to its results (in a
                                        // race of one lane, from its green)
constexpr double kAfterResults = 10.0;  // s of script watched after the results came up
constexpr double kAfterLeaving = 3.0;   // s of script watched after the player left the race
constexpr double kScriptCap = 400.0;    // s of script: the watch ends here whatever happens
constexpr double kAfterLastKey = 60.0;  // s of script watched after the last key of a player who
                                        // keeps the race waiting (a novice's car is driven to the
                                        // line meanwhile)
constexpr float kFinishLine = 1320.0f;  // ft
constexpr float kStripEnd = 2600.0f;    // ft: the flat asphalt, short of the sand trap
constexpr float kStripHalfWidth = 38.0f;  // ft from the centre line, inside the walls
constexpr float kOffStripAcross = 30.0f;  // ft from the centre line: a car farther out has left the
                                          // strip, which ends its run
constexpr float kResetJump = 30.0f;     // ft in one tick: more than any car runs in 1/60 s
constexpr float kThrownOver = 1.2f;     // rad of roll or pitch: on its side, roof or tail
constexpr float kHalfTrack = 3.5f;      // ft: a car whose centre comes this near the centre line
                                        // may have a wheel over it
constexpr float kCornerNear = 2.0f;     // ft from the strip's centre: a car turned across its lane
                                        // with a corner of its box this near may break its lane's
                                        // centre-line beam (1 ft from the centre), which meets the
                                        // car's body as the box only approximates it
constexpr float kContactAcross = 8.0f;  // ft between the cars' centres across the strip ...
constexpr float kContactAlong = 22.0f;  // ... and along it: the cars may touch
constexpr int kOnlineClockStands = 30;  // ticks the race clock may stand on line (a tick's rounding)
// The opponent's run as the test arena relays it (reaction, 60, 330, 660 and 1000 ft, elapsed
// time), as the results show it; with --arena finishes-late its elapsed time comes late.
const char* const kRelayedRun = "  0.450  1.050  2.900  4.400  5.700  6.900 ";
const char* const kRelayedLateRun = "  0.450  1.050  2.900  4.400  5.700 26.900 ";
// With --arena finishes-late the arena relays the elapsed time only once the player's own has
// come: beside a player not timed to the finish the opponent's run ends at its 1000 ft.
const char* const kRelayedRunTo1000 = "  0.450  1.050  2.900  4.400  5.700 --.--- ";

// A season's bye is a saved season loaded from the main menu whose event opens with its ladder:
// with the class's computer driver the only other entrant, the player's first ladder race has an
// empty lane. On line the player races the test arena's relayed opponent (online_test_peer).
enum class Mode { TestRun, SingleEvent, Season, SeasonBye, Online };
const char* const kModeNames[] = {"test run", "single event", "season", "season's bye", "on line"};
const char* const kSkillNames[] = {"novice", "arcade", "professional"};

struct ClassRow {
    const char* name;
    int buttonY;                    // the class's button on the class screen, window pixels
    float elapsedLow, elapsedHigh;  // s: the computer's run in its class's figures
    float speedLow, speedHigh;      // mph
};
const ClassRow kClasses[] = {
    {"top fuel", 198, 4.14f, 5.06f, 292.5f, 357.5f},
    {"funny car", 252, 4.45f, 5.45f, 279.0f, 341.0f},
    {"pro stock", 304, 6.21f, 7.59f, 180.9f, 221.1f},
};

// ---- the draw
struct RandomPlayer {
    std::uint64_t seed = 0;
    int vehicleClass = 0;  // index into kClasses
    int skill = 0;         // 0 novice, 1 arcade, 2 professional
    Mode mode = Mode::SingleEvent;
    bool cleanRunBase = false;
    const char* arena = "";  // on line: the test arena's way of relaying the opponent (online_test_peer --arena)
    bool rightLane = false;  // a season's bye: the player chose the right lane
    std::vector<TimedKey> keys;
    std::string describe() const {
        std::ostringstream out;
        out << "seed " << seed << ": " << kClasses[vehicleClass].name << ", " << kSkillNames[skill] << ", "
            << kModeNames[int(mode)] << (*arena != '\0' ? std::string(" (arena ") + arena + ")" : std::string())
            << (rightLane ? " in the right lane" : "") << (cleanRunBase ? ", from a clean run" : "") << ", " << keys.size() << " keys";
        return out.str();
    }
};

// Draws from the seed with the generator's own bits (the standard fixes mt19937_64's sequence;
// the library's distributions are not fixed, so none is used).
class Draw {
public:
    explicit Draw(std::uint64_t seed) : _bits(seed) {}
    double uniform(double low, double high) { return low + (high - low) * double(_bits() >> 11) * 0x1.0p-53; }
    int below(int n) { return int(_bits() % std::uint64_t(n)); }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }
    template <class T>
    const T& pick(const std::vector<std::pair<T, double>>& weighted) {
        double total = 0.0;
        for (const auto& [value, weight] : weighted)
            total += weight;
        double at = uniform(0.0, total);
        for (const auto& [value, weight] : weighted)
            if ((at -= weight) < 0.0)
                return value;
        return weighted.back().first;
    }

private:
    std::mt19937_64 _bits;
};

// The clean run of the skill's and class's keys in a single event begun at kRaceAt: the
// Professional's burnout, staging and launch (an Arcade player's keys are his, as his car is
// driven the same way), the novice's throttle held from the line.
std::vector<TimedKey> cleanRun(int vehicleClass, int skill) {
    if (skill == 0)
        return {{40, 90, "Up"}};
    switch (vehicleClass) {
    case 0: return VykTest::professionalNitroRun(VykTest::professionalDragsterToTheLine(), VykTest::kDragsterGreen);
    case 1: return VykTest::professionalNitroRun(VykTest::professionalFunnyCarToTheLine(), VykTest::kFunnyCarGreen);
    default: return VykTest::professionalProStockRun();
    }
}

// About when the clean run leaves the line, s of script.
double runAt(int vehicleClass, int skill) {
    if (skill != 0)
        return vehicleClass == 0 ? VykTest::kDragsterGreen : vehicleClass == 1 ? VykTest::kFunnyCarGreen : 77.6;
    return vehicleClass == 2 ? 75.0 : 60.0;
}

RandomPlayer drawPlayer(std::uint64_t seed) {
    Draw draw(seed);
    RandomPlayer p;
    p.seed = seed;
    p.vehicleClass = draw.below(3);
    p.skill = draw.below(3);
    p.mode = draw.pick<Mode>({{Mode::TestRun, 1.0}, {Mode::SingleEvent, 2.0}, {Mode::Season, 1.0}});
    p.cleanRunBase = draw.chance(0.5);
    if (p.cleanRunBase) {
        const double shift = draw.chance(0.5) ? 0.0 : draw.uniform(-3.0, 3.0);
        for (TimedKey key : cleanRun(p.vehicleClass, p.skill)) {
            key.down += shift;
            key.up += shift;
            p.keys.push_back(key);
        }
    }
    const int extra = p.cleanRunBase ? draw.below(6) : draw.below(14);
    for (int i = 0; i < extra; ++i) {
        const char* key = draw.pick<const char*>({{"Up", 3.0},
                                                  {"Down", 2.0},
                                                  {"Left", 1.0},
                                                  {"Right", 1.0},
                                                  {"A", 2.0},
                                                  {"Z", 1.0},
                                                  {"L", 1.0},
                                                  {"Space", 1.0},
                                                  {"P", 1.0},
                                                  {"T", 0.5},
                                                  {"I", 0.5},
                                                  {"Pause", 0.7},
                                                  {"Escape", 0.7}});
        // Half the keys fall about the run itself (from just before the launch to the shut-down
        // area), the rest anywhere from the pits on.
        const double run = runAt(p.vehicleClass, p.skill);
        const double down = draw.chance(0.5) ? draw.uniform(run - 5.0, run + 15.0) : kKeysFrom + draw.uniform(0.0, kKeysSpan);
        const std::string name = key;
        if (name == "Pause") {
            // Paused, then let go on again: a pause for good is no race to judge.
            const double again = down + draw.uniform(0.5, 12.0);
            p.keys.push_back({down, down + 0.1, "Pause"});
            p.keys.push_back({again, again + 0.1, "Pause"});
            continue;
        }
        if (name == "Escape") {
            // The exit question, answered: No, Enter on its No, or Yes.
            const double answer = down + draw.uniform(0.3, 6.0);
            p.keys.push_back({down, down + 0.1, "Escape"});
            p.keys.push_back({answer, answer + 0.1, draw.pick<const char*>({{"N", 6.0}, {"Return", 2.5}, {"Y", 1.0}})});
            continue;
        }
        double held = 0.0;
        switch (draw.below(10)) {
        case 0: case 1: case 2: case 3: held = draw.uniform(0.05, 0.3); break;   // tapped
        case 4: case 5: case 6: case 7: case 8: held = draw.uniform(0.5, 8.0); break;  // held
        default: held = draw.uniform(8.0, 90.0); break;                            // held on and on
        }
        p.keys.push_back({down, down + held, key});
    }
    // The season's bye and the on-line race are drawn apart from the rest, so that a seed draws
    // the same class, skill and keys as before they were added; their keys follow their own race's
    // begin. VYK_RANDOM_PLAYERS_MODE (bye, online) makes every seed one of them.
    Draw variant(seed ^ 0x5DEECE66DULL);
    const double which = variant.uniform(0.0, 1.0);
    const char* forced = std::getenv("VYK_RANDOM_PLAYERS_MODE");
    if (forced != nullptr ? std::string(forced) == "bye" : which < kByeShare)
        p.mode = Mode::SeasonBye;
    else if (forced != nullptr ? std::string(forced) == "online" : which > 1.0 - kOnlineShare)
        p.mode = Mode::Online;
    // The saved season's race begins 6 s earlier than a single event's, the on-line race 24.5 s
    // later; every key moves with it, the clean run's whole. (Shifted 3 s, with the keys that
    // fell in the lobby or the pits moved 38 s on, a clean run came apart: its burnout keys after
    // its staging keys, so that an Arcade or Professional player on line almost never staged.)
    const double shift = p.mode == Mode::SeasonBye ? kByeRaceAt - 1.0 - kRaceAt : p.mode == Mode::Online ? kOnlineShift : 0.0;
    for (TimedKey& key : p.keys) {
        key.down += shift;
        key.up += shift;
    }
    p.rightLane = p.mode == Mode::SeasonBye && variant.chance(0.5);
    if (p.mode == Mode::Online)
        p.arena = variant.pick<const char*>({{"", 4.0}, {"starts-late", 1.0}, {"finishes-late", 1.0}, {"ignites-opponent", 1.0}});
    return p;
}

// The script: from the main menu by clicks into the mode's first race with the class and skill
// drawn, then the keys. The watch, not the script, closes the game.
std::string scriptOf(const RandomPlayer& p) {
    if (p.mode == Mode::SeasonBye) {
        // Load Game on the main menu, the one saved game listed, Load: the saved season's ladder
        // in the pits, where the player chooses a lane (Right, or Left as it stands) and presses
        // Stage, again a little later in case the pits were not up yet.
        return "0.5 focus\n" + VykTest::scriptClick(1.5, 400, 330) + VykTest::scriptClick(2.5, 380, 135) +
               VykTest::scriptClick(3.5, 180, 486) + VykTest::scriptClick(kByeRaceAt - 1.0, p.rightLane ? 710 : 170, 100) +
               VykTest::scriptClick(kByeRaceAt, 712, 549) + VykTest::scriptClick(kByeRaceAt + 3.0, 712, 549) +
               VykTest::scriptKeys(p.keys);
    }
    if (p.mode == Mode::Online) {
        // Multiplayer on the main menu and Log In with the remembered account; Join on the event
        // table (its one event is chosen), Enter on the crew chief screen, Next on the vehicle
        // screen; in the pits the tuning hub's Stage, pressed until the arena has the car towed to
        // the line. The times leave the test arena room to answer, as the on-line whole-program
        // tests do: the game's ticks keep real time at most, the arena's answers take little of it.
        std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Down") + VykTest::scriptKey(1.5, "Return") +
                             VykTest::scriptClick(4, 400, 318) + VykTest::scriptClick(21, 688, 570) +
                             VykTest::scriptKey(25, "Return") + VykTest::scriptClick(29, 600, 546);
        for (double at = kOnlineRaceAt; at <= kOnlineRaceAt + 15.0; at += 5.0)
            script += VykTest::scriptClick(at, 712, 549);
        return script + VykTest::scriptKeys(p.keys);
    }
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return");
    if (p.skill == 2)
        script += VykTest::scriptClick(2, 400, 306);
    else if (p.skill == 1)
        script += VykTest::scriptClick(2, 400, 252);
    script += VykTest::scriptClick(2.5, 600, 466);  // Next on the skill screen
    if (p.mode == Mode::TestRun)
        script += VykTest::scriptClick(3, 294, 182);
    else if (p.mode == Mode::Season)
        script += VykTest::scriptClick(3, 294, 344);
    script += VykTest::scriptClick(4.5, 600, 496) + VykTest::scriptClick(6.5, 200, kClasses[p.vehicleClass].buttonY) +
              VykTest::scriptClick(8.5, 600, 466) + VykTest::scriptClick(11, 600, 544) +
              VykTest::scriptClick(kRaceAt, 600, 545);
    return script + VykTest::scriptKeys(p.keys);
}

// ---- the watch, in the child: after every tick of the game
struct LaneWatch {
    bool seen = false;
    std::int32_t number = -1;
    bool computer = false;
    bool remote = false;             // on line: the opponent, moved and judged by its own game
    bool movedPastLine = false;      // its car's front went past the start line
    float leftLineAt = 0.0f;         // ft across the strip, where it did
    bool crossedCentre = false;      // its car reached the centre line (a wheel may be over it)
    float crossedAt = -1.0f;         // race clock
    bool disqualified = false;
    std::string reason;              // the marshal's, as the lane was put out
    float disqualifiedAt = -1.0f;    // s of race clock since the race began
    float finishedAt = -1.0f;        // race clock: its car's front past the finish line
    float greenAt = -1.0f;           // s of race clock since the race began: its green lit
    double greenScriptAt = -1.0;     // s of script: the same moment
    float nearestCentre = 1e9f;      // ft: the nearest its car's centre came to the centre line
    float xAtDisqualified = 0.0f;    // ft across and along the strip, where its car was as it
    float yAtDisqualified = 0.0f;    // was put out
    bool offStripAtDisqualified = false;  // its car off the strip then, which ends its run
    int state = -1;                  // the marshal's state of the lane at the last look
    bool havePrevious = false;
    float previous[3] = {};
    float previousSpeed = 0.0f;
};

class Watch {
public:
    explicit Watch(const RandomPlayer& player) : _player(player) {
        for (const TimedKey& key : player.keys)
            _lastKeyAt = std::max(_lastKeyAt, key.up);
    }

    // One tick's look; false once the watch is over and the game should close.
    bool afterTick() {
        _script += 1.0 / 60.0;
        if (_script > kScriptCap) {
            if (!waitsForItsLonePlayer())
                fault("ends", "the watch reached " + number(kScriptCap) + " s of script");
            return false;
        }
        // A race waiting for a player whose keys are all played out waits for good.
        if (waitsForItsLonePlayer() && _script > _lastKeyAt + kAfterLastKey)
            return false;
        VykVORNX::Season* season = VykVORNX::Season::getCurrent();
        VykVORNX::Race* race = season != nullptr ? season->getCurrentRace() : nullptr;
        if (_leftAt < 0.0 && _raceSeen && season == nullptr)
            _leftAt = _script;
        if (_leftAt >= 0.0)
            return _script < _leftAt + kAfterLeaving;
        if (race != nullptr && (_race == nullptr || race == _race) && involvesPlayer(*race))
            watchRace(*race);
        else if (_raceSeen && _overAt < 0.0)
            _overAt = _script;  // race control closed the race and went on to the next
        readResults();
        // Watched on until the race is over and its results have stood a while: results shown
        // early are judged as they stand at the end.
        if (_resultsAt >= 0.0 && _overAt >= 0.0)
            return _script < std::max(_resultsAt, _overAt) + kAfterResults;
        return !_stop;
    }

    // What the watch found, after the game closed: the race's judgement from the results and the
    // slips' log.
    void judgeAtEnd(const std::string& slipLog) {
        if (!_raceSeen) {
            fault("ends", "no race of the player's began");
            return;
        }
        const bool left = _leftAt >= 0.0;
        if ((_resultsAt < 0.0 || _overAt < 0.0) && !left && !_stop && !waitsForItsLonePlayer())
            fault("ends", std::string(_resultsAt < 0.0 ? "no results" : "the race not over") + " by the end of the watch");
        // Each lane's slip once (at most once when the player left before the results).
        for (int lane = 0; lane < 2; ++lane) {
            const LaneWatch& l = _lanes[lane];
            if (!l.seen)
                continue;
            int count = 0;
            for (const std::string& slip : VykTest::slipBlocks(slipLog))
                if (slip.find("This Competitor's ID: " + std::to_string(l.number) + ";") != std::string::npos)
                    ++count;
            if ((_resultsAt >= 0.0 && count != 1) || count > 1)
                fault("slip once", laneName(lane) + " lane's slip written " + std::to_string(count) + " times");
            for (const std::string& slip : VykTest::slipBlocks(slipLog))
                for (const char* bad : {"nan", "inf"})
                    if (slip.find(bad) != std::string::npos)
                        fault("finite", "a slip holds " + std::string(bad) + ": " + slip);
        }
        if (_player.mode == Mode::SeasonBye && !_bye)
            fault("set-up", "the saved season's race had no empty lane");
        if (_resultsAt >= 0.0)
            judgeResults();
        judgeComputer();
        if (_player.mode == Mode::Online)
            judgeOpponent();
    }

    std::vector<std::string> faults;
    std::string summary;

    void fault(const std::string& invariant, const std::string& what) {
        const std::string line = invariant + ": " + what;
        for (const std::string& f : faults)
            if (f == line)
                return;
        faults.push_back(line);
    }

private:
    static std::string number(double value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }
    static std::string laneName(int lane) { return lane == 0 ? "the left" : "the right"; }
    // A race of one lane whose green never lit, its player keeping it waiting: nothing ends it.
    // On line a race whose greens never lit waits for the arena, which starts it once the
    // player's lane has staged. A player put out before staging keeps nothing waiting: the
    // arena, told of it, runs the opponent alone, and the race ends judged. (The race once
    // stood for good there, the player's disqualification held back from the arena until a
    // start that never came.)
    bool waitsForItsLonePlayer() const {
        const bool online = _player.mode == Mode::Online;
        if (!(_bye && _resultsAt < 0.0) && !online)
            return false;
        for (const LaneWatch& l : _lanes)
            if (l.seen && (l.greenAt >= 0.0f || l.disqualified))
                return false;
        return true;
    }
    static bool involvesPlayer(const VykVORNX::Race& race) {
        for (int lane = 0; lane < 2; ++lane)
            if (const VykVORNX::Competitor* c = race.getCompetitor(lane); c != nullptr && c->isLocalHuman())
                return true;
        return false;
    }

    void watchRace(VykVORNX::Race& race) {
        _race = &race;
        _raceSeen = true;
        if (_overAt < 0.0 && race.isOver())
            _overAt = _script;
        VykVORNX::RaceMarshall* marshal = race.getMarshall();
        VykTime::Timer* clock = race.getRaceClock();
        const float now = clock != nullptr ? clock->getElapsed() : 0.0f;
        if (!std::isfinite(now))
            fault("finite", "the race clock");
        if (_raceFrom < 0.0f)
            _raceFrom = now;
        if (_raceBeganAt < 0.0 && race.getMarshall() != nullptr)
            _raceBeganAt = _script;
        _raceClock = now - _raceFrom;
        // On line nothing stops the race clock: neither Pause nor the exit question stands the
        // race (the opponent's run goes on), up to the results.
        if (_player.mode == Mode::Online && clock != nullptr && _resultsAt < 0.0 && !race.isOver()) {
            if (now > _lastClock)
                _clockSeenRunning = true, _clockStood = 0;
            else if (_clockSeenRunning && ++_clockStood > kOnlineClockStands)
                fault("on line", "the race clock stood " + number(_clockStood / 60.0) + " s at " + number(now - _raceFrom) +
                                     " s of race clock");
        }
        _lastClock = now;
        VykVORNX::VORNCar* cars[2] = {nullptr, nullptr};
        for (int lane = 0; lane < 2; ++lane) {
            VykVORNX::Competitor* c = race.getCompetitor(lane);
            LaneWatch& l = _lanes[lane];
            // Lanes chosen in the pits swap the race's competitors: a lane is watched for the
            // competitor it holds.
            if (l.seen && (c == nullptr || c->getNumber() != l.number))
                l = LaneWatch{};
            if (c == nullptr) {
                _bye = true;  // a lane with no competitor: a test run, or a bye
                continue;
            }
            l.seen = true;
            l.number = c->getNumber();
            l.computer = !c->isLocalHuman();
            l.remote = !c->isLocal();
            if (marshal != nullptr) {
                l.state = int(marshal->getLaneMachineState(lane));
                if (l.greenAt < 0.0f && marshal->getGreenTime(lane) >= 0.0f) {
                    l.greenAt = now - _raceFrom;
                    l.greenScriptAt = _script;
                }
            }
            if (marshal != nullptr && !l.disqualified && marshal->isDisqualified(lane)) {
                l.disqualified = true;
                l.reason = marshal->getReason();
                l.disqualifiedAt = now - _raceFrom;
                if (c->getRaceCar() != nullptr)
                    l.xAtDisqualified = c->getRaceCar()->getPositionX(), l.yAtDisqualified = c->getRaceCar()->getPositionY();
                l.offStripAtDisqualified = std::fabs(l.xAtDisqualified) > kOffStripAcross && l.yAtDisqualified >= -200.0f &&
                                           l.yAtDisqualified < 2400.0f;
            }
            cars[lane] = c->getRaceCar();
            if (cars[lane] != nullptr)
                watchCar(lane, *cars[lane], now);
        }
        // The bound runs from the race's begin; in a race of one lane (a test run, a bye) from
        // that lane's green, as nothing times a lane alone out while its player keeps it waiting;
        // on line from the greens, which the arena starts once the player's lane has staged.
        float boundFrom = 0.0f;
        if (_bye || _player.mode == Mode::Online) {
            boundFrom = -1.0f;
            for (const LaneWatch& l : _lanes)
                if (l.seen && l.greenAt >= 0.0f)
                    boundFrom = l.greenAt;
        }
        if (_overAt < 0.0 && boundFrom >= 0.0f && _raceClock - boundFrom > kRaceBound) {
            fault("ends", std::string(_resultsAt < 0.0 ? "no results" : "the race not over") + " " + number(kRaceBound) +
                              " s of race clock after the race " + (_bye ? "'s lone lane had its green" : "began"));
            _stop = true;
        }
        if (cars[0] != nullptr && cars[1] != nullptr && _contactAt < 0.0f &&
            std::fabs(cars[0]->getPositionX() - cars[1]->getPositionX()) < kContactAcross &&
            std::fabs(cars[0]->getPositionY() - cars[1]->getPositionY()) < kContactAlong)
            _contactAt = now;
    }

    void watchCar(int lane, VykVORNX::VORNCar& car, float now) {
        LaneWatch& l = _lanes[lane];
        const float x = car.getPositionX(), y = car.getPositionY(), z = car.getPositionZ();
        const float values[] = {x, y, z, car.getVelocityX(), car.getVelocityY(), car.getVelocityZ(), car.getSpeed(),
                                car.getHeading(), car.getPitch(), car.getRoll()};
        for (float v : values)
            if (!std::isfinite(v)) {
                fault("finite", laneName(lane) + " lane's car holds a number not finite");
                return;
            }
        if (l.remote)
            return;  // on line the opponent's car goes where its own game's states put it
        const float front = y + car.getDistanceOffset();
        const float side = lane == 0 ? -1.0f : 1.0f;  // the left lane lies at negative x
        const bool onStrip = std::fabs(x) < kStripHalfWidth && y > -100.0f && y < kStripEnd;
        if (front > 1.0f && std::fabs(x) < kStripHalfWidth && !l.movedPastLine) {
            l.movedPastLine = true;
            l.leftLineAt = x;
        }
        // At the centre line anywhere short of the finish, the burnout box, the staging area and
        // behind them too (past the finish the cars slow and cross to the turn-off).
        float nearestCorner = 1e9f;
        for (int corner = 0; corner < 8; ++corner)
            nearestCorner = std::min(nearestCorner, car.getCornerWorldPosition(corner).x * side);
        if (std::fabs(x) < kStripHalfWidth && front < kFinishLine)
            l.nearestCentre = std::min(l.nearestCentre, nearestCorner);
        // Judged by the front wheels as well, as the marshal judges by the tires: a dragster
        // turned 10 degrees has its front wheels 4 ft nearer the line than its centre, and was
        // put out rightly for a front tire over it while its centre stayed 5.7 ft away.
        const float noseAcross = (x + std::sin(car.getHeading()) * car.getDistanceOffset()) * side;
        if (!l.crossedCentre && std::fabs(x) < kStripHalfWidth && front < kFinishLine &&
            (std::min(x * side, noseAcross) < kHalfTrack || nearestCorner < kCornerNear)) {
            l.crossedCentre = true;
            l.crossedAt = now;
        }
        if (l.finishedAt < 0.0f && front > kFinishLine && onStrip)
            l.finishedAt = now;
        // Thrown over or reset on the flat strip with nothing having struck the car.
        const bool untouched = _contactAt < 0.0f;
        if (onStrip && untouched && (std::fabs(car.getRoll()) > kThrownOver || std::fabs(car.getPitch()) > kThrownOver))
            fault("upright", laneName(lane) + " lane's car thrown over on the flat strip (roll " + number(car.getRoll()) +
                                 ", pitch " + number(car.getPitch()) + " rad at " + number(y) + " ft)");
        if (l.havePrevious && onStrip && untouched && l.previousSpeed > 10.0f && _resultsAt < 0.0 &&
            std::hypot(x - l.previous[0], y - l.previous[1]) > std::max(kResetJump, l.previousSpeed * 0.1f))
            fault("no reset", laneName(lane) + " lane's car jumped from " + number(l.previous[1]) + " to " + number(y) +
                                  " ft in one tick at " + number(l.previousSpeed) + " ft/s");
        l.previous[0] = x;
        l.previous[1] = y;
        l.previous[2] = z;
        l.previousSpeed = car.getSpeed();
        l.havePrevious = true;
    }

    // The results' lines in the game's debug output (its standard error, a file in the child).
    void readResults() {
        std::ifstream err("stderr.txt");
        err.seekg(std::streamoff(_errRead));
        std::string line;
        while (std::getline(err, line)) {
            if (err.eof())
                break;  // a line still being written
            _errRead += line.size() + 1;
            if (line.rfind("HUDFullResultsUseCase: ", 0) != 0)
                continue;
            if (line.rfind("HUDFullResultsUseCase: marks ", 0) == 0) {
                _marks = line.substr(29);
                if (_resultsAt < 0.0) {
                    _resultsAt = _script;
                    _resultsRaceClock = _raceClock;
                }
            } else {
                static const std::regex cells("HUDFullResultsUseCase: (LEFT|RIGHT) ([^|]*)\\|(.*)");
                std::smatch m;
                if (std::regex_match(line, m, cells))
                    _cells[m[1] == "LEFT" ? 0 : 1] = m[3].str();
            }
        }
    }

    void judgeResults() {
        std::smatch m;
        const std::regex form("LEFT (WON|DQ|-) RIGHT (WON|DQ|-)");
        if (!std::regex_match(_marks, m, form)) {
            fault("judged", "the results' marks read \"" + _marks + "\"");
            return;
        }
        for (int lane = 0; lane < 2; ++lane) {
            if (!_lanes[lane].seen)
                continue;
            const bool timed = !_cells[lane].empty() && _cells[lane].find("--.---") == std::string::npos;
            if (m.str(lane + 1) == "-" && !timed)
                fault("judged", laneName(lane) + " lane neither won, timed nor marked: \"" + _marks + "\" " + _cells[lane]);
            for (const char* bad : {"nan", "inf"})
                if (_cells[lane].find(bad) != std::string::npos)
                    fault("finite", laneName(lane) + " lane's results read " + _cells[lane]);
            // A race of one lane (a bye, a test run) is its lane's unless the lane was put out: a
            // bye is a free pass up the ladder, also for a car that took its green and never left
            // the line (its results then show no times, as it made no run).
            if (_bye && !_lanes[lane].disqualified && m.str(lane + 1) != "WON")
                fault("judged", laneName(lane) + " lane alone, never put out, not marked the winner: \"" + _marks + "\"");
        }
    }

    // Each lane put out only for what its own car did, and the computer's run in its class's
    // figures beside a player who kept to its own side.
    void judgeComputer() {
        for (int lane = 0; lane < 2; ++lane) {
            const LaneWatch& l = _lanes[lane];
            const LaneWatch& other = _lanes[1 - lane];
            if (!l.seen || !l.disqualified)
                continue;
            const std::string what = laneName(lane) + " lane (" + (l.computer ? "the computer" : "the player") +
                                     ") disqualified: \"" + l.reason + "\"";
            if (l.remote)
                fault("own fault", what + ", the opponent's lane, whose own game judged its run clean");
            else if (l.computer && !l.movedPastLine)
                fault("own fault", what + ", its car never having left the line");
            else if (l.computer && !other.crossedCentre)
                fault("own fault", what + ", the player's car having stayed on its own side");
            if (l.reason.find("wrong lane") != std::string::npos && !l.crossedCentre)
                fault("own fault", what + ", its car having stayed on its own side");
            // A lane alone (a test run, a bye) is never timed out: nobody waits for it, whether its
            // car stands on the strip, has finished, or left the strip before its green (out for
            // leaving the strip, as a car that leaves it behind the line is) or on its run.
            if (_bye && l.reason.find("timed out") != std::string::npos)
                fault("own fault", what + " with no other lane to keep waiting (" +
                                       (_player.mode == Mode::TestRun ? "a Test Run" : "a bye") + ", its car " +
                                       (l.offStripAtDisqualified ? "off" : "on") + " the strip)");
        }
        // The computer's run beside a player who stayed out of its lane up to its finish.
        for (int lane = 0; lane < 2; ++lane) {
            const LaneWatch& l = _lanes[lane];
            const LaneWatch& other = _lanes[1 - lane];
            if (!l.seen || !l.computer || l.remote || !other.seen || _resultsAt < 0.0)
                continue;
            const bool intruded = other.crossedCentre && (l.finishedAt < 0.0f || other.crossedAt <= l.finishedAt);
            if (intruded || (_contactAt >= 0.0f && (l.finishedAt < 0.0f || _contactAt <= l.finishedAt)))
                continue;
            if (l.disqualified)
                continue;  // judged above
            const ClassRow& figures = kClasses[_player.vehicleClass];
            const std::string cells = _cells[lane];
            float reaction, t60, t330, t660, t1000, elapsed, mph;
            if (std::sscanf(cells.c_str(), "%f %f %f %f %f %f %f", &reaction, &t60, &t330, &t660, &t1000, &elapsed, &mph) != 7) {
                fault("computer's run", laneName(lane) + " lane (the computer) not timed beside a player in its own lane: " +
                                            cells);
                continue;
            }
            if (elapsed < figures.elapsedLow || elapsed > figures.elapsedHigh || mph < figures.speedLow ||
                mph > figures.speedHigh)
                fault("computer's run", laneName(lane) + " lane (the computer) ran " + number(elapsed) + " s at " +
                                            number(mph) + " mph, outside its class's " + number(figures.elapsedLow) + "-" +
                                            number(figures.elapsedHigh) + " s, " + number(figures.speedLow) + "-" +
                                            number(figures.speedHigh) + " mph");
        }
    }

    // Whether a lane's results cells show its elapsed time (the sixth of seven).
    static bool elapsedShown(const std::string& cells) {
        std::istringstream in(cells);
        std::string cell;
        for (int i = 0; i < 6; ++i)
            if (!(in >> cell))
                return false;
        return cell.find("--") == std::string::npos;
    }

    // On line the opponent's lane is judged from what its own game relayed: once the results
    // come, its run stands there as the arena relayed it, whatever the player did.
    void judgeOpponent() {
        for (int lane = 0; lane < 2; ++lane) {
            const LaneWatch& l = _lanes[lane];
            if (!l.seen || !l.remote || _resultsAt < 0.0 || l.greenAt < 0.0f)
                continue;  // (no green: the arena never started its run)
            const char* relayed = kRelayedRun;
            if (std::string(_player.arena) == "finishes-late")
                relayed = elapsedShown(_cells[1 - lane]) ? kRelayedLateRun : kRelayedRunTo1000;
            if (_cells[lane].rfind(relayed, 0) != 0)
                fault("relayed run", laneName(lane) + " lane (the opponent) reads \"" + _cells[lane] + "\", where the arena relayed \"" +
                                         relayed + "\"");
        }
        judgeOnLineWinner();
    }

    // On line who won follows both lanes' runs as the results show them: a lane marked out loses
    // to a timed one, else the first over the line wins, the one whose reaction and elapsed time
    // add up to less (the arena starts both trees together).
    void judgeOnLineWinner() {
        std::smatch m;
        if (_resultsAt < 0.0 || !_lanes[0].seen || !_lanes[1].seen ||
            !std::regex_match(_marks, m, std::regex("LEFT (WON|DQ|-) RIGHT (WON|DQ|-)")))
            return;
        const std::string marks[2] = {m.str(1), m.str(2)};
        bool timed[2] = {false, false};
        double total[2] = {0.0, 0.0};
        for (int lane = 0; lane < 2; ++lane) {
            std::istringstream in(_cells[lane]);
            std::vector<double> cells;
            for (double cell = 0.0; in >> cell;)
                cells.push_back(cell);
            timed[lane] = cells.size() == 7;
            total[lane] = timed[lane] ? cells[0] + cells[5] : 0.0;
        }
        int winner = -1;
        if (marks[0] == "DQ" && marks[1] != "DQ" && timed[1])
            winner = 1;
        else if (marks[1] == "DQ" && marks[0] != "DQ" && timed[0])
            winner = 0;
        else if (marks[0] != "DQ" && marks[1] != "DQ" && timed[0] && timed[1] && std::fabs(total[0] - total[1]) > 0.01)
            winner = total[0] < total[1] ? 0 : 1;
        if (winner >= 0 && marks[winner] != "WON")
            fault("winner", "the results read \"" + _marks + "\" where " + laneName(winner) + " lane won: \"" + _cells[0] +
                                "\" against \"" + _cells[1] + "\"");
    }

public:
    std::string describeRun() const {
        std::ostringstream out;
        out << "results " << (_resultsAt >= 0.0 ? "at " + number(_resultsRaceClock) + " s of race clock (" + number(_resultsAt) + " s of script) \"" + _marks + "\"" : "never");
        if (_raceBeganAt >= 0.0)
            out << ", the race began at " << number(_raceBeganAt) << " s of script";
        if (_leftAt >= 0.0)
            out << ", the player left the race";
        for (int lane = 0; lane < 2; ++lane)
            if (_lanes[lane].seen)
                out << "; " << (lane == 0 ? "left" : "right")
                    << (_lanes[lane].remote ? " opponent" : _lanes[lane].computer ? " computer" : " player")
                    << (_lanes[lane].disqualified
                            ? " DQ at " + number(_lanes[lane].disqualifiedAt) + " s \"" + _lanes[lane].reason + "\" at x " +
                                  number(_lanes[lane].xAtDisqualified) + " y " + number(_lanes[lane].yAtDisqualified) + " (its box nearest the centre line " +
                                  number(_lanes[lane].nearestCentre) + " ft)"
                            : "")
                    << " (lane state " << _lanes[lane].state
                    << (_lanes[lane].greenAt >= 0.0f ? ", green at " + number(_lanes[lane].greenAt) + " s (" +
                                                          number(_lanes[lane].greenScriptAt) + " s of script)"
                                                    : std::string())
                    << ")"
                    << (_lanes[lane].crossedCentre ? " reached the centre line" : "")
                    << (_lanes[lane].movedPastLine ? " left the line at x " + number(_lanes[lane].leftLineAt) : "") << " "
                    << _cells[lane];
        if (_contactAt >= 0.0f)
            out << "; the cars touched";
        if (_bye)
            out << "; a lane empty";
        if (waitsForItsLonePlayer())
            out << "; no green lit: the race waits for its player";
        return out.str();
    }

private:
    const RandomPlayer& _player;
    double _script = 0.0;        // s of script (ticks of 1/60 s)
    const VykVORNX::Race* _race = nullptr;  // compared, never followed once gone
    bool _raceSeen = false;
    float _raceFrom = -1.0f;     // race clock at the race's first tick
    float _raceClock = 0.0f;     // s since then
    LaneWatch _lanes[2];
    float _contactAt = -1.0f;    // race clock: the cars first close enough to touch
    double _resultsAt = -1.0;    // s of script
    double _overAt = -1.0;       // s of script: race control ended the race
    float _resultsRaceClock = -1.0f;
    double _leftAt = -1.0;       // s of script: the player's race was left
    double _raceBeganAt = -1.0;  // s of script: race control began judging the race (on line: the
                                 // player's car at the line)
    bool _stop = false;
    bool _bye = false;           // the player's race had an empty lane
    double _lastKeyAt = kOnlineKeysFrom;  // s of script: the player's last key let go
    float _lastClock = -1.0f;    // race clock at the last tick
    bool _clockSeenRunning = false;
    int _clockStood = 0;         // ticks in a row the race clock stood
    std::size_t _errRead = 0;
    std::string _marks;
    std::string _cells[2];
};

Watch* g_watch = nullptr;

// The game, looked at after each of its ticks; closed once the watch is over.
class WatchedGame : public VykVORNX::VORNXApplication {
public:
    WatchedGame(const std::string& title, const std::string& label) : VORNXApplication(title, label) {}
    void update() override {
        VORNXApplication::update();
        if (!_closing && g_watch != nullptr && !g_watch->afterTick()) {
            _closing = true;
            VykApplication::Win32ApplicationImplementation::getSingletonPtr()->getMessagePump().postQuit(0);
        }
    }

private:
    bool _closing = false;
};

VykApplication::Application* makeWatchedGame(const std::string& title, const std::string& label) {
    return new WatchedGame(title, label);
}

// A run folder reading the built content in place, with user data and logs of its own.
void linkRunFolder(const fs::path& folder) {
    const fs::path run(VYK_RUN_DIR);
    for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
        const std::string name = entry.path().filename().string();
        if (name == "userdata" || name == "logs" || name == "Logs" || name == "velthar")
            continue;
        fs::create_symlink(entry.path(), folder / name);
    }
    fs::create_directories(folder / "logs");
    fs::create_directories(folder / "userdata" / "Game");
    for (const char* file : {"settings.cfg", "vid-car.vmp", "vid-camera.vmp"})
        fs::copy_file(run / "userdata" / file, folder / "userdata" / file);
    fs::copy(run / "userdata" / "Secrets", folder / "userdata" / "Secrets", fs::copy_options::recursive);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- the test arena of an on-line race
// The test peer program (built beside the test programs) serves the web site, hub, chat and arena
// on loopback ports for one match race of the player's class and skill against its scripted
// opponent, whose run it relays as the player's lane stages. The game keeps real time against it
// (its ticks wait for real time, as every game does beside a program that keeps real time), so
// its log-in and the arena's session come within the script's waits, which count game time.
class TestArena {
public:
    bool start(const RandomPlayer& player, const fs::path& folder) {
        const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "online_test_peer").string();
        std::vector<std::string> arguments{program, folder.string(), "--session-delay", "2", "--until", "exit-track",
                                           "--class", std::to_string(4 + player.vehicleClass), "--skill",
                                           std::to_string(kLobbySkill[player.skill])};
        if (*player.arena != '\0') {
            arguments.push_back("--arena");
            arguments.push_back(player.arena);
        }
        std::fflush(nullptr);
        _pid = ::fork();
        if (_pid == 0) {
            const int out = ::open((folder / "peer_output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            std::vector<char*> argv;
            for (std::string& a : arguments)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        if (_pid < 0)
            return false;
        // The ports file comes once everything listens; waited for as long as the peer runs.
        const fs::path ports = folder / "peer_ports.txt";
        while (!fs::exists(ports)) {
            if (::waitpid(_pid, nullptr, WNOHANG) == _pid) {
                _pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::map<std::string, std::string> pairs;
        std::istringstream in(readFile(ports));
        for (std::string name, value; in >> name && std::getline(in >> std::ws, value);)
            pairs[name] = value;
        // The game's on-line settings point at the arena's site, with the remembered account.
        fs::remove(folder / "Client.ini");
        fs::remove(folder / "ClientLog.txt");
        std::ofstream(folder / "Client.ini") << "RootUrl \"https://127.0.0.1:" << pairs["web"] << "/user/root\"\n"
                                             << "Root2Url \"https://127.0.0.1:" << pairs["web"] << "/none\"\n"
                                             << "LoggingLevelFlags 2147483647\nCUSTID \"" << pairs["customer"]
                                             << "\"\nPASSWD \"" << pairs["password"] << "\"\nREMPW 1\n";
        std::ofstream(folder / "ca_file.txt") << pairs["ca"];
        return true;
    }

    // Tells the peer to stop once it has taken in what the game sent; its record of what it
    // received (empty when it never ran).
    std::string stop(const fs::path& folder) {
        if (_pid <= 0)
            return "";
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
        return readFile(folder / "peer_record.txt");
    }

    ~TestArena() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }

private:
    // The lobby's skill levels of novice, Arcade and Professional.
    static constexpr int kLobbySkill[3] = {2, 3, 1};
    pid_t _pid = -1;
};

// What the arena and the game's on-line log say of an on-line race: the player's own run went
// to the arena once it was timed, and no password reached the log.
std::vector<std::string> onlineFaults(const std::string& record, const std::string& clientLog) {
    std::vector<std::string> faults;
    if (clientLog.find("s3cret") != std::string::npos)
        faults.push_back("on line: the password in the on-line log");
    if (record.empty())
        faults.push_back("on line: the test arena kept no record");
    return faults;
}

// ---- the child: the game on the player's script, watched
[[noreturn]] void playInChild(const RandomPlayer& player, const fs::path& folder) {
    fs::current_path(folder);
    const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(err, 2);
    ::dup2(out, 1);
    for (const auto& [name, value] : std::map<std::string, std::string>{{"VELTHAR_SCRIPT", (folder / "script.txt").string()},
                                                                        {"XDG_RUNTIME_DIR", folder.string()},
                                                                        {"HOME", folder.string()},
                                                                        {"XDG_CONFIG_HOME", (folder / "config").string()},
                                                                        {"SDL_VIDEODRIVER", "offscreen"},
                                                                        {"SDL_AUDIODRIVER", "dummy"},
                                                                        {"ALSOFT_DRIVERS", "null"},
                                                                        {"LP_NUM_THREADS", "0"},
                                                                        {"VELTHAR_SCRIPT_UNPACED", player.mode == Mode::Online ? "0" : "1"},
                                                                        {"VELTHAR_SCRIPT_SHOT_FRAMES", "1"},
                                                                        {"VYK_DEBUG_OUTPUT", "1"}})
        setenv(name.c_str(), value.c_str(), 1);
    if (player.mode == Mode::Online) {
        // The arena's certificate authority, and no desktop secret store for the remembered password.
        setenv("VELTHAR_CA_FILE", readFile(folder / "ca_file.txt").c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", "", 1);
    }
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Watch watch(player);
    g_watch = &watch;
    char program[] = "velthar";
    char* argv[] = {program, nullptr};
    const int code = VykVORNX::runGame(1, argv, &makeWatchedGame);
    g_watch = nullptr;
    if (code != 0)
        watch.fault("clean end", "the game ended with " + std::to_string(code));
    watch.judgeAtEnd(readFile("logs/TimeSlip.txt"));
    std::ofstream report("report.txt");
    report << "run " << watch.describeRun() << "\n";
    for (const std::string& f : watch.faults)
        report << "fault " << f << "\n";
    report.close();
    std::fflush(nullptr);
    ::_exit(0);
}

// ---- the parent: one seed's race and its findings
struct Outcome {
    std::string run;
    std::vector<std::string> faults;
};

Outcome race(const RandomPlayer& player) {
    std::string pattern = (fs::temp_directory_path() / "vyk_random_player_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {"", {"set-up: no temporary folder"}};
    const fs::path folder = pattern;
    linkRunFolder(folder);
    std::ofstream(folder / "script.txt") << scriptOf(player);
    if (player.mode == Mode::SeasonBye)
        std::ofstream(folder / "userdata" / "Game" / "bye.gam", std::ios::binary)
            << VykTest::savedSeasonWithBye(player.vehicleClass, player.skill);
    TestArena arena;
    if (player.mode == Mode::Online && !arena.start(player, folder))
        return {"", {"set-up: the test arena did not start"}};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        playInChild(player, folder);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string arenaRecord = arena.stop(folder);
    Outcome outcome;
    std::istringstream report(readFile(folder / "report.txt"));
    for (std::string line; std::getline(report, line);) {
        if (line.rfind("run ", 0) == 0)
            outcome.run = line.substr(4);
        else if (line.rfind("fault ", 0) == 0)
            outcome.faults.push_back(line.substr(6));
    }
    const std::string err = readFile(folder / "stderr.txt");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string tail = err.size() > 3000 ? err.substr(err.size() - 3000) : err;
        outcome.faults.push_back("clean end: the game stopped with status " + std::to_string(status) + ": " + tail);
    }
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        if (const std::size_t at = err.find(report); at != std::string::npos)
            outcome.faults.push_back(std::string("sanitizer: ") + err.substr(at, 1500));
    if (player.mode == Mode::Online)
        for (const std::string& f : onlineFaults(arenaRecord, readFile(folder / "ClientLog.txt")))
            outcome.faults.push_back(f);
    // VYK_RANDOM_PLAYERS_KEEP keeps the run folder (script, debug output, slips, telemetry,
    // and on line the arena's record and the game's on-line log).
    std::error_code ignored;
    if (std::getenv("VYK_RANDOM_PLAYERS_KEEP") == nullptr)
        fs::remove_all(folder, ignored);
    else
        outcome.run += " (kept in " + folder.string() + ")";
    return outcome;
}

std::string replayLine(std::uint64_t seed) {
    const char* forced = std::getenv("VYK_RANDOM_PLAYERS_MODE");
    return (forced != nullptr ? "VYK_RANDOM_PLAYERS_MODE=" + std::string(forced) + " " : std::string()) +
           "VYK_RANDOM_PLAYERS_SEED=" + std::to_string(seed) +
           " build/ci/tests/game_random_players_tests --gtest_filter='RandomPlayers.ReplayOrFreshSeeds'";
}

// Races one seed; prints its draw and what it found, and fails the test on a fault. True when
// it passed.
bool raceSeed(std::uint64_t seed) {
    const RandomPlayer player = drawPlayer(seed);
    const Outcome outcome = race(player);
    std::printf("%s: %s\n", player.describe().c_str(), outcome.run.c_str());
    std::fflush(stdout);
    if (outcome.faults.empty())
        return true;
    std::ostringstream what;
    what << "FAILING " << player.describe() << "\n";
    for (const std::string& f : outcome.faults)
        what << "  " << f << "\n";
    what << "  replay: " << replayLine(seed) << "\n  script: " << VykTest::scriptKeys(player.keys);
    ADD_FAILURE() << what.str();
    return false;
}

// The seeds the suite runs: each passes today; together they take each class, skill and mode.
class RandomPlayers : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomPlayers, TheRaceEndsJudgedForWhatEachCarDid) { (void)raceSeed(GetParam()); }

// 1001: top fuel, Professional, a season's first round, a clean run changed by 13 keys: the
// player's lane is put out and the computer races alone and wins; 2000: funny car, Arcade, a
// season, 13 keys, the same; 2002: pro stock, novice, a single event, 5 keys, both cars timed;
// 3007: funny car, Arcade, a Test Run, a clean run changed by 18 keys, put out; 6: pro stock,
// novice, on line, no keys: the player's run and the arena's relayed one on the results, the
// opponent's first over the line by 0.03 s and marked the winner; 9:
// funny car, novice, a season's bye in the left lane, one key: the lone lane's run timed and won;
// 3: pro stock, Arcade, a season's bye in the right lane, chosen in the pits, a clean run changed
// by 24 keys: it leaves the strip across the empty lane behind the line and is put out, the
// results coming at once; 111: top fuel, Professional, on line, reverse as the tow lets the car
// go: it rolls back off the end of the strip's pavement and is put out before staging, and the
// arena runs the opponent alone, whose relayed run wins (the race once stood there for good,
// no results and no slip). (The on-line seeds, whose games keep real time, come fifth and
// seventh: with four shards the first shares its shard with the replay test and seed 3, the
// second with seed 2002.)
INSTANTIATE_TEST_SUITE_P(FixedSeeds, RandomPlayers, ::testing::Values(1001, 2000, 2002, 6, 3007, 9, 111, 3));

// VYK_RANDOM_PLAYERS_SEED=S replays seed S; VYK_RANDOM_PLAYERS_SEEDS=N races N fresh seeds
// (from VYK_RANDOM_PLAYERS_FROM when given, else from one drawn from the clock). Without either
// it does nothing.
TEST(RandomPlayers, ReplayOrFreshSeeds) {
    if (const char* one = std::getenv("VYK_RANDOM_PLAYERS_SEED")) {
        raceSeed(std::strtoull(one, nullptr, 10));
        return;
    }
    const char* count = std::getenv("VYK_RANDOM_PLAYERS_SEEDS");
    if (count == nullptr)
        GTEST_SKIP() << "set VYK_RANDOM_PLAYERS_SEEDS=N for N fresh seeds, or VYK_RANDOM_PLAYERS_SEED=S to replay one";
    const char* from = std::getenv("VYK_RANDOM_PLAYERS_FROM");
    const std::uint64_t first =
        from != nullptr ? std::strtoull(from, nullptr, 10)
                        : std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000ULL;
    const long n = std::strtol(count, nullptr, 10);
    std::string failing;
    for (long i = 0; i < n; ++i)
        if (!raceSeed(first + std::uint64_t(i)))
            failing += " " + std::to_string(first + std::uint64_t(i));
    std::printf("%ld random players raced from seed %llu; failing seeds:%s\n", n, static_cast<unsigned long long>(first),
                failing.empty() ? " none" : failing.c_str());
}

} // namespace
