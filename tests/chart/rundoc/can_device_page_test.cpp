/*
 * These tests drive the CAN device page without a window: a page is built from insert parameters,
 * Load fills its numbered controls from the template's values, the test changes controls, and
 * Store or Apply writes them back. The fixture generates one small template per layout index in a
 * temporary folder and points the library folder there. Message boxes are captured by the test
 * document, which the fixture registers as message host and unregisters before it dies.
 */
#include "chart/rundoc/can_device_page.h"
#include "chart/rundoc/library_folder.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/rt_parms.h"

#include "chart/rundoc/rundoc_test_local.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

using RundocTest::TestDocument;

namespace {

// Builds a template whose type is 20 plus the layout, so the ten files use types 20 to 29 without
// a clash. The layout itself travels in _DLGID2, and extra appends the parameters that one layout
// needs.
std::string deviceText(int layout, const std::string& extra) {
    return "TYPE=" + std::to_string(20 + layout) +
           "\n[_NAME] PARCODE=STRING DEFAULT=\"Dev\"\n[_CANID] PARCODE=WORD DEFAULT=0\n"
           "[_CONNECT4_COMMAND] PARCODE=DWORD DEFAULT=17\n[_SUB_CHANNEL] PARCODE=STRING DEFAULT=-1\n"
           "[_DLGID2] PARCODE=STRING DEFAULT=" +
           std::to_string(layout) + "\n[_DLGID] PARCODE=STRING DEFAULT=0\n" + extra;
}

class CanDevicePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep the folders of tests running at the same time apart.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("vyk_canpage_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder / "CAN");
        for (int layout = 0; layout <= 9; ++layout) {
            std::string extra;
            // Only the first shift point is defined, so that a test can see what the page shows
            // for one the template lacks.
            if (layout == 3) {
                extra = "[_Tach_Mode] PARCODE=STRING DEFAULT=0\n[_Shift_RPM0] PARCODE=STRING DEFAULT=5000\n";
            }
            if (layout == 1) {
                extra = "[_Y_MAX] PARCODE=STRING DEFAULT=1\n";
            }
            // Two numbered channel parameters are what gives the page two real-time slots.
            if (layout == 6) {
                extra = "[_RT_CHANNEL_0] PARCODE=STRING DEFAULT=0\n[_RT_CHANNEL_1] PARCODE=STRING DEFAULT=0\n";
            }
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before any page opens it.
            std::ofstream(m_Folder / "CAN" / ("L" + std::to_string(layout) + ".canparm")) << deviceText(layout, extra);
        }
        Set_Library_Directory(m_Folder.string() + "/");
        CRtAux_CAN_Device::CAN_Release();
        // The host is a plain pointer into the fixture's document; TearDown resets it to null
        // before the document is destroyed.
        CRtAux_CAN_Device::CAN_SetMessageHost(&doc.messages);
        m_Old = std::cout.rdbuf(m_Quiet.rdbuf());
    }
    void TearDown() override {
        std::cout.rdbuf(m_Old);
        doc.RemoveAll();
        CRtAux_CAN_Device::CAN_Release();
        CRtAux_CAN_Device::CAN_SetMessageHost(nullptr);
        std::filesystem::remove_all(m_Folder);
    }

    TestDocument doc;
    std::filesystem::path m_Folder;
    std::ostringstream m_Quiet;
    std::streambuf* m_Old = nullptr;
};

} // namespace

TEST_F(CanDevicePageTest, LayoutChosenByTheTemplatesIndex) {
    // Indexed by layout number. Index 9 gets the same page, 261, as index 0.
    const int expected[] = {261, 260, 262, 263, 265, 267, 268, 275, 276, 261};
    for (int layout = 0; layout <= 9; ++layout) {
        CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
        parms.m_sType = "L" + std::to_string(layout);
        CCanDevicePage page(parms);
        ASSERT_TRUE(page.HasTable()) << layout;
        EXPECT_EQ(page.Layout(), expected[layout]) << layout;
    }
    // A type with no template file still yields a page object, but one without a table. Callers
    // have to ask HasTable before using Table or Values.
    CRtParms none(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    none.m_sType = "Missing";
    EXPECT_FALSE(CCanDevicePage(none).HasTable());
}

TEST_F(CanDevicePageTest, SerialNumberTachStoreAndRealTimeSlots) {
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    parms.m_sType = "L3";
    CCanDevicePage tach(parms);
    // Set before Load, because Load derives the controls from the values: with 17 in
    // _CONNECT4_COMMAND and 2 here, the controls show 15 and 3 and not the raw numbers.
    tach.Values()[static_cast<std::size_t>(tach.Table()->Param_Index("_SUB_CHANNEL"))] = "2";
    tach.Load();
    EXPECT_EQ(tach.m_Controls[1125], "15");
    EXPECT_EQ(tach.m_Controls[1127], "3");
    EXPECT_EQ(tach.m_Controls[1139], "5000");
    EXPECT_EQ(tach.m_Controls[1140], "6500") << "a shift point the template lacks shows its default";
    // The two controls act as a pair: with the second one set, Store writes _Tach_Mode as 1.
    tach.m_Controls[1137] = "0";
    tach.m_Controls[1138] = "1";
    tach.Store();
    // The value list runs parallel to the parameters. The name must exist in the template, as its
    // index goes into the list without a check.
    auto valueOf = [&](CCanDevicePage& p, const char* name) {
        return p.Values()[static_cast<std::size_t>(p.Table()->Param_Index(name))];
    };
    EXPECT_EQ(valueOf(tach, "_Tach_Mode"), "1");
    EXPECT_EQ(valueOf(tach, "_CANID"), "-1");

    CRtParms rt(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    rt.m_sType = "L6";
    CCanDevicePage supervisor(rt);
    supervisor.Load();
    EXPECT_EQ(supervisor.m_RealTimeSlots, 2);
    supervisor.m_AllDevices = {"A x12", "B x13", "C x14"};
    // Adding device 0 twice takes one slot, so device 1 still fits. Device 2 would be the third,
    // so it is refused with a message and the list stays at 2.
    supervisor.AddRealTime(0);
    supervisor.AddRealTime(0);
    supervisor.AddRealTime(1);
    EXPECT_EQ(supervisor.m_RealTime.size(), 2u);
    supervisor.AddRealTime(2);
    EXPECT_EQ(supervisor.m_RealTime.size(), 2u);
    ASSERT_FALSE(doc.messages.m_Boxes.empty());
    EXPECT_EQ(doc.messages.m_Boxes.back().text, "This device allows only 2 real-time channels");
    supervisor.Store();
    // Store keeps just the identifier: "B x13" in the second slot becomes "x13" in _RT_CHANNEL_1.
    EXPECT_EQ(valueOf(supervisor, "_RT_CHANNEL_1"), "x13");
}

// The page applies its insert itself; the caller's DoIt after OK used to add the channel a
// second time.
TEST_F(CanDevicePageTest, InsertAppliedByThePageIsNotAddedAgainByItsCaller) {
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    parms.m_sType = "L1";
    parms.m_sName = "Dev";
    CCanDevicePage page(parms);
    page.Load();
    page.m_Controls[1008] = "Oil";
    page.m_Controls[1012] = "5";
    ASSERT_TRUE(page.Apply());
    // This flag is how the page tells its caller that the work is done: DoIt then leaves the
    // document at one channel.
    EXPECT_EQ(parms.m_bSkip, 1);
    parms.DoIt();
    EXPECT_EQ(doc.Total_Channels(), 1);
    auto* dev = dynamic_cast<CRtAux_CAN_Device*>(doc.Channel(0));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->Channel_Name(), "Oil");
    EXPECT_DOUBLE_EQ(dev->m_Gain, 5.0);
    page.m_Controls[1012] = "7";
    ASSERT_TRUE(page.Apply()) << "a second OK edits the channel it made";
    EXPECT_EQ(doc.Total_Channels(), 1);
    // The channel is fetched again and the earlier pointer is not reused, since the edit may have
    // replaced the object.
    EXPECT_DOUBLE_EQ(dynamic_cast<CRtAux_CAN_Device*>(doc.Channel(0))->m_Gain, 7.0);
}

// Extended help opens only documents of the help or program folder; another path is refused
// with the page's message.
TEST_F(CanDevicePageTest, ExtendedHelpOutsideTheHelpFolderIsRefused) {
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    parms.m_sType = "L1";
    CCanDevicePage page(parms);
    // An absolute path outside the permitted folders, to a file that normally exists on the
    // platform, so the refusal does not hinge on the file being absent.
    page.m_sHelpFile = "/bin/sh";
    EXPECT_FALSE(page.ExtendedHelp());
    EXPECT_EQ(doc.messages.m_Boxes.back().text, "Cannot open file /bin/sh\n");
}
