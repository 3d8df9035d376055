#include "content_test_support.h"

#include "content/crew_chief.h"
#include "content/damage_list.h"
#include "content/driver_info.h"
#include "content/game_settings.h"
#include "content/multiplayer_settings.h"
#include "content/player_records.h"
#include "content/secrets_manager.h"
#include "content/single_player_settings.h"
#include "content/sound_settings.h"
#include "content/track_info.h"
#include "content/vehicle_guid_table.h"
#include "content/vehicle_list.h"
#include "content/video_settings.h"

namespace VykContentTest {

void ContentTest::SetUp() {
    std::filesystem::create_directories(_folder.path() / "Data");
    VykFile::FileSubsystem::createSingleton();
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
    // The roots in the form the game gives them: the POSIX working folder.
    files->addRoot(_folder.path().string() + "\\Data");
    files->addRoot(_folder.path().string());
    VykVORNX::GameFileStore::resetInstance();
    VykVORNX::MultiplayerSettings::paintSeedSource() = [] { return 12345u; };
}

// Every content singleton goes with the test that made it, whichever made it (the player records
// make the track list, for one): a list read from one test's folder must not serve the next.
void ContentTest::TearDown() {
    VykVORNX::PlayerRecords::destroyInstance();
    VykVORNX::DamageList::releaseSingleton();
    VykVORNX::CrewChiefList::releaseSingleton();
    VykVORNX::DriverList::releaseSingleton();
    VykVORNX::TrackList::releaseSingleton();
    VykVORNX::SecretsManager::releaseSingleton();
    VykVORNX::SinglePlayerSettings::destroySingleton();
    VykVORNX::MultiplayerSettings::destroySingleton();
    VykVORNX::VehicleList::releaseSingleton();
    VykVORNX::VehicleGuidTable::reset();
    VykVORNX::GameSettings::releaseSingleton();
    VykVORNX::SoundSettings::releaseSingleton();
    VykVORNX::VideoSettings::releaseSingleton();
    VykVORNX::GameFileStore::resetInstance();
    VykFile::FileSubsystem::destroySingleton();
}

std::string gameFileBytes(const std::string& magic, const std::string& version, const std::string& body) {
    return magic + version + std::string(8, ' ') + body;
}

std::string encipheredBody(std::string payload) {
    payload.resize(VykVORNX::GameFileStore::paddedLength(payload.size()), '\0');
    VykVORNX::GameFileStore::encipherBody(reinterpret_cast<std::uint8_t*>(payload.data()), payload.size(),
                                          VykVORNX::GameFileStore::cipherKey());
    return payload;
}

} // namespace VykContentTest
