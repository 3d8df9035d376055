// A Single Player race saved as a replay and watched again from the main menu, headless: the
// results bar's Replay opens the viewer on the run just raced, SAVE stores it under a name typed
// into the save dialog, BACK and the results' Exit return to the main menu, and VIEW REPLAY
// loads it. Played back (fast forward through the burnout, then at normal speed), the light
// tree goes from dark to its staging lamps to green as it did in the race, the followed car
// leaves the line, and from the overhead camera both cars are seen together far down the strip.
#include "game_script.h"
#include "golden_image.h"
#include "linked_run_folder.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using VykTest::BmpPixels;
using VykTest::countPixels;
using VykTest::ProgramRun;

namespace {

// One lamp change of a saved replay's tree file: the packet header (time in ticks of 1/10000 s,
// kind, source, whole size), then lane, lamp (0 pre-stage ... 5 green, 6 red) and state.
struct LampRecord {
    std::uint32_t time = 0;
    std::int32_t lane = 0, lamp = 0;
    int state = 0;
};

// The lamp records of a tree file; the time-offset record (its size 22) and a cut tail are skipped.
std::vector<LampRecord> lampRecords(const std::string& bytes) {
    std::vector<LampRecord> records;
    std::size_t at = 0;
    while (at + 14 <= bytes.size()) {
        std::uint32_t time = 0, size = 0;
        std::memcpy(&time, bytes.data() + at, 4);
        std::memcpy(&size, bytes.data() + at + 10, 4);
        if (size < 14 || at + size > bytes.size())
            break;
        if (size == 23) {
            LampRecord record;
            record.time = time;
            std::memcpy(&record.lane, bytes.data() + at + 14, 4);
            std::memcpy(&record.lamp, bytes.data() + at + 18, 4);
            record.state = static_cast<unsigned char>(bytes[at + 22]);
            records.push_back(record);
        }
        at += size;
    }
    return records;
}

// Colours of the shots: the tree's lit pre-stage and stage lamps are pale yellow, its green
// lamps green; the first competitor's car is painted green, the second's blue.
bool lampYellow(const unsigned char* p) { return p[0] > 200 && p[1] > 170 && p[2] > 90 && p[2] < 210; }
bool lampGreen(const unsigned char* p) { return p[1] > 170 && p[0] < 140 && p[2] < 140; }
bool greenPaint(const unsigned char* p) { return p[1] > 100 && p[0] < 80 && p[2] < 100 && p[1] > p[0] + 50; }
bool bluePaint(const unsigned char* p) { return p[2] > 130 && p[0] < 90 && p[1] < 130 && p[2] > p[0] + 60; }
// The tree's black body.
bool treeBlack(const unsigned char* p) { return p[0] < 30 && p[1] < 30 && p[2] < 30; }

} // namespace

TEST(SavedReplay, ARaceSavedAsAReplayIsLoadedFromTheMenuAndPlaysBothCarsAndTheTree) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    std::string script = "0.5 focus\n" + VykTest::scriptKey(1, "Return");
    // The menus as the Single Player race test clicks them: skill and mode Next, the pro-stock
    // class and Next, Next on the vehicle screen, Race on the track screen.
    const struct {
        double at;
        int x, y;
    } menus[] = {{2.5, 600, 466}, {4.5, 600, 496}, {6.5, 200, 304}, {8.5, 600, 466}, {11.0, 600, 544}, {13.0, 600, 545}};
    for (const auto& click : menus)
        script += VykTest::scriptClick(click.at, click.x, click.y);
    // The results' bar comes up by 81 s: Replay (358, 432), then the viewer bar's SAVE
    // (596, 576), the save dialog's name field (380, 423), "run" typed, Save (180, 486).
    script += VykTest::scriptClick(82, 358, 432) + VykTest::scriptClick(84, 596, 576) + VykTest::scriptClick(86, 380, 423);
    script += VykTest::scriptKey(87, "R") + VykTest::scriptKey(87.4, "U") + VykTest::scriptKey(87.8, "N");
    script += VykTest::scriptClick(89, 180, 486);
    // The viewer's BACK (752, 576) to the results, their Exit (574, 432) and Y to the main menu.
    script += VykTest::scriptClick(91, 752, 576) + VykTest::scriptClick(93, 574, 432) + VykTest::scriptKey(93.6, "Y") +
              VykTest::scriptShot(94.5, shots + "menu.bmp");
    // VIEW REPLAY (400, 375), the saved replay first in the list (380, 135), Load (180, 486).
    script += VykTest::scriptClick(95, 400, 375) + VykTest::scriptClick(97, 380, 135) + VykTest::scriptClick(98, 180, 486);
    // F: four times speed through the burnout; L (play) at normal speed before the cars stage.
    // The chase camera follows the first car: its lane's lamps on the tree ahead at the right.
    // Played back so, both cars stand staged from 112.3 s to 114.3 s and the green shows from
    // 114.5 s until the first car has left the tree behind, by 115.2 s.
    script += VykTest::scriptKey(99, "F") + VykTest::scriptShot(108, shots + "burnout.bmp") + VykTest::scriptKey(109, "L");
    script += VykTest::scriptShot(113.5, shots + "staged.bmp") + VykTest::scriptShot(114.75, shots + "green.bmp");
    script += VykTest::scriptShot(117, shots + "launched.bmp");
    // CAM < from the near chase camera: the overhead camera high above the first car, at speed
    // halfway down the strip and after the finish.
    script += VykTest::scriptClick(118, 444, 576) + VykTest::scriptShot(121, shots + "running.bmp");
    script += VykTest::scriptShot(126, shots + "finished.bmp") + "127 close\n";
    folder.write("script.txt", script);
    // A whole race and its replay drawn under the sanitizers take many minutes of wall time on a
    // busy machine.
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << folder.read("logs/exceptions.txt") << run.standardError;
    EXPECT_EQ(run.standardError.find("has stopped because of an error"), std::string::npos) << run.standardError;

    // The replay file set: the header game file and the tree's lamps; each competitor's race car
    // and tow vehicle.
    const std::string header = folder.read("userdata/Replay/run.rpl");
    ASSERT_EQ(header.substr(0, 8), "REPL0117") << "the replay was saved as userdata/Replay/run.rpl";
    EXPECT_EQ(header.substr(16, 13), "Harbor Flats\n") << header;
    for (const char* part : {"1", "2", "3", "4"})
        EXPECT_GT(folder.read(std::string("userdata/Replay/run.rpl") + part).size(), 100000u) << "part " << part;
    // The lamps are recorded on the run's clock: the burnout's pre-stage flicker first, the
    // greens of both lanes tens of seconds later (a tree without the race's clock stamped them
    // all 0, and the replay lit the whole run's lamps at its first step).
    const std::vector<LampRecord> lamps = lampRecords(folder.read("userdata/Replay/run.rplt"));
    ASSERT_FALSE(lamps.empty()) << "no lamp recorded";
    std::map<int, std::uint32_t> greenAt;
    for (const LampRecord& record : lamps)
        if (record.lamp == 5 && record.state == 1 && greenAt.count(record.lane) == 0)
            greenAt[record.lane] = record.time;
    ASSERT_EQ(greenAt.size(), 2u) << "both lanes' greens recorded";
    EXPECT_GT(lamps.front().time, 0u);
    EXPECT_EQ(greenAt[0], greenAt[1]) << "one tree, both lanes green together";
    EXPECT_GT(greenAt[0], lamps.front().time + 100000u) << "the green ten seconds and more after the first lamp";

    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("menu.bmp"), "main_menu", kTolerance), "")
        << "BACK and the results' Exit returned to the main menu";

    // The tree stands ahead at the right of the chase view, its lamps within x 500..620,
    // y 60..180: the staging lamps at its top, the greens lower down.
    const BmpPixels burnout = VykTest::readBmp(folder.read("burnout.bmp"));
    const BmpPixels staged = VykTest::readBmp(folder.read("staged.bmp"));
    const BmpPixels green = VykTest::readBmp(folder.read("green.bmp"));
    const BmpPixels launched = VykTest::readBmp(folder.read("launched.bmp"));
    for (const BmpPixels* shot : {&burnout, &staged, &green, &launched})
        ASSERT_EQ(shot->width, 800) << "a shot of the playback is missing";
    // The lamps stand above y 170; below, the wall's light top runs across the box, its
    // near-white texels as bright as a yellow lamp's where the texture is drawn sharp.
    EXPECT_EQ(countPixels(burnout, 500, 60, 620, 170, lampYellow) + countPixels(burnout, 500, 60, 620, 170, lampGreen), 0)
        << "the tree is dark while the cars burn out";
    EXPECT_GT(countPixels(staged, 500, 60, 620, 130, lampYellow), 120) << "both lanes' pre-stage and stage lamps";
    EXPECT_EQ(countPixels(staged, 500, 60, 620, 180, lampGreen), 0) << "no green before the cars launch";
    EXPECT_GT(countPixels(green, 500, 130, 620, 180, lampGreen), 150) << "both lanes' green lamps";
    // The chase camera went with the first car: still in the middle of the view, the tree left
    // behind (its black body filled the lamps' box while the car stood at the line).
    EXPECT_GT(countPixels(launched, 250, 300, 550, 560, greenPaint), 20000) << "the first car in front of the camera";
    EXPECT_GT(countPixels(staged, 500, 60, 620, 180, treeBlack), 1500) << "the tree beside the staged car";
    EXPECT_LT(countPixels(launched, 500, 60, 620, 180, treeBlack), 100) << "the car left the tree behind";

    // From above, the camera going with the first car down the strip: that car in the middle,
    // the second in the right lane beside it, so it went down the strip as well. (An overhead
    // view looking at the horizon showed an empty strip.)
    for (const char* name : {"running.bmp", "finished.bmp"}) {
        SCOPED_TRACE(name);
        const BmpPixels overhead = VykTest::readBmp(folder.read(name));
        ASSERT_EQ(overhead.width, 800);
        EXPECT_GT(countPixels(overhead, 300, 100, 500, 460, greenPaint), 4000) << "the first car below the camera";
        EXPECT_GT(countPixels(overhead, 500, 100, 800, 560, bluePaint), 4000) << "the second car in the right lane";
        EXPECT_LT(countPixels(overhead, 0, 0, 300, 560, greenPaint) + countPixels(overhead, 0, 0, 500, 560, bluePaint), 200)
            << "each car in its own lane";
    }
}

// A replay saved after a test run (the race screen started on its own, the player's car alone on
// the strip) holds that car: the header names a vehicle that drives the class's car, with the
// count of its race car's records, and the car's part file holds them. (The test run's competitor
// named no vehicle, so the header listed no car and the replay could never be loaded.)
TEST(SavedReplay, AReplaySavedAfterATestRunHoldsItsCar) {
    VykTest::LinkedRunFolder folder;
    // The run as the results test drives it; then the results' Replay (358, 432), the viewer's
    // SAVE (596, 576), the name field (380, 423), "run" typed and Save (180, 486).
    std::string script = "0.5 focus\n1 start DragRaceUseCase\n7 key A down\n7.1 key A up\n7.5 key Up down\n"
                         "12 key Up up\n12.5 key Down down\n23 key Down up\n";
    script += VykTest::scriptClick(23.5, 358, 432) + VykTest::scriptClick(25.5, 596, 576) + VykTest::scriptClick(27.5, 380, 423);
    script += VykTest::scriptKey(28.5, "R") + VykTest::scriptKey(28.9, "U") + VykTest::scriptKey(29.3, "N");
    script += VykTest::scriptClick(30.5, 180, 486) + "33 close\n";
    folder.write("script.txt", script);
    const ProgramRun run = VykTest::runScriptedGame(folder.path(), folder.path());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << folder.read("logs/exceptions.txt") << run.standardError;

    const std::string header = folder.read("userdata/Replay/run.rpl");
    ASSERT_EQ(header.substr(0, 8), "REPL0117") << "the replay was saved as userdata/Replay/run.rpl" << run.standardError;
    // Track, camera, tree count, then the one competitor: its vehicle, race car count, tow count.
    std::vector<std::string> lines;
    std::size_t from = 16;
    for (std::size_t end; (end = header.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(header.substr(from, end - from));
    ASSERT_EQ(lines.size(), 6u) << header.substr(16);
    EXPECT_EQ(lines[3].size(), 36u) << "a vehicle identifier: " << lines[3];
    const unsigned long carRecords = std::stoul(lines[4]);
    EXPECT_GT(carRecords, 100u) << "the car's run was recorded";
    const std::string car = folder.read("userdata/Replay/run.rpl1");
    EXPECT_GE(car.size(), carRecords * 22) << "every counted record in the car's part";
    // The tree's part holds as many records as the header counts for it.
    const std::string tree = folder.read("userdata/Replay/run.rplt");
    unsigned long treeRecords = 0;
    for (std::size_t at = 0; at + 14 <= tree.size(); ++treeRecords) {
        std::uint32_t size = 0;
        std::memcpy(&size, tree.data() + at + 10, 4);
        ASSERT_GE(size, 14u);
        at += size;
    }
    EXPECT_EQ(treeRecords, std::stoul(lines[2])) << tree.size() << " bytes in the tree's part";
}
