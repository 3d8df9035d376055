/*
 * Tests the serial port class, the CCP command layer and the run-data upload built on them. Error
 * texts and frame building are checked without a device, while the other tests talk to a fake
 * device or adaptor through a real port path. Those set short timeouts, open the link and run one
 * operation, then compare the error code, the link's state and the commands the fake recorded.
 * What the fake adaptor recorded is read under its lock.
 */
#include "chart/rundoc/ccan_ccp.h"
#include "chart/rundoc/serial.h"

#include "chart/rundoc/fake_can_adaptor.h"

#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

// Captures std::cout for the life of the object.
class CoutCapture {
public:
    CoutCapture() : m_Old(std::cout.rdbuf(m_Text.rdbuf())) {}
    // The old buffer goes back before m_Text is destroyed, so std::cout never refers to a dead
    // stream.
    ~CoutCapture() { std::cout.rdbuf(m_Old); }
    std::string Text() const { return m_Text.str(); }

private:
    // Must stay declared before m_Old, whose initialiser already uses this stream's buffer.
    std::ostringstream m_Text;
    std::streambuf* m_Old;
};

// Short limits let the cases with a silent or faulty device end soon. The tests assign them before
// the Open that has to succeed.
VykPlatform::SerialTimeouts quick() {
    VykPlatform::SerialTimeouts t;
    t.readInterval = 200;
    t.readMultiplier = 0;
    t.readConstant = 300;
    t.writeMultiplier = 10;
    t.writeConstant = 100;
    return t;
}

} // namespace

TEST(SerialTest, ErrorsDescribeThemselves) {
    struct {
        int code;
        const char* detail;
        const char* text;
    } cases[] = {
        {2, "", "Cannot open serial port: COM3"},
        {6, "", "Protocol Error: COM3\nMake sure you have the right type device connected!"},
        {19, "", "Checksum error on COM3\n"},
        {21, "busy", "Device connected to COM3 returned error:\nbusy"},
        {22, "Lost", "Lost while communicating through COM3"},
        {23, "", "Unknown Error 23"},
        {-1, "", "Unknown Error -1"},
    };
    // Some texts use the port name, some the detail, and code 21 both. Codes without a text of
    // their own, negative ones included, fall back to the number.
    for (const auto& c : cases) {
        EXPECT_EQ(CSerial_Error(c.code, "COM3", c.detail).Description(), c.text) << c.code;
    }
    // Set directly before the construction, because library calls in between may change errno.
    errno = ENOENT;
    CSerial_Error os(1, "COM3", "");
    EXPECT_FALSE(os.m_sDetail.empty()) << "code 1 carries the system's text";
}

TEST(SerialTest, OpenMissingPortRaisesTwoAndSilentDeviceTen) {
    CSerial serial;
    try {
        serial.Open("/dev/no-such-port-vyk", 9600, 8, 0, 0);
        FAIL();
    } catch (const CSerial_Error& e) {
        EXPECT_EQ(e.m_Code, 2);
        EXPECT_EQ(e.Description(), "Cannot open serial port: /dev/no-such-port-vyk");
    }
    VykTest::PtyDevice device;
    serial.m_Timeouts = quick();
    serial.Open(device.Path(), 38400, 8, 0, 0);
    try {
        serial.ReadByte();
        FAIL();
    } catch (const CSerial_Error& e) {
        EXPECT_EQ(e.m_Code, 10);
    }
    // The wrong answer is already waiting when the command is sent. Command expects 0x06, reads
    // 0x15 and raises 6; discarding pending input first would lose this byte and change the
    // outcome.
    device.WriteByte(0x15);
    try {
        serial.Command(0x8F, 0x06);
        FAIL();
    } catch (const CSerial_Error& e) {
        EXPECT_EQ(e.m_Code, 6);
    }
    // The command byte went out although its answer was refused.
    EXPECT_EQ(device.ReadByte(), 0x8F);
    serial.Close();
    // A second Close must be harmless.
    serial.Close();
}

TEST(CcpLinkTest, FramesAndCounter) {
    // Stubs both transport steps, so frames can be built and inspected without a port.
    struct Probe : CCAN_CCP {
        int SendCommand() override { return 0; }
        int ReceiveReply() override { return 0; }
    } probe;
    // 256 commands use each value of the one-byte counter once, so the next command starts over.
    for (int i = 0; i < 256; ++i) {
        probe.StartCommand(0x40);
    }
    probe.StartCommand(0x40);
    EXPECT_EQ(probe.m_Command[1], 0) << "the 257th command's counter wraps to 0";
    // Arguments start at byte 2, low byte first: the long fills bytes 2-5 and the word 6-7. The
    // eight-byte frame is then full, and one more byte raises 0x1003.
    probe.PutLong(0x11223344);
    probe.PutWord(0x5566);
    EXPECT_EQ(probe.m_Command[2], 0x44);
    EXPECT_EQ(probe.m_Command[5], 0x11);
    EXPECT_EQ(probe.m_Command[6], 0x66);
    try {
        probe.PutByte(1);
        FAIL();
    } catch (const CCAN_CCP_Error& e) {
        EXPECT_EQ(e.m_Code, 0x1003);
    }
}

TEST(CcpLinkTest, ErrorTexts) {
    struct {
        int code;
        const char* text;
    } cases[] = {{0x33, "Access denied"},
                 {0x62, "DEVPID Parameter not defined"},
                 {0x1006, "Maximum number of transmission retries has been reached"},
                 {0x2000, "Cannot open serial port COM2"},
                 {0x1234, "Unknown error 0x1234"}};
    for (const auto& c : cases) {
        // Codes from 0x2000 up are given the port name, which their text includes.
        EXPECT_EQ(CCAN_CCP_Error(c.code, c.code >= 0x2000 ? "COM2" : "").Description(), c.text);
    }
}

// The transaction's retry limits against an adaptor that misbehaves one way each.
TEST(CcpLinkTest, RetryLimitsOfOneTransaction) {
    struct {
        const char* fault;
        int code;
        int sends;  // envelopes the adaptor saw
    } cases[] = {{"reject", 0x1006, 24}, {"kind", 0x1000, 4}, {"error", 0x33, 4}, {"counter", 0x1001, 4}};
    for (const auto& c : cases) {
        VykTest::FakeCanAdaptor adaptor;
        std::string fault = c.fault;
        adaptor.m_RejectAll = fault == "reject";
        adaptor.m_ReplyKind = fault == "kind" ? 0xFE : 0xFF;
        adaptor.m_DeviceError = fault == "error" ? 0x33 : 0;
        adaptor.m_CounterShift = fault == "counter" ? -1 : 0;
        CCAN_CCP_Serial link;
        link.m_Timeouts = quick();
        link.Open(adaptor.Path(), 38400, 8, 0, 0);
        try {
            link.Connect(7);
            // Unlike FAIL, this does not leave the function, so the remaining faults are still
            // tried.
            ADD_FAILURE() << c.fault;
        } catch (const CCAN_CCP_Error& e) {
            EXPECT_EQ(e.m_Code, c.code) << c.fault;
        }
        std::lock_guard<std::mutex> guard(adaptor.m_Lock);
        // A rejected envelope is repeated far more often, 24 sends, than an exchange that got a
        // wrong or failing reply, which ends after 4.
        EXPECT_EQ(adaptor.m_Sends, c.sends) << c.fault;
        // A failed Connect must not leave a station recorded.
        EXPECT_EQ(link.m_Station, 0u);
    }
}

TEST(CcpLinkTest, ConnectUploadAndQuietDisconnect) {
    VykTest::FakeCanAdaptor adaptor;
    VykTest::FakeCanAdaptor::Device d;
    d.longId = 1001;
    for (int i = 0; i < 52; ++i) {
        // Each byte equals its offset, so a piece stored in the wrong place would show up.
        d.table.push_back(static_cast<std::uint8_t>(i));
    }
    adaptor.m_Devices.push_back(d);
    CoutCapture out;
    CCAN_CCP_Serial link;
    link.m_Timeouts = quick();
    link.Open(adaptor.Path(), 38400, 8, 0, 0);
    link.Connect(1001);
    EXPECT_EQ(link.m_Station, 1001u);
    std::uint8_t block[52] = {};
    link.ReadMemory(0, 0, block, 52);
    EXPECT_EQ(block[51], 51);
    // The transfer address moves on with the data: 0 + 52.
    EXPECT_EQ(link.m_Mta, 52u);
    link.Disconnect(1001);
    // The station is already disconnected, so this must send nothing; the count of 14 depends on
    // it.
    link.QuietDisconnect();
    std::lock_guard<std::mutex> guard(adaptor.m_Lock);
    // connect, set address, ten 5-byte uploads and one of 2, disconnect: nothing after it.
    ASSERT_EQ(adaptor.m_Commands.size(), 14u);
    EXPECT_EQ(adaptor.m_Commands[0][0], 0x40);
    // 1001 is 0x3E9, so the low byte 0xE9 comes first.
    EXPECT_EQ(adaptor.m_Commands[0][2], 1001 & 0xFF);
    EXPECT_EQ(adaptor.m_Commands[1][0], 0x02);
    EXPECT_EQ(adaptor.m_Commands[12][2], 2) << "the last piece takes the rest";
    EXPECT_EQ(adaptor.m_Commands[13][0], 0x07);
    EXPECT_EQ(adaptor.m_Commands[13][2], 0x01);
    std::string log = out.Text();
    // Progress is logged once, at 50 bytes; the final 2 bytes add nothing.
    EXPECT_EQ(log, "\n        Read 50 bytes\v");
}

namespace {

// A run-data table in the device's order: type, byte order, exponent, rate and count high first.
std::vector<std::uint8_t> runTable(int order, int exponent, unsigned rate, unsigned count) {
    // The casts are required, since braces do not allow narrowing from int. An exponent of -1 is
    // stored as 0xFF.
    return {2,
            static_cast<std::uint8_t>(order),
            static_cast<std::uint8_t>(exponent),
            static_cast<std::uint8_t>(rate >> 8),
            static_cast<std::uint8_t>(rate),
            static_cast<std::uint8_t>(count >> 24),
            static_cast<std::uint8_t>(count >> 16),
            static_cast<std::uint8_t>(count >> 8),
            static_cast<std::uint8_t>(count)};
}

} // namespace

TEST(CcpLinkTest, RunDataUploadReadsSamplesInTheirByteOrder) {
    VykTest::FakeCanAdaptor adaptor;
    VykTest::FakeCanAdaptor::Device d;
    d.longId = 5;
    d.table = runTable(1, -1, 100, 3);
    // Order 1 means high byte first: FF FE is -2 and 00 10 is 16. The exponent -1 multiplies by
    // 0.1, giving -0.2 and 1.6.
    d.samples = {0xFF, 0xFE, 0x00, 0x10, 0x12, 0x34};
    adaptor.m_Devices.push_back(d);
    CoutCapture out;
    CZbusCan link;
    link.m_Timeouts = quick();
    link.Open(adaptor.Path(), 38400, 8, 0, 0);
    // The upload connects by itself, and -1 sets no time limit.
    link.UploadRunData(5, -1);
    EXPECT_EQ(link.SampleCount(), 3u);
    EXPECT_EQ(link.SampleRate(), 100u);
    EXPECT_EQ(link.BytesPerSample(), 2);
    EXPECT_DOUBLE_EQ(link.SampleValue(0), -0.2);
    EXPECT_DOUBLE_EQ(link.SampleValue(1), 1.6);
    EXPECT_DOUBLE_EQ(link.SampleValue(2), 0x1234 * 0.1);
    EXPECT_EQ(link.m_Station, 0u) << "the upload disconnects at its end";
    EXPECT_NE(out.Text().find("Sample Count = 3\n"), std::string::npos);
}

TEST(CcpLinkTest, RunDataLimitsAndRefusals) {
    struct {
        const char* name;
        std::uint8_t type;
        int length;
        unsigned count;
        double maxSeconds;
        int code;        // 0: succeeds
        unsigned total;  // samples taken
    } cases[] = {
        {"limited", 1, -1, 1000, 2.0, 0, 200},
        {"type 2", 2, -1, 10, -1, 0x1008, 0},
        {"short table", 1, 8, 10, -1, 0x1009, 0},
        {"no run data", 0, 0, 10, -1, 0, 0},
        // A count whose byte size passes 2^31 (and any logger's memory) is refused before a
        // buffer is sized from it.
        {"huge count", 1, -1, 0x80000001u, -1, 0x1009, 0},
    };
    // At 100 samples per second, 2.0 seconds end the first upload after 200 of 1000 samples, the
    // 400 bytes the device holds. A length of 8 is one short of the nine bytes from runTable. For
    // the huge count, 0x80000001 * 2 is 0x100000002, which 32-bit arithmetic would cut to 2 and
    // let pass.
    for (const auto& c : cases) {
        VykTest::FakeCanAdaptor adaptor;
        VykTest::FakeCanAdaptor::Device d;
        d.longId = 9;
        d.table = runTable(0, 0, 100, c.count);
        d.samples.assign(400, 0);
        d.formatType = c.type;
        d.tableLength = c.length;
        adaptor.m_Devices.push_back(d);
        CoutCapture out;
        CZbusCan link;
        link.m_Timeouts = quick();
        link.Open(adaptor.Path(), 38400, 8, 0, 0);
        try {
            link.UploadRunData(9, c.maxSeconds);
            // Reached only if nothing was thrown, so it fails for each case that expects a code.
            EXPECT_EQ(c.code, 0) << c.name;
        } catch (const CCAN_CCP_Error& e) {
            EXPECT_EQ(e.m_Code, c.code) << c.name;
        }
        EXPECT_EQ(link.SampleTotal(), c.total) << c.name;
        EXPECT_LE(link.m_Samples.size(), CZbusCan::kMaxUploadBytes) << c.name;
    }
}
