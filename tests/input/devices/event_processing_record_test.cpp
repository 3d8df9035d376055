// The event processing record: the shapes the mapper makes, its value semantics, and the
// removal of a virtual channel's binding.
#include <gtest/gtest.h>

#include "input/devices/device_event_demultiplexor.h"
#include "input/devices/input_test_support.h"
#include "input/devices/vid_mapper.h"
#include "input/devices/win32_input_subsystem.h"

using namespace VykInput;

namespace {

// All channels are analog, since the tests look at the records and not at how each channel kind
// reacts.
class ThreeChannels : public VirtualInputDevice {
public:
    ThreeChannels() : VirtualInputDevice("Three", 3)
    {
        channels[0] = VirtualInputChannel("Gas", 0, kAnalog, 0.0f, 1.0f);
        channels[1] = VirtualInputChannel("Brake", 1, kAnalog, 0.0f, 1.0f);
        channels[2] = VirtualInputChannel("Turn", 2, kAnalog, -1.0f, 1.0f);
    }
};

// Members are built from top to bottom and destroyed in reverse: the scripted system and its pad
// come first, then the subsystem, then the device whose mapping refers to both.
struct RecordTest : ::testing::Test {
    VykDInput::ScriptedInputSystem system;
    // The pad has to be added before Owner initializes the subsystem, so that it is there to be
    // found.
    VykDInput::InputGuid pad = system.addJoystick("Pad", VykDInput::DIDEVTYPEJOYSTICK_GAMEPAD, 2, 2, 0);
    // Ties the singleton to the fixture's lifetime, so it is deleted after each test, even a
    // failed one, and the next test starts with a new one.
    struct Owner {
        Win32InputSubsystem* input = Win32InputSubsystem::createSingleton();
        Owner() { input->initialize(); }
        ~Owner() { Win32InputSubsystem::deleteSingleton(); }
    } owner;
    ThreeChannels device;  // destroyed before the subsystem

    // Needs an earlier bind(): front() on an empty list is undefined.
    DeviceEventDemultiplexor& demultiplexor() { return *device.getDemultiplexors().front(); }
    // The record of the pad's object with this name after binding the entries.
    EventProcessingRecord& bind(std::initializer_list<DeviceMapping> entries, const std::string& object = "Y Axis")
    {
        VIDMapping mapping;
        for (const DeviceMapping& e : entries) mapping.addDeviceMapping(e);
        // A new mapping starts by resetting the old one, so read a record returned by an earlier
        // bind() before calling it again.
        VIDMapper().createMapping(device, mapping);
        const InputDevice& d = *owner.input->getDevices().front();
        // Records are indexed by device channel id, so the object's name is first turned into its
        // id.
        for (const auto& c : d.getChannels())
            if (c->name == object) return demultiplexor().getRecords()[std::size_t(c->id)];
        // A reference cannot say "not found", so a wrong object name ends the test with an
        // exception that carries the name.
        throw std::runtime_error(object);
    }
    VirtualInputChannel* ch(int i) { return &device.getChannel(i); }
};

TEST_F(RecordTest, MappingEntriesMakeTheThreeShapes)
{
    // Only "(+)" and "(-)" carry a range, and the sign of high picks the half. "Button" counts as
    // a half axis with both ends at 0, while the dual entries are whole axes with a direction
    // flag.
    const struct Row {
        const char* axis;
        bool half;
        float low, high;
        bool dualLow, dualHigh;
    } rows[] = {
        {"Full", false, 0, 0, false, false},      {"DualLow", false, 0, 0, true, false},
        {"DualHigh", false, 0, 0, false, true},   {"(+)", true, 0, 10000, false, false},
        {"(-)", true, 0, -10000, false, false},   {"Button", true, 0, 0, false, false},
    };
    for (const Row& row : rows) {
        const EventProcessingRecord& r = bind({{"Pad", "Y Axis", row.axis, "Gas", 0, 1}});
        SCOPED_TRACE(row.axis);
        EXPECT_EQ(r.channel, ch(0));
        EXPECT_EQ(r.secondChannel, nullptr);
        EXPECT_EQ(r.isHalfAxis, row.half);
        EXPECT_EQ(r.axis, row.axis);
        EXPECT_EQ(r.low, row.low);
        EXPECT_EQ(r.high, row.high);
        EXPECT_EQ(r.dualLow, row.dualLow);
        EXPECT_EQ(r.dualHigh, row.dualHigh);
        // The held flags belong to the running key state, so a fresh mapping must leave them off.
        EXPECT_FALSE(r.dualLowHeld || r.dualHighHeld);
    }
    // Two halves make one record; a third half replaces the second; a whole axis replaces all.
    EventProcessingRecord& two = bind({{"Pad", "Y Axis", "(+)", "Gas", 0, 1}, {"Pad", "Y Axis", "(-)", "Brake", 0, 1}});
    EXPECT_EQ(two.channel, ch(0));
    EXPECT_EQ(two.secondChannel, ch(1));
    EXPECT_EQ(two.secondAxis, "(-)");
    EXPECT_EQ(two.secondHigh, -10000.0f);
    // The first half stays in place, and Turn takes over from Brake as the second channel.
    EXPECT_EQ(bind({{"Pad", "Y Axis", "(+)", "Gas", 0, 1}, {"Pad", "Y Axis", "(-)", "Brake", 0, 1},
                    {"Pad", "Y Axis", "(-)", "Turn", 0, 1}}).secondChannel, ch(2));
    const EventProcessingRecord& whole = bind({{"Pad", "Y Axis", "(+)", "Gas", 0, 1},
                                               {"Pad", "Y Axis", "(-)", "Brake", 0, 1},
                                               {"Pad", "Y Axis", "Full", "Turn", 0, 1}});
    EXPECT_EQ(whole.channel, ch(2));
    EXPECT_EQ(whole.secondChannel, nullptr);
    // The whole axis must also clear the half flag, or Turn would be driven as one half.
    EXPECT_FALSE(whole.isHalfAxis);

    // The reset the next mapping starts with leaves empty records, which route nothing.
    device.resetMappings();
    for (const EventProcessingRecord& r : demultiplexor().getRecords()) {
        EXPECT_EQ(r.deviceChannel, nullptr);
        EXPECT_EQ(r.channel, nullptr);
        EXPECT_TRUE(r.axis.empty() && r.secondAxis.empty());
    }
    // Sends a real movement through the subsystem after the reset; Gas must stay at 0 because the
    // record no longer names a channel.
    system.device(pad)->reportAxis(4, 32767);
    owner.input->update(false);
    EXPECT_EQ(ch(0)->floatValue, 0.0f);
}

TEST(EventProcessingRecord, CopiesOwnTheirStringsAndSelfAssignmentKeepsEverything)
{
    VirtualInputChannel first("First", 0, kAnalog), second("Second", 1, kAnalog);
    EventProcessingRecord r(nullptr, &first, &second);
    r.isHalfAxis = true;
    r.axis = "(+)";
    r.high = 10000.0f;
    r.secondAxis = "(-)";
    r.secondHigh = -10000.0f;
    // Changing the copy's strings must leave the original's untouched.
    EventProcessingRecord copy(r);
    copy.axis = "Full";
    copy.secondAxis = "";
    EXPECT_EQ(r.axis, "(+)");
    EXPECT_EQ(r.secondAxis, "(-)");
    EventProcessingRecord& alias = r;
    // Self-assignment through a reference: an assignment that cleared its target before copying
    // would lose the strings and the second channel here.
    r = alias;
    EXPECT_EQ(r.axis, "(+)");
    EXPECT_EQ(r.channel, &first);
    EXPECT_EQ(r.secondChannel, &second);
    EXPECT_EQ(r.high, 10000.0f);
    {
        // The three copies are destroyed at the end of this block. Records hold plain pointers to
        // channels and must not delete them, as these live on the stack.
        std::vector<EventProcessingRecord> table(3, r);
    }
    EXPECT_EQ(first.name, "First");  // the channels outlive the records that named them
}

TEST_F(RecordTest, RemovingABindingEditsTheRecordsThatNameIt)
{
    // As the second channel: the second place empties.
    EventProcessingRecord& r = bind({{"Pad", "Y Axis", "(+)", "Gas", 0, 1}, {"Pad", "Y Axis", "(-)", "Brake", 0, 1}});
    // Set by hand so that the clearing is visible: a channel without its binding gets no release
    // event that could end a held press.
    ch(1)->pressed = ch(1)->held = true;
    demultiplexor().removeBinding(ch(1));
    EXPECT_EQ(r.channel, ch(0));
    EXPECT_EQ(r.secondChannel, nullptr);
    EXPECT_TRUE(r.secondAxis.empty());
    EXPECT_EQ(r.secondHigh, 0.0f);
    EXPECT_FALSE(ch(1)->pressed || ch(1)->held);

    // As the first channel of a pair: the second moves into first place.
    EventProcessingRecord& pair = bind({{"Pad", "Y Axis", "(+)", "Gas", 0, 1}, {"Pad", "Y Axis", "(-)", "Brake", 0, 1}});
    // The second binding moves up with its axis name and its high of -10000, so Brake still
    // answers to the lower half of the axis.
    demultiplexor().removeBinding(ch(0));
    EXPECT_EQ(pair.channel, ch(1));
    EXPECT_EQ(pair.axis, "(-)");
    EXPECT_EQ(pair.high, -10000.0f);
    EXPECT_EQ(pair.secondChannel, nullptr);
    EXPECT_TRUE(pair.isHalfAxis);

    // Alone: the record becomes empty.
    EventProcessingRecord& alone = bind({{"Pad", "Y Axis", "DualHigh", "Turn", 0, 1}});
    // Nothing is left to move up, so the record loses its direction flag too, and the channel
    // leaves dual mode.
    demultiplexor().removeBinding(ch(2));
    EXPECT_EQ(alone.channel, nullptr);
    EXPECT_FALSE(alone.dualHigh);
    EXPECT_FALSE(ch(2)->dual);
}

} // namespace
