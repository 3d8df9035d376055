#include "content/player_records.h"

#include "content_test_support.h"
#include "core/damaged_file_notes.h"
#include "support/file_size_limit.h"
#include "support/locked_folder.h"

#include <cerrno>
#include <cstring>

namespace {

using VykContentTest::ContentTest;
using VykVORNX::PlayerRecords;
namespace fs = std::filesystem;

class RecordsTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        PlayerRecords::dateSource() = [] { return std::string("Sun Dec  7,2026"); };
        PlayerRecords::localRunSource() = [this](PlayerRecords::LocalRun& run) {
            run = _run;
            return _hasRun;
        };
    }
    void TearDown() override {
        PlayerRecords::destroyInstance();
        PlayerRecords::localRunSource() = nullptr;
        ContentTest::TearDown();
    }
    std::string recordsFile() { return VykFilesTest::readBytes(_folder.path() / "userdata" / "PlayerRecords.xml"); }
    void writeRecords(const std::string& text) {
        VykFilesTest::writeBytes(_folder.path() / "userdata" / "PlayerRecords.xml", text);
    }

    PlayerRecords::LocalRun _run{"Ann", true, 25.0f};
    bool _hasRun = true;
};

TEST(RecordClass, FollowsTopFuelAndWheelbase) {
    EXPECT_EQ(PlayerRecords::recordClassOf(false, 30.0f), PlayerRecords::PROSTOCK);
    EXPECT_EQ(PlayerRecords::recordClassOf(true, 20.5f), PlayerRecords::RAIL);
    EXPECT_EQ(PlayerRecords::recordClassOf(true, 20.0f), PlayerRecords::FUNNYCAR);
}

TEST_F(RecordsTest, MissingFileIsCreatedEmptyAndRunsAreWrittenInTheLayout) {
    PlayerRecords& records = *PlayerRecords::getInstance();
    EXPECT_EQ(recordsFile(), "<?xml version=\"1.0\"?>\n<playerRecords>\n</playerRecords>\n");
    records.recordRun("Harbor Flats", 4.5f, 330.1234f);
    _run = {"Bo", false, 10.0f};
    records.recordRun("Harbor Flats", 7.0f, 199.0f);
    EXPECT_EQ(recordsFile(),
              "<?xml version=\"1.0\"?>\n<playerRecords>\n"
              "  <track name=\"Harbor Flats\">\n"
              "    <TFELAPSED>\n      <TIME>4.5</TIME>\n      <DRIVER>Ann</DRIVER>\n      <DATE>Sun Dec  7,2026</DATE>\n    </TFELAPSED>\n"
              "    <TFMPH>\n      <SPEED>330.123</SPEED>\n      <DRIVER>Ann</DRIVER>\n      <DATE>Sun Dec  7,2026</DATE>\n    </TFMPH>\n"
              "    <PSELAPSED>\n      <TIME>7</TIME>\n      <DRIVER>Bo</DRIVER>\n      <DATE>Sun Dec  7,2026</DATE>\n    </PSELAPSED>\n"
              "    <PSMPH>\n      <SPEED>199</SPEED>\n      <DRIVER>Bo</DRIVER>\n      <DATE>Sun Dec  7,2026</DATE>\n    </PSMPH>\n"
              "  </track>\n</playerRecords>\n");
    EXPECT_EQ(records.getElapsedText("Harbor Flats", PlayerRecords::RAIL), "4.5 seconds by Ann, Sun Dec  7,2026");
    EXPECT_EQ(records.getSpeedText("Harbor Flats", PlayerRecords::PROSTOCK), "199 mph by Bo, Sun Dec  7,2026");
    EXPECT_EQ(records.getSpeedText("Harbor Flats", PlayerRecords::FUNNYCAR), "");
    EXPECT_EQ(records.getSpeedText("Harbor Flats", 3), "");
    EXPECT_EQ(records.getSpeedText("Elsewhere", 0), "");
}

TEST_F(RecordsTest, EachHalfIsJudgedByItselfAndTiesSetNothing) {
    PlayerRecords& records = *PlayerRecords::getInstance();
    records.recordRun("T", 5.0f, 300.0f);
    const struct {
        const char* driver;
        float elapsed, speed;
        const char* elapsedText;
        const char* speedText;
    } runs[] = {
        {"B", 5.0f, 300.0f, "5 seconds by Ann", "300 mph by Ann"},  // tie: nothing
        {"C", 6.0f, 301.0f, "5 seconds by Ann", "301 mph by C"},    // only the speed
        {"D", 4.9f, 250.0f, "4.9 seconds by D", "301 mph by C"},    // only the time
    };
    for (const auto& run : runs) {
        _run.driver = run.driver;
        records.recordRun("T", run.elapsed, run.speed);
        EXPECT_EQ(records.getElapsedText("T", 0), std::string(run.elapsedText) + ", Sun Dec  7,2026") << run.driver;
        EXPECT_EQ(records.getSpeedText("T", 0), std::string(run.speedText) + ", Sun Dec  7,2026") << run.driver;
    }
    const std::string before = recordsFile();
    records.recordRun("", 1.0f, 400.0f);
    _hasRun = false;
    records.recordRun("T", 1.0f, 400.0f);
    EXPECT_EQ(recordsFile(), before);
    EXPECT_EQ(records.getSpeedText("", 0), "");
}

TEST_F(RecordsTest, NamesWrittenUnescapedIntoTheRecordsFileArePrevented) {
    _run.driver = "Rae \"Fast\" O'Neil & <Co>";
    PlayerRecords::getInstance()->recordRun("Bay & <Pier>", 5.0f, 300.0f);
    EXPECT_NE(recordsFile().find("<track name=\"Bay &amp; &lt;Pier&gt;\">"), std::string::npos);
    EXPECT_NE(recordsFile().find("<DRIVER>Rae &quot;Fast&quot; O&apos;Neil &amp; &lt;Co&gt;</DRIVER>"), std::string::npos);
    PlayerRecords::destroyInstance();
    EXPECT_EQ(PlayerRecords::getInstance()->getElapsedText("Bay & <Pier>", 0),
              "5 seconds by Rae \"Fast\" O'Neil & <Co>, Sun Dec  7,2026");
}

TEST_F(RecordsTest, UnparsableFileIsKeptAsideInsteadOfRewrittenEmpty) {
    VykApplication::takeDamagedFileNotes();  // none of another test's
    writeRecords("<playerRecords><track name=\"T\"><TFELAPSED><TIME>5");
    ::testing::internal::CaptureStderr();
    PlayerRecords::getInstance();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(VykFilesTest::readBytes(_folder.path() / "userdata" / "PlayerRecords.xml.bad"),
              "<playerRecords><track name=\"T\"><TFELAPSED><TIME>5");
    // and the loss is said, on standard error and in a note for the game's box
    EXPECT_NE(logged.find("unreadable, kept as "), std::string::npos) << logged;
    const std::vector<std::string> notes = VykApplication::takeDamagedFileNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("PlayerRecords.xml was not read"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("kept as userdata\\PlayerRecords.xml.bad"), std::string::npos) << notes[0];
}

TEST_F(RecordsTest, ReadingRules) {
    writeRecords(
        "<?xml version=\"1.0\"?>\r\n<playerRecords>"
        "<track name=\"A\"><TFMPH><SPEED>1</SPEED></TFMPH><TFELAPSED><DATE>d</DATE><TIME>6.5x</TIME><DRIVER>x</DRIVER></TFELAPSED></track>"
        "<other/><track><FCMPH><SPEED>abc</SPEED><DRIVER>n</DRIVER></FCMPH></track>"
        "<track name=\"B\"><PSELAPSED><TIME>9</TIME></PSELAPSED></track>"
        "<track name=\"B\"><FCELAPSED><TIME>8</TIME></FCELAPSED></track>"
        "<track name=\"Z\"></track>"
        "</playerRecords>");
    PlayerRecords& records = *PlayerRecords::getInstance();
    EXPECT_EQ(records.getElapsedText("A", 0), "6.5 seconds by x, d");
    EXPECT_EQ(records.getSpeedText("A", 0), "") << "an MPH element before the ELAPSED one is not seen";
    EXPECT_EQ(records.getSpeedText("", 1), "0 mph by n, ");
    EXPECT_EQ(records.getElapsedText("B", 2), "") << "the later B replaces every class";
    EXPECT_EQ(records.getElapsedText("B", 1), "8 seconds by , ");
    EXPECT_EQ(recordsFile().find("\"Z\""), std::string::npos) << "a track without records is not written back";
    EXPECT_NE(recordsFile().find("<track name=\"\">"), std::string::npos);
}

TEST_F(RecordsTest, OtherRootLeavesTheFileUntilTheNextRecord) {
    writeRecords("<records><track name=\"A\"/></records>");
    PlayerRecords::getInstance();
    EXPECT_EQ(recordsFile(), "<records><track name=\"A\"/></records>");
}

} // namespace

namespace {

// A new record that cannot be written to the records file was lost with a line on standard error
// only: it is kept in the logs with the system's cause (and told in a box), the file keeps the
// records it had. On a full disk (files may not grow past 250 bytes: the log's entry fits, the
// records do not) and in a locked folder.
TEST_F(RecordsTest, ANewRecordThatCannotBeWrittenIsToldWithItsCause) {
    fs::create_directories(_folder.path() / "logs");
    PlayerRecords& records = *PlayerRecords::getInstance();
    const std::string empty = recordsFile();
    for (const int cause : {EFBIG, EACCES}) {
        SCOPED_TRACE(cause);
        const auto told = [&] {
            records.recordRun("Harbor Flats", 4.5f, 330.0f);
            const std::string kept = VykFilesTest::readBytes(_folder.path() / "logs" / "errors.txt");
            return records.saveError().find(std::strerror(cause)) != std::string::npos &&
                   kept.find("PlayerRecords.xml not saved: ") != std::string::npos &&
                   kept.find(std::strerror(cause)) != std::string::npos;
        };
        EXPECT_EQ(cause == EFBIG ? VykTest::runWithFileSizeLimit(250, told)
                                 : VykTest::runInLockedFolder((_folder.path() / "userdata").string(), told),
                  1);
        EXPECT_EQ(recordsFile(), empty);
    }
}

} // namespace
