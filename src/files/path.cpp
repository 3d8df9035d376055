/*
 * Keeps a path both as four parts and as a joined text that serves as a cache. Setting a whole
 * path fills both; changing a part empties the joined text, and the next request for the path
 * builds it again from the parts. Any new code that changes a part must empty the cache too, or
 * the old path is returned.
 */
#include "files/path.h"

#include "platform/fs/file_system.h"

namespace VykFile {

namespace {

std::string cut(const std::string& text, std::size_t width) {
    return text.size() <= width ? text : text.substr(0, width);
}

} // namespace

void Path::setPath(const char* full) {
    if (full == nullptr) {
        clear();
        return;
    }
    VykPlatform::splitPath(full, _drive, _directory, _fileName, _extension);
    // The text is kept as given, so getPath returns it unchanged until a part is set.
    _fullPath = full;
}

const std::string& Path::getPath() {
    if (_fullPath.empty()) {
        _fullPath = VykPlatform::makePath(_drive, _directory, _fileName, _extension);
    }
    return _fullPath;
}

void Path::setDrive(const std::string& text) {
    _fullPath.clear();
    _drive = cut(text, kMaxDrive);
}

void Path::setDirectory(const std::string& text) {
    _fullPath.clear();
    _directory = cut(text, kMaxPart);
}

void Path::setFileName(const std::string& text) {
    _fullPath.clear();
    _fileName = cut(text, kMaxPart);
}

void Path::setExtension(const std::string& text) {
    _fullPath.clear();
    _extension = cut(text, kMaxPart);
}

void Path::appendDirectory(const std::string& sub) {
    _fullPath.clear();
    if (_directory.empty() || _directory.back() != '\\') {
        if (_directory.size() + 1 > kMaxPart) {
            return;
        }
        _directory += '\\';
    }
    // Leading separators of the addition are dropped, since the directory already ends in one:
    // "\data" plus "\cars" gives "\data\cars".
    const std::size_t skip = sub.find_first_not_of('\\');
    if (skip == std::string::npos) {
        return;
    }
    const std::string rest = sub.substr(skip);
    if (_directory.size() + rest.size() > kMaxPart) {
        return;
    }
    _directory += rest;
}

std::string Path::popDirectory() {
    _fullPath.clear();
    if (_directory.size() < 2) {
        return "";
    }
    // Closing separators go first, otherwise the last component would be empty. "\data\cars\"
    // returns "cars" and leaves "\data", without a closing separator; appendDirectory puts one
    // back when needed.
    while (!_directory.empty() && _directory.back() == '\\') {
        _directory.pop_back();
    }
    const std::size_t separator = _directory.rfind('\\');
    std::string last;
    if (separator == std::string::npos) {
        last = _directory;
        _directory.clear();
    } else {
        last = _directory.substr(separator + 1);
        _directory.erase(separator);
    }
    return last;
}

void Path::clear() {
    _fullPath.clear();
    _drive.clear();
    _directory.clear();
    _fileName.clear();
    _extension.clear();
}

bool Path::isEmpty() const {
    return _fullPath.empty() && _drive.empty() && _directory.empty() && _fileName.empty() &&
           _extension.empty();
}

} // namespace VykFile
