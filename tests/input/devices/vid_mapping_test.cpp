// The `.vmp` entry text of VIDMapping's stream output, read back by the mapping file reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "files/scripts/script_text.h"
#include "files/scripts/vid_mapping_data_script.h"
#include "files/scripts/vid_mapping.h"

using VykInput::DeviceMapping;
using VykInput::VIDMapping;

namespace {

// The stream output after the header lines a mapping file needs, parsed by the file reader.
std::vector<DeviceMapping> readBack(const VIDMapping& mapping, std::string& text)
{
    std::ostringstream entries;
    entries << mapping;
    // Set before parsing, so a caller can print the text even when the reader refuses it.
    text = entries.str();
    VykScript::VIDMappingDataScript script;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(script.parse(VykScript::VIDMappingDataScript::formatText({}, {}) + text));
    auto data = script.getVIDMappingData();
    // Without data the list is empty, so the caller's size check fails before anything is indexed.
    return data ? data->deviceMappings : std::vector<DeviceMapping>{};
}

} // namespace

TEST(VmpNumbers, TinyDeadZoneIsWrittenWithoutAnExponentAndReadsBack)
{
    VIDMapping m;
    // By default a stream would write 1e-5 as "1e-05". The fixed form keeps six decimals and drops
    // trailing zeros, giving 0.00001, while 2e-7 rounds to 0.
    m.addDeviceMapping({"Pad", "X Axis", "Full", "Steering", 1e-5f, 2e-7f});
    std::string text;
    const std::vector<DeviceMapping> read = readBack(m, text);
    EXPECT_NE(text.find("\tDeadZone = 0.00001;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tThreshold = 0;\n"), std::string::npos) << text;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_NEAR(read[0].DeadZone, 1e-5f, 1e-9f);
    EXPECT_EQ(read[0].Threshold, 0.0f) << "below a millionth: six decimals give 0";
}

TEST(VmpNumbers, StreamTextMatchesTheScriptWritersForEveryKindOfValue)
{
    const float special[] = {0.0f, -0.0f, -1.0f, 1.0f, 0.05f, 0.25f, 0.1f, 1e-4f, 9.99e-5f, 1e-5f,
                             123456.7f, 999999.0f, 1e6f, 3e9f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()};
    // Both writers are compared as text, which also works for NaN, where comparing the numbers
    // would fail.
    for (float v : special) EXPECT_EQ(VykInput::vmpNumberText(v), VykScript::formatUnsignedNumber(v)) << v;
    // A sweep across the magnitudes a dead zone or threshold takes, and beyond.
    for (float v = 1e-8f; v < 2e6f; v = std::nextafter(v * 1.013f, 3e6f))
        ASSERT_EQ(VykInput::vmpNumberText(v), VykScript::formatUnsignedNumber(v)) << v;
}

TEST(VmpNumbers, WrittenEntriesReadBackToTheSameText)
{
    VIDMapping m;
    // Fourteen entries with the same names and different numbers, so the reader has to keep
    // repeated entries and their order.
    for (float v = 3e-6f; v < 5.0f; v *= 2.9f) m.addDeviceMapping({"Pad", "Y Axis", "(+)", "Brake", v, v * 0.7f});
    std::string text;
    VIDMapping again;
    for (const DeviceMapping& read : readBack(m, text)) again.addDeviceMapping(read);
    std::ostringstream second;
    second << again;
    // The texts are compared, not the floats: digits past the sixth decimal are lost in the first
    // writing, but a second writing must not change anything more.
    EXPECT_EQ(second.str(), text);
}

TEST(VmpNumbers, NulInANameIsStrippedLikeQuotesSoTheReaderTakesTheEntry)
{
    VIDMapping m;
    // The length 5 is needed: without it the string would end at the NUL and hold just "Pad", and
    // the test would prove nothing.
    m.addDeviceMapping({std::string("Pad\0X", 5), "Button 0", "Full", "Upshift", 0.0f, 1.0f});
    std::string text;
    const std::vector<DeviceMapping> read = readBack(m, text);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Device, "PadX");
}
