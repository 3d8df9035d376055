// The race car on the sample strip as the player sees it in a test run, headless: the near
// chase view from outside and the cockpit view, each against its golden image, and what must
// show in them whatever the goldens hold.
#include "golden_image.h"
#include "linked_run_folder.h"
#include "game_script.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

using VykTest::BmpPixels;
using VykTest::countPixels;
using VykTest::ProgramRun;

// A test run opened by the script in a run folder of its own, so the player's settings are the
// defaults (a top fuel dragster on the first track) whatever other runs chose; the car stands at the start line with its engine idling
// (nothing is pressed but the camera keys). F1 shows the near chase view: the dragster from
// behind and above, its red rear wing across the middle of the screen over the engine, the
// strip's grey ground round it. The HUD's backup indicator shows the dragster from above in its
// lane box at the screen's left edge (x 72 to 120, y 126 to 318). F3 shows the cockpit view: the
// chassis about the driver is gone, the steering wheel's dark round rim stands in front of the
// driver, the long nose and the strip seen through it, with the arms' blue sleeves below it, and
// the strip runs to the horizon from the bottom of the screen (a cockpit view that lost its place
// sat at the car's ground point, under the strip, looking at the sky dome below the horizon; a
// wheel drawn as a solid plate hid the lower middle of the view behind a black box). F6 shows the car from the overhead camera,
// F8 from the orbital camera, F4 from over the driver's head and F5 from behind the nose.
TEST(VeltharRaceCar, OutsideAndCockpitViewsOfTheCarMatchTheirGoldenImages) {
    VykTest::LinkedRunFolder folder;
    const std::string shots = folder.path() + "/";
    folder.write("script.txt", "0.5 focus\n1 start DragRaceUseCase\n10 key F1 down\n10.1 key F1 up\n"
                               "11 screenshot " + shots + "outside.bmp\n11.5 key F3 down\n11.6 key F3 up\n"
                               "13 screenshot " + shots + "cockpit.bmp\n13.5 key F6 down\n13.6 key F6 up\n"
                               "15 screenshot " + shots + "overhead.bmp\n15.5 key F8 down\n15.6 key F8 up\n"
                               "17 screenshot " + shots + "orbit.bmp\n17.5 key F4 down\n17.6 key F4 up\n"
                               "19 screenshot " + shots + "hood.bmp\n19.5 key F5 down\n19.6 key F5 up\n"
                               "21 screenshot " + shots + "bumper.bmp\n22 close\n");
    const ProgramRun run = VykTest::runScriptedGame(folder.path());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const std::string outsideShot = folder.read("outside.bmp");
    const std::string cockpitShot = folder.read("cockpit.bmp");
    const BmpPixels outside = VykTest::readBmp(outsideShot);
    const BmpPixels cockpit = VykTest::readBmp(cockpitShot);
    ASSERT_EQ(outside.width, 800) << "no screen shot of the outside view";
    ASSERT_EQ(cockpit.width, 800) << "no screen shot of the cockpit view";

    const auto red = [](const unsigned char* p) { return p[0] > 140 && p[1] < 60 && p[2] < 60; };
    // The strip's grey paving, its concrete and asphalt lit or in the car's shadow.
    const auto ground = [](const unsigned char* p) {
        return std::abs(p[0] - p[1]) < 14 && std::abs(p[1] - p[2]) < 20 && p[0] > 50 && p[0] < 200;
    };
    const auto wheel = [](const unsigned char* p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; };
    const auto sleeve = [](const unsigned char* p) { return p[2] > 100 && p[0] < 60 && p[1] < 90; };
    // Outside: the rear wing across the middle, below the backup indicator.
    EXPECT_GT(countPixels(outside, 280, 355, 520, 400, red), 1200) << "the car's rear wing";
    EXPECT_GT(countPixels(outside, 0, 320, 250, 600, ground), 30000) << "the strip beside the car";
    // Cockpit: no body about the driver (right of the backup indicator's picture of the car at
    // the left edge), only the long nose running ahead down the middle, seen through the wheel;
    // the wheel ahead, the sleeves and the ground below.
    EXPECT_LT(countPixels(cockpit, 180, 0, 360, 600, red) + countPixels(cockpit, 440, 0, 800, 600, red), 100)
        << "the chassis is not drawn from inside";
    EXPECT_GT(countPixels(cockpit, 360, 380, 440, 600, red), 3000) << "the nose ahead";
    EXPECT_GT(countPixels(cockpit, 300, 345, 500, 395, wheel), 3000) << "the wheel's rim above";
    EXPECT_GT(countPixels(cockpit, 230, 420, 290, 560, wheel), 3000) << "the wheel's rim on the left";
    EXPECT_GT(countPixels(cockpit, 510, 420, 570, 560, wheel), 3000) << "the wheel's rim on the right";
    // The paving seen through the rim either side of the nose: grey, the asphalt in the car's
    // shadow still lighter than the rim's black (a solid plate there is all black).
    const auto paving = [](const unsigned char* p) {
        return std::abs(p[0] - p[1]) < 14 && std::abs(p[1] - p[2]) < 20 && p[0] >= 25 && p[0] < 200;
    };
    EXPECT_GT(countPixels(cockpit, 280, 380, 350, 500, paving), 5000) << "the strip seen through the rim, left";
    EXPECT_GT(countPixels(cockpit, 450, 380, 520, 500, paving), 5000) << "the strip seen through the rim, right";
    EXPECT_GT(countPixels(cockpit, 100, 580, 700, 600, sleeve), 200) << "the driver's sleeves";
    // (The long car's shadow darkens the strip towards the bottom corners.)
    EXPECT_GT(countPixels(cockpit, 0, 310, 200, 600, ground), 20000) << "the strip under the cockpit";

    constexpr int kTolerance = 12;  // per channel, of 255: rasteriser and 16-bit rounding
    EXPECT_EQ(VykTest::compareWithGolden(outsideShot, "race_car_outside", kTolerance), "");
    EXPECT_EQ(VykTest::compareWithGolden(cockpitShot, "race_car_cockpit", kTolerance), "");
    // F6, the overhead camera high over the car looking straight down: the lane's painted lines
    // on the paving either side, the car's red rear wing in the middle, clear of the backup
    // indicator's box at the left edge. (It looked at the horizon from its height, the car out of
    // sight below it.)
    EXPECT_EQ(VykTest::compareWithGolden(folder.read("overhead.bmp"), "race_strip_overhead", kTolerance), "");
    // F8, the orbital camera up and to the side of the car looking down at it: the car's red
    // wing and chassis fill the view right of the backup indicator's box. (It looked past the car
    // at the asphalt some 25 ft beside it, with nothing red outside the indicator.)
    const BmpPixels orbit = VykTest::readBmp(folder.read("orbit.bmp"));
    ASSERT_EQ(orbit.width, 800) << "no screen shot of the orbital view";
    EXPECT_GT(countPixels(orbit, 180, 0, 800, 600, red), 1500)
        << "the car in the orbital view";
    // F4, the hood view over the driver's head: the dragster's long red nose runs ahead down the
    // middle of the foot of the view to its front wing. F5, the bumper view just behind the nose:
    // the red front wing spans the foot of the view between the front wheels. (The car was drawn
    // in the frame its file's physics is measured in, 6 ft back and 1.6 ft down from where the
    // race puts it, so its low nose lay under the strip and both views showed only asphalt; its
    // tires stood half sunk under its middle.)
    const BmpPixels hood = VykTest::readBmp(folder.read("hood.bmp"));
    const BmpPixels bumper = VykTest::readBmp(folder.read("bumper.bmp"));
    ASSERT_EQ(hood.width, 800) << "no screen shot of the hood view";
    ASSERT_EQ(bumper.width, 800) << "no screen shot of the bumper view";
    EXPECT_GT(countPixels(hood, 360, 380, 440, 600, red), 3000) << "the nose ahead in the hood view";
    EXPECT_GT(countPixels(bumper, 250, 440, 540, 600, red), 12000) << "the front wing in the bumper view";
    EXPECT_GT(countPixels(bumper, 0, 380, 800, 600, wheel), 4000) << "the front wheels either side in the bumper view";
}
