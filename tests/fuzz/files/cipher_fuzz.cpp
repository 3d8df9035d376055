// Feeds arbitrary bytes to the file layer as an enciphered ".e" file: whole-block checks,
// deciphering, padding removal and the XML reader behind it.
#include "files/file_cipher.h"
#include "files/file_subsystem.h"
#include "files/xml.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

VykFile::FileSubsystem& files() {
    static VykFile::FileSubsystem* layer = [] {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("vyk_cipher_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        std::filesystem::current_path(root);
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem* created = VykFile::FileSubsystem::getSingletonPtr();
        created->addRoot(created->getStartDirectory());
        return created;
    }();
    return *layer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VykFile::FileSubsystem& layer = files();
    std::FILE* stream = std::fopen("fuzz.xml.e", "wb");
    if (stream == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, stream);
    std::fclose(stream);
    std::string text;
    layer.readFile("fuzz.xml", text, true);
    VykFile::Xml xml;
    if (xml.loadFile("fuzz.xml", true)) {
        xml.findSibling("carFile");
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (VykFile::FileCipher::decipher(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size())) {
        VykFile::FileCipher::dropPadding(bytes);
    }
    std::remove("fuzz.xml.e");
    return 0;
}
