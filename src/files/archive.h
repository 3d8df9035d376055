#pragma once
// The data archive: a ZIP file of stored (uncompressed) members, opened once.
//
// The directory is built from the local file headers by one forward scan. Member names are
// kept lower case with '\' separators; lookups lower-case the wanted name and expect '\'.
// A member that cannot be served (compressed, name of more than 255 bytes, data running past
// the end of the file) is left out and noted in getError(); a truncated or unreadable archive,
// or one whose member keeps its sizes in a data descriptor after the data (general-purpose flag
// bit 3), keeps the members read before the fault. Nothing here throws.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VykFile {

class ArchiveFile;
class File;

class Archive {
public:
    static constexpr int kMaxNameLength = 255;  // bytes of a member name

    explicit Archive(const std::string& path);
    // The archive in a file object of the caller's (not yet open), which it takes over.
    explicit Archive(std::unique_ptr<File> file);
    virtual ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool contains(const std::string& name) const;
    // A new member object that the caller releases; null for a name contains() refuses.
    ArchiveFile* openMember(const std::string& name) const;
    int memberCount() const { return static_cast<int>(_memberList.size()); }
    // "" when the index is out of range.
    std::string memberName(int index) const;
    // Drops the member from the directory; the member list keeps the name.
    void removeMember(const std::string& name);

    // What was wrong with the archive, "" when nothing.
    const std::string& getError() const { return _error; }

private:
    struct Entry {
        long dataOffset = -1;  // archive file position of the first data byte
        long size = 0;         // bytes
    };

    void scan();
    void noteError(const std::string& message);

    std::unique_ptr<File> _archiveFile;
    std::map<std::string, Entry> _directory;
    std::vector<std::string> _memberList;
    std::string _error;
};

} // namespace VykFile
