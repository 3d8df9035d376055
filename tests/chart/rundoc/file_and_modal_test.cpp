// File lookup and file buffer channels on files in a temporary default folder, the modal
// channels over lap markers, and the moving average.
#include "rundoc_test_local.h"

#include "chart/rundoc/rt_aux_file.h"
#include "chart/rundoc/rt_aux_modal.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_aux_val_stretch.h"

#include <iostream>
#include <sstream>

#include <cmath>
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

namespace {

// A distance of 10 per second sampled each second for 200 s, lap markers at 10 s and at the
// given second time, and a one-segment track of 1000.
struct StretchRun {
    DefaultFolder folder;
    TestDocument doc;
    CRtAux_ValStretch* stretch = nullptr;
    StretchRun(double secondMarker, const char* conversion = "1000 HARD\n") {
        folder.write("track.cnv", conversion);
        doc.add("T", "BogoTimer: 1[s]");
        CRtIo* dist = doc.add("Dist", "SimpleBuffer: [m]", "0", "T", 1);
        auto* laps = static_cast<CRtAux_TimeEvent*>(doc.add("Laps", "TimeEvent: [lap]"));
        stretch = static_cast<CRtAux_ValStretch*>(doc.add("Track", "ValStretch: \"track.cnv\" [m]", "Dist, Laps"));
        doc.compile();
        std::vector<float> samples;
        for (int k = 0; k < 200; ++k) {
            samples.push_back(10.0f * static_cast<float>(k));
        }
        dist->Buf_SetData(samples);
        laps->EV_Insert(10.0, 2);
        laps->EV_Insert(secondMarker, 2);
        doc.Op_CompileAll_C();
    }
};

} // namespace

TEST(LapStretch, ValidatedLapsAreScaledToTheirLength) {
    StretchRun run(118.0);  // 1080 measured over a 1000 lap: within 10 %
    CRtAux_ValStretch& s = *run.stretch;
    EXPECT_EQ(s.Status_iGet(0), 6);
    EXPECT_STREQ(s.Status_sGet(0), "Lap and segments validated");
    EXPECT_NEAR(s.Value_Count(118) - s.Value_Count(10), 1000.0, 1e-3);
    EXPECT_NEAR(s.Value_Count(64), 100.0 + 540.0 * 1000.0 / 1080.0, 1e-3);
    EXPECT_NEAR(s.Value_Count(150), 1100.0 + 320.0, 1e-3);  // after the lap: on from the corrected end
    EXPECT_NEAR(s.ReverseValue(600.0), 10.0 + 500.0 * 1.08 / 10.0, 1.0);
    EXPECT_STREQ(s.Status_sGet(-1), "Unverified Lap");
}

// A lap outside the tolerance used to shift every later sample back by the lap's whole length;
// it now keeps the source's progress from its start.
TEST(LapStretch, RejectedLapsKeepTheSourcesProgress) {
    StretchRun longLap(122.0);
    EXPECT_EQ(longLap.stretch->Status_iGet(0), 4);
    EXPECT_NEAR(longLap.stretch->Value_Count(64), 640.0, 1e-3);
    EXPECT_NEAR(longLap.stretch->Value_Count(150), 1500.0, 1e-3);
    StretchRun shortLap(98.0);
    EXPECT_EQ(shortLap.stretch->Status_iGet(0), 3);
}

TEST(LapStretch, ConversionFilesMapAndLapPositions) {
    CRtAux_ValStretch s;
    s.Read_ConvText("1000 HARD\n320.5 SOFT\nnot a segment\n");
    EXPECT_DOUBLE_EQ(s.LapLength(), 1320.5);
    EXPECT_EQ(s.Segs_Soft(0), 0);
    EXPECT_EQ(s.Segs_Soft(1), 1);
    EXPECT_EQ(s.XY_Size(), 315);
    s.Read_ConvText("500 HARD\n[MAP]\n0, 1\n2, 3\nend\n");
    EXPECT_EQ(s.XY_Size(), 2);
    StretchRun run(118.0);
    run.stretch->Value(20.0, 0);  // refreshes the lap data: origin at the first lap marker (100)
    EXPECT_DOUBLE_EQ(run.stretch->MAP_Lap_Distance(100.0 + 2500.0), 500.0);
    EXPECT_DOUBLE_EQ(run.stretch->MAP_Lap_Distance(100.0 - 500.0), 500.0);
}

// A corrected distance that never changes has no value step for the reverse lookup (it divided
// by zero): every value maps to the one entry, the mean time of the flat samples.
TEST(LapStretch, FlatDistanceReverseLookupGivesOneTime) {
    StretchRun run(118.0);
    run.doc.named("Dist")->Buf_SetData(std::vector<float>(50, 7.0f));
    run.doc.Op_CompileAll_C();
    EXPECT_EQ(run.stretch->ReverseValue(7.0), 24.5);
    EXPECT_EQ(run.stretch->ReverseValue(1e9), 24.5);
}

// A track whose segments add up to nothing gave the lap arithmetic a division by zero.
TEST(LapStretch, ZeroLapLengthLeavesTheSourceAndPositionsAtZero) {
    StretchRun run(118.0, "0 HARD\n");
    EXPECT_NEAR(run.stretch->Value_Count(64), 640.0, 1e-3);
    EXPECT_EQ(run.stretch->Value(64.0, 1), run.stretch->Value(64.0, 1));  // a number, not NaN
    EXPECT_EQ(run.stretch->MAP_Lap_Distance(123.0), 0.0);
}

TEST(LapStretch, AutoCorrectionPromotesAndReports) {
    StretchRun run(200.0);  // the second lap marker lies past the data
    auto* laps = static_cast<CRtAux_TimeEvent*>(run.doc.named("Laps"));
    laps->EV_Insert(115.0, 1);  // 1050 after the lap marker: becomes a lap marker
    std::ostringstream text;
    std::streambuf* old = std::cout.rdbuf(text.rdbuf());
    run.stretch->Auto_Correct();
    std::cout.rdbuf(old);
    EXPECT_NE(text.str().find("Initiated Auto Lap/Segment Marker correction\n"), std::string::npos);
    EXPECT_NE(text.str().find("Turning marker at 115[s] into a lap marker\n"), std::string::npos);
    EXPECT_NE(text.str().find("######### DONE #########\n"), std::string::npos);
    EXPECT_EQ(laps->EV_Event(laps->EV_FindNextMatch(0, 2) + 1), 2u);

    CRtAux_ValStretch bare;
    StretchRun none(118.0, "");
    std::ostringstream report;
    old = std::cout.rdbuf(report.rdbuf());
    none.stretch->Auto_Correct();
    std::cout.rdbuf(old);
    EXPECT_NE(report.str().find("No segment/lap length data entered.\n"), std::string::npos);
}

// The sample conversion and lap files the suite ships read as tables and tracks.
TEST(SampleContent, ShippedConversionAndLapFilesRead) {
    std::string folder = std::string(VYK_FIXTURES_DIR) + "/../../data/run/KorvexData/Conversions";
    std::string text;
    ASSERT_TRUE(RtReadTextFile(folder + "/ThrottlePosition.cnv", text));
    double tolerance = 0.0;
    std::vector<double> points;
    ASSERT_TRUE(CRtAux_FileLookup::ReadTable(text, tolerance, points));
    EXPECT_EQ(tolerance, 0.2);
    EXPECT_DOUBLE_EQ(CRtAux_FileLookup::Convert(points, 3.82), 100.0);
    // Thinned points lie within 0.8 x the tolerance of the line that replaces them.
    EXPECT_NEAR(CRtAux_FileLookup::Convert(points, 2.25), (48.6 + 64.1) / 2, 0.8 * tolerance);
    ASSERT_TRUE(RtReadTextFile(folder + "/OilPressure.cnv", text));
    ASSERT_TRUE(CRtAux_FileLookup::ReadTable(text, tolerance, points));
    EXPECT_NEAR(CRtAux_FileLookup::Convert(points, 52.0), 40.0, 1e-9);
    CRtAux_ValStretch track;
    ASSERT_TRUE(RtReadTextFile(folder + "/Tarnwick.lap", text));
    track.Read_ConvText(text);
    EXPECT_DOUBLE_EQ(track.LapLength(), 1320.0);
    EXPECT_EQ(track.Segs_LapSoft(), 1);
    EXPECT_EQ(track.XY_Size(), 14);
    ASSERT_TRUE(RtReadTextFile(folder + "/Oval.lap", text));
    track.Read_ConvText(text);
    EXPECT_EQ(track.Segs_Size(), 2);
    EXPECT_EQ(track.XY_Size(), 315);
}
