#pragma once
// A set of files made durable together: each is written under a temporary name and closed
// without its own flush to the disk; Commit then flushes the file system once, renames every
// file over its target and flushes each target folder once. A program writing a hundred files
// pays for two flushes instead of two hundred, and every target still holds either its old
// bytes or its whole new bytes after a crash.
//
// [x] one file-system flush for all the temporaries, then the renames, then one flush per folder
// [x] a batch destroyed without Commit removes its temporaries; the targets stay as they were
// [x] a file's bytes start on their way to the disk when it is written (startWriteBack), so the
//     flush at Commit finds them written or under way instead of writing them all then
// [x] replaced files are released on a few threads after the renames: on a disk that discards
//     freed blocks each release waits for the device, and the waits overlap
// [ ] targets on several file systems: each is flushed through its own folder (a few more flushes)

#include <string>
#include <vector>

namespace VykPlatform {

// Starts writing the bytes written so far through the descriptor to the disk, without waiting
// for them and without flushing the disk's cache: for a file handed to a batch next.
void startWriteBack(int descriptor);

class DurableBatch {
public:
    DurableBatch() = default;
    DurableBatch(const DurableBatch&) = delete;
    DurableBatch& operator=(const DurableBatch&) = delete;
    ~DurableBatch();

    // A temporary file, written whole and closed, that Commit renames over target; it replaces
    // an earlier one of the same target.
    void Add(const std::string& temporary, const std::string& target);
    // Every file of other, added in its order; other is left empty.
    void Take(DurableBatch& other);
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
