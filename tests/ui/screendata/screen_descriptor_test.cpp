/*
 * Checks how a layout file becomes a shared resource, and the text listing of the keys bound to
 * its widgets. The listing tests parse a text in memory and compare the generated string, with no
 * file involved. The fixture tests write layouts into a temporary folder, load them by name
 * through the resource registry, and check the descriptor, the errors and whether a listing was
 * written. Developer mode is a process-wide switch that decides on the listing, so the fixture
 * turns it off again after each test.
 */
#include "ui/screendata/screen_descriptor.h"

#include "core/developer_mode.h"
#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"
#include "files/resources/resource_subsystem.h"
#include "ui/screendata/screen_data_script.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using VykResource::ResourceSubsystem;
using VykResource::ScreenDescriptor;

// A syntax error is not caught here; it leaves the test as an exception, which GoogleTest reports
// as a failure.
std::unique_ptr<VykScript::ScreenData> parse(const std::string& text) {
    VykScript::ScreenDataScript script;
    EXPECT_TRUE(script.parse(text));
    return script.getScreenData();
}

TEST(ScreenKeyListing, ButtonKeyGetsOneLineAndItsCaptionNone) {
    // The button and its caption both carry an ActivateEvent, so the missing "INNER" in the
    // listing shows that the caption is passed over, not that it had no key.
    const auto data = parse(
        "Window Main { PushButton Back { TriggerEvents { ActivateEvent = \"BACK\"; } TextLine T { "
        "TriggerEvents { ActivateEvent = \"INNER\"; } } } }");
    EXPECT_EQ(VykResource::screenKeyListing(*data, "x.txt"),
              "File: x.txt\n\nWindow Main\n\tSDF_PUSH_BUTTON: Back BACK triggerEvents.ActivateEvent\n");
}

TEST(ScreenKeyListing, FrameChildrenComeFirstAndKeysKeepTheirOrder) {
    // Frame B's button is listed before the frame itself and one tab deeper. For the frame, sound,
    // domain and navigation keys follow in that order. The window's own key "WINDOW" and the
    // ValueListEvent "VL" get no line, and a tab stack appears under the label UNKNOWN.
    const auto data = parse(
        "Window Main { TriggerEvents { ActivateEvent = \"WINDOW\"; }\n"
        " Frame F { SoundSet { FocusSound = \"f\"; } DomainEvents { ValueListEvent = \"VL\"; VisibleEvent = \"V\"; }\n"
        "   NavigationEvents { Down = \"D\"; } TextLine T { }\n"
        "   PushButton B { TriggerEvents { FocusEvent = \"FOC\"; } TextLine T { } } }\n"
        " TabStack S { TriggerEvents { DragEvent = \"DR\"; } Tab A { PushButton B { TextLine T { } } Frame F { TextLine T { } } } }\n"
        " ImageBox I { } }");
    EXPECT_EQ(VykResource::screenKeyListing(*data, "L"),
              "File: L\n\nWindow Main\n"
              "\t\tSDF_PUSH_BUTTON: B FOC triggerEvents.FocusEvent\n"
              "\tSDF_FRAME: F f soundSet.FocusSound\n"
              "\tSDF_FRAME: F V domainEvents.VisibleEvent\n"
              "\tSDF_FRAME: F D navigationEvents.DownEvent\n"
              "\tUNKNOWN: S DR triggerEvents.DragEvent\n");
}

// Cutting at the last "." of the whole name put a layout in a dotted folder under a name made
// from the folder; the listing name comes from the last component only.
TEST(ScreenKeyListing, ListingNameComesFromTheLastComponentOnly) {
    // Only the last extension is cut, so "a.b.sdf" keeps "a.b", and a dot in a folder name does
    // not count as an extension.
    EXPECT_EQ(VykResource::screenKeyListingName("data\\screens\\mainmenu.sdf"), "Logs\\ScreenKeys\\mainmenu.txt");
    EXPECT_EQ(VykResource::screenKeyListingName("screens.v2\\menu"), "Logs\\ScreenKeys\\menu.txt");
    EXPECT_EQ(VykResource::screenKeyListingName("menu"), "Logs\\ScreenKeys\\menu.txt");
    EXPECT_EQ(VykResource::screenKeyListingName("a.b.sdf"), "Logs\\ScreenKeys\\a.b.txt");
}

class ScreenDescriptorTest : public ::testing::Test {
protected:
    // The order matters: the folder must exist before a layout is written, and the file subsystem
    // before its root is added. Layouts are written below the temporary folder but looked up below
    // the start directory, so the tests need both to be the same place.
    void SetUp() override {
        fs::create_directories(_folder.path() / "Data" / "Screens");
        VykFile::FileSubsystem::createSingleton();
        auto* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(files->getStartDirectory() + "\\Data");
        _registry = ResourceSubsystem::createSingleton();
        // Binds the loader to the extension, so acquiring a name that ends in .sdf leads to
        // getScreenDescriptor.
        _registry->registerLoader(&VykResource::getScreenDescriptor, "sdf");
    }
    // Takes the singletons down in the reverse order of their creation. This runs before the
    // fixture's members are destroyed, so the temporary folder outlives both subsystems.
    void TearDown() override {
        VykApplication::setDeveloperModeEnabled(false);
        ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    void writeLayout(const std::string& name, const std::string& text) {
        VykFilesTest::writeBytes(_folder.path() / "Data" / "Screens" / name, text);
    }

    VykFilesTest::TempFolder _folder;
    // Not owned: it points to the singleton and is invalid once TearDown has destroyed it.
    ResourceSubsystem* _registry = nullptr;
};

TEST_F(ScreenDescriptorTest, LoadsAParsedLayoutByName) {
    writeLayout("Menu.sdf", "Window Main { PushButton Back { TextLine T { } } }");
    auto* resource = _registry->acquire("Screens\\Menu.sdf");
    ASSERT_NE(resource, nullptr);
    auto* descriptor = dynamic_cast<ScreenDescriptor*>(resource);
    ASSERT_NE(descriptor, nullptr);
    // The registry stores names in lower case, whatever spelling was used to acquire them.
    EXPECT_EQ(descriptor->getName(), "screens\\menu.sdf");
    EXPECT_EQ(descriptor->getBaseName(), "screens\\menu");
    EXPECT_EQ(descriptor->getScreenData()->window->name, "Main");
    // Gives back the reference taken by acquire; the descriptor is not touched after this.
    resource->release();
    // Without developer mode no listing is written.
    EXPECT_FALSE(fs::exists(_folder.path() / "Logs"));
}

TEST_F(ScreenDescriptorTest, MissingLayoutYieldsNothingAndNoError) {
    EXPECT_EQ(_registry->acquire("Screens\\None.sdf"), nullptr);
}

TEST_F(ScreenDescriptorTest, SyntaxErrorNamesTheFileAndWritesNoListing) {
    // Developer mode is on so that the missing Logs folder is due to the syntax error and not to
    // the mode.
    VykApplication::setDeveloperModeEnabled(true);
    writeLayout("Bad.sdf", "Window Main { Bogus }");
    try {
        _registry->acquire("Screens\\Bad.sdf");
        FAIL() << "no error";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getClassName(), "ScreenDataScript");
        EXPECT_EQ(e.getMethodName(), "Parser");
        // The loader keeps the parser's class, method and message, and the name of the file is
        // added at the end.
        EXPECT_EQ(e.getMessage(), "Unexpected 'B', line 1, column 15\n\nBogus }\n\nFile: screens\\bad.sdf");
    }
    EXPECT_FALSE(fs::exists(_folder.path() / "Logs"));
}

TEST_F(ScreenDescriptorTest, StackOverflowIsReportedAsAParseFailure) {
    std::string text = "Window W {\n";
    // Thirty levels exceed the 24 that fit, so the parser overflows before it reaches the end of
    // the text, and the missing closing braces do not matter. The loader has to turn the false
    // result into an error of its own, with its own class and method name.
    for (int i = 0; i < 30; ++i)
        text += "Frame F { TextLine T { }\n";
    writeLayout("Deep.sdf", text);
    testing::internal::CaptureStderr();
    try {
        _registry->acquire("Screens\\Deep.sdf");
        FAIL() << "no error";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Error Parsing Config File");
        EXPECT_EQ(e.getClassName(), "VykResourceSubsystem");
        EXPECT_EQ(e.getMethodName(), "getScreenDescriptor");
    }
    testing::internal::GetCapturedStderr();
}

// Writing a listing beside every layout on every load filled the data folders; it is written
// only in developer mode, under Logs\ScreenKeys.
TEST_F(ScreenDescriptorTest, KeyListingIsWrittenOnlyInDeveloperModeUnderLogs) {
    writeLayout("Menu.sdf", "Window Main { PushButton Back { TriggerEvents { ActivateEvent = \"BACK\"; } TextLine T { } } }");
    // First load with developer mode off: no listing may appear, neither beside the layout nor
    // under Logs.
    _registry->acquire("Screens\\Menu.sdf")->release();
    EXPECT_FALSE(fs::exists(_folder.path() / "Data" / "Screens" / "menu.txt"));
    EXPECT_FALSE(fs::exists(_folder.path() / "Logs"));

    VykApplication::setDeveloperModeEnabled(true);
    // The listing is written while loading, so the layout is marked stale to make the next acquire
    // load it again. The name is given in the lower-case form the registry uses.
    _registry->markStale("screens\\menu.sdf");
    _registry->acquire("Screens\\Menu.sdf")->release();
    const std::string listing =
        VykFilesTest::readBytes(_folder.path() / "Logs" / "ScreenKeys" / "menu.txt");
    EXPECT_EQ(listing, "File: Logs\\ScreenKeys\\menu.txt\n\nWindow Main\n"
                       "\tSDF_PUSH_BUTTON: Back BACK triggerEvents.ActivateEvent\n");
}

} // namespace
