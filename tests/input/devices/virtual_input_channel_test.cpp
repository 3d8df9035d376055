// Virtual channels: response curves, values by kind, links, copies.

#include <gtest/gtest.h>

#include "core/error.h"
#include "input/devices/keyboard_virtual_input_device.h"
#include "input/devices/virtual_input_channel.h"

using namespace VykInput;

namespace {

// Checks virtual channels without any physical device behind them. For an analog channel,
// setRawValue keeps the input in `rawValue` and puts the result of the response curve in
// `floatValue`, and getValue clamps that when it is read. For the integer kinds, getValue reads
// `intValue` instead. Disabling, linking, copying and clearing are then checked against these
// fields.
TEST(VirtualInputChannel, ResponseCurves)
{
    // `in` goes to setRawValue, `stored` is the unclamped curve result and `read` is what getValue
    // returns.
    struct Row {
        float deadZone, threshold;
        bool linear;
        float in, stored, read;
    };
    // Past the dead zone the rest of the range is stretched back to 0..1: for 0.6 with a dead zone
    // of 0.2 that is (0.6 - 0.2) / (1 - 0.2) = 0.5. Negative input mirrors this.
    const Row rows[] = {
        {0.2f, 1.0f, true, 0.1f, 0.0f, 0.0f},     // inside the dead zone
        {0.2f, 1.0f, true, 0.6f, 0.5f, 0.5f},
        {0.2f, 1.0f, true, 1.0f, 1.0f, 1.0f},
        {0.2f, 1.0f, true, -0.6f, -0.5f, -0.5f},
        {0.0f, 0.0f, true, 0.05f, 0.5f, 0.5f},    // threshold 0: gain 10
        {0.0f, 0.0f, true, 0.5f, 5.0f, 1.0f},     // stored unclamped, read clamped
        {0.0f, 1.0f, false, 0.5f, 0.25f, 0.25f},  // the quadratic: t squared
        {0.0f, 1.0f, false, -0.5f, -0.25f, -0.25f},
        {0.0f, 0.5f, false, 0.3f, 0.3f, 0.3f},    // threshold 0.5: straight
        {0.0f, 0.0f, false, 0.5f, 0.75f, 0.75f},  // threshold 0: 2t - t squared
    };
    for (const Row& r : rows) {
        VirtualInputChannel c("Steering", 0, kAnalog, -1.0f, 1.0f);
        // Has to come before setRawValue, which applies the curve at the moment the value is set.
        c.buildResponseCurve(r.deadZone, r.threshold, r.linear);
        // The number of points is the same for each dead zone, threshold and shape in the table.
        EXPECT_EQ(c.responseCurve.size(), 515u);
        c.setRawValue(r.in);
        EXPECT_NEAR(c.floatValue, r.stored, 1e-5f) << r.deadZone << " " << r.threshold << " " << r.in;
        EXPECT_NEAR(c.getValue(), r.read, 1e-5f);
        EXPECT_EQ(c.rawValue, r.in);
    }
}

TEST(VirtualInputChannel, DeadZoneOfOneBecomesNinetyNineHundredths)
{
    VirtualInputChannel c("Brake", 0, kAnalog, 0.0f, 1.0f);
    c.buildResponseCurve(1.0f, 1.0f, true);
    // A dead zone of 1 would leave no range to stretch, a division by 1 - 1 = 0. With 0.99 the
    // inputs 0.5 and -0.95 still fall inside it and give 0.
    EXPECT_FLOAT_EQ(c.deadZone, 0.99f);
    EXPECT_FLOAT_EQ(c.lookupResponseCurve(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(c.lookupResponseCurve(-0.95f), 0.0f);
}

TEST(VirtualInputChannel, InputBelowTheFirstPointAnswersTheFirstPointsValue)
{
    VirtualInputChannel c("Steering", 0, kAnalog, -1.0f, 1.0f);
    c.buildResponseCurve(0.0f, 1.0f, true);
    EXPECT_NEAR(c.lookupResponseCurve(-1.5f), -1.0f, 1e-5f);  // not +1, the far end's value
    EXPECT_NEAR(c.lookupResponseCurve(1.5f), 1.0f, 1e-5f);
    // A curve of a single point has no segment to interpolate, so inputs on either side of it get
    // its value.
    c.responseCurve = {{0.5f, 0.7f}};
    EXPECT_FLOAT_EQ(c.lookupResponseCurve(0.0f), 0.7f);
    EXPECT_FLOAT_EQ(c.lookupResponseCurve(2.0f), 0.7f);
}

TEST(VirtualInputChannel, DisabledChannelReadsZero)
{
    VirtualInputChannel c("Throttle", 0, kAnalog, 0.0f, 1.0f);
    c.buildResponseCurve(0.0f, 1.0f, true);
    c.setRawValue(0.8f);
    c.disable();
    EXPECT_EQ(c.getValue(), 0.0f);
    EXPECT_EQ(c.lookupResponseCurve(0.8f), 0.0f);
    // Disabling only hides the stored value: after enable() the 0.8 is back without being set
    // again.
    c.enable();
    EXPECT_NEAR(c.getValue(), 0.8f, 1e-5f);
}

TEST(VirtualInputChannel, LinkedChannelTakesOverWhenLarger)
{
    VirtualInputChannel own("A", 0, kAnalog, -1.0f, 1.0f), other("B", 1, kAnalog, -1.0f, 1.0f);
    own.setLinkedChannel(&other);
    own.setRawValue(0.3f);
    other.setRawValue(-0.7f);
    // The sizes are compared without sign, 0.7 against 0.3, but the winner is returned with its
    // sign.
    EXPECT_FLOAT_EQ(own.getValue(), -0.7f);
    other.setRawValue(-0.3f);
    EXPECT_FLOAT_EQ(own.getValue(), 0.3f);  // a tie keeps its own value
    EXPECT_FLOAT_EQ(own.getLinkedValue(), -0.3f);  // the chain answers the link on a tie
}

TEST(VirtualInputChannel, IntegerKindsReadTheirIntegerClamped)
{
    VirtualInputChannel relative("X Axis", 0, kRelative);
    relative.intValue = 7;
    relative.floatValue = 0.25f;  // not read for an integer kind
    // 7 is clamped to the channel's upper limit of 1, and -3 below to -1, so a relative channel's
    // full count can only be read from `intValue`.
    EXPECT_EQ(relative.getValue(), 1.0f);
    relative.intValue = -3;
    EXPECT_EQ(relative.getValue(), -1.0f);
    VirtualInputChannel edge("Q", 1, kEdge);
    EXPECT_EQ(edge.getValue(), 0.0f);
    edge.intValue = -1;
    EXPECT_EQ(edge.getValue(), -1.0f);
}

TEST(VirtualInputChannel, CopyResetsDeadZoneAndThresholdButKeepsTheCurve)
{
    VirtualInputChannel c("Steering", 3, kAnalog, -1.0f, 1.0f);
    c.buildResponseCurve(0.2f, 0.5f, false);
    c.riseRate = 3.0f;
    // Copy construction takes over the curve but not the two numbers it was built from, so the
    // copy's `deadZone` and `threshold` do not describe its curve. Rebuilding from them would give
    // a different one.
    const VirtualInputChannel copy(c);
    EXPECT_EQ(copy.deadZone, 0.0f);
    EXPECT_EQ(copy.threshold, 1.0f);
    EXPECT_EQ(copy.responseCurve, c.responseCurve);
    EXPECT_EQ(copy.riseRate, 3.0f);
    EXPECT_EQ(copy.index, 3);
    VirtualInputChannel assigned;
    // Assignment, unlike copy construction, keeps both numbers.
    assigned = c;
    EXPECT_FLOAT_EQ(assigned.deadZone, 0.2f);
    EXPECT_FLOAT_EQ(assigned.threshold, 0.5f);
}

TEST(VirtualInputDevice, ClearValuesLeavesNoHeldSwitchOrAnalogValue)
{
    KeyboardVirtualInputDevice kb;
    kb.getChannel(5).intValue = 1;  // a held key
    kb.getChannel(7).intValue = -1;
    // Clears a press (1) and a release (-1) alike, so no edge is left to be read afterwards.
    kb.clearValues();
    for (const VirtualInputChannel& c : kb.getChannels()) EXPECT_EQ(c.intValue, 0) << c.name;
    VirtualInputDevice analog("Analog", 2);
    analog.getChannel(0) = VirtualInputChannel("Gas", 0, kAnalog, 0.0f, 1.0f);
    analog.getChannel(0).setRawValue(0.5f);
    analog.clearValues();
    EXPECT_EQ(analog.getChannel(0).rawValue, 0.0f);
    EXPECT_EQ(analog.getChannel(0).floatValue, 0.0f);
    EXPECT_EQ(kb.getChannelCount(), 111);
    EXPECT_EQ(kb.getChannel(55).name, "Left Shift");
    EXPECT_EQ(kb.getChannel(92).name, "Play\\Pause");
    // Valid indices run from 0 to 110, so the count itself is the first one that throws.
    EXPECT_THROW(kb.getChannel(111), VykError::Error);
}

} // namespace
