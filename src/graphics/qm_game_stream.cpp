#include "graphics/qm_game_stream.h"

#include "engine/scene/qm_system.h"
#include "files/file_subsystem.h"
#include "graphics/content_name.h"
#include "platform/fs/file_system.h"

namespace VykQm {

namespace {
// drive + folder + (sub-folder with a separator before it) + file name + extension.
std::string candidate(const std::string& drive, const std::string& folder, const std::string& subfolder,
                      const std::string& file, const std::string& extension) {
    std::string dir = folder;
    if (!subfolder.empty()) {
        if (!dir.empty() && dir.back() != '\\' && dir.back() != '/')
            dir += '\\';
        dir += subfolder;
    }
    return VykPlatform::makePath(drive, dir, file, extension);
}

// Through the data roots and archives, as the texture will be read; the file system alone
// without a file layer.
bool exists(const std::string& path) {
    if (!isContentNameSafe(path))
        return false;
    const std::string collapsed = collapseParentParts(path);
    if (VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr())
        return files->fileExists(collapsed);
    return VykPlatform::fileExists(collapsed);
}
} // namespace

bool QmStream::setSubfolders(const std::vector<std::string>* subfolders, int index) {
    _subfolders = subfolders;
    _subfolderCount = subfolders != nullptr ? static_cast<int>(subfolders->size()) : 0;
    return _subfolderCount == 0 ? false : selectSubfolder(index);
}

bool QmStream::selectSubfolder(int index) {
    if (_subfolders == nullptr)
        return false;
    if (index >= 0 && index < _subfolderCount) {
        _selected = index;
        return true;
    }
    _selected = _subfolderCount;
    return false;
}

bool QmStream::setPrefixes(const std::vector<std::string>* prefixes) {
    _prefixes = prefixes;
    _prefixCount = prefixes != nullptr ? static_cast<int>(prefixes->size()) : 0;
    return _prefixCount != 0;
}

bool QmStream::setSearch(const std::vector<std::string>* prefixes, const std::vector<std::string>* subfolders,
                         int index) {
    return setSubfolders(subfolders, index) && setPrefixes(prefixes);
}

bool QmStream::MapTextureFileName(std::string& name) {
    // A name that climbs out of the data roots is never looked up.
    if (!isContentNameSafe(name))
        return false;
    std::string drive, folder, file, extension;
    VykPlatform::splitPath(name, drive, folder, file, extension);
    std::string found;
    // The name as given.
    if (exists(name))
        found = name;
    // The TGA form in the quality sub-folders, under the name's folder, then each prefix.
    if (found.empty() && _subfolderCount > 0) {
        if (exists(candidate(drive, folder, "", file, "TGA")))
            found = candidate(drive, folder, "", file, "TGA");
        std::vector<std::string> roots = {folder};
        for (int p = 0; p < _prefixCount; ++p)
            roots.push_back(folder + (*_prefixes)[std::size_t(p)]);
        for (const std::string& root : roots) {
            std::vector<int> order;
            for (int i = _selected; i < _subfolderCount; ++i)
                order.push_back(i);
            for (int i = std::min(_selected, _subfolderCount) - 1; i >= 0; --i)
                order.push_back(i);
            for (int i : order) {
                if (!found.empty())
                    break;
                const std::string path = candidate(drive, root, (*_subfolders)[std::size_t(i)], file, "TGA");
                if (exists(path))
                    found = path;
            }
        }
    }
    // The engine's default places: the file alone, then the global texture path. A stream
    // over a game file has no file name of its own, so the scene-folder places are empty.
    if (found.empty() && exists(candidate("", "", "", file, extension)))
        found = candidate("", "", "", file, extension);
    if (found.empty() && !SearchDirectory().empty() && exists(candidate("", SearchDirectory(), "", file, extension)))
        found = candidate("", SearchDirectory(), "", file, extension);
    if (found.empty())
        return false;
    name = found;
    return true;
}

} // namespace VykQm
