/*
 * Checks the TuningModel functions on tunes and layouts built by hand, with no page or screen. A
 * slider's value becomes a step, the step is written to the parameters the layout names for that
 * slider, and a timing total is kept in accord with its three parts. The parameters come from
 * continuous, which takes a name, the current step, the number of steps and the lowest and highest
 * value. Steps count from 0, so the last one is the number of steps less one.
 */
#include "screens/tuning/tuning_model.h"

#include "cardata/tuning_descriptor.h"
#include "screens/tuning/tuning_layout.h"
#include "screens/tuning/tuning_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using VykResource::TuningDescriptor;
using VykResource::TuningParameter;
namespace Model = VykVORNX::TuningModel;

using TuningTest::continuous;
using TuningTest::stepOf;

// Adds the root element, without which the layout would read as empty.
VykVORNX::TuningLayout sliderLayout(const std::string& sliders) {
    return TuningTest::layoutFromText("<TUNING_LAYOUT>" + sliders + "</TUNING_LAYOUT>");
}

TEST(TuningModel, RegularSlidersAreInverted) {
    // The position is the last step less the current one: with 10 steps, step 2 stands at 9 - 2 =
    // 7. The two ends change places, 0 with 9.
    EXPECT_EQ(Model::sliderPosition(continuous("p", 2, 10, 0, 1)), 7);
    EXPECT_EQ(Model::sliderPosition(continuous("p", 0, 10, 0, 1)), 9);
    EXPECT_EQ(Model::sliderPosition(continuous("p", 9, 10, 0, 1)), 0);
    // The way back is the upper end less the value, and a result between two positions gives the
    // lower one. So 9.7 - 6.2 = 3.5 gives 3, and a value of -0.5 gives 9, not a step past the end.
    const struct {
        float upper;
        float value;
        int position;
    } cases[] = {{9.0f, 7.0f, 2}, {9.0f, 9.0f, 0}, {9.0f, 0.0f, 9}, {9.7f, 6.2f, 3}, {9.0f, -0.5f, 9}};
    for (const auto& c : cases) EXPECT_EQ(Model::positionFromSlider(c.upper, c.value), c.position) << c.value;
}

TEST(TuningModel, BothLayoutParametersTakeTheStepClampedToTheirRange) {
    TuningDescriptor tune;
    tune.addParameter(continuous("wingAngle", 0, 10, 0, 1));
    tune.addParameter(continuous("wingTrim", 0, 5, 0, 1));
    const VykVORNX::TuningLayout layout =
        sliderLayout("<SLIDER_1><PARAMETER1>wingAngle</PARAMETER1><PARAMETER2>wingTrim</PARAMETER2></SLIDER_1>"
                 "<SLIDER_2><PARAMETER1>noSuchParameter</PARAMETER1></SLIDER_2>");
    Model::applySliderStep(tune, layout, 1, 3);
    EXPECT_EQ(stepOf(tune, "wingAngle"), 3);
    EXPECT_EQ(stepOf(tune, "wingTrim"), 3);
    // Each parameter is clamped to its own range: step 8 fits the ten steps of wingAngle, while
    // wingTrim has five and stops at 4.
    Model::applySliderStep(tune, layout, 1, 8);
    EXPECT_EQ(stepOf(tune, "wingAngle"), 8);
    EXPECT_EQ(stepOf(tune, "wingTrim"), 4);
    // A step below the range is held at 0.
    Model::applySliderStep(tune, layout, 1, -6);
    EXPECT_EQ(stepOf(tune, "wingAngle"), 0);
    Model::applySliderStep(tune, layout, 2, 1);  // a name the tune lacks
    Model::applySliderStep(tune, layout, 9, 1);  // a slider without entries
    // Neither of the two calls above may fail or disturb a parameter that belongs to another
    // slider.
    EXPECT_EQ(stepOf(tune, "wingAngle"), 0);
}

TEST(TuningModel, OverallRatioSliderMovesTheFirstGearAndShowsTheProduct) {
    TuningDescriptor tune;
    tune.addParameter(continuous("headGearRatio", 5, 11, 1.0f, 2.0f));   // 1.5
    tune.addParameter(continuous("firstGearRatio", 0, 3, 2.0f, 4.0f));   // 2, 3, 4
    tune.addParameter(continuous("finalDriveRatio", 2, 3, 3.0f, 5.0f));  // 5
    tune.addParameter(continuous("firstGearOverallRatio", 0, 3, 0.0f, 1.0f));
    const VykVORNX::TuningLayout layout = sliderLayout("<SLIDER_1><PARAMETER1>firstGearOverallRatio</PARAMETER1></SLIDER_1>");
    // The slider stands at value 1 of 0..2: it reports position 2 - 1.
    Model::applySliderStep(tune, layout, 1, Model::positionFromSlider(2.0f, 1.0f));
    // The layout names only the overall ratio, but the step has to reach the first gear as well,
    // since that is the gear the slider really moves.
    EXPECT_EQ(stepOf(tune, "firstGearRatio"), 1);
    EXPECT_EQ(stepOf(tune, "firstGearOverallRatio"), 1);
    // The ratio is the product of the three gears, 1.5 * 3 * 5 = 22.5. The overall parameter's own
    // range of 0 to 1 plays no part; its step 1 would stand for 0.5.
    EXPECT_FLOAT_EQ(Model::overallFirstGearRatio(tune), 1.5f * 3.0f * 5.0f);

    // With the head gear and final drive absent the result is 0, not the product of whatever is
    // there.
    TuningDescriptor partial;
    partial.addParameter(continuous("firstGearRatio", 1, 3, 2.0f, 4.0f));
    EXPECT_EQ(Model::overallFirstGearRatio(partial), 0.0f);
}

// The arguments are steps, not seconds. All four parameters move 0.1 s a step, so steps can be
// added directly, and the total's 31 steps just hold three parts at their last step of 10.
TuningDescriptor clutchTune(int total, int t1, int t2, int t3) {
    TuningDescriptor tune;
    tune.addParameter(continuous("clutchTiming", total, 31, 0.0f, 3.0f));  // 0.1 s a step
    tune.addParameter(continuous("clutchTime1", t1, 11, 0.0f, 1.0f));
    tune.addParameter(continuous("clutchTime2", t2, 11, 0.0f, 1.0f));
    tune.addParameter(continuous("clutchTime3", t3, 11, 0.0f, 1.0f));
    return tune;
}

TEST(TuningModel, TotalFollowsItsPartsOnlyWhenAllFourExist) {
    TuningDescriptor tune = clutchTune(0, 2, 3, 4);
    // The total starts at 0 and is computed from the parts: 0.2 + 0.3 + 0.4 = 0.9 s, which is step
    // 9.
    EXPECT_TRUE(Model::updateTimingTotal(tune, "clutchTiming", "clutchTime"));
    EXPECT_EQ(stepOf(tune, "clutchTiming"), 9);

    // The third part is absent, so both functions return false and leave the tune as it was. A sum
    // of the two parts present would have moved the total from 5 to 4.
    TuningDescriptor partial;
    partial.addParameter(continuous("powerTiming", 5, 31, 0.0f, 3.0f));
    partial.addParameter(continuous("powerTime1", 2, 11, 0.0f, 1.0f));
    partial.addParameter(continuous("powerTime2", 2, 11, 0.0f, 1.0f));
    EXPECT_FALSE(Model::updateTimingTotal(partial, "powerTiming", "powerTime"));
    EXPECT_FALSE(Model::distributeTiming(partial, "powerTiming", "powerTime"));
    EXPECT_EQ(stepOf(partial, "powerTiming"), 5);
    EXPECT_EQ(stepOf(partial, "powerTime1"), 2);
}

TEST(TuningModel, DistributingScalesThePartsToTheTotal) {
    // The factor is 1.8 / 0.6 = 3, so steps 1, 2 and 3 become 3, 6 and 9, and the total stays at
    // 18.
    TuningDescriptor tune = clutchTune(18, 1, 2, 3);  // total 1.8 over parts 0.1 + 0.2 + 0.3
    EXPECT_TRUE(Model::distributeTiming(tune, "clutchTiming", "clutchTime"));
    EXPECT_EQ(stepOf(tune, "clutchTime1"), 3);
    EXPECT_EQ(stepOf(tune, "clutchTime2"), 6);
    EXPECT_EQ(stepOf(tune, "clutchTime3"), 9);
    EXPECT_EQ(stepOf(tune, "clutchTiming"), 18);
}

TEST(TuningModel, ZeroTimingSumSpreadsTheTotalInThirds) {
    // Parts that sum to 0 have no proportions to scale and would mean dividing by zero. Each gets
    // a third instead: 0.9 / 3 = 0.3 s, step 3.
    TuningDescriptor tune = clutchTune(9, 0, 0, 0);  // 0.9 s over three parts of 0
    EXPECT_TRUE(Model::distributeTiming(tune, "clutchTiming", "clutchTime"));
    for (const char* part : {"clutchTime1", "clutchTime2", "clutchTime3"}) EXPECT_EQ(stepOf(tune, part), 3) << part;
    EXPECT_EQ(stepOf(tune, "clutchTiming"), 9);
}

// Steps of 0.1 s: the total over three parts before and after a spread. The parts keep their
// proportions as far as their steps allow, and the total follows the snapped parts, not the
// total asked for.
TEST(TuningModel, DistributionTable) {
    // In the row asking for 30 the factor is 3.0 / 0.6 = 5, which wants steps 5, 10 and 15. The
    // last part is held at 10, so the total becomes 25. A total of 0 clears the parts and with
    // them their proportions, so a later spread would use thirds.
    const struct {
        int total, t1, t2, t3;
        int wantTotal, want1, want2, want3;
    } cases[] = {
        {6, 1, 2, 3, 6, 1, 2, 3},     // already consistent: unchanged
        {12, 1, 2, 3, 12, 2, 4, 6},   // doubled
        {3, 2, 2, 2, 3, 1, 1, 1},     // halved
        {10, 1, 1, 1, 9, 3, 3, 3},    // a third of 1.0 snaps to 0.3, the total to 0.9
        {30, 1, 2, 3, 25, 5, 10, 10}, // parts held to their last step
        {0, 1, 2, 3, 0, 0, 0, 0},
        {9, 0, 0, 0, 9, 3, 3, 3},     // parts summing to nothing: thirds
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh tune, because spreading rewrites the parts and the total.
        TuningDescriptor tune = clutchTune(c.total, c.t1, c.t2, c.t3);
        ASSERT_TRUE(Model::distributeTiming(tune, "clutchTiming", "clutchTime"));
        EXPECT_EQ(stepOf(tune, "clutchTime1"), c.want1) << c.total << " " << c.t1;
        EXPECT_EQ(stepOf(tune, "clutchTime2"), c.want2) << c.total << " " << c.t2;
        EXPECT_EQ(stepOf(tune, "clutchTime3"), c.want3) << c.total << " " << c.t3;
        EXPECT_EQ(stepOf(tune, "clutchTiming"), c.wantTotal) << c.total;
    }
}

} // namespace
