// The demultiplexor: every channel kind, axes whole and split, button ramps, deferral, reset.

#include <gtest/gtest.h>

#include "core/error.h"
#include "input/devices/device_event_demultiplexor.h"
#include "input/devices/input_test_support.h"
#include "input/devices/virtual_input_device.h"

using namespace VykInput;
using VykInputTest::FakeDevice;

namespace {

// The high bit marks a pressed button, as in DirectInput's button data, and zero marks a release.
constexpr int32_t kDown = 0x80, kUp = 0;

// Offers a channel of every kind the tests route to, with analog channels in two ranges. The range
// matters: on a whole axis the 0..1 channels run backwards and the -1..1 channel does not.
class TestDevice : public VirtualInputDevice {
public:
    // The values serve both as index into channels and as channel id, so they must stay dense and
    // start at 0. kCount comes last because it sizes the base class's array.
    enum { kSwitchCh, kEdgeCh, kRelCh, kPedal, kSteer, kOther, kCount };
    TestDevice() : VirtualInputDevice("Test VID", kCount)
    {
        channels[kSwitchCh] = VirtualInputChannel("Switch", kSwitchCh, kSwitch);
        channels[kEdgeCh] = VirtualInputChannel("Edge", kEdgeCh, kEdge);
        channels[kRelCh] = VirtualInputChannel("Rel", kRelCh, kRelative);
        channels[kPedal] = VirtualInputChannel("Pedal", kPedal, kAnalog, 0.0f, 1.0f);
        channels[kSteer] = VirtualInputChannel("Steering", kSteer, kAnalog, -1.0f, 1.0f);
        channels[kOther] = VirtualInputChannel("Other", kOther, kAnalog, 0.0f, 1.0f);
    }
};

// Member order matters here. The device must exist before the add() calls, and it must outlive
// vid, which owns the demultiplexor built on the device's address.
struct Demux : ::testing::Test {
    FakeDevice device;
    // add() hands back the device channel's id, which is also the index of its record in the
    // demultiplexor's table.
    int32_t button = device.add("Button 0", kChannelPushButton);
    int32_t button2 = device.add("Button 1", kChannelPushButton);
    int32_t wheel = device.add("Wheel", kChannelRelativeAxis);
    int32_t axis = device.add("X Axis", kChannelAbsoluteAxis, -10000, 10000, kObjectXAxis);
    TestDevice vid;
    // Borrowed pointer: vid owns the object from SetUp() on, so it is valid only while vid keeps
    // the demultiplexor.
    DeviceEventDemultiplexor* demux = nullptr;
    // Button ramps scale with the master clock's step, and process() throws on a ramp when there
    // is no clock.
    VykInputTest::StepClock clock;

    void SetUp() override
    {
        auto owned = std::make_unique<DeviceEventDemultiplexor>(&device);
        // Taken before the move, since owned is null afterwards.
        demux = owned.get();
        vid.addDemultiplexor(std::move(owned));
        clock.step(0.1f);
    }

    VirtualInputChannel& ch(int i) { return vid.getChannel(i); }
    // Looks the entry up on every call, so it still finds the current one after the table has been
    // changed. The id is not checked, so it must lie inside the table.
    EventProcessingRecord& record(int32_t deviceChannel) { return demux->getRecords()[size_t(deviceChannel)]; }
    // Replaces the whole record, including its flags. A test that wants dualLow or dualHigh must
    // therefore set it after this call.
    void route(int32_t deviceChannel, int channel)
    {
        record(deviceChannel) = EventProcessingRecord(device.findChannel(deviceChannel), &ch(channel));
    }
    // Gives the upper half of the axis to the first channel and the lower half to the second. The
    // sign of each high value tells which half it is.
    void split(int first, int second)
    {
        EventProcessingRecord r(device.findChannel(axis), &ch(first), &ch(second));
        r.isHalfAxis = true;
        r.high = 10000.0f;
        r.secondHigh = -10000.0f;
        record(axis) = r;
    }
    // Steps the clock before processing, so a ramp in this tick moves by 0.1 s. Events sent
    // beforehand are handled from this tick on.
    void tick()
    {
        clock.step(0.1f);
        demux->process();
    }
};

// Both events are queued before the first tick, yet an edge channel takes one per tick. The
// release waits for tick 2, so a quick tap still shows its 1, and tick 3 clears the channel.
TEST_F(Demux, EdgeChannelPressAndReleaseWithinOneTick)
{
    route(button, TestDevice::kEdgeCh);
    device.send(button, kDown);
    device.send(button, kUp);
    const int expected[] = {1, -1, 0};
    for (int value : expected) {
        tick();
        EXPECT_EQ(ch(TestDevice::kEdgeCh).intValue, value);
    }
}

// A press the game makes on a mapped edge channel between two ticks (the car's automatic-shift
// switch, pressed after the tick's input and read in the next tick) survives the next tick's
// clearing and is cleared only once its reader has taken it; a device's press lasts its one
// tick, as before. (Cleared at the start of the next tick, the press was lost whenever the
// channel was mapped to a key, and the car never shifted itself.)
TEST_F(Demux, AGamePressOnAnEdgeChannelWaitsForItsReader)
{
    route(button, TestDevice::kEdgeCh);
    VirtualInputChannel& edge = ch(TestDevice::kEdgeCh);
    edge.press();
    tick();
    EXPECT_EQ(edge.intValue, 1) << "kept for its reader";
    tick();
    EXPECT_EQ(edge.intValue, 1) << "still unread";
    // Writing 0 is how the reader acknowledges the press. The next tick finds the value taken and
    // drops pressPending, so later device presses are cleared in the normal way.
    edge.intValue = 0;  // the reader takes it
    tick();
    EXPECT_EQ(edge.intValue, 0);
    EXPECT_FALSE(edge.pressPending);
    // The next key press is the device's own and lasts its tick.
    device.send(button, kDown);
    tick();
    EXPECT_EQ(edge.intValue, 1);
    tick();
    EXPECT_EQ(edge.intValue, 0);
}

// A key event on the channel takes the place of a pending press: its release is not held for
// good in place of the press.
TEST_F(Demux, AKeyEventReplacesAPendingGamePress)
{
    route(button, TestDevice::kEdgeCh);
    VirtualInputChannel& edge = ch(TestDevice::kEdgeCh);
    edge.press();
    device.send(button, kUp);
    tick();
    // The release overwrites the 1 that press() left. It then counts as a device event and is
    // cleared one tick later without any reader.
    EXPECT_EQ(edge.intValue, -1);
    tick();
    EXPECT_EQ(edge.intValue, 0);
    EXPECT_FALSE(edge.pressPending);
}

// Unlike an edge channel, a switch is not cleared at the start of a tick, so the 1 survives a tick
// without events.
TEST_F(Demux, SwitchChannelHoldsBetweenEvents)
{
    route(button, TestDevice::kSwitchCh);
    device.send(button, kDown);
    tick();
    tick();
    EXPECT_EQ(ch(TestDevice::kSwitchCh).intValue, 1);
    // Two events for the same switch in one tick are spread over two: the release gives 0 now, and
    // the deferred press gives 1 in the next tick.
    device.send(button, kUp);
    device.send(button, kDown);
    tick();
    EXPECT_EQ(ch(TestDevice::kSwitchCh).intValue, 0);
    tick();
    EXPECT_EQ(ch(TestDevice::kSwitchCh).intValue, 1);
    // The deferred event has left the queue once it was applied, so it cannot be replayed.
    EXPECT_TRUE(demux->getEvents().empty());
}

// Movements are summed rather than deferred, so 3 and 4 give 7 in one tick. A tick without
// movement reads 0 because the sum starts afresh.
TEST_F(Demux, RelativeMovementsOfATickAddUp)
{
    route(wheel, TestDevice::kRelCh);
    device.send(wheel, 3);
    device.send(wheel, 4);
    tick();
    EXPECT_EQ(ch(TestDevice::kRelCh).intValue, 7);
    tick();
    EXPECT_EQ(ch(TestDevice::kRelCh).intValue, 0);
    // INT32_MAX + 5 would overflow a signed integer, so the sum has to saturate.
    device.send(wheel, INT32_MAX);
    device.send(wheel, 5);
    tick();
    EXPECT_EQ(ch(TestDevice::kRelCh).intValue, INT32_MAX);  // held at the end, no wrap
}

TEST_F(Demux, WholeAxisOnAnalogChannels)
{
    // With t = (raw + 10000) / 20000, the pedal gets 1 - t and the steering gets -1 + 2t. Raw 5000
    // gives t = 0.75 and so 0.5 on the steering.
    const struct { int channel; int32_t raw; float value; } rows[] = {
        {TestDevice::kPedal, -10000, 1.0f}, {TestDevice::kPedal, 10000, 0.0f}, {TestDevice::kPedal, 0, 0.5f},
        {TestDevice::kSteer, -10000, -1.0f}, {TestDevice::kSteer, 10000, 1.0f}, {TestDevice::kSteer, 5000, 0.5f},
    };
    for (const auto& r : rows) {
        route(axis, r.channel);
        device.send(axis, r.raw);
        tick();
        EXPECT_FLOAT_EQ(ch(r.channel).floatValue, r.value) << r.channel << " " << r.raw;
        EXPECT_TRUE(ch(r.channel).updated);
    }
}

TEST_F(Demux, NotSplitInversionStaysWithinTheChannelRange)
{
    VirtualInputChannel& c = ch(TestDevice::kOther);
    // A minimum other than 0 tells a true mapping into the range from a plain 1 - t, which would
    // give 0 at the high end.
    c.minimum = 0.2f;
    route(axis, TestDevice::kOther);
    device.send(axis, -10000);
    tick();
    EXPECT_FLOAT_EQ(c.floatValue, 1.0f);  // the maximum at the low end of the axis
    device.send(axis, 10000);
    tick();
    EXPECT_NEAR(c.floatValue, 0.2f, 1e-5f);  // the minimum, not 0 below the range
}

TEST_F(Demux, SplitAxisDrivesTheHalfThatHoldsThePosition)
{
    ch(TestDevice::kPedal).buildResponseCurve(0.0f, 1.0f, true);
    ch(TestDevice::kOther).buildResponseCurve(0.0f, 1.0f, true);
    split(TestDevice::kPedal, TestDevice::kOther);
    device.send(axis, 5000);
    tick();
    EXPECT_NEAR(ch(TestDevice::kPedal).floatValue, 0.5f, 1e-5f);
    // The half that does not hold the position is written as well. Without that, the pedal would
    // keep its 0.5 when the stick jumps to the other side.
    EXPECT_EQ(ch(TestDevice::kOther).floatValue, 0.0f);
    device.send(axis, -10000);
    tick();
    EXPECT_EQ(ch(TestDevice::kPedal).floatValue, 0.0f);
    EXPECT_NEAR(ch(TestDevice::kOther).floatValue, 1.0f, 1e-5f);
    device.send(axis, -5000);
    tick();
    EXPECT_NEAR(ch(TestDevice::kOther).floatValue, 0.5f, 1e-5f);
}

TEST_F(Demux, LowerHalfOfSplitAxisStaysWithinTheChannelRange)
{
    VirtualInputChannel& c = ch(TestDevice::kOther);
    c.minimum = 0.2f;
    // A single half with no second channel: positions on the upper side belong to nobody, and the
    // channel rests at its minimum there.
    EventProcessingRecord r(device.findChannel(axis), &c);
    r.isHalfAxis = true;
    r.high = -10000.0f;  // "(-)"
    record(axis) = r;
    const struct { int32_t raw; float value; } rows[] = {{-10000, 1.0f}, {-1, 0.2f}, {0, 0.2f}, {6000, 0.2f}};
    for (const auto& row : rows) {
        device.send(axis, row.raw);
        tick();
        // A linear map gives 0.2 + 0.8 x 0.0001 = 0.20008 at raw -1, which is why the tolerance is
        // wider than elsewhere.
        EXPECT_NEAR(c.floatValue, row.value, 1e-4f) << row.raw;
    }
}

TEST_F(Demux, AxisOnSwitchAndEdgeChannels)
{
    route(axis, TestDevice::kSwitchCh);
    // The threshold is 0.45 x 20000 = 9000, and the position must exceed it: 9001 is on, 9000 is
    // off.
    const struct { int32_t raw; int32_t value; } whole[] = {{9001, 1}, {9000, 0}, {-10000, 0}};
    for (const auto& row : whole) {
        device.send(axis, row.raw);
        tick();
        EXPECT_EQ(ch(TestDevice::kSwitchCh).intValue, row.value) << row.raw;  // 0.45 of the whole range
    }
    EventProcessingRecord r(device.findChannel(axis), &ch(TestDevice::kEdgeCh), &ch(TestDevice::kSwitchCh));
    r.isHalfAxis = true;
    r.high = 10000.0f;
    r.secondHigh = -10000.0f;
    record(axis) = r;
    // A half spans 10000, so its threshold is 4500, measured away from the centre in its own
    // direction. An edge channel reads -1, not 0, for an axis event that leaves it below the
    // threshold.
    const struct { int32_t raw; int32_t edge; int32_t sw; } halves[] = {{4501, 1, 0}, {4500, -1, 0}, {-4501, -1, 1}};
    for (const auto& row : halves) {
        device.send(axis, row.raw);
        tick();
        EXPECT_EQ(ch(TestDevice::kEdgeCh).intValue, row.edge) << row.raw;
        EXPECT_EQ(ch(TestDevice::kSwitchCh).intValue, row.sw) << row.raw;
    }
}

TEST_F(Demux, HeldButtonRampsAnAnalogChannel)
{
    route(button, TestDevice::kPedal);
    device.send(button, kDown);
    // tick 1 applies the press; the ramp moves from tick 2 on at 1.5/s x 0.1 s
    const float up[] = {0.0f, 0.15f, 0.30f, 0.45f, 0.60f, 0.75f, 0.90f, 1.0f, 1.0f};
    // The step after 0.90 would reach 1.05 and is clipped to the channel's maximum, where the ramp
    // stays.
    for (float v : up) {
        tick();
        EXPECT_NEAR(ch(TestDevice::kPedal).rawValue, v, 1e-5f);
    }
    device.send(button, kUp);
    // The tick that takes the release still reads 1.0; the fall of 0.15 per tick starts with the
    // next one.
    const float down[] = {1.0f, 0.85f, 0.70f};
    for (float v : down) {
        tick();
        EXPECT_NEAR(ch(TestDevice::kPedal).rawValue, v, 1e-5f);
    }
}

TEST_F(Demux, DualSteeringRampsDownAndReturnsToCentre)
{
    route(button, TestDevice::kSteer);
    // The record's flag gives the key its direction, towards the minimum, and the channel's dual
    // flag makes it return to the centre. Both are needed.
    record(button).dualLow = true;
    ch(TestDevice::kSteer).dual = true;
    device.send(button, kDown);
    // A dual key moves in the very tick of its press, whereas the plain button above still reads 0
    // there.
    const float held[] = {-0.15f, -0.30f, -0.45f};
    for (float v : held) {
        tick();
        EXPECT_NEAR(ch(TestDevice::kSteer).rawValue, v, 1e-5f);
    }
    device.send(button, kUp);
    // the release tick still ramps once before the release applies its own step back
    const float released[] = {-0.45f, -0.30f, -0.15f, 0.0f, 0.0f};
    for (float v : released) {
        tick();
        EXPECT_NEAR(ch(TestDevice::kSteer).rawValue, v, 1e-5f);
    }
}

// Two keys steer one channel in opposite directions, so letting go of one must not clear the held
// state of the other.
TEST_F(Demux, DualHighReleaseWhileDualLowHeldKeepsTheHeldRamp)
{
    VirtualInputChannel& steer = ch(TestDevice::kSteer);
    route(button, TestDevice::kSteer);
    record(button).dualLow = true;
    route(button2, TestDevice::kSteer);
    record(button2).dualHigh = true;
    steer.dual = true;

    device.send(button, kDown);  // DualLow held from here on
    tick();
    tick();
    EXPECT_NEAR(steer.rawValue, -0.30f, 1e-5f);
    device.send(button2, kDown);
    tick();
    device.send(button2, kUp);
    tick();
    EXPECT_LT(steer.rawValue, -0.1f);   // not snapped to the centre
    const float before = steer.rawValue;
    tick();
    EXPECT_NEAR(steer.rawValue, before - 0.15f, 1e-5f);  // the held key still steers
    device.send(button, kUp);
    tick();
    // The release tick ends where it began, as in the test above, so the return shows only after a
    // second tick.
    tick();
    EXPECT_GT(steer.rawValue, before - 0.15f);  // and returns once it is released
}

TEST_F(Demux, EventsBeyondTheRecordsAreDropped)
{
    route(button, TestDevice::kEdgeCh);
    // Cuts the table to one entry, which leaves the axis id past its end.
    demux->setRecords({EventProcessingRecord(device.findChannel(button), &ch(TestDevice::kEdgeCh))});
    EXPECT_EQ(demux->getRecords().size(), 1u);
    // An id past the end and a negative one come first in the queue. Neither may index the table
    // or keep the valid press behind them from being applied.
    device.send(axis, 10000);
    device.send(-1, kDown);
    device.send(button, kDown);
    tick();
    EXPECT_EQ(ch(TestDevice::kEdgeCh).intValue, 1);
    EXPECT_TRUE(demux->getEvents().empty());
}

TEST_F(Demux, ResetRoutesNothingAndClearsButtonFlags)
{
    route(button, TestDevice::kSteer);
    record(button).dualLow = true;
    ch(TestDevice::kSteer).dual = true;
    device.send(button, kDown);
    tick();
    // Empties the records but keeps one for each device channel, so indexing by id remains valid.
    vid.resetMappings();
    EXPECT_FALSE(ch(TestDevice::kSteer).dual);
    EXPECT_FALSE(ch(TestDevice::kSteer).held);
    EXPECT_FALSE(ch(TestDevice::kSteer).pressed);
    EXPECT_EQ(record(button).channel, nullptr);
    EXPECT_EQ(demux->getRecords().size(), device.getChannels().size());
    // The reset leaves the position alone. With the held state gone and no route left, neither the
    // late release nor a ramp may change it.
    const float kept = ch(TestDevice::kSteer).rawValue;
    device.send(button, kUp);
    tick();
    EXPECT_EQ(ch(TestDevice::kSteer).rawValue, kept);
}

TEST_F(Demux, TwoDemultiplexorsOnOneDeviceBothReceive)
{
    TestDevice other;
    // Each demultiplexor gets its own copy of the event, so processing the first does not take the
    // press from the second.
    other.addDemultiplexor(std::make_unique<DeviceEventDemultiplexor>(&device));
    DeviceEventDemultiplexor& second = *other.getDemultiplexors().front();
    second.getRecords()[size_t(button)] = EventProcessingRecord(device.findChannel(button), &other.getChannel(TestDevice::kEdgeCh));
    route(button, TestDevice::kEdgeCh);
    device.send(button, kDown);
    demux->process();
    second.process();
    EXPECT_EQ(ch(TestDevice::kEdgeCh).intValue, 1);
    EXPECT_EQ(other.getChannel(TestDevice::kEdgeCh).intValue, 1);
    EXPECT_EQ(vid.findDemultiplexor(device.getId()), demux);
    // An id that no demultiplexor serves gives null rather than an error.
    EXPECT_EQ(vid.findDemultiplexor(device.getId() + 1000), nullptr);
}

// Stands outside the fixture because the fixture's clock member would supply the master clock.
TEST(DemuxWithoutClock, RampWithoutMasterClockThrows)
{
    FakeDevice device;
    const int32_t b = device.add("Button 0", kChannelPushButton);
    TestDevice vid;
    auto demux = std::make_unique<DeviceEventDemultiplexor>(&device);
    demux->getRecords()[size_t(b)] = EventProcessingRecord(device.findChannel(b), &vid.getChannel(TestDevice::kPedal));
    device.send(b, kDown);
    demux->process();  // the press itself needs no step
    try {
        // The button is now held, so this call has to ramp the pedal and asks the clock for its
        // step.
        demux->process();
        ADD_FAILURE();
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "Master clock singleton does not exist");
    }
}

} // namespace
