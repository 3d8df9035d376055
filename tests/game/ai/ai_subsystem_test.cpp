// The AI subsystem over a personality file in a temporary data folder, and how a driver's mind is
// filled from it when the driver is built.
#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "game/ai/ai_car_driver.h"
#include "game/ai/ai_fakes.h"
#include "game/ai/ai_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using VykAi::AiCarDriver;
using VykAi::AiMind;
using VykAi::AiSubsystem;

// Both drivers share the nickname Ace but differ in every characteristic, so a lookup that picks
// the wrong record shows up in the numbers. 79.9 and 0.5 in the first record are there to tell
// truncation from rounding.
const char* const kFile = R"(Time = "12:00:00";
Date = "01/15/2004";
Version = "1.0";
DisplayName = "Test";
Global = {
	LevelsOfExpertise = {
		Level Pro {
			Mistakes = { Min = 5.0; Max = 15.0; }
		}
	}
	Accuracy = { Min = 60.0; Max = 95.0; TimeEffect = 0.5; }
	Aggresiveness = { Min = 30.0; Max = 90.0; }
	Awareness = { Min = 50.0; Max = 95.0; TimeEffect = 0.5; Proximity = 20.0; }
	Consistency = { Min = 50.0; Max = 95.0; TimeEffect = 0.5; }
	Courage = { Min = 40.0; Max = 95.0; }
	Endurance = { Min = 50.0; Max = 100.0; }
	ReactionTime = { Min = 60.0; Max = 98.0; TimeEffect = 0.5; }
}
Driver a {
	Name = "First";
	NickName = "Ace";
	Level = Pro;
	Car = "Rail";
	Accuracy = 79.9;
	Aggresiveness = 0.5;
	Awareness = 61.0;
	Consistency = 62.0;
	Courage = 63.0;
	Endurance = 64.0;
	ReactionTime = 3.0;
}
Driver b {
	Name = "Second";
	NickName = "Ace";
	Level = Pro;
	Car = "Rail";
	Accuracy = 10.0;
	Aggresiveness = 10.0;
	Awareness = 10.0;
	Consistency = 10.0;
	Courage = 10.0;
	Endurance = 10.0;
	ReactionTime = 10.0;
}
)";

// The AI subsystem is left for each test to create, because the file has to be written, or
// deliberately left out, before that happens.
class AiSubsystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes whole.
        _folder = fs::temp_directory_path() / ("ai_subsystem_" + std::to_string(::getpid()));
        fs::create_directories(_folder / "Ai");
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(_folder.string());
        auto* registry = VykResource::ResourceSubsystem::createSingleton();
        // The loader for the aip extension has to be registered before a test creates the AI
        // subsystem, which reads its file during creation.
        registry->registerLoader(&VykResource::ResourceSubsystem::getAiPersDescriptorPtr, "aip");
    }
    // Teardown runs in the reverse order of creation, and the folder goes last. It also runs after
    // tests that never made an AI subsystem or whose creation threw.
    void TearDown() override {
        AiSubsystem::destroySingleton();
        VykResource::ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
        fs::remove_all(_folder);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // is complete when the subsystem reads it. A second call replaces the earlier text.
    void write(const std::string& text) { std::ofstream(_folder / "Ai" / "AiPers.aip") << text; }

    fs::path _folder;
};

TEST_F(AiSubsystemTest, FindsTheFirstRecordOfANicknameExactly) {
    write(kFile);
    AiSubsystem* ai = AiSubsystem::createSingleton();
    ASSERT_EQ(ai->getDrivers().size(), 2u);
    ASSERT_NE(ai->findDriverByNickName("Ace"), nullptr);
    EXPECT_EQ(ai->findDriverByNickName("Ace")->name, "First");
    EXPECT_EQ(ai->findDriverByNickName("ace"), nullptr);
    EXPECT_EQ(ai->findDriverByName("Second")->name, "Second");
    EXPECT_EQ(ai->getGlobalData().levels.size(), 1u);
}

TEST_F(AiSubsystemTest, TheShippedFileHoldsTheComputerDriversAndTheTowTruckDriver) {
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(std::string(VYK_RUN_DIR) + "/Data");
    // With the test's own Ai folder gone, the personality file can only come from the root added
    // above.
    fs::remove_all(_folder / "Ai");
    AiSubsystem* ai = AiSubsystem::createSingleton();
    ASSERT_GE(ai->getDrivers().size(), 3u);
    const VykScript::APFDriver* tow = ai->findDriverByNickName("Tow truck driver");
    ASSERT_NE(tow, nullptr);
    EXPECT_EQ(tow->name, "Tow truck driver");
    for (const VykScript::APFDriver& driver : ai->getDrivers()) {
        EXPECT_GE(AiMind::levelFromName(driver.level), 0);
        // The reaction time is left out of this 0 to 100 check.
        for (float value : {driver.accuracy, driver.aggresiveness, driver.awareness, driver.consistency,
                            driver.courage, driver.endurance})
            EXPECT_TRUE(value >= 0.0f && value <= 100.0f) << driver.name;
    }
}

TEST_F(AiSubsystemTest, SingletonIsRefusedTwiceAndMissingWhenNotMade) {
    EXPECT_THROW(AiSubsystem::getSingletonPtr(), VykError::Error);
    AiSubsystem::createSingleton();
    // The message is compared too, which EXPECT_THROW cannot do. FAIL returns from the test
    // without throwing, so the handler below does not catch it.
    try {
        AiSubsystem::createSingleton();
        FAIL();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getDescription(), "AiSubsystem::createSingleton: AI subsystem singleton already exists");
    }
}

TEST_F(AiSubsystemTest, AMissingFileIsNoErrorAndABrokenOneLeavesNoSubsystem) {
    AiSubsystem* ai = AiSubsystem::createSingleton();
    EXPECT_TRUE(ai->getDrivers().empty());
    EXPECT_THROW(ai->getGlobalData(), VykError::Error);
    AiSubsystem::destroySingleton();
    // A fresh registry, with its loader registered again, ensures that nothing kept from the first
    // attempt can affect how the broken file is read.
    VykResource::ResourceSubsystem::destroySingleton();
    auto* registry = VykResource::ResourceSubsystem::createSingleton();
    registry->registerLoader(&VykResource::ResourceSubsystem::getAiPersDescriptorPtr, "aip");
    write("Driver {");
    EXPECT_THROW(AiSubsystem::createSingleton(), VykError::Error);
    // A creation that throws must leave no instance behind, or a later attempt would be refused as
    // a duplicate.
    EXPECT_FALSE(AiSubsystem::exists());
}

// Truncation makes 79.9 into 79 and 0.5 into 0, where rounding would give 80 and 1. The name Ace
// matches the record's NickName, not its Name, which is First.
TEST_F(AiSubsystemTest, DriversTakeTheirPersonalityByNicknameTruncatedTowardZero) {
    write(kFile);
    AiSubsystem::createSingleton();
    AiTest::ClockedCar car;
    AiCarDriver found("Ace", "", "", 2, car.view());
    EXPECT_EQ(found.getMind().getLevel(), 2);
    EXPECT_EQ(found.getMind().getAccuracy(true), 79);
    EXPECT_EQ(found.getMind().getAggresiveness(false), 0);
    EXPECT_EQ(found.getMind().getReactionTime(true), 3);
    AiCarDriver byNickname("Ace Driver", "", "Ace", 1, car.view());
    EXPECT_EQ(byNickname.getMind().getAccuracy(true), 79);
    // No record matches, so the characteristics stay at their defaults, 100 for accuracy and 0 for
    // reaction time, while the level still comes from the constructor argument.
    AiCarDriver unknown("Nobody", "", "", 2, car.view());
    EXPECT_EQ(unknown.getMind().getLevel(), 2);
    EXPECT_EQ(unknown.getMind().getAccuracy(true), 100);
    EXPECT_EQ(unknown.getMind().getReactionTime(true), 0);
}

TEST_F(AiSubsystemTest, APersonalityValueBeyondAnyRangeKeepsTheDefault) {
    std::string text = kFile;
    // The search text includes the value, so it skips the Accuracy block in Global and finds the
    // first driver's line, which is exactly 16 characters long.
    text.replace(text.find("Accuracy = 79.9;"), 16, "Accuracy = 99999999999.0;");
    write(text);
    AiSubsystem::createSingleton();
    AiTest::ClockedCar car;
    AiCarDriver driver("Ace", "", "", 1, car.view());
    // 99999999999 does not fit a 32-bit integer, and C++ leaves such a float conversion undefined,
    // so the value has to be rejected before the cast. Only that characteristic falls back;
    // awareness is still read as 61.
    EXPECT_EQ(driver.getMind().getAccuracy(true), 100);
    EXPECT_EQ(driver.getMind().getAwareness(true), 61);
}

TEST_F(AiSubsystemTest, WithoutTheSubsystemADriverIsTheExpertWithDefaults) {
    AiTest::ClockedCar car;
    AiCarDriver driver("Ace", "", "", 3, car.view());
    // The level argument of 3 has no effect here: without the subsystem the driver starts at level
    // 0.
    EXPECT_EQ(driver.getMind().getLevel(), 0);
    EXPECT_EQ(driver.getMind().getCourage(true), 100);
}

TEST(AiCarDriver, ANullCarIsRefused) {
    try {
        AiCarDriver driver("x", "", "", 0, nullptr);
        FAIL();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getDescription(), "AiCarDriver::AiCarDriver(): null Car pointer received");
    }
}

// The constructor succeeds without an AI world; the error comes only from the first tick.
TEST(AiCarDriver, TheGenericFollowerWithoutAnAiWorldIsAnError) {
    AiTest::ClockedCar car;
    AiCarDriver driver("x", "", "", 0, car.view());
    EXPECT_THROW(driver.tick(), VykError::Error);
}

} // namespace
