/*
 * Checks driver records, the driver list by category, and season files, all read from small files
 * written into the fixture's temporary Data folder. Tests of a single record pass the path from
 * write straight to DriverInfo or SeasonFile; tests of the list write files first and then ask
 * DriverList, which searches the folders itself. The order of writing and asking matters there,
 * because a category that was read with a result is kept. Unreadable input is expected to give a
 * blank record with defaults, not an exception.
 */
#include "content/crew_chief.h"
#include "content/driver_info.h"
#include "content/season_file.h"
#include "content/vehicle_info.h"
#include "content/vehicle_list.h"
#include "core/error.h"
#include "files/file_cipher.h"

#include "content_test_support.h"

#include <algorithm>

namespace {

using VykContentTest::ContentTest;
using VykVORNX::DriverInfo;
using VykVORNX::DriverList;
using VykVORNX::SeasonFile;
namespace fs = std::filesystem;

class DriverTest : public ContentTest {
protected:
    // ContentTest::TearDown releases the same list again, so releaseSingleton has to accept a call
    // when the list is already gone.
    void TearDown() override {
        DriverList::releaseSingleton();
        ContentTest::TearDown();
    }
    // Writes Data\<folder>\<name> and returns the path as the file search gives it.
    std::string write(const std::string& folder, const std::string& name, const std::string& text) {
        // The folder comes with forward slashes so that it works as a path on disk, and only the
        // part below Data is turned to backslashes: Drivers/Rail with d.DVR comes back ending in
        // \Data\Drivers\Rail\d.DVR.
        VykFilesTest::writeBytes(_folder.path() / "Data" / folder / name, text);
        std::string below = folder + "\\" + name;
        std::replace(below.begin(), below.end(), '/', '\\');
        return dataPath(below);
    }
    std::string dataPath(const std::string& below) const { return (_folder.path() / "Data").string() + "\\" + below; }
    static std::vector<std::string> names(const std::list<DriverInfo*>& drivers) {
        std::vector<std::string> out;
        for (const DriverInfo* driver : drivers) out.push_back(driver->name);
        return out;
    }
};

TEST_F(DriverTest, BiographySheetMatchesItsGoldenText) {
    // The elements stand in a different order from the lines of the sheet: CAREERBESTSPEED comes
    // near the top of the file but last among the driver lines. Runs of blanks, tabs and line
    // breaks inside a text become one blank, and those at its ends go.
    const DriverInfo driver(write(
        "Drivers/Rail", "vera.DVR",
        "<DRIVER><CAREER><WIN>First  final\tround, 1994</WIN><RECORD>Track record at Harbor Flats</RECORD></CAREER>"
        "<CAREERBESTSPEED>326.1 mph</CAREERBESTSPEED><FIRSTQUALIFY1>1996</FIRSTQUALIFY1>"
        "<NAME>\r\n  Vera   Lund </NAME><NICKNAME>Vee</NICKNAME><CATEGORY>Top Fuel</CATEGORY>"
        "<PORTRAIT>face.tga</PORTRAIT><HOMETOWN>Port Elling</HOMETOWN><BIRTHDATE>1970</BIRTHDATE>"
        "<CAR2002>Ironwood Nitro</CAR2002><CREWCHIEF>Joe Chief</CREWCHIEF><TEAMOWNER>Ada Lund</TEAMOWNER>"
        "<Y2001WINS>2</Y2001WINS><Y2001FINALS>4</Y2001FINALS><Y2002WINS>3</Y2002WINS><Y2002FINALS>5</Y2002FINALS>"
        "<Y2003WINS>1</Y2003WINS><Y2003FINALS>2</Y2003FINALS><CAREERWINS>14</CAREERWINS>"
        "<CAREERFINALS>25</CAREERFINALS><BESTPOINTS>1,410</BESTPOINTS><FIRSTSTART>1992</FIRSTSTART>"
        "<FIRSTWIN>1994</FIRSTWIN><CAREERQUALIFY1>9</CAREERQUALIFY1><CAREERBESTTIME>4.61 s</CAREERBESTTIME>"
        "<RESIDENCE>Harbor</RESIDENCE><PERSONAL><FAMILY>Two brothers</FAMILY><HOBBY>Sailing</HOBBY></PERSONAL>"
        "<DISPLAYORDER>3</DISPLAYORDER><EFFICIENCY>0.95</EFFICIENCY></DRIVER>"));
    // Personal entries use their element name as a label, while career entries print the text
    // alone. The name, nickname, portrait and display order are not part of the sheet and are
    // checked on their fields below.
    EXPECT_EQ(driver.getBiographySheet(),
              "\r\nDRIVER INFORMATION\r\n"
              "CATEGORY: Top Fuel\r\nRESIDENCE: Harbor\r\nHOMETOWN: Port Elling\r\nBIRTHDATE: 1970\r\n"
              "2002 CAR: Ironwood Nitro\r\nCREW CHIEF: Joe Chief\r\nTEAM OWNER: Ada Lund\r\n"
              "2001 WINS: 2\r\n2001 FINAL ROUNDS: 4\r\n2002 WINS: 3\r\n2002 FINAL ROUNDS: 5\r\n"
              "2003 WINS: 1\r\n2003 FINAL ROUNDS: 2\r\nCAREER WINS: 14\r\nCAREER FINAL ROUNDS: 25\r\n"
              "CAREER BEST POINTS: 1,410\r\nFIRST START: 1992\r\nFIRST VICTORY: 1994\r\n"
              "FIRST NO.1 QUALIFYING POSITION: 1996\r\nCAREER NO.1 QUALIFYING AWARDS: 9\r\n"
              "CAREER BEST ELAPSED TIME: 4.61 s\r\nCAREER BEST SPEED: 326.1 mph\r\n"
              "\r\nPERSONAL INFORMATION\r\nFAMILY: Two brothers\r\nHOBBY: Sailing\r\n"
              "\r\nCAREER HIGHLIGHTS\r\nFirst final round, 1994\r\nTrack record at Harbor Flats\r\n");
    EXPECT_EQ(driver.name, "Vera Lund");
    EXPECT_EQ(driver.nickname, "Vee");
    // The bare file name from PORTRAIT gains the driver file's folder, counted from below the Data
    // root.
    EXPECT_EQ(driver.portrait, "Drivers\\Rail\\face.tga");
    EXPECT_EQ(driver.thumbnail, "") << "an empty picture gets no folder";
    EXPECT_EQ(driver.displayOrder, 3);
    EXPECT_FLOAT_EQ(driver.efficiency, 0.95f);
    EXPECT_FLOAT_EQ(driver.tireSmokeFraction, 0.08f);
    EXPECT_EQ(driver.career[0].first, "WIN");
}

TEST_F(DriverTest, DrivingParametersAndDisplayOrderFromTheirTexts) {
    const struct {
        const char* children;
        float efficiency;
        float smoke;
        int order;
    } cases[] = {
        {"", 1.0f, 0.08f, 10101},
        {"<EFFICIENCY></EFFICIENCY><TIRE_SMOKE_FRACTION/>", 0.0f, 0.0f, 10101},  // present but empty
        {"<EFFICIENCY>fast</EFFICIENCY><TIRE_SMOKE_FRACTION>0.5abc</TIRE_SMOKE_FRACTION>", 0.0f, 0.5f, 10101},
        {"<DISPLAYORDER>7</DISPLAYORDER>", 1.0f, 0.08f, 7},
        {"<DISPLAYORDER>12x</DISPLAYORDER>", 1.0f, 0.08f, 12},
        {"<DISPLAYORDER>-4</DISPLAYORDER>", 1.0f, 0.08f, -4},
        {"<DISPLAYORDER>abc</DISPLAYORDER>", 1.0f, 0.08f, 10101},
        {"<DISPLAYORDER>99999999999</DISPLAYORDER>", 1.0f, 0.08f, 10101},  // does not fit: extraction fails
    };
    // Each row rewrites the same d.DVR, so each record must come from a fresh read. A missing
    // number keeps its default, but text that is no number gives 0.0 for the two fractions,
    // whereas the display order falls back to 10101. Leading digits count: 0.5abc gives 0.5 and
    // 12x gives 12.
    for (const auto& c : cases) {
        const DriverInfo driver(write("Drivers/Rail", "d.DVR", std::string("<DRIVER>") + c.children + "</DRIVER>"));
        EXPECT_FLOAT_EQ(driver.efficiency, c.efficiency) << c.children;
        EXPECT_FLOAT_EQ(driver.tireSmokeFraction, c.smoke) << c.children;
        EXPECT_EQ(driver.displayOrder, c.order) << c.children;
    }
}

TEST_F(DriverTest, NonFiniteDrivingParameterPoisoningTheRaceIsRefused) {
    // 1e39 looks like an ordinary number but exceeds the largest float, about 3.4e38, so a plain
    // conversion would end in infinity.
    for (const char* text : {"inf", "-INF", "nan", "1e39"}) {
        const DriverInfo driver(write("Drivers/Rail", "d.DVR",
                                      std::string("<DRIVER><EFFICIENCY>") + text + "</EFFICIENCY><TIRE_SMOKE_FRACTION>" +
                                          text + "</TIRE_SMOKE_FRACTION></DRIVER>"));
        // A refused value becomes 0.0 and not the defaults of 1.0 and 0.08, which are for an
        // absent element.
        EXPECT_EQ(driver.efficiency, 0.0f) << text;
        EXPECT_EQ(driver.tireSmokeFraction, 0.0f) << text;
    }
}

TEST_F(DriverTest, EmptyCareerEntryStillGivesTheSectionAndMissingFilesKeepDefaults) {
    const DriverInfo one(write("Drivers/Rail", "c.DVR", "<DRIVER><CAREER><X></X></CAREER></DRIVER>"));
    // The entry has no text, so the career text is just its line break. The sheet adds a break of
    // its own, which is why two follow the heading line here, where the golden sheet ends with one
    // after its last entry.
    EXPECT_EQ(one.getCareerText(), "\r\n") << "two characters are not shortened";
    EXPECT_EQ(one.getBiographySheet(), "\r\nDRIVER INFORMATION\r\n\r\nCAREER HIGHLIGHTS\r\n\r\n\r\n");
    // The three paths are a wrong root element, a closing tag cut short and a file that does not
    // exist. The text x stands whole in the cut file, yet it is not kept.
    for (const std::string& path : {write("Drivers/Rail", "car.DVR", "<CAR><NAME>Not a driver</NAME></CAR>"),
                                    write("Drivers/Rail", "bad.DVR", "<DRIVER><NAME>x</NAME"),
                                    dataPath("Drivers\\Rail\\missing.DVR")}) {
        const DriverInfo driver(path);
        EXPECT_EQ(driver.name, "") << path;
        EXPECT_EQ(driver.efficiency, 1.0f) << path;
        EXPECT_EQ(driver.displayOrder, 10101) << path;
        EXPECT_EQ(driver.getBiographySheet(), "\r\nDRIVER INFORMATION\r\n") << path;
    }
}

TEST_F(DriverTest, CarsAreReadFromTheDriverFolder) {
    write("Drivers/Rail", "Ironwood.VEH", "<CAR><NAME>Ironwood Nitro</NAME><GUID>00000007-0101-474f-A043-1DCB0C8763F3</GUID></CAR>");
    // This file really exists, so a blank name for the third car shows that the climbing path was
    // not followed, and not that there was nothing to find.
    write("Secrets", "Hidden.VEH", "<CAR><NAME>Hidden</NAME></CAR>");
    const DriverInfo driver(write("Drivers/Rail", "vera.DVR",
                                  "<DRIVER><CARLIST><CAR> Ironwood </CAR><OTHER/><CAR>Gone</CAR>"
                                  "<CAR>..\\..\\Secrets\\Hidden</CAR></CARLIST></DRIVER>"));
    // OTHER is skipped, while each CAR gives a pair of its trimmed name and a vehicle record. The
    // count is asserted because the indexing below would be invalid with fewer.
    ASSERT_EQ(driver.cars.size(), 3u);
    EXPECT_EQ(driver.cars[0].first, "Ironwood");
    EXPECT_EQ(driver.cars[0].second->name, "Ironwood Nitro");
    EXPECT_EQ(driver.cars[0].second->getGuidText(), "00000007-0101-474f-A043-1DCB0C8763F3");
    EXPECT_EQ(driver.cars[1].first, "Gone");
    EXPECT_EQ(driver.cars[1].second->name, "") << "a missing vehicle file still gives an entry";
    // A car name that climbs out of the driver's folder reads only a file beside the driver.
    EXPECT_EQ(driver.cars[2].first, "..\\..\\Secrets\\Hidden");
    EXPECT_EQ(driver.cars[2].second->name, "");
}

TEST_F(DriverTest, CategoriesLoadOnFirstRequestAndHandOutCopies) {
    // One driver lies directly in the category folder, one two folders down and one enciphered
    // with the extra .e ending; a single request has to find all three.
    write("Drivers/Funny Car", "a.DVR", "<DRIVER><NAME>Funny A</NAME></DRIVER>");
    write("Drivers/Funny Car/Team/Sub", "b.DVR", "<DRIVER><NAME>Nested B</NAME></DRIVER>");
    VykFilesTest::writeBytes(_folder.path() / "Data/Drivers/Funny Car/secret.DVR.e",
                             VykFile::FileCipher::encipher("<DRIVER><NAME>Hidden C</NAME></DRIVER>"));
    DriverList& list = *DriverList::getSingletonPtr();
    std::list<DriverInfo*> funny = list.getFunnyCarDrivers();
    std::vector<std::string> found = names(funny);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Funny A", "Hidden C", "Nested B"}));

    // A rail driver written after the funny cars were read is found: rail was not read then.
    write("Drivers/Rail", "r.DVR", "<DRIVER><NAME>Rail R</NAME></DRIVER>");
    EXPECT_EQ(names(list.getRailDrivers()), std::vector<std::string>{"Rail R"});

    // Only the pointers in the copy go. The later requests compare equal as lists of pointers, so
    // they hand out the same DriverInfo objects.
    funny.clear();
    const std::list<DriverInfo*> again = list.getFunnyCarDrivers();
    EXPECT_EQ(again.size(), 3u) << "changing a copy changes nothing in the list";
    EXPECT_EQ(again, list.getFunnyCarDrivers());
    write("Drivers/Funny Car", "late.DVR", "<DRIVER><NAME>Late</NAME></DRIVER>");
    EXPECT_EQ(list.getFunnyCarDrivers().size(), 3u) << "a loaded category is never read again";

    // An empty category is searched again on every request.
    EXPECT_TRUE(list.getProStockTruckDrivers().empty());
    // The empty result above was not remembered, so this file is found, whereas late.DVR was
    // missed because its category already held drivers.
    write("Drivers/Pro Stock Truck", "t.DVR", "<DRIVER><NAME>Truck T</NAME></DRIVER>");
    EXPECT_EQ(names(list.getProStockTruckDrivers()), std::vector<std::string>{"Truck T"});
    EXPECT_TRUE(list.getProStockCarDrivers().empty());
}

TEST_F(DriverTest, EncipheredFileOfAnotherKindListedAsABlankRecordIsPrevented) {
    // Drivers and vehicles share their folders; each list takes only its own kind.
    write("Drivers/Funny Car", "a.DVR", "<DRIVER><NAME>Funny A</NAME></DRIVER>");
    write("Drivers/Funny Car", "c.VEH", "<CAR><NAME>Car C</NAME><GUID>1-0202</GUID></CAR>");
    VykFilesTest::writeBytes(_folder.path() / "Data/Drivers/Funny Car/secret.DVR.e",
                             VykFile::FileCipher::encipher("<DRIVER><NAME>Hidden D</NAME></DRIVER>"));
    // The folder now holds two drivers and two vehicles, one plain and one enciphered of each, so
    // a list that took the other kind as well would show too many records.
    VykFilesTest::writeBytes(_folder.path() / "Data/Drivers/Funny Car/car.VEH.e",
                             VykFile::FileCipher::encipher("<CAR><NAME>Hidden V</NAME><GUID>2-0202</GUID></CAR>"));
    std::vector<std::string> drivers = names(DriverList::getSingletonPtr()->getFunnyCarDrivers());
    std::sort(drivers.begin(), drivers.end());
    EXPECT_EQ(drivers, (std::vector<std::string>{"Funny A", "Hidden D"}));
    std::vector<std::string> vehicles;
    for (const VykVORNX::VehicleInfo* vehicle : VykVORNX::VehicleList::getSingletonPtr()->funnyCarVehicles)
        vehicles.push_back(vehicle->name);
    std::sort(vehicles.begin(), vehicles.end());
    EXPECT_EQ(vehicles, (std::vector<std::string>{"Car C", "Hidden V"}));
    // Both cars carry a GUID of their own, so this file would point to a record without one, such
    // as a driver file read as a vehicle.
    EXPECT_FALSE(fs::exists(userFile("Settings", "ContentGuids.set"))) << "no blank vehicle got an identifier";

    write("Crew Chiefs", "joe.CCR", "<CHIEF><NAME>Joe</NAME></CHIEF>");
    VykFilesTest::writeBytes(_folder.path() / "Data/Crew Chiefs/notes.txt.e", VykFile::FileCipher::encipher("notes"));
    // loadFolder hands over plain pointers outside the CrewChiefList singleton, so the fixture
    // does not release them and the loop below has to.
    const std::list<VykVORNX::CrewChiefInfo*> chiefs = VykVORNX::CrewChiefList::loadFolder("Crew Chiefs");
    ASSERT_EQ(chiefs.size(), 1u);
    EXPECT_EQ(chiefs.front()->name, "Joe");
    for (VykVORNX::CrewChiefInfo* chief : chiefs) delete chief;
}

TEST_F(DriverTest, ListingWithoutTheFileLayerThrows) {
    // SetUp has already made the file layer, so it must be taken away first. The category must
    // also be unread, because one that holds drivers is answered without a new search.
    VykFile::FileSubsystem::destroySingleton();
    EXPECT_THROW(DriverList::getSingletonPtr()->getRailDrivers(), VykError::Error);
    VykFile::FileSubsystem::createSingleton();  // for the fixture's teardown
}

TEST_F(DriverTest, SeasonEventsInFileOrder) {
    const SeasonFile season(write("Seasons", "Default.vsf",
                                  "<SEASON><EVENT>Harbor  Flats</EVENT><NOTE>skip me</NOTE><EVENT></EVENT>"
                                  "<EVENT>\tCinder Valley\r\n</EVENT><EVENT>Harbor Flats</EVENT></SEASON>"));
    // An empty EVENT keeps its place and a repeated name is kept as well, so four EVENT elements
    // give four entries; NOTE gives none.
    EXPECT_EQ(season.events, (std::vector<std::string>{"Harbor Flats", "", "Cinder Valley", "Harbor Flats"}));
    // The broken file has one complete EVENT before its missing end tag, but nothing of it is
    // kept.
    for (const std::string& path : {write("Seasons", "other.vsf", "<TRACK><EVENT>Harbor Flats</EVENT></TRACK>"),
                                    write("Seasons", "broken.vsf", "<SEASON><EVENT>x</EVENT>"),
                                    dataPath("Seasons\\missing.vsf")}) {
        EXPECT_TRUE(SeasonFile(path).events.empty()) << path;
    }
    EXPECT_EQ(VykVORNX::getSavedGameMagic(), "VSFF");
    EXPECT_EQ(VykVORNX::getSavedGameVersion(), "0100");
}

} // namespace
