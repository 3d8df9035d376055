#include "platform/fs/durable_batch.h"

#include "platform/fs/file_system.h"
#include "platform/fs/run_together.h"
#include "platform/fs/temporary_files.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace VykPlatform {

namespace {

// Replaced files released at once at the most: more only queue up at the disk.
constexpr std::size_t kReleaseThreads = 8;

std::string folderOf(const std::string& native) {
    const std::size_t separator = native.rfind('/');
    return separator == std::string::npos ? "." : native.substr(0, separator == 0 ? 1 : separator);
}

// flush(descriptor) on the folder; false when it cannot be opened or flushed.
template <typename Flush>
bool flushFolder(const std::string& folder, Flush flush) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool flushed = flush(descriptor) == 0;
    ::close(descriptor);
    return flushed;
}

// Closes every descriptor, on up to kReleaseThreads threads at once.
void releaseTogether(const std::vector<int>& descriptors) {
    std::atomic<std::size_t> next{0};
    const auto closeSome = [&] {
        for (std::size_t i = next++; i < descriptors.size(); i = next++)
            ::close(descriptors[i]);
    };
    runTogether(static_cast<unsigned>(std::min(kReleaseThreads, descriptors.size())), closeSome);
}

} // namespace

void startWriteBack(int descriptor) {
    // Only a hint: where the system cannot, Commit's flush writes the bytes as before.
    ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
}

DurableBatch::~DurableBatch() {
    for (const File& file : m_Files) {
        removeFile(file.temporary);
        forgetTemporaryFile(file.temporary);
    }
}

void DurableBatch::Add(const std::string& temporary, const std::string& target) {
    // A target written again in the same batch takes its last bytes; an earlier temporary of
    // another name is not needed any more.
    for (auto it = m_Files.begin(); it != m_Files.end();) {
        if (it->target != target) {
            ++it;
            continue;
        }
        if (it->temporary != temporary) {
            removeFile(it->temporary);
            forgetTemporaryFile(it->temporary);
        }
        it = m_Files.erase(it);
    }
    m_Files.push_back({temporary, target});
}

void DurableBatch::Take(DurableBatch& other) {
    for (const File& file : other.m_Files)
        Add(file.temporary, file.target);
    other.m_Files.clear();
}

bool DurableBatch::Commit() {
    m_Failed.clear();
    // Every name is looked up on disk before the first rename: the renames change the folder,
    // and a lookup after each would read the whole folder again (a hundred files, a hundred
    // readings of it).
    struct NativeNames {
        std::string temporary;
        std::string target;
    };
    std::vector<NativeNames> natives;
    natives.reserve(m_Files.size());
    std::set<std::string> folders;
    for (const File& file : m_Files) {
        natives.push_back({toNativePath(file.temporary), toNativePath(file.target)});
        folders.insert(folderOf(natives.back().target));
    }
    // The temporaries' bytes reach the disk before any of them takes a target's name. One
    // flush of a file system covers every folder on it; a folder on another one adds its own.
    bool flushed = true;
    for (const std::string& folder : folders)
        flushed = flushFolder(folder, [](int descriptor) { return ::syncfs(descriptor); }) && flushed;
    if (!flushed) {
        for (const File& file : m_Files) {
            m_Failed.push_back(file.target);
            removeFile(file.temporary);
            forgetTemporaryFile(file.temporary);
        }
        m_Files.clear();
        return false;
    }
    // A file replaced by a rename is freed when its last name and descriptor go, and a disk that
    // discards freed blocks makes that wait for the device (milliseconds a file). The kernel frees
    // a file replaced by a rename while it holds the folder's lock, so a hundred renames would
    // wait one after the other; each replaced file is held open over its rename instead and
    // released afterwards on a few threads, whose waits overlap.
    std::vector<int> replaced;
    replaced.reserve(m_Files.size());
    for (std::size_t i = 0; i < m_Files.size(); ++i) {
        const int old = ::open(natives[i].target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (std::rename(natives[i].temporary.c_str(), natives[i].target.c_str()) != 0) {
            m_Failed.push_back(m_Files[i].target);
            std::remove(natives[i].temporary.c_str());
        }
        forgetTemporaryFile(m_Files[i].temporary);
        if (old >= 0)
            replaced.push_back(old);
    }
    m_Files.clear();
    // The renames themselves.
    for (const std::string& folder : folders)
        flushFolder(folder, [](int descriptor) { return ::fsync(descriptor); });
    releaseTogether(replaced);
    return m_Failed.empty();
}

} // namespace VykPlatform
