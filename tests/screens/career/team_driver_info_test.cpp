// The driver biographies: the first rail driver on the first start, wrapping both ways, each
// category keeping its own driver, and an empty category showing nothing rather than reading
// past its list.

#include "ui/widgets/recording_impl_factory.h"

#include "../../content/content_test_support.h"
#include "content/driver_info.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "screens/career/team_driver_info_use_case.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using VykVORNX::TeamDriverInfoUseCase;

// Runs the biography screen on a temporary content folder holding its layout and four drivers,
// three Rail and one Funny Car. No other category gets a file, which is what the empty-category
// test uses.
class DriverBios : public VykContentTest::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        fs::create_directories(_folder.path() / "Data" / "Screens");
        fs::copy_file(fs::path(VYK_RUN_DIR) / "Data" / "Screens" / "DriverBios.sdf",
                      _folder.path() / "Data" / "Screens" / "DriverBios.sdf");
        VykResource::ResourceSubsystem::createSingleton()->registerLoader(&VykResource::getScreenDescriptor, "sdf");
        for (const char* name : {"Ada Quell", "Bo Rask", "Cy Tarn"})
            writeDriver("Rail", name);
        writeDriver("Funny Car", "Dee Vance");
    }
    void TearDown() override {
        // Ends things from user to used: the screen, the use cases, the driver list, the
        // resources, then the base folder. A null from findInstance is harmless, since delete
        // ignores null.
        delete TeamDriverInfoUseCase::findInstance();
        _useCases.reset();
        VykVORNX::DriverList::releaseSingleton();
        VykResource::ResourceSubsystem::destroySingleton();
        ContentTest::TearDown();
    }
    // The file is named by the first letter alone: "Ada Quell" in Rail becomes Rail/A.DVR. Two
    // drivers of one category must therefore start with different letters, or they would share a
    // file.
    void writeDriver(const std::string& category, const std::string& name) {
        VykFilesTest::writeBytes(_folder.path() / "Data" / "Drivers" / category / (name.substr(0, 1) + ".DVR"),
                                 "<DRIVER><NAME>" + name + "</NAME></DRIVER>");
    }
    // The cast is unchecked, so DriverName must be a text line in the layout.
    std::string shown(TeamDriverInfoUseCase* screen) {
        return static_cast<VykUi::TextLine*>(screen->getScreen(0)->findWidget("DriverName", false))->getText();
    }

    VykUiTest::RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    // Held by pointer so that TearDown can end it before the resource subsystem; a plain member
    // would outlive TearDown.
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
};

TEST_F(DriverBios, BrowsingWrapsAndEachCategoryKeepsItsDriver) {
    std::vector<std::string> rail;  // in the driver list's own order
    for (const VykVORNX::DriverInfo* driver : VykVORNX::DriverList::getSingletonPtr()->getRailDrivers())
        rail.push_back(driver->name);
    // Stops the test before rail[2] is read from a shorter list.
    ASSERT_EQ(rail.size(), 3u);
    TeamDriverInfoUseCase* screen = TeamDriverInfoUseCase::getInstance();
    screen->start();
    EXPECT_EQ(shown(screen), rail[0]);
    // With three drivers, one step back from index 0 wraps to 2. The two steps forward then give 0
    // and 1, so Rail is left on a driver that a reset to the first would not show.
    screen->handleEvent(TeamDriverInfoUseCase::kPrevDriver);
    EXPECT_EQ(shown(screen), rail[2]);
    screen->handleEvent(TeamDriverInfoUseCase::kNextDriver);
    EXPECT_EQ(shown(screen), rail[0]);
    screen->handleEvent(TeamDriverInfoUseCase::kNextDriver);
    EXPECT_EQ(shown(screen), rail[1]);
    screen->handleEvent(TeamDriverInfoUseCase::kFunnyCar);
    EXPECT_EQ(shown(screen), "Dee Vance");
    screen->handleEvent(TeamDriverInfoUseCase::kNextDriver);  // a list of one shows its driver again
    EXPECT_EQ(shown(screen), "Dee Vance");
    // The step taken within Funny Car must not have moved Rail's own position, still 1.
    screen->handleEvent(TeamDriverInfoUseCase::kRail);
    EXPECT_EQ(shown(screen), rail[1]);
    screen->handleEvent(TeamDriverInfoUseCase::kBack);
    EXPECT_FALSE(screen->isActive());
    screen->start();  // the same category and driver again
    EXPECT_EQ(shown(screen), rail[1]);
}

TEST_F(DriverBios, AnEmptyCategoryShowsNoDriverInsteadOfReadingPastItsList) {
    TeamDriverInfoUseCase* screen = TeamDriverInfoUseCase::getInstance();
    screen->start();
    screen->handleEvent(TeamDriverInfoUseCase::kProStockTruck);
    EXPECT_EQ(shown(screen), "");
    // An empty list has no index to wrap to, so both directions are tried.
    screen->handleEvent(TeamDriverInfoUseCase::kNextDriver);
    screen->handleEvent(TeamDriverInfoUseCase::kPrevDriver);
    EXPECT_EQ(shown(screen), "");
}

} // namespace
