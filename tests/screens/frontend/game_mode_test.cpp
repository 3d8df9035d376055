// The game mode and game style screens: the marks they show, the choice stored on NEXT and on
// BACK, and the next screen started or re-shown.

#include "option_screens_test_support.h"

#include "content/single_player_settings.h"
#include "screens/frontend/audio_options_menu_use_case.h"
#include "screens/frontend/budget_use_case.h"
#include "screens/frontend/controller_options_use_case.h"
#include "screens/frontend/credits_use_case.h"
#include "screens/frontend/general_input_use_case.h"
#include "screens/frontend/video_options_menu_use_case.h"
#include "screens/frontend/game_mode_use_case.h"
#include "screens/frontend/game_style_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/check_box.h"

#include <vector>

using VykApplication::UseCase;
using VykVORNX::GameMode;
using VykVORNX::GameModeUseCase;
using VykVORNX::GameStyleUseCase;
using VykVORNX::SinglePlayerSettings;

namespace {

// Fixture shared by the tests below, which read check marks by widget name. The chosen mode and
// style live in a settings singleton rather than in the fixture, so a test that checks the opening
// marks writes its starting value there before calling start().
class ChoiceScreens : public VykFrontEndTest::ScreenTest {
protected:
    // A missing check box reads as unmarked, so only a true result also proves that the widget
    // exists.
    bool marked(UseCase* screen, const char* name) {
        auto* box = widget<VykUi::CheckBox>(screen, name);
        return box && box->isChecked();
    }
    // The order is fixed, and the expected vectors rely on it: {false, false, true, false} means
    // MatchRace alone is marked.
    std::vector<bool> modeMarks(UseCase* screen) {
        return {marked(screen, "TestRun"), marked(screen, "SingleEvent"), marked(screen, "MatchRace"), marked(screen, "Season")};
    }
};

// Records its starts and events, as the vehicle class screen would see them.
struct NextScreen : UseCase {
    NextScreen() : UseCase("VehicleClassUseCase") {}
    // Counting the starts lets a test tell a second start from an event sent to the screen that is
    // already running.
    void onStart() override { ++starts; }
    void handleEvent(int id) override { events.push_back(id); }
    int starts = 0;
    std::vector<int> events;
};

} // namespace

TEST_F(ChoiceScreens, GameModeShowsTheStoredModeAndStoresTheChoiceOnBackAndNext) {
    SinglePlayerSettings::getSingletonPtr()->setMode(GameMode::MatchRace);
    GameModeUseCase* screen = GameModeUseCase::getInstance();
    screen->start();
    EXPECT_EQ(modeMarks(screen), (std::vector<bool>{false, false, true, false}));
    screen->handleEvent(GameModeUseCase::kSeason);
    EXPECT_EQ(modeMarks(screen), (std::vector<bool>{false, false, false, true}));
    // Choosing moves the mark only: Season is marked here while the settings still hold MatchRace,
    // until BACK stores the choice.
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getMode(), GameMode::MatchRace) << "stored when the screen is left";
    key(0);  // Escape: BACK
    EXPECT_TRUE(screen->isStopped());
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getMode(), GameMode::Season);
}

TEST_F(ChoiceScreens, GameModeNextStartsTheVehicleClassOrGivesItsReshow) {
    auto* next = new NextScreen();
    _useCases->registerUseCase(next);
    // The factory returns the object registered above, so the counters read below belong to the
    // very screen that NEXT starts.
    VykVORNX::ScreenRegistry::add("VehicleClassUseCase", [next] { return next; });
    GameModeUseCase* screen = GameModeUseCase::getInstance();
    screen->start();
    screen->handleEvent(GameModeUseCase::kSingleEvent);
    screen->handleEvent(GameModeUseCase::kNext);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getMode(), GameMode::SingleEvent);
    EXPECT_EQ(next->starts, 1);
    EXPECT_FALSE(screen->getScreen(0)->isVisible());
    // With the next screen still active, NEXT must not start it twice: starts stays at 1 and event
    // 8 reaches it instead.
    screen->handleEvent(GameModeUseCase::kNext);  // the vehicle class screen is active
    EXPECT_EQ(next->starts, 1);
    EXPECT_EQ(next->events, std::vector<int>{8});
    // NextScreen only records its events, so the test has to stop it by hand; that stop is what
    // brings the game mode screen back.
    next->stop();
    EXPECT_TRUE(screen->getScreen(0)->isVisible()) << "shown again when the next screen stops";
}

TEST_F(ChoiceScreens, GameStyleShowsHeadsUpForAnyStyleButBracketAndGoesOnToTheGameMode) {
    // Any value except Bracket's, which is read back as 2 below, should mark HeadsUp; 7 checks
    // that an unlisted style still gets a mark.
    SinglePlayerSettings::getSingletonPtr()->setRaceStyle(7);
    GameStyleUseCase* screen = GameStyleUseCase::getInstance();
    screen->start();
    EXPECT_TRUE(marked(screen, "HeadsUp"));
    EXPECT_FALSE(marked(screen, "Bracket"));
    screen->handleEvent(GameStyleUseCase::kBracket);
    EXPECT_FALSE(marked(screen, "HeadsUp"));
    screen->handleEvent(GameStyleUseCase::kNext);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getRaceStyle(), 2);
    EXPECT_EQ(top(), GameModeUseCase::getInstance());
    // The first Escape leaves the game mode screen and uncovers this one; the second stops this
    // one, and the style must still be 2.
    key(0);
    EXPECT_EQ(top(), screen);
    key(0);
    EXPECT_TRUE(screen->isStopped());
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getRaceStyle(), 2);
}

TEST_F(ChoiceScreens, ChoiceLayoutsBuildWithOnlyNamesTheirScreensKnow) {
    const std::pair<const char*, UseCase*> layouts[] = {{"Data\\Screens\\GameMode.sdf", GameModeUseCase::getInstance()},
                                                        {"Data\\Screens\\GameStyle.sdf", GameStyleUseCase::getInstance()}};
    for (const auto& [path, screen] : layouts) {
        SCOPED_TRACE(path);
        const VykFrontEndTest::LayoutNames names = layoutNames(path, screen);
        EXPECT_EQ(names.unknown, std::vector<std::string>{});
        // A layout that yields no names at all would pass the check above, so at least four known
        // names are required too.
        EXPECT_GT(names.known.size(), 3u);
    }
}

TEST_F(ChoiceScreens, ControllerOptionsTakeEveryTriggerButOnlyBackAndResumeAct) {
    VykVORNX::ControllerOptionsUseCase* screen = VykVORNX::ControllerOptionsUseCase::getInstance();
    EXPECT_EQ(screen->getTriggerEventId("BRAKE_A"), 7);
    EXPECT_EQ(screen->getTriggerEventId("TURNRIGHT_B"), 26);
    // Domain ids are numbered apart from trigger ids: 7 is BRAKE_A as a trigger but
    // LINELOC_A_RANGE as a domain.
    EXPECT_EQ(screen->getDomainEventId("BRAKE_A_RANGE"), 1);
    EXPECT_EQ(screen->getDomainEventId("BRAKE_B_RANGE"), 4);
    EXPECT_EQ(screen->getDomainEventId("LINELOC_A_RANGE"), 7);
    EXPECT_EQ(screen->getDomainEventId("TURNRIGHT_B_VALUE"), 60);
    screen->start();
    // Both ends are included, so 23 ids are sent, and none of them may close the screen or put
    // another on top.
    for (int id = 4; id <= 26; ++id)
        screen->handleEvent(id);
    EXPECT_EQ(top(), screen);
    // Hidden first, so that the visibility check below can only pass if kResume shows the screen
    // again.
    screen->hideAllScreens();
    screen->handleEvent(VykVORNX::ControllerOptionsUseCase::kResume);
    EXPECT_TRUE(screen->getScreen(0)->isVisible());
    key(0);
    EXPECT_TRUE(screen->isStopped());
}

// The remaining layouts against their screens: every name they use is one their screen knows.
TEST_F(ChoiceScreens, TheOtherFrontEndLayoutsUseOnlyNamesTheirScreensKnow) {
    const std::pair<const char*, UseCase*> layouts[] = {
        {"Data\\Screens\\BudgetHUD.sdf", VykVORNX::BudgetUseCase::getInstance()},
        {"Data\\Screens\\AudioOptions.sdf", VykVORNX::AudioOptionsMenuUseCase::getInstance()},
        {"Data\\Screens\\VideoOptions.sdf", VykVORNX::VideoOptionsMenuUseCase::getInstance()},
        {"Data\\Screens\\GeneralEntry.sdf", VykVORNX::GeneralInputUseCase::getInstance()},
        {"Data\\Screens\\Credits.sdf", VykVORNX::CreditsUseCase::getInstance()}};
    for (const auto& [path, screen] : layouts) {
        // The expectation is shared by all the layouts, so the trace is what names the failing
        // one.
        SCOPED_TRACE(path);
        const VykFrontEndTest::LayoutNames names = layoutNames(path, screen);
        EXPECT_EQ(names.unknown, std::vector<std::string>{});
    }
}
