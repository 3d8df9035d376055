/*
 * Builds small track files in the scratch Data folder and checks how they are parsed, described,
 * sorted and joined with the player's own records. Some tests construct a TrackInfo from a path,
 * others let TrackList read the whole folder when it is first fetched, so files must be written
 * before that. Player records are fed through replaceable sources for the date and the run, which
 * makes their texts predictable.
 */
#include "content/player_records.h"
#include "content/track_info.h"

#include "content_test_support.h"

namespace {

using VykContentTest::ContentTest;
using VykVORNX::PlayerRecords;
using VykVORNX::TrackInfo;
using VykVORNX::TrackList;

class TrackTest : public ContentTest {
protected:
    // The track list, the records and the run source are shared by the whole program, so they are
    // cleared for the next test.
    void TearDown() override {
        TrackList::releaseSingleton();
        PlayerRecords::destroyInstance();
        PlayerRecords::localRunSource() = nullptr;
        ContentTest::TearDown();
    }
    // The file is written through a filesystem path, but the returned name is joined with
    // backslashes, the form the content code uses.
    std::string write(const std::string& name, const std::string& children) {
        VykFilesTest::writeBytes(_folder.path() / "Data" / "Tracks" / name, "<TRACK>" + children + "</TRACK>");
        return (_folder.path() / "Data").string() + "\\Tracks\\" + name;
    }
};

TEST_F(TrackTest, SheetMatchesItsGoldenText) {
    // DRIVER and DATE belong to the record element in front of them, so their order matters: the
    // second DRIVER goes with FCMPH, and with no DATE after it that record stays empty. Blanks
    // around and inside the MEDIA name are reduced to single ones, and each P becomes a line of
    // the history.
    const TrackInfo track(write(
        "strip1.tki",
        "<PERSONNEL><OPERATIONS>Lena Marsh</OPERATIONS><MEDIA> Tom  Reyes </MEDIA></PERSONNEL>"
        "<HISTORY><P>Built on an old runway.</P><P>Paved again in 1998.</P></HISTORY>"
        "<SPEED><TFMPH>330.2</TFMPH><DRIVER>Driver Two</DRIVER><DATE>2001</DATE><FCMPH>310</FCMPH><DRIVER>Three</DRIVER></SPEED>"
        "<TIME><TFELAPSED>4.5</TFELAPSED><DRIVER>Driver One</DRIVER><DATE>2002</DATE></TIME>"
        "<NAME>Harbor Flats</NAME><SURFACE>Concrete</SURFACE><ELEVATION>12 ft</ELEVATION><IMAGEFILE>strip.tga</IMAGEFILE>"
        "<NATIONALEVENT>Harbor Nationals</NATIONALEVENT><ORDER>5</ORDER>"));
    EXPECT_EQ(track.describe(),
              "Track Name: Harbor Flats\r\nNational Event: Harbor Nationals\r\nSurface Material: Concrete\r\n"
              "Elevation: 12 ft\r\nHistory: \r\nBuilt on an old runway.\r\nPaved again in 1998.\r\n"
              "Top Fuel Dragster Elapsed Record: 4.5 seconds by Driver One, 2002\r\n"
              "Top Fuel Dragster Speed Record: 330.2 mph by Driver Two, 2001\r\n"
              "OPERATIONS MANAGER : Lena Marsh\r\nMEDIA MANAGER : Tom Reyes\r\n");
    EXPECT_EQ(track.fcSpeedRecord, "") << "no DATE after the funny-car speed";
    EXPECT_EQ(track.order, "5");
    // No NETID is given, so the net id takes the value of ORDER.
    EXPECT_EQ(track.netId, "5");
    EXPECT_EQ(track.imageFile, "Tracks\\strip.tga");
}

TEST_F(TrackTest, OrderAndNetIdDefaultsAndTheListOrder) {
    const TrackInfo bare(write("bare.tki", "<NAME>Bare</NAME>"));
    EXPECT_EQ(bare.order, "-1");
    EXPECT_EQ(bare.netId, "-1");
    write("a.tki", "<NAME>Third</NAME><ORDER>3</ORDER>");
    write("b.tki", "<NAME>First</NAME><ORDER>1</ORDER><NETID>77</NETID>");
    // An order that is not a number sorts as 0, which puts this track between the -1 of Bare and
    // the 1 of First.
    write("c.tki", "<NAME>Zero</NAME><ORDER>abc</ORDER>");
    write("d.tki", "<ORDER>2</ORDER>");  // no name: left out
    write("e.tki", "<NAME>Third</NAME><ORDER>4</ORDER><NATIONALEVENT>Later</NATIONALEVENT>");
    const TrackList& list = *TrackList::getSingletonPtr();
    EXPECT_EQ(list.getTrackNames(), (std::vector<std::string>{"Bare", "Zero", "First", "Third", "Third"}));
    // Two tracks may share a name. Both stay in the list, but the lookup returns the one with the
    // higher order, 4.
    EXPECT_EQ(list.findByName("Third")->nationalEvent, "Later");
    EXPECT_EQ(list.findByName("First")->netId, "77");
    EXPECT_EQ(list.findByName("third"), nullptr);
}

TEST_F(TrackTest, PlayerRecordsReachTheTrackInformation) {
    write("h.tki", "<NAME>Harbor Flats</NAME>");
    // A fixed date keeps the expected record texts independent of the day the test runs.
    PlayerRecords::dateSource() = [] { return std::string("Mon Jan  5,2026"); };
    PlayerRecords::localRunSource() = [](PlayerRecords::LocalRun& run) {
        run = {"Ann", true, 18.0f};
        return true;
    };
    PlayerRecords::getInstance()->recordRun("Harbor Flats", 4.9f, 310.0f);
    EXPECT_EQ(TrackList::getSingletonPtr()->findByName("Harbor Flats")->playerBestTime[PlayerRecords::FUNNYCAR],
              "4.9 seconds by Ann, Mon Jan  5,2026");
    // The time improves from 4.9 to 4.8 but the speed falls from 310 to 300, so only the time is
    // replaced. The track list already exists by now, so the new record must reach a track that is
    // loaded.
    PlayerRecords::getInstance()->recordRun("Harbor Flats", 4.8f, 300.0f);
    EXPECT_EQ(TrackList::getSingletonPtr()->findByName("Harbor Flats")->playerBestTime[PlayerRecords::FUNNYCAR],
              "4.8 seconds by Ann, Mon Jan  5,2026");
    // A track built later from another file picks up the same records, because they are found by
    // track name. The speed is still the 310 of the first run.
    EXPECT_EQ(TrackInfo(write("h2.tki", "<NAME>Harbor Flats</NAME>")).playerBestSpeed[1], "310 mph by Ann, Mon Jan  5,2026");
}

} // namespace
