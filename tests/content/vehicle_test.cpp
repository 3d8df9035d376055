/*
 * Writes small vehicle files into a temporary content folder and checks what the vehicle reader,
 * the vehicle list and the identifier table make of them. A test first writes XML through the
 * fixture, then either builds a VehicleInfo from a path or asks for the VehicleList singleton,
 * which sorts the files it finds into classes. The list tests write their files before they first
 * ask for the list; keep that order in new tests. Identifiers join the parts: they carry paint and
 * body, drive the lookup with its fallbacks, and are remembered in the user-data folder when a
 * file has none.
 */
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "content/vehicle_guid_table.h"
#include "content/vehicle_info.h"
#include "content/vehicle_list.h"

#include "content_test_support.h"

namespace {

using VykContentTest::ContentTest;
using VykVORNX::Guid;
using VykVORNX::VehicleInfo;
using VykVORNX::VehicleList;
namespace fs = std::filesystem;

class VehicleTest : public ContentTest {
protected:
    // The category is the class folder's name, such as Rail or Funny Car. The path uses the host's
    // separator; tests that need the backslash form build that string themselves.
    fs::path vehicleFile(const std::string& category, const std::string& name) {
        return _folder.path() / "Data" / "Drivers" / category / name;
    }
    // The children go in unescaped between the CAR tags, so a caller has to pass well-formed XML.
    // No GUID is added here: a file written without one exercises the generated identifier.
    void writeVehicle(const std::string& category, const std::string& name, const std::string& children) {
        VykFilesTest::writeBytes(vehicleFile(category, name), "<CAR>" + children + "</CAR>");
    }
    static std::string guidElement(const std::string& text) { return "<GUID>" + text + "</GUID>"; }
};

TEST_F(VehicleTest, FieldsPicturesAndTowSkinResolveAgainstTheFile) {
    writeVehicle("Rail", "a.VEH",
                 "<SKIN>red.tga</SKIN><THUMBNAIL>sub\\small.tga</THUMBNAIL><TOWVEHICLE>Truck1</TOWVEHICLE>"
                 "<TOWSKIN>white.tga</TOWSKIN><SKIN2>..\\..\\x.tga</SKIN2><NAME> Blue  Arrow </NAME>"
                 "<CHUTEMODEL>Chute</CHUTEMODEL><TRAILER>T</TRAILER>" + guidElement("00000004-0101-47a7-B8F2-E66142F4E548"));
    // Joins the host's path of Data to a tail with backslashes, so the reader must cope with both
    // separators in one name.
    const std::string path = (_folder.path() / "Data").string() + "\\Drivers\\Rail\\a.VEH";
    const VehicleInfo vehicle(path);
    const std::string folder = "Drivers\\Rail\\";  // below the search roots
    EXPECT_EQ(vehicle.skin, folder + "red.tga");
    // Folder parts in the value are dropped: sub\small.tga and ..\..\x.tga both end up beside
    // a.VEH.
    EXPECT_EQ(vehicle.thumbnail, folder + "small.tga");
    EXPECT_EQ(vehicle.skin2, folder + "x.tga");
    // The tow skin does not use the vehicle's own folder. It is built from TOWVEHICLE, so Truck1
    // and white.tga meet under Data\Cars.
    EXPECT_EQ(vehicle.towSkin, ".\\Data\\Cars\\Truck1\\white.tga");
    EXPECT_EQ(vehicle.name, "Blue Arrow");
    EXPECT_EQ(vehicle.chuteModel, "Chute");
    EXPECT_EQ(vehicle.trailer, "T");
    EXPECT_EQ(vehicle.getGuidText(), "00000004-0101-47a7-B8F2-E66142F4E548");
}

TEST_F(VehicleTest, SkinPathTheFileLayerCannotOpenIsPrevented) {
    // Listed from either root, the skin beside the vehicle file is a name the layer opens.
    writeVehicle("Rail", "a.VEH", "<SKIN>red.tga</SKIN>" + guidElement("1-0101"));
    VykFilesTest::writeBytes(vehicleFile("Rail", "red.tga"), "skin");
    // This vehicle lies in Drivers directly below the temporary folder, not below Data, so each of
    // the two roots supplies one rail vehicle. It has no GUID and must be listed all the same.
    VykFilesTest::writeBytes(_folder.path() / "Drivers" / "Rail" / "b.VEH", "<CAR><SKIN>blue.tga</SKIN></CAR>");
    VykFilesTest::writeBytes(_folder.path() / "Drivers" / "Rail" / "blue.tga", "skin");
    VehicleList& list = *VehicleList::getSingletonPtr();
    // Guards the loop, which would pass without checking anything if the list were empty.
    ASSERT_EQ(list.railVehicles.size(), 2u);
    for (const VehicleInfo* vehicle : list.railVehicles) {
        EXPECT_TRUE(VykFile::FileSubsystem::getSingletonPtr()->fileExists(vehicle->skin)) << vehicle->skin;
    }
}

TEST_F(VehicleTest, SheetListsTheFilledFieldsWithoutAFinalBreak) {
    writeVehicle("Rail", "s.VEH", "<NAME>Team</NAME><COMPUTER>Logger 9</COMPUTER>" + guidElement("1-0101"));
    // A field without text gives no line, and the break stands between entries, so two filled
    // fields give a single CR LF.
    EXPECT_EQ(VehicleInfo((_folder.path() / "Data/Drivers/Rail/s.VEH").string()).describe(),
              "TEAM NAME: Team\r\nCOMPUTER: Logger 9");
    writeVehicle("Rail", "all.VEH",
                 "<NAME>N</NAME><ENGINE>E</ENGINE><HORSEPOWER>H</HORSEPOWER><A100>1</A100><A270>2</A270><A300>3</A300>"
                 "<CHASSIS>C</CHASSIS><WEIGHT>W</WEIGHT><MATERIAL>M</MATERIAL><FRONTTIRE>F</FRONTTIRE>"
                 "<BACKTIRE>B</BACKTIRE><COMPUTER>P</COMPUTER>" + guidElement("1-0101"));
    EXPECT_EQ(VehicleInfo((_folder.path() / "Data/Drivers/Rail/all.VEH").string()).describe(),
              "TEAM NAME: N\r\nENGINE: E\r\nHORSEPOWER: H\r\nACCELLERATION TO 100 MPH: 1\r\n"
              "ACCELLERATION TO 270 MPH: 2\r\nACCELLERATION TO 300 MPH: 3\r\nCHASSIS: C\r\nWEIGHT: W\r\n"
              "BODY MATERIAL: M\r\nFRONT TIRES: F\r\nBACK TIRES: B\r\nCOMPUTER: P");
    // MODEL and GUID are not part of the sheet, so a file holding nothing else gives an empty
    // text.
    writeVehicle("Rail", "none.VEH", "<MODEL>Dragster</MODEL>" + guidElement("1-0101"));
    EXPECT_EQ(VehicleInfo((_folder.path() / "Data/Drivers/Rail/none.VEH").string()).describe(), "");
}

TEST_F(VehicleTest, ReadOnlyDataFolderGivingAVehicleANewGuidEveryStartIsPrevented) {
    writeVehicle("Rail", "new.VEH", "<NAME>No Id</NAME><MODEL>Dragster</MODEL>");
    writeVehicle("Funny Car", "odd.VEH", "<NAME>Odd</NAME><MODEL>Unknown Body</MODEL>");
    // Kept to show that making an identifier leaves the vehicle file as it was, byte for byte.
    const std::string before = VykFilesTest::readBytes(vehicleFile("Rail", "new.VEH"));
    const std::string path = (_folder.path() / "Data").string() + "\\Drivers\\Rail\\new.VEH";
    const Guid first = VehicleInfo(path).guid;
    // The made identifier is not wholly random: data1 is the player's paintId and data2 follows
    // the body, here 0x0101 for a Dragster.
    EXPECT_EQ(first.data1, VykVORNX::MultiplayerSettings::getSingletonPtr()->paintId);
    EXPECT_EQ(first.data2, 0x0101);
    EXPECT_EQ(VykFilesTest::readBytes(vehicleFile("Rail", "new.VEH")), before) << "content is never written";

    // Next start: the table is read again from the user-data folder.
    VykVORNX::VehicleGuidTable::reset();
    // The reset dropped the table held in memory, so an equal identifier now has to come from the
    // saved one.
    EXPECT_EQ(VehicleInfo(path).guid, first);
    // The saved path is in lower case with backslashes, although the file on disk is called
    // new.VEH.
    EXPECT_NE(readUserFile("Settings", "ContentGuids.set").find("drivers\\rail\\new.veh"), std::string::npos);

    const Guid odd = VehicleInfo((_folder.path() / "Data").string() + "\\Drivers\\Funny Car\\odd.VEH").guid;
    EXPECT_EQ(odd.data1, first.data1);
    // The shift leaves the high byte of data2, the class: 0x0101 >> 8 is 0x01.
    EXPECT_NE(odd.data2 >> 8, 0x01) << "an unknown body keeps the generated group";
}

TEST_F(VehicleTest, ListFindsWithinTheClassWithFallbacks) {
    // In data2 the high byte is the class and the low byte the body, so 0x0101 and 0x0102 are two
    // rail bodies and 0x0307 is body 7 of class 3. data1 is the paint: a and b share a body and
    // differ in paint.
    writeVehicle("Rail", "a.VEH", "<NAME>A</NAME>" + guidElement("11111111-0101-0000-0000-000000000001"));
    writeVehicle("Rail", "b.VEH", "<NAME>B</NAME>" + guidElement("22222222-0101-0000-0000-000000000002"));
    writeVehicle("Rail", "c.VEH", "<NAME>C</NAME>" + guidElement("33333333-0102-0000-0000-000000000003"));
    writeVehicle("Funny Car", "f.VEH", "<NAME>F</NAME>" + guidElement("44444444-0202-0000-0000-000000000004"));
    writeVehicle("Pro Stock Car", "p.VEH", "<NAME>P</NAME>" + guidElement("55555555-0307-0000-0000-000000000005"));
    VehicleList& list = *VehicleList::getSingletonPtr();
    ASSERT_EQ(list.railVehicles.size(), 3u);
    // Taken from the list itself, so the test does not depend on the order in which the files were
    // found.
    const std::string firstRail = list.railVehicles.front()->name;
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"22222222-0101-0000-0000-000000000002", "B"},   // exact
        {"22222222-0101-9999-0000-000000000000", "B"},   // paint and body
        {"99999999-0102-0000-0000-000000000000", "C"},   // body only
        {"22222222-0202-0000-0000-000000000002", "F"},   // class 2: never a rail vehicle
        {"55555555-0307-0000-0000-000000000005", "P"},
        {"00000000-0409-0000-0000-000000000000", nullptr},  // no truck files
    };
    // The rows go down the fallbacks: the whole identifier, then data1 with data2, then data2
    // alone. The class is settled first, so 22222222-0202 gives F by its body even though paint
    // 22222222 belongs to B in class 1.
    for (const auto& c : cases) {
        VykVORNX::VehicleInfo* found = list.findByGuidText(c.text);
        if (c.name == nullptr) {
            EXPECT_EQ(found, nullptr) << c.text;
        } else {
            // Has to be an ASSERT, because the next line reads through the pointer.
            ASSERT_NE(found, nullptr) << c.text;
            EXPECT_EQ(found->name, c.name) << c.text;
        }
    }
    // Body 0xFF matches no rail file, so the last fallback gives the first vehicle of the class.
    // Null is left for a class with no vehicles, as in the 0409 row.
    EXPECT_EQ(list.findByGuidText("77777777-01FF-0000-0000-000000000000")->name, firstRail) << "rail body nobody has";
    // The all-zero identifier: the settings' class decides the list.
    VykVORNX::SinglePlayerSettings::getSingletonPtr()->setVehicleClass(3);
    EXPECT_EQ(list.findByGuidText("")->name, "P");
    // Class 2 in the text wins over class 3 in the settings, and the vehicle found also becomes
    // playerVehicle.
    EXPECT_EQ(list.selectPlayerVehicle("44444444-0202-0000-0000-000000000004")->name, "F");
    EXPECT_EQ(list.playerVehicle->name, "F");
}

TEST_F(VehicleTest, NoVehicleFilesGiveEmptyListsAndNullLookups) {
    VehicleList& list = *VehicleList::getSingletonPtr();
    // The list can still be built without files, so code that uses playerVehicle or a lookup has
    // to expect null.
    EXPECT_EQ(list.playerVehicle, nullptr);
    EXPECT_EQ(list.findByGuidText("22222222-0101-0000-0000-000000000002"), nullptr);
}

} // namespace
