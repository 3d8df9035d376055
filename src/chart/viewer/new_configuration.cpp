#include "chart/viewer/new_configuration.h"

#include "chart/dialogs/dirs_recursion.h"
#include "chart/tagpages/safe_path.h"
#include "platform/fs/file_system.h"

#include <algorithm>
#include <filesystem>

namespace KorvexChart {

// The folder walkers' block copy: it writes a temporary file beside the destination and renames
// it when complete, so a failed copy leaves no half configuration under the new name.
int CopyFileData(const std::string& destination, const std::string& source, std::string* why) {
    const std::string from = VykPlatform::toNativePath(source);
    try {
        CDirsRecursion::Copy_File(VykPlatform::toNativePath(destination).c_str(), from.c_str());
    } catch (const CFileException& error) {
        if (why != nullptr)
            Describe_CFileException(&error, *why);
        return error.m_strFileName == from ? 1 : 2;
    }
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
