// The single-player path of the built game, headless, on the run folder's content: main menu,
// skill, mode and class by mouse clicks to the vehicle screen, whose turntable shows the first
// dragster turning on the dragster set. The shot is compared with its golden image, and the car
// is looked for in its team's paint.
#include "golden_image.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using VykTest::ProgramRun;
using VykTest::TemporaryFolder;

namespace VehicleScreenRun {

namespace fs = std::filesystem;

const std::string kGame = std::string(VYK_RUN_DIR) + "/velthar";

// The run folder's content without its player data: every entry is linked but userdata, of which
// only the shipped unlockables are copied, so no stored choice of an earlier run steers this one
// and this run stores nothing in the run folder.
class RunFolderCopy : public TemporaryFolder {
public:
    RunFolderCopy() {
        for (const fs::directory_entry& entry : fs::directory_iterator(VYK_RUN_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "userdata" || name == "logs" || name == "velthar" || name.ends_with(".lock")) continue;
            fs::create_symlink(entry.path(), fs::path(path()) / name);
        }
        fs::create_directories(fs::path(path()) / "logs");
        fs::create_directories(fs::path(path()) / "userdata");
        fs::copy(fs::path(VYK_RUN_DIR) / "userdata" / "Secrets", fs::path(path()) / "userdata" / "Secrets",
                 fs::copy_options::recursive);
    }
};

std::map<std::string, std::string> environment(const TemporaryFolder& folder, const std::string& script) {
    return {{"VELTHAR_SCRIPT", folder.path() + "/" + script},
            {"XDG_RUNTIME_DIR", folder.path()},
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"ALSOFT_DRIVERS", "null"},
            {"LP_NUM_THREADS", "0"},
            {"VELTHAR_SCRIPT_SHOT_FRAMES", "1"},
            {"ASAN_OPTIONS", "detect_leaks=0"}};
}

// A left click at a window position (pixels of the 800 x 600 window, from the top left).
std::string click(double at, int x, int y) {
    return std::to_string(at) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(at + 0.1) + " button left down\n" + std::to_string(at + 0.2) + " button left up\n";
}

} // namespace VehicleScreenRun

// Single Player, Novice, Next; Single Event, Next; Top Fuel Dragster, Next: the vehicle screen
// shows the class's first vehicle on the turntable, 2.3 s into its turn.
TEST(VehicleScreen, TurntableShowsTheFirstDragsterOnTheDragsterSet) {
    VehicleScreenRun::RunFolderCopy folder;
    using VehicleScreenRun::click;
    folder.write("script.txt", "0.5 focus\n" + click(1.5, 400, 150) + click(3.0, 400, 198) + click(3.5, 600, 468) +
                                   click(5.0, 294, 235) + click(5.5, 560, 498) + click(7.0, 200, 198) +
                                   click(7.5, 600, 468) + "10 screenshot vehicle.bmp\n10.5 close\n");
    const ProgramRun run =
        VykTest::runProgram(VehicleScreenRun::kGame, folder.path(), VehicleScreenRun::environment(folder, "script.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    const std::string shot = folder.read("vehicle.bmp");
    EXPECT_EQ(VykTest::compareWithGolden(shot, "vehicle_turntable", kTolerance), "");

    // The car stands on the stand's grey top in its team's paint (a red, about 200, 40, 40): its
    // rails cross this box of the turntable in that red, lit but not lifted towards white. A
    // car sunk into its stand shows no rails; one washed out by its lights or reflections turns
    // pink and white.
    const VykTest::BmpPixels pixels = VykTest::readBmp(shot);
    ASSERT_EQ(pixels.width, 800);
    constexpr int kLeft = 175, kTop = 290, kRight = 275, kBottom = 308;  // pixels from the top left
    const int paint = VykTest::countPixels(pixels, kLeft, kTop, kRight, kBottom, [](const unsigned char* p) {
        return p[0] >= 150 && 3 * p[1] <= p[0] && 3 * p[2] <= p[0];
    });
    const int nearWhite = VykTest::countPixels(pixels, kLeft, kTop, kRight, kBottom, [](const unsigned char* p) {
        return p[0] >= 216 && p[1] >= 216 && p[2] >= 216;
    });
    EXPECT_GE(paint, 400);
    EXPECT_LE(nearWhite, (kRight - kLeft) * (kBottom - kTop) / 20);  // the number's disc and no more
}
