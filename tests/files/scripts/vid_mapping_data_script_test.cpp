/*
 * Checks that VIDMappingDataScript reads mapping files, names the place of syntax errors, and
 * writes text that it can read again. Texts are built from a fixed header plus mapping lines,
 * parsed by parseOk, and often passed back through formatText to compare the result. The round
 * trip is the main rule: the grammar has no signs or exponents in numbers and no quotes or line
 * breaks in names, so the writer has to keep to what the reader takes.
 */
#include "files/scripts/vid_mapping_data_script.h"

#include "files/scripts/script_test_support.h"

#include <cmath>
#include <limits>

using VykScript::VIDMappingDataScript;
using VykScriptTest::ErrorCase;

namespace {

const std::string kHeader =
    "Time = \"t\";\nDate = \"d\";\nVersion = \"0.1\";\nDisplayName = \"x\";\n";

// One mapping whose lines 9 and 10 (of the whole text) are given.
std::string withMapping(const std::string& line9, const std::string& line10) {
    return kHeader +
           "VirtualChannel \"Steering\" = {\n\tDevice = \"Keyboard\";\n\tChannel = \"Left\";\n"
           "\tAxis = \"DualLow\";\n" +
           line9 + line10;
}

// Returns a copy, since the script ends with this function. With no data it returns an empty
// value, so a failed parse shows up as failed expectations in the test and not as a null
// dereference.
VykScript::VIDMappingData parseOk(const std::string& text) {
    VIDMappingDataScript script;
    EXPECT_TRUE(script.parse(text));
    auto data = script.getVIDMappingData();
    return data ? *data : VykScript::VIDMappingData();
}

} // namespace

TEST(VIDMappingDataScript, ExampleFileReadsAndIsWrittenBackByteForByte) {
    const std::string text = VykScriptTest::readFixture("example.vmp");
    const VykScript::VIDMappingData data = parseOk(text);
    EXPECT_EQ(data.time, "NEED TIME OUTPUT - UNKNOWN");
    EXPECT_EQ(data.displayName, "UNNAMED INPUT");
    ASSERT_EQ(data.deviceMappings.size(), 1u);
    const VykInput::DeviceMapping& m = data.deviceMappings[0];
    EXPECT_EQ(m.VirtualChannel, "Steering");
    EXPECT_EQ(m.Device, "Keyboard");
    EXPECT_EQ(m.Channel, "Left");
    EXPECT_EQ(m.Axis, "DualLow");
    EXPECT_EQ(m.DeadZone, 0.0f);
    EXPECT_EQ(m.Threshold, 1.0f);

    // Written once with the header that was read and once with a default one: both must give the
    // fixture's bytes, so the default header strings have to stay equal to those in the fixture.
    VykScript::VIDMappingHeader header{data.time, data.date, data.version, data.displayName};
    EXPECT_EQ(VIDMappingDataScript::formatText(header, data.deviceMappings), text);
    EXPECT_EQ(VIDMappingDataScript::formatText({}, data.deviceMappings), text);
}

TEST(VIDMappingDataScript, AcceptsTheLooserForms) {
    // Comments nest here, unlike in team files. Single-word names may go without quotes, while "Z
    // Axis" and "(+)" are quoted. A number may lack digits on one side of the period.
    const std::string text = "/* a /* nested */ comment */ Time = t; Date = \"\";\r\n"
                             "Version = \"1.0\"; DisplayName = Pad_1;\n"
                             "VirtualChannel Brake = { Device = Pad; Channel = \"Z Axis\"; "
                             "Axis = \"(+)\"; }\n"
                             "VirtualChannel \"Gas\" = { Device = Pad; Channel = Y; Axis = Full;"
                             " DeadZone = .5; Threshold = 2.; }\n"
                             "VirtualChannel Clutch = { Device = Pad; Channel = X; Axis = Full;"
                             " DeadZone = 0 . 5; Threshold = 1 2; } // last\n";
    const VykScript::VIDMappingData data = parseOk(text);
    EXPECT_EQ(data.time, "t");
    EXPECT_EQ(data.date, "");
    EXPECT_EQ(data.displayName, "Pad_1");
    ASSERT_EQ(data.deviceMappings.size(), 3u);
    EXPECT_EQ(data.deviceMappings[0].Channel, "Z Axis");
    // A mapping that gives neither number gets a dead zone of 0 and a threshold of 1.
    EXPECT_EQ(data.deviceMappings[0].DeadZone, 0.0f);
    EXPECT_EQ(data.deviceMappings[0].Threshold, 1.0f);
    EXPECT_EQ(data.deviceMappings[1].DeadZone, 0.5f);
    EXPECT_EQ(data.deviceMappings[1].Threshold, 2.0f);
    // Blanks inside a number are dropped, so "0 . 5" reads as 0.5 and "1 2" as 12.
    EXPECT_EQ(data.deviceMappings[2].DeadZone, 0.5f);
    EXPECT_EQ(data.deviceMappings[2].Threshold, 12.0f);
}

TEST(VIDMappingDataScript, SyntaxErrorsNameWhatWasMissingOrUnexpected) {
    const std::vector<ErrorCase> cases = {
        {"no mapping", kHeader, "Missing VirtualChannelKeyword, line 5, column 1"},
        {"dead zone alone", withMapping("\tDeadZone = 0;\n", "}\n"),
         "Missing ThresholdKeyword, line 10, column 1"},
        {"threshold first", withMapping("\tThreshold = 1;\n", "}\n"),
         "Unexpected 'T', line 9, column 9"},
        {"terminator after brace", withMapping("}", ";\n"),
         "Unexpected Terminator, line 9, column 2"},
        {"exponent", withMapping("\tDeadZone = 1e-005;\n", "\tThreshold = 1;\n}\n"),
         "Unexpected 'e', line 9, column 21"},
        {"sign", withMapping("\tDeadZone = -0.5;\n", "\tThreshold = 1;\n}\n"),
         "Unexpected '-', line 9, column 20"},
        {"unquoted version", "Time = t;\nDate = d;\nVersion = 1.0;\n",
         "Unexpected Period, line 3, column 12"},
        {"newline in quotes", "Time = \"a\nb\";\n", "Unexpected NewLine, line 1, column 10"},
        {"lower-case keyword", "time = t;\n", "Unexpected 't', line 1, column 1"},
        {"headers out of order", "Date = d;\nTime = t;\n",
         "Unexpected DateKeyword, line 1, column 1"},
        {"open comment", "Time = t; /* /* */\n", "Unexpected eof, line 2, column 1"},
    };
    for (const ErrorCase& c : cases) {
        const auto error = VykScriptTest::syntaxError<VIDMappingDataScript>(c.text);
        EXPECT_EQ(error.firstLine, c.firstLine) << c.what;
        EXPECT_EQ(error.className, "VIDMappingDataScript") << c.what;
        EXPECT_EQ(error.methodName, "Parser") << c.what;
    }
}

// The writer once copied names verbatim and numbers in the stream's general format, so a
// name with a quote or a dead zone of 1e-05 gave a file its own reader refused.
TEST(VIDMappingDataScript, WriterNeverEmitsTextItsReaderRejects) {
    // The strings of a mapping are given as device, channel, axis and virtual channel, then the
    // dead zone and the threshold. The values are picked to be ones that the grammar cannot
    // express as they stand.
    std::vector<VykInput::DeviceMapping> mappings = {
        {"Pad \"Pro\"\r\n2", "X\nAxis", "Full", "Steer\"ing", 1e-5f, 2e7f},
        {"Pad", "Y", "(-)", "Brake", -0.5f, std::numeric_limits<float>::quiet_NaN()},
        {"Pad", "Z", "(+)", "Gas", 0.05f, std::numeric_limits<float>::infinity()},
    };
    VykScript::VIDMappingHeader header{"12:00 \"noon\"", "a\nb", "1.0", "My \"Pad\""};
    const std::string text = VIDMappingDataScript::formatText(header, mappings);
    const VykScript::VIDMappingData data = parseOk(text);
    EXPECT_EQ(data.time, "12:00 noon");
    EXPECT_EQ(data.date, "ab");
    ASSERT_EQ(data.deviceMappings.size(), 3u);
    // Quotes and line breaks are dropped, not replaced by a blank: "Pad", a quoted "Pro", a line
    // break and "2" become "Pad Pro2".
    EXPECT_EQ(data.deviceMappings[0].Device, "Pad Pro2");
    EXPECT_EQ(data.deviceMappings[0].Channel, "XAxis");
    EXPECT_EQ(data.deviceMappings[0].VirtualChannel, "Steering");
    EXPECT_FLOAT_EQ(data.deviceMappings[0].DeadZone, 1e-5f);
    // 2e7 is over the largest number written, so it is cut to 999999.
    EXPECT_EQ(data.deviceMappings[0].Threshold, 999999.0f);
    // The grammar has no minus sign, so a negative dead zone is written as 0. Not-a-number becomes
    // 0 as well.
    EXPECT_EQ(data.deviceMappings[1].DeadZone, 0.0f);
    EXPECT_EQ(data.deviceMappings[1].Threshold, 0.0f);
    EXPECT_FLOAT_EQ(data.deviceMappings[2].DeadZone, 0.05f);
    // What was read back is written as the same text.
    EXPECT_EQ(VIDMappingDataScript::formatText(header, data.deviceMappings), text);
}

TEST(VIDMappingDataScript, WrittenNumbersReadBackToTheSameText) {
    // Includes values around the points where general stream format changes its form: with six
    // digits 0.0001 is still written plainly, but 9.99999e-5 would get an exponent that the reader
    // refuses. 999999.4 lies just above the writer's upper limit.
    const float values[] = {0.0f, 1.0f, 0.1f, 0.3f, 1.0f / 3.0f, 0.05f, 0.0001f, 9.99999e-5f,
                            1.23456e-5f, 123456.7f, 999999.4f, 0.999999f, 7.0f / 9.0f};
    for (float value : values) {
        std::vector<VykInput::DeviceMapping> mappings = {{"D", "C", "Full", "V", value, value}};
        const std::string text = VIDMappingDataScript::formatText({}, mappings);
        const VykScript::VIDMappingData data = parseOk(text);
        ASSERT_EQ(data.deviceMappings.size(), 1u) << value;
        // The text has to be stable, not the float: digits may be lost in the first writing, but a
        // second writing must lose no more.
        EXPECT_EQ(VIDMappingDataScript::formatText({}, data.deviceMappings), text) << value;
        // The tolerance grows with the value, because the number of digits is limited: it is 1e-6
        // at 0 and about 1.23 at 123456.7.
        EXPECT_NEAR(data.deviceMappings[0].DeadZone, value, 1e-6f + value * 1e-5f) << value;
    }
}

TEST(VIDMappingDataScript, StackOverflowOfALongFractionReturnsFalse) {
    const std::string text =
        withMapping("\tDeadZone = 0." + std::string(120, '5') + ";\n", "\tThreshold = 1;\n}\n");
    VIDMappingDataScript script;
    // Capturing has to start before the parse, because the message is printed while it runs. The
    // matching GetCapturedStderr call below ends the capture.
    testing::internal::CaptureStderr();
    // Running out of stack is reported by the return value and a printed line. The column is left
    // out of the comparison, so the test does not depend on the exact depth of the stack.
    EXPECT_FALSE(script.parse(text));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\nParser stack overflow, line 9, column "),
              std::string::npos);
}
