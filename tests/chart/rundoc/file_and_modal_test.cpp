// File lookup and file buffer channels on files in a temporary default folder, the modal
// channels over lap markers, and the moving average.
#include "rundoc_test_local.h"

#include "chart/rundoc/rt_aux_file.h"
#include "chart/rundoc/rt_aux_modal.h"
#include "chart/rundoc/rt_aux_time_event.h"

#include <filesystem>
#include <fstream>

using namespace RundocTest;

namespace {

class DefaultFolder {
public:
    DefaultFolder() {
        char pattern[] = "/tmp/vyk_lookup_XXXXXX";
        path = mkdtemp(pattern);
        CRt::Set_Default_Directory(path.c_str());
    }
    ~DefaultFolder() {
        std::filesystem::remove_all(path);
        CRt::Set_Default_Directory("");
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path + "/" + name) << text; }
    std::string path;
};

std::vector<double> table(const std::string& text) {
    double tolerance = 0.0;
    std::vector<double> points;
    EXPECT_TRUE(CRtAux_FileLookup::ReadTable(text, tolerance, points));
    return points;
}

} // namespace

TEST(FileLookup, TablesSortedThinnedAndConverted) {
    std::vector<double> line = table("NAME = line\nTOLERANCE = 0.5\n0,0\n1,1\n2,2\n");
    EXPECT_EQ(line, (std::vector<double>{0, 0, 2, 2}));
    EXPECT_DOUBLE_EQ(CRtAux_FileLookup::Convert(line, 3), 3.0);
    EXPECT_DOUBLE_EQ(CRtAux_FileLookup::Convert(line, -1), -1.0);
    std::vector<double> peak = table("NAME = peak\r\nTOLERANCE = 1\r\n 0 , 0\r\n1,10\r\n2,0\r\n");
    EXPECT_EQ(peak.size(), 6u);
    EXPECT_DOUBLE_EQ(CRtAux_FileLookup::Convert(peak, 0.5), 5.0);
    EXPECT_DOUBLE_EQ(CRtAux_FileLookup::Convert(peak, 1.5), 5.0);
    EXPECT_EQ(table("NAME = x\nTOLERANCE = 0\n2,1\n1,5\n2,3\n"), (std::vector<double>{1, 5, 2, 1, 2, 3}));
    EXPECT_EQ(table("NAME = s\nTOLERANCE = 1\n0,0\n1,0.1\n2,0.2\n3,0.3\n"), (std::vector<double>{0, 0, 2, 0.2, 3, 0.3}));
    double tolerance = 0.0;
    std::vector<double> none;
    EXPECT_FALSE(CRtAux_FileLookup::ReadTable("NAME = x\n0,0\n", tolerance, none));
}

// Two points at one x made the interpolation divide by zero; such a segment gives its left
// point's y.
TEST(FileLookup, DuplicateXGivesTheLeftPointsValue) {
    std::vector<double> step = {0, 0, 1, 5, 1, 7};
    EXPECT_DOUBLE_EQ(CRtAux_FileLookup::Convert(step, 2.0), 5.0);
    EXPECT_TRUE(std::isfinite(CRtAux_FileLookup::Convert(step, 1.0)));
}

TEST(FileLookup, ChannelsReadTheirFilesUnderTheDefaultFolder) {
    DefaultFolder folder;
    folder.write("gain.lkp", "NAME = gain\nTOLERANCE = 0\n0,0\n10,100\n");
    TestDocument doc;
    CRtIo* lookup = doc.add("L", "FileLookup: \"gain.lkp\" [bar]", "2.5");
    doc.compile();
    EXPECT_DOUBLE_EQ(lookup->Value(), 25.0);
    EXPECT_EQ(lookup->Channel_Unit(), "bar");
    CRtIo* missing = doc.add("M", "FileLookup: \"none.lkp\" [bar]", "1");
    CRtIoError error = expectRtError(36, [&] { missing->Compile_A(); });
    EXPECT_EQ(error.m_sText, folder.path + "/none.lkp");
    folder.write("bad.lkp", "NAME = x\n0,0\n");
    CRtIo* bad = doc.add("B", "FileLookup: \"bad.lkp\" [bar]", "1");
    expectRtError(37, [&] { bad->Compile_A(); });
}

// A definition from someone else's document could name any file on the disk; names resolve
// under the default folder, and absolute paths only when chosen in a file dialog.
TEST(FileLookup, FileNamesCannotLeaveTheDefaultFolder) {
    DefaultFolder folder;
    std::string path;
    EXPECT_TRUE(CRt::Resolve_Data_File("sub\\gain.lkp", path));
    EXPECT_EQ(path, folder.path + "/sub/gain.lkp");
    EXPECT_FALSE(CRt::Resolve_Data_File("../../etc/passwd", path));
    EXPECT_FALSE(CRt::Resolve_Data_File("sub/../../x", path));
    EXPECT_FALSE(CRt::Resolve_Data_File("/etc/passwd", path));
    EXPECT_FALSE(CRt::Resolve_Data_File("c:\\table.lkp", path));
    std::string chosen = folder.path + "/chosen.lkp";
    CRt::Allow_Chosen_File(chosen);
    EXPECT_TRUE(CRt::Resolve_Data_File(chosen, path));
    TestDocument doc;
    CRtIo* outside = doc.add("L", "FileLookup: \"/etc/hostname\" [x]", "1");
    expectRtError(36, [&] { outside->Compile_A(); });
}

TEST(FileBuffer, ColumnsInfAndTheEndOfData) {
    double tolerance = 0.0;
    std::vector<float> values;
    ASSERT_TRUE(CRtAux_FileBuffer::ReadColumn("NAME = d\nTOLERANCE = 0\n1,2,3\n4,5,6\n7,x,9\n10,11,12\n", 2, tolerance, values));
    EXPECT_EQ(values, (std::vector<float>{3, 6, 9, 12}));
    ASSERT_TRUE(CRtAux_FileBuffer::ReadColumn("NAME = d\nTOLERANCE = 0\n1,2\n3,x\n5,6\n", 1, tolerance, values));
    EXPECT_EQ(values, (std::vector<float>{2}));
    ASSERT_TRUE(CRtAux_FileBuffer::ReadColumn("NAME = d\nTOLERANCE = 0\nINF\n\n2d1\n,\n", 0, tolerance, values));
    EXPECT_EQ(values, (std::vector<float>{3.4028235e38f, 20.0f, 0.0f}));

    DefaultFolder folder;
    folder.write("run.dat", "NAME = run\nTOLERANCE = 0\n1\n2\n3\n");
    TestDocument doc;
    doc.add("T", "BogoTimer: 1[s]");
    CRtIo* data = doc.add("D", "FileBuffer: \"run.dat\" 0 [V]", "", "T", 1);
    doc.SetTimeBase(2.5);
    doc.compile();
    ASSERT_EQ(data->Buffer().m_Count, 1);  // the first value at 2.5 - 2 x 1 s
    EXPECT_DOUBLE_EQ(data->Value(0.5, 0), 1.0);
    EXPECT_DOUBLE_EQ(data->Value(2.5, 0), 3.0);
}

namespace {

// Lap markers of code 2 at 10 s and 20 s over a distance growing 5 per second.
struct LapRun {
    TestDocument doc;
    LapRun(const char* driver, int code) {
        doc.add("T", "BogoTimer: 1[s]");
        doc.add("Dist", "Calculation: [m]", "5*T");
        auto* laps = static_cast<CRtAux_TimeEvent*>(doc.add("Laps", "TimeEvent: [lap]"));
        doc.add("M", (std::string(driver) + ": Event=" + std::to_string(code) + " [m]").c_str(), "Laps, Dist");
        doc.compile();
        laps->EV_Insert(10.0, 2);
        laps->EV_Insert(20.0, 2);
        doc.Op_CompileAll_C();
    }
    double at(double t) { return doc.named("M")->Value(t, 0); }
};

} // namespace

TEST(ModalChannels, ResetAndTieZeroAtTheMarkers) {
    LapRun reset("ModalReset", 2);
    EXPECT_EQ(reset.at(5), 0.0);
    EXPECT_DOUBLE_EQ(reset.at(15), 25.0);
    EXPECT_DOUBLE_EQ(reset.at(21), 5.0);
    EXPECT_DOUBLE_EQ(reset.at(20), 50.0);  // the mark at 20 s counts as after
    LapRun low("ModalReset", 1);
    EXPECT_DOUBLE_EQ(low.at(15), 25.0);
    LapRun none("ModalReset", 3);
    EXPECT_EQ(none.at(15), 0.0);
    LapRun tie("ModalTieZero", 2);
    EXPECT_EQ(tie.at(5), 0.0);
    EXPECT_NEAR(tie.at(15), 0.0, 1e-9);
    EXPECT_EQ(tie.at(25), 0.0);

    TestDocument doc;
    doc.add("A", "Calculation: [x]", "1");
    doc.add("M", "ModalReset: Event=1 [m]", "2, A");
    doc.Op_CompileAll_AB();
    CRtIoError error = expectRtError(23, [&] { doc.Op_CompileAll_C(); });
    EXPECT_EQ(error.m_sText, "ModalReset requires TimeEvent as first argument");
    doc.Op_SetAt(1, "", "M", "ModalTieZero: Event=1 [m]", "A, A", "", 0, 0, 0.0);
    doc.Op_CompileAll_AB();
    error = expectRtError(23, [&] { doc.Op_CompileAll_C(); });
    EXPECT_EQ(error.m_sText, "ModalTieZero requires first argument to be TimeEvent");
}

// Two markers at one time made the tie-zero line divide by zero.
TEST(ModalChannels, MarkersAtOneTimeGiveZeroNotInfinity) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 1[s]");
    doc.add("Dist", "Calculation: [m]", "5*T");
    auto* laps = static_cast<CRtAux_TimeEvent*>(doc.add("Laps", "TimeEvent: [lap]"));
    doc.add("M", "ModalTieZero: Event=1 [m]", "Laps, Dist");
    doc.compile();
    laps->EV_Insert(10.0, 1);
    laps->EV_Insert(10.0, 1);
    laps->EV_Insert(20.0, 1);
    doc.Op_CompileAll_C();
    CRtSeqTime seq;
    seq.t = 10.0;
    seq.next = 1e300;
    double first = doc.named("M")->SeqInit(seq, 0);
    EXPECT_TRUE(std::isfinite(first));
    EXPECT_NEAR(doc.named("M")->Value(15.0, 0), 0.0, 1e-9);
}

TEST(MovingAverage, WindowedMeanOfValidSamples) {
    TestDocument doc;
    doc.add("T", "BogoTimer: 1[s]");
    CRtIo* source = doc.add("S", "SimpleBuffer: [V]", "0", "T", 1);
    CRtIo* valid = doc.add("V", "SimpleBuffer: [V]", "0", "T", 1);
    CRtIo* avg = doc.add("A", "MovAvg: 4 [V]", "S, V");
    doc.compile();
    source->Buf_SetData({1, 2, 3, 4, 5, 6});
    valid->Buf_SetData({1, 1, 1, 1, 1, 1});
    doc.Op_CompileAll_C();
    EXPECT_DOUBLE_EQ(avg->Value(4.0, 0), 3.0);
    EXPECT_DOUBLE_EQ(avg->Value(1.0, 0), 1.5);
    valid->Buf_SetData({1, 1, 0, 1, 1, 1});
    EXPECT_DOUBLE_EQ(avg->Value(4.0, 0), 3.0);  // (1 + 2 + 4 + 5) / 4
    CRtSeqTime seq;
    seq.t = 3.0;
    seq.next = 1e300;
    EXPECT_DOUBLE_EQ(avg->SeqInit(seq, 0), avg->Value(3.0, 0));
    seq.t = 4.0;
    EXPECT_DOUBLE_EQ(avg->SeqValue(seq, 0), avg->Value(4.0, 0));
    valid->Buf_SetData({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(avg->Value(4.0, 0), 0.0);
    doc.add("B", "MovAvg: 2 [V]", "S*2, V");
    doc.Op_CompileAll_AB();
    expectRtError(23, [&] { doc.Op_CompileAll_C(); });
}
