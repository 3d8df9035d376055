// The strip's backup indicator, overhead tree, line-lock indicator and slip meter, and the pages no
// HUD group starts (button row, race countdown, location, lap times, back-only pages), on their
// shipped layouts with a recording widget implementation factory: what each shows for a car's
// values, a tree's lamps, a season's lanes or a run list, as tables.
#include "ui/widgets/recording_impl_factory.h"

#include "../../dynamics/support/fake_car.h"
#include "../../files/files_test_support.h"
#include "absent_pages.h"
#include "race_hook_fakes.h"
#include "core/events/domain_string_event.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "game/race/competitor.h"
#include "screens/race/hud_back_only_pages.h"
#include "screens/race/hud_backup_indicator_use_case.h"
#include "screens/race/hud_button_row_use_case.h"
#include "screens/race/hud_lap_times_use_case.h"
#include "screens/race/hud_lineloc_indicator_use_case.h"
#include "screens/race/hud_location_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_overhead_tree_use_case.h"
#include "screens/race/hud_race_countdown_use_case.h"
#include "screens/race/hud_slip_meter_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"

#include "support/faked_hooks.h"
#include "support/restored.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cfloat>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace VykVORNX;

namespace {

// Members are built in the order they are declared and destroyed in reverse after TearDown. The
// pages, the resource cache and the file subsystem therefore have to go inside TearDown, while the
// fake hooks, the widget factory and the UI subsystem still exist.
class MorePages : public ::testing::Test {
protected:
    // The hook tables the pages call: fakes until a test sets its own; made first, put back last.
    VykRaceTest::RaceHookFakes _hooks;
    // The order matters: the layouts are on disk before the file subsystem takes its root, and the
    // sdf loader is registered before a page is first asked for, because a page builds its screen
    // from its layout when it is made.
    void SetUp() override {
        fs::create_directories(_folder.path() / "Data" / "Screens");
        // Each test works on its own copies, so one that rewrites a layout, as
        // MissingImagesAreSkipped does, leaves the run directory's files alone. A page under test
        // that needs another layout must have it added to this list.
        for (const char* layout : {"HUDBackupIndicator.sdf", "HUDOverheadTree.sdf", "HUDLinelocIndicator.sdf",
                                   "HUDSlipMeter.sdf", "ButtonsHUD.sdf", "TimerHUD.sdf", "Location.sdf", "LapTimesHUD.sdf",
                                   "HUDSoloResults.sdf", "HUDBracketTime.sdf", "HUDChangeBackdrop.sdf", "HUDLaneChoice.sdf",
                                   "HUDRaceDescription.sdf", "TimeSlip_Background.sdf", "SectorEditor.sdf"})
            fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / layout, _folder.path() / "Data" / "Screens" / layout);
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory());
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        // The lambda reads the fixture's field when it is called, not when it is installed, so a
        // value assigned to vehicleClass in a test counts for later calls.
        HUDManager::services().vehicleClass = [this] { return vehicleClass; };
        HUDManager::services().skillLevel = [] { return 2; };
        // The HUD manager a started page makes looks up the pages above the race screens.
        VykRaceTest::enterAbsentPages();
    }
    // Tears down in the reverse of the order of use: the HUD manager first, then the use case
    // stack, then the resources the screens were loaded from, and last the files beneath them.
    void TearDown() override {
        HUDManager::destroyInstance();
        _useCases.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    // Gives null both when the page has no screen 0 and when no widget has that name. Callers that
    // dereference the result at once rely on the layout having the widget.
    VykUi::Widget* widget(VykApplication::UseCase* page, const char* name) {
        return page->getScreen(0) != nullptr ? page->getScreen(0)->findWidget(name, false) : nullptr;
    }

    VykFilesTest::TempFolder _folder;
    // Declared before ui, so it is constructed before the UI subsystem and destroyed after it.
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    // Held by pointer rather than by value so that TearDown can end it before the resource and
    // file singletons go; a plain member would outlive them.
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    VykDynamicsTest::FakeCar car;
    // Class 3 maps to image 2 of the backup indicator, and the tests that call getImage(2) or
    // strip the PSCar image depend on this default.
    int vehicleClass = 3;
};

// x is the position across the lanes and y the distance down the strip, with the height left at 0.
// The qualified call names the CarInterfaceValues version directly, whatever FakeCar declares
// under the same name.
void placeCar(VykDynamicsTest::FakeCar& car, float x, float y) {
    const float position[3] = {x, y, 0.0f};
    car.VykDynamics::CarInterfaceValues::setPosition(position);
}

} // namespace

// Asking for an instance is enough to build a page, so nothing is started here. A page that could
// not load its layout reports hasFailed, and the null checks below then catch single widgets that
// the code looks up under a name the layout does not have.
TEST_F(MorePages, EveryNewLayoutBuildsWithTheWidgetsItsPageNeeds) {
    HUDBackupIndicatorUseCase* backup = HUDBackupIndicatorUseCase::getInstance();
    HUDOverheadTreeUseCase* tree = HUDOverheadTreeUseCase::getInstance();
    HUDLinelocIndicatorUseCase* lineLock = HUDLinelocIndicatorUseCase::getInstance();
    HUDSlipMeterUseCase* slip = HUDSlipMeterUseCase::getInstance();
    HUDLocationUseCase* location = HUDLocationUseCase::getInstance();
    // The explicit list type is needed because the pages are of different classes, and a braced
    // list of mixed pointers has no common type to deduce.
    for (HudPage* page : std::initializer_list<HudPage*>{
             backup, tree, lineLock, slip, location, HUDButtonRowUseCase::getInstance(), HUDRaceCountdownUseCase::getInstance(),
             HUDLapTimesUseCase::getInstance(), HUDSoloResultsUseCase::getInstance(), HUDBracketTimeUseCase::getInstance(),
             HUDChangeBackdropUseCase::getInstance(), HUDLaneChoiceUseCase::getInstance(),
             HUDRaceDescriptionUseCase::getInstance()})
        EXPECT_FALSE(page->hasFailed()) << page->getName();
    // Four images, matching the indices 0 to 3 that imageOfClass can give in its table test.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(backup->getImage(i), nullptr) << i;
    for (int lamp = 0; lamp < HUDOverheadTreeUseCase::kLamps; ++lamp) {
        EXPECT_NE(tree->getOnImage(lamp), nullptr) << lamp;
        EXPECT_NE(tree->getOffImage(lamp), nullptr) << lamp;
    }
    EXPECT_NE(lineLock->getFrontBar(), nullptr);
    EXPECT_NE(lineLock->getRearBar(), nullptr) << "the layout's own spelling, RearBreake_ProBar";
    EXPECT_NE(lineLock->getLineLockOn(), nullptr);
    EXPECT_NE(slip->getSpinBar(), nullptr);
    EXPECT_NE(location->getScrollBar(), nullptr);
    // The drive-line editor's sector layout.
    VykApplication::UseCase sectors("SectorLayout");
    // No page in this test uses this layout, so a bare use case loads it. The path has
    // backslashes, unlike the copies made in SetUp, so the lookup has to accept both separators.
    EXPECT_NE(sectors.addScreen(1, "Data\\Screens\\SectorEditor.sdf"), nullptr);
}

// The strip pages are shown insensitive; a colour set without its insensitive colour drew them
// fully transparent, so nothing of the backup indicator, tree, slip meter or line-lock showed.
TEST_F(MorePages, StripPagesKeepTheirColoursWhileInsensitive) {
    // Each row mixes widgets the page leaves alone with ones it shows or colours, so that both
    // ways of setting a colour are covered.
    const struct { HudPage* page; std::vector<const char*> widgets; } rows[] = {
        {HUDBackupIndicatorUseCase::getInstance(), {"Lane", "Dragster", "PSTruck"}},
        {HUDOverheadTreeUseCase::getInstance(), {"Backdrop", "Green_L_Off", "Red_R_On"}},
        {HUDSlipMeterUseCase::getInstance(), {"Backdrop", "SpinOff", "SpinBar"}},
        {HUDLinelocIndicatorUseCase::getInstance(), {"Backdrop", "LinLocOff", "FrontBrake_ProBar"}}};
    for (const auto& row : rows) {
        row.page->start();
        for (const char* name : row.widgets) {
            VykUi::Widget* w = widget(row.page, name);
            ASSERT_NE(w, nullptr) << name;
            // This is the condition the test depends on: in any other state the widget would be
            // drawn with other colours, and the alpha check below would prove nothing about the
            // insensitive ones.
            EXPECT_EQ(w->getState(), VykUi::kInsensitive) << name;
            const auto* image = dynamic_cast<VykUi::ImageBox*>(w);
            // A widget can be visible through its layer colour or, for an image box, through its
            // image colour, so the larger alpha counts. A progress bar fails the cast and is
            // judged by its layer colour alone.
            const float alpha = std::max(w->getLayer1Color().alpha, image != nullptr ? image->getImageColor().alpha : 0.0f);
            EXPECT_GT(alpha, 0.0f) << row.page->getName() << " " << name;
        }
    }
}

TEST(BackupIndicator, ImageOfEachClassAndItsSlideFromTheLaneCentre) {
    // Classes 0 and 1 share image 0, classes 2 to 4 take the next three, and a class beyond the
    // table, here 5, falls back to image 0.
    const struct { int vehicleClass, image; } classes[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}};
    for (const auto& c : classes)
        EXPECT_EQ(HUDBackupIndicatorUseCase::imageOfClass(c.vehicleClass), c.image) << c.vehicleClass;
    // Lane 0 is centred on x = -15 and lane 1 on x = 15. Being 12 off centre gives 0.1, so -27 in
    // lane 0 is -12 / 120 = -0.1. At 15 in lane 0 the car is 30 off, which would be 0.25 but is
    // held at 0.2; -40 in lane 1 is held at -0.2. An unknown lane such as 7 is measured from lane
    // 0's centre.
    const struct { float x; int lane; float offset; } slides[] = {
        {-15.0f, 0, 0.0f}, {-27.0f, 0, -0.1f}, {15.0f, 0, 0.2f}, {15.0f, 1, 0.0f}, {-40.0f, 1, -0.2f}, {-15.0f, 7, 0.0f}};
    for (const auto& s : slides)
        EXPECT_NEAR(HUDBackupIndicatorUseCase::imageOffset(s.x, s.lane), s.offset, 1e-5f) << s.x << " lane " << s.lane;
}

TEST(BackupIndicator, ImageTurnsWithTheBodyInEitherDirectionOfTravel) {
    // Backing up faster than walking pace the heading is the direction of travel, behind the car;
    // the top view must still point the way the body does.
    const struct { float heading, yaw, rotation; } cars[] = {
        {0.1f, 0.1f, 0.1f},                       // slow: heading and body agree
        {0.05f - 3.14159265f, 0.05f, 0.05f},      // reversing fast, body turned 0.05 rad
        {-3.1f, 0.04f, 0.04f},                    // reversing, nearly straight back
        {0.2f, 0.2f + 6.2831853f, 0.2f},          // a body yaw past a whole turn is wrapped
    };
    // The tolerance is tight enough to tell body yaw from a heading turned by half a circle: in
    // the third row -3.1 plus pi is about 0.0416, which misses the expected 0.04 by more than
    // 1e-4. The result must come from the yaw.
    for (const auto& c : cars) {
        VykDynamicsTest::FakeCar car;
        car.setHeading(c.heading);
        car.setYaw(c.yaw);
        EXPECT_NEAR(HUDBackupIndicatorUseCase::imageRotation(car), c.rotation, 1e-4f) << c.heading << " " << c.yaw;
    }
}

TEST_F(MorePages, BackupIndicatorGoesWithTheStartSequenceAndPastTheFinish) {
    HUDBackupIndicatorUseCase* page = HUDBackupIndicatorUseCase::getInstance();
    page->start();
    VykUi::ImageBox* proStock = page->getImage(2);
    ASSERT_EQ(page->getSelected(), proStock) << "class 3 shows only the pro-stock car";
    // The rows run in order on one page, so each also checks the change from the row before. The
    // finish counts from exactly 1320: 1319.9 still shows the car. The last row shows that hiding
    // is not latched, since a car back at 0 is drawn again.
    const struct { bool delay, amber, green, red; float y; bool screen, image; } rows[] = {
        {false, false, false, false, 100.0f, true, true},   // armed only, or idle: shown
        {false, true, false, false, 100.0f, false, false},  // ambers: hidden
        {true, false, false, false, 100.0f, false, false},  // the tree's delay: hidden
        {false, false, false, false, 1319.9f, true, true},
        {false, false, false, false, 1320.0f, false, false},  // past the finish
        {false, false, false, false, 0.0f, true, true},       // back again
    };
    for (const auto& r : rows) {
        HudReadouts::StagingInputs tree;
        // Armed is set in every row, so the rows that expect the image prove that arming alone
        // does not hide it.
        tree.armed = true;
        tree.delay = r.delay;
        tree.amber = r.amber;
        tree.green = r.green;
        tree.red = r.red;
        // The car stays on lane 0's centre, so only the distance and the tree's lamps differ
        // between rows.
        placeCar(car, -15.0f, r.y);
        page->showCar(&car, 0, &tree);
        EXPECT_EQ(page->getScreen(0)->isVisible(), r.screen) << r.y << " amber " << r.amber;
        EXPECT_EQ(proStock->isVisible(), r.image) << r.y << " amber " << r.amber;
        EXPECT_FALSE(page->getImage(0)->isVisible());
    }
    // The two null arguments have separate effects: without a car there is nothing to draw, and
    // without a tree there is no start sequence to hide the screen for.
    page->showCar(nullptr, 0, nullptr);
    EXPECT_FALSE(proStock->isVisible()) << "no car, no image";
    EXPECT_TRUE(page->getScreen(0)->isVisible()) << "outside a race the screen stays";
}

TEST_F(MorePages, OverheadTreeShowsExactlyTheLitLamps) {
    HUDOverheadTreeUseCase* page = HUDOverheadTreeUseCase::getInstance();
    page->start();
    // The argument is a bit mask in which bit n stands for lamp n. Zero is the all-dark state,
    // where each off image must be showing, not merely each on image hidden.
    page->showLamps(0);
    for (int lamp = 0; lamp < HUDOverheadTreeUseCase::kLamps; ++lamp) {
        EXPECT_FALSE(page->getOnImage(lamp)->isVisible()) << lamp;
        EXPECT_TRUE(page->getOffImage(lamp)->isVisible()) << lamp;
    }
    page->showLamps(1u << 3 | 1u << 12);  // left amber 2, right green
    // The on and off images of a lamp are exact opposites, so both are checked for every lamp: a
    // lamp showing both, or neither, fails here.
    for (int lamp = 0; lamp < HUDOverheadTreeUseCase::kLamps; ++lamp) {
        const bool lit = lamp == 3 || lamp == 12;
        EXPECT_EQ(page->getOnImage(lamp)->isVisible(), lit) << lamp;
        EXPECT_EQ(page->getOffImage(lamp)->isVisible(), !lit) << lamp;
    }
    // Ties the bit numbers to widget names. The loop above would pass even with two lamps
    // exchanged in the page's table, because it looks images up by the same index it lights.
    EXPECT_EQ(page->getOnImage(3)->getName(), "Amber2_L_On");
    EXPECT_EQ(page->getOnImage(12)->getName(), "Green_R_On");
}

// A layout missing some images used to leave the pages writing through null images: the missing
// ones are skipped and the rest still follow the car and the tree.
TEST_F(MorePages, MissingImagesAreSkipped) {
    const fs::path screens = _folder.path() / "Data" / "Screens";
    // Renames a widget instead of deleting it, so the layout still parses and only the lookup by
    // name comes back empty. The brace in the search text keeps a longer name that starts the same
    // from matching, and the replaced length leaves that brace in place.
    const auto strip = [&screens](const char* layout, const std::string& name) {
        std::ifstream in(screens / layout);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::size_t at = text.find("ImageBox " + name + " {");
        ASSERT_NE(at, std::string::npos) << name;
        text.replace(at, std::string("ImageBox " + name).size(), "ImageBox Renamed" + name);
        // The whole text has been read before this opens the same file and empties it. The
        // temporary stream is closed at the end of the statement, so the layout is complete on
        // disk when a page loads it.
        std::ofstream(screens / layout) << text;
    };
    // Both edits come before the first getInstance call of either page, because a page reads its
    // layout when it is made and would not see a later change.
    strip("HUDBackupIndicator.sdf", "PSCar");
    strip("HUDOverheadTree.sdf", "Green_L_On");
    HUDBackupIndicatorUseCase* backup = HUDBackupIndicatorUseCase::getInstance();
    // A missing image is not a failed page: the screen loaded, and only the pointer for that image
    // is null.
    EXPECT_FALSE(backup->hasFailed());
    backup->start();
    EXPECT_EQ(backup->getSelected(), nullptr) << "class 3's view is missing";
    placeCar(car, -15.0f, 10.0f);
    backup->showCar(&car, 0, nullptr);
    // Index 2 is the null one here. The other three must stay hidden, since a missing view is not
    // replaced by another class's car.
    for (int i = 0; i < 4; ++i)
        if (backup->getImage(i) != nullptr)
            EXPECT_FALSE(backup->getImage(i)->isVisible()) << i;
    HUDOverheadTreeUseCase* tree = HUDOverheadTreeUseCase::getInstance();
    tree->start();
    EXPECT_EQ(tree->getOnImage(5), nullptr);
    // Lamp 5 has no on image and lamp 6 has both. Lamp 5's off image must still go dark, and lamp
    // 6 after it must still light, so the gap neither ends the loop nor skips the other half of
    // its own pair.
    tree->showLamps(1u << 5 | 1u << 6);
    EXPECT_FALSE(tree->getOffImage(5)->isVisible());
    EXPECT_TRUE(tree->getOnImage(6)->isVisible());
}

TEST_F(MorePages, LineLockBarsAndLamp) {
    HUDLinelocIndicatorUseCase* page = HUDLinelocIndicatorUseCase::getInstance();
    page->start();
    // The front bar follows the brake pressure. The rear bar follows the pedal times what the bias
    // leaves over: 1.0 * (1 - 0.6) = 0.4 in the second row. In the first row the line lock holds
    // the front alone, so the rear stays at 0 with full pressure in front.
    const struct { bool lock; float pressure, pedal, bias, front, rear; } rows[] = {
        {true, 1.0f, 0.0f, 0.6f, 1.0f, 0.0f},   // the lock at full pressure, the pedal released
        {false, 1.0f, 1.0f, 0.6f, 1.0f, 0.4f},  // the pedal down: the rear's share of it
        {false, 0.0f, 0.0f, 0.6f, 0.0f, 0.0f},
    };
    for (const auto& r : rows) {
        car.setLineLockOn(r.lock);
        car.setBrakePressure(r.pressure);
        car.setBrake(r.pedal);
        car.setBrakeBias(r.bias);
        page->showCar(car);
        EXPECT_FLOAT_EQ(page->getFrontBar()->getValue(), r.front);
        // Compared with a tolerance because 1 - 0.6 in floats is not exactly the float nearest
        // 0.4.
        EXPECT_NEAR(page->getRearBar()->getValue(), r.rear, 1e-6f);
        EXPECT_EQ(page->getLineLockOn()->isVisible(), r.lock);
    }
}

TEST_F(MorePages, SlipMeterGripAndLampsFollowTheSpinOfThePresentTires) {
    HUDSlipMeterUseCase* page = HUDSlipMeterUseCase::getInstance();
    page->start();
    // Grip falls in a straight line, 1.0375 - 0.0625 * ratio: a ratio of 2.1 gives 1.0375 -
    // 0.13125 = 0.90625. The lamps change over somewhere between 2.1 and 2.3, and the rows do not
    // fix the exact point.
    const struct { float ratio, grip; bool spinning; } rows[] = {
        {0.0f, 1.0375f, false}, {1.0f, 0.975f, false}, {2.1f, 0.90625f, false}, {2.3f, 0.89375f, true}};
    for (const auto& r : rows) {
        EXPECT_FLOAT_EQ(HUDSlipMeterUseCase::grip(r.ratio), r.grip) << r.ratio;
        page->showRatio(r.ratio);
        EXPECT_EQ(page->getSpinOn()->isVisible(), r.spinning) << r.ratio;
        EXPECT_EQ(page->getSpinOff()->isVisible(), !r.spinning) << r.ratio;
    }
    // A tire's ratio: tread speed over ground speed; with one tire its own ratio is the mean.
    VykDynamicsTest::FakeTire left(9), right(10);
    // Both tires move at 100 along y with a radius of 1.5. The left tread runs at 100 / 1.5 * 1.5
    // = 100, a ratio of 1, and the right at 300, a ratio of 3, so the mean is 2.
    const float rolling[3] = {0.0f, 100.0f, 0.0f};
    left.setVelocity(rolling);
    right.setVelocity(rolling);
    left.setEffectiveRadius(1.5f);
    right.setEffectiveRadius(1.5f);
    left.setSpinRate(100.0f / 1.5f);
    right.setSpinRate(300.0f / 1.5f);
    EXPECT_NEAR(HUDSlipMeterUseCase::meanSpinRatio(&left, &right), 2.0f, 1e-5f);
    // A missing tire is left out of the count as well as the sum; dividing by two regardless would
    // give 1.5 here.
    EXPECT_NEAR(HUDSlipMeterUseCase::meanSpinRatio(nullptr, &right), 3.0f, 1e-5f);
}

// A car without its rear tires made the mean a division by nothing: the meter shows no spin.
TEST(SlipMeter, NoTiresMeanNoSpin) {
    // An exact comparison also rejects a NaN, which is what 0 / 0 would give and which equals
    // nothing.
    EXPECT_EQ(HUDSlipMeterUseCase::meanSpinRatio(nullptr, nullptr), 0.0f);
}

TEST(LapTimes, LineOfEachRun) {
    // FLT_MAX in a field marks a value the run does not have, and the line shows --DQ-- in its
    // place.
    const float none = FLT_MAX;
    // The fields are speed, elapsed time and reaction time, while the text puts the elapsed time
    // first. Each field is tested for the mark by itself: the second run lacks only its speed and
    // the third lacks all three.
    const std::vector<HUDLapTimesUseCase::RunRecord> runs = {
        {301.25f, 4.56781f, 0.41234f}, {none, 4.56781f, 0.41234f}, {none, none, none}, {180.0f, 7.5f, 0.05f}};
    // Line numbers start at 1, and a line past the last run is dashes. The times fit five
    // significant digits padded with zeros to at least six characters: 4.56781 becomes 4.5678, 7.5
    // becomes 0007.5 and 0.05 becomes 000.05. The speed loses its fraction.
    const struct { int n; const char* text; } rows[] = {{1, "4.5678 ET, 301 mph, 0.41234 RT"},
                                                       {2, "4.5678 ET,--DQ-- 0.41234 RT"},
                                                       {3, "--DQ----DQ----DQ--"},
                                                       {4, "0007.5 ET, 180 mph, 000.05 RT"},
                                                       {5, "-----"},
                                                       {10, "-----"}};
    for (const auto& r : rows)
        EXPECT_EQ(HUDLapTimesUseCase::lineText(runs, r.n), r.text) << r.n;
    std::vector<HUDLapTimesUseCase::RunRecord> twelve(12, {200.0f, 5.0f, 0.5f});
    twelve[9].elapsedTime = 6.0f;
    EXPECT_EQ(HUDLapTimesUseCase::lineText(twelve, 10), "000006 ET, 200 mph, 0000.5 RT");
}

TEST_F(MorePages, LapTimesWritesItsTenLinesAndThePlayersNameAtStart) {
    // The sources are shared by every user of the page, so they are saved here and put back at the
    // end. They are replaced before start, because start is what writes the lines.
    const HUDLapTimesUseCase::Sources saved = HUDLapTimesUseCase::sources();
    HUDLapTimesUseCase::sources().runList = [] {
        return std::vector<HUDLapTimesUseCase::RunRecord>{{301.25f, 4.56781f, 0.41234f}};
    };
    HUDLapTimesUseCase::sources().playerName = [] { return std::string("Tessa North"); };
    HUDLapTimesUseCase* page = HUDLapTimesUseCase::getInstance();
    page->start();
    EXPECT_EQ(dynamic_cast<VykUi::TextLine*>(widget(page, "LapInfo1"))->getText(), "4.5678 ET, 301 mph, 0.41234 RT");
    // The list holds one run, so the second line already shows the text for no run.
    EXPECT_EQ(dynamic_cast<VykUi::TextLine*>(widget(page, "LapInfo2"))->getText(), "-----");
    EXPECT_EQ(dynamic_cast<VykUi::TextLine*>(widget(page, "ForCompetitor"))->getText(), "For Tessa North");
    HUDLapTimesUseCase::sources() = saved;
}

TEST(RaceCountdown, TimeTextOfEachMode) {
    using M = VykVORNX::GameMode;
    // The countdown starts at 500 seconds, shown as 8:20. After 434.5 seconds 65.5 are left, and
    // the half second is dropped to give 1:05; after 491 the 9 left are padded to 0:09. Modes
    // without the time-out, and a race without a local competitor, give an empty text rather than
    // a zero.
    const struct { bool online; M mode; bool local; float elapsed; const char* text; } rows[] = {
        {true, M::Season, true, 0.0f, "N/A"},
        {false, M::Season, true, 0.0f, "8:20"},
        {false, M::SingleEvent, true, 434.5f, "1:05"},
        {false, M::SingleEvent, true, 491.0f, "0:09"},
        {false, M::TestRun, true, 0.0f, ""},
        {false, M::MatchRace, true, 0.0f, ""},
        {false, M::Season, false, 0.0f, ""}};
    for (const auto& r : rows)
        EXPECT_EQ(HUDRaceCountdownUseCase::tickText(r.online, r.mode, r.local, r.elapsed), r.text)
            << int(r.mode) << " at " << r.elapsed;
}

TEST_F(MorePages, RaceCountdownLanesStagingAndSkipping) {
    HUDRaceCountdownUseCase::Services& s = HUDRaceCountdownUseCase::services();
    bool online = false;
    int lane = 0, swaps = 0, stops = 0;
    std::vector<std::string> hub;
    // The fakes hold references to the test's locals, so changing online or lane below changes
    // what the page sees at its next event without setting a hook again.
    s.isOnline = [&online] { return online; };
    s.isEventMode = [] { return true; };
    s.sendStage = [&hub] { hub.push_back("STAGE"); };
    s.sendLaneSelection = [&hub](const std::string& word) { hub.push_back("LANE_SELECTION=" + word); };
    s.localLaneInCurrentRace = [&lane] { return lane; };
    s.swapCurrentRaceLanes = [&swaps] { ++swaps; };
    s.stopLocalTimerAndReset = [&stops] { ++stops; };
    HUDRaceCountdownUseCase* page = HUDRaceCountdownUseCase::getInstance();
    page->start();
    // Lane 0 is the left one, so choosing left asks for nothing and choosing right swaps. The fake
    // swap only counts and leaves lane as it is.
    page->handleEvent(HUDRaceCountdownUseCase::kChooseLeft);
    EXPECT_EQ(swaps, 0) << "the lane the player has already";
    page->handleEvent(HUDRaceCountdownUseCase::kChooseRight);
    EXPECT_EQ(swaps, 1);
    // A lane of -1 means the local competitor is not in the current race. It must not be taken for
    // a lane other than the chosen one, which would swap two other racers.
    lane = -1;
    page->handleEvent(HUDRaceCountdownUseCase::kChooseRight);
    EXPECT_EQ(swaps, 1) << "no race: nothing to swap";
    online = true;
    page->handleEvent(HUDRaceCountdownUseCase::kChooseLeft);
    page->handleEvent(HUDRaceCountdownUseCase::kStaging);
    EXPECT_EQ(swaps, 1) << "on line the hub decides";
    // On line the choice is passed on as a word even though lane is still -1: the check of the
    // player's own lane applies off line only.
    EXPECT_EQ(hub, (std::vector<std::string>{"LANE_SELECTION=Left", "STAGE"}));
    // Staging stops the local timer on line as well, in addition to telling the hub.
    EXPECT_EQ(stops, 1);
    // Staging hides the skip button only, and only when shown; the offers show at the next start.
    page->showSkipQualButton();
    page->showLaneChoice();
    page->handleEvent(HUDRaceCountdownUseCase::kStaging);
    EXPECT_FALSE(page->isSkipQualButtonShown());
    EXPECT_FALSE(page->isStagingButtonShown());
    VykUi::Widget* left = widget(page, "ChooseLeft");
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->isVisible());
    // Clearing changes the offer for later and leaves the widgets now on screen alone; the stop
    // and start below make it take effect.
    page->clearLaneChoice();
    EXPECT_TRUE(left->isVisible()) << "cleared, but shown until the next start";
    page->stop();
    page->start();
    EXPECT_FALSE(left->isVisible());
}

// What the countdown and the button row ask of the game, each on its event. Off line STAGING
// stops the local competitor's idle time-out (and so moves it on to its tow), SKIP_QUAL sets its
// skip flag and begins the race; a lane choice swaps the current race's lanes when the local
// competitor holds the other lane. On line the hub hears the player: STAGE in an event's staging,
// else TUNING_COMPLETE, the lane word, and the row's PITS. (How the game answers each is held in
// the game's own tests: TheCountdownAndTheButtonRowReachTheCompetitorAndTheHub.)
TEST_F(MorePages, RaceCountdownAndButtonRowAskTheGameOnTheirEvents) {
    VykTest::FakedHooks<HUDRaceCountdownUseCase::Services> faked{HUDRaceCountdownUseCase::services()};
    VykTest::FakedHooks<HUDButtonRowUseCase::Services> fakedRow{HUDButtonRowUseCase::services()};
    std::vector<std::string> asked;
    bool online = false, eventMode = false;
    int lane = 0;
    HUDRaceCountdownUseCase::Services& s = HUDRaceCountdownUseCase::services();
    s.isOnline = [&online] { return online; };
    s.isEventMode = [&eventMode] { return eventMode; };
    s.sendStage = [&asked] { asked.push_back("STAGE"); };
    s.sendTuningComplete = [&asked] { asked.push_back("TUNING_COMPLETE"); };
    s.sendLaneSelection = [&asked](const std::string& word) { asked.push_back("LANE " + word); };
    s.stopLocalTimerAndReset = [&asked] { asked.push_back("stop timer"); };
    s.skipQualification = [&asked] { asked.push_back("skip"); };
    s.beginCurrentRace = [&asked] { asked.push_back("begin"); };
    s.localLaneInCurrentRace = [&lane] { return lane; };
    s.swapCurrentRaceLanes = [&asked] { asked.push_back("swap"); };
    HUDButtonRowUseCase::services().sendPits = [&asked] { asked.push_back("PITS"); };
    // Runs one action and returns what it asked for, joined in order. One comparison thus checks
    // which calls were made, how often and in what sequence, and an empty string means the game
    // was not asked at all.
    const auto asks = [&asked](const std::function<void()>& act) {
        asked.clear();
        act();
        std::string all;
        for (const std::string& one : asked)
            all += (all.empty() ? "" : ", ") + one;
        return all;
    };

    // Made by hand and deleted at the end of the test, after both pages are stopped, so that no
    // running page meets a deleted competitor.
    auto* local = new Competitor(3, nullptr, "Tessa North", "", 0, true, false, std::nullopt);
    local->setActive(true);
    HUDRaceCountdownUseCase* countdown = HUDRaceCountdownUseCase::getInstance();
    countdown->start();
    EXPECT_EQ(asks([countdown] { countdown->handleEvent(HUDRaceCountdownUseCase::kStaging); }), "stop timer");
    // The order is part of the expectation: the skip flag has to be set before the race begins.
    EXPECT_EQ(asks([countdown] { countdown->handleEvent(HUDRaceCountdownUseCase::kSkipQual); }), "skip, begin");
    EXPECT_EQ(asks([countdown] { countdown->handleEvent(HUDRaceCountdownUseCase::kChooseLeft); }), "") << "already left";
    EXPECT_EQ(asks([countdown] { countdown->handleEvent(HUDRaceCountdownUseCase::kChooseRight); }), "swap");
    lane = -1;
    EXPECT_EQ(asks([countdown] { countdown->handleEvent(HUDRaceCountdownUseCase::kChooseRight); }), "") << "not in the race";

    // On line the same staging event has two meanings, told apart by the event mode: STAGE inside
    // an event and TUNING_COMPLETE otherwise. The hub message comes before the timer is stopped in
    // both.
    online = eventMode = true;
    EXPECT_EQ(asks([countdown] { countdown->handleEvent(HUDRaceCountdownUseCase::kStaging); }), "STAGE, stop timer");
    eventMode = false;
    EXPECT_EQ(asks([countdown] { countdown->handleEvent(HUDRaceCountdownUseCase::kStaging); }), "TUNING_COMPLETE, stop timer");
    EXPECT_EQ(asks([countdown] { countdown->handleEvent(HUDRaceCountdownUseCase::kChooseRight); }), "LANE Right");
    EXPECT_EQ(asks([countdown] { countdown->handleEvent(HUDRaceCountdownUseCase::kSkipQual); }), "") << "on line";
    countdown->stop();

    // The button row has its own multiplayer hook, separate from the countdown's isOnline, so it
    // must be set here as well.
    HUDButtonRowUseCase::services().isMultiplayer = [] { return true; };
    local->stopTimerAndReset();  // out of the pits, on its tow
    // The test goes on only with a competitor that has left the pit lane, since the PITS request
    // below is meant for one that is out of it.
    ASSERT_NE(local->getState(), Competitor::IN_PIT_LANE);
    HUDButtonRowUseCase* row = HUDButtonRowUseCase::getInstance();
    row->start();
    EXPECT_EQ(asks([row] { row->handleEvent(HUDButtonRowUseCase::kPits); }), "PITS");
    row->stop();
    delete local;
}

TEST_F(MorePages, LocationListsAndTheScrollBarFollowingTheLongerStagingList) {
    HUDLocationUseCase* page = HUDLocationUseCase::getInstance();
    // An empty reader keeps start from needing a season and leaves the lists to the snapshots that
    // the test passes to refresh by hand.
    HUDLocationUseCase::reader() = [](HUDLocationUseCase::Snapshot&) {};
    page->start();
    HUDLocationUseCase::Snapshot snapshot;
    snapshot.hasSeason = snapshot.hasEvent = true;
    snapshot.racingLeft = "Ada";
    snapshot.stagingLeft = {"B1", "B2", "B3", "B4", "B5"};
    snapshot.stagingRight = {"C1", "C2"};
    snapshot.pits = {"P1"};
    page->refresh(snapshot);
    // Five names on the left against two on the right: the bar must reach the end of the longer
    // list, or the last names could not be scrolled to.
    EXPECT_EQ(page->getScrollBar()->getItemCount(), 5) << "the longer list spans the bar";
    EXPECT_EQ(dynamic_cast<VykUi::TextLine*>(widget(page, "RacingRight"))->getText(), "") << "nobody racing on the right";
    EXPECT_EQ(dynamic_cast<VykUi::TextLine*>(widget(page, "RacingLeft"))->getText(), "Ada");
    // The heading stays hidden here even though the snapshot has a name in its pits list.
    EXPECT_FALSE(widget(page, "PitsHeading")->isVisible());
    snapshot.stagingLeft = {"B1", "B2"};
    snapshot.stagingRight = {"C1", "C2"};
    page->refresh(snapshot);
    // The count has to come down from 5 as well as go up, so an earlier, longer list must not
    // leave its length behind.
    EXPECT_EQ(page->getScrollBar()->getItemCount(), 2) << "equal lengths: both set it";
    HUDLocationUseCase::reader() = nullptr;
}

TEST_F(MorePages, BackOnlyPagesCloseOnBack) {
    // Gives the stack a page beneath the ones under test, so that closing each can be checked by
    // what comes back on top.
    VykApplication::UseCase base("MainMenuUseCase");
    base.start();
    for (HudBackOnlyPage* page : std::initializer_list<HudBackOnlyPage*>{
             HUDSoloResultsUseCase::getInstance(), HUDBracketTimeUseCase::getInstance(),
             HUDChangeBackdropUseCase::getInstance(), HUDLaneChoiceUseCase::getInstance(),
             HUDRaceDescriptionUseCase::getInstance()}) {
        page->start();
        EXPECT_TRUE(page->getScreen(0)->isVisible()) << page->getName();
        EXPECT_EQ(page->getTriggerEventId("BACK"), HudBackOnlyPage::kBack);
        // Sends the event that the BACK trigger maps to, the way a key press would arrive, so the
        // layout's binding and the handler are checked together.
        page->handleEvent(page->getTriggerEventId("BACK"));
        EXPECT_FALSE(page->isActive()) << page->getName();
        EXPECT_FALSE(page->getScreen(0)->isVisible());
        // Checked within the loop because each page must leave the stack as it found it before the
        // next one starts.
        EXPECT_EQ(_useCases->top(), &base);
    }
}

TEST_F(MorePages, ButtonRowSetsAndItsExitQuestion) {
    HUDButtonRowUseCase::Services& s = HUDButtonRowUseCase::services();
    VykVORNX::GameMode gameMode = VykVORNX::GameMode::SingleEvent;
    bool multiplayer = false;
    int asked = 0;
    s.gameMode = [&gameMode] { return gameMode; };
    s.isMultiplayer = [&multiplayer] { return multiplayer; };
    // This fake checks the question and counts it but opens no dialog; the test later puts a use
    // case of its own on the stack to play that part.
    s.showConfirmDialog = [&asked](const std::string& title, const std::string& message, const std::string& back,
                                   const std::string& confirm, VykApplication::UseCase*, int answer, unsigned timeout) {
        EXPECT_EQ(title, "exit");
        EXPECT_EQ(message, "Are you sure you want to exit?");
        EXPECT_EQ(back, "No") << "the dialog's back button only closes it";
        EXPECT_EQ(confirm, "Yes");
        EXPECT_EQ(answer, HUDButtonRowUseCase::kExitAnswer);
        EXPECT_EQ(timeout, 0u);
        ++asked;
    };
    VykApplication::UseCase menu("MainMenuUseCase");
    menu.start();
    // Leaving the row goes through the timeslip page's main menu hook, so that hook has to name
    // the menu started here.
    HUDTimeslipAdvanceUseCase::services().mainMenu = [&menu] { return &menu; };
    HUDButtonRowUseCase* row = HUDButtonRowUseCase::getInstance();
    row->start();
    using R = HUDButtonRowUseCase;
    // Mode 1 in a single event, off line: no replay or pits, the rest offered, no results yet.
    const bool mode1[8] = {false, true, true, true, true, false, false, true};
    for (int b = 1; b <= R::kButtons; ++b)
        EXPECT_EQ(row->isButtonEnabled(b), mode1[b - 1]) << "mode 1 button " << b;
    EXPECT_FALSE(widget(row, "Standings_Off")->isVisible()) << "the disabled look only while disabled";
    EXPECT_TRUE(widget(row, "Pits_Off")->isVisible());
    // On line the load button goes and the save button keeps its state.
    multiplayer = true;
    // Mode 2 is entered first because it switches the save button off. Returning to mode 1 on line
    // then shows that the button is left as it was; off line, the same mode offered it.
    row->enterMode(2);
    row->enterMode(1);
    EXPECT_FALSE(row->isButtonEnabled(R::kLoadGameButton));
    EXPECT_FALSE(row->isButtonEnabled(R::kSaveGameButton)) << "as mode 2 left it";
    // The order of the rows matters: mode 3 changes no button, so its expected set is simply what
    // mode 4 left. Placed after another mode it would need other values.
    const struct { int mode; bool buttons[8]; } sets[] = {
        {4, {false, false, false, false, false, true, false, true}},
        {3, {false, false, false, false, false, true, false, true}},  // unchanged
        {2, {false, true, false, false, false, false, false, true}}};
    for (const auto& set : sets) {
        row->enterMode(set.mode);
        for (int b = 1; b <= R::kButtons; ++b)
            EXPECT_EQ(row->isButtonEnabled(b), set.buttons[b - 1]) << "mode " << set.mode << " button " << b;
    }
    // Mode 3 hides the row at every tick; the others show it again.
    row->enterMode(3);
    // Entering the mode does not hide the screen by itself here; visibility is checked after a
    // tick, which is where the row applies it.
    row->tick();
    EXPECT_FALSE(row->getScreen(0)->isVisible());
    row->enterMode(1);
    row->tick();
    EXPECT_TRUE(row->getScreen(0)->isVisible());
    // P raises its first binding's event only; Escape asks before leaving.
    EXPECT_EQ(row->getTriggerEventId("CONFIRM_EXIT"), R::kConfirmExit);
    row->handleEvent(R::kConfirmExit);
    EXPECT_EQ(asked, 1);
    VykApplication::UseCase dialog("ConfirmDialogUseCase");
    dialog.start();
    // The answer arrives while the dialog still covers the row, so the row has to remember it and
    // leave once it is uncovered. Leaving at once would change the stack beneath an open dialog.
    row->handleEvent(R::kExitAnswer);  // "Yes"
    EXPECT_FALSE(HUDRaceCountdownUseCase::getInstance()->isStagingButtonShown());
    dialog.stop();  // the dialog closes: the row is uncovered and leaves for the menu
    EXPECT_EQ(_useCases->top(), &menu);
    EXPECT_FALSE(row->isActive());
    // The hook holds a reference to a local use case, which would dangle for whoever called it
    // after this test.
    HUDTimeslipAdvanceUseCase::services().mainMenu = nullptr;  // before the menu goes
}

// Each button's own operation moves that button alone; the standings are offered only in a single
// event or a season.
TEST_F(MorePages, ButtonRowsOwnOperationsMoveTheirButtonAlone) {
    using R = HUDButtonRowUseCase;
    HUDButtonRowUseCase::Services& s = HUDButtonRowUseCase::services();
    VykVORNX::GameMode gameMode = VykVORNX::GameMode::SingleEvent;
    s.gameMode = [&gameMode] { return gameMode; };
    R* row = R::getInstance();
    row->start();
    // The table holds pointers to member functions, each with the one button it may move. Enable
    // comes before disable in each pair, so the second call has a real change to make whatever the
    // button's state was at the start.
    const struct {
        void (R::*operation)();
        int button;
        bool enabled;
    } kOperations[] = {
        {&R::enableReplay, R::kReplay, true},          {&R::disableReplay, R::kReplay, false},
        {&R::enableStandings, R::kStandings, true},    {&R::disableStandings, R::kStandings, false},
        {&R::enableSaveGame, R::kSaveGameButton, true}, {&R::disableSaveGame, R::kSaveGameButton, false},
        {&R::enableLoadGame, R::kLoadGameButton, true}, {&R::disableLoadGame, R::kLoadGameButton, false},
        {&R::enableKorvex, R::kKorvexButton, true},    {&R::disableKorvex, R::kKorvexButton, false},
        {&R::enablePits, R::kPitsButton, true},        {&R::disablePits, R::kPitsButton, false},
        {&R::enableLastRun, R::kLastRunButton, true},  {&R::disableLastRun, R::kLastRunButton, false},
        {&R::enableConfirmExit, R::kExit, true},       {&R::disableConfirmExit, R::kExit, false}};
    for (const auto& op : kOperations) {
        // The operations build on one another, so the other buttons are compared with their state
        // just before the call and not with a fixed set.
        bool before[R::kButtons];
        for (int b = 1; b <= R::kButtons; ++b)
            before[b - 1] = row->isButtonEnabled(b);
        (row->*op.operation)();
        for (int b = 1; b <= R::kButtons; ++b)
            EXPECT_EQ(row->isButtonEnabled(b), b == op.button ? op.enabled : before[b - 1]) << "button " << op.button << " to " << op.enabled << ", button " << b;
    }
    // The last standings operation in the table left the button off. Outside a single event or a
    // season, enabling it must leave it so.
    gameMode = VykVORNX::GameMode::TestRun;
    row->enableStandings();
    EXPECT_FALSE(row->isButtonEnabled(R::kStandings));
    // These are the numbers just outside the valid range of 1 to kButtons, one at either end, and
    // both must be ignored without touching memory next to the buttons.
    row->setButton(0, true);  // no such button: nothing
    row->setButton(R::kButtons + 1, true);
    row->stop();
}

TEST_F(MorePages, ButtonRowTicksItsChildPagesFromTheNextTick) {
    // A minimal page that counts its own ticks, so that the test can tell how often the row passed
    // a tick on.
    struct Child : VykApplication::UseCase {
        Child() : UseCase("Child") {}
        void tick() override { ++ticks; }
        int ticks = 0;
    } child, other;
    HUDButtonRowUseCase* row = HUDButtonRowUseCase::getInstance();
    row->addChildPage(&child);
    row->addChildPage(&other);
    row->removeChildPage(&other);
    // The row has not been started: ticking it is enough to take in the waiting pages and tick
    // them, so child has had its first tick by the time this returns.
    row->tick();
    EXPECT_EQ(child.ticks, 1);
    EXPECT_EQ(other.ticks, 0) << "added and removed before a tick";
    row->removeChildPage(&child);
    // The removal is in force before the children are ticked, so the count stays at 1. It also
    // leaves the row, which outlives this test's locals, without a pointer to child.
    row->tick();
    EXPECT_EQ(child.ticks, 1);
}
