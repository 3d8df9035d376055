#pragma once
// A set of files made durable together: each is written under a temporary name and closed
// without its own flush to the disk; Commit then flushes the file system once, renames every
// file over its target and flushes each target folder once. A program writing a hundred files
// pays for two flushes instead of two hundred, and every target still holds either its old
// bytes or its whole new bytes after a crash.
//
// [x] one file-system flush for all the temporaries, then the renames, then one flush per folder
// [x] a batch destroyed without Commit removes its temporaries; the targets stay as they were
// [ ] targets on several file systems: each is flushed through its own folder (a few more flushes)

#include <string>
#include <vector>

namespace VykPlatform {

class DurableBatch {
public:
    DurableBatch() = default;
    DurableBatch(const DurableBatch&) = delete;
    DurableBatch& operator=(const DurableBatch&) = delete;
    ~DurableBatch();

    // A temporary file, written whole and closed, that Commit renames over target; it replaces
    // an earlier one of the same target.
    void Add(const std::string& temporary, const std::string& target);
    // Flushes, renames and flushes the folders; true when every file took its name. A file
    // that could not be renamed is removed and its target left as it was (see Failed()).
    bool Commit();
    // The targets whose rename failed in the last Commit.
    const std::vector<std::string>& Failed() const { return m_Failed; }
    bool Empty() const { return m_Files.empty(); }

private:
    struct File {
        std::string temporary;
        std::string target;
    };
    std::vector<File> m_Files;
    std::vector<std::string> m_Failed;
};

} // namespace VykPlatform
