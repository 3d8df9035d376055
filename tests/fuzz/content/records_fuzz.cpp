// Content files as they come from the data folders, read in memory: the same bytes parsed once
// as an XML document and read as a vehicle, a driver, a crew chief, a track information file and
// a season file, each reader taking what its own root element offers, and every sheet built from
// the result. The cars a driver names are looked up through the file layer, which has no roots
// here, so they come back empty as missing files do.
#include "content/crew_chief.h"
#include "content/driver_info.h"
#include "content/season_file.h"
#include "content/track_info.h"
#include "content/vehicle_info.h"
#include "files/file_subsystem.h"
#include "files/xml.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A fresh document of the text for each reader: each one walks the document from its start.
bool parse(VykFile::Xml& document, const std::string& text) { return document.parseText(text.c_str()); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file layer without roots, started in a private folder: the files a record names are
    // missing, and the player's side tables the readers keep (made once, on the first input)
    // land there rather than in the folder the run started in.
    static const bool files = [] {
        char pattern[] = "/tmp/vyk_records_fuzz_XXXXXX";
        if (const char* folder = ::mkdtemp(pattern)) std::filesystem::current_path(folder);
        VykFile::FileSubsystem::createSingleton();
        return true;
    }();
    (void)files;
    if (size > 1u << 18) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string folder = "C:\\Data\\";
    {
        VykFile::Xml document;
        if (!parse(document, text)) return 0;
        VykVORNX::VehicleInfo vehicle;
        vehicle.readDocument(document, folder + "Drivers\\Rail\\fuzz.VEH");
        vehicle.describe();
        vehicle.getGuidText();
    }
    {
        VykFile::Xml document;
        parse(document, text);
        VykVORNX::DriverInfo driver;
        driver.readDocument(document, folder + "Drivers\\Rail\\fuzz.DVR");
        driver.getBiographySheet();
        for (const auto& car : driver.cars) car.second->describe();
    }
    {
        VykFile::Xml document;
        parse(document, text);
        VykVORNX::CrewChiefInfo chief;
        chief.readDocument(document, folder + "Crew Chiefs\\fuzz.CCR");
        (void)chief.biography.size();
    }
    {
        VykFile::Xml document;
        parse(document, text);
        const VykVORNX::TrackInfo track(document, folder + "Tracks\\fuzz.tki");
        track.describe();
        track.getHistoryText();
        track.getPersonnelText();
    }
    {
        VykFile::Xml document;
        parse(document, text);
        const VykVORNX::SeasonFile season(document);
        (void)season.events.size();
    }
    return 0;
}
