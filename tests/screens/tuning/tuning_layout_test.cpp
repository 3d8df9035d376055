/*
 * Checks how a TuningLayout turns the text of a TUNING_LAYOUT element into parameter names and
 * hints by slider number, and which layout file a vehicle class gets. The plain tests feed it
 * small texts put together by the helpers, so each rule of the reader stands alone. The
 * ShippedLayouts tests copy the run folder's Data into the fixture's own folder and open the real
 * layouts by file name. The last of them also loads the sample cars, because a layout is only
 * useful if the car's tune knows the names in it.
 */
#include "screens/tuning/tuning_layout.h"
#include "tuning_hook_fakes.h"

#include "screens/tuning/tuning_test_support.h"

#include "content/content_test_support.h"

#include "cardata/car_descriptor.h"
#include "cardata/tuning_descriptor.h"
#include "files/resources/resource_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using VykVORNX::TuningLayout;

TuningLayout layoutWith(const std::string& text) { return TuningTest::layoutFromText(text); }

// The number becomes part of the tag: slider(2, "x") gives <SLIDER_2>x</SLIDER_2>. The inner text
// goes in as it is, so it must already be well-formed markup.
std::string slider(int n, const std::string& inner) {
    const std::string name = "SLIDER_" + std::to_string(n);
    return "<" + name + ">" + inner + "</" + name + ">";
}

TEST(TuningLayout, EverySliderReadsItsParameterAndANormalisedHint) {
    std::string body;
    // The hint holds a line break, a tab and runs of spaces. Each run must come out as one space
    // and both ends trimmed, giving "Clutch lock up".
    for (int n = 1; n <= 8; ++n)
        body += slider(n, "<PARAMETER1>clutchTiming</PARAMETER1><HINT>  Clutch\r\n\tlock   up </HINT>");
    const TuningLayout layout = layoutWith("<TUNING_LAYOUT>" + body + "</TUNING_LAYOUT>");
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(layout.getParameter1(n), "clutchTiming") << n;
        EXPECT_EQ(layout.getParameter2(n), "") << n;
        EXPECT_EQ(layout.getHint(n), "Clutch lock up") << n;
    }
    // Numbers on either side of 1 to 8 are answered with an empty string, so a caller may ask
    // without checking the range first.
    EXPECT_EQ(layout.getHint(0), "");
    EXPECT_EQ(layout.getHint(12), "");
    EXPECT_EQ(layout.getParameter1(-1), "");
}

TEST(TuningLayout, SlidersAreSearchedForwardAndOnlyOneToEightCount) {
    // The text order 2, 1, 4, 9 is the point of the test. Finding slider 1 passes over slider 2,
    // the failed searches for 2 and 3 leave the place where it was, and 4 is then still found.
    const TuningLayout layout = layoutWith("<TUNING_LAYOUT>" + slider(2, "<PARAMETER1>b</PARAMETER1>") +
                                         slider(1, "<PARAMETER1>a</PARAMETER1>") +
                                         slider(4, "<PARAMETER1>d</PARAMETER1><PARAMETER2>e</PARAMETER2>") +
                                         slider(9, "<PARAMETER1>i</PARAMETER1>") + "</TUNING_LAYOUT>");
    EXPECT_EQ(layout.getParameter1(1), "a");
    EXPECT_EQ(layout.getParameter1(2), "");  // placed before SLIDER_1: never seen
    EXPECT_EQ(layout.getParameter1(3), "");  // missing: the search goes on from SLIDER_1
    EXPECT_EQ(layout.getParameter1(4), "d");
    EXPECT_EQ(layout.getParameter2(4), "e");
    // SLIDER_9 is in the text, yet it reads as empty because reading ends at slider 8.
    EXPECT_EQ(layout.getParameter1(9), "");
}

TEST(TuningLayout, FirstEntryCountsInAnyOrderAndBlankTextsAreNoEntry) {
    // Slider 1 lists its entries backwards and has a second PARAMETER1, whose "x" must not replace
    // "one". Slider 2 holds only white space, which reads the same as having no entries.
    const TuningLayout layout = layoutWith(
        "<TUNING_LAYOUT>" +
        slider(1, "<HINT>h</HINT><PARAMETER2>two</PARAMETER2><PARAMETER1>one</PARAMETER1><PARAMETER1>x</PARAMETER1>") +
        slider(2, "<PARAMETER1>   </PARAMETER1><HINT>\r\n</HINT>") + "</TUNING_LAYOUT>");
    EXPECT_EQ(layout.getParameter1(1), "one");
    EXPECT_EQ(layout.getParameter2(1), "two");
    EXPECT_EQ(layout.getHint(1), "h");
    EXPECT_EQ(layout.getParameter1(2), "");
    EXPECT_EQ(layout.getHint(2), "");
}

TEST(TuningLayout, OtherRootsMissingFilesAndBrokenTextGiveAnEmptyLayout) {
    // The first text has a good slider under the wrong root, the second is empty, and the third
    // breaks off before its closing tags.
    for (const char* text : {"<LAYOUT><SLIDER_1><PARAMETER1>a</PARAMETER1></SLIDER_1></LAYOUT>", "", "<TUNING_LAYOUT><SLIDER_1>"}) {
        const TuningLayout layout = layoutWith(text);
        EXPECT_EQ(layout.getParameter1(1), "") << text;
    }
    const TuningLayout missing("NoSuchLayout.tpl");
    EXPECT_EQ(missing.getParameter1(1), "");
}

TEST(TuningLayout, ClassesChooseTheirLayoutFile) {
    // Classes 3 and 4 share one file. The values 0 and 5 lie just outside 1 to 4 and fall back to
    // the dragster's layout, so a file name comes back for them too.
    const struct {
        int vehicleClass;
        const char* file;
    } cases[] = {{1, "Dragster.tpl"}, {2, "FunnyCar.tpl"}, {3, "ProStock.tpl"},
                 {4, "ProStock.tpl"}, {0, "Dragster.tpl"}, {5, "Dragster.tpl"}};
    for (const auto& c : cases) EXPECT_STREQ(TuningLayout::fileNameForClass(c.vehicleClass), c.file) << c.vehicleClass;
}

// The run folder's layouts, read through the file subsystem as the tuning page reads them.
class ShippedLayouts : public VykContentTest::ContentTest {
protected:
    TuningTest::TuningHookFakes _hooks;  // made first, put back last
    void SetUp() override {
        // The copy is made before the base SetUp, so the data is already in the folder when that
        // runs. Files that are there already are overwritten instead of stopping the copy.
        std::filesystem::copy(std::filesystem::path(VYK_RUN_DIR) / "Data", _folder.path() / "Data",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        ContentTest::SetUp();
    }
};

TEST_F(ShippedLayouts, EveryClassLayoutBindsEightSlidersWithHints) {
    for (int vehicleClass = 1; vehicleClass <= 4; ++vehicleClass) {
        const TuningLayout layout(TuningLayout::fileNameForClass(vehicleClass));
        for (int n = 1; n <= TuningLayout::kSliderCount; ++n) {
            // Only the first parameter and the hint are required. A second parameter is optional,
            // so it is not checked here.
            EXPECT_FALSE(layout.getParameter1(n).empty()) << vehicleClass << " " << n;
            EXPECT_FALSE(layout.getHint(n).empty()) << vehicleClass << " " << n;
        }
    }
}

// Layouts and cars meet only through these names. A slider whose name the tune lacks changes
// nothing when moved, so a misspelt entry would go unnoticed without this test.
TEST_F(ShippedLayouts, EverySliderAndDetailPageParameterIsOneOfTheSampleCarsOwn) {
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::createSingleton();
    // Loaders are chosen by file extension and have to be registered before the first acquire
    // below.
    registry->registerLoader(&VykResource::CarDescriptor::load, "car");
    registry->registerLoader(&VykResource::TiresDescriptor::load, "tir");
    const struct {
        const char* car;
        int vehicleClass;
        std::vector<const char*> pageParameters;  // what the class's detail pages step
    } cars[] = {{"Dragster", 1, {"clutchTime1", "powerValue0"}},
                {"FunnyCar", 2, {"clutchTime1", "powerValue0"}},
                {"ProStockCar", 3, {"firstGearRatio", "secondGearRatio", "fifthGearRatio"}},
                {"ProStockTruck", 4, {"firstGearRatio", "fourthGearRatio"}}};
    for (const auto& c : cars) {
        // For the first row the path is Data\cars\Dragster\Dragster.car. The cast gives null both
        // for a failed load and for a resource of another type, and the assertion stops the test
        // before the pointer is used.
        auto* car = dynamic_cast<VykResource::CarDescriptor*>(
            registry->acquire(std::string("Data\\cars\\") + c.car + "\\" + c.car + ".car"));
        ASSERT_NE(car, nullptr) << c.car;
        const std::unique_ptr<VykResource::TuningDescriptor> tune = car->makeTuningDescriptor();
        const TuningLayout layout(TuningLayout::fileNameForClass(c.vehicleClass));
        for (int n = 1; n <= TuningLayout::kSliderCount; ++n)
            EXPECT_NE(tune->getParameter(layout.getParameter1(n)), nullptr) << c.car << " slider " << n;
        for (const char* name : c.pageParameters)
            EXPECT_NE(tune->getParameter(name), nullptr) << c.car << " " << name;
        // Pairs with the acquire above, so the cars are given back before the registry is
        // destroyed after the loop.
        car->release();
    }
    VykResource::ResourceSubsystem::destroySingleton();
}

} // namespace
