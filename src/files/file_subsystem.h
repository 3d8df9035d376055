#pragma once
// The file subsystem: the one object through which the game finds, opens and reads its data.
//
// Start from FileSubsystem (search roots, lookups, whole-file reads, listings), File (an open
// file) and Xml (XML documents read and written through it). Roots are searched in the order
// added: the application adds <start>\Data, <start> and the archive data.zip, so a loose file in
// Data wins over one in the start folder and both win over an archive member.
//
// Names are Windows-style, '/' or '\' separated and case-insensitive per component. Names that
// come from data never leave the roots: a name with a ".." escaping its root, or an absolute
// name outside the roots and the start folder, is treated as not found. A missing file is never
// an error here: look-ups give null, false or "". Objects handed out (File*, listings) belong
// to the caller. The enciphered variant of a file is its name + ".e" (see FileCipher).
//
// Main thread only; listings and file creation change the process's current directory.

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VykFile {

class Archive;
class File;

class FileSubsystem {
public:
    // A save writes name + this suffix beside its target and renames it over the target.
    static constexpr const char* kTemporarySuffix = ".~tmp";

    static void createSingleton();
    // Throws Error("Attempting to get NULL _instancePtr") when there is none.
    static FileSubsystem* getSingletonPtr();
    // Throws Error("Attempting to set _instancePtr a second time") when one is stored.
    static void setSingletonPtr(FileSubsystem* instance);
    static void destroySingleton();
    // The instance or null, without a check.
    static FileSubsystem* findSingletonPtr() { return _instance; }

    // Throws Error("Attempting to create Second Singleton") while another instance exists.
    FileSubsystem();
    virtual ~FileSubsystem();
    FileSubsystem(const FileSubsystem&) = delete;
    FileSubsystem& operator=(const FileSubsystem&) = delete;

    // A folder becomes a directory root, anything else an archive root; a path that does not
    // exist is ignored.
    void addRoot(const std::string& path);
    void addArchive(const std::string& path);
    // What was wrong with the archive added as path ("" when nothing, or no such archive), so
    // that a damaged archive is reported rather than just missing members.
    std::string archiveError(const std::string& path) const;

    // A new, unopened file object for the name, or null. With create, a missing name is made
    // empty under the start folder (the top of the directory stack).
    File* openFile(const std::string& name, bool create);
    bool fileExists(const std::string& name);
    // The full path of the name, the member name for an archive hit, or "".
    std::string findFile(const std::string& name);
    // The whole file (or its ".e" variant, deciphered) plus one trailing '\n'. False, with the
    // text untouched, when it cannot be found, opened or read whole.
    // readName, when given, receives the name of the form read (name or name + ".e").
    bool readFile(const std::string& name, std::string& text, bool enciphered, std::string* readName = nullptr);
    // Files with the extension under the folder in every directory root, and when
    // includeArchives every matching archive member whatever the folder says. Directory entries
    // are full paths, members their stored names. A folder named with the extension is listed
    // as well (its open is refused, so a caller tells it as what it is, never as missing).
    std::list<std::string>* listFiles(const std::string& directory, const std::string& extension,
                                      bool includeArchives);

    // Where a save of the name writes: the loose file in the first directory root holding it,
    // else <start folder>\name (a name found only in an archive gets a loose copy that shadows
    // the member). "" for a name that would leave the roots.
    std::string savePath(const std::string& name);

    // Whether a save may make the folders its name needs.
    enum class Folders { kMake, kMustExist };

    // Writes bytes as the whole file (append false) or at its end (append true) at savePath(name).
    // A replacement goes to a temporary file beside the target and is renamed over it, so a
    // failed write leaves the old file intact. Missing folders are made, unless kMustExist:
    // then a name whose folder does not exist writes nothing and fails (sector, driving-path
    // and XML saves). A loaded resource of that name is marked stale so that its next request
    // reads the new file. False (and getLastError) on failure.
    bool writeFile(const std::string& name, const std::string& bytes, bool append,
                   Folders folders = Folders::kMake);

    bool deleteFile(const std::string& name);
    bool renameFile(const std::string& name, const std::string& newName);
    bool makeDirectory(const std::string& path);
    static bool removeDirectory(const std::string& path);
    bool pushDirectory(const std::string& path);
    bool popDirectory();

    // One size query and one read of an open file into bytes; deciphered (NUL padding cut)
    // when decipher. False with a reason in error when the size is unknown, a cipher text is not
    // whole 8-byte blocks or fewer bytes arrive than the size promised.
    static bool readWholeFile(File& file, bool decipher, std::string& bytes, std::string& error);

    // Why the last readFile or writeFile failed on a file that exists ("" after a success).
    const std::string& getLastError() const { return _lastError; }
    const std::vector<std::string>& getRoots() const { return _roots; }
    const std::string& getStartDirectory() const { return _startDirectory; }

private:
    enum class Hit { kNone, kDirectory, kArchive, kAbsolute };
    struct Lookup {
        Hit hit = Hit::kNone;
        std::string path;      // full path, or member name for an archive hit
        Archive* archive = nullptr;
    };

    Lookup lookUp(const std::string& normalised, bool plainOnly);
    bool insideRoots(const std::string& absoluteName) const;
    bool refused(const std::string& name) const;
    bool createEmpty(const std::string& path);
    void collectFolder(const std::string& folder, const std::string& extension,
                       std::list<std::string>& out);

    static FileSubsystem* _instance;

    std::vector<std::string> _roots;
    std::map<std::string, std::unique_ptr<Archive>> _archives;
    std::deque<std::string> _directoryStack;
    std::string _startDirectory;
    std::string _lastError;
};

} // namespace VykFile
