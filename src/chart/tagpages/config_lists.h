#pragma once
// The choices of the two "Select Configuration" dialogs, toolkit-free: the flat list of the
// files matching a pattern in each folder directly below a root, and the two lists of the
// tree dialog (folders holding files of an extension, and those files).

#include <string>
#include <vector>

namespace Pellam {

struct ConfigLine {
    std::string line;  // folder, a tab, the file name without its extension
    std::string path;  // root\folder\name
};

// Every folder entry of the root, "." and ".." included, in the order the folder lists them.
std::vector<ConfigLine> ConfigListLines(const std::string& root, const std::string& pattern);
// Folders of the root not beginning with "." that hold a file with the extension.
std::vector<std::string> ConfigTreeFolders(const std::string& root, const std::string& extension);
// File names (without the extension) of that extension in root\folder.
std::vector<std::string> ConfigTreeFiles(const std::string& root, const std::string& folder,
                                         const std::string& extension);
// root\folder\file.extension, with one backslash after the root.
std::string ConfigTreePath(const std::string& root, const std::string& folder, const std::string& file,
                           const std::string& extension);

} // namespace Pellam
