// The standings between rounds: ladder names, the player's money, the champion, the focused
// entry's time, and NEXT leaving.

#include "ui/widgets/recording_impl_factory.h"

#include "career_screens_test_support.h"

#include "content/single_player_settings.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/resource_subsystem.h"
#include "game/race/competitor.h"
#include "game/race/season.h"
#include "screens/career/standings_use_case.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/input_event.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "support/faked_hooks.h"
#include "support/quiet_race_screens.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"
#include "game/race/sample_track.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using VykVORNX::Competitor;
using VykVORNX::StandingsUseCase;

// The text of a ladder entry's button, "(none)" for an entry the layout lacks.
std::string entryText(StandingsUseCase* screen, const char* entry) {
    auto* button = dynamic_cast<VykUi::PushButton*>(screen->getScreen(0)->findWidget(entry, false));
    return button != nullptr && button->getTextLine() != nullptr ? button->getTextLine()->getText() : std::string("(none)");
}

// The focused entry's elapsed time as shown.
std::string driverEt(StandingsUseCase* screen) {
    return static_cast<VykUi::TextLine*>(screen->getScreen(0)->findWidget("DriverEt", false))->getText();
}

TEST(StandingsNames, InitialAndSurnameAndNoNameForAnEmptyOne) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"", "no name"}, {"Tessa", "Tessa"}, {"Tessa North", "T North"}, {"Anna Maria Rook", "A Rook"},
                 {"Rook ", "R "}};
    for (const auto& c : cases)
        EXPECT_EQ(StandingsUseCase::formatName(c.name), c.shown) << c.name;
}

TEST(StandingsMoney, MoneyInTheMillionsShowsInFixedNotationNotExponentForm) {
    EXPECT_EQ(StandingsUseCase::moneyText(1234567.0f), "$1234567");
    EXPECT_EQ(StandingsUseCase::moneyText(30000.0f), "$30000");
    EXPECT_EQ(StandingsUseCase::moneyText(-250.0f), "$-250");
}

TEST(StandingsScreen, BeforeSeedingTheFirstRoundListsTheFieldAndTheChampionIsUnnamed) {
    VykTest::QuietRaceScreensInstalled quietScreens;  // race control asks them
    VykTest::FakedHooks<StandingsUseCase::Services> services{StandingsUseCase::services()};
    VykCareerTest::ShippedLayoutRig rig("StandingsHUD.sdf");
    std::vector<std::unique_ptr<Competitor>> field;
    field.emplace_back(new Competitor(1, nullptr, "Tessa North", "", 701, true, false, std::nullopt));
    field.emplace_back(new Competitor(1, nullptr, "Rook Adair", "", 702, false, true, std::nullopt));
    field.emplace_back(new Competitor(1, nullptr, "", "", 703, false, true, std::nullopt));
    field[0]->setActive(true);
    auto season = std::make_unique<VykVORNX::Season>();
    for (auto& c : field) season->addCompetitor(c.get());
    season->addEvent(VykRaceTest::sampleTrack("Harbor Flats"), false);
    field[0]->setMoney(1234567.0f);
    StandingsUseCase* screen = StandingsUseCase::getInstance();
    screen->start();
    const auto text = [screen](const char* entry) { return entryText(screen, entry); };
    EXPECT_EQ(static_cast<VykUi::TextLine*>(screen->getScreen(0)->findWidget("Monies", false))->getText(),
              "$1234567");
    EXPECT_EQ(text("Firstround01"), "T North");
    EXPECT_EQ(text("Firstround02"), "R Adair");
    EXPECT_EQ(text("Firstround03"), "no name");
    EXPECT_EQ(text("Firstround04"), "");
    EXPECT_EQ(text("Secondround01"), "");
    EXPECT_EQ(text("Champion"), "The Winner");
    // Three drivers fill no more than three places of a round: the ladder drawn is the field's,
    // where a two-car event showed sixteen empty boxes.
    const struct {
        const char* round;
        int places;
    } rounds[] = {{"Firstround", 16}, {"Secondround", 8}, {"Thirdround", 4}, {"Final", 2}};
    const auto placesShown = [&](const char* when) {
        for (const auto& round : rounds)
            for (int place = 1; place <= round.places; ++place) {
                const std::string name = round.round + std::string(place < 10 ? "0" : "") + std::to_string(place);
                EXPECT_EQ(screen->getScreen(0)->findWidget(name, false)->isVisible(), place <= 3) << name << " " << when;
            }
    };
    placesShown("on start");
    // Hidden for the points table and shown again, the screen keeps the field's ladder.
    screen->hideAllScreens();
    screen->onResume(nullptr);
    placesShown("back from the points");
    // An entry without a time slip shows blanks.
    screen->handleEvent(StandingsUseCase::kFirstFocus);
    EXPECT_EQ(driverEt(screen), "        ");
    // No loaded game waits to be the next event: NEXT sends the player back to the pits.
    StandingsUseCase::services().newEventPending = [] { return false; };
    screen->handleEvent(StandingsUseCase::kNext);
    EXPECT_FALSE(screen->isActive());
    StandingsUseCase::services().newEventPending = nullptr;
    delete screen;
    season.reset();
    field.clear();
}

// Escape on the standings went on to the pits, the one way that is no backing out. It asks,
// as the race and its results ask: No (Escape again) keeps the standings, Yes leaves the event for
// the main menu once the question has closed.
TEST(StandingsScreen, EscapeAsksBeforeTheEventIsLeftAndYesGoesToTheMainMenu) {
    VykTest::QuietRaceScreensInstalled quietScreens;
    VykTest::FakedHooks<StandingsUseCase::Services> services{StandingsUseCase::services()};
    VykCareerTest::ShippedLayoutRig rig({"StandingsHUD.sdf", "GeneralError.sdf", "GeneralMessage.sdf"});
    Competitor player(1, nullptr, "Tessa North", "", 701, true, false, std::nullopt);
    player.setActive(true);
    auto season = std::make_unique<VykVORNX::Season>();
    season->addCompetitor(&player);
    season->addEvent(VykRaceTest::sampleTrack("Harbor Flats"), false);
    VykApplication::UseCase menu("MainMenuUseCase");
    rig.useCases->push(&menu);
    StandingsUseCase::services().mainMenu = [&menu] { return &menu; };
    StandingsUseCase::services().newEventPending = [] { return false; };
    StandingsUseCase* screen = StandingsUseCase::getInstance();
    screen->start();
    const auto escape = [] {
        VykUi::KeyboardInputEvent event(0);
        event.keyIndex = 0;  // Escape
        event.value = 1;
        VykUi::RootWindow::getSingletonPtr()->handleInput(event, true);
    };
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        escape();
        VykVORNX::ConfirmDialogUseCase* question = VykVORNX::ConfirmDialogUseCase::findInstance();
        ASSERT_NE(question, nullptr);
        ASSERT_EQ(rig.useCases->top(), question);
        EXPECT_EQ(question->getTitle(), "EXIT");
        EXPECT_EQ(question->getMessage(), "Are you sure you want to exit?");
        if (yes) {
            VykUi::TriggerEvent answer(VykVORNX::ConfirmDialogUseCase::kConfirm);
            question->onTriggerEvent(answer);
        } else {
            escape();
        }
        EXPECT_EQ(rig.useCases->top(), screen);
        rig.useCases->update(false);
        EXPECT_EQ(screen->isActive(), !yes);
    }
    EXPECT_EQ(rig.useCases->top(), &menu) << "the stack left down to the main menu";
    rig.useCases->pop();
    delete screen;
    delete VykVORNX::ConfirmDialogUseCase::findInstance();
    season.reset();
}

// Started with no season (and so no event), the screen shows empty places, the unnamed
// champion and blanks for any focused entry instead of reading an event that is not there.
TEST(StandingsScreen, WithoutASeasonThePlacesAreEmptyAndFocusShowsBlanks) {
    VykCareerTest::ShippedLayoutRig rig("StandingsHUD.sdf");
    ASSERT_EQ(VykVORNX::Season::getCurrent(), nullptr);
    StandingsUseCase* screen = StandingsUseCase::getInstance();
    screen->start();
    const auto text = [screen](const char* entry) { return entryText(screen, entry); };
    for (const char* entry : {"Firstround01", "Secondround08", "Final02"}) {
        EXPECT_EQ(text(entry), "") << entry;
        EXPECT_TRUE(screen->getScreen(0)->findWidget(entry, false)->isVisible()) << entry << ": the whole ladder without an event";
    }
    EXPECT_EQ(text("Champion"), "The Winner");
    // The champion's entry has no pair without a finished event: its focus leaves the text.
    for (int focus = StandingsUseCase::kFirstFocus; focus <= StandingsUseCase::kChampionFocus; ++focus) {
        screen->handleEvent(focus);
        EXPECT_EQ(driverEt(screen), "        ") << focus;
    }
    delete screen;
}

// The diagnostic dump of one round: every registered competitor, placed ones by place and the
// unplaced after them with "-"; nothing without an event or for a round the ladder lacks.
TEST(StandingsDump, OneRoundsPlacesGoToTheLogWithTheUnplacedLast) {
    namespace fs = std::filesystem;
    VykFilesTest::TempFolder folder;
    VykFile::FileSubsystem::createSingleton();
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.path().string());
    {
        std::vector<std::unique_ptr<Competitor>> field;
        field.emplace_back(new Competitor(1, nullptr, "Tessa North", "", 701, true, false, std::nullopt));
        field.emplace_back(new Competitor(1, nullptr, "Rook Adair", "", 702, false, true, std::nullopt));
        EXPECT_FALSE(StandingsUseCase::_dumpCompetitorStandings(1));  // no season
        auto season = std::make_unique<VykVORNX::Season>();
        for (auto& c : field) season->addCompetitor(c.get());
        EXPECT_FALSE(StandingsUseCase::_dumpCompetitorStandings(1));  // no event
        season->addEvent(VykRaceTest::sampleTrack("Harbor Flats"), false);
        for (int round : {0, 6}) EXPECT_FALSE(StandingsUseCase::_dumpCompetitorStandings(round)) << round;
        EXPECT_FALSE(fs::exists(folder.path() / "Logs" / "Standings.txt"));
        ASSERT_TRUE(StandingsUseCase::_dumpCompetitorStandings(1));
        EXPECT_EQ(VykFilesTest::readBytes(folder.path() / "Logs" / "Standings.txt"),
                  "Standings of Harbor Flats, round 1\n - Tessa North (701)\n - Rook Adair (702)\n");
        season.reset();
        field.clear();
    }
    VykVORNX::SinglePlayerSettings::destroySingleton();
    VykFile::FileSubsystem::destroySingleton();
}

} // namespace
