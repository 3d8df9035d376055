// The skill level screen on its shipped layout: the level lit, stored on both ways out, and the
// game-mode screen opened or shown again.

#include "ui/widgets/recording_impl_factory.h"

#include "../../files/files_test_support.h"
#include "content/single_player_settings.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "screens/career/skill_level_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using VykApplication::UseCase;
using VykVORNX::SinglePlayerSettings;
using VykVORNX::SkillLevelUseCase;

// Runs the skill level screen alone, with a stub standing in for the game-mode screen that NEXT
// opens. startSkill() stores a level, starts the screen and runs one update pass; the tests then
// send button events and compare the screen's choice, the stored level and the stub's records. The
// settings and the registry outlive a test, so TearDown clears both.
class StubScreen : public UseCase {
public:
    explicit StubScreen(const std::string& name) : UseCase(name) {}
    void onStart() override { ++starts; }
    void handleEvent(int id) override { events.push_back(id); }
    int starts = 0;
    std::vector<int> events;
};

class SkillLevel : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(_folder.path() / "Data" / "Screens");
        fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / "SkillLevel.sdf",
                      _folder.path() / "Data" / "Screens" / "SkillLevel.sdf");
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory());
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        gameMode = new StubScreen("GameModeUseCase");
        _useCases->registerUseCase(gameMode);
        // The factory captures the fixture and reads gameMode when it is called, so it must not be
        // used after the fixture is gone; TearDown empties the registry for that reason.
        VykVORNX::ScreenRegistry::add("GameModeUseCase", [this] { return gameMode; });
    }
    void TearDown() override {
        delete SkillLevelUseCase::findInstance();
        // The subsystem goes after the screen and before the singletons, which SetUp created in
        // the opposite order.
        _useCases.reset();
        VykVORNX::ScreenRegistry::clear();
        SinglePlayerSettings::destroySingleton();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    SkillLevelUseCase* startSkill(int storedSkill) {
        SinglePlayerSettings::getSingletonPtr()->setSkill(storedSkill);
        SkillLevelUseCase* skill = SkillLevelUseCase::getInstance();
        skill->start();
        _useCases->update(false);
        return skill;
    }
    int storedSkill() const { return SinglePlayerSettings::getSingletonPtr()->getSkill(); }

    VykFilesTest::TempFolder _folder;
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    StubScreen* gameMode = nullptr;
};

TEST_F(SkillLevel, StartLightsTheStoredLevelAndNextStoresThePressedOneAndOpensGameMode) {
    SkillLevelUseCase* skill = startSkill(3);
    EXPECT_EQ(skill->getSelectedSkill(), 3);
    skill->handleEvent(SkillLevelUseCase::kArcade);
    EXPECT_EQ(storedSkill(), 3);  // nothing stored before NEXT
    skill->handleEvent(SkillLevelUseCase::kNext);
    // Arcade is level 2: the stored 3 survives the press and changes only with NEXT.
    EXPECT_EQ(storedSkill(), 2);
    EXPECT_EQ(gameMode->starts, 1);
    EXPECT_TRUE(skill->isActive());  // stays below the game-mode screen

    // Back from the main menu while the game-mode screen is still running: it is shown again.
    skill->handleEvent(SkillLevelUseCase::kNext);
    EXPECT_EQ(gameMode->starts, 1);
    EXPECT_EQ(gameMode->events, (std::vector<int>{SkillLevelUseCase::kGameModeReshow}));
}

// Starts from 1 so that the stored 3 can only come from the Professional press. The checks follow
// an update pass, so the test does not fix whether BACK stores at once or during that pass.
TEST_F(SkillLevel, BackStoresTheLevelPressedLast) {
    SkillLevelUseCase* skill = startSkill(1);
    skill->handleEvent(SkillLevelUseCase::kProfessional);
    skill->handleEvent(SkillLevelUseCase::kBack);
    _useCases->update(false);
    EXPECT_FALSE(skill->isActive());
    EXPECT_EQ(storedSkill(), 3);
    EXPECT_EQ(gameMode->starts, 0);
}

TEST_F(SkillLevel, AStoredLevelOutsideTheRangeIsKeptUntilALevelIsPressed) {
    SkillLevelUseCase* skill = startSkill(7);
    // The settings' own answer is the reference, not the 7 passed in, so a setter that limits the
    // value would not break the test.
    const int stored = storedSkill();
    EXPECT_EQ(skill->getSelectedSkill(), stored);
    skill->handleEvent(SkillLevelUseCase::kBack);
    _useCases->update(false);
    EXPECT_EQ(storedSkill(), stored);
}

} // namespace
