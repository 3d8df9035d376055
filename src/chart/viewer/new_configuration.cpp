#include "chart/viewer/new_configuration.h"

#include "chart/tagpages/safe_path.h"
#include "platform/fs/file_system.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace KorvexChart {

int CopyFileData(const std::string& destination, const std::string& source) {
    std::FILE* in = VykPlatform::openStream(source, "rb");
    if (in == nullptr)
        return 1;
    std::FILE* out = VykPlatform::openStream(destination, "wb");
    if (out == nullptr) {
        std::fclose(in);
        return 2;
    }
    unsigned char block[4096];
    std::size_t n = 0;
    do {
        n = std::fread(block, 1, sizeof block, in);
        std::fwrite(block, 1, n, out);
    } while (n == sizeof block);
    std::fclose(in);
    std::fclose(out);
    return 0;
}

std::vector<std::string> ConfigurationFolders(const std::string& base) {
    std::vector<std::string> folders;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(VykPlatform::toNativePath(base), error)) {
        const std::string name = entry.path().filename().string();
        // Links are not followed: a folder listed is one inside the data folder.
        if (!name.empty() && name[0] != '.' && entry.is_directory(error) && !entry.is_symlink(error))
            folders.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

NewConfigurationTarget MakeNewConfigurationTarget(const std::string& dataFolder, const std::string& folder,
                                                  const std::string& name, std::string& target) {
    if (!Pellam::IsPlainComponent(folder) || !Pellam::IsPlainComponent(name))
        return NewConfigurationTarget::kBadName;
    std::string path = dataFolder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    path += folder;
    std::error_code error;
    std::filesystem::create_directories(VykPlatform::toNativePath(path), error);
    target = path + "/" + name + ".kcg";
    return std::filesystem::exists(VykPlatform::toNativePath(target), error) ? NewConfigurationTarget::kExists
                                                                              : NewConfigurationTarget::kReady;
}

} // namespace KorvexChart
