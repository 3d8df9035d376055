// The time slip's text block in the run log.
#include "game/race/time_slip.h"

#include "game/race/race_log_file.h"
#include "core/usecase/failure_notice.h"
#include "platform/clock/local_time.h"
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

using VykVORNX::INVALID_TIME;
using VykVORNX::TimeSlip;

namespace {

class TimeSlipText : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        VykPlatform::setWallClock(&clock);
    }
    void TearDown() override { VykPlatform::setWallClock(nullptr); }
    VykPlatform::FakeWallClock clock{1797054780};  // Sat Dec 12 05:53:00 2026 UTC
};

TEST_F(TimeSlipText, TheBlockHoldsTheDateAndEveryLabelledValue) {
    TimeSlip slip(3, 1, 7, -1);
    slip.reactionTime = 0.512f;
    slip.time60 = 0.98f;
    slip.elapsedTime = 4.7391234f;
    slip.speed = 301.25f;
    slip.won = true;
    std::ostringstream out;
    slip.write(out);
    slip.write(out);
    const std::string block = "Sat Dec 12,2026 05:53:00\n"
                              "Dial Time:            INVALID TIME (N/A);\n"
                              "Reaction Time:        0.512f;\n"
                              "60' Time:             0.98f;\n"
                              "330' Time:            INVALID TIME (N/A);\n"
                              "660' Time:            INVALID TIME (N/A);\n"
                              "1000' Time:           INVALID TIME (N/A);\n"
                              "Elapsed Time (E/T):   4.73912f;\n"
                              "Speed (MPH):          301.25f;\n"
                              "Last race won:        true;\n"
                              "This Competitor's ID: 7;\n"
                              "Opponent ID:          -1;\n";
    EXPECT_EQ(out.str(), block + block);
}

TEST_F(TimeSlipText, TimesAreWrittenInTheDefaultFormatWithAnF) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.512f, "0.512f"}, {4.7391234f, "4.73912f"}, {301.25f, "301.25f"}, {0.0f, "0f"}, {INVALID_TIME, "INVALID TIME (N/A)"}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeSlip::formatTime(c.value), c.text);
}

// A disk that fills during the append of a slip: the cut record is taken back off, so the log
// keeps its whole slips, the failure is logged naming the file, and the player is told once a
// race (with no display the box's text goes to the standard error stream too).
TEST_F(TimeSlipText, AnAppendCutShortByAFullDiskLeavesTheLogAsItWasAndIsLogged) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vyk_slip_log_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string log = (folder / "TimeSlip.txt").string();
    const std::string before(1000, 's');
    std::ofstream(log, std::ios::binary) << before;
    TimeSlip slip(3, 1, 7, -1);
    const int result = VykTest::runWithFileSizeLimit(1024, [&] {
        testing::internal::CaptureStderr();
        bool told = false;
        const bool appended = VykVORNX::appendTimeSlipToLog(slip, log, told);
        const bool second = VykVORNX::appendTimeSlipToLog(slip, log, told);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string box = "The time slip could not be saved: " + log + ": File too large";
        const std::size_t first = said.find(box);
        return !appended && !second && told && said.find(log + " not written") != std::string::npos &&
               first != std::string::npos && said.find(box, first + 1) == std::string::npos;
    });
    EXPECT_EQ(result, 1);
    std::ifstream in(log, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    fs::remove_all(folder);
}

// A slip that could not be written during a race was told only in the system's own box (behind
// the full-screen window) and not kept in logs/errors.txt. It is told in the game's own box
// (once a race) and every lost slip is kept there: the failure with its cause, and its text.
TEST_F(TimeSlipText, ALostSlipIsToldInTheGamesOwnBoxAndKeptWithItsTextInTheErrorsLog) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vyk_slip_lost_" + std::to_string(::getpid()));
    fs::create_directories(folder / "logs" / "TimeSlip.txt");  // a folder: the log cannot be opened
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    std::vector<std::string> shown;
    VykVORNX::FailureNotice::get().show = [&](const std::string& title, const std::string& message,
                                              const std::string& reason) { shown.push_back(title + "|" + message + "|" + reason); };
    TimeSlip slip(3, 1, 7, -1);
    slip.elapsedTime = 4.7391234f;
    bool told = false;
    EXPECT_FALSE(VykVORNX::appendTimeSlipToLog(slip, "Logs\\TimeSlip.txt", told));
    EXPECT_FALSE(VykVORNX::appendTimeSlipToLog(slip, "Logs\\TimeSlip.txt", told));
    VykVORNX::FailureNotice::get().show = nullptr;
    std::ifstream in(folder / "logs" / "errors.txt", std::ios::binary);
    const std::string kept(std::istreambuf_iterator<char>(in), {});
    fs::current_path(before);
    fs::remove_all(folder);
    ASSERT_EQ(shown.size(), 1u) << "told once a race";
    EXPECT_EQ(shown[0].rfind("Save error|The time slip could not be saved|", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("is a folder, not a regular file"), std::string::npos) << shown[0];
    std::size_t lost = 0;
    for (std::size_t at = kept.find("Elapsed Time (E/T):   4.73912f;"); at != std::string::npos;
         at = kept.find("Elapsed Time (E/T):   4.73912f;", at + 1))
        ++lost;
    EXPECT_EQ(lost, 2u) << kept;
    EXPECT_NE(kept.find("The time slip could not be saved: "), std::string::npos) << kept;
}

} // namespace
