#include "platform/fs/durable_batch.h"

#include "platform/fs/file_system.h"

#include <cstdio>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace VykPlatform {

namespace {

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

} // namespace

DurableBatch::~DurableBatch() {
    for (const File& file : m_Files)
        removeFile(file.temporary);
}

void DurableBatch::Add(const std::string& temporary, const std::string& target) {
    // A target written again in the same batch takes its last bytes; an earlier temporary of
    // another name is not needed any more.
    for (auto it = m_Files.begin(); it != m_Files.end();) {
        if (it->target != target) {
            ++it;
            continue;
        }
        if (it->temporary != temporary)
            removeFile(it->temporary);
        it = m_Files.erase(it);
    }
    m_Files.push_back({temporary, target});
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
        }
        m_Files.clear();
        return false;
    }
    for (std::size_t i = 0; i < m_Files.size(); ++i) {
        if (std::rename(natives[i].temporary.c_str(), natives[i].target.c_str()) != 0) {
            m_Failed.push_back(m_Files[i].target);
            std::remove(natives[i].temporary.c_str());
        }
    }
    m_Files.clear();
    // The renames themselves.
    for (const std::string& folder : folders)
        flushFolder(folder, [](int descriptor) { return ::fsync(descriptor); });
    return m_Failed.empty();
}

} // namespace VykPlatform
