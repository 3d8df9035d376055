#include "chart/rundoc/lookup_pages.h"
#include "chart/rundoc/rt_parms.h"

#include "chart/rundoc/rundoc_test_local.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using RundocTest::TestDocument;

namespace {

class LookupPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("vyk_pages_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        m_OldDefault = CRt::Default_Directory();
        CRt::Set_Default_Directory((m_Folder.string() + "/").c_str());
    }
    void TearDown() override {
        CRt::Set_Default_Directory(m_OldDefault.c_str());
        std::filesystem::remove_all(m_Folder);
    }
    std::string read(const std::string& name) {
        std::ifstream in(m_Folder / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_Folder;
    std::string m_OldDefault;
};

} // namespace

// "Edit Points" used to open a bare name in the process's folder while the channel reads it
// from the default folder: the editor now reads and writes the file the channel uses.
TEST_F(LookupPagesTest, EditPointsOpensTheFileTheChannelReads) {
    std::ofstream(m_Folder / "gear.cnv") << "NAME = Gears\nTOLERANCE = 0.5\n 1 , 10\n 3 , 30\nend\n 4 , 40\n";
    CLookupTableEditor editor;
    editor.Open("gear.cnv");
    EXPECT_EQ(editor.m_sPath, m_Folder.string() + "/gear.cnv");
    EXPECT_DOUBLE_EQ(editor.m_Tolerance, 0.5);
    EXPECT_EQ(editor.Lines(), (std::vector<std::string>{"1\t10", "3\t30"})) << "points end at the first bad line";
    editor.Insert(2, 20);
    editor.Insert(2, 25);
    editor.Remove(0);
    std::string message;
    ASSERT_TRUE(editor.OnOK(0.25, message));
    EXPECT_EQ(read("gear.cnv"), "NAME = Ostrio Editor Created Table\nTOLERANCE = 0.25\n 2 , 25\n 3 , 30\n");

    CLookupTableEditor fresh;
    fresh.Open("none.cnv");
    EXPECT_TRUE(fresh.m_Points.empty());
    EXPECT_DOUBLE_EQ(fresh.m_Tolerance, 0.001);
    CLookupTableEditor outside;
    outside.Open("../escape.cnv");
    EXPECT_FALSE(outside.OnOK(0.1, message)) << "a name climbing out of the default folder is not written";
    EXPECT_EQ(message, "Could Not Write File");
    CLookupTableEditor missing;
    missing.Open("no/such/folder.cnv");
    EXPECT_FALSE(missing.OnOK(0.1, message));
}

TEST_F(LookupPagesTest, SegmentPageWritesAndReadsSectionsAndMap) {
    TestDocument doc;
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    parms.m_sDriver = "ValStretch";
    parms.m_sName = "Lap";
    parms.m_sDefinition = "ValStretch: x [m]";
    CSegmentPage page(parms);
    page.m_sFileName = m_Folder.string() + "/track.lap";
    page.Insert(0, 100, true);
    page.Insert(1, 250.5, false);  // the empty last line: appended
    page.Change(0, 120, true);
    page.m_Map = {{0, 0}, {370.5, 1}};
    EXPECT_DOUBLE_EQ(page.TotalLength(), 370.5);
    EXPECT_EQ(page.Lines(), (std::vector<std::string>{"120\tHARD", "250.5\tSOFT", ""}));
    std::string message;
    page.OnOK(message);
    EXPECT_EQ(page.m_sFileName, "track.lap") << "a file in the default folder is kept without it";
    EXPECT_EQ(read("track.lap"), " 120 HARD\n 250.5 SOFT\n[MAP]\n0, 0\n370.5, 1\n");
    EXPECT_EQ(parms.m_sDefinition, "ValStretch: \"track.lap\" 0 [m]");
    CSegmentPage again(parms);
    again.m_sFileName = "track.lap";
    ASSERT_TRUE(again.Read());
    ASSERT_EQ(again.m_Sections.size(), 2u);
    EXPECT_TRUE(again.m_Sections[1].soft);
    EXPECT_EQ(again.m_Map.size(), 2u);
}

// A lap file that cannot be written used to close the page with OK, its sections lost: the
// failure is reported and the page stays open.
TEST_F(LookupPagesTest, LapFileWriteFailureKeepsThePageOpen) {
    TestDocument doc;
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    parms.m_sDriver = "ValStretch";
    parms.m_sDefinition = "ValStretch: x [m]";
    CSegmentPage page(parms);
    page.m_sFileName = "no/such/folder.lap";
    page.Insert(0, 100, true);
    std::string message;
    EXPECT_FALSE(page.OnOK(message));
    EXPECT_EQ(message, "Could Not Write File no/such/folder.lap");
    EXPECT_EQ(parms.m_sDefinition, "ValStretch: x [m]");
    EXPECT_TRUE(page.m_bModified);
}
