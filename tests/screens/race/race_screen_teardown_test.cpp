// The race screen letting go of a race, with a sample race car: the player's telemetry file is
// written while the car's competitor and its slip are still known, so the file's run details
// name the driver and hold the run's times (written once the competitors had let go of their
// cars, they named the driver "Empty" with no times).
#include "game/car/sample_race_car.h"

#include "game/race/competitor.h"
#include "game/race/time_slip.h"
#include "screens/race/drag_race_use_case.h"
#include "telemetry/korvex_hand_off.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace VykVORNX;

namespace {

std::string tagOf(const RaceCarTest::TagLogger& logger, const std::string& name) {
    for (const auto& [tag, text] : logger.tags)
        if (tag == name)
            return text;
    return "(missing)";
}

TEST(RaceScreenTeardown, ThePlayersTelemetryNamesTheDriverAndHoldsTheRunsTimes) {
    RaceCarTest::SampleRaceCar made;
    TimeSlip slip(0, 0, 0, -1);
    slip.elapsedTime = 6.5f;
    slip.speed = 201.25f;
    // The race screen deletes its competitors when it goes.
    auto* player = new Competitor(3, nullptr, "Tessa North", "", 0, true, false, std::nullopt);
    player->setCar(made.car.get());
    player->takeNewTimeSlip(&slip);
    // The car's motion writes the file through this writer; here it keeps the run details.
    RaceCarTest::TagLogger details;
    int written = 0;
    VykTelemetry::setUserRunWriter([&] {
        ++written;
        made.car->writeLoggerRunHeader(&details);
        return true;
    });
    DragRaceUseCase* race = DragRaceUseCase::getInstance();
    race->clearRaceResources();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(tagOf(details, "Driver"), "Tessa North");
    EXPECT_EQ(tagOf(details, "Time_ET"), "6.5");
    EXPECT_EQ(tagOf(details, "Time_MPH"), "201.25");
    EXPECT_EQ(player->getRaceCar(), nullptr) << "the competitor let go of its car after the file was written";
    VykTelemetry::setUserRunWriter(nullptr);
    DragRaceUseCase::destroyInstance();
}

} // namespace
