// The cars' developer pages.

#include "core/error.h"
#include "dynamics/core/debug_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VykDynamics::CarPageSource;
using VykDynamics::WheelIndex;

// Flattens a page to one string per line, so a single comparison also catches a surplus or missing
// line.
std::vector<std::string> linesOf(const VykDebug::DebugPage& page) {
    std::vector<std::string> lines;
    for (int i = 0; i < page.getLineCount(); ++i)
        lines.push_back(page.getLine(i).getText());
    return lines;
}

// Gives each wheel a different pattern of values, so a wheel printed in another's place changes
// the text. The fractions show the rounding: 99.5 prints as 100, and the lateral -12.3 prints as
// -11 because -12.3 + 0.5 = -11.8 is cut toward zero.
CarPageSource sampleCar() {
    CarPageSource car;
    car.carId = 7;
    auto& lf = car.wheels[std::size_t(toInt(WheelIndex::LeftFront))];
    // Each set bit capitalises one letter of the wheel's gaort group: 1 | 4 sets bits 0 and 2 and
    // gives GaOrt, while 31 sets all five and gives GAORT.
    lf.constraintState = 1 | 4;
    lf.normalForce = 812.6f;
    lf.lateralForce = -12.3f;
    lf.longitudinalForce = 0.4f;
    car.wheels[std::size_t(toInt(WheelIndex::RightFront))].constraintState = 31;
    car.wheels[std::size_t(toInt(WheelIndex::LeftRear))].normalForce = 1500.0f;
    car.wheels[std::size_t(toInt(WheelIndex::RightRear))].longitudinalForce = 99.5f;
    car.position[0] = -3.26f;
    car.position[1] = 60.04f;
    car.position[2] = 1.23456f;
    car.distance = 64.7f;
    car.lateralG = 0.1234f;
    car.longitudinalG = 1.5f;
    return car;
}

TEST(DebugPages, PageOneListsConstraintsForcesPositionAndDistance) {
    const auto page = VykDynamics::buildCarPage(1, sampleCar(), "DragRaceCar");
    ASSERT_NE(page, nullptr);
    const std::vector<std::string> expected = {
        "Page: 01  CarID: 7",
        "Constraints:",
        "VMS: Normal",
        "DynModel: ?",
        "GaOrt  GAORT",
        "gaort  gaort",
        "Forces Nor,Lat,Lon:",
        "LF 813 -11 0",
        "RF 0 0 0",
        "LR 1500 0 0",
        "RR 0 0 100",
        "(X,Y,Z) = -3.2 60 1.235",
        "TD= 65",
    };
    EXPECT_EQ(linesOf(*page), expected);
    // The joined text cannot show where a line is split, so the fields of the DynModel line are
    // counted separately.
    EXPECT_EQ(page->getLine(3).getFields().size(), 2u);
}

TEST(DebugPages, PagesTwoAndThreeAndTheStoppedState) {
    CarPageSource car = sampleCar();
    car.bodyState = 1;
    EXPECT_EQ(linesOf(*VykDynamics::buildCarPage(2, car, "DragRaceCar")),
              (std::vector<std::string>{"Page: 02  CarID: 7", "Acceleration:", "Lat,Lon G= 0.123 1.5"}));
    EXPECT_EQ(linesOf(*VykDynamics::buildCarPage(3, car, "DragRaceCar")),
              (std::vector<std::string>{"Page: 03  CarID: 7", "***NYI***:"}));
    EXPECT_EQ(VykDynamics::buildCarPage(1, car, "DragRaceCar")->getLine(2).getText(), "VMS: Stopped");
}

// A null page is a normal answer here, not an error. In motionMode 1 or 2 even -1 and 4 return
// null, although they raise for a car in its default mode, so the mode has to be tested before the
// range.
TEST(DebugPages, IndexZeroAndSimpleOrTowedCarsGiveNoPage) {
    CarPageSource car = sampleCar();
    EXPECT_EQ(VykDynamics::buildCarPage(0, car, "DragRaceCar"), nullptr);
    for (int mode : {1, 2}) {
        car.motionMode = mode;
        for (int index : {-1, 1, 2, 3, 4})
            EXPECT_EQ(VykDynamics::buildCarPage(index, car, "DragRaceCar"), nullptr) << mode << index;
    }
}

// The page used to be made before the index was checked, and a refused index lost it.
TEST(DebugPages, BadIndexIsRefusedBeforeAnyPageIsMade) {
    for (int index : {-1, 4, 9}) {
        try {
            VykDynamics::buildCarPage(index, sampleCar(), "RoadRaceCar");
            FAIL() << index;
        } catch (const VykError::Error& error) {
            EXPECT_EQ(error.getMessage(), "Bad pageIndex, out of range");
            // The class name is the caller's own argument handed back.
            EXPECT_EQ(error.getClassName(), "RoadRaceCar");
            EXPECT_EQ(error.getMethodName(), "getPage");
        }
    }
    // Index 0 counts as valid although it yields no page, so 4 is the first index refused above.
    EXPECT_EQ(VykDynamics::kDebugPageCount, 4);
}

TEST(DebugPages, FieldForAMissingLineIsDropped) {
    VykDebug::DebugPage page;
    // An index that is negative or not yet returned by addLine is ignored without an error and
    // creates no line.
    page.addField(0, "lost");
    EXPECT_EQ(page.getLineCount(), 0);
    const int line = page.addLine();
    page.addField(line, "a");
    page.addField(line + 1, "b");
    page.addField(-1, "c");
    EXPECT_EQ(page.getLine(0).getText(), "a");
}

// The value is scaled by its decimals first: 1.26 with one decimal is 12.6 + 0.5 = 13.1, cut to
// 13, hence 1.3. For -0.0004 with three, -0.4 + 0.5 = 0.1 is cut to 0 and no minus sign remains.
TEST(DebugPages, NumbersRoundByAddingAHalfAndTruncating) {
    const struct {
        float value;
        int decimals;
        const char* text;
    } rows[] = {{2.5f, 0, "3"}, {-2.3f, 0, "-1"}, {1.26f, 1, "1.3"}, {0.1234f, 3, "0.123"}, {-0.0004f, 3, "0"}};
    for (const auto& row : rows)
        EXPECT_EQ(VykDynamics::formatPageNumber(row.value, row.decimals), row.text) << row.value;
}

} // namespace
