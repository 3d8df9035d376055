// The HUD pages and the loading screen on the shipped layouts, with a recording widget
// implementation factory: what each page's widgets show for a car's values, the results page's
// lanes for hand-made time slips, and the loading screen's tasks run one step a tick.
#include "absent_pages.h"
#include "race_hook_fakes.h"
#include "sounding_engines.h"
#include "ui/widgets/recording_impl_factory.h"

#include "../../dynamics/support/fake_car.h"
#include "../../files/files_test_support.h"
#include "core/time/clock.h"
#include "core/time/timer_factory.h"
#include "core/usecase/incremental_task.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/run_result_history.h"
#include "game/race/season.h"
#include "game/race/time_slip.h"
#include "core/error.h"
#include "content/single_player_settings.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_analog_cluster_use_case.h"
#include "screens/race/hud_button_row_use_case.h"
#include "screens/race/hud_digital_cluster_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_lap_times_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_staging_indicator_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/loading_use_case.h"
#include "screens/race/race_loading_tasks.h"
#include "screens/race/race_screen_ports.h"
#include "screens/race/race_world_view.h"
#include "game/car/car_sound_manager.h"
#include "screens/race/test_run_competitor.h"
#include "screens/race/timer_use_case.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"
#include "online/lobby_tables.h"
#include "platform/clock/local_time.h"

#include "support/restored.h"
#include "game/race/sample_track.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace VykVORNX;
using VykApplication::UseCaseSubsystem;

namespace {

class Pages : public ::testing::Test {
protected:
    // The hook tables the pages call: fakes until a test sets its own; made first, put back last.
    VykRaceTest::RaceHookFakes _hooks;
    void SetUp() override {
        fs::create_directories(_folder.path() / "Data" / "Screens");
        for (const char* layout : {"HUD.sdf", "Loading.sdf", "Timer.sdf", "TimeSlip.sdf", "HUDAnalogCluster.sdf",
                                   "HUDDigitalCluster.sdf", "HUDStagingIndicator.sdf", "TimeSlip_Background.sdf", "LapTimesHUD.sdf"})
            fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / layout, _folder.path() / "Data" / "Screens" / layout);
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory());
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        HUDManager::services().vehicleClass = [] { return 3; };
        HUDManager::services().skillLevel = [] { return 2; };
        VykRaceTest::enterAbsentPages();
    }
    void TearDown() override {
        HUDManager::destroyInstance();
        _useCases.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    void update() { _useCases->update(false); }

    VykFilesTest::TempFolder _folder;
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<UseCaseSubsystem> _useCases = std::make_unique<UseCaseSubsystem>();
    VykDynamicsTest::FakeCar car;
};

void place(VykDynamicsTest::FakeCar& car, float y, float vy) {
    const float position[3] = {-15.0f, y, 0.0f};
    const float velocity[3] = {0.0f, vy, 0.0f};
    car.VykDynamics::CarInterfaceValues::setPosition(position);
    car.setVelocity(velocity);
}

// A loading task that finishes at its given step.
class CountedTask : public VykApplication::IncrementalTask {
public:
    CountedTask(std::string description, int steps, std::vector<std::string>& log)
        : _description(std::move(description)), _steps(steps), _log(log) {}
    float step() override {
        ++_done;
        _log.push_back(_description + " " + std::to_string(_done));
        return float(_done) / float(_steps);
    }
    float getWeight() override { return 1.0f; }
    const std::string& getDescription() override { return _description; }

private:
    std::string _description;
    int _steps;
    int _done = 0;
    std::vector<std::string>& _log;
};

} // namespace

TEST_F(Pages, EveryShippedHudLayoutBuilds) {
    EXPECT_FALSE(HUDAnalogClusterUseCase::getInstance()->hasFailed());
    EXPECT_FALSE(HUDDigitalClusterUseCase::getInstance()->hasFailed());
    EXPECT_FALSE(HUDStagingIndicatorUseCase::getInstance()->hasFailed());
    EXPECT_FALSE(HUDFullResultsUseCase::getInstance()->hasFailed());
    EXPECT_FALSE(TimerUseCase::getInstance()->hasFailed());
    HUDDigitalClusterUseCase* digital = HUDDigitalClusterUseCase::getInstance();
    for (int n = 1; n <= 80; ++n) {
        EXPECT_NE(digital->getSegmentOn(n), nullptr) << n;
        EXPECT_NE(digital->getSegmentOff(n), nullptr) << n;
    }
    EXPECT_NE(digital->getRpmText(), nullptr) << "made over its backdrop";
    EXPECT_NE(digital->getDirectionText(), nullptr);
}

// The race screen's own HUD, from the shipped layout: each readout is there and shows what the
// race sends it. (The readout names were registered only after the layout was built, and the
// shipped layout was an empty window: the race's engine speed, gear and speed showed nowhere.)
TEST_F(Pages, RaceHudShowsTheRaceScreensReadouts) {
    DragRaceUseCase* race = DragRaceUseCase::getInstance();
    ASSERT_FALSE(race->isDone()) << "the HUD layout builds";
    race->showScreen(DragRaceUseCase::kHudScreen);
    VykUi::Widget* hud = race->getScreen(DragRaceUseCase::kHudScreen);
    ASSERT_NE(hud, nullptr);
    const auto textOf = [hud](const char* name) -> std::string {
        const auto* line = dynamic_cast<const VykUi::TextLine*>(hud->findWidget(name, false));
        return line != nullptr ? line->getText() : std::string("<no text line ") + name + ">";
    };
    race->sendDomainEvent(DragRaceUseCase::kHudScreen, VykUi::DomainValueEvent(DragRaceUseCase::kSetCurrentRpm, 6512.5f));
    race->sendDomainEvent(DragRaceUseCase::kHudScreen, VykUi::DomainStringEvent(DragRaceUseCase::kSetCurrentGear, "3"));
    race->sendDomainEvent(DragRaceUseCase::kHudScreen, VykUi::DomainStringEvent(DragRaceUseCase::kSetCurrentGearUnit, "RD"));
    race->sendDomainEvent(DragRaceUseCase::kHudScreen, VykUi::DomainValueEvent(DragRaceUseCase::kSetCurrentSpeed, 187.25f));
    const struct { const char* widget; const char* text; } readouts[] = {
        {"RPMTextLine", "6512.5"}, {"GearTextLine", "3"}, {"GearUnitTextLine", "RD"}, {"MPHTextLine", "187.25"},
        {"RPMLabel", "RPM"}, {"MPHLabel", "MPH"}};
    for (const auto& r : readouts)
        EXPECT_EQ(textOf(r.widget), r.text) << r.widget;
    EXPECT_NE(hud->findWidget("ReadoutBackground", false), nullptr);

    // The pointer over the readouts is left to the screens made after the HUD (a dialog's
    // buttons there): the HUD does not consume it.
    VykUi::PointerInputEvent pointer(0);
    pointer.x = 0.1f;
    pointer.y = 0.18f;
    pointer.flags = VykUi::PointerInputEvent::kPosition;
    ASSERT_TRUE(hud->getActiveRegion().contains(QmPoint2D(pointer.x, pointer.y))) << "over the readouts";
    hud->handleInput(pointer, true);
    EXPECT_FALSE(pointer.consumed);
    DragRaceUseCase::destroyInstance();
}

TEST_F(Pages, AnalogClusterShowsTheCar) {
    HUDAnalogClusterUseCase* page = HUDAnalogClusterUseCase::getInstance();
    page->start();
    car.setGear(4);
    car.setSpeed(146.7f);
    car.setEngineRpm(6500.0f);
    car.setClutchEngagement(0.1f);
    page->showCar(car);
    EXPECT_EQ(page->getGearText()->getText(), "3");
    EXPECT_EQ(page->getSpeedText()->getText(), "100");
}

TEST_F(Pages, DigitalClusterLightsItsSegmentsAndKeepsTheUnlitOnesBeneath) {
    HUDDigitalClusterUseCase* page = HUDDigitalClusterUseCase::getInstance();
    page->start();
    car.setEngineRpm(2550.0f);
    car.setGear(0);
    page->showCar(car);
    EXPECT_TRUE(page->getSegmentOn(15)->isVisible());
    EXPECT_FALSE(page->getSegmentOn(16)->isVisible());
    EXPECT_TRUE(page->getSegmentOff(16)->isVisible());
    EXPECT_TRUE(page->getSegmentOff(1)->isVisible());
    EXPECT_EQ(page->getRpmText()->getText(), "2550");
    EXPECT_EQ(page->getDirectionText()->getText(), "REV");
    car.setEngineRpm(150.0f);
    page->showCar(car);
    EXPECT_FALSE(page->getSegmentOn(1)->isVisible());
}

TEST_F(Pages, StagingCoachSpeaksOnlyInARaceButTheLampsFollowTheCarAlways) {
    HUDStagingIndicatorUseCase* page = HUDStagingIndicatorUseCase::getInstance();
    page->start();
    place(car, -150.0f, 0.0f);
    page->showCar(car, nullptr);
    EXPECT_EQ(page->getFeedbackText()->getText(), "") << "outside a race the text keeps its last value";
    HudReadouts::StagingInputs lane;
    lane.laneState = 4;
    lane.green = true;
    place(car, 500.0f, 150.0f);
    page->showCar(car, &lane);
    EXPECT_EQ(page->getFeedbackText()->getText(), "GO");
    // A pro stock car on the throttle with its clutch out and its line lock off is told to hold
    // the lock, the one way its clutch takes up drive; on the lock the coach goes back to the tree.
    lane.launchesFromLineLock = true;
    place(car, 0.5f, 2.0f);
    car.setThrottle(1.0f);
    car.setClutchEngagement(0.016f);
    page->showCar(car, &lane);
    EXPECT_EQ(page->getFeedbackText()->getText(), "HOLD LINE LOCK");
    car.setLineLockOn(true);
    page->showCar(car, &lane);
    EXPECT_EQ(page->getFeedbackText()->getText(), "GO");
    lane.laneState = 6;
    page->showCar(car, &lane);
    EXPECT_EQ(page->getFeedbackText()->getText(), "GO") << "an unknown lane state keeps the text";
}

TEST_F(Pages, ResultLanesMarkEveryCellFromTheFirstTheFoulReached) {
    TimeSlip slip(0, 0, 1, 2);
    slip.reactionTime = 0.5f;
    slip.time60 = 1.1f;
    slip.time330 = 3.0f;
    slip.time660 = 4.5f;
    slip.time1000 = 5.6f;
    slip.elapsedTime = 6.4f;
    slip.speed = 201.25f;
    slip.greenTime = 10.0f;
    // Fouled after the 1000-ft line, before the finish: the elapsed time and speed cells only.
    slip.foulTime = 16.0f;
    HUDFullResultsUseCase::Lane lane = HUDFullResultsUseCase::laneOf(&slip, "M Quill");
    EXPECT_EQ(lane.cells[0], " 0.500");
    EXPECT_EQ(lane.cells[6], "201.250");
    EXPECT_EQ(lane.dq, (std::array<bool, 7>{false, false, false, false, false, true, true}));
    EXPECT_TRUE(lane.disqualified);
    // Fouled before the reaction: every cell.
    slip.foulTime = 10.3f;
    lane = HUDFullResultsUseCase::laneOf(&slip, "M Quill");
    EXPECT_EQ(lane.dq, (std::array<bool, 7>{true, true, true, true, true, true, true}));
    // A clean run, and the blank slip of an empty lane.
    slip.foulTime = INVALID_TIME;
    EXPECT_FALSE(HUDFullResultsUseCase::laneOf(&slip, "").disqualified);
    const HUDFullResultsUseCase::Lane blank = HUDFullResultsUseCase::laneOf(nullptr, "");
    EXPECT_EQ(blank.cells[0], "--.---");
    EXPECT_EQ(blank.cells[6], "---.---");
    EXPECT_FALSE(blank.disqualified);
    EXPECT_FALSE(blank.won);
}

// A competitor of a finished race, its lane and its slip.
class FinishedCompetitor : public Competitor {
public:
    FinishedCompetitor(int lane, TimeSlip* slip) : _lane(lane), _slip(slip) {}
    int getLane() const override { return _lane; }
    TimeSlip* getCurrentTimeSlip() const override { return _slip; }

private:
    int _lane;
    TimeSlip* _slip;
};

// Both lanes fouled: the race gave it to the lane whose foul came later. Its lane shows the
// winner's mark and not the disqualified one, the other lane the disqualified mark alone, on
// whichever lane's slip the page is shown. A winner with a foul time once showed disqualified.
TEST_F(Pages, WhenBothLanesFoulOnlyTheLoserIsMarkedDisqualified) {
    const HUDFullResultsUseCase::Sources saved = HUDFullResultsUseCase::sources();
    TimeSlip left(0, 0, 1, 2), right(0, 0, 2, 1);
    for (TimeSlip* slip : {&left, &right}) {
        slip->greenTime = 10.0f;
        slip->reactionTime = 0.45f;
    }
    left.foulTime = 10.6f;  // over the centre line after the green
    left.won = true;
    right.foulTime = 9.9f;  // red light
    FinishedCompetitor leftLane(0, &left), rightLane(1, &right);
    HUDFullResultsUseCase::sources().competitorById = [&](int id) -> Competitor* {
        return id == 1 ? &leftLane : id == 2 ? &rightLane : nullptr;
    };
    HUDFullResultsUseCase::sources().isOnline = [] { return false; };
    HUDFullResultsUseCase* results = HUDFullResultsUseCase::getInstance();
    results->start();
    for (const TimeSlip* shown : {&left, &right}) {
        SCOPED_TRACE(shown == &left ? "the left lane's slip" : "the right lane's slip");
        results->displayTimeSlip(shown);
        EXPECT_TRUE(results->getLane(0).won);
        EXPECT_FALSE(results->getLane(0).disqualified);
        EXPECT_FALSE(results->getLane(1).won);
        EXPECT_TRUE(results->getLane(1).disqualified);
    }
    results->stop();
    HUDFullResultsUseCase::sources() = saved;
}

TEST_F(Pages, TimerCountsDownOnlyWhereThereIsALimit) {
    TimerUseCase::LocalTimer local{true, 0, 425.0f};
    using M = VykVORNX::GameMode;
    EXPECT_EQ(TimerUseCase::tickText(false, M::Season, local), "1:15");
    EXPECT_EQ(TimerUseCase::tickText(false, M::SingleEvent, local), "1:15");
    EXPECT_EQ(TimerUseCase::tickText(false, M::TestRun, local), "") << "a test run sends nothing";
    EXPECT_EQ(TimerUseCase::tickText(false, M::MatchRace, local), "") << "nor does a match race";
    local.elapsed = 15.0f;
    EXPECT_EQ(TimerUseCase::tickText(true, M::MatchRace, local), "1:00");
    local.state = 2;
    EXPECT_EQ(TimerUseCase::tickText(true, M::MatchRace, local), "--:--") << "on line, out of the pits";
    EXPECT_EQ(TimerUseCase::tickText(true, M::MatchRace, TimerUseCase::LocalTimer()), "--:--");
}

TEST_F(Pages, LoadingScreenRunsItsTasksOneStepATickThenStopsItself) {
    std::vector<std::string> log;
    CountedTask basic("Basic", 1, log), track("Track", 2, log), physics("Physics", 1, log), cars("Cars", 1, log);
    LoadingUseCase::currentTrackName() = [] { return std::string("Cinder Valley"); };
    auto loading = std::make_unique<LoadingUseCase>();
    EXPECT_FALSE(loading->hasFailed());
    for (VykApplication::IncrementalTask* task : std::initializer_list<VykApplication::IncrementalTask*>{&basic, &track, &physics, &cars})
        loading->addTask(task);
    loading->start();
    EXPECT_EQ(loading->getTrackName(), "Cinder Valley");
    for (int tick = 0; tick < 5 && _useCases->top() == loading.get(); ++tick)
        update();
    EXPECT_EQ(log, (std::vector<std::string>{"Basic 1", "Track 1", "Track 2", "Physics 1", "Cars 1"}));
    update();
    EXPECT_TRUE(loading->isStopped());
    LoadingUseCase::currentTrackName() = nullptr;
}

TEST_F(Pages, LoadingScreenWithoutItsLayoutStopsBeforeAnyTask) {
    fs::remove(_folder.path() / "Data" / "Screens" / "Loading.sdf");
    std::vector<std::string> log;
    CountedTask basic("Basic", 1, log);
    LoadingUseCase loading;
    EXPECT_TRUE(loading.hasFailed());
    loading.addTask(&basic);
    loading.start();
    update();
    EXPECT_TRUE(loading.isStopped());
    EXPECT_TRUE(log.empty());
}

// Made for a track task's track, the loading screen takes the track's name, picture and display
// name at once; starting it replaces the name and picture from the season's event as for every
// loading screen, the display name stays its sponsor text.
TEST_F(Pages, LoadingScreenMadeForATrackTaskTakesItsTrack) {
    auto data = std::make_unique<VykResource::TrackData>();
    data->displayName = "Cinder Valley Raceway";
    data->envMap = "CinderSky.bmp";
    VykResource::TrackDescriptor track("tracks\\CinderValley\\", "CinderValley.trk", std::move(data));
    track.addRef();  // the test's own reference: the stack object never reaches the idle list
    {
        RaceUseCaseTrackFactory task(&track);
        LoadingUseCase loading(task);
        EXPECT_EQ(loading.getName(), "TandloLoadingUseCase");
        EXPECT_FALSE(loading.hasFailed());
        EXPECT_EQ(loading.getTrackName(), "CinderValley.trk");
        EXPECT_EQ(loading.getTrackImage(), "CinderSky.bmp");
        EXPECT_EQ(loading.getSponsorText(), "Cinder Valley Raceway");
        LoadingUseCase::currentTrackName() = [] { return std::string("Another Strip"); };
        loading.start();
        EXPECT_EQ(loading.getTrackName(), "Another Strip");
        EXPECT_EQ(loading.getTrackImage(), "") << "a track the track list does not hold has no picture";
        EXPECT_EQ(loading.getSponsorText(), "Cinder Valley Raceway");
        LoadingUseCase::currentTrackName() = nullptr;
        loading.stop();
    }
    const RaceUseCaseTrackFactory empty(nullptr);
    const LoadingUseCase plain(empty);
    EXPECT_EQ(plain.getTrackName(), "");
    EXPECT_EQ(plain.getSponsorText(), "");
}

// A tick that found the race clock stopped used to start it again whatever the state, so the
// pause key stopped the race for one tick only.
TEST(DragRace, PauseIsNotUndoneByTheNextTick) {
    EXPECT_FALSE(DragRaceUseCase::restartsStoppedClock(DragRaceUseCase::Paused));
    EXPECT_TRUE(DragRaceUseCase::restartsStoppedClock(DragRaceUseCase::Racing));
    EXPECT_TRUE(DragRaceUseCase::restartsStoppedClock(DragRaceUseCase::ViewingReplay));
}

TEST(DragRace, GearReadoutTextsAndTheirUnits) {
    const struct { int index; const char* text; const char* unit; } cases[] = {
        {0, "R", "EV"}, {1, "N", "TR"}, {2, "1", "ST"}, {3, "2", "ND"}, {4, "3", "RD"}, {5, "4", "TH"}, {8, "7", "TH"}};
    for (const auto& c : cases) {
        const auto [text, unit] = DragRaceUseCase::gearTexts(c.index);
        EXPECT_STREQ(text, c.text) << c.index;
        EXPECT_STREQ(unit, c.unit) << c.index;
    }
    EXPECT_THROW(DragRaceUseCase::gearTexts(9), VykError::Error);
    EXPECT_THROW(DragRaceUseCase::gearTexts(-1), VykError::Error);
}

// The test run's slip: each line is timed where the car passed it within the tick, and a tick
// that does not reach a line leaves it untimed.
TEST(DragRace, TestRunLinesAreTimedWithinTheTick) {
    const TestRunCompetitor::Crossing tick{50.0f, 70.0f, 2.0f, 2.5f};
    EXPECT_FLOAT_EQ(tick.at(60.0f), 2.25f);
    EXPECT_FLOAT_EQ(tick.at(70.0f), 2.5f);
    EXPECT_LT(tick.at(50.0f), 0.0f) << "a line the car stood on before the tick was passed earlier";
    EXPECT_LT(tick.at(330.0f), 0.0f);
    const TestRunCompetitor::Crossing backwards{70.0f, 50.0f, 2.0f, 2.5f};
    EXPECT_LT(backwards.at(60.0f), 0.0f) << "backing over a line does not time it";
}

// The test run's finished slips are appended to the run log one after another, each closed by
// a line of dashes, in a folder made when missing; a log that cannot be opened is reported.
TEST(DragRace, TestRunSlipsAreAppendedToTheRunLog) {
    setenv("TZ", "UTC", 1);
    tzset();
    VykPlatform::FakeWallClock wallClock{1797054780};  // Sat Dec 12 05:53:00 2026 UTC
    VykPlatform::setWallClock(&wallClock);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vyk_slip_log_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string path = (folder / "Logs" / "TimeSlip.txt").string();
    TimeSlip first(0, 0, 0, -1);
    first.time60 = 1.25f;
    first.elapsedTime = 6.5f;
    first.speed = 180.0f;
    TimeSlip second(0, 0, 0, -1);
    second.elapsedTime = 7.75f;
    EXPECT_TRUE(TestRunCompetitor::appendToRunLog(first, path));
    EXPECT_TRUE(TestRunCompetitor::appendToRunLog(second, path));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string dashes = "----------------------------------------\n";
    const std::string firstBlock = "Sat Dec 12,2026 05:53:00\n"
                                   "Dial Time:            INVALID TIME (N/A);\n"
                                   "Reaction Time:        INVALID TIME (N/A);\n"
                                   "60' Time:             1.25f;\n"
                                   "330' Time:            INVALID TIME (N/A);\n"
                                   "660' Time:            INVALID TIME (N/A);\n"
                                   "1000' Time:           INVALID TIME (N/A);\n"
                                   "Elapsed Time (E/T):   6.5f;\n"
                                   "Speed (MPH):          180f;\n"
                                   "Last race won:        false;\n"
                                   "This Competitor's ID: 0;\n"
                                   "Opponent ID:          -1;\n";
    ASSERT_GE(text.size(), firstBlock.size() + dashes.size());
    EXPECT_EQ(text.substr(0, firstBlock.size() + dashes.size()), firstBlock + dashes);
    const std::string rest = text.substr(firstBlock.size() + dashes.size());
    EXPECT_NE(rest.find("Elapsed Time (E/T):   7.75f;\n"), std::string::npos) << "the second run did not replace the first";
    EXPECT_EQ(rest.size() >= dashes.size() ? rest.substr(rest.size() - dashes.size()) : rest, dashes);
    EXPECT_FALSE(TestRunCompetitor::appendToRunLog(first, folder.string())) << "a folder is not a log";
    VykPlatform::setWallClock(nullptr);
    std::filesystem::remove_all(folder);
}

// The bar waits until the run is over; Exit (or the back key) asks, and its Yes is a request the
// page's own tick carries out: the HUD goes down and every use case above the main menu stops.
TEST_F(Pages, AdvanceBarWaitsForTheRunThenLeavesToTheMainMenu) {
    class Menu : public VykApplication::UseCase {
    public:
        Menu() : UseCase("MainMenuUseCase") {}
    };
    auto* menu = new Menu();
    _useCases->registerUseCase(menu);
    HUDTimeslipAdvanceUseCase::services().mainMenu = [menu] { return menu; };
    menu->start();
    HUDTimeslipAdvanceUseCase* bar = HUDTimeslipAdvanceUseCase::getInstance();
    EXPECT_FALSE(bar->hasFailed());
    bar->start();
    VykUi::Widget* screen = bar->getScreen(0);
    auto* next = dynamic_cast<VykUi::Widget*>(screen->findWidget("Next", false));
    auto* waiting = dynamic_cast<VykUi::Widget*>(screen->findWidget("Waiting", false));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(next->isVisible());
    EXPECT_TRUE(waiting->isVisible());
    bar->enableAdvance();
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(waiting->isVisible());
    // Exit asks first, as Escape during the race does; only the question's Yes leaves.
    std::string asked;
    int answer = 0;
    HUDButtonRowUseCase::services().showConfirmDialog = [&](const std::string&, const std::string& message, const std::string& no,
                                                            const std::string& yes, VykApplication::UseCase* target, int event,
                                                            unsigned) {
        asked = message + " " + no + "/" + yes;
        answer = target == bar ? event : -1;
    };
    bar->handleEvent(HUDTimeslipAdvanceUseCase::kExit);
    EXPECT_EQ(asked, "Are you sure you want to exit? No/Yes");
    bar->tick();
    EXPECT_EQ(_useCases->top(), bar) << "the question alone leaves nothing";
    bar->handleEvent(answer);
    EXPECT_EQ(_useCases->top(), bar) << "leaving waits for the page's tick";
    bar->tick();
    EXPECT_EQ(_useCases->top(), menu);
    EXPECT_FALSE(bar->isActive());
    HUDTimeslipAdvanceUseCase::services().mainMenu = nullptr;
    HUDButtonRowUseCase::services().showConfirmDialog = nullptr;
}

// On line, leaving reserves the event's arena again once the player holds no racing lane, and
// goes where the hub's answer says: the event lobby when accepted, the event selection when
// refused or left unanswered for the time-out (the player stayed on the track for good), and
// the event selection at once when the reservation could not reach the hub or the hub's link
// has closed (after the race the player waited for a hub that could neither move it out of its
// racing lane nor answer).
// The page hears the hub only while it runs: its stop takes its reply callback back, which used
// to stay registered and reach the stopped page.
TEST_F(Pages, OnLineLeavingWaitsForTheHubsAnswerAndTheHubCallbackEndsWithThePage) {
    VykApplication::UseCase menu("MainMenuUseCase");
    VykApplication::UseCase selection("MultiplayerNewEventSelectUseCase");
    VykApplication::UseCase lobby("EventLobbyBackgroundUseCase");
    HUDTimeslipAdvanceUseCase::Services& s = HUDTimeslipAdvanceUseCase::services();
    const HUDTimeslipAdvanceUseCase::Services saved = s;
    std::string location;
    int reservations = 0;
    double now = 100.0;
    void (*reply)(const char*, const char*, void*) = nullptr;
    void* replyPage = nullptr;
    s.isOnline = [] { return true; };
    s.playerLocation = [&location] { return location; };
    bool hubReached = true;
    bool hubOpen = true;
    s.hubConnected = [&hubOpen] { return hubOpen; };
    s.reserveArena = [&reservations, &hubReached] {
        ++reservations;
        return hubReached;
    };
    s.setHubReplyCallback = [&](void (*callback)(const char*, const char*, void*), void* page) {
        reply = callback;
        replyPage = page;
    };
    s.clearHubReplyCallback = [&] { reply = nullptr; };
    s.seconds = [&now] { return now; };
    s.mainMenu = [&menu] { return &menu; };
    s.eventLobby = [&lobby] { return &lobby; };
    s.newEventSelection = [&selection] { return &selection; };
    std::vector<std::string> told;
    s.tellPlayer = [&told](const std::string& text) { told.push_back(text); };
    menu.start();
    selection.start();
    HUDTimeslipAdvanceUseCase* bar = HUDTimeslipAdvanceUseCase::getInstance();

    enum Answer { kAccepted, kRefused, kNone, kNotSent, kHubGone, kLaneHeld };
    const struct {
        Answer answer;
        VykApplication::UseCase* goesTo;
    } cases[] = {{kAccepted, &lobby}, {kRefused, &selection}, {kNone, &selection}, {kNotSent, &selection}, {kHubGone, &selection},
                 {kLaneHeld, &selection}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        hubReached = c.answer != kNotSent && c.answer != kHubGone;
        hubOpen = c.answer != kHubGone;
        if (!lobby.isActive())
            lobby.start();
        bar->start();
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(replyPage, bar);
        bar->enableAdvance();
        bar->handleEvent(HUDTimeslipAdvanceUseCase::kNext);  // on line the next run is the lobby's
        EXPECT_TRUE(bar->isLeaveRequested());
        const int before = reservations;
        location = "LEFTRACINGLANE";
        bar->tick();
        if (c.answer == kHubGone) {
            // The closed hub's lane list still holds the player in the lane it raced in.
            EXPECT_EQ(reservations, before + 1);
            EXPECT_EQ(_useCases->top(), c.goesTo) << "no hub to move the player or answer";
            EXPECT_FALSE(bar->isActive());
            continue;
        }
        if (c.answer == kLaneHeld) {
            // A hub that never moves the player out of the racing lane: Exit once waited for good.
            now += HUDTimeslipAdvanceUseCase::kLaneReleaseTimeout - 1.0;
            bar->tick();
            EXPECT_EQ(_useCases->top(), bar) << "the hub may still move the player";
            EXPECT_TRUE(told.empty());
            now += 1.0;
            bar->tick();
            EXPECT_EQ(_useCases->top(), c.goesTo) << "left after the time-out";
            EXPECT_FALSE(bar->isActive());
            EXPECT_EQ(reservations, before) << "no reservation for a player the hub still races";
            EXPECT_EQ(told, std::vector<std::string>{"The hub kept you in the racing lane; you left the event."});
            continue;
        }
        EXPECT_EQ(reservations, before) << "nothing is sent while the player holds a racing lane";
        location = "PITLANE";
        bar->tick();
        EXPECT_EQ(reservations, before + 1);
        if (c.answer == kNotSent) {
            EXPECT_EQ(_useCases->top(), c.goesTo) << "no answer to wait for";
            EXPECT_FALSE(bar->isActive());
            EXPECT_EQ(reply, nullptr);
            continue;
        }
        reply("Status Reason", "Lane List Update", replyPage);
        now += HUDTimeslipAdvanceUseCase::kReservationTimeout - 1.0;
        bar->tick();
        EXPECT_EQ(_useCases->top(), bar) << "waiting for the hub";
        if (c.answer == kAccepted)
            reply("Status Reason", "Reservation Accepted", replyPage);
        else if (c.answer == kRefused)
            reply("Error Reason", "Reservation Denied", replyPage);
        else
            now += 1.0;
        bar->tick();
        EXPECT_EQ(_useCases->top(), c.goesTo);
        EXPECT_FALSE(bar->isActive());
        EXPECT_EQ(reply, nullptr) << "the stopped page no longer hears the hub";
        EXPECT_EQ(reservations, before + 1);
    }
    s = saved;
}

// The wait for the hub counts the game's own time, which the player sees pass, through the page's
// shipped clock: a hub that keeps the player in the racing lane lets the player go after 30 s of
// game time however little real time passed (a wall clock read on a machine running the game
// unpaced, or a paused one, ended or stretched the wait at its whim).
TEST_F(Pages, OnLineTheWaitForTheHubRunsOnGameTime) {
    VykDynamicsTest::ClockFixture clocks;  // game time moves only by advance; its wall clock stands
    VykApplication::UseCase menu("MainMenuUseCase");
    VykApplication::UseCase selection("MultiplayerNewEventSelectUseCase");
    HUDTimeslipAdvanceUseCase::Services& s = HUDTimeslipAdvanceUseCase::services();
    // The game's own clock, as the game connects it (TheResultsPageWaitsOnGameTime in the game's
    // tests holds the game to it).
    s.seconds = [&clocks] { return double(clocks.master.getElapsed()); };
    s.isOnline = [] { return true; };
    s.hubConnected = [] { return true; };
    s.playerLocation = [] { return std::string("RIGHTRACINGLANE"); };  // the hub never moves the player
    s.mainMenu = [&menu] { return &menu; };
    s.newEventSelection = [&selection] { return &selection; };
    s.tellPlayer = [](const std::string&) {};
    menu.start();
    selection.start();
    HUDTimeslipAdvanceUseCase* bar = HUDTimeslipAdvanceUseCase::getInstance();
    bar->start();
    bar->enableAdvance();
    bar->handleEvent(HUDTimeslipAdvanceUseCase::kNext);  // on line the next run is the lobby's
    bar->tick();
    const float step = 0.5f;
    float waited = 0.0f;
    for (; waited + step < HUDTimeslipAdvanceUseCase::kLaneReleaseTimeout; waited += step) {
        clocks.advance(step);
        bar->tick();
        ASSERT_EQ(_useCases->top(), bar) << "left after " << waited + step << " s of game time";
    }
    clocks.advance(2.0f * step);
    bar->tick();
    EXPECT_EQ(_useCases->top(), &selection) << "the wait ended with its 30 s of game time";
    EXPECT_FALSE(bar->isActive());
}

// Race control reaches the race screens through its ports while the drag-race screen lives: the
// advance bar's buttons and the full results of a slip.
TEST_F(Pages, RaceControlsPortsReachTheAdvanceBarAndTheResults) {
    RaceScreenPorts ports;
    RaceScreens::install(&ports);
    HUDTimeslipAdvanceUseCase* bar = HUDTimeslipAdvanceUseCase::getInstance();
    RaceScreens::get().enableAdvance();
    EXPECT_TRUE(bar->isAdvanceAllowed());
    RaceScreens::get().disableAdvance();
    EXPECT_FALSE(bar->isAdvanceAllowed());
    EXPECT_FALSE(RaceScreens::get().isQualifyingRound()) << "no drag race, no qualifying round";
    HUDFullResultsUseCase* results = HUDFullResultsUseCase::getInstance();
    results->start();
    TimeSlip slip(0, 0, -1, -1);
    slip.elapsedTime = 6.5f;
    RaceScreens::get().displayTimeSlip(nullptr, &slip);
    EXPECT_TRUE(results->getScreen(0)->isVisible()) << "the slip is shown";
    RaceScreens::install(nullptr);
}

// The tuning page's apply and the class screen's choice, which the race screens cannot reach
// themselves, go through the program's hooks.
TEST(DragRace, TuningApplyAndChosenClassGoThroughTheProgramsHooks) {
    const VykTest::Restored<RaceScreenPorts::Hooks> hooks{RaceScreenPorts::hooks()};
    RaceScreenPorts ports;
    int applied = 0;
    RaceScreenPorts::hooks().applyTuningToPlayerVehicle = [&applied] { ++applied; };
    RaceScreenPorts::hooks().chosenVehicleClass = [] { return 4; };
    ports.applyTuningToPlayerVehicle();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(ports.getChosenVehicleClass(), 4);
}

// REPLAY takes the race screen through ViewingReplay: the state is set directly (again while the
// viewer already plays), the race's HUD screen goes down, and the race's own tick waits for the
// viewer to close before it brings the race back (Racing) with its HUD screen and the results'
// advance bar. VIEW_REPLAY with no run to play changes nothing: the race would wait for a viewer
// that never opens.
TEST_F(Pages, ReplayTakesTheRaceThroughViewingReplayUntilTheViewerCloses) {
    VykDynamicsTest::ClockFixture clocks;
    VykTime::Clock* raceClock = VykTime::TimerFactory::createClock(&clocks.master);
    raceClock->start();
    RaceWorldView::getInstance()->setRaceClock(raceClock);  // the race screen destroys it
    bool runFinished = false;
    bool viewerUp = false;
    int plays = 0;
    DragRaceUseCase::ReplayViewer& viewer = DragRaceUseCase::replayViewer();
    viewer.hasRun = [&] { return runFinished; };
    viewer.play = [&] {
        ++plays;
        viewerUp = true;
        return true;
    };
    viewer.isClosed = [&] { return !viewerUp; };
    DragRaceUseCase* race = DragRaceUseCase::getInstance();
    race->showScreen(DragRaceUseCase::kHudScreen);
    const auto hudShown = [race] { return race->getScreen(DragRaceUseCase::kHudScreen)->isVisible(); };
    EXPECT_FALSE(race->startReplay()) << "no run has finished";
    EXPECT_EQ(race->getState(), DragRaceUseCase::Idle);
    EXPECT_TRUE(hudShown());

    runFinished = true;
    ASSERT_TRUE(race->startReplay());
    EXPECT_EQ(race->getState(), DragRaceUseCase::ViewingReplay);
    EXPECT_FALSE(hudShown());
    clocks.advance(0.1f);
    race->tick();
    EXPECT_EQ(race->getState(), DragRaceUseCase::ViewingReplay) << "the viewer still plays";
    ASSERT_TRUE(race->startReplay()) << "asked again while the viewer plays";
    EXPECT_EQ(plays, 2);

    viewerUp = false;
    clocks.advance(0.1f);
    race->tick();
    EXPECT_EQ(race->getState(), DragRaceUseCase::Racing);
    EXPECT_TRUE(hudShown()) << "the race's HUD screen came back";
    EXPECT_TRUE(HUDTimeslipAdvanceUseCase::getInstance()->isAdvanceAllowed());

    runFinished = false;
    race->handleEvent(DragRaceUseCase::ViewReplay);
    EXPECT_EQ(race->getState(), DragRaceUseCase::Racing) << "no run to play";
    EXPECT_TRUE(hudShown());
    runFinished = true;
    race->handleEvent(DragRaceUseCase::ViewReplay);
    EXPECT_EQ(race->getState(), DragRaceUseCase::ViewingReplay);
    EXPECT_EQ(plays, 3);

    DragRaceUseCase::replayViewer() = {};
    DragRaceUseCase::destroyInstance();
}

// Pause stops the race clock, so no car is stepped to tell the synthesizer the game is paused:
// the race screen silences both engines itself, and pause pressed again gives them back their
// level. The race screen reaches Racing as after a replay (the stand-in viewer closes at once).
TEST_F(Pages, APausedRaceIsSilentUntilItGoesOn) {
    VykRaceTest::SoundingEngines engines;
    ASSERT_TRUE(engines.ready());
    ASSERT_EQ(engines.level(0), 127);
    VykDynamicsTest::ClockFixture clocks;
    VykTime::Clock* raceClock = VykTime::TimerFactory::createClock(&clocks.master);
    raceClock->start();
    RaceWorldView::getInstance()->setRaceClock(raceClock);  // the race screen destroys it
    DragRaceUseCase::ReplayViewer& viewer = DragRaceUseCase::replayViewer();
    for (auto* hook : {&viewer.hasRun, &viewer.play, &viewer.isClosed})
        *hook = [] { return true; };
    DragRaceUseCase* race = DragRaceUseCase::getInstance();
    ASSERT_TRUE(race->startReplay());
    race->tick();
    ASSERT_EQ(race->getState(), DragRaceUseCase::Racing);

    race->handleEvent(DragRaceUseCase::TogglePause);
    EXPECT_EQ(race->getState(), DragRaceUseCase::Paused);
    EXPECT_FALSE(raceClock->isRunning());
    EXPECT_EQ(engines.level(0), 0);
    EXPECT_EQ(engines.level(1), 0);
    race->handleEvent(DragRaceUseCase::TogglePause);
    EXPECT_EQ(race->getState(), DragRaceUseCase::Racing);
    EXPECT_TRUE(raceClock->isRunning());
    EXPECT_EQ(engines.level(0), 127);
    EXPECT_EQ(engines.level(1), 127);

    DragRaceUseCase::replayViewer() = {};
    DragRaceUseCase::destroyInstance();
}

// The standings close after an event: with events left, the season goes on with the event the
// race's advance made current (advancing once more there skipped every other event of a
// season); after the last event the race stops down to the main menu. Standings looked at
// during an event change nothing.
TEST_F(Pages, ClosingTheStandingsGoesOnWithTheNextEventOrEndsTheRace) {
    VykApplication::UseCase menu("MainMenuUseCase");
    VykApplication::UseCase standings("StandingsUseCase");
    Season season;
    for (const char* track : {"First", "Second", "Third"})
        season.addEvent(VykRaceTest::sampleTrack(track), false);
    menu.start();
    DragRaceUseCase* race = DragRaceUseCase::getInstance();
    _useCases->push(race);

    season.getEvent(0)->begin();  // standings looked at between the runs of the first event
    standings.start();
    standings.stop();
    EXPECT_FALSE(race->getContinueSeason());
    EXPECT_EQ(season.getCurrentEventIndex(), 0u);
    EXPECT_EQ(_useCases->top(), race);

    season.setCurrentEventIndex(1);  // the first event is over and left behind
    standings.start();
    standings.stop();
    EXPECT_TRUE(race->getContinueSeason());
    EXPECT_EQ(season.getCurrentEventIndex(), 1u) << "the second event is the next one raced";
    EXPECT_EQ(_useCases->top(), race);

    race->setContinueSeason(false);
    season.setCurrentEventIndex(3);  // the last event is over
    standings.start();
    standings.stop();
    EXPECT_FALSE(race->getContinueSeason());
    EXPECT_EQ(_useCases->top(), &menu);
    DragRaceUseCase::destroyInstance();
}

// Escape in a race asks before it leaves: the question opens on No, and the race goes on until
// its Yes, which stops everything above the main menu, the selection screens that led to the
// race among them (the race was left for the track screen of an event that was over).
TEST_F(Pages, EscapeAsksAndOnlyYesLeavesTheRaceForTheMainMenu) {
    struct Question {
        std::string title, message, back, confirm;
        VykApplication::UseCase* target = nullptr;
        int answer = 0;
    };
    std::vector<Question> asked;
    HUDButtonRowUseCase::services().showConfirmDialog = [&asked](const std::string& title, const std::string& message,
                                                                 const std::string& back, const std::string& confirm,
                                                                 VykApplication::UseCase* target, int answer, unsigned) {
        asked.push_back({title, message, back, confirm, target, answer});
    };
    VykApplication::UseCase menu("MainMenuUseCase");
    VykApplication::UseCase trackScreen("TrackSelectUseCase");
    HUDTimeslipAdvanceUseCase::services().mainMenu = [&menu]() -> VykApplication::UseCase* { return &menu; };
    menu.start();
    trackScreen.start();
    VykDynamicsTest::ClockFixture clocks;
    VykTime::Clock* raceClock = VykTime::TimerFactory::createClock(&clocks.master);
    raceClock->start();
    RaceWorldView::getInstance()->setRaceClock(raceClock);  // the race screen destroys it
    DragRaceUseCase::ReplayViewer& viewer = DragRaceUseCase::replayViewer();
    for (auto* hook : {&viewer.hasRun, &viewer.play, &viewer.isClosed})
        *hook = [] { return true; };
    DragRaceUseCase* race = DragRaceUseCase::getInstance();
    _useCases->push(race);
    ASSERT_TRUE(race->startReplay());
    race->tick();  // the viewer is closed: back to Racing
    ASSERT_EQ(race->getState(), DragRaceUseCase::Racing);

    race->handleEvent(DragRaceUseCase::ExitToMainMenu);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "exit");
    EXPECT_EQ(asked[0].message, "Are you sure you want to exit?");
    EXPECT_EQ(asked[0].back, "No");
    EXPECT_EQ(asked[0].confirm, "Yes");
    EXPECT_EQ(asked[0].target, race);
    EXPECT_EQ(race->getState(), DragRaceUseCase::Racing) << "asked, not left";
    EXPECT_EQ(_useCases->top(), race);

    race->handleEvent(asked[0].answer);  // Yes
    EXPECT_EQ(race->getState(), DragRaceUseCase::Idle);
    EXPECT_EQ(_useCases->top(), &menu) << "the track screen went with the race";
    EXPECT_FALSE(trackScreen.isActive());

    HUDButtonRowUseCase::services().showConfirmDialog = nullptr;
    HUDTimeslipAdvanceUseCase::services().mainMenu = nullptr;
    DragRaceUseCase::replayViewer() = {};
    DragRaceUseCase::destroyInstance();
}

// A saved game's event arrives marked running with the competitors' qualifying bests; the race
// loads it through the same clearing of the last race's resources as any other. Abandoning it
// there cleared the bests and the sessions run, so the next run's slower time became the best.
TEST_F(Pages, ASavedGamesRunningEventKeepsItsQualifyingBestsWhenTheRaceTakesItOn) {
    VykDynamicsTest::ClockFixture clocks;
    VykTime::Clock* raceClock = VykTime::TimerFactory::createClock(&clocks.master);
    RaceWorldView::getInstance()->setRaceClock(raceClock);  // the race screen destroys it
    DragRaceUseCase* race = DragRaceUseCase::getInstance();
    auto season = std::make_unique<Season>();
    auto* driver = new Competitor(3, nullptr, "Computer", "", 1, false, true, std::nullopt);
    season->addCompetitor(driver);
    season->addEvent(VykRaceTest::sampleTrack("Loaded"), false);
    driver->setQualifyingTime(6.5f);
    season->getEvent(0)->begin();  // as read from the file: running
    ASSERT_TRUE(season->getEvent(0)->isRunning());
    race->adoptSeason(std::move(season));
    race->clearRaceResources();
    EXPECT_FLOAT_EQ(driver->getQualifyingTime(), 6.5f);
    EXPECT_TRUE(Season::getCurrent()->getEvent(0)->isRunning());
    DragRaceUseCase::destroyInstance();
}

// On line the hub's lane list moves the players' competitors: the local player listed on a
// racing lane goes there, its race swapping lanes when the listed side is the other one; the
// remote player is never sent to a racing lane from here (its car is the network's); a player
// listed in the pits goes back to them; unknown players change nothing.
TEST_F(Pages, TheHubsLaneListMovesThePlayersCompetitors) {
    VykDynamicsTest::ClockFixture clocks;
    VykTime::Clock* raceClock = VykTime::TimerFactory::createClock(&clocks.master);
    RaceWorldView::getInstance()->setRaceClock(raceClock);  // the competitors' timers run on it
    {
        Competitor me(3, nullptr, "me", "", 0, true, false, std::nullopt);
        Competitor them(3, nullptr, "them", "", 1, false, false, std::nullopt);
        Race race(&me, &them, 0, 1, 0);
        me.setLane(0);
        them.setLane(1);
        VykOnline::LaneListTable* lanes = VykOnline::LaneListTable::getSingletonPtr();
        lanes->clear();
        for (const char* line : {"RIGHTRACINGLANE ADD:me", "LEFTRACINGLANE ADD:them", "PITLANE ADD:ghost"})
            lanes->update(line);
        DragRaceUseCase::applyLaneList(&race);
        EXPECT_EQ(me.getState(), Competitor::IN_RACING_LANE);
        EXPECT_EQ(them.getState(), Competitor::IN_PIT_LANE);
        EXPECT_EQ(race.getRight(), &me) << "the race swapped its lanes for the listed side";
        EXPECT_EQ(me.getLane(), 1);
        DragRaceUseCase::applyLaneList(&race);
        EXPECT_EQ(race.getRight(), &me) << "a side already taken swaps nothing";

        lanes->update("PITLANE UPDATE:me");
        DragRaceUseCase::applyLaneList(&race);
        EXPECT_EQ(me.getState(), Competitor::IN_PIT_LANE);
        lanes->clear();
    }
    RaceWorldView::destroyInstance();
    VykTime::TimerFactory::destroyClock(raceClock);
}

// A replaced car sound manager is deleted, not left running beside the new one: it would go on
// answering every tire and collision message of the race (ASan reports one left behind).
TEST_F(Pages, ReplacingTheCarSoundManagerDeletesTheOldOne) {
    RaceWorldView* view = RaceWorldView::getInstance();
    view->setCarSoundManager(new CarSoundManager());
    view->createCarSoundManager();
    view->setCarSoundManager(new CarSoundManager());
    EXPECT_TRUE(view->hasCarSoundManager());
    RaceWorldView::destroyInstance();
    EXPECT_EQ(RaceWorldView::findInstance(), nullptr);
}

// Each finished run joins the program's run list once, however often its results are shown again
// (coming back from a replay, say); the lap-times page lists the list newest first, and the race
// screen empties it when it stops.
TEST_F(Pages, FinishedRunsJoinTheRunListOnceTheLapTimesListThemAndTheRaceScreenClearsThem) {
    clearRunResults();
    const HUDFullResultsUseCase::Sources savedResults = HUDFullResultsUseCase::sources();
    const HUDLapTimesUseCase::Sources savedLaps = HUDLapTimesUseCase::sources();
    HUDFullResultsUseCase::sources().localCompetitorState = [] { return 3; };
    HUDFullResultsUseCase::sources().appendToRunList = &addRunResult;  // as the game connects them
    HUDLapTimesUseCase::sources().runList = &HUDLapTimesUseCase::programRunList;
    HUDLapTimesUseCase::sources().playerName = [] { return std::string("Tessa North"); };
    {
        TestRunCompetitor player("Tessa North");
        TimeSlip* slip = player.getCurrentTimeSlip();
        slip->elapsedTime = 6.25f;
        slip->speed = 201.25f;
        slip->reactionTime = 0.45f;
        HUDFullResultsUseCase* results = HUDFullResultsUseCase::getInstance();
        results->start();
        results->showResults();
        results->showResults();
        EXPECT_EQ(getRunResults().size(), 1u) << "a run shown twice was listed twice";
        results->noteRunUnderway();
        slip->elapsedTime = 6.0f;
        results->showResults();
        ASSERT_EQ(getRunResults().size(), 2u);
        results->stop();

        HUDLapTimesUseCase* laps = HUDLapTimesUseCase::getInstance();
        laps->start();
        const auto line = [laps](const char* name) {
            const auto* text = dynamic_cast<VykUi::TextLine*>(laps->getScreen(0)->findWidget(name, false));
            return text != nullptr ? text->getText() : std::string("(missing)");
        };
        EXPECT_EQ(line("LapInfo1"), "000006 ET, 201 mph, 000.45 RT");
        EXPECT_EQ(line("LapInfo2"), "006.25 ET, 201 mph, 000.45 RT");
        EXPECT_EQ(line("LapInfo3"), "-----");
        laps->stop();
    }
    DragRaceUseCase::getInstance()->onStop();
    EXPECT_TRUE(getRunResults().empty());
    DragRaceUseCase::destroyInstance();
    HUDFullResultsUseCase::sources() = savedResults;
    HUDLapTimesUseCase::sources() = savedLaps;
}
