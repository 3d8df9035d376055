// The developer's quick-run harness as a developer starts it: the switch set in the run folder's
// copy of Dynamics/Dynamics.ddf, then VIEW REPLAY on the main menu runs the set-up Test.txt of
// the run folder instead of opening the replay dialog, and the run's line is appended to
// Logs/RunLog.txt; the main menu stays, and the game ends with 0.
#include "game_script.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A linked run folder whose Data/Dynamics/Dynamics.ddf is a copy with the developer switch
// (entry 0 of its int list) set to `developerSwitch`; everything else stays linked.
class SwitchedRunFolder : public VykTest::LinkedRunFolder {
public:
    explicit SwitchedRunFolder(int developerSwitch) {
        const fs::path data = fs::path(path()) / "Data";
        const fs::path shipped = fs::read_symlink(data);
        fs::remove(data);
        fs::create_directory(data);
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "Dynamics")
                fs::create_symlink(entry.path(), data / entry.path().filename());
        fs::create_directory(data / "Dynamics");
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "Dynamics"))
            if (entry.path().filename() != "Dynamics.ddf")
                fs::create_symlink(entry.path(), data / "Dynamics" / entry.path().filename());
        std::ifstream in(shipped / "Dynamics" / "Dynamics.ddf", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::size_t at = text.find("int0 = 0;");
        switchFound = at != std::string::npos;
        if (switchFound)
            text.replace(at, 9, "int0 = " + std::to_string(developerSwitch) + ";");
        std::ofstream(data / "Dynamics" / "Dynamics.ddf", std::ios::binary) << text;
    }
    bool switchFound = false;
};

// The numbers of the run log's run lines (those not starting with '#').
std::vector<std::vector<double>> runLines(const std::string& log) {
    std::vector<std::vector<double>> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        std::vector<double> values;
        for (double value; fields >> value;)
            values.push_back(value);
        lines.push_back(values);
    }
    return lines;
}

} // namespace

// With the switch set, VIEW REPLAY runs the shipped one-run dragster set-up: one run line whose
// timing columns (15 to 18: reaction time, 60-ft time, elapsed time, trap speed) are those of a
// quarter-mile dragster run, and the test's footer. With the switch clear the button opens the
// replay dialog as always and no run log is written.
TEST(VeltharQuickRun, ViewReplayRunsTheHarnessOnlyWithTheDeveloperSwitchSet) {
    for (const int developerSwitch : {1, 0}) {
        SCOPED_TRACE("developer switch " + std::to_string(developerSwitch));
        SwitchedRunFolder folder(developerSwitch);
        ASSERT_TRUE(folder.switchFound) << "the shipped Dynamics.ddf has no int0 entry";
        // VIEW REPLAY at (400, 375) of the 800 x 600 window.
        folder.write("script.txt", "0.5 focus\n" + VykTest::scriptClick(1.5, 400, 375) + "8 close\n");
        const VykTest::ProgramRun run = VykTest::runScriptedGame(folder.path());
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        const std::string log = folder.read("logs/RunLog.txt");
        if (developerSwitch == 0) {
            EXPECT_FALSE(fs::exists(fs::path(folder.path()) / "logs" / "RunLog.txt")) << log;
            continue;
        }
        EXPECT_EQ(log.find("Test stopped"), std::string::npos) << log;
        const std::vector<std::vector<double>> lines = runLines(log);
        ASSERT_EQ(lines.size(), 1u) << log;
        const std::vector<double>& line = lines[0];
        ASSERT_GE(line.size(), 18u) << log;
        EXPECT_EQ(line[0], 1.0) << "the first run";
        for (double value : line)
            EXPECT_TRUE(std::isfinite(value)) << log;
        // A dragster's quarter mile: a reaction under a second, 60 ft in under 1.5 s, the
        // 1320 ft in 3.5 to 9 s, through the trap at 150 to 350 mph.
        EXPECT_GT(line[14], 0.0) << log;
        EXPECT_LT(line[14], 1.0) << log;
        EXPECT_GT(line[15], 0.0) << log;
        EXPECT_LT(line[15], 1.5) << log;
        EXPECT_GT(line[16], 3.5) << log;
        EXPECT_LT(line[16], 9.0) << log;
        EXPECT_GT(line[17], 150.0) << log;
        EXPECT_LT(line[17], 350.0) << log;
        EXPECT_NE(log.find("# Test Duration: "), std::string::npos) << log;
    }
}
