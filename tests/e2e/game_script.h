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

// From the skill screen into a single event's first run, which starts at 13 s: Next on the skill
// and game-mode screens (the game mode's default is a single event), the class whose button sits at
// window row classButtonY on the class screen (304: the pro stock car) and Next, Next on the
// vehicle screen, then Next and Race on the track screen.
inline std::string scriptIntoSingleEvent(int classButtonY = 304) {
    return scriptClick(2.5, 600, 466) + scriptClick(4.5, 600, 496) + scriptClick(6.5, 200, classButtonY) +
           scriptClick(8.5, 600, 466) + scriptClick(11, 600, 544) + scriptClick(13, 600, 545);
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
