#pragma once
// Scripted headless runs of the game for the whole-program tests: the script lines of a key
// press, a left click and a screen shot, and a run of the game in a folder of its own on the
// script written there as script.txt, with no display, no sound device and no extra render
// threads.
#include "program_runner.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace VykTest {

inline std::string gameProgram() { return std::string(VYK_RUN_DIR) + "/velthar"; }

// The key down at `at` seconds and up a tenth of a second later.
inline std::string scriptKey(double at, const std::string& key) {
    std::ostringstream out;
    out << at << " key " << key << " down\n" << at + 0.1 << " key " << key << " up\n";
    return out.str();
}

// A left click at window pixel x, y of the 800 x 600 window (layouts count y from the bottom).
inline std::string scriptClick(double at, int x, int y) {
    std::ostringstream out;
    out << at << " mouse " << x << " " << y << "\n" << at + 0.1 << " button left down\n" << at + 0.2 << " button left up\n";
    return out.str();
}

inline std::string scriptShot(double at, const std::string& file) {
    std::ostringstream out;
    out << at << " screenshot " << file << "\n";
    return out.str();
}

// From the skill screen into a single event's first run, which starts at raceAt seconds (13 s
// unless a test asks otherwise): Next on the skill and game-mode screens (the game mode's default is
// a single event), the class whose button sits at window row classButtonY on the class screen
// (304: the pro stock car) and Next, Next on the vehicle screen, then Next and Race on the track
// screen.
inline std::string scriptIntoSingleEvent(int classButtonY = 304, double raceAt = 13) {
    return scriptClick(2.5, 600, 466) + scriptClick(4.5, 600, 496) + scriptClick(6.5, 200, classButtonY) +
           scriptClick(8.5, 600, 466) + scriptClick(11, 600, 544) + scriptClick(raceAt, 600, 545);
}

// A key held down from `down` to `up` seconds.
struct TimedKey {
    double down, up;
    const char* key;
};

inline std::string scriptKeys(const std::vector<TimedKey>& keys) {
    std::ostringstream out;
    for (const TimedKey& key : keys)
        out << key.down << " key " << key.key << " down\n" << key.up << " key " << key.key << " up\n";
    return out.str();
}

// A Professional pro stock player's keys in a single event begun at 13 s, up to the car creeping
// back into the beams after its burnout: the idle in first gear rolls the car to the burnout box,
// where it burns out on its line lock, rolls through the beams and is stopped past the line,
// reverse (Z twice) backs it out of the beams (which ends the burnout for the marshal, and readies
// the automatic clutch for the launch: after the burnout only reverse keeps the throttle from
// burning out again), and first gear (A twice) and the idle creep it back in; the brake at 70.25 s
// stops it staged.
inline std::vector<TimedKey> professionalProStockToTheBeams() {
    return {
        {16, 16.1, "A"},       // first gear: the idle rolls the car toward the burnout box
        {25.5, 27.5, "Down"},  // stopped in the box
        {28, 32.4, "L"},       // the burnout: the line lock held ...
        {28.2, 32.2, "Up"},    // ... with the throttle
        {57.6, 58.8, "Down"},  // rolled through the beams, stopped past the line
        {59, 59.1, "Z"},       // neutral ...
        {59.5, 59.6, "Z"},     // ... reverse: the idle backs the car out of the beams
        {63.4, 66, "Down"},    // stopped behind them, and held while ...
        {64.8, 64.9, "A"},     // ... neutral ...
        {65.3, 65.4, "A"},     // ... and first gear go in; then the idle creeps it in
    };
}

// The same player's whole clean run: staged by 71 s, it waits on the line lock at full throttle,
// the engine on its staging limiter, and leaves when L is let go after the green (near 77.6 s),
// shifting up four times; after the finish it lifts, puts out the chute (P) and brakes.
inline std::vector<TimedKey> professionalProStockRun() {
    std::vector<TimedKey> keys = professionalProStockToTheBeams();
    keys.insert(keys.end(), {
        {70.25, 71.2, "Down"}, // stopped staged
        {71, 78.2, "L"},       // on the line lock ...
        {71.4, 86.5, "Up"},    // ... at full throttle; L let go after the green launches
        {79.4, 79.5, "A"},  {80.6, 80.7, "A"}, {81.8, 81.9, "A"}, {83, 83.1, "A"},
        {86.7, 86.8, "P"},     // past the finish: the chute ...
        {86.9, 100, "Down"},   // ... and the brakes
    });
    return keys;
}

// A Professional nitro player's keys in a single event begun at 13 s, up to the car held staged
// on the brake: first gear (A) and the idle roll the car to the burnout box, where the brake
// stops it; a second of throttle burns the slicks and the car rolls on through the beams and
// past the line, where the brake stops it; reverse (Z twice) backs it out of the beams, which
// ends the burnout for the marshal and readies the clutch for the launch; first gear (A twice)
// and the idle creep it back in, and the brake holds it staged until just after its lane's green
// (kDragsterGreen, kFunnyCarGreen). Each class's car rolls and creeps at its own pace, so each has
// its own times.
inline std::vector<TimedKey> professionalDragsterToTheLine() {
    return {{16, 16.1, "A"},    {25.5, 27.5, "Down"}, {28, 29, "Up"},       {33, 35, "Down"},   {35.5, 35.6, "Z"},
            {36, 36.1, "Z"},    {39.5, 43, "Down"},   {41.5, 41.6, "A"},    {42, 42.1, "A"},    {46.9, 60.0, "Down"}};
}
inline std::vector<TimedKey> professionalFunnyCarToTheLine() {
    return {{16, 16.1, "A"},    {25.5, 27.5, "Down"}, {28, 29, "Up"},       {34.5, 36.5, "Down"}, {37, 37.1, "Z"},
            {37.5, 37.6, "Z"},  {41, 44.5, "Down"},   {43, 43.1, "A"},      {43.5, 43.6, "A"},    {49.55, 53.2, "Down"}};
}
constexpr double kDragsterGreen = 60.0, kFunnyCarGreen = 53.2;

// The nitro player's whole run from the line: the throttle from `go` as the brake is let go,
// lifted after the finish, the chute (P) and the brakes.
inline std::vector<TimedKey> professionalNitroRun(std::vector<TimedKey> toTheLine, double go) {
    toTheLine.insert(toTheLine.end(), {{go, go + 5.8, "Up"}, {go + 6.0, go + 6.1, "P"}, {go + 6.3, go + 14.0, "Down"}});
    return toTheLine;
}

// The game run in `workingFolder` on folder/script.txt, its runtime files in `folder`, with
// `extra` added to its environment; killed only once it stops making progress. Its ticks wait
// for no real time (a test whose game meets another program that keeps real time sets
// VELTHAR_SCRIPT_UNPACED to "0" in `extra`), and only the frames just before its screen shots
// make their pixels (VELTHAR_SCRIPT_SHOT_FRAMES): the game does the same, in less CPU.
inline ProgramRun runScriptedGame(const std::string& folder, const std::string& workingFolder,
                                  const std::map<std::string, std::string>& extra = {}) {
    std::map<std::string, std::string> environment = {{"VELTHAR_SCRIPT", folder + "/script.txt"},
                                                      {"XDG_RUNTIME_DIR", folder},
                                                      {"SDL_VIDEODRIVER", "offscreen"},
                                                      {"SDL_AUDIODRIVER", "dummy"},
                                                      {"ALSOFT_DRIVERS", "null"},
                                                      {"LP_NUM_THREADS", "0"},
                                                      {"VELTHAR_SCRIPT_UNPACED", "1"},
                                                      {"VELTHAR_SCRIPT_SHOT_FRAMES", "1"}};
    for (const auto& [name, value] : extra)
        environment[name] = value;
    return runProgram(gameProgram(), workingFolder, environment);
}

// The game run in `folder` on folder/script.txt.
inline ProgramRun runScriptedGame(const std::string& folder) { return runScriptedGame(folder, folder); }

// The run ended by itself, with exit code 0 and no sanitizer report.
inline void expectCleanEnd(const ProgramRun& run) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError.find("ERROR: AddressSanitizer"), std::string::npos) << run.standardError;
}

} // namespace VykTest
