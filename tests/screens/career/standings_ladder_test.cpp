// The standings ladder after a whole event of sixteen computer drivers, run headless with runs
// predicted from their crew chiefs (the better chief the quicker car, and the last registered
// has the best, so places never follow the registry order): every place of every round shows
// its holder's initial and surname, the champion his full name, and a focused entry his time and
// speed.

#include "ui/widgets/recording_impl_factory.h"

#include "content/single_player_settings.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/resource_subsystem.h"
#include "game/race/ai_driver_factory.h"
#include "game/race/competitor.h"
#include "game/race/race_event.h"
#include "game/race/race_fixture.h"
#include "game/race/season.h"
#include "screens/career/standings_use_case.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"
#include "game/race/sample_track.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using VykVORNX::Competitor;
using VykVORNX::StandingsUseCase;

class StandingsLadder : public RaceTest::RaceControlTest {
protected:
    void SetUp() override {
        RaceControlTest::SetUp();
        previous = fs::current_path();
        fs::current_path(folder.path());  // the season's points log goes to the working folder
        fs::create_directories(folder.path() / "Data" / "Screens");
        fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / "StandingsHUD.sdf",
                      folder.path() / "Data" / "Screens" / "StandingsHUD.sdf");
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.path().string());
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        VykVORNX::SinglePlayerSettings::getSingletonPtr()->setMode(VykVORNX::GameMode::SingleEvent);
        VykVORNX::AiDriverFactory::install(&runs);
        season = std::make_unique<VykVORNX::Season>();
        for (int k = 1; k <= 16; ++k) {
            auto* c = new Competitor(2, nullptr, "Driver " + std::to_string(k), "Car " + std::to_string(k), k, true, true,
                                     VykVORNX::CrewChiefNumbers{0.85f + float(k - 1) / 100.0f, 0.08f, true});
            c->setActive(true);
            season->addCompetitor(c);
        }
        season->addEvent(VykRaceTest::sampleTrack(), false);
    }
    void TearDown() override {
        useCases.reset();
        season.reset();
        Competitor::deleteAll();
        VykVORNX::AiDriverFactory::install(nullptr);
        VykVORNX::SinglePlayerSettings::destroySingleton();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
        fs::current_path(previous);
        RaceControlTest::TearDown();
    }
    void runEvent() {
        season->getCurrentEvent()->begin();
        for (int tick = 0; tick < 10000 && !season->getCurrentEvent()->isFinished(); ++tick) season->advanceEvent();
        ASSERT_TRUE(season->getCurrentEvent()->isFinished());
    }
    std::string entry(StandingsUseCase* screen, const std::string& name) {
        auto* button = dynamic_cast<VykUi::PushButton*>(screen->getScreen(0)->findWidget(name, false));
        return button != nullptr && button->getTextLine() != nullptr ? button->getTextLine()->getText() : "(none)";
    }
    std::string line(StandingsUseCase* screen, const char* name) {
        return static_cast<VykUi::TextLine*>(screen->getScreen(0)->findWidget(name, false))->getText();
    }

    VykFilesTest::TempFolder folder;
    fs::path previous;
    RaceTest::ChiefRunTuning runs;
    std::unique_ptr<VykVORNX::Season> season;
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
};

TEST_F(StandingsLadder, EveryPlaceOfEveryRoundShowsItsHolder) {
    runEvent();
    StandingsUseCase* screen = StandingsUseCase::getInstance();
    screen->start();
    // Seed p is driver 17 - p, and in every round the better seed wins and keeps its place.
    const struct {
        const char* round;
        int places;
    } kRounds[] = {{"Firstround", 16}, {"Secondround", 8}, {"Thirdround", 4}, {"Final", 2}};
    for (const auto& round : kRounds)
        for (int place = 1; place <= round.places; ++place) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d", round.round, place);
            EXPECT_EQ(entry(screen, name), "D " + std::to_string(17 - place)) << name;
        }
    EXPECT_EQ(entry(screen, "Champion"), "Driver 16");
    // The best car's first-round run: 4.5 s and its reaction time, 320 mph.
    screen->handleEvent(StandingsUseCase::kFirstFocus);
    EXPECT_EQ(line(screen, "DriverEt"), "Time: 4.95");
    EXPECT_EQ(line(screen, "DriverMph"), "MPH: 320");
    // The slowest car's: 4.5 + 0.3 s and 317 mph.
    screen->handleEvent(StandingsUseCase::kFirstFocus + 15);
    EXPECT_EQ(line(screen, "DriverEt"), "Time: 5.25");
    EXPECT_EQ(line(screen, "DriverMph"), "MPH: 317");
}

} // namespace
