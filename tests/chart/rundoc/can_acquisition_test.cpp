/*
 * Runs CAN device channels against a pseudo-terminal on which the tests play the device, and
 * checks the telemetry dialogs used around acquisition. Compiling a document gives the owning
 * channel its receiver. BeginDACK then sends 0x91, takes the unit's configuration and binds the
 * other channels to its descriptors; each timer tick moves the latest values into the channels,
 * and StopDACK ends the stream with 0x92. The device class keeps its message host and pause time
 * in static members, so the fixture sets them up before each test and releases what it can
 * afterwards.
 */
#include "chart/rundoc/library_folder.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/telem_dialogs.h"

#include "chart/rundoc/rundoc_test_local.h"
#include "support/pty_device.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

using RundocTest::TestDocument;
using RundocTest::expectRtError;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Frames a block: the kind, the body length in two bytes with the low one first, the body, and a
// 16-bit sum of the body bytes, again low byte first. The kind and length are not part of the sum.
// For unitData(10, 1) the body is 0A 00 01, so the block is A1 03 00 0A 00 01 0B 00.
Bytes rtBlock(std::uint8_t kind, const Bytes& body) {
    Bytes out{kind, static_cast<std::uint8_t>(body.size()), static_cast<std::uint8_t>(body.size() >> 8)};
    unsigned sum = 0;
    for (std::uint8_t b : body) {
        sum += b;
    }
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(static_cast<std::uint8_t>(sum));
    out.push_back(static_cast<std::uint8_t>(sum >> 8));
    return out;
}

// Configuration of unit 3 at 20 samples a second: one 16-bit channel of device 0x12, scaled by
// 10^-1, and one 8-bit channel of device 0x13.
Bytes unitConfig() {
    // Both channel records below are six bytes long, and their order fixes the descriptor indexes
    // 0 and 1 that the tests expect. The exponent -1 needs its cast, because a braced list of
    // unsigned bytes doesn't accept a negative constant; it travels as 0xFF.
    Bytes body{3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 2, 0};
    body.insert(body.end(), {0x12, 0, 16, 1, static_cast<std::uint8_t>(-1), 0});
    body.insert(body.end(), {0x13, 0, 8, 0, 0, 0});
    return rtBlock(0xA0, body);
}

// Has to match the channels in unitConfig: two bytes for the 16-bit channel, then one for the
// 8-bit channel. The largest value sent, 400, goes out as 0x90 0x01 and so exercises both bytes.
Bytes unitData(int value, int second) {
    return rtBlock(0xA1, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                          static_cast<std::uint8_t>(second)});
}

// Each bracketed name is a parameter that a channel's definition can override, as the tests do
// with _RT_PORT to point the unit at a pseudo-terminal. What a definition leaves out keeps its
// DEFAULT.
const char* const kUnit =
    "TYPE=6\n[_NAME] PARCODE=STRING DEFAULT=\"Unit\"\n[_CONNECT4_COMMAND] PARCODE=DWORD DEFAULT=3\n"
    "[_CANID] PARCODE=WORD DEFAULT=0\n[_RT_PORT] PARCODE=STRING DEFAULT=\"\"\n"
    "[_RT_BAUD] PARCODE=STRING DEFAULT=115200\n";
// The "Other" channel keeps the default _Y_MAX of 1 while "Gauge" sets 2, which is why their
// descriptors end up with different gains.
const char* const kGauge =
    "TYPE=5\n[_NAME] PARCODE=STRING DEFAULT=\"G\"\n[_CANID] PARCODE=WORD DEFAULT=0\n"
    "[_Y_MAX] PARCODE=STRING DEFAULT=1\n[_SMOOTH] PARCODE=STRING DEFAULT=1\n";

// Presses Cancel of the wait dialog whenever messages are pumped.
class CancellingHost : public VykPlatform::RecordingMessageHost {
public:
    void PumpMessages() override {
        RecordingMessageHost::PumpMessages();
        // Pumps also happen while no wait dialog is open, and Active is null then. While one is
        // open each pump cancels again, so OnCancel has to bear being repeated.
        if (CTelemWaitDlg* wait = CTelemWaitDlg::Active()) {
            wait->OnCancel();
        }
    }
};

class CanAcquisitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run side by side out of each other's
        // folder, which TearDown deletes whole.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("vyk_canacq_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder / "CAN");
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before any channel can read the library.
        std::ofstream(m_Folder / "CAN" / "Unit.canparm") << kUnit;
        std::ofstream(m_Folder / "CAN" / "Gauge.canparm") << kGauge;
        Set_Library_Directory(m_Folder.string() + "/");
        CRtAux_CAN_Device::CAN_Release();
        CRtAux_CAN_Device::CAN_SetMessageHost(&doc.messages);
        CRtAux_CAN_Device::m_StopPauseMs = 0;
        // The device flows write to cout. Their text goes to a string stream while the test runs,
        // and the old buffer is kept for TearDown to put back.
        m_OldCout = std::cout.rdbuf(m_Quiet.rdbuf());
    }
    void TearDown() override {
        // m_Quiet is destroyed with the fixture, so cout must stop using it before then.
        std::cout.rdbuf(m_OldCout);
        doc.RemoveAll();
        CRtAux_CAN_Device::CAN_Release();
        // The host set in SetUp belongs to doc, which also dies with the fixture. Clearing the
        // static pointer keeps it from dangling into the next test.
        CRtAux_CAN_Device::CAN_SetMessageHost(nullptr);
        std::filesystem::remove_all(m_Folder);
    }
    // Gives null when the channel made isn't a CAN device. The pointer is for use up to the first
    // compile and after it; a test that compiles again looks the channel up by name.
    CRtAux_CAN_Device* add(const char* name, const char* type, const std::string& assignments) {
        return dynamic_cast<CRtAux_CAN_Device*>(
            doc.add(name, ("CAN_Device: " + assignments).c_str(), "0.0", "", 0, type));
    }

    TestDocument doc;
    std::filesystem::path m_Folder;
    std::ostringstream m_Quiet;
    std::streambuf* m_OldCout = nullptr;
};

} // namespace

TEST_F(CanAcquisitionTest, StreamedValuesReachBoundChannelsAndTheStreamStopsCleanly) {
    VykTest::PtyDevice unit;
    // Written by the serving script and read by the test body, hence atomic. The test reads it
    // only after Join, when the script has finished.
    std::atomic<bool> stopped{false};
    unit.Serve([&](VykTest::PtyDevice& pty) {
        if (pty.ReadByte() != 0x91) {
            return;
        }
        pty.Write(unitConfig());
        pty.Write(unitData(0, 0));
        // The script waits here through the whole streaming phase, while the test body writes the
        // data blocks itself. It ends only when the next byte from the program arrives, which
        // should be the stop command.
        stopped = pty.ReadByte() == 0x92;
    });
    auto* owner = add("Unit", "Unit", "_RT_PORT=\"" + unit.Path() + "\"");
    auto* gauge = add("Gauge", "Gauge", "_CANID=x12, _Y_MAX=2");
    auto* other = add("Other", "Gauge", "_CANID=x13");
    doc.compile();
    ASSERT_NE(owner->OwnedRealTime(), nullptr);
    // The timeouts are set between compile, which creates the receiver, and BeginDACK, which
    // starts it. Earlier there would be nothing to set them on.
    owner->OwnedRealTime()->m_Timeouts.readInterval = 20;
    owner->OwnedRealTime()->m_Timeouts.readMultiplier = 0;
    owner->OwnedRealTime()->m_Timeouts.readConstant = 40;
    doc.BeginDACK();
    EXPECT_EQ(gauge->m_pRealTime, owner->OwnedRealTime());
    // Channels are matched to descriptors by id: x12 finds the first record of the configuration
    // and x13 the second. The timer's name comes from the configured rate of 20.
    EXPECT_EQ(gauge->m_RealTimeIndex, 0);
    EXPECT_EQ(other->m_RealTimeIndex, 1);
    EXPECT_EQ(gauge->Channel_Timer(), "Timer_20sps");
    // Descriptor 0 carries exponent -1: its value comes in the gauge's raw units, so the
    // gauge's gain of 2 gives the device value x 10^-1.
    CKovo_RT_Descriptor d = owner->OwnedRealTime()->Channel(0);
    // 10^-1 divided by the gauge's 2 gives 0.05. A device value of 10 is thus stored as 0.5 raw
    // and read back through the gauge's gain as 1.0.
    EXPECT_DOUBLE_EQ(d.gain, 0.1 / 2.0);
    EXPECT_DOUBLE_EQ(owner->OwnedRealTime()->Channel(1).gain, 1.0);
    ASSERT_FALSE(doc.timers.m_Started.empty());
    const unsigned timer = doc.timers.m_Started.back();
    for (int k = 1; k <= 40; ++k) {  // two seconds at 20 samples a second
        // The count is taken before the write. Taken afterwards, it could already include the new
        // block, and the loop below would wait out its five seconds for one more.
        int before = owner->OwnedRealTime()->DataBlocks();
        unit.Write(unitData(k * 10, k));
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (owner->OwnedRealTime()->DataBlocks() == before && std::chrono::steady_clock::now() < end) {
            std::this_thread::yield();
        }
        // The tick is fired by hand once the block has been counted, so each value is read exactly
        // once and the test doesn't depend on real sampling time.
        ASSERT_TRUE(doc.timers.Fire(timer));
        EXPECT_NEAR(gauge->Value(), k * 10 * 0.1, 1e-9) << k;
        EXPECT_DOUBLE_EQ(other->CurrentValue(), k) << k;
    }
    // One value for each of the 40 ticks. The block of zeros sent along with the configuration
    // adds none, since no tick was fired for it.
    EXPECT_EQ(gauge->Buffer().m_Count, 40);
    doc.StopDACK();
    unit.Join();
    EXPECT_TRUE(stopped) << "the stream ends with 0x92";
    EXPECT_FALSE(owner->OwnedRealTime()->Running());
    EXPECT_EQ(owner->OwnedRealTime()->Status(), 101);
    EXPECT_EQ(gauge->m_pRealTime, nullptr) << "bound channels let go of a closed receiver";
}

// Cancel while waiting used to leave the stream and the worker running until the next stop:
// now everything is stopped, joined and closed before error 75 goes up.
TEST_F(CanAcquisitionTest, CancelledStartLeavesNoStreamOrWorkerRunning) {
    // Nothing serves this terminal, so the 0x91 is never answered and BeginDACK stays in its wait
    // until the host's pump cancels it.
    VykTest::PtyDevice unit;
    CancellingHost host;
    doc.SetMessageHost(&host);
    auto* owner = add("Unit", "Unit", "_RT_PORT=\"" + unit.Path() + "\"");
    doc.compile();
    owner->OwnedRealTime()->m_Timeouts.readInterval = 20;
    owner->OwnedRealTime()->m_Timeouts.readMultiplier = 0;
    owner->OwnedRealTime()->m_Timeouts.readConstant = 40;
    expectRtError(75, [&] { doc.BeginDACK(); });
    EXPECT_FALSE(owner->OwnedRealTime()->Running());
    EXPECT_EQ(owner->OwnedRealTime()->Status(), 101);
    // The bytes are still there to be read after the failure: the start command, then the stop
    // command, with nothing sent in between.
    EXPECT_EQ(unit.Read(2, 1000), (Bytes{0x91, 0x92}));
    EXPECT_EQ(CTelemWaitDlg::Active(), nullptr);
    EXPECT_FALSE(doc.IsAcquiringData());
    // The cancelling host is a local of this test, while doc lives on into TearDown and must not
    // be left pointing at it.
    doc.SetMessageHost(&doc.messages);
}

TEST_F(CanAcquisitionTest, PortThatCannotOpenRaisesSeventyFourWithItsStatus) {
    add("Unit", "Unit", "_RT_PORT=\"/dev/vyk-no-such-port\"");
    doc.compile();
    // The helper hands back the caught error, so its text can be checked along with its code.
    CRtIoError e = expectRtError(74, [&] { doc.BeginDACK(); });
    EXPECT_EQ(e.m_sText, "Could not open Communication Port");
}

// Recompiling the owner with the same port keeps its receiver; another port replaces it, the
// old one stopped and freed rather than left holding its port.
TEST_F(CanAcquisitionTest, RecompiledOwnerReusesOrReleasesItsReceiver) {
    VykTest::PtyDevice one;
    VykTest::PtyDevice two;
    auto* owner = add("Unit", "Unit", "_RT_PORT=\"" + one.Path() + "\"");
    doc.compile();
    CKovo_RT* first = owner->OwnedRealTime();
    doc.compile();
    // The second compile may have replaced the channel object, so it is looked up again before its
    // receiver is compared with the first one.
    owner = dynamic_cast<CRtAux_CAN_Device*>(doc.named("Unit"));
    EXPECT_EQ(owner->OwnedRealTime(), first);
    doc.Op_SetAt(0, "Unit", "Unit", ("CAN_Device: _RT_PORT=\"" + two.Path() + "\"").c_str(), "0.0", "", 0, 0, 0.0);
    doc.compile();
    owner = dynamic_cast<CRtAux_CAN_Device*>(doc.named("Unit"));
    ASSERT_NE(owner->OwnedRealTime(), nullptr);
    // The port name is compared, not the receiver's address: once the old receiver is freed, a new
    // one may be given the same address.
    EXPECT_EQ(owner->OwnedRealTime()->PortName(), two.Path());
}

TEST_F(CanAcquisitionTest, FakeDataFillsTheSmoothingWindow) {
    auto* gauge = add("Gauge", "Gauge", "_CANID=x12, _SMOOTH=5");
    doc.compile();
    gauge->PushFakeData(20);
    EXPECT_EQ(gauge->Channel_Timer(), "Timer_20sps");
    // With a smoothing of 5 the buffer has room for 10 values and receives 7, enough to fill the
    // window without reaching capacity. The period follows from the rate: 1/20 = 0.05.
    EXPECT_EQ(gauge->Buffer().m_Capacity, 10);
    EXPECT_EQ(gauge->Buffer().m_Count, 7);
    EXPECT_NEAR(doc.Channel_Period(doc.Channel_ID("Gauge")), 0.05, 1e-12);
    gauge->PushFakeData(0);
    EXPECT_EQ(gauge->Channel_Timer(), "Timer_1sps") << "rate 0 has no period: one a second stands in";
}

TEST(TelemParmsDlgTest, RecordingModeAndRefusedLengths) {
    TestDocument doc;
    // The limit has to be set before OnInitDialog, which picks the recording mode from it. A limit
    // this large comes up as mode 1.
    doc.Set_TimeLimit(1e10);
    CTelemParmsDlg dlg(&doc);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_RecordingMode, 1);
    dlg.m_RecordingMode = 0;
    // In mode 0 the length entered becomes both the buffer length and the time limit. In mode 1,
    // at the end of this test, the same 30 sets only the buffer, and the limit goes back to 1e10.
    EXPECT_TRUE(dlg.OnOK("30"));
    EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 30.0);
    EXPECT_DOUBLE_EQ(doc.Get_TimeLimit(), 30.0);
    // Covers a length that is too short, text that isn't a number, an empty entry, a length that
    // is too long, and a number with something left over after it.
    for (const char* bad : {"0.5", "abc", "", "2e10", "5x"}) {
        EXPECT_FALSE(dlg.OnOK(bad)) << bad;
    }
    EXPECT_DOUBLE_EQ(doc.Get_BufferLength(), 30.0) << "a refused length changes nothing";
    dlg.m_RecordingMode = 1;
    EXPECT_TRUE(dlg.OnOK("30"));
    EXPECT_DOUBLE_EQ(doc.Get_TimeLimit(), 1e10);
}

TEST(TelemWaitDlgTest, CancelKeepsTheDialogOpen) {
    VykPlatform::RecordingMessageHost host;
    CTelemWaitDlg wait;
    wait.SetMessageHost(&host);
    ASSERT_EQ(wait.Create(nullptr), 1);
    EXPECT_EQ(CTelemWaitDlg::Active(), &wait);
    // Cancel only raises a flag for the waiting code to notice. The dialog stays open and still
    // takes status texts, so whoever opened it must also destroy it, and that is what clears
    // Active.
    wait.OnCancel();
    EXPECT_TRUE(wait.IsCreated());
    EXPECT_EQ(wait.IsCancelled(), 1);
    wait.SetStatus("Acquired Data");
    EXPECT_EQ(wait.Status(), "Acquired Data");
    EXPECT_EQ(host.m_Pumps, 2);
    wait.DestroyWindow();
    EXPECT_EQ(CTelemWaitDlg::Active(), nullptr);
}
