/*
 * Tests how a parameter table compiled from template text turns parameter values into 32-bit
 * device words and back. The fixture holds the table, its value strings and the binding between
 * them, and redirects std::cout so that logged traffic can be checked. A test compiles a template
 * first, which also fills in the defaults, and then encodes or decodes words by parameter name.
 * The last test moves a whole table through a fake adaptor, for which the link has to be opened
 * first.
 */
#include "chart/rundoc/candev_par_table.h"

#include "chart/rundoc/fake_can_adaptor.h"

#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

class CanWordsTest : public ::testing::Test {
protected:
    void SetUp() override { m_Old = std::cout.rdbuf(m_Log.rdbuf()); }
    // Must run before m_Log is destroyed, or std::cout would keep pointing at a dead buffer.
    void TearDown() override { std::cout.rdbuf(m_Old); }

    void Compile(const std::string& text) {
        m_Table.Template_Compile(text.c_str());
        m_Binding = std::make_unique<CANDEV_ValueBinding>(m_Table, m_Values);
        m_Table.Values_Default();
    }
    // Starts from a zero word, so the result shows just this call's contribution; tests OR the
    // results of fields that share a word. The flags are dropped.
    std::uint32_t Encode(const char* name) {
        std::uint32_t word = 0;
        int flags = 0;
        m_Table.Word_Encode(name, word, flags);
        return word;
    }

    std::ostringstream m_Log;
    std::streambuf* m_Old = nullptr;
    CANDEV_ParTable m_Table;
    std::vector<std::string> m_Values;
    // Declared after the table and the values it is built on, so it is destroyed before them.
    std::unique_ptr<CANDEV_ValueBinding> m_Binding;
};

// The scaling points are valid, but LOW is 10 and HIGH is 5, so the limit group is out of order
// from the start; GroupFaultsAreReported relies on that.
const char* const kScaling =
    "TYPE=2 [XMIN] PARCODE=SCALE_XMIN DEVPID=5 OFFSET=0 DEFAULT=0 "
    "[XMAX] PARCODE=SCALE_XMAX DEVPID=5 OFFSET=8 DEFAULT=100 "
    "[YMIN] PARCODE=SCALE_YMIN DEVPID=6 DEFAULT=0 "
    "[YMAX] PARCODE=SCALE_YMAX DEFAULT=1000 "
    "[MIN] PARCODE=SCALE_MIN DEFAULT=0 "
    "[MAX] PARCODE=SCALE_MAX DEFAULT=10000 "
    "[LOW] PARCODE=LIMIT_LOW DEVPID=7 DEFAULT=10 "
    "[HIGH] PARCODE=LIMIT_HIGH DEVPID=7 OFFSET=16 DEFAULT=5 "
    "[LEXP] PARCODE=LIMIT_EXP DEVPID=8 DEFAULT=0 ";

} // namespace

TEST_F(CanWordsTest, ScalingGroupEncodesExponentOffsetAndGain) {
    Compile(kScaling);
    int x = m_Table.Param_Index("XMIN");
    std::int8_t e;
    std::int16_t o;
    std::int32_t g;
    // The slope is (1000 - 0) / (100 - 0) = 10, and the gain has 16 fraction bits: 10 * 65536 =
    // 655360. MAX = 10000 fits 16 signed bits, so the exponent stays 0.
    m_Table.Scale_Encode(x, e, o, g);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(o, 0);
    EXPECT_EQ(g, 655360);
    // Decoding what was just encoded changes nothing.
    std::vector<std::string> before = m_Values;
    m_Table.Scale_Decode(x, e, o, g);
    EXPECT_EQ(m_Values, before);

    // 100000 does not fit 16 signed bits. One decimal step brings it to 10000, so the exponent
    // becomes 1 and the gain drops from 10 to 1, which is 65536.
    m_Table.Value_SetText("MAX", "100000");
    m_Table.Scale_Encode(x, e, o, g);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(g, 65536);
    EXPECT_EQ(o, 0);
    // Exponent in bits 0-7 and offset in 8-23 of word 5.
    EXPECT_EQ(Encode("XMIN") | Encode("XMAX"), 0x00000001u);
    EXPECT_EQ(Encode("YMIN"), 65536u);

    // A decoded group from other numbers rewrites the six points.
    m_Table.Scale_Decode(x, 0, 5, 131072);
    // The gain is 131072 / 65536 = 2, so y = 2x + 5: x = 1 gives YMAX = 7. MIN is the value at raw
    // -32768: 2 * -32768 + 5 = -65531.
    EXPECT_EQ(m_Table.Value_GetText("XMIN", ""), "0");
    EXPECT_EQ(m_Table.Value_GetText("XMAX", ""), "1");
    EXPECT_EQ(m_Table.Value_GetText("YMAX", ""), "7");
    EXPECT_EQ(m_Table.Value_GetText("MIN", ""), "-65531");
}

TEST_F(CanWordsTest, GroupFaultsAreReported) {
    Compile(kScaling);
    try {
        Encode("LOW");
        // FAIL returns from the test instead of throwing, so the catch cannot swallow it.
        FAIL();
    } catch (const CANDEV_Error& e) {
        EXPECT_EQ(e.m_Code, 19);
        EXPECT_EQ(e.m_sText1, "LOW");
    }
    // Values that never normalise are refused, not looped on.
    m_Table.Value_SetText("MAX", "inf");
    try {
        Encode("XMIN");
        FAIL();
    } catch (const CANDEV_Error& e) {
        EXPECT_EQ(e.m_Code, 19);
    }
    CANDEV_ParTable lone;
    // Just two of the scaling points are defined, so the group is incomplete and code 18 names the
    // parameter being encoded.
    lone.Template_Compile("TYPE=2 [X] PARCODE=SCALE_XMIN DEVPID=1 [Y] PARCODE=SCALE_XMAX DEVPID=1 OFFSET=8");
    std::vector<std::string> values;
    CANDEV_ValueBinding bind(lone, values);
    try {
        std::uint32_t word = 0;
        int flags = 0;
        lone.Word_Encode("X", word, flags);
        FAIL();
    } catch (const CANDEV_Error& e) {
        EXPECT_EQ(e.m_Code, 18);
        EXPECT_EQ(e.m_sText1, "X");
    }
}

TEST_F(CanWordsTest, SwordExpKeepsMantissaAndExponentApart) {
    // Zero has its own form: mantissa 0 with the exponent byte 0x81, which is -127.
    EXPECT_EQ(CANDEV_ParTable::SwordExp_Encode(0.0), 0x810000u);
    EXPECT_EQ(CANDEV_ParTable::SwordExp_Decode(0x810000u), 0.0);
    std::uint32_t f = CANDEV_ParTable::SwordExp_Encode(1.5);
    EXPECT_EQ(f & 0xFFFF, 15000u);
    EXPECT_EQ(static_cast<std::int8_t>(f >> 16), -4);
    // A negative mantissa must not borrow from the exponent.
    std::uint32_t n = CANDEV_ParTable::SwordExp_Encode(-1.5);
    // -15000 is 0xC568 in 16 bits; sign-extended to 32 bits and combined unmasked, its upper ones
    // would overwrite the exponent byte.
    EXPECT_EQ(static_cast<std::int16_t>(n & 0xFFFF), -15000);
    EXPECT_EQ(static_cast<std::int8_t>(n >> 16), -4);
    EXPECT_NEAR(CANDEV_ParTable::SwordExp_Decode(n), -1.5, 1e-12);
    // This needs a power of ten near 196, which a signed byte cannot hold, and it comes out as the
    // word for zero.
    EXPECT_EQ(CANDEV_ParTable::SwordExp_Encode(1e200), 0x810000u);
}

TEST_F(CanWordsTest, FieldsEncodeAndDecode) {
    Compile("TYPE=2 [S] PARCODE=SWORD DEVPID=1 DEFAULT=-1 "
            "[W] PARCODE=WORD DEVPID=2 SCALE_A=2 DEFAULT=617 "
            "[F] PARCODE=FOUR_CHARS DEVPID=3 DEFAULT=AB "
            "[B] PARCODE=BIT DEVPID=4 OFFSET=3 UNIT=(off,on) DEFAULT=on "
            "[C] PARCODE=BYTE DEVPID=4 OFFSET=8 MAX=200 DEFAULT=300 "
            "[Z] PARCODE=WORD DEVPID=9 SCALE_A=0 DEFAULT=5");
    EXPECT_EQ(Encode("S"), 0x0000FFFFu) << "a SWORD of -1 sets only bits 0-15";
    // SCALE_A multiplies on encoding, 617 * 2 = 1234, and divides on decoding.
    EXPECT_EQ(Encode("W"), 1234u);
    // The first character goes into the lowest byte, and a short text is padded with blanks
    // (0x20).
    EXPECT_EQ(Encode("F"), 0x20204241u);
    EXPECT_EQ(Encode("B") | Encode("C"), (1u << 3) | (200u << 8)) << "values held to MAX";

    int flags = 0;
    m_Table.Word_Decode("W", 1234, flags);
    EXPECT_EQ(m_Table.Value_GetText("W", ""), "617");
    // The present text decides the notation of the decoded one: after a leading x the value is
    // written in hex, and 617 is x269.
    m_Table.Value_SetText("W", "x0");
    m_Table.Word_Decode("W", 1234, flags);
    EXPECT_EQ(m_Table.Value_GetText("W", ""), "x269");
    m_Table.Word_Decode("F", 0x00434241u, flags);
    EXPECT_EQ(m_Table.Value_GetText("F", ""), "ABC");
    m_Table.Word_Decode("B", 0, flags);
    EXPECT_EQ(m_Table.Value_GetText("B", ""), "off");
}

// A word whose scale factor is 0 has no inverse: decoding keeps the value instead of writing
// the infinity or NaN a division by 0 gives.
TEST_F(CanWordsTest, DecodeWithScaleZeroKeepsValueInsteadOfDividingByZero) {
    Compile("TYPE=2 [Z] PARCODE=WORD DEVPID=9 SCALE_A=0 DEFAULT=5");
    int flags = 0;
    m_Table.Word_Decode("Z", 77, flags);
    EXPECT_EQ(m_Table.Value_GetText("Z", ""), "5");
}

TEST_F(CanWordsTest, SendAndReadWholeTableOverTheLink) {
    VykTest::FakeCanAdaptor adaptor;
    VykTest::FakeCanAdaptor::Device d;
    d.longId = 4660;
    // The device has no word 6, so it refuses the Extra parameter.
    d.words = {{3, 0}, {4, 0}, {5, 0xAABBCCDD}};
    adaptor.m_Devices.push_back(d);
    Compile("TYPE=2 [_CONNECT] PARCODE=DWORD DEVPID=x8040 DEFAULT=4660 "
            "[Rate] PARCODE=WORD DEVPID=3 DEFAULT=100 "
            "[Gain] PARCODE=BYTE DEVPID=4 DEFAULT=7 [Mode] PARCODE=BYTE DEVPID=4 OFFSET=8 DEFAULT=2 "
            "[Serial] PARCODE=DWORD DEVPID=5 SEND_TYPE=RO DEFAULT=0 "
            "[Extra] PARCODE=WORD DEVPID=6 IGNORE_UNKNOWN=TRUE DEFAULT=1 "
            "[Delay] PARCODE=WORD DEVPID=xFFFE DEFAULT=0");
    VykPlatform::SerialTimeouts quick;
    quick.readInterval = 200;
    quick.readConstant = 300;
    m_Table.Link().m_Timeouts = quick;
    m_Table.Link().Open(adaptor.Path(), 38400, 8, 0, 0);
    m_Table.Send_All();
    {
        std::lock_guard<std::mutex> guard(adaptor.m_Lock);
        EXPECT_EQ(adaptor.m_Devices[0].words[3], 100u);
        EXPECT_EQ(adaptor.m_Devices[0].words[4], 7u | 2u << 8) << "one word for both fields";
        EXPECT_EQ(adaptor.m_Devices[0].words[5], 0xAABBCCDDu) << "a read-only word is not sent";
        // connect, words 3 and 4, and word 6 four times (the device's refusal repeats the
        // transaction; then it is ignored).
        EXPECT_EQ(adaptor.m_Commands.size(), 7u);
        adaptor.m_Devices[0].words[4] = 9u | 3u << 8;
    }
    // The log prints the bytes low first, so word 4, 0x0207, appears as 07 02 00 00.
    EXPECT_NE(m_Log.str().find("\t00004:  0004  07 02 00 00 \n\n"), std::string::npos);
    m_Table.Read_All();
    EXPECT_EQ(m_Table.Value_GetText("Gain", ""), "9");
    EXPECT_EQ(m_Table.Value_GetText("Mode", ""), "3");
    // 0xAABBCCDD is 2864434397, and the value text keeps six significant digits.
    EXPECT_EQ(m_Table.Value_GetText("Serial", ""), "2.86443e+09");
    m_Table.Link().QuietDisconnect();
    m_Table.Link().Close();
}
