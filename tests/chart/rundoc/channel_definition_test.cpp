// Channel definition texts and errors: unit specifications, display formats and their safety,
// name=value tokens, numbers, and the error messages.
#include "rundoc_test_local.h"

#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_scaling.h"

using namespace RundocTest;

namespace {

// A Calculation channel whose definition is "Calculation: <spec>", compiled by pass A alone.
struct Spec {
    // Holds the channel that the pointer below refers to, so the two have to live together.
    TestDocument doc;
    CRtIo* channel;
    explicit Spec(const std::string& spec) {
        channel = doc.add("c", ("Calculation: " + spec).c_str(), "1");
        // Parses the specification; a malformed one throws here, out of the constructor.
        channel->Compile_A();
    }
    std::string out(double value) {
        std::string text;
        channel->FormatOut(text, value);
        return text;
    }
};

} // namespace

TEST(ChannelDefinition, UnitSpecificationsAndTheirDisplay) {
    struct Case {
        const char* spec;
        double value;
        const char* shown;
        const char* unit;
    };
    // A bare unit has no format and shows nothing. A digital channel is on strictly above 0.5, and
    // its unit is the ON name. The _d and _t forms read the value as seconds: 366 days after the
    // start of 1970 is 2 January 1971, and 3725 is 1 h 2 min 5 s. An unknown letter such as _x
    // gives an empty text. Blanks before the closing bracket stay in the unit, as in "V ".
    const Case cases[] = {
        {"[km/h]", 3.0, "", "km/h"},
        {"[%5.1lf %s,km/h]", 3.25, "  3.2 km/h", "km/h"},
        {" [ (-1, 2.5e1) , %.2f,V ]", 1.0, "1.00", "V "},
        {"[(0,1d2),%g%%,pct]", 50.0, "50%", "pct"},
        {"[?Open:Closed]", 0.6, "Open", "Open"},
        {"[?Open:Closed]", 0.5, "Closed", "Open"},
        {"[%_d,]", 86400.0 * 366, "01/02/71", ""},
        {"[!_t,]", 3725.0, "01:02:05", ""},
        {"[%_x,]", 1.0, "", ""},
    };
    for (const Case& c : cases) {
        // 3.25 is exact in binary, so one decimal is a tie that rounds to the even digit, 3.2.
        Spec spec(c.spec);
        EXPECT_EQ(spec.out(c.value), c.shown) << c.spec;
        EXPECT_EQ(spec.channel->Channel_Unit(), c.unit) << c.spec;
    }
    Spec ranged("[(-1,25),%.2f,V]");
    // The flag tells a range given in the text from a channel without one.
    EXPECT_TRUE(ranged.channel->Flags() & CRtIo::kRange);
    EXPECT_EQ(ranged.channel->RangeMin(), -1.0);
    EXPECT_EQ(ranged.channel->RangeMax(), 25.0);
}

TEST(ChannelDefinition, InvertedDigitalAndEnumerations) {
    Spec digital("[?!On:Off]");
    EXPECT_EQ(digital.channel->Channel_OFF_Name(), "!Off");
    // Inversion swaps the names around the same 0.5 threshold: 0.6 now shows the OFF name and 0.4
    // the ON name. The "!" written before the ON name is shown with the OFF name.
    digital.channel->SetFlags(CRtIo::kInverted);
    EXPECT_EQ(digital.out(0.6), "!Off");
    EXPECT_EQ(digital.out(0.4), "On");

    Spec items("[#Low,Mid,High]");
    EXPECT_EQ(items.channel->Format_EnumCount(), 3);
    // The value is rounded to the nearest index, 1.4 to 1, and held to the list: 7 gives the last
    // item and -3 the first.
    EXPECT_EQ(items.out(1.4), "Mid");
    EXPECT_EQ(items.out(7.0), "High");
    EXPECT_EQ(items.out(-3.0), "Low");
    // Offsets of the items, 16-bit little-endian: 0, 4, 8.
    EXPECT_EQ(items.channel->Channel_Unit(), std::string("\0\0\4\0\10\0", 6));
    // The items are stored in one string, separated by zero bytes, so the length must be given: 3
    // + 1 + 3 + 1 + 4 = 12. The offsets follow from it, with "Mid" at 4 and "High" at 8.
    EXPECT_EQ(items.channel->Channel_CFormat(), std::string("Low\0Mid\0High", 12));

    Spec hidden("[#!A,B]");
    // In an enumeration the "!" remains part of the item's name.
    EXPECT_EQ(hidden.channel->Format_EnumValue(0), "!A");
    EXPECT_EQ(hidden.channel->Format_EnumValue(1), "B");
}

TEST(ChannelDefinition, MalformedSpecificationsRaise59WithTheWholeText) {
    // In turn: no opening bracket, an unclosed range, no closing bracket, a digital without its
    // second name, a format without a comma, a range that is not numeric and a range without a
    // comma.
    for (const char* spec : {"km/h]", "[(0,1,%g,V]", "[(0,1),%g,V", "[?On]", "[%g V]", "[(a,1),%g,V]", "[(0 1),x]"}) {
        TestDocument doc;
        CRtIo* c = doc.add("c", (std::string("Calculation: ") + spec).c_str(), "1");
        CRtIoError error = expectRtError(59, [&] { c->Compile_A(); });
        // The error quotes the specification without the driver prefix, and in full rather than
        // from the point where parsing stopped.
        EXPECT_EQ(error.m_sText, spec);
    }
}

// A display format comes from a file: only a value conversion then a unit conversion may reach
// printf, so a format cannot read arguments that are not there or write through %n.
TEST(ChannelDefinition, DisplayFormatsThatCouldSteerPrintfAreRefused) {
    struct Case {
        const char* format;
        bool safe;
    };
    // A first %s would take the double for a pointer, %*lf reads an extra width argument, %1$lf
    // picks arguments by position and %Lf expects a long double. A format without any conversion
    // passes, as does %%, because neither reads an argument.
    const Case cases[] = {
        {"%lf", true},       {"%-8.3lf %s", true}, {"!-6.1lf", true},   {"%g%% of %s", true},
        {"Speed %e", true},  {"%_d", true},        {"%s", false},       {"%s %lf", false},
        {"%lf %lf", false},  {"%n", false},        {"%lf %n", false},   {"%*lf", false},
        {"%d", false},       {"%x", false},        {"%lf %s %s", false}, {"%1$lf", false},
        {"%Lf", false},      {"%", false},         {"%lf%", false},     {"plain", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRtIo_IsSafeFormat(c.format), c.safe) << c.format;
    }
    TestDocument doc;
    CRtIo* c = doc.add("c", "Calculation: [%s%s%s%s,V]", "1");
    // The check is part of compiling, so such a format is refused before any value is displayed.
    expectRtError(59, [&] { c->Compile_A(); });
}

TEST(ChannelDefinition, TokensKeepParenthesisedCommas) {
    std::string text = "Expr = max(a, b) , Smooth=3, (0=>0,1=>2)";
    std::string name;
    std::string value;
    // Each successful call removes its token from the text, so the next call goes on with the
    // rest. Blanks around the name and the value are dropped.
    ASSERT_EQ(CRtIo::Parse_Token(text, name, value), 1);
    EXPECT_EQ(name, "Expr");
    EXPECT_EQ(value, "max(a, b)");
    ASSERT_EQ(CRtIo::Parse_Token(text, name, value), 1);
    EXPECT_EQ(name, "Smooth");
    EXPECT_EQ(value, "3");
    // The "=" signs here are inside parentheses and do not make a token. The text is left as it
    // was, so a caller can still parse it as a scaling.
    EXPECT_EQ(CRtIo::Parse_Token(text, name, value), 0);
    EXPECT_EQ(text, " (0=>0,1=>2)");
    std::string noName = "=1";
    EXPECT_EQ(CRtIo::Parse_Token(noName, name, value), 0);
    std::string commaFirst = "a,b=1";
    // A comma ends a value, not a name: before the "=" it is simply part of the name.
    ASSERT_EQ(CRtIo::Parse_Token(commaFirst, name, value), 1);
    EXPECT_EQ(name, "a,b");
}

TEST(ChannelDefinition, NumbersAndDefinitionParts) {
    TestDocument doc;
    CRtIo* c = doc.add("c", "Calculation: [V]", "1");
    EXPECT_EQ(c->Parse_Univ_Dword("  0x1F"), 31u);
    // Reading stops at the first character that is no digit; only a text without any leading
    // number is an error.
    EXPECT_EQ(c->Parse_Univ_Dword("12abc"), 12u);
    CRtIoError error = expectRtError(5, [&] { c->Parse_Univ_Dword("  zz"); });
    // The reported text starts after the leading blanks.
    EXPECT_EQ(error.m_sText, "zz");
    EXPECT_EQ(CRtIo::Channel_DefSansDriver("Calculation:   [V]"), "[V]");
    EXPECT_EQ(CRtIo::Channel_DefSansDriver("no colon"), "");

    int channel = 0;
    std::string unit = "V";
    double gain = 0.0;
    double offset = 0.0;
    // Another driver name is no error but a result of 0, which lets a caller try the next name.
    EXPECT_EQ(c->Parse_Channel_Desc("AIN", "  OTHER(1)", channel, unit, gain, offset), 0);
    EXPECT_EQ(c->Parse_Channel_Desc("AIN", " AIN (3) (0=>10,1=>30) ([V]=>[bar])", channel, unit, gain, offset), 1);
    EXPECT_EQ(channel, 3);
    // The points give gain (30 - 10) / (1 - 0) = 20 and offset 10 - 20 * 0 = 10.
    EXPECT_DOUBLE_EQ(gain, 20.0);
    EXPECT_DOUBLE_EQ(offset, 10.0);
    EXPECT_EQ(unit, "bar");
    // The unit is both input and output: the call above left "bar" in it, and the later cases need
    // "V" as the unit to compare with.
    unit = "V";
    // Two points with equal y values would give a gain of 0, which is refused.
    expectRtError(43, [&] { c->Parse_Channel_Desc("AIN", "AIN(1) (0=>5,1=>5)", channel, unit, gain, offset); });
    expectRtError(42, [&] { c->Parse_Channel_Desc("AIN", "AIN(1) junk", channel, unit, gain, offset); });
    expectRtError(45, [&] { c->Parse_Channel_Desc("AIN", "AIN(1) (0=>0,1=>1) ([mV]=>[x])", channel, unit, gain, offset); });
}

// A hardware channel or a transformation without its closing parenthesis was read on from a
// null position (a crash on a typed definition); they are refused as malformed.
TEST(ChannelDefinition, MissingClosingParenthesisIsRefusedNotReadFromNull) {
    TestDocument doc;
    CRtIo* c = doc.add("c", "Calculation: [V]", "1");
    // The table has no length; the zero entry marks its end.
    const CRtIo_GainTable table[] = {{9, 0, 4095, 0.0, 5.0}, {0, 0, 0, 0.0, 0.0}};
    int channel = 0;
    int entry = 0;
    std::string unit = "V";
    double gain = 0.0;
    double offset = 0.0;
    // The first and last calls leave the transformation unclosed, code 42; the middle one leaves
    // the channel itself unclosed, code 5.
    expectRtError(42, [&] { c->Parse_Channel_Desc("AIN", "AIN(1) (0=>10,1=>30", channel, unit, gain, offset); });
    expectRtError(5, [&] { c->Parse_Channel_Gain(table, "Channel(1,0_5[V", channel, entry, unit, gain, offset); });
    expectRtError(42, [&] {
        c->Parse_Channel_Gain(table, "Channel(1,0_5[V]) (0=>1,5=>11", channel, entry, unit, gain, offset);
    });
}

// A 12-bit input with a bipolar 10 V range and a unipolar 5 V range.
TEST(ChannelDefinition, GainFromTheHardwareRangeTableThenTransformationAndRename) {
    TestDocument doc;
    CRtIo* c = doc.add("c", "Calculation: [V]", "1");
    const CRtIo_GainTable table[] = {{7, -2048, 2047, -10.0, 10.0}, {9, 0, 4095, 0.0, 5.0}, {0, 0, 0, 0.0, 0.0}};
    int channel = -1;
    int entry = -1;
    std::string unit = "V";
    double gain = 0.0;
    double offset = 0.0;
    c->Parse_Channel_Gain(table, " Channel(3,-10_10[V])", channel, entry, unit, gain, offset);
    EXPECT_EQ(channel, 3);
    // The entry is the index in the table, not the number in the entry's first field.
    EXPECT_EQ(entry, 0);
    // The range spans 20 V over 2047 - (-2048) = 4095 steps. The offset is therefore slightly
    // above 0, about 0.0024 V, and raw 2047 reads exactly 10 V.
    EXPECT_DOUBLE_EQ(gain, 20.0 / 4095.0);
    EXPECT_DOUBLE_EQ(offset, -10.0 + 2048.0 * 20.0 / 4095.0);  // raw -2048 reads -10 V
    EXPECT_EQ(unit, "V");

    // Volts to bar (0 V = 1 bar, 5 V = 11 bar), then the unit renamed.
    c->Parse_Channel_Gain(table, "Channel(1,0_5[V]) (0=>1,5=>11) ([V]=>[bar]) ignored", channel, entry, unit, gain,
                          offset);
    EXPECT_EQ(entry, 1);
    // The transformation is applied after the hardware scaling: its slope (11 - 1) / (5 - 0) = 2
    // multiplies 5 / 4095, and its value at 0 V becomes the offset. Text after the renamed unit is
    // accepted, whereas junk before the transformation is refused below.
    EXPECT_DOUBLE_EQ(gain, 2.0 * 5.0 / 4095.0);
    EXPECT_DOUBLE_EQ(offset, 1.0);
    EXPECT_DOUBLE_EQ(4095 * gain + offset, 11.0);
    EXPECT_EQ(unit, "bar");

    struct Case {
        const char* text;
        int code;
        const char* errorText;
    };
    const Case cases[] = {
        {"Channel(1,0_5)", 5, "Channel(1,0_5)"},
        {"Channel(1,0_5[mV])", 40, "V"},              // not the native unit
        {"Channel(1,0_2.5[V])", 41, ""},             // no such range
        {"Channel(1,0_0[V])", 41, ""},               // the end entry is no range
        {"Channel(1,0_5[V]) junk", 42, ""},
        {"Channel(1,0_5[V]) (1=>2,1=>3)", 43, ""},
        {"Channel(1,0_5[V]) (0=>0,1=>1) [V]", 44, "[V]"},
        {"Channel(1,0_5[V]) (0=>0,1=>1) ([mV]=>[x])", 45, "V"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // Starts each case from the native unit, since the calls can change it.
        unit = "V";
        CRtIoError error = expectRtError(k.code, [&] { c->Parse_Channel_Gain(table, k.text, channel, entry, unit, gain, offset); });
        // Where units disagree, codes 40 and 45 report the expected unit, not the one found in the
        // text.
        EXPECT_EQ(error.m_sText, k.errorText);
    }
}

TEST(ChannelErrors, MessagesWithAndWithoutAChannel) {
    // Without a channel, the name and driver are left empty and the channel number is 0.
    EXPECT_EQ(CRtIoError(17, nullptr, "").Description(), " (0): Channel Name Cannot Be Empty");
    EXPECT_EQ(CRtIoError(77, nullptr, "").Description(), "Undefined Error Code 77");
    // Code 71 passes its text through, so a "%s" in it must not be treated as a format.
    EXPECT_EQ(CRtIoError(71, nullptr, "as it is %s").Description(), "as it is %s");
    EXPECT_EQ(CRtIoError(0, nullptr, "").Description(), ": No Error");
    EXPECT_EQ(CRtIoError(76, nullptr, "COM3").Description(), "Could not open serial port COM3");
    EXPECT_EQ(CRtIoError(26, nullptr, "").Description(),
              " (0): Cannot Reomve Channel While Data Acquisition Takes Place");
    EXPECT_EQ(CRtIoError(35, nullptr, "x").Description(), "Start/Stop Expression Error: x");

    TestDocument doc;
    CRtIo* c = doc.add("Speed", "Calculation: [km/h]", "1");
    EXPECT_EQ(CRtIoError(0, c, "").Description(), "Calculation: No Error");
    EXPECT_EQ(CRtIoError(31, c, "Derivative").Description(),
              "Speed Calculation(0) Derivative: Driver Mismatch While Reading Saved File");
    EXPECT_EQ(CRtIoError(7, c, "").Description(), "Speed Calculation(0): Requested Period is Too Short: \"Calculation: [km/h]\"");
    EXPECT_EQ(CRtIoError(34, c, "").Description(),
              "Cannot Time Access Channel Speed in Start/Stop Expression.\nOnly Direct Calls: Speed(arguments) are supported.");
}

// The viewer describes an error after the operation that raised it; by then a failed
// redefinition may have deleted the channel the error names.
TEST(ChannelErrors, DescribingAfterTheChannelIsGoneUsesTheCopiedTexts) {
    // Declared outside the block because it has to outlive both the channel and the document.
    CRtIoError error;
    {
        TestDocument doc;
        CRtIo* c = doc.add("Temp", "Calculation: [C]", "1");
        error = CRtIoError(20, c, "");
        // Removes the channel that the error was built from, so Description has to work from
        // copies.
        doc.Op_RemoveAt(0);
    }
    EXPECT_EQ(error.Description(), "Temp Calculation(0): Default Expression Too Long");
}

// The scaling text of a definition: read with blanks before its "(" and before its numbers, refused without four numbers and the ")", and written with six significant digits, the
// unit part after the given separator.
TEST(ChannelScaling, ReadsAndWritesTheTwoPointText) {
    struct ReadCase {
        const char* text;
        std::size_t used;
        CRtScaling points;
    } reads[] = {{"(0=>0,4095=>100) [V]", 16, {0, 0, 4095, 100}},
                 {"  ( 1=>-2.5,3e2=> 7)x", 20, {1, -2.5, 300, 7}},
                 {"(0=>0,1=>1", 0, {}},
                 {"(0=>0,1)", 0, {}},
                 {"[V]", 0, {}}};
    for (const ReadCase& c : reads) {
        CRtScaling s;
        // The result is the number of characters read, up to and including the ")": 16 in the
        // first text, with the unit left for the caller. 0 means refused, and the points are then
        // not compared.
        EXPECT_EQ(CRtScaling::Read(c.text, s), c.used) << c.text;
        if (c.used != 0) {
            EXPECT_EQ(s.x1, c.points.x1) << c.text;
            EXPECT_EQ(s.y1, c.points.y1) << c.text;
            EXPECT_EQ(s.x2, c.points.x2) << c.text;
            EXPECT_EQ(s.y2, c.points.y2) << c.text;
        }
    }
    // 0.1 + 0.2 is slightly more than 0.3 in binary; six digits hide the difference.
    const CRtScaling s{0.0, 0.1 + 0.2, 4095.0, 1234567.0};
    EXPECT_EQ(s.Text(), "(0=>0.3,4095=>1.23457e+06)");
    EXPECT_EQ(s.TextWithUnit(" ", -5, 10.5, "%6.1lf", "psi"), "(0=>0.3,4095=>1.23457e+06) [(-5,10.5),%6.1lf,psi]");
    // A default scaling is the identity, 0 to 0 and 1 to 1. The width is the digits before the
    // point, plus the decimals, plus one for the point: 3 + 2 + 1 = 6.
    EXPECT_EQ(CRtScaling{}.TextWithUnit("", 0, 1, CRtScaling::PageFormat(true, 3, 2), "V"), "(0=>0,1=>1)[(0,1),!-6.2lf,V]");
    // The first argument chooses between "!" and "%" as the leading sign. The point is counted
    // even with no decimals: 4 + 0 + 1 = 5.
    EXPECT_EQ(CRtScaling::PageFormat(false, 4, 0), "%-5.0lf");
}
