// The tuning hub between runs on its shipped layouts: the result lines of the run just made,
// the round's title, the staging and skip buttons, the lanes and the exit confirmation.

#include "ui/widgets/recording_impl_factory.h"
#include "tuning_hook_fakes.h"

#include "../../content/content_test_support.h"
#include "content/single_player_settings.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "game/race/competitor.h"
#include "game/race/time_slip.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "game/race/race_screens.h"
#include "screens/race/hud_manager.h"
#include "screens/tuning/tuning_background_use_case.h"
#include "screens/tuning/tuning_pages.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <list>

#include <filesystem>
#include <limits>
#include <memory>

namespace {

namespace fs = std::filesystem;
using VykVORNX::TuningBackgroundUseCase;

constexpr float kNotCrossed = std::numeric_limits<float>::max();

TEST(TuningHubResultText, LinesNotCrossedShowTheBlankTextAndOthersTheirWidth) {
    struct Case {
        float value;
        const char* format;
        const char* blank;
        const char* text;
    } cases[] = {
        {0.5f, "%6.3f", "--.---", " 0.500"},
        {4.87654f, "%6.3f", "--.---", " 4.877"},
        {kNotCrossed, "%6.3f", "--.---", "--.---"},
        {250.0f, "%7.3f", "---.---", "250.000"},
        {kNotCrossed, "%7.3f", "---.---", "---.---"},
        // The largest finite float less one step is a time, not the mark of a line not crossed.
        {std::nextafter(kNotCrossed, 0.0f), "%6.3f", "--.---", nullptr},
    };
    for (const Case& c : cases) {
        const std::string text = TuningBackgroundUseCase::resultText(c.value, c.format, c.blank);
        if (c.text != nullptr)
            EXPECT_EQ(text, c.text) << c.value;
        else
            EXPECT_NE(text, c.blank);
    }
}

class TuningHub : public VykContentTest::ContentTest {
protected:
    TuningTest::TuningHookFakes _hooks;  // made first, put back last
    void SetUp() override {
        ContentTest::SetUp();
        fs::create_directories(_folder.path() / "Data" / "Screens");
        for (const char* file : {"Tuning_Background2.sdf", "Tuning_DriverLanes.sdf", "Tuning_Results.sdf",
                                 "GeneralError.sdf", "GeneralMessage.sdf"})
            fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / file, _folder.path() / "Data" / "Screens" / file);
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        settings().setMode(VykVORNX::GameMode::SingleEvent);
        // The hub's exit makes the HUD manager, which looks up the tuning pages by name.
        VykVORNX::registerTuningPages();
    }
    void TearDown() override {
        // The pages made a HUD manager; the next test starts without one.
        VykVORNX::HUDManager::destroyInstance();
        delete TuningBackgroundUseCase::findInstance();
        delete VykVORNX::ConfirmDialogUseCase::findInstance();
        delete local;
        _useCases.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        ContentTest::TearDown();
    }
    static VykVORNX::SinglePlayerSettings& settings() { return *VykVORNX::SinglePlayerSettings::getSingletonPtr(); }
    TuningBackgroundUseCase* hub() { return TuningBackgroundUseCase::getInstance(); }
    std::string text(int screen, const char* widget) {
        return static_cast<VykUi::TextLine*>(hub()->getScreen(screen)->findWidget(widget, false))->getText();
    }
    bool visible(int screen, const char* widget) {
        return hub()->getScreen(screen)->findWidget(widget, false)->isVisible();
    }
    void makeLocalPlayer() {
        local = new VykVORNX::Competitor(1, nullptr, "Tessa North", "", 3, true, false, std::nullopt);
        local->setActive(true);
    }

    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    VykVORNX::Competitor* local = nullptr;
};

TEST_F(TuningHub, ResultsComeFromTheRunJustMadeNotTheNextRunsFreshSlip) {
    makeLocalPlayer();
    VykVORNX::TimeSlip made(0, 0, 3, 0);
    made.reactionTime = 0.5f;
    made.time60 = 0.875f;
    made.time330 = 2.25f;
    made.time660 = 3.5f;
    made.elapsedTime = 4.75f;  // 1000 ft left at the mark of a line not crossed
    made.speed = 250.0f;
    VykVORNX::TimeSlip next(1, 0, 3, 0);  // the next race's slip, nothing crossed yet
    local->takeNewTimeSlip(&made);
    local->takeNewTimeSlip(&next);
    hub()->start();
    const struct {
        const char* widget;
        const char* text;
    } lines[] = {{"Result_RT", " 0.500"},      {"Result_60", " 0.875"},      {"Result_330", " 2.250"},
                 {"Result_660", " 3.500"},     {"Result_1000", "--.---"},    {"Result_ELAPSED", " 4.750"},
                 {"Result_SPEED", "250.000"}};
    for (const auto& line : lines)
        EXPECT_EQ(text(TuningBackgroundUseCase::kResults, line.widget), line.text) << line.widget;
    for (const char* line : {"RT", "60", "330", "660", "1000", "ELAPSED", "SPEED"}) {
        EXPECT_FALSE(visible(TuningBackgroundUseCase::kResults, (std::string("Dq_") + line).c_str())) << line;
        EXPECT_TRUE(visible(TuningBackgroundUseCase::kResults, (std::string("Good_") + line).c_str())) << line;
    }
}

// A disqualified run read "OK" on every line of the hub's slip while the results pages said DQ.
// The lines are marked as there: every line from the first the foul reached. A lane the marshal
// timed out in staging never saw its green nor crossed a line, and its slip is all DQ.
TEST_F(TuningHub, ADisqualifiedRunIsMarkedDqFromTheLineTheFoulReached) {
    makeLocalPlayer();
    const struct {
        const char* what;
        float foulAfterGreen;  // s
        const char* firstDq;   // nullptr: no mark
        bool green = true;     // the lane's green lit and the car ran
    } cases[] = {{"a red light", -0.05f, "RT"},
                 {"a foul between 330 and 660 ft", 3.0f, "660"},
                 {"a clean run", 0.0f, nullptr},
                 {"the marshal's time-out before the green", 60.0f, "RT", false}};
    const char* lines[] = {"RT", "60", "330", "660", "1000", "ELAPSED", "SPEED"};
    std::list<VykVORNX::TimeSlip> slips;  // the competitor keeps pointers to its last two
    for (const auto& c : cases) {
        VykVORNX::TimeSlip& made = slips.emplace_back(0, 0, 3, 0);
        made.reactionTime = 0.5f;
        made.time60 = 0.875f;
        made.time330 = 2.25f;
        made.time660 = 3.5f;
        made.time1000 = 4.25f;
        made.elapsedTime = 4.75f;
        made.speed = 250.0f;
        made.greenTime = 10.0f;
        if (c.firstDq != nullptr)
            made.foulTime = made.greenTime + c.foulAfterGreen;
        if (!c.green) {
            made = VykVORNX::TimeSlip(0, 0, 3, 0);
            made.foulTime = 70.0f;
        }
        local->takeNewTimeSlip(&made);
        local->takeNewTimeSlip(&slips.emplace_back(1, 0, 3, 0));  // the next run's, nothing crossed yet
        hub()->start();
        bool marked = false;
        for (const char* line : lines) {
            marked = marked || (c.firstDq != nullptr && std::string(line) == c.firstDq);
            EXPECT_EQ(visible(TuningBackgroundUseCase::kResults, (std::string("Dq_") + line).c_str()), marked) << c.what << ": " << line;
            EXPECT_EQ(visible(TuningBackgroundUseCase::kResults, (std::string("Good_") + line).c_str()), !marked) << c.what << ": " << line;
        }
        hub()->stop();
    }
}

TEST_F(TuningHub, BeforeAnyRunTheCurrentSlipIsShownAndWithoutAPlayerNothing) {
    hub()->start();
    EXPECT_EQ(text(TuningBackgroundUseCase::kResults, "Result_RT"), "");
    hub()->stop();
    makeLocalPlayer();
    VykVORNX::TimeSlip current(0, 0, 3, 0);
    current.reactionTime = 0.125f;
    local->takeNewTimeSlip(&current);
    hub()->start();
    EXPECT_EQ(text(TuningBackgroundUseCase::kResults, "Result_RT"), " 0.125");
    EXPECT_EQ(text(TuningBackgroundUseCase::kResults, "Result_SPEED"), "---.---");
}

TEST_F(TuningHub, RoundTitleFollowsTheModeAndShowsOnlyWhileStagingIsEnabled) {
    const struct {
        VykVORNX::GameMode mode;
        const char* title;
    } modes[] = {{VykVORNX::GameMode::TestRun, "Time Trial"},
                 {VykVORNX::GameMode::SingleEvent, "Qualification"},
                 {VykVORNX::GameMode::MatchRace, "Match Race"},
                 {VykVORNX::GameMode::Season, "Qualification"}};
    for (const auto& m : modes) {
        settings().setMode(m.mode);
        EXPECT_EQ(TuningBackgroundUseCase::roundTitle(), m.title) << int(m.mode);
    }
    settings().setMode(VykVORNX::GameMode::MatchRace);
    hub()->start();
    EXPECT_EQ(text(TuningBackgroundUseCase::kLanes, "RoundTitle"), "");
    hub()->clearStatusText();
    EXPECT_FALSE(visible(TuningBackgroundUseCase::kButtons, "Stage"));
    hub()->updateRoundTitle();
    EXPECT_EQ(text(TuningBackgroundUseCase::kLanes, "RoundTitle"), "Match Race");
    EXPECT_TRUE(visible(TuningBackgroundUseCase::kButtons, "Stage"));
    // The flag outlives a stop and is put back on the widgets by the next start.
    hub()->stop();
    hub()->start();
    EXPECT_EQ(text(TuningBackgroundUseCase::kLanes, "RoundTitle"), "Match Race");
    EXPECT_TRUE(visible(TuningBackgroundUseCase::kButtons, "Stage"));
    hub()->clearStatusText();
    EXPECT_EQ(text(TuningBackgroundUseCase::kLanes, "RoundTitle"), "");
    EXPECT_FALSE(hub()->isStagingEnabled());
    EXPECT_FALSE(visible(TuningBackgroundUseCase::kButtons, "Stage"));
}

TEST_F(TuningHub, StagingHidesTheSkipButtonAndTheExitButtonsSensitizeMark) {
    hub()->showSkipQualificationButton();
    hub()->start();
    EXPECT_TRUE(visible(TuningBackgroundUseCase::kLanes, "SkipQualification"));
    EXPECT_TRUE(visible(TuningBackgroundUseCase::kButtons, "Exit"));
    hub()->handleEvent(TuningBackgroundUseCase::kStaging);
    EXPECT_FALSE(hub()->isSkipQualificationShown());
    EXPECT_FALSE(visible(TuningBackgroundUseCase::kLanes, "SkipQualification"));
    EXPECT_FALSE(visible(TuningBackgroundUseCase::kButtons, "Exit"));
}

TEST_F(TuningHub, OnLineStagingWaitsForTheGoAheadAndIsDroppedOnceDisabled) {
    int staged = 0;
    TuningBackgroundUseCase::Network saved = TuningBackgroundUseCase::network();
    TuningBackgroundUseCase::network().sessionActive = [] { return true; };
    TuningBackgroundUseCase::network().sendStaged = [&staged] { ++staged; };
    hub()->updateRoundTitle();
    hub()->start();
    hub()->handleEvent(TuningBackgroundUseCase::kStaging);
    EXPECT_EQ(staged, 1);
    EXPECT_FALSE(hub()->isStagingEnabled());
    hub()->handleEvent(TuningBackgroundUseCase::kStaging);  // the button is already disabled
    EXPECT_EQ(staged, 1);
    hub()->showSkipQualificationButton();
    hub()->requestStage();  // the go-ahead moves the player on as off line
    EXPECT_FALSE(hub()->isSkipQualificationShown());
    TuningBackgroundUseCase::network() = saved;
}

TEST_F(TuningHub, LaneChoiceWithoutARaceShowsTheRightArrowAndChoosingSetsTheArrows) {
    hub()->start();
    // No current race: the player counts as in the left lane on start.
    EXPECT_TRUE(visible(TuningBackgroundUseCase::kLanes, "LeftArrow"));
    EXPECT_FALSE(visible(TuningBackgroundUseCase::kLanes, "ChooseLeft"));
    hub()->showLaneChoice();
    EXPECT_TRUE(hub()->isLaneChoiceShown());
    EXPECT_FALSE(visible(TuningBackgroundUseCase::kLanes, "LeftArrow"));
    EXPECT_TRUE(visible(TuningBackgroundUseCase::kLanes, "RightArrow"));
    EXPECT_TRUE(visible(TuningBackgroundUseCase::kLanes, "ChooseLeft"));
    hub()->hideLaneChoice(true);
    EXPECT_FALSE(hub()->isLaneChoiceShown());
    EXPECT_TRUE(visible(TuningBackgroundUseCase::kLanes, "LeftArrow"));
    EXPECT_FALSE(visible(TuningBackgroundUseCase::kLanes, "ChooseRight"));
}

TEST_F(TuningHub, ExitAsksFirstAndOnlyYesRequestsTheWayOut) {
    hub()->updateRoundTitle();
    hub()->start();
    hub()->handleEvent(TuningBackgroundUseCase::kConfirmExit);
    VykVORNX::ConfirmDialogUseCase* dialog = VykVORNX::ConfirmDialogUseCase::findInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMessage(), "Are you sure you want to exit?");
    dialog->handleEvent(VykVORNX::ConfirmDialogUseCase::kBack);  // "No"
    EXPECT_FALSE(hub()->isExitRequested());
    EXPECT_TRUE(hub()->isStagingEnabled());
    // "Yes": the exit is requested apart from the use case's done flag, which would pop the hub
    // at once instead of leaving to the main menu on its next tick.
    hub()->handleEvent(TuningBackgroundUseCase::kExitConfirmed);
    EXPECT_TRUE(hub()->isExitRequested());
    EXPECT_FALSE(hub()->isDone());
    EXPECT_FALSE(hub()->isStagingEnabled());
    EXPECT_EQ(text(TuningBackgroundUseCase::kLanes, "RoundTitle"), "");
}

} // namespace
