#include "platform/fs/data_root.h"

#include <cstdlib>

namespace VykPlatform {

std::string korvexDataFolder(const std::string& programFolder) {
    const char* configured = std::getenv(kKorvexDataVariable);
    if (configured != nullptr && configured[0] == '/') {
        std::string folder = configured;
        if (folder.back() != '/')
            folder += '/';
        return folder;
    }
    if (programFolder.empty())
        return std::string();
    return programFolder + (programFolder.back() == '/' ? "" : "/") + "KorvexData/";
}

} // namespace VykPlatform
