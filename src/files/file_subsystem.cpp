#include "files/file_subsystem.h"

#include "core/error.h"
#include "files/archive.h"
#include "files/archive_file.h"
#include "files/file.h"
#include "files/file_cipher.h"
#include "files/file_subsystem_local.h"
#include "platform/fs/file_system.h"

namespace VykFile {

FileSubsystem* FileSubsystem::_instance = nullptr;

namespace {

bool isRegularFile(const std::string& path) {
    return VykPlatform::getFileStatus(path).isRegularFile;
}

// The text after the last '.', the whole name when it has none.
std::string extensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

} // namespace

void FileSubsystem::createSingleton() {
    _instance = new FileSubsystem();
}

FileSubsystem* FileSubsystem::getSingletonPtr() {
    if (_instance == nullptr) {
        throw VykError::Error("Attempting to get NULL _instancePtr", "FileSubsystem", "getSingletonPtr");
    }
    return _instance;
}

void FileSubsystem::setSingletonPtr(FileSubsystem* instance) {
    if (_instance != nullptr) {
        throw VykError::Error("Attempting to set _instancePtr a second time", "FileSubsystem",
                              "setSingletonPtr");
    }
    _instance = instance;
}

void FileSubsystem::destroySingleton() {
    delete _instance;
    _instance = nullptr;
}

FileSubsystem::FileSubsystem() {
    if (_instance != nullptr) {
        throw VykError::Error("Attempting to create Second Singleton", "FileSubsystem", "FileSubsystem");
    }
    _startDirectory = VykPlatform::getCurrentDirectory();
    _directoryStack.push_back(_startDirectory);
}

FileSubsystem::~FileSubsystem() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void FileSubsystem::addRoot(const std::string& path) {
    std::string copy = path;
    if (!copy.empty() && (copy.back() == '\\' || copy.back() == '/')) {
        copy.pop_back();
    }
    const VykPlatform::FileStatus status = VykPlatform::getFileStatus(copy);
    if (!status.exists) {
        return;
    }
    if (status.isDirectory) {
        _roots.push_back(copy + "\\");
        return;
    }
    addArchive(path);
    _roots.push_back("?" + path);
}

void FileSubsystem::addArchive(const std::string& path) {
    std::unique_ptr<Archive>& archive = _archives["?" + path];
    if (!archive) {
        archive = std::make_unique<Archive>(path);
    }
}

std::string FileSubsystem::archiveError(const std::string& path) const {
    const auto found = _archives.find("?" + path);
    return found != _archives.end() && found->second ? found->second->getError() : std::string();
}

// Names from data stay inside the roots: an absolute name must lie under a directory root or
// the start folder.
bool FileSubsystem::insideRoots(const std::string& absoluteName) const {
    const std::string key = lexicalKey(absoluteName);
    if (isWithin(key, lexicalKey(_startDirectory))) {
        return true;
    }
    for (const std::string& root : _roots) {
        if (root.front() != '?' && isDriveName(root) && isWithin(key, lexicalKey(root))) {
            return true;
        }
    }
    return false;
}

// The name as given, before any normalisation, must not leave the roots either: creation uses
// it unchanged.
bool FileSubsystem::refused(const std::string& name) const {
    const std::string slashed = backslashed(name);
    return isDriveName(slashed) ? !insideRoots(slashed) : escapesFolder(slashed);
}

FileSubsystem::Lookup FileSubsystem::lookUp(const std::string& name, bool plainOnly) {
    Lookup result;
    if (name.empty()) {
        return result;
    }
    if (isDriveName(name)) {
        if (insideRoots(name) && isRegularFile(name)) {
            result.hit = Hit::kAbsolute;
            result.path = name;
        }
        return result;
    }
    if (escapesFolder(name)) {
        return result;
    }
    for (const std::string& root : _roots) {
        if (root.front() == '?') {
            if (plainOnly) {
                continue;
            }
            Archive* archive = _archives[root].get();
            if (archive != nullptr && archive->contains(name)) {
                result.hit = Hit::kArchive;
                result.path = name;
                result.archive = archive;
                return result;
            }
        } else if (isRegularFile(root + name)) {
            result.hit = Hit::kDirectory;
            result.path = root + name;
            return result;
        }
    }
    return result;
}

File* FileSubsystem::openFile(const std::string& name, bool create) {
    const std::string normalised = openFileForm(name);
    const Lookup found = lookUp(normalised, false);
    if (found.hit == Hit::kArchive) {
        return found.archive->openMember(found.path);
    }
    if (found.hit != Hit::kNone) {
        return new File(found.path);
    }
    if (!create || normalised.empty() || savePath(name).empty()) {
        return nullptr;
    }
    const std::string& top = _directoryStack.back();
    VykPlatform::setCurrentDirectory(top);
    const std::string inStart = top + "\\" + name;
    if (createEmpty(inStart)) {
        return new File(inStart);
    }
    // The name as passed, relative to the start folder; a leading separator would make it an
    // absolute path here.
    const bool rooted = !name.empty() && (name.front() == '\\' || name.front() == '/');
    if (!rooted && createEmpty(name)) {
        return new File(name);
    }
    return nullptr;
}

bool FileSubsystem::createEmpty(const std::string& path) {
    std::FILE* stream = VykPlatform::openStream(path, "wb");
    if (stream == nullptr) {
        return false;
    }
    std::fclose(stream);
    return true;
}

bool FileSubsystem::fileExists(const std::string& name) {
    return lookUp(backslashed(name), false).hit != Hit::kNone;
}

std::string FileSubsystem::findFile(const std::string& name) {
    const std::string normalised = backslashed(name);
    if (normalised.empty()) {
        return "";
    }
    if (isDriveName(normalised)) {
        return insideRoots(normalised) && isRegularFile(normalised) ? normalised : "";
    }
    if (escapesFolder(normalised)) {
        return "";
    }
    for (const std::string& root : _roots) {
        if (root.front() == '?') {
            Archive* archive = _archives[root].get();
            if (archive != nullptr && archive->contains(normalised)) {
                return normalised;
            }
            continue;
        }
        const std::string path = root + normalised;
        const VykPlatform::FileStatus status = VykPlatform::getFileStatus(path);
        if (status.isRegularFile) {
            return path;
        }
        if (!status.exists && isRegularFile(path + ".e")) {
            return path;
        }
    }
    return "";
}

std::string FileSubsystem::savePath(const std::string& name) {
    const std::string normalised = openFileForm(name);
    if (normalised.empty() || refused(name)) {
        return "";
    }
    if (isDriveName(normalised)) {
        return normalised;
    }
    const Lookup found = lookUp(normalised, true);
    if (found.hit != Hit::kNone) {
        return found.path;
    }
    return _directoryStack.back() + "\\" + normalised;
}

bool FileSubsystem::readFile(const std::string& name, std::string& text, bool enciphered, std::string* readName) {
    // The form found decides deciphering, not the flag.
    const std::string cipherName = name + ".e";
    const bool useCipher = enciphered ? fileExists(cipherName) : !fileExists(name);
    const std::string& chosen = useCipher ? cipherName : name;
    File* file = openFile(chosen, false);
    if (file == nullptr) {
        return false;
    }
    std::string bytes;
    bool done = false;
    if (file->open(File::kReadBinary)) {
        done = readWholeFile(*file, useCipher, bytes, _lastError);
        file->close();
    } else {
        _lastError = "File " + chosen + " cannot be opened";
    }
    file->release();
    if (!done) {
        return false;
    }
    // One '\n' is added; the text ends at its first NUL byte.
    bytes += '\n';
    text.assign(bytes, 0, bytes.find('\0'));
    if (readName != nullptr)
        *readName = chosen;
    _lastError.clear();
    return true;
}

bool FileSubsystem::readWholeFile(File& file, bool decipher, std::string& bytes,
                                  std::string& error) {
    const long size = file.getSize();
    if (size < 0) {
        error = "File " + file.getName() + " has no size";
        return false;
    }
    // Deciphering works on whole blocks: a ragged cipher text would be deciphered past its end.
    if (decipher && size % static_cast<long>(FileCipher::kBlockSize) != 0) {
        error = "Enciphered file " + file.getName() + " is not a whole number of 8-byte blocks";
        return false;
    }
    std::string buffer(static_cast<std::size_t>(size), '\0');
    if (file.read(buffer.data(), size) != size) {
        error = "File " + file.getName() + " could not be read whole";
        return false;
    }
    if (decipher) {
        FileCipher::decipher(reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size());
        FileCipher::dropPadding(buffer);
    }
    bytes = std::move(buffer);
    return true;
}

std::list<std::string>* FileSubsystem::listFiles(const std::string& directory,
                                                  const std::string& extension,
                                                  bool includeArchives) {
    std::string wanted = extension;
    if (!wanted.empty() && wanted.front() == '*') {
        wanted.erase(0, 1);
    }
    if (!wanted.empty() && wanted.front() == '.') {
        wanted.erase(0, 1);
    }
    wanted = lowerCasedAscii(wanted);

    auto* result = new std::list<std::string>();
    std::string folder = backslashed(directory);
    // A directory argument that leaves the roots (a drive, "..") reaches no folder; archive
    // members are inside the archive whatever it says.
    const bool folderUsable = !isDriveName(folder) && !escapesFolder(folder);
    if (!folder.empty() && folder.back() != '\\') {
        folder += '\\';
    }
    for (const std::string& root : _roots) {
        if (root.front() != '?') {
            if (folderUsable) {
                collectFolder(root + folder, wanted, *result);
            }
            continue;
        }
        const Archive* archive = _archives[root].get();
        if (!includeArchives || archive == nullptr) {
            continue;
        }
        // Every matching member, in any folder of the archive: the directory argument does
        // not narrow the archive's list.
        for (int i = 0; i < archive->memberCount(); ++i) {
            const std::string member = archive->memberName(i);
            const std::string memberExtension = extensionOf(member);
            if (lowerCasedAscii(memberExtension) == wanted) {
                result->push_back(member);
            } else if (memberExtension == "e") {
                result->push_back(member.substr(0, member.size() - 2));
            }
        }
    }
    return result;
}

void FileSubsystem::collectFolder(const std::string& folder, const std::string& extension,
                                  std::list<std::string>& out) {
    for (const VykPlatform::DirectoryEntry& entry : VykPlatform::listDirectory(folder)) {
        if (entry.isDirectory) {
            // A folder under a wanted file's name is listed too: opening it is refused with what
            // it is, so the caller names it among the damaged files rather than as missing.
            if (!extension.empty() && lowerCasedAscii(extensionOf(entry.name)) == extension) {
                out.push_back(folder + entry.name);
            }
            if (entry.name.front() != '.') {
                collectFolder(folder + entry.name + "\\", extension, out);
            }
            continue;
        }
        const std::string entryExtension = extensionOf(entry.name);
        if (lowerCasedAscii(entryExtension) == extension) {
            out.push_back(folder + entry.name);
        } else if (entryExtension == "e") {
            out.push_back(folder + entry.name.substr(0, entry.name.size() - 2));
        }
    }
}

bool FileSubsystem::deleteFile(const std::string& name) {
    const Lookup found = lookUp(backslashed(name), true);
    return found.hit != Hit::kNone && VykPlatform::removeFile(found.path);
}

bool FileSubsystem::renameFile(const std::string& name, const std::string& newName) {
    const Lookup found = lookUp(backslashed(name), true);
    const std::string target = backslashed(newName);
    return found.hit != Hit::kNone && !target.empty() && !refused(target) &&
           VykPlatform::renameFile(found.path, newName);
}

bool FileSubsystem::makeDirectory(const std::string& path) {
    return VykPlatform::makeDirectory(path);
}

bool FileSubsystem::removeDirectory(const std::string& path) {
    return VykPlatform::removeDirectory(path);
}

bool FileSubsystem::pushDirectory(const std::string& path) {
    _directoryStack.push_back(path);
    return VykPlatform::setCurrentDirectory(path);
}

bool FileSubsystem::popDirectory() {
    // The start folder stays: callers pop only what they pushed.
    if (_directoryStack.size() < 2) {
        return false;
    }
    _directoryStack.pop_back();
    return VykPlatform::setCurrentDirectory(_directoryStack.back());
}

} // namespace VykFile
