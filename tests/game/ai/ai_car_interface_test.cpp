// The adapter's writes to the car's input channels: axes through the raw value, buttons as
// integers, and the release that ends every press after one tick.
#include "core/error.h"
#include "game/ai/ai_car_interface.h"
#include "game/ai/ai_fakes.h"

#include <gtest/gtest.h>

using namespace AiTest;

// The setter stores 1.5 untouched and only getValue brings it down to 1.0, so code reading
// rawValue must expect numbers beyond the limit. Values within range, including a negative
// steering of -0.5, come back unchanged.
TEST(AiCarInterface, AxesKeepTheRawValueAndTheReaderClamps) {
    Car car;
    VykAi::AiCarInterface ai(&car.input);
    ai.setThrottle(1.5f);
    ai.setBrake(0.25f);
    ai.setSteering(-0.5f);
    EXPECT_EQ(car.input.getChannel(Channel::kAcceleration).rawValue, 1.5f);
    EXPECT_EQ(car.input.getChannel(Channel::kAcceleration).getValue(), 1.0f);
    EXPECT_EQ(car.input.getChannel(Channel::kBrake).getValue(), 0.25f);
    EXPECT_EQ(car.input.getChannel(Channel::kSteering).getValue(), -0.5f);
}

// Every button channel must read exactly 1 after its call, and the channel number is printed on
// failure because the loop shares one assertion.
TEST(AiCarInterface, APressLastsUntilTheNextRelease) {
    Car car;
    VykAi::AiCarInterface ai(&car.input);
    ai.pressUpshift();
    ai.pressDownshift();
    ai.pressReset();
    ai.pressIgnition();
    ai.pressParachute();
    ai.pressFuelFlowRate();
    ai.setLineLock(true);
    ai.setTractionControl(1);
    for (int c : {Channel::kUpshift, Channel::kDownshift, Channel::kReset, Channel::kIgnition, Channel::kParachute,
                  Channel::kFuelFlowRate, Channel::kLineLock, Channel::kTractionControl})
        EXPECT_EQ(car.input.getChannelValue(c), 1) << c;
    // Line lock is cleared along with the presses although a setter switched it on, so holding it
    // means setting it again after each release.
    ai.releaseButtons();
    for (int c : {Channel::kUpshift, Channel::kDownshift, Channel::kReset, Channel::kIgnition, Channel::kParachute,
                  Channel::kFuelFlowRate, Channel::kLineLock})
        EXPECT_EQ(car.input.getChannelValue(c), 0) << c;
    // Traction control is a lasting setting: the release must leave its 1 in place.
    EXPECT_EQ(car.input.getChannelValue(Channel::kTractionControl), 1);
}

// Both the small device and a null pointer are refused by the constructor itself, so the error
// comes before any channel is written.
TEST(AiCarInterface, ADeviceWithoutTheCarsChannelsIsRefused) {
    VykInput::VirtualInputDevice small("Small", 4);
    EXPECT_THROW(VykAi::AiCarInterface interface(&small), VykError::Error);
    EXPECT_THROW(VykAi::AiCarInterface interface(nullptr), VykError::Error);
}
