/*
 * Exercises the lookup table and lap section pages against real files in a folder made for each
 * test. The fixture makes that folder the default directory, so short names in definitions resolve
 * there and the tests can compare the exact bytes written. Some tests drive the plain editor
 * classes, others the forms on top of them, with FilePageHost playing the user and the file
 * dialog. A successful OnOK writes the file, and for a channel page also the definition; a refusal
 * has to leave the old contents in place.
 */
#include "chart/rundoc/lookup_pages.h"
#include "chart/rundoc/rt_parms.h"

#include "chart/rundoc/rundoc_test_local.h"
#include "support/file_size_limit.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using RundocTest::TestDocument;

namespace {

class LookupPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs and different tests out of each other's
        // files.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("vyk_pages_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        m_OldDefault = CRt::Default_Directory();
        // The default directory is shared by the whole process, so the old one is saved first and
        // put back in TearDown. It is set with a trailing slash.
        CRt::Set_Default_Directory((m_Folder.string() + "/").c_str());
    }
    void TearDown() override {
        CRt::Set_Default_Directory(m_OldDefault.c_str());
        std::filesystem::remove_all(m_Folder);
    }
    std::string read(const std::string& name) {
        // Binary mode keeps line ends as written. A missing file reads as an empty string, so a
        // comparison with real contents fails instead of throwing.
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
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the editor opens it.
    std::ofstream(m_Folder / "gear.cnv") << "NAME = Gears\nTOLERANCE = 0.5\n 1 , 10\n 3 , 30\nend\n 4 , 40\n";
    CLookupTableEditor editor;
    editor.Open("gear.cnv");
    EXPECT_EQ(editor.m_sPath, m_Folder.string() + "/gear.cnv");
    EXPECT_DOUBLE_EQ(editor.m_Tolerance, 0.5);
    EXPECT_EQ(editor.Lines(), (std::vector<std::string>{"1\t10", "3\t30"})) << "points end at the first bad line";
    // A second point at the same x replaces the first, so 2 ends up with 25. Points stay sorted by
    // x, and Remove(0) takes out 1, leaving 2 and 3. Saving also drops the line after "end", which
    // was never read, and replaces the NAME line.
    editor.Insert(2, 20);
    editor.Insert(2, 25);
    editor.Remove(0);
    std::string message;
    ASSERT_TRUE(editor.OnOK(0.25, message));
    EXPECT_EQ(read("gear.cnv"), "NAME = Ostrio Editor Created Table\nTOLERANCE = 0.25\n 2 , 25\n 3 , 30\n");

    CLookupTableEditor fresh;
    // A file that does not exist opens as an empty table with the default tolerance, which is how
    // a new table is started.
    fresh.Open("none.cnv");
    EXPECT_TRUE(fresh.m_Points.empty());
    EXPECT_DOUBLE_EQ(fresh.m_Tolerance, 0.001);
    CLookupTableEditor outside;
    outside.Open("../escape.cnv");
    EXPECT_FALSE(outside.OnOK(0.1, message)) << "a name climbing out of the default folder is not written";
    EXPECT_EQ(message, "Could Not Write File");
    CLookupTableEditor missing;
    // The folder of the name does not exist, and OnOK fails instead of creating it.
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
    // Lines ends with an empty row that stands for the place after the last section, so index 1 is
    // valid while there is a single section. After the change below the total is 120 + 250.5 =
    // 370.5.
    page.Insert(1, 250.5, false);  // the empty last line: appended
    page.Change(0, 120, true);
    page.m_Map = {{0, 0}, {370.5, 1}};
    EXPECT_DOUBLE_EQ(page.TotalLength(), 370.5);
    EXPECT_EQ(page.Lines(), (std::vector<std::string>{"120\tHARD", "250.5\tSOFT", ""}));
    std::string message;
    page.OnOK(message);
    EXPECT_EQ(page.m_sFileName, "track.lap") << "a file in the default folder is kept without it";
    EXPECT_EQ(read("track.lap"), " 120 HARD\n 250.5 SOFT\n[MAP]\n0, 0\n370.5, 1\n");
    // The x of the old definition gives way to the quoted file name and the start offset 0, while
    // the unit in brackets is carried over.
    EXPECT_EQ(parms.m_sDefinition, "ValStretch: \"track.lap\" 0 [m]");
    CSegmentPage again(parms);
    again.m_sFileName = "track.lap";
    ASSERT_TRUE(again.Read());
    ASSERT_EQ(again.m_Sections.size(), 2u);
    // The flag passed to Insert and Change means hard, but the stored member means soft, so a
    // section inserted with false reads back as true here.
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
    EXPECT_EQ(message, std::string("Could Not Write File no/such/folder.lap: ") + std::strerror(ENOENT));
    // The definition is written after the file has been saved, so a failed save leaves it alone.
    // m_bModified stays set, and the sections still count as unsaved.
    EXPECT_EQ(parms.m_sDefinition, "ValStretch: x [m]");
    EXPECT_TRUE(page.m_bModified);
}

namespace {

// Runs nested forms with a script, and answers the file dialog with a set path.
class FilePageHost : public CRtDialogHost {
public:
    int DoModal(CRtFormDialog& dialog) override {
        // The host is set before anything else so that the form can open further forms or the file
        // dialog through it. The script then runs between OnInitDialog and OnOK, where a user
        // would type.
        dialog.m_pHost = this;
        dialog.OnInitDialog();
        captions.push_back(dialog.Caption());
        if (script) {
            script(dialog);
        }
        std::string message;
        const bool ok = dialog.OnOK(message);
        messages.push_back(message);
        return ok ? 1 : 2;
    }
    void ShowChannelList(CChannelListDlg&) override {}
    bool ChooseFile(const std::string& proposed, const std::string& extension, const std::string&,
                    std::string& chosen) override {
        proposals.push_back(proposed + " ." + extension);
        // An empty answer plays a user who cancels the file dialog, and chosen is left untouched.
        if (answer.empty()) {
            return false;
        }
        chosen = answer;
        return true;
    }
    std::function<void(CRtFormDialog&)> script;
    std::string answer;
    std::vector<std::string> captions, messages, proposals;
};

} // namespace

TEST_F(LookupPagesTest, FileLookupFormBrowsesEditsPointsAndStoresTheShortName) {
    TestDocument doc;
    doc.add("A", "Calculation: [V]", "1");
    doc.compile();
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 1, -1, "");
    parms.m_sDriver = "FileLookup";
    parms.m_sType = "TYPED";
    parms.m_sName = "L";
    FilePageHost host;
    CFileLookupForm form(parms);
    form.m_pHost = &host;
    form.OnInitDialog();
    form.OnControl(1061, CRtFormDialog::evChanged);  // cancelled: nothing changes
    EXPECT_EQ(host.proposals.back(), m_Folder.string() + "/New.cnv .cnv");
    EXPECT_EQ(form.Text(1009), "");
    // The file does not exist yet, so the editor opened on it below starts with no points.
    host.answer = m_Folder.string() + "/gain.cnv";
    form.OnControl(1061, CRtFormDialog::evChanged);
    EXPECT_EQ(form.Text(1009), host.answer);
    // "Edit Points": the editor on the chosen file, three points typed in.
    host.script = [](CRtFormDialog& editor) {
        // Control 1064 inserts the pair typed into 1065 and 1045. The points arrive out of order
        // and with x = 2 twice, so the list must come out sorted, with 25 in place of 20.
        for (auto [x, y] : {std::pair{"2", "20"}, std::pair{"1", "10"}, std::pair{"2", "25"}}) {
            editor.Text(1065) = x;
            editor.Text(1045) = y;
            editor.OnControl(1064, CRtFormDialog::evChanged);
        }
        EXPECT_EQ(editor.FindList(1062)->choices.items, (std::vector<std::string>{"1\t10", "2\t25"}));
        // Text that is no number raises a notice and adds no point. It is still in the field when
        // the editor is confirmed, so OnOK must go by the list and the tolerance, not by the entry
        // fields.
        editor.Text(1065) = "x";
        editor.OnControl(1064, CRtFormDialog::evChanged);
        EXPECT_EQ(editor.m_sNotice, "Please enter a number.");
        editor.Text(1066) = "0.01";
    };
    form.OnControl(1062, CRtFormDialog::evChanged);
    EXPECT_EQ(host.captions, (std::vector<std::string>{"Edit Lookup Table"}));
    EXPECT_EQ(read("gain.cnv"), "NAME = Ostrio Editor Created Table\nTOLERANCE = 0.01\n 1 , 10\n 2 , 25\n");
    // Row 0 of the input list is channel A, which becomes the quoted argument 'A'.
    form.FindList(1000)->choices.selected = 0;
    form.Text(1013) = "bar";
    std::string message;
    ASSERT_TRUE(form.OnOK(message)) << message;
    EXPECT_EQ(parms.m_sArguments, "'A'");
    EXPECT_EQ(parms.m_sDefinition, "FileLookup: \"gain.cnv\" [(-1,1),%-7.2lf,bar]") << "stored without the default folder";
}

// A file the user chose outside the default folder used to be overwritten without a word: an
// existing one is now replaced only when the user says so.
TEST_F(LookupPagesTest, ChosenFileOutsideTheDefaultFolderIsReplacedOnlyAfterConfirmation) {
    // The file lies beside the test's folder, not in it, so TearDown does not remove it and the
    // test does so itself.
    const std::filesystem::path elsewhere = m_Folder.parent_path() / (m_Folder.filename().string() + "_elsewhere.cnv");
    std::ofstream(elsewhere) << "NAME = Mine\nTOLERANCE = 1\n 5 , 50\n";
    // Marks the path as one the user picked. Names outside the default folder are otherwise
    // refused, as the "../escape.cnv" case above shows, and the question about replacing would not
    // be reached.
    CRt::Allow_Chosen_File(elsewhere.string());
    VykPlatform::RecordingMessageHost messages;
    CLookupTableEditor editor;
    editor.m_pMessages = &messages;
    editor.Open(elsewhere.string());
    editor.Insert(6, 60);
    messages.m_Answers = {VykPlatform::kIdNo};
    std::string message;
    EXPECT_FALSE(editor.OnOK(0.5, message));
    // After a No the user knows why nothing was saved, so there is no error text to show.
    EXPECT_TRUE(message.empty());
    ASSERT_EQ(messages.m_Boxes.size(), 1u);
    EXPECT_EQ(messages.m_Boxes[0].text, elsewhere.string() + " already exists.\nDo you want to replace it?");
    std::ifstream kept(elsewhere);
    std::string first;
    std::getline(kept, first);
    EXPECT_EQ(first, "NAME = Mine") << "No keeps the file";
    messages.m_Answers = {VykPlatform::kIdYes};
    EXPECT_TRUE(editor.OnOK(0.5, message)) << message;
    // This editor has no message host, and the question that cannot be asked counts as a No.
    CLookupTableEditor unasked;
    unasked.Open(elsewhere.string());
    EXPECT_FALSE(unasked.OnOK(0.5, message)) << "nobody to ask: not replaced";
    std::filesystem::remove(elsewhere);
    EXPECT_TRUE(RtPage_ConfirmWrite(m_Folder.string() + "/any.cnv", nullptr)) << "inside the default folder";
}

TEST_F(LookupPagesTest, SegmentFormReadsTheChannelsLapFileAndEditsSections) {
    std::ofstream(m_Folder / "ring.lap") << " 100 HARD\n 200 SOFT\n";
    TestDocument doc;
    doc.add("T", "BogoTimer: 1[s]");
    doc.add("Laps", "TimeEvent: [lap]");
    doc.add("D", "SimpleBuffer: [m]", "0", "T", 1);
    doc.add("S", "ValStretch: \"ring.lap\" 12.5 [(0,1),%-7.2lf,m]", "D, Laps");
    doc.compile();
    // The constructor takes file name and start offset from the stored definition of S;
    // OnInitDialog below then fills the controls from the lap file.
    CRtParms parms(CRtParms::opEdit, 1, 1, &doc, doc.Channel_ID("S"), -1, "");
    CSegmentForm form(parms);
    EXPECT_EQ(form.m_Page.m_sFileName, "ring.lap");
    EXPECT_DOUBLE_EQ(form.m_Page.m_StartOffset, 12.5);
    form.OnInitDialog();
    EXPECT_EQ(form.FindList(1067)->choices.items, (std::vector<std::string>{"100\tHARD", "200\tSOFT", ""}));
    // 1107 shows the total, 100 + 200. The first row is selected on opening, so the length and the
    // hard box show that section.
    EXPECT_EQ(form.Text(1107), "300");
    EXPECT_EQ(form.Text(1065), "100");
    EXPECT_TRUE(form.Checked(1106));
    EXPECT_FALSE(form.Enabled(1009));
    // Inserting at the empty row makes a third section and moves the empty row behind it; the
    // total becomes 300 + 50 = 350.
    form.FindList(1067)->choices.selected = 2;  // the empty line: Insert appends
    form.Text(1065) = "50";
    form.Checked(1106) = false;
    form.OnControl(1064, CRtFormDialog::evChanged);
    EXPECT_EQ(form.FindList(1067)->choices.items, (std::vector<std::string>{"100\tHARD", "200\tSOFT", "50\tSOFT", ""}));
    EXPECT_EQ(form.Text(1107), "350");
    form.Text(1109) = "3";
    std::string message;
    ASSERT_TRUE(form.OnOK(message)) << message;
    // The page has no map points, so no [MAP] part is written.
    EXPECT_EQ(read("ring.lap"), " 100 HARD\n 200 SOFT\n 50 SOFT\n");
    EXPECT_EQ(parms.m_sDefinition, "ValStretch: \"ring.lap\" 3 [(0,1),%-7.2lf,m]");
}

// A FIFO named as the lookup table or the lap file held the page in its open for good, waiting
// for a writer: neither page reads anything but a regular file.
TEST_F(LookupPagesTest, PagesReadOnlyRegularFiles) {
    // Opening a FIFO to read waits until some process opens it to write. None does here, so a page
    // that opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((m_Folder / "pipe.cnv").c_str(), 0600), 0);
    CLookupTableEditor editor;
    editor.Open("pipe.cnv");
    EXPECT_TRUE(editor.m_Points.empty());
    TestDocument doc;
    CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
    CSegmentPage page(parms);
    page.m_sFileName = "pipe.cnv";
    EXPECT_FALSE(page.Read());
}

// On a full disk (files may not grow past 16 bytes) a conversion table and a lap file keep their
// old contents and leave no temporary; the message names the file and the system's cause.
TEST_F(LookupPagesTest, FullDiskKeepsTheOldTableAndLapFileAndSaysWhy) {
    const std::string oldTable = "NAME = Gears\nTOLERANCE = 0.5\n 1 , 10\n";
    const std::string oldLap = " 100 HARD\n";
    // Both old files are written before the limit applies.
    std::ofstream(m_Folder / "gear.cnv") << oldTable;
    std::ofstream(m_Folder / "track.lap") << oldLap;
    const std::string tooLarge = std::strerror(EFBIG);
    // The new table passes 16 bytes within its first line, so the write is cut short. The lambda
    // sums up refusal and message in one result, which comes back as 1 when both are as expected.
    const int tableTold = VykTest::runWithFileSizeLimit(16, [&] {
        CLookupTableEditor editor;
        editor.Open("gear.cnv");
        editor.Insert(2, 20);
        std::string message;
        return !editor.OnOK(0.25, message) && message.find("gear.cnv: " + tooLarge) != std::string::npos;
    });
    EXPECT_EQ(tableTold, 1);
    const int lapTold = VykTest::runWithFileSizeLimit(16, [&] {
        TestDocument doc;
        CRtParms parms(CRtParms::opInsert, 1, 1, &doc, 0, -1, "");
        parms.m_sDriver = "ValStretch";
        parms.m_sDefinition = "ValStretch: x [m]";
        CSegmentPage page(parms);
        page.m_sFileName = "track.lap";
        // These two sections need 10 + 12 = 22 bytes, so the limit is hit in the second line,
        // after a valid first one. An old file written in place would be left with part of the new
        // text.
        page.Insert(0, 120, true);
        page.Insert(1, 250.5, false);
        std::string message;
        return !page.OnOK(message) && message == "Could Not Write File track.lap: " + tooLarge;
    });
    EXPECT_EQ(lapTold, 1);
    EXPECT_EQ(read("gear.cnv"), oldTable);
    EXPECT_EQ(read("track.lap"), oldLap);
    // A temporary left behind under another extension fails this check, since every file other
    // than gear.cnv is expected to end in .lap.
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
        EXPECT_EQ(entry.path().extension(), entry.path().filename() == "gear.cnv" ? ".cnv" : ".lap") << entry.path();
}
