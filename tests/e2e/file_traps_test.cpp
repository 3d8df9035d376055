// Whole-game runs with something other than a regular file at a name the game opens: a FIFO at
// the time slips' log or a saved game, links out of the run folder at the logs it appends to, the
// errors log a FIFO while a save fails. The game keeps stepping through each (its screen shots
// are taken after the trap was met), says what stands at the name, writes nothing outside its
// folder and ends as asked with 0.
#include "game_script.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using VykTest::ProgramRun;

bool trapExists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// A Test Run from the scripted start: launched at 7 s, the finish line crossed by 22 s, the
// results' Exit and Y back to the main menu, Escape and Y to leave the game; a shot at each step
// shows the loop still stepping past the finish.
std::string trapTestRunToTheEnd(const std::string& shots) {
    return "0.5 focus\n1 start DragRaceUseCase\n7 key A down\n7.1 key A up\n7.5 key Up down\n12 key Up up\n"
           "12.5 key Down down\n23 key Down up\n" +
           VykTest::scriptShot(24, shots + "after_finish.bmp") + VykTest::scriptKey(25, "Return") +
           VykTest::scriptClick(26, 574, 432) + VykTest::scriptKey(27, "Y") + VykTest::scriptShot(29, shots + "menu.bmp") +
           VykTest::scriptKey(30, "Escape") + VykTest::scriptKey(31, "Y") + "60 close\n";
}

// A FIFO at logs/TimeSlip.txt held the finish line for good (its open waited for a reader), and
// links at Points.txt and logs/exceptions.txt had the game append to a file outside its folder.
TEST(FileTraps, AFifoAtTheSlipLogAndLinksOutOfTheFolderHoldNothingAndWriteNothingOutside) {
    const VykTest::LinkedRunFolder run;
    const VykTest::TemporaryFolder outside;
    outside.write("precious.txt", "the player's own file\n");
    const std::string precious = outside.path() + "/precious.txt";
    ASSERT_EQ(::mkfifo((run.path() + "/logs/TimeSlip.txt").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((run.path() + "/logs/beamcrossings.txt").c_str(), 0600), 0);
    fs::create_symlink(precious, run.path() + "/Points.txt");
    fs::create_symlink(precious, run.path() + "/logs/exceptions.txt");
    fs::create_symlink(precious, run.path() + "/ZuruzeviControl.log");
    run.write("script.txt", trapTestRunToTheEnd(run.path() + "/"));

    const ProgramRun game = VykTest::runScriptedGame(run.path());
    VykTest::expectCleanEnd(game);
    EXPECT_FALSE(run.read("after_finish.bmp").empty()) << "the loop stepped past the finish";
    EXPECT_FALSE(run.read("menu.bmp").empty());
    const std::string errors = run.read("logs/errors.txt");
    EXPECT_NE(errors.find("TimeSlip.txt is a FIFO, not a regular file"), std::string::npos) << errors;
    EXPECT_NE(errors.find("The time slip could not be saved"), std::string::npos) << errors;
    EXPECT_NE(game.standardError.find("TimeSlip.txt not written: is a FIFO, not a regular file"), std::string::npos)
        << game.standardError;
    EXPECT_EQ(outside.read("precious.txt"), "the player's own file\n") << "nothing written outside the run folder";
    EXPECT_TRUE(fs::is_fifo(run.path() + "/logs/TimeSlip.txt"));
    EXPECT_TRUE(fs::is_symlink(run.path() + "/Points.txt"));
}

// A FIFO at a saved game's name held Load Game for good. The dialog now leaves it out of its list
// saying what it is, and the menu goes on.
TEST(FileTraps, AFifoAtASavedGameIsToldAndTheMenuGoesOn) {
    const VykTest::LinkedRunFolder run;
    ASSERT_EQ(::mkfifo((run.path() + "/userdata/Game/first.gam").c_str(), 0600), 0);
    const std::string shots = run.path() + "/";
    // Main menu: Load Game at y 330; the dialog's first line at (380, 135), its Load at (180, 486).
    std::string script = "0.5 focus\n" + VykTest::scriptClick(1.5, 400, 330) + VykTest::scriptShot(3, shots + "dialog.bmp");
    script += VykTest::scriptKey(3.5, "Return") + VykTest::scriptClick(4.5, 380, 135) + VykTest::scriptClick(5.5, 180, 486);
    script += VykTest::scriptShot(7, shots + "after.bmp") + VykTest::scriptKey(7.5, "Return") + VykTest::scriptKey(8.5, "Escape");
    script += VykTest::scriptKey(9.5, "Escape") + VykTest::scriptKey(10.5, "Escape") + VykTest::scriptKey(11.5, "Y");
    script += "40 close\n";
    run.write("script.txt", script);

    const ProgramRun game = VykTest::runScriptedGame(run.path());
    VykTest::expectCleanEnd(game);
    EXPECT_FALSE(run.read("after.bmp").empty()) << "the loop stepped on past the load";
    const std::string told = game.standardError + run.read("logs/errors.txt");
    EXPECT_NE(told.find("first.gam is a FIFO, not a regular file"), std::string::npos) << told;
    EXPECT_TRUE(fs::is_fifo(run.path() + "/userdata/Game/first.gam"));
}

// With logs/errors.txt a FIFO, the first failure the game kept (a save refused at start-up: a
// folder in the place of Video.set's temporary) stopped it in the log's open, and SIGTERM then
// no longer ended it. It ends on SIGTERM with 0, the failure said on standard error.
TEST(FileTraps, SigtermEndsTheGameWhileItsErrorsLogIsAFifoAndASaveFails) {
    const VykTest::LinkedRunFolder run;
    ASSERT_EQ(::mkfifo((run.path() + "/logs/errors.txt").c_str(), 0600), 0);
    fs::create_directories(run.path() + "/userdata/Settings/Video.set.~tmp");
    run.write("script.txt", "# runs until the test ends it\n");
    VykTest::RunningProgram game(VykTest::gameProgram(), run.path(),
                                 {{"VELTHAR_SCRIPT", run.path() + "/script.txt"},
                                  {"XDG_RUNTIME_DIR", run.path()},
                                  {"SDL_VIDEODRIVER", "offscreen"},
                                  {"SDL_AUDIODRIVER", "dummy"},
                                  {"ALSOFT_DRIVERS", "null"},
                                  {"LP_NUM_THREADS", "0"}});
    // Until its loop runs, or until it stops making progress (a game held in an open never
    // loops): judged by its main thread's CPU time (its sound threads run on while it waits),
    // never by the clock alone.
    double cpu = -1.0;
    auto still = std::chrono::steady_clock::now();
    while (game.running() && !game.looping()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = std::chrono::steady_clock::now();
        const double used = VykTest::mainThreadCpuSeconds(game.pid());
        if (used != cpu) {
            cpu = used;
            still = now;
        }
        if (std::chrono::duration<double>(now - still).count() > VykTest::kStallSeconds)
            break;
    }
    if (!game.looping()) {
        // Held in an open before its loop: SIGTERM would wait with it, and only SIGKILL ends it.
        game.signal(SIGKILL);
        game.finish();
        FAIL() << "the game stopped before its loop";
    }
    game.signal(SIGTERM);
    const ProgramRun ended = game.finish();
    EXPECT_FALSE(ended.timedOut);
    EXPECT_EQ(ended.exitCode, 0) << ended.standardError;
    EXPECT_NE(ended.standardError.find("Video.set"), std::string::npos) << ended.standardError;
    EXPECT_NE(ended.standardError.find("errors.txt is a FIFO, not a regular file"), std::string::npos)
        << ended.standardError;
    EXPECT_TRUE(fs::is_fifo(run.path() + "/logs/errors.txt"));
}

// Temporaries left by a game killed in a save (a profile file's, the run's telemetry) are swept
// at the next start, before anything is read.
TEST(FileTraps, TemporariesOfAKilledSaveAreSweptAtTheNextStart) {
    const VykTest::LinkedRunFolder run;
    fs::create_directories(run.path() + "/userdata/profile");
    run.write("userdata/profile/Keys.vmp.~tmp", "half a mapping");
    run.write("logs/TM_User.tmf.tmp", "half a run");
    run.write("logs/notes.txt", "kept");
    run.write("script.txt", "0.5 focus\n3 close\n");
    const ProgramRun game = VykTest::runScriptedGame(run.path());
    VykTest::expectCleanEnd(game);
    EXPECT_FALSE(trapExists(run.path() + "/userdata/profile/Keys.vmp.~tmp"));
    EXPECT_FALSE(trapExists(run.path() + "/logs/TM_User.tmf.tmp"));
    EXPECT_EQ(run.read("logs/notes.txt"), "kept");
}

} // namespace
