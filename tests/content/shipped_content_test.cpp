/*
 * Loads the content that ships in the run folder and checks that its parts fit together: vehicles,
 * drivers, secrets, tracks, the season, pictures and crew chiefs. The set-up copies that content
 * into the scratch start folder, and the game's own lists then read it from there. Most tests take
 * names or identifiers from one list and look them up in another, so removing or renaming a
 * shipped item fails here even if its own file is fine.
 */
#include "content/crew_chief.h"
#include "content/driver_info.h"
#include "content/season_file.h"
#include "content/secrets_manager.h"
#include "content/single_player_settings.h"
#include "content/track_info.h"
#include "content/vehicle_list.h"

#include "content_test_support.h"

namespace {

namespace fs = std::filesystem;
using VykVORNX::VehicleList;

// The run folder's content, copied into a scratch start folder so nothing of it is changed.
class ShippedContent : public VykContentTest::ContentTest {
protected:
    void SetUp() override {
        // The data is put in place before ContentTest::SetUp runs, so the base set-up finds a
        // filled start folder.
        fs::copy(fs::path(VYK_RUN_DIR) / "Data", _folder.path() / "Data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Only what the build ships in userdata: whole-program tests that run the game in the run
        // folder write settings, replays and records there meanwhile, and a file renamed away in
        // the middle of a copy of the whole folder failed this set-up.
        const fs::path shipped = fs::path(VYK_RUN_DIR) / "userdata";
        fs::create_directories(_folder.path() / "Userdata");
        // The names mix folders and single files. The recursive option is needed for the folders
        // and changes nothing for a file. A name missing from the run folder makes the copy throw,
        // which fails the set-up.
        for (const char* name : {"profile", "Secrets", "settings.cfg", "vid-car.vmp", "vid-camera.vmp"})
            fs::copy(shipped / name, _folder.path() / "Userdata" / name, fs::copy_options::recursive);
        ContentTest::SetUp();
    }
};

TEST_F(ShippedContent, EveryDefaultVehicleOfTheSettingsIsShippedInItsClass) {
    VehicleList& vehicles = *VehicleList::getSingletonPtr();
    for (int vehicleClass = 1; vehicleClass <= 4; ++vehicleClass) {
        ASSERT_FALSE(vehicles.vehiclesOfClass(vehicleClass).empty()) << vehicleClass;
        VykVORNX::SinglePlayerSettings& settings = *VykVORNX::SinglePlayerSettings::getSingletonPtr();
        // Choosing the class is what brings in its default vehicles, so the two identifiers must
        // be read after this call.
        settings.setVehicleClass(vehicleClass);
        for (const std::string& guid : {settings.getPlayerVehicleGuid(), settings.getOpponentVehicleGuid()}) {
            VykVORNX::VehicleInfo* found = vehicles.findByGuidText(guid);
            ASSERT_NE(found, nullptr) << guid;
            EXPECT_EQ(found->getGuidText(), guid);
            EXPECT_FALSE(found->describe().empty());
        }
    }
    // The file would appear if identifiers had to be made up for vehicles that lack one.
    EXPECT_FALSE(fs::exists(userFile("Settings", "ContentGuids.set"))) << "shipped vehicles carry identifiers";
}

TEST_F(ShippedContent, ShippedSecretsListIsEncipheredAndLocksTheTruck) {
    const VykVORNX::SecretsManager& secrets = *VykVORNX::SecretsManager::getSingletonPtr();
    // Without a list every GUID counts as locked, and the truck check below would pass for the
    // wrong reason. The unlocked GUID at the end rules out the same case.
    EXPECT_FALSE(secrets.hasNoSecretList());
    EXPECT_TRUE(secrets.isLocked("01010090-040B-46e3-92D1-95A4983C75E5"));
    EXPECT_FALSE(secrets.isLocked("00000004-0101-47a7-B8F2-E66142F4E548"));
}

TEST_F(ShippedContent, TracksAreListedInTheirOrder) {
    const std::vector<std::string> names = VykVORNX::TrackList::getSingletonPtr()->getTrackNames();
    // Guards the access to the first name as well as checking the content.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Harbor Flats");
    EXPECT_FALSE(VykVORNX::TrackList::getSingletonPtr()->findByName("Harbor Flats")->describe().empty());
    VykVORNX::TrackList::releaseSingleton();
}

TEST_F(ShippedContent, EveryCategoryHasDriversRacingShippedVehiclesOfTheirClass) {
    VykVORNX::DriverList& drivers = *VykVORNX::DriverList::getSingletonPtr();
    // The order must follow the class numbers, because the loop takes class n from index n - 1:
    // rail 1, funny car 2, stock car 3, stock truck 4.
    const std::list<VykVORNX::DriverInfo*> categories[] = {drivers.getRailDrivers(), drivers.getFunnyCarDrivers(),
                                                           drivers.getProStockCarDrivers(),
                                                           drivers.getProStockTruckDrivers()};
    VehicleList& vehicles = *VehicleList::getSingletonPtr();
    for (int vehicleClass = 1; vehicleClass <= 4; ++vehicleClass) {
        ASSERT_FALSE(categories[vehicleClass - 1].empty()) << vehicleClass;
        for (const VykVORNX::DriverInfo* driver : categories[vehicleClass - 1]) {
            EXPECT_FALSE(driver->name.empty());
            EXPECT_NE(driver->getBiographySheet().find("CREW CHIEF: "), std::string::npos) << driver->name;
            ASSERT_FALSE(driver->cars.empty()) << driver->name;
            for (const auto& [carName, car] : driver->cars) {
                // Stops at a car without an identifier before the lookup uses it.
                ASSERT_FALSE(car->guid.isZero()) << carName;
                EXPECT_EQ(vehicles.findByGuid(car->guid)->guid, car->guid) << carName;
                // The high byte of the GUID's second group holds the vehicle class. A group of
                // 040B gives 0x040B >> 8 = 4, the trucks, and 0101 gives 1.
                EXPECT_EQ(car->guid.data2 >> 8, vehicleClass) << carName;
            }
        }
    }
}

TEST_F(ShippedContent, DefaultSeasonRunsAtShippedTracks) {
    const VykVORNX::SeasonFile season(VykVORNX::SeasonFile::kDefaultPath);
    // An empty season would pass the loop below without a single check.
    ASSERT_FALSE(season.events.empty());
    for (const std::string& event : season.events)
        EXPECT_NE(VykVORNX::TrackList::getSingletonPtr()->findByName(event), nullptr) << event;
}

TEST_F(ShippedContent, EveryPictureTheContentNamesIsShipped) {
    std::vector<std::string> pictures;
    VykVORNX::DriverList& drivers = *VykVORNX::DriverList::getSingletonPtr();
    // Gathers names from drivers, vehicles, crew chiefs and tracks into one list, so that the
    // existence check is written once.
    for (const auto& category : {drivers.getRailDrivers(), drivers.getFunnyCarDrivers(),
                                 drivers.getProStockCarDrivers(), drivers.getProStockTruckDrivers()}) {
        for (const VykVORNX::DriverInfo* driver : category) pictures.insert(pictures.end(), {driver->portrait, driver->thumbnail});
    }
    for (int vehicleClass = 1; vehicleClass <= 4; ++vehicleClass) {
        for (const VykVORNX::VehicleInfo* vehicle : VehicleList::getSingletonPtr()->vehiclesOfClass(vehicleClass))
            pictures.push_back(vehicle->thumbnail);
    }
    for (const VykVORNX::CrewChiefInfo* chief : VykVORNX::CrewChiefList::getSingletonPtr()->load()->chiefs)
        pictures.push_back(chief->portrait);
    for (const auto& entry : VykVORNX::TrackList::getSingletonPtr()->getTracks())
        pictures.insert(pictures.end(), {entry.second->imageFile, entry.second->logoFile});
    // A lower bound against a pass without substance: if the lists came back empty or nearly so,
    // the loop would have little or nothing to check.
    ASSERT_GE(pictures.size(), 20u);
    for (const std::string& picture : pictures) {
        // An empty name would leave nothing to print in the message of the next check, so it ends
        // the test here.
        ASSERT_FALSE(picture.empty());
        // Asks the game's file subsystem instead of the disk, since the names are content paths
        // such as Tracks\strip.tga, relative to the game's data.
        EXPECT_TRUE(VykFile::FileSubsystem::getSingletonPtr()->fileExists(picture)) << picture;
    }
}

TEST_F(ShippedContent, CrewChiefsIncludeTheMultiplayerDefault) {
    bool found = false;
    // The name must match exactly, including case. Once found, the flag stays set for the
    // remaining chiefs.
    for (const VykVORNX::CrewChiefInfo* chief : VykVORNX::CrewChiefList::getSingletonPtr()->load()->chiefs)
        found = found || chief->name == "Joe Chief";
    EXPECT_TRUE(found);
}

} // namespace
