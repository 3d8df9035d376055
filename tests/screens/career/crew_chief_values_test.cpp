/*
 * Drives the crew chief helpers with tables of edge cases and with one hire, followed from reset
 * through publishing to the values read back. The published numbers are globals, so the hiring
 * test resets them before it begins and again when it ends.
 */
#include "screens/career/crew_chief_values.h"

#include "content/crew_chief.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(CrewChiefValues, ChiefButtonsGoRoundWithOneExtraStepOnTheLast) {
    // A button one past the count still picks the last chief and a button further on picks the
    // first: of 5, button 6 gives 5 and button 7 gives 1. With no chiefs the position is 0.
    const struct {
        int button;
        int count;
        int position;
    } cases[] = {{1, 5, 1}, {5, 5, 5}, {6, 5, 5}, {7, 5, 1}, {7, 7, 7}, {3, 1, 1},
                 {2, 1, 1}, {3, 2, 2}, {4, 2, 1}, {1, 0, 0}, {7, 0, 0}, {0, 3, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(VykVORNX::crewChiefPosition(c.button, c.count), c.position) << c.button << " of " << c.count;
}

TEST(CrewChiefValues, HiringAChiefPublishesHisNumbersAndTunesThePlayersChief) {
    VykVORNX::resetCrewChiefValues();
    EXPECT_EQ(VykVORNX::selectedCrewChiefEfficiency, 0.0f);
    EXPECT_EQ(VykVORNX::selectedCrewChiefTireSmokeFraction, 0.0f);
    EXPECT_FALSE(VykVORNX::isCrewChiefHired());

    VykVORNX::CrewChiefInfo chief;
    chief.efficiency = 0.65f;
    chief.tireSmokeFraction = 0.12f;
    VykVORNX::publishCrewChief(chief);
    EXPECT_EQ(VykVORNX::selectedCrewChiefEfficiency, 0.65f);
    EXPECT_EQ(VykVORNX::selectedCrewChiefTireSmokeFraction, 0.12f);
    EXPECT_TRUE(VykVORNX::isCrewChiefHired());
    EXPECT_EQ(VykVORNX::playerCrewChief().getEfficiency(), 0.65f);
    EXPECT_EQ(VykVORNX::playerCrewChief().getMistakeChance(), 0.12f);
    VykVORNX::resetCrewChiefValues();
}

TEST(CrewChiefValues, EfficiencyGivesTheTuningStyleSliderPosition) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The finite cases fit (efficiency - 0.3) / 0.7 held to 0..1, so 0.65 gives 0.5. Infinity
    // gives 0, not 1 as 1.5 does.
    const struct {
        float efficiency;
        float style;
    } cases[] = {{0.3f, 0.0f}, {1.0f, 1.0f}, {0.65f, 0.5f}, {0.1f, 0.0f}, {1.5f, 1.0f}, {nan, 0.0f}, {inf, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(VykVORNX::tuningStyleForEfficiency(c.efficiency), c.style, 1e-6f) << c.efficiency;
}

} // namespace
