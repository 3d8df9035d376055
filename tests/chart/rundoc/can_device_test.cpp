/*
 * Tests CAN channels from definition to bus: a definition is compiled against a template, and the
 * result is sent to, read from or uploaded from a fake adaptor that stands at the path in
 * CRt::m_sSerialDevice. The fixture supplies two templates, routes message boxes to the test
 * document and copies the communication log into m_Log, where the checks look. Templates, aliases,
 * message host and log observer are static state, so the fixture sets them up afresh for each
 * test. Gang calls work on the whole document, while the page calls at the end work on one table
 * and a bound list of values.
 */
#include "chart/dialogs/streambufs.h"
#include "chart/rundoc/library_folder.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/rt_parms.h"
#include "chart/rundoc/telem_dialogs.h"

#include "chart/rundoc/fake_can_adaptor.h"
#include "chart/rundoc/rundoc_test_local.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

using RundocTest::TestDocument;
using RundocTest::expectRtError;

namespace {

// _RAM_SIZE and Logger_Sample_Rate share device word 2: the first fills the low 16 bits and the
// second, with OFFSET=16, the high 16 bits. _CANID is device word 1. The send and read tests below
// rely on this packing.
const char* const kSensor =
    "TYPE=5\nHELP=\"Test sensor\"\n"
    "[_NAME] PARCODE=STRING DEFAULT=\"Sensor\"\n"
    "[_CONNECT4_COMMAND] PARCODE=DWORD DEVPID=x8040 DEFAULT=0\n"
    "[_CANID] PARCODE=WORD DEVPID=1 DEFAULT=0\n"
    "[_RAM_SIZE] PARCODE=WORD DEVPID=2 DEFAULT=0\n"
    "[Logger_Sample_Rate] PARCODE=WORD DEVPID=2 OFFSET=16 DEFAULT=0\n"
    "[_SECSTOREC] PARCODE=STRING DEFAULT=-1\n"
    "[_X_MIN] PARCODE=STRING DEFAULT=0\n[_X_MAX] PARCODE=STRING DEFAULT=1\n"
    "[_Y_MIN] PARCODE=STRING DEFAULT=0\n[_Y_MAX] PARCODE=STRING DEFAULT=1\n"
    "[_SMOOTH] PARCODE=STRING DEFAULT=1\n[_SORT_PRTY] PARCODE=STRING DEFAULT=100\n"
    "[_DIGITS_BEFORE] PARCODE=STRING DEFAULT=3\n[_DIGITS_AFTER] PARCODE=STRING DEFAULT=3\n"
    "[_DO_NOT_DISP] PARCODE=STRING DEFAULT=0\n[_UNIT] PARCODE=STRING DEFAULT=\"bar\"\n"
    "[_SENSOR_TYPE] PARCODE=STRING DEFAULT=-1\n"
    "{Fast=2} _UNIT=\"psi\"\n";

// Has a type number of its own, 6, so that lookup by type can be told apart from the sensor's 5.
const char* const kTelem =
    "TYPE=6\nHELP=\"Telemetering unit\"\n"
    "[_NAME] PARCODE=STRING DEFAULT=\"Telem\"\n"
    "[_CONNECT4_COMMAND] PARCODE=DWORD DEFAULT=0\n"
    "[_CANID] PARCODE=WORD DEFAULT=0\n"
    "[_RT_PORT] PARCODE=STRING DEFAULT=\"\"\n[_RT_BAUD] PARCODE=STRING DEFAULT=115200\n"
    "[_RT_SAMPLE_RATE] PARCODE=STRING DEFAULT=20\n"
    "[_RT_CHANNEL_0] PARCODE=STRING DEFAULT=x12\n[_RT_CHANNEL_1] PARCODE=STRING DEFAULT=-1\n"
    "[_SMOOTH] PARCODE=STRING DEFAULT=1\n"
    "[_X_MIN] PARCODE=STRING DEFAULT=0\n[_X_MAX] PARCODE=STRING DEFAULT=1\n"
    "[_Y_MIN] PARCODE=STRING DEFAULT=0\n[_Y_MAX] PARCODE=STRING DEFAULT=1\n";

// A library folder of its own with the test templates, and the cache emptied around each test.
class CanDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("vyk_can_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder / "CAN");
        write("CAN/Sensor.canparm", kSensor);
        write("CAN/Telem.canparm", kTelem);
        write("CAN/ALIAS.txt", "\"OldSensor\", \"Sensor\"\n");
        Set_Library_Directory(m_Folder.string() + "/");
        CRtAux_CAN_Device::CAN_Release();
        CANDEV_ParTable::Alias_Clear();
        CANDEV_ParTable::CanIdTable_Clear();
        CRtAux_CAN_Device::CAN_SetMessageHost(&doc.messages);
        // The observer receives the whole log, not just the new lines, so m_Log is rebuilt at each
        // call and after a second operation shows that operation's log. The lambda captures this,
        // which is why TearDown has to remove it.
        CRtAux_CAN_Device::m_LogObserver = [this](const CListLines& lines) {
            m_Log.clear();
            for (int i = 0; i < lines.GetCount(); ++i) {
                m_Log.push_back(lines.GetText(i));
            }
        };
        CRtAux_CAN_Device::m_StopPauseMs = 0;
        m_OldCout = std::cout.rdbuf(m_Quiet.rdbuf());
    }
    // Cout gets its own buffer back first, and the static pointers into this fixture are cleared
    // while its members still exist.
    void TearDown() override {
        std::cout.rdbuf(m_OldCout);
        doc.RemoveAll();
        CRtAux_CAN_Device::CAN_Release();
        CRtAux_CAN_Device::CAN_SetMessageHost(nullptr);
        CRtAux_CAN_Device::m_LogObserver = nullptr;
        std::filesystem::remove_all(m_Folder);
    }
    // Binary mode keeps the line ends exactly as given in the text.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(m_Folder / name, std::ios::binary) << text;
    }
    // Returns null if the document did not make a CAN device of the definition. Parameters left
    // out of the assignments take the template's defaults.
    CRtAux_CAN_Device* device(const char* name, const std::string& assignments, const char* type = "Sensor") {
        return dynamic_cast<CRtAux_CAN_Device*>(
            doc.add(name, ("CAN_Device: " + assignments).c_str(), "0.0", "", 0, type));
    }
    // Matches part of a line, so a check need not repeat the full text.
    bool logHas(const std::string& line) const {
        for (const std::string& l : m_Log) {
            if (l.find(line) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    TestDocument doc;
    std::filesystem::path m_Folder;
    std::vector<std::string> m_Log;
    std::ostringstream m_Quiet;
    std::streambuf* m_OldCout = nullptr;
};

} // namespace

// The conversion maps the X range onto the Y range: X 0 to 1 and Y 0 to 11 give gain 11 and offset
// 0. The number format's width counts the digits on both sides plus the point: 3 + 1 + 3 = 7 for A
// and 4 + 1 + 2 = 7 for B.
TEST_F(CanDeviceTest, CompilesConversionFormatAndIdentifiers) {
    auto* a = device("A", "_CANID=x12, _CONNECT4_COMMAND=77, _Y_MAX=11, _HW_A=2");
    doc.compile();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_CanID, 0x12);
    EXPECT_EQ(a->m_LongID, 77u);
    EXPECT_DOUBLE_EQ(a->m_Gain, 11.0) << "no _HW_A in the template: its default 1";
    EXPECT_DOUBLE_EQ(a->m_Offset, 0.0);
    EXPECT_EQ(a->Channel_CFormat(), "%7.3lf");
    EXPECT_EQ(a->Channel_Unit(), "bar");
    EXPECT_EQ(a->Channel_Type(), "Sensor");

    auto* b = device("B", "_DIGITS_BEFORE=4, _DIGITS_AFTER=2, _DO_NOT_DISP=1");
    doc.compile();
    // _DO_NOT_DISP=1 puts "!" where the percent sign would be; the digits are still formatted in.
    EXPECT_EQ(b->Channel_CFormat(), "!7.2lf");
    // Equal Y bounds would turn every reading into the same number, so the definition is refused
    // with error 43. The -1 is passed here for a channel that does not exist yet.
    expectRtError(43, [&] { doc.Op_PreDefine("C", "CAN_Device: _Y_MIN=5, _Y_MAX=5", "Sensor", -1); });
}

// The same conflict has two outcomes. Compiling a whole document keeps the first channel's
// identifier and sets the later one to 0, whereas editing a single channel throws error 73 and
// names both channels.
TEST_F(CanDeviceTest, SameCanIdClearedOnCompileAndRefusedOnEdit) {
    device("First", "_CANID=x12");
    device("Second", "_CANID=x12");
    doc.compile();
    auto* second = dynamic_cast<CRtAux_CAN_Device*>(doc.named("Second"));
    EXPECT_EQ(second->m_CanID, 0);
    CRtIoError e = expectRtError(73, [&] {
        doc.Op_PreDefine("Second", "CAN_Device: _CANID=x12", "Sensor", doc.Channel_ID("Second"));
    });
    // The identifier is printed in hexadecimal without a prefix: 12 here is x12, decimal 18.
    EXPECT_NE(e.m_sText.find("Channel Second and channel First have same ZBUS ID=12 assigned"), std::string::npos);
}

TEST_F(CanDeviceTest, TemplatesAreCachedFoundByAliasOrTypeAndOnlyInTheirFolder) {
    std::string file;
    CANDEV_ParTable* one = CRtAux_CAN_Device::CAN_Open_Access("Sensor", file);
    // Equal pointers prove that the table came from the cache. Callers therefore share one table
    // per template, and values have to be bound to it for each use.
    EXPECT_EQ(CRtAux_CAN_Device::CAN_Open_Access("Sensor", file), one) << "compiled once";
    EXPECT_EQ(CRtAux_CAN_Device::CAN_Open_Access("OldSensor", file), one);
    EXPECT_EQ(file, "Sensor");
    // Lookup by number returns the template's name through file, just as the alias lookup above
    // resolves "OldSensor" to "Sensor".
    EXPECT_EQ(CRtAux_CAN_Device::CAN_Open_Access(6u, file)->Device_Type(), 6);
    EXPECT_EQ(file, "Telem");
    // The two lookups fail differently: an unknown type number throws error 20 with the number as
    // its text, while an unusable name returns null and shows a message box.
    try {
        CRtAux_CAN_Device::CAN_Open_Access(99u, file);
        FAIL();
    } catch (const CANDEV_Error& e) {
        EXPECT_EQ(e.m_Code, 20);
        EXPECT_EQ(e.m_sText1, "99");
    }
    // A type text from a document never names a file outside the template folder.
    write("Outside.canparm", kSensor);
    EXPECT_EQ(CRtAux_CAN_Device::CAN_Open_Access("../Outside", file), nullptr);
    ASSERT_FALSE(doc.messages.m_Boxes.empty());
    EXPECT_EQ(doc.messages.m_Boxes.back().text, "Cannot open CAN device file ../Outside");
    // Parameter A has no PARCODE, so compiling fails. The compiler's error is turned into a
    // message and does not reach the caller.
    write("CAN/Broken.canparm", "TYPE=1 [A]");
    EXPECT_EQ(CRtAux_CAN_Device::CAN_Open_Access("Broken", file), nullptr);
    EXPECT_EQ(doc.messages.m_Boxes.back().text,
              "Error compiling device file Broken\nYou must define coding type for parameter A");
}

// Need is seconds x rate x 2 bytes: 400 * 100 * 2 = 80000. The logger has 64 * 1024 = 65536 bytes,
// so the check returns 0 and shows one message.
TEST_F(CanDeviceTest, MemoryCheckNeedsAgainstHas) {
    device("A", "_RAM_SIZE=64, Logger_Sample_Rate=100, _SECSTOREC=400");
    doc.compile();
    EXPECT_EQ(CRtAux_CAN_Device::Memory_Check(&doc), 0);
    ASSERT_EQ(doc.messages.m_Boxes.size(), 1u);
    EXPECT_EQ(doc.messages.m_Boxes[0].text.substr(0, 60),
              std::string("Your configuration would need 80000 bytes to record selected ammount of data.\n")
                  .substr(0, 60));
    EXPECT_NE(doc.messages.m_Boxes[0].text.find("only 65536 bytes"), std::string::npos);
    doc.RemoveAll();
    // A size of 0 is not treated as a logger that is too small: the same recording request passes
    // without a complaint.
    device("A", "_RAM_SIZE=0, Logger_Sample_Rate=100, _SECSTOREC=400");
    doc.compile();
    EXPECT_EQ(CRtAux_CAN_Device::Memory_Check(&doc), 1);
}

// Seconds x rate x 2 of two full loggers is exactly 2^32: summed in 32 bits it wraps to 0 and
// passes a configuration the loggers cannot hold.
TEST_F(CanDeviceTest, MemoryCheckSumsWithoutWrappingThirtyTwoBits) {
    device("A", "_RAM_SIZE=65535, Logger_Sample_Rate=32768, _SECSTOREC=16384");
    device("B", "_RAM_SIZE=65535, Logger_Sample_Rate=32768, _SECSTOREC=16384");
    doc.compile();
    EXPECT_EQ(CRtAux_CAN_Device::Memory_Check(&doc), 0);
    ASSERT_EQ(doc.messages.m_Boxes.size(), 1u);
    EXPECT_NE(doc.messages.m_Boxes[0].text.find("need 4294967296 bytes"), std::string::npos);
}

TEST_F(CanDeviceTest, ShiftScalingRedefinesTheConversionAndSafeNames) {
    device("A", "_Y_MIN=0, _Y_MAX=10");
    doc.compile();
    // The shift is added to both Y bounds, 0 to 1.5 and 10 to 11.5, so the gain stays at 10 and
    // just the offset moves. The change is written into the definition text as well, so a later
    // compile keeps it.
    EXPECT_EQ(doc.Channel_ShiftScaling(0, 1.5), 1);
    auto* a = dynamic_cast<CRtAux_CAN_Device*>(doc.named("A"));
    EXPECT_NE(a->Channel_Definition().find("_Y_MAX=\"11.5\""), std::string::npos) << a->Channel_Definition();
    EXPECT_NE(a->Channel_Definition().find("_Y_MIN=\"1.5\""), std::string::npos);
    EXPECT_DOUBLE_EQ(a->m_Offset, 1.5);
    std::string name = "Free";
    CRtAux_CAN_Device::CAN_Safe_Name(&doc, name, 9);
    EXPECT_EQ(name, "Free");
    name = "A";
    // A name already used in the document is replaced by "SN_" and the serial number; the free
    // name above was left alone.
    CRtAux_CAN_Device::CAN_Safe_Name(&doc, name, 9);
    EXPECT_EQ(name, "SN_9");
}

TEST_F(CanDeviceTest, GangSendProgramsEveryDeviceAndEmptyDocumentSaysSo) {
    // With no CAN channel in the document the call ends after its log lines, so no adaptor is
    // needed yet.
    CRtAux_CAN_Device::Gang_Send(&doc);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"==== Checking for CANID conflicts ====",
                                               "==== This file does not contain ZBUS channels ===="}));
    VykTest::FakeCanAdaptor adaptor;
    VykTest::FakeCanAdaptor::Device d;
    d.longId = 501;
    // Pairs of word number and content. Words 1 and 2 are the ones the sensor template maps its
    // parameters to.
    d.words = {{1, 0}, {2, 0}};
    adaptor.m_Devices.push_back(d);
    CRt::m_sSerialDevice = adaptor.Path();
    device("A", "_CONNECT4_COMMAND=501, _CANID=x21, _RAM_SIZE=8, Logger_Sample_Rate=50");
    doc.compile();
    CRtAux_CAN_Device::Gang_Send(&doc);
    EXPECT_TRUE(logHas("==== DEVICES PROGRAMMED SUCCESSFULLY ===="));
    EXPECT_TRUE(logHas("Programming device named: A"));
    // The device data is shared with the running adaptor, so it is read under the adaptor's lock.
    std::lock_guard<std::mutex> guard(adaptor.m_Lock);
    EXPECT_EQ(adaptor.m_Devices[0].words[1], 0x21u);
    // Both parameters arrive in one word: rate 50 in the high half and size 8 in the low half, 50
    // * 65536 + 8 = 3276808.
    EXPECT_EQ(adaptor.m_Devices[0].words[2], 8u | 50u << 16);
}

TEST_F(CanDeviceTest, GangReadCreatesNewDevicesInPriorityOrderAndReportsBadLists) {
    VykTest::FakeCanAdaptor adaptor;
    // The higher serial number is listed first on purpose, so the ascending order checked below
    // cannot simply come from the order on the bus.
    for (std::uint32_t id : {900u, 700u}) {
        VykTest::FakeCanAdaptor::Device d;
        d.longId = id;
        // Type 5 is what leads the read to the Sensor template for a device the document does not
        // know yet.
        d.type = 5;
        d.words = {{1, id == 700 ? 0x31u : 0x32u}, {2, 0}};
        adaptor.m_Devices.push_back(d);
    }
    CRt::m_sSerialDevice = adaptor.Path();
    doc.add("Calc", "Calculation: [V]", "1");
    doc.compile();
    CRtAux_CAN_Device::Gang_Read(&doc);
    EXPECT_TRUE(logHas("==== DEVICES READ SUCCESSFULLY ====")) << (m_Log.empty() ? "" : m_Log.back());
    // Stops the test here if a device is missing, before channels 1 and 2 are fetched.
    ASSERT_EQ(doc.Total_Channels(), 3);
    // No CAN device before them: the first goes to the end of the table.
    auto* first = dynamic_cast<CRtAux_CAN_Device*>(doc.Channel(1));
    auto* second = dynamic_cast<CRtAux_CAN_Device*>(doc.Channel(2));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_LongID, 700u) << "equal priorities in ascending long id";
    EXPECT_EQ(first->m_CanID, 0x31);
    EXPECT_EQ(second->Channel_Name(), "Sensor");
    // Device 900 holds the template's name although it stands after 700 in the table: place in the
    // table and choice of name do not follow the same order.
    EXPECT_EQ(first->Channel_Name(), "SN_700") << "the template's name is taken: the serial stands in";
    EXPECT_EQ(first->m_Found, 1);

    // Makes the adaptor send its device list with a wrong checksum. The read reports the failure
    // in the log, together with the port, and does not throw.
    adaptor.m_ListChecksumShift = 1;
    CRtAux_CAN_Device::Gang_Read(&doc);
    EXPECT_TRUE(logHas("SERIAL ERROR !!!!"));
    EXPECT_TRUE(logHas("Checksum error on " + adaptor.Path()));
}

TEST_F(CanDeviceTest, GangReadOffersToRemoveDevicesGoneFromTheBus) {
    VykTest::FakeCanAdaptor adaptor;
    CRt::m_sSerialDevice = adaptor.Path();
    device("Gone", "_CONNECT4_COMMAND=5");
    doc.compile();
    // The adaptor has no devices, so the channel's serial number is not found. Answering No keeps
    // the channel with m_Found at 0; answering Yes on the next read removes it.
    doc.messages.m_Answers = {VykPlatform::kIdNo};
    CRtAux_CAN_Device::Gang_Read(&doc);
    ASSERT_EQ(doc.Total_Channels(), 1);
    EXPECT_EQ(dynamic_cast<CRtAux_CAN_Device*>(doc.Channel(0))->m_Found, 0);
    doc.messages.m_Answers = {VykPlatform::kIdYes};
    CRtAux_CAN_Device::Gang_Read(&doc);
    EXPECT_EQ(doc.Total_Channels(), 0);
    EXPECT_EQ(CRtAux_CAN_Device::Gang_Read_ID(&doc), 0u) << "an empty bus";
}

TEST_F(CanDeviceTest, GangUploadFillsTheRingWithRawSamples) {
    VykTest::FakeCanAdaptor adaptor;
    VykTest::FakeCanAdaptor::Device d;
    d.longId = 44;
    d.table = {2, 0, 0, 0, 10, 0, 0, 0, 3};  // 16-bit low first, exponent 0, 10 sps, 3 samples
    // Three 16-bit samples with the low byte first: 10, 20 and, since FF FF is read as a signed
    // number, -1.
    d.samples = {10, 0, 20, 0, 0xFF, 0xFF};
    adaptor.m_Devices.push_back(d);
    CRt::m_sSerialDevice = adaptor.Path();
    device("A", "_CONNECT4_COMMAND=44, _Y_MAX=2");
    doc.compile();
    EXPECT_EQ(CRtAux_CAN_Device::Gang_Upload(&doc), 1);
    auto* a = dynamic_cast<CRtAux_CAN_Device*>(doc.named("A"));
    // The channel is put on a timer that matches the 10 samples per second reported by the device.
    EXPECT_EQ(a->Channel_Timer(), "Timer_10sps");
    ASSERT_EQ(a->Buffer().m_Count, 3);
    // The ring holds values from before the conversion: 20 / 2 = 10 and -1 / 2 = -0.5. Applying
    // the gain of 2 when the channel is evaluated gives back the uploaded numbers, so storing them
    // unconverted would count the gain twice.
    EXPECT_FLOAT_EQ(static_cast<float>(a->Buffer().At(1)), 10.0f) << "raw: 20 read through gain 2";
    EXPECT_FLOAT_EQ(static_cast<float>(a->Buffer().At(2)), -0.5f);
}

TEST_F(CanDeviceTest, PageSendAndReadFlowsLogTheirWork) {
    VykTest::FakeCanAdaptor adaptor;
    VykTest::FakeCanAdaptor::Device d;
    d.longId = 88;
    d.words = {{1, 0}, {2, 0}};
    adaptor.m_Devices.push_back(d);
    std::string file;
    CANDEV_ParTable* table = CRtAux_CAN_Device::CAN_Open_Access("Sensor", file);
    ASSERT_NE(table, nullptr);
    std::vector<std::string> values;
    // Sending and reading both use the list bound here, so the binding has to outlive all the
    // device calls below.
    CANDEV_ValueBinding bind(*table, values);
    table->Values_Default();
    table->Values_Parse("_CONNECT4_COMMAND=88, _CANID=x44");
    table->Device_Send(adaptor.Path(), 38400);
    EXPECT_EQ(m_Log.front(), "==== Sending Data to Device ====");
    EXPECT_EQ(m_Log[1], "Opening serial port " + adaptor.Path() + ", baud=38400");
    EXPECT_TRUE(logHas("==== DEVICE PROGRAMMED SUCCESSFULLY ===="));
    {
        std::lock_guard<std::mutex> guard(adaptor.m_Lock);
        EXPECT_EQ(adaptor.m_Devices[0].words[1], 0x44u);
        // Changes the device behind the table's back: reading 0x45 afterwards proves that the
        // value came from the bus and is not the 0x44 just sent. The block ends the lock before
        // Device_Read talks to the adaptor again.
        adaptor.m_Devices[0].words[1] = 0x45;
    }
    table->Device_Read(adaptor.Path(), 38400);
    EXPECT_TRUE(logHas("==== DEVICE READ SUCCESSFULLY ===="));
    EXPECT_EQ(table->Value_GetInt("_CANID", 0), 0x45);
    // A port that cannot be opened is reported in the log; the call itself returns normally.
    table->Device_Send("/dev/vyk-no-such-port", 38400);
    EXPECT_TRUE(logHas("CCP ERROR !!!!"));
    EXPECT_TRUE(logHas("Cannot open serial port /dev/vyk-no-such-port"));
}
