// The skill level and vehicle class screens on their shipped layouts: the choice lit, stored on
// both ways out, the next screen opened or shown again, and the truck refused.

#include "ui/widgets/recording_impl_factory.h"

#include "../../files/files_test_support.h"
#include "content/single_player_settings.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "content/crew_chief.h"
#include "screens/career/crew_chief_use_case.h"
#include "screens/career/crew_chief_values.h"
#include "screens/career/skill_level_use_case.h"
#include "screens/career/vehicle_class_use_case.h"
#include "screens/frontend/confirm_dialog_use_case.h"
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
using VykVORNX::VehicleClassUseCase;

// Drives the real career screens by event id and checks what they leave in the player's settings
// and which neighbouring screen they open. The fixture copies the shipped data into a temporary
// folder, sets up the file and resource singletons, and registers recording stubs for the screens
// that NEXT leads to. A test writes a stored choice, starts a screen, sends it events, then reads
// back the settings, the screen and the stub's records. Settings, registry and crew chief values
// are shared by the whole process, so TearDown must clear them before the next test.
class StubScreen : public UseCase {
public:
    explicit StubScreen(const std::string& name) : UseCase(name) {}
    void onStart() override { ++starts; }
    // Keeps the ids in order of arrival and reacts to none of them, so a test can compare the
    // whole list and notice an extra event as well as a lacking one.
    void handleEvent(int id) override { events.push_back(id); }
    int starts = 0;
    std::vector<int> events;
};

class SelectionScreens : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(_folder.path() / "Data" / "Screens");
        // Needs the Data folder made by create_directories above, since the copy creates only the
        // last folder of its target path. Without the recursive option it takes the files directly
        // in Crew Chiefs and no subfolders.
        fs::copy(fs::path(VYK_RUN_DIR) / "Data" / "Crew Chiefs", _folder.path() / "Data" / "Crew Chiefs");
        for (const char* layout : {"CrewChief.sdf", "SkillLevel.sdf", "VehicleClass.sdf", "GeneralError.sdf", "GeneralMessage.sdf"})
            fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / layout, _folder.path() / "Data" / "Screens" / layout);
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(_folder.path().string() + "\\Data");  // the content folders, as the game adds it
        files->addRoot(files->getStartDirectory());
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        gameMode = addStub("GameModeUseCase");
        vehicles = addStub("PlayerVehicleSelectUseCase");
        classes = addStub("VehicleClassUseCase");
    }
    // Each test opens only some of the screens. findInstance() gives null for one that was not
    // made, and deleting null does nothing, so the same teardown serves every test here.
    void TearDown() override {
        delete VykVORNX::CrewChiefUseCase::findInstance();
        VykVORNX::CrewChiefList::releaseSingleton();
        VykVORNX::resetCrewChiefValues();
        delete SkillLevelUseCase::findInstance();
        delete VehicleClassUseCase::findInstance();
        delete VykVORNX::ConfirmDialogUseCase::findInstance();
        // Reset by hand because members are destroyed only after TearDown, when the file and
        // resource singletons would already be gone.
        _useCases.reset();
        VykVORNX::ScreenRegistry::clear();
        SinglePlayerSettings::destroySingleton();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    // Registers one stub twice, with the use-case subsystem and as a factory in the registry. The
    // factory hands out the same object at each call, so repeated openings add up in one stub's
    // counters. It holds a raw pointer, which is why TearDown clears the registry.
    StubScreen* addStub(const std::string& name) {
        auto* stub = new StubScreen(name);
        _useCases->registerUseCase(stub);
        VykVORNX::ScreenRegistry::add(name, [stub] { return stub; });
        return stub;
    }
    // Writes the setting before start(), because the screen takes its lit level from there when it
    // starts. The update pass then lets the subsystem process the start before the test sends
    // events.
    SkillLevelUseCase* startSkill(int storedSkill) {
        SinglePlayerSettings::getSingletonPtr()->setSkill(storedSkill);
        SkillLevelUseCase* skill = SkillLevelUseCase::getInstance();
        skill->start();
        _useCases->update(false);
        return skill;
    }
    int storedSkill() const { return SinglePlayerSettings::getSingletonPtr()->getSkill(); }

    // Members are destroyed in reverse order of declaration, so the folder goes last and the
    // widget factory outlives the UI subsystem declared after it.
    VykFilesTest::TempFolder _folder;
    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
    StubScreen* gameMode = nullptr;
    StubScreen* vehicles = nullptr;
    StubScreen* classes = nullptr;
};

TEST_F(SelectionScreens, StartLightsTheStoredLevelAndNextStoresThePressedOneAndOpensGameMode) {
    SkillLevelUseCase* skill = startSkill(3);
    EXPECT_EQ(skill->getSelectedSkill(), 3);
    skill->handleEvent(SkillLevelUseCase::kArcade);
    EXPECT_EQ(storedSkill(), 3);  // nothing stored before NEXT
    skill->handleEvent(SkillLevelUseCase::kNext);
    EXPECT_EQ(storedSkill(), 2);
    EXPECT_EQ(gameMode->starts, 1);
    EXPECT_TRUE(skill->isActive());  // stays below the game-mode screen

    // Back from the main menu while the game-mode screen is still running: it is shown again.
    skill->handleEvent(SkillLevelUseCase::kNext);
    EXPECT_EQ(gameMode->starts, 1);
    // The exact list shows that the first NEXT only started the screen and that the second sent a
    // single re-show event.
    EXPECT_EQ(gameMode->events, (std::vector<int>{SkillLevelUseCase::kGameModeReshow}));
}

TEST_F(SelectionScreens, BackStoresTheLevelPressedLast) {
    SkillLevelUseCase* skill = startSkill(1);
    skill->handleEvent(SkillLevelUseCase::kProfessional);
    skill->handleEvent(SkillLevelUseCase::kBack);
    _useCases->update(false);
    EXPECT_FALSE(skill->isActive());
    EXPECT_EQ(storedSkill(), 3);
    EXPECT_EQ(gameMode->starts, 0);
}

TEST_F(SelectionScreens, AStoredLevelOutsideTheRangeIsKeptUntilALevelIsPressed) {
    SkillLevelUseCase* skill = startSkill(7);
    // Read back instead of assuming 7, so the test holds whether the settings keep the number or
    // limit it. What counts is that start and BACK leave that value alone when no level was
    // pressed.
    const int stored = storedSkill();
    EXPECT_EQ(skill->getSelectedSkill(), stored);
    skill->handleEvent(SkillLevelUseCase::kBack);
    _useCases->update(false);
    EXPECT_EQ(storedSkill(), stored);
}

// Unlike startSkill() this runs no update pass; callers do so themselves before sending events. It
// uses only the settings singleton and the screen, so it needs no access to the fixture.
VehicleClassUseCase* startClass(int storedClass) {
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(storedClass);
    VehicleClassUseCase* screen = VehicleClassUseCase::getInstance();
    screen->start();
    return screen;
}

int storedClass() { return VykVORNX::SinglePlayerSettings::getSingletonPtr()->getVehicleClass(); }

TEST_F(SelectionScreens, ClassButtonsMapToTheSettingsClassesAndNextOpensTheVehicles) {
    // The middle buttons' order differs from the classes': Pro Stock Car is class 3, Funny Car 2.
    const struct {
        int event;
        int vehicleClass;
    } cases[] = {{VehicleClassUseCase::kProStockCar, 3}, {VehicleClassUseCase::kFunnyCar, 2},
                 {VehicleClassUseCase::kDragster, 1}};
    // Starting from class 1, the presses must move the choice 1 to 3, 3 to 2 and 2 to 1. Each
    // expected value differs from the one before, so an ignored button cannot pass unnoticed.
    VehicleClassUseCase* screen = startClass(1);
    _useCases->update(false);
    for (const auto& c : cases) {
        screen->handleEvent(c.event);
        EXPECT_EQ(screen->getVehicleClass(), c.vehicleClass) << c.event;
    }
    screen->handleEvent(VehicleClassUseCase::kFunnyCar);
    screen->handleEvent(VehicleClassUseCase::kNext);
    EXPECT_EQ(storedClass(), 2);
    EXPECT_EQ(vehicles->starts, 1);
    screen->handleEvent(VehicleClassUseCase::kNext);
    EXPECT_EQ(vehicles->events, (std::vector<int>{VehicleClassUseCase::kVehicleScreenReshow}));
}

// The screen object exists here but start() is not called, so it has no choice of its own yet and
// must answer with the stored 3.
TEST_F(SelectionScreens, ClassAnswersTheSettingsUntilTheScreenHasStarted) {
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(3);
    EXPECT_EQ(VehicleClassUseCase::getInstance()->getVehicleClass(), 3);
}

TEST_F(SelectionScreens, TheTruckIsRefusedAndTheScreenStaysUsable) {
    VehicleClassUseCase* screen = startClass(3);
    _useCases->update(false);
    screen->handleEvent(VehicleClassUseCase::kProStockTruck);
    _useCases->update(false);
    EXPECT_NE(VykVORNX::ConfirmDialogUseCase::findInstance(), nullptr);
    // While the message is up the screen below takes no input. The re-show event is what makes it
    // sensitive again, so a message that closed without sending it would leave the screen dead.
    EXPECT_FALSE(screen->getScreen(0)->isSensitive());
    EXPECT_EQ(screen->getVehicleClass(), 3);
    screen->handleEvent(VehicleClassUseCase::kReshow);  // the answer to the message
    EXPECT_TRUE(screen->getScreen(0)->isSensitive());
    screen->handleEvent(VykVORNX::CareerTriggers::kVehicleClassGameModeId);  // no event of this screen
    EXPECT_EQ(screen->getVehicleClass(), 3);
}

// Screens outside this library send the career screens their re-show ids by number; these are
// the numbers the receiving screens' tables hold.
TEST(CareerTriggers, SendersOutsideTheCareerScreensUseTheReceiversIds) {
    // One number serves two receivers, the game-mode screen and the class screen, so changing it
    // means changing all three constants together.
    EXPECT_EQ(VykVORNX::GameModeUseCase::kVehicleClassReshow, VykVORNX::CareerTriggers::kVehicleClassReshow);
    EXPECT_EQ(VehicleClassUseCase::kReshow, VykVORNX::CareerTriggers::kVehicleClassReshow);
    EXPECT_EQ(SkillLevelUseCase::kReshow, VykVORNX::CareerTriggers::kSkillLevelReshow);
    EXPECT_EQ(SkillLevelUseCase::kGameModeReshow, VykVORNX::GameModeUseCase::kReshow);
}

TEST_F(SelectionScreens, AStoredTruckClassPassingTheRefusalLeavesTheDragster) {
    VehicleClassUseCase* screen = startClass(4);
    _useCases->update(false);
    // Class 4 is replaced by 1 already at the start, without a press or a message. BACK then
    // writes the 1, so the stored 4 is gone afterwards.
    EXPECT_EQ(screen->getVehicleClass(), 1);
    screen->handleEvent(VehicleClassUseCase::kBack);
    _useCases->update(false);
    EXPECT_EQ(storedClass(), 1);
}

using VykVORNX::CrewChiefUseCase;

CrewChiefUseCase* startChiefs(const std::string& storedName) {
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setCrewChief(storedName);
    CrewChiefUseCase* screen = CrewChiefUseCase::getInstance();
    screen->start();
    return screen;
}

TEST_F(SelectionScreens, TheStoredChiefIsHiredAndHisNumbersPublished) {
    CrewChiefUseCase* screen = startChiefs("Mara Quill");
    EXPECT_EQ(screen->getChiefName(), "Mara Quill");
    // These figures belong to the shipped crew chief files, so editing Mara Quill's data means
    // editing them here too. The same efficiency must show in the published value and in the
    // player's chief.
    EXPECT_FLOAT_EQ(VykVORNX::selectedCrewChiefEfficiency, 0.95f);
    EXPECT_FLOAT_EQ(VykVORNX::selectedCrewChiefTireSmokeFraction, 0.06f);
    EXPECT_FLOAT_EQ(VykVORNX::playerCrewChief().getEfficiency(), 0.95f);
    screen->handleEvent(CrewChiefUseCase::kNext);
    EXPECT_EQ(VykVORNX::SinglePlayerSettings::getSingletonPtr()->getCrewChief(), "Mara Quill");
    EXPECT_EQ(classes->starts, 1);
    EXPECT_TRUE(screen->isActive());
}

TEST_F(SelectionScreens, ChiefButtonsPastTheListGoRoundAndAnUnknownNameHiresTheFirst) {
    CrewChiefUseCase* screen = startChiefs("Nobody Known");
    const std::string first = screen->getChiefName();
    EXPECT_FALSE(first.empty());
    screen->handleEvent(CrewChiefUseCase::kChief1 + 1);  // button 2: the second of two chiefs
    const std::string second = screen->getChiefName();
    EXPECT_NE(second, first);
    // Not a plain remainder, which would bring button 3 back to the first of two chiefs. Buttons 1
    // to 4 give first, second, second, first. The test relies on the shipped folder holding
    // exactly two chiefs.
    screen->handleEvent(CrewChiefUseCase::kChief1 + 2);  // button 3: the last again
    EXPECT_EQ(screen->getChiefName(), second);
    screen->handleEvent(CrewChiefUseCase::kChief1 + 3);  // button 4: the first
    EXPECT_EQ(screen->getChiefName(), first);
    screen->handleEvent(CrewChiefUseCase::kBack);
    _useCases->update(false);
    EXPECT_EQ(VykVORNX::SinglePlayerSettings::getSingletonPtr()->getCrewChief(), first);
}

TEST_F(SelectionScreens, WithoutCrewChiefFilesNothingIsHiredAndAnEmptyNameStored) {
    // Must come before startChiefs(), which creates and starts the screen that reads the chiefs.
    // The stored name is still a real one, so the empty result comes from the absent files and not
    // from an unknown name.
    fs::remove_all(_folder.path() / "Data" / "Crew Chiefs");
    CrewChiefUseCase* screen = startChiefs("Mara Quill");
    EXPECT_EQ(screen->getChiefName(), "");
    EXPECT_FALSE(VykVORNX::isCrewChiefHired());
    screen->handleEvent(CrewChiefUseCase::kBack);
    _useCases->update(false);
    EXPECT_EQ(VykVORNX::SinglePlayerSettings::getSingletonPtr()->getCrewChief(), "");
}

} // namespace
