// Feeds arbitrary text to the file layer as a file name: lookups, the save path and the name
// helpers must refuse what leaves the roots and never read or write outside them.
#include "files/file.h"
#include "files/file_subsystem.h"
#include "files/file_subsystem_local.h"
#include "files/resources/resource_subsystem.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

VykFile::FileSubsystem& files() {
    static VykFile::FileSubsystem* layer = [] {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("vyk_names_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Data" / "Cars");
        std::filesystem::current_path(root);
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem* created = VykFile::FileSubsystem::getSingletonPtr();
        created->addRoot("Data\\");
        created->addRoot(created->getStartDirectory());
        return created;
    }();
    return *layer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    VykFile::FileSubsystem& layer = files();
    layer.fileExists(name);
    layer.findFile(name);
    layer.savePath(name);
    if (VykFile::File* file = layer.openFile(name, false)) {
        file->release();
    }
    const std::string key = VykFile::lexicalKey(name);
    VykFile::isWithin(key, "data");
    VykFile::escapesFolder(name);
    VykFile::isDriveName(name);
    VykFile::openFileForm(name);
    VykResource::ResourceSubsystem::normaliseName(name);
    return 0;
}
