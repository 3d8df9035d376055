// Mappings: routing a virtual device from entries, reading it back, and the `.vmp` entry text.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "input/devices/device_event_demultiplexor.h"
#include "input/devices/input_test_support.h"
#include "input/devices/vid_mapper.h"
#include "input/devices/win32_input_subsystem.h"

using namespace VykInput;
using VykDInput::InputGuid;
using VykDInput::ScriptedInputSystem;

namespace {

// Applies lists of mapping entries to a five-channel virtual car and checks the routing, the
// values it yields and its text form. VIDMapper::createMapping turns entries into records held by
// one demultiplexor per physical device, extractMapping turns those records back into entries, and
// the stream operator writes entries as text. Each channel's second constructor argument matches
// its slot in `channels`. Demultiplexors refer to the subsystem's devices, so the car has to go
// before the subsystem does.
class CarLikeDevice : public VirtualInputDevice {
public:
    CarLikeDevice() : VirtualInputDevice("Car VID", 5)
    {
        channels[0] = VirtualInputChannel("Steering", 0, kAnalog, -1.0f, 1.0f);
        channels[1] = VirtualInputChannel("Acceleration", 1, kAnalog, 0.0f, 1.0f);
        channels[2] = VirtualInputChannel("Brake", 2, kAnalog, 0.0f, 1.0f);
        channels[3] = VirtualInputChannel("Upshift", 3, kEdge);
        channels[4] = VirtualInputChannel("Downshift", 4, kEdge);
    }
};

// Opened as binary so that line endings are compared exactly as stored. A file that cannot be
// opened gives an empty string, and the comparison in the test then fails.
std::string readFixture(const std::string& name)
{
    std::ifstream in(std::string(VYK_FIXTURES_DIR) + "/input/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Mapper : ::testing::Test {
    ScriptedInputSystem system;
    // Both devices are added by member initialisers, so they exist before SetUp calls
    // initialize(). `system` has to stay declared above them, since members are initialised in
    // declaration order.
    InputGuid pad = system.addJoystick("Pad", VykDInput::DIDEVTYPEJOYSTICK_GAMEPAD, 2, 4, 0);
    InputGuid keyboard = system.addKeyboard();
    Win32InputSubsystem* input = nullptr;
    std::unique_ptr<CarLikeDevice> car;  // destroyed before the subsystem

    void SetUp() override
    {
        input = Win32InputSubsystem::createSingleton();
        input->initialize();
        car = std::make_unique<CarLikeDevice>();
    }
    void TearDown() override
    {
        // Does nothing if a test has already reset the car itself.
        car.reset();
        Win32InputSubsystem::deleteSingleton();
    }

    // Throws on an unknown name; the test framework reports that as a failure of the test.
    const InputDevice& device(const std::string& name) const
    {
        for (const auto& d : input->getDevices()) {
            if (d->getName() == name) return *d;
        }
        throw std::runtime_error(name);
    }
    // Finds the record that handles one channel of a physical device. A demultiplexor's records
    // are indexed by the device's channel id, not by the virtual channel. The tests fetch the
    // record again after each createMapping instead of keeping the old reference.
    const EventProcessingRecord& record(const std::string& deviceName, const std::string& channel)
    {
        const InputDevice& d = device(deviceName);
        DeviceEventDemultiplexor* x = car->findDemultiplexor(d.getId());
        if (x == nullptr) throw std::runtime_error("no demultiplexor");
        for (const auto& p : d.getChannels()) {
            if (p->name == channel) return x->getRecords()[size_t(p->id)];
        }
        throw std::runtime_error(channel);
    }
    // Returns the car's own channel, not a copy, so its address can be compared with the pointers
    // in a record.
    VirtualInputChannel& ch(const char* name)
    {
        for (auto& c : car->getChannels()) {
            if (c.name == name) return c;
        }
        throw std::runtime_error(name);
    }

    // Seven entries over two devices, covering each way of routing: a whole axis, an axis split
    // between two channels, a pair of keys pushing one channel both ways, and plain buttons.
    // Steering is fed by both the pad and the keyboard.
    static VIDMapping carMapping()
    {
        VIDMapping m;
        m.addDeviceMapping({"Pad", "X Axis", "Full", "Steering", 0.1f, 1.0f});
        m.addDeviceMapping({"Pad", "Y Axis", "(-)", "Acceleration", 0.0f, 1.0f});
        m.addDeviceMapping({"Pad", "Y Axis", "(+)", "Brake", 0.0f, 1.0f});
        m.addDeviceMapping({"Keyboard", "Left", "DualLow", "Steering", 0.0f, 1.0f});
        m.addDeviceMapping({"Keyboard", "Right", "DualHigh", "Steering", 0.0f, 1.0f});
        m.addDeviceMapping({"Pad", "Button 0", "Full", "Upshift", 0.0f, 1.0f});
        m.addDeviceMapping({"Pad", "Button 1", "Full", "Downshift", 0.0f, 1.0f});
        return m;
    }
};

TEST_F(Mapper, TwoHalvesOfOneAxisMakeOneSplitRecord)
{
    VIDMapper().createMapping(*car, carMapping());
    const EventProcessingRecord& y = record("Pad", "Y Axis");
    EXPECT_TRUE(y.isHalfAxis);
    // The first entry for the axis takes the first place in the record and the next half takes the
    // second. Each `high` is the end of the range that stands for full travel: -10000 for "(-)"
    // and 10000 for "(+)".
    EXPECT_EQ(y.channel, &ch("Acceleration"));
    EXPECT_EQ(y.secondChannel, &ch("Brake"));
    EXPECT_EQ(y.axis, "(-)");
    EXPECT_EQ(y.high, -10000.0f);
    EXPECT_EQ(y.secondAxis, "(+)");
    EXPECT_EQ(y.secondHigh, 10000.0f);
    EXPECT_TRUE(record("Keyboard", "Left").dualLow);
    EXPECT_TRUE(record("Keyboard", "Right").dualHigh);
    EXPECT_TRUE(ch("Steering").dual);
    // One demultiplexor per device, however many entries name it.
    EXPECT_EQ(car->getDemultiplexors().size(), 2u);

    VIDMapping more;
    more.addDeviceMapping({"Pad", "Y Axis", "(-)", "Acceleration", 0.0f, 1.0f});
    more.addDeviceMapping({"Pad", "Y Axis", "(+)", "Brake", 0.0f, 1.0f});
    more.addDeviceMapping({"Pad", "Y Axis", "(+)", "Upshift", 0.0f, 1.0f});  // a third replaces the second
    VIDMapper().createMapping(*car, more);
    EXPECT_EQ(record("Pad", "Y Axis").secondChannel, &ch("Upshift"));
    more.addDeviceMapping({"Pad", "Y Axis", "Full", "Brake", 0.0f, 1.0f});  // a whole axis replaces them
    VIDMapper().createMapping(*car, more);
    // `more` now holds four entries for the same axis. They are applied in order, so the
    // whole-axis entry, being last, decides the record.
    EXPECT_FALSE(record("Pad", "Y Axis").isHalfAxis);
    EXPECT_EQ(record("Pad", "Y Axis").secondChannel, nullptr);
    EXPECT_FALSE(ch("Steering").dual);  // the reset cleared it; nothing set it again
}

TEST_F(Mapper, SteeringGetsTheQuadraticCurveOnlyForAWholeAxis)
{
    VIDMapping m;
    m.addDeviceMapping({"Pad", "X Axis", "Full", "Steering", 0.0f, 1.0f});
    VIDMapper().createMapping(*car, m);
    // The quadratic curve gives 0.5 * 0.5 = 0.25. The half axis below gets the straight curve,
    // where 0.5 stays 0.5, so the second createMapping has to build the curve anew.
    EXPECT_NEAR(ch("Steering").lookupResponseCurve(0.5f), 0.25f, 1e-5f);
    VIDMapping half;
    half.addDeviceMapping({"Pad", "X Axis", "(+)", "Steering", 0.0f, 1.0f});
    VIDMapper().createMapping(*car, half);
    EXPECT_NEAR(ch("Steering").lookupResponseCurve(0.5f), 0.5f, 1e-5f);
}

TEST_F(Mapper, EntriesForMissingDevicesDoNothingAndReapplyingGivesTheSameRouting)
{
    VIDMapping m = carMapping();
    // Put at the front so that an entry without a device is met first; the entries after it still
    // have to be applied.
    m.entries.insert(m.entries.begin(), DeviceMapping("Wheel", "X Axis", "Full", "Steering", 0.0f, 1.0f));
    m.addDeviceMapping({"Pad", "No Such Channel", "Full", "Brake", 0.0f, 1.0f});
    m.addDeviceMapping({"Pad", "Button 2", "Full", "No Such Channel", 0.0f, 1.0f});
    VIDMapper mapper;
    mapper.createMapping(*car, m);
    const VIDMapping once = mapper.extractMapping(*car);
    mapper.createMapping(*car, m);
    const VIDMapping twice = mapper.extractMapping(*car);
    std::ostringstream a, b;
    a << once;
    b << twice;
    EXPECT_EQ(a.str(), b.str());
    // None of the three unusable entries left a record, so extraction gives the original seven.
    EXPECT_EQ(once.entries.size(), carMapping().entries.size());
}

TEST_F(Mapper, MappingRoundTripThroughExtractionAndEntryText)
{
    VIDMapper mapper;
    mapper.createMapping(*car, carMapping());
    const VIDMapping extracted = mapper.extractMapping(*car);
    // An extracted mapping starts out marked as changed, unlike a newly constructed one.
    EXPECT_TRUE(extracted.dirty);
    // Demultiplexors in creation order (pad, keyboard), records in device channel order; dead
    // zones and thresholds are not read back.
    std::ostringstream text;
    text << extracted;
    EXPECT_EQ(text.str(), readFixture("car_mapping_extracted.vmp"));

    CarLikeDevice again;
    // A second car is routed from the same devices while the first is still mapped; neither
    // disturbs the other.
    mapper.createMapping(again, extracted);
    const VIDMapping second = mapper.extractMapping(again);
    std::ostringstream secondText;
    secondText << second;
    // The first extraction has already lost the dead zones and thresholds, so from here on a
    // further round changes nothing in the text.
    EXPECT_EQ(secondText.str(), text.str());
    // Drops this car's routing while the subsystem and its devices still exist.
    again.resetMappings();
}

TEST_F(Mapper, MappedDevicesDriveTheChannels)
{
    VykInputTest::StepClock clock;
    VIDMapper().createMapping(*car, carMapping());
    VykDInput::DirectInputDevice& d = *system.device(pad);
    // The raw -32768 becomes the axis end of -10000, which is full travel on the "(-)" half, so
    // Acceleration reads 1 and Brake, on the other half, stays at 0.
    d.reportAxis(4, -32768);   // Y fully forward: the "(-)" half, acceleration
    d.reportButton(48, true);  // Upshift
    // The clock has to move before each update, because a key-driven channel changes by an amount
    // that depends on the step.
    clock.step(0.1f);
    input->update(false);
    EXPECT_NEAR(ch("Acceleration").getValue(), 1.0f, 1e-4f);
    EXPECT_EQ(ch("Brake").getValue(), 0.0f);
    EXPECT_EQ(ch("Upshift").intValue, 1);
    system.device(keyboard)->reportButton(0xCB, true);  // Left, DualLow
    clock.step(0.1f);
    input->update(false);
    // A held key moves the channel gradually: one step of 0.1 s gives -0.15, not a jump to -1.
    // `rawValue` is compared because Steering has the quadratic curve here, which would change the
    // read value.
    EXPECT_NEAR(ch("Steering").rawValue, -0.15f, 1e-5f);
    car.reset();  // the car's demultiplexors go before the devices
}

TEST(VmpText, EntryTextLayout)
{
    VIDMapping m;
    m.addDeviceMapping({"Keyboard", "Left", "DualLow", "Steering", 0.0f, 1.0f});
    m.addDeviceMapping({"Pad", "Y Axis", "(+)", "Brake", 0.25f, 0.05f});
    std::ostringstream text;
    text << m;
    // Numbers are written without trailing zeros, and entries follow each other with no blank line
    // between them.
    EXPECT_EQ(text.str(),
              "VirtualChannel \"Steering\" = {\n\tDevice = \"Keyboard\";\n\tChannel = \"Left\";\n"
              "\tAxis = \"DualLow\";\n\tDeadZone = 0;\n\tThreshold = 1;\n}\n"
              "VirtualChannel \"Brake\" = {\n\tDevice = \"Pad\";\n\tChannel = \"Y Axis\";\n"
              "\tAxis = \"(+)\";\n\tDeadZone = 0.25;\n\tThreshold = 0.05;\n}\n");
}

TEST(VmpText, QuotesAndLineBreaksInNamesAreStripped)
{
    VIDMapping m;
    // A quote would end the quoted string early and a line break would split the line, so text in
    // a name could pass for a further entry. Both kinds of character are dropped from device,
    // channel and virtual channel names alike.
    m.addDeviceMapping({"Pad \"Pro\"\r\nVirtualChannel \"Brake\" = {", "Button\n0", "Full", "Up\"shift", 0.0f, 1.0f});
    std::ostringstream text;
    text << m;
    EXPECT_EQ(text.str(), readFixture("unsafe_names_stripped.vmp"));
}

TEST(VmpText, MappingValuesCopyAndAppend)
{
    VIDMapping m;
    EXPECT_FALSE(m.dirty);
    DeviceMapping e;
    EXPECT_EQ(e.DeadZone, 0.0f);
    EXPECT_EQ(e.Threshold, 1.0f);
    // The constructor without an axis argument takes the virtual channel third and leaves Axis
    // empty.
    const DeviceMapping noAxis("Pad", "Button 3", "Upshift", 0.5f, 0.5f);
    EXPECT_TRUE(noAxis.Axis.empty());
    m.addDeviceMapping(noAxis);
    m.dirty = true;
    const VIDMapping copy = m;
    // Changes the original after the copy was made: the copy has its own entries and keeps "Pad",
    // and the flag was copied along with them.
    m.entries.front().Device = "Other";
    EXPECT_TRUE(copy.dirty);
    EXPECT_EQ(copy.getDeviceMappings().front().Device, "Pad");
}

} // namespace
