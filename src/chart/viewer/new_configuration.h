#pragma once
// New Car Configuration: a configuration file copied under a new name into a folder of the data
// folder. The name and the folder come from the user and must stay plain file and folder names
// (no separators, no "..", nothing that leaves the data folder).

#include <string>
#include <vector>

namespace KorvexChart {

// CopyFileData: 0 copied (in blocks of 4096 bytes), 1 the source cannot be opened, 2 the
// destination cannot be created or written (the destination is then left as it was); why, when
// given, receives the failure's text with the file and the system's cause.
int CopyFileData(const std::string& destination, const std::string& source, std::string* why = nullptr);

// The sub-folders of `base` whose names do not begin with '.', sorted.
std::vector<std::string> ConfigurationFolders(const std::string& base);

enum class NewConfigurationTarget { kReady, kBadName, kExists };

// The target path data folder + folder + "/" + name + ".kcg" (the folder created); kBadName
// when name or folder is not a plain name, kExists when the target is there already.
NewConfigurationTarget MakeNewConfigurationTarget(const std::string& dataFolder, const std::string& folder,
                                                  const std::string& name, std::string& target);

} // namespace KorvexChart
