#include "chart/rundoc/select_dialogs.h"

#include "chart/rundoc/rundoc_test_local.h"

using RundocTest::TestDocument;

TEST(SelectDialogsTest, DriverSelectionFillsTheTransaction) {
    TestDocument doc;
    CRtParms parms(CRtParms::opInsert, 0, 1, &doc, 0, -1, "");
    CDriverSelectDlg dlg(parms);
    dlg.OnInitDialog();
    for (const std::string& d : dlg.m_Drivers.items) {
        EXPECT_NE(d, "ScaledBuffer") << "protected hardware only when allowed";
    }
    ASSERT_EQ(dlg.m_Drivers.items[0], "Calculation");
    CRtParms hardware(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    CDriverSelectDlg all(hardware);
    all.OnInitDialog();
    int vantrel = -1;
    for (std::size_t i = 0; i < all.m_Drivers.items.size(); ++i) {
        if (all.m_Drivers.items[i] == "VantrelBuffer") {
            vantrel = static_cast<int>(i);
        }
    }
    ASSERT_GE(vantrel, 0);
    all.SelectDriver(vantrel);
    EXPECT_EQ(all.m_Types.items.size(), 6u);
    EXPECT_EQ(all.m_Types.selected, 0);
    ASSERT_TRUE(all.OnOK("TEMP"));
    EXPECT_EQ(hardware.m_sDriver, "VantrelBuffer");
    EXPECT_EQ(hardware.m_sType, "TEMP");
    EXPECT_EQ(hardware.m_TemplateID, CRt::Template_ID("VantrelBuffer"));
}

// With protected channels hidden, the third line names a channel further down the table.
TEST(SelectDialogsTest, EasyCopyTakesTheChannelTheLineNames) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 0.1[s]");
    doc.add("A", "Calculation: [V]", "1");
    doc.add("B", "Calculation: [V]", "2");
    doc.add("C", "Calculation: [V]", "3");
    doc.compile();
    CEasyCopyDlg dlg(0, &doc);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_Lines, (std::vector<std::string>{"A", "B", "C", ""}));
    ASSERT_TRUE(dlg.OnOK(2, "C2"));
    EXPECT_EQ(dlg.m_Source, 3);
    EXPECT_EQ(dlg.m_sNewName, "C2");
    EXPECT_FALSE(dlg.OnOK(3, "x")) << "the empty last line copies nothing";
}
