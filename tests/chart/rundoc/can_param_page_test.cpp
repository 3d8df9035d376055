/*
 * Tests the parameter page through its view structure, with no window involved: page calls that
 * stand for user actions change the bound values and refresh m_View, which the checks then read.
 * Table and value list belong to the fixture and are shared by the pages built on them, so an edit
 * made through a page is visible in m_Values. The identifier list comes from a static table that
 * its test fills and clears itself.
 */
#include "chart/rundoc/can_param_page.h"

#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

class CanParamPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The buffer is local, so cout has to be switched back before SetUp returns.
        std::ostringstream quiet;
        std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
        // The parameters cover the cases the page treats differently: with and without bounds, a
        // two-state bit, a selection, hidden names starting with "_" and a command. In the
        // selection, "\1\b" is displayed as "b", and the default value 1 selects it.
        m_Table.Template_Compile(
            "TYPE=1 HELP=\"File help\"\n"
            "[Level] FNAME=\"Level\" HELP=\"How high\" PARCODE=WORD DEVPID=3 MIN=0 MAX=100 DEFAULT=5 UNIT=\"mm\"\n"
            "[Free] FNAME=\"Free\" PARCODE=WORD DEVPID=4 DEFAULT=1\n"
            "[On] FNAME=\"On\" PARCODE=BIT DEVPID=5 UNIT=(off,on) DEFAULT=on\n"
            "[Mode] FNAME=\"Mode\" PARCODE=BYTE DEVPID=6 SELECTION=(a,\\1\\b) DEFAULT=1\n"
            "[_CANID] FNAME=\"Id\" PARCODE=WORD DEFAULT=x31\n"
            "[Go] FNAME=\"Go\" PARCODE=COMMAND\n"
            "[_SENSOR_TYPE] FNAME=\"Sensor\" PARCODE=STRING DEFAULT=7\n"
            "{Low=3} Level=1 {High=7} Level=90 Free=2\n");
        std::cout.rdbuf(old);
        m_Values.assign(static_cast<std::size_t>(m_Table.Param_Count()), "");
        // This binding ends with SetUp; the defaults remain in m_Values, which is what the page is
        // given.
        CANDEV_ValueBinding bind(m_Table, m_Values);
        m_Table.Values_Default();
    }
    CANDEV_ParTable m_Table;
    std::vector<std::string> m_Values;
};

} // namespace

TEST_F(CanParamPageTest, ListDetailAndEntryCheck) {
    CCanParamPage page(m_Table, m_Values);
    page.Page_Fill(0, "_SENSOR_TYPE");
    // Seven parameters give four rows: the two names starting with "_" are hidden and the command
    // Go is left out. Name and value are separated by a tab.
    EXPECT_EQ(page.m_View.rows, (std::vector<std::string>{"Level\t5", "Free\t1", "On\ton", "Mode\t1"}));
    EXPECT_EQ(page.m_View.fileHelp, "File help");
    EXPECT_EQ(page.m_View.templates, (std::vector<std::string>{"Low", "High"}));
    // _SENSOR_TYPE defaults to 7, the id of "High", which is entry 1 of the template list.
    EXPECT_EQ(page.m_View.templateRow, 1) << "the template whose id the sensor parameter holds";
    EXPECT_EQ(page.m_View.detail, CCanPageView::kValue);
    EXPECT_EQ(page.m_View.range, "[0 to 100]");
    EXPECT_EQ(page.m_View.unit, "mm");
    // A value is checked before it is stored: 150 exceeds the maximum of 100 and "12ab" is not a
    // number, so the row keeps 5. " 1e1 " reads as 10 and is accepted, with the typed blanks kept.
    page.Page_ValueEdited("150");
    EXPECT_EQ(page.m_View.check, "ERROR: Number Above Maximim");
    page.Page_ValueEdited("12ab");
    EXPECT_EQ(page.m_View.check, "ERROR: Number Expected");
    EXPECT_EQ(page.m_View.rows[0], "Level\t5") << "a refused entry keeps the value";
    page.Page_ValueEdited(" 1e1 ");
    EXPECT_EQ(page.m_View.rows[0], "Level\t 1e1 ");
    page.Page_ShowRow(1);
    EXPECT_EQ(page.m_View.range, "") << "no bounds, no range";
    page.Page_ShowRow(2);
    EXPECT_EQ(page.m_View.detail, CCanPageView::kRadios);
    // The default "on" is item 1 of the unit (off,on), and choosing item 0 stores its text "off".
    EXPECT_EQ(page.m_View.radioChecked, 1);
    page.Page_RadioChosen(0);
    EXPECT_EQ(page.m_View.rows[2], "On\toff");
    page.Page_ShowRow(3);
    EXPECT_EQ(page.m_View.detail, CCanPageView::kOptions);
    EXPECT_EQ(page.m_View.options, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(page.m_View.option, 1);
    page.Page_OptionChosen(0);
    EXPECT_EQ(page.m_View.rows[3], "Mode\ta");
    page.Page_Fill(1, nullptr);
    // Seven parameters less the command Go leave six rows.
    EXPECT_EQ(page.m_View.rows.size(), 6u) << "hidden names shown on request, commands never";
}

TEST_F(CanParamPageTest, TemplatesOverwriteDeviceParametersToo) {
    CCanParamPage page(m_Table, m_Values);
    page.Page_Fill(0, "_SENSOR_TYPE");
    // Index 1 is "High": it sets Level to 90 and Free to 2, although both are parameters with a
    // DEVPID, and leaves its id 7 in _SENSOR_TYPE.
    page.Page_TemplateChosen(1, "_SENSOR_TYPE");
    EXPECT_EQ(page.m_View.rows[0], "Level\t90");
    EXPECT_EQ(page.m_View.rows[1], "Free\t2");
    CANDEV_ValueBinding bind(m_Table, m_Values);
    EXPECT_EQ(m_Table.Value_GetInt("_SENSOR_TYPE", 0), 7);
}

TEST_F(CanParamPageTest, CanIdentifierRowsAndTree) {
    CANDEV_ParTable::CanIdTable_Clear();
    CANDEV_ParTable::CanIdTable_Parse("[_CANID,_GROUP]\nOil, x30, A\nWater, x31, B\nFuel, 50, A\n");
    CCanParamPage page(m_Table, m_Values);
    page.CanId_Fill(1);
    EXPECT_EQ(page.m_View.canIds, (std::vector<std::string>{"Oil  x30", "Water  x31", "Fuel  50"}));
    page.CanId_Select("_CANID");
    // The parameter's default x31 is the identifier of "Water", row 1.
    EXPECT_EQ(page.m_View.canIdRow, 1);
    page.CanId_Chosen(2);
    {
        CANDEV_ValueBinding bind(m_Table, m_Values);
        EXPECT_EQ(m_Table.Value_GetInt("_CANID", 0), 50);
    }
    int selected = -1;
    // The rows' groups run A, B, A. A new root starts at each change, so A appears twice. The
    // identifier 0x30 belongs to "Oil", which makes selected 0.
    auto roots = CCanParamPage::CanId_Tree("_GROUP", "_CANID", 0x30, selected);
    ASSERT_EQ(roots.size(), 3u) << "groups repeat where rows change group";
    EXPECT_EQ(roots[2].group, "A");
    EXPECT_EQ(roots[0].rows[0].first, "Oil  x30");
    EXPECT_EQ(selected, 0);
    // The number is taken from the end of the list text: x1A is 16 + 10 = 26. A text without a
    // number gives 0.
    EXPECT_EQ(CCanParamPage::List_HexId("Brake x1A"), 26);
    EXPECT_EQ(CCanParamPage::List_HexId("none"), 0);
    CCanParamPage missing(m_Table, m_Values);
    missing.CanId_Select("_NOPE");
    EXPECT_FALSE(missing.m_View.canIdShown);
    CANDEV_ParTable::CanIdTable_Clear();
}
