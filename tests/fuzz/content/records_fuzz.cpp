// Content files as they come from the data folders: the same bytes read as a vehicle, a driver
// (with the vehicle files it names), a crew chief, a track information file and a season file,
// each reader taking what its own root element offers, and every sheet built from the result.
#include "content/crew_chief.h"
#include "content/driver_info.h"
#include "content/season_file.h"
#include "content/track_info.h"
#include "content/vehicle_info.h"
#include "files/file_subsystem.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path& dataFolder() {
    static std::filesystem::path folder = [] {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("vyk_records_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Data");
        std::filesystem::current_path(root);
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
        files->addRoot(root.string() + "\\Data");
        files->addRoot(root.string());
        return root / "Data";
    }();
    return folder;
}

void writeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    // A new file rather than a truncated one: the file system flushes a truncated file on close.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) return;
    std::fwrite(data, 1, size, stream);
    std::fclose(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = dataFolder();
    const std::string below = folder.string() + "\\";
    // One file serves every kind: each reader looks only for its own root element.
    writeFile(folder / "Drivers" / "Rail" / "fuzz.VEH", data, size);
    writeFile(folder / "Drivers" / "Rail" / "fuzz.DVR", data, size);
    writeFile(folder / "Crew Chiefs" / "fuzz.CCR", data, size);
    writeFile(folder / "Tracks" / "fuzz.tki", data, size);
    writeFile(folder / "Seasons" / "fuzz.vsf", data, size);

    const VykVORNX::VehicleInfo vehicle(below + "Drivers\\Rail\\fuzz.VEH");
    vehicle.getInfoSheet();
    vehicle.getGuidText();
    const VykVORNX::DriverInfo driver(below + "Drivers\\Rail\\fuzz.DVR");
    driver.getBiographySheet();
    for (const auto& car : driver.cars) car.second->getInfoSheet();
    const VykVORNX::CrewChiefInfo chief(below + "Crew Chiefs\\fuzz.CCR");
    (void)chief.biography.size();
    const VykVORNX::TrackInfo track(below + "Tracks\\fuzz.tki");
    track.getInfoSheet();
    const VykVORNX::SeasonFile season(below + "Seasons\\fuzz.vsf");
    (void)season.events.size();
    return 0;
}
