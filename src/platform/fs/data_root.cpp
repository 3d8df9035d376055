/*
 * Chooses the data folder from the environment or the program folder. korvexDataFolder asks
 * korvexDataProblem before falling back, so both agree on what is refused.
 */
#include "platform/fs/data_root.h"

#include <cstdlib>

namespace VykPlatform {

std::string korvexDataProblem() {
    const char* configured = std::getenv(kKorvexDataVariable);
    if (configured == nullptr || configured[0] == '\0' || configured[0] == '/')
        return std::string();
    return std::string(kKorvexDataVariable) + " is \"" + configured +
           "\", a relative name; the data folder must be given by its full name (starting with /)";
}

std::string korvexDataFolder(const std::string& programFolder) {
    const char* configured = std::getenv(kKorvexDataVariable);
    if (configured != nullptr && configured[0] == '/') {
        std::string folder = configured;
        // Gives "/srv/data" its closing slash and leaves "/" alone.
        if (folder.back() != '/')
            folder += '/';
        return folder;
    }
    // A relative name is refused, not passed over for the folder beside the programs.
    if (!korvexDataProblem().empty())
        return std::string();
    // Must precede the last line, since back() on an empty string is undefined.
    if (programFolder.empty())
        return std::string();
    return programFolder + (programFolder.back() == '/' ? "" : "/") + "KorvexData/";
}

} // namespace VykPlatform
