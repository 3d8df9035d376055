#include "screens/replay/replay_file_set.h"

#include "content/game_file_store.h"
#include "files/file.h"
#include "files/file_subsystem.h"
#include "files/replay_buffer.h"
#include "files/replay_packet.h"
#include "track/vornx_mass_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace VykVORNX {

namespace {

// Bytes in memory as a file, so packets write to and read from them as from a file on disk.
class MemoryFile : public VykFile::File {
public:
    explicit MemoryFile(std::string bytes = {}) : _bytes(std::move(bytes)) { _position = 0; }
    bool isOpen() const override { return true; }
    long getSize() const override { return long(_bytes.size()); }
    bool open(int) override { return true; }
    void close() override {}
    long read(void* buffer, long count) override {
        if (count <= 0 || _position >= long(_bytes.size()))
            return 0;
        const long n = std::min(count, long(_bytes.size()) - _position);
        std::memcpy(buffer, _bytes.data() + _position, std::size_t(n));
        _position += n;
        return n;
    }
    long write(const void* buffer, long count) override {
        if (count <= 0)
            return 0;
        if (long(_bytes.size()) < _position + count)
            _bytes.resize(std::size_t(_position + count));
        std::memcpy(_bytes.data() + _position, buffer, std::size_t(count));
        _position += count;
        return count;
    }
    bool seek(long offset, const int& origin) override {
        const long base = origin == 1 ? _position : (origin == 2 ? long(_bytes.size()) : 0);
        if (base + offset < 0 || base + offset > long(_bytes.size()))
            return false;
        _position = base + offset;
        return true;
    }
    long tell() const override { return _position; }
    const std::string& bytes() const { return _bytes; }

private:
    std::string _bytes;
};

// A count line: decimal digits only, at most the packet limit.
bool parseCount(const std::string& line, std::uint32_t& value) {
    if (line.empty() || line.size() > 9 || !std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long v = std::stoul(line);
    if (v > ReplayFileSet::kPacketLimit)
        return false;
    value = std::uint32_t(v);
    return true;
}

std::string partName(const std::string& name, const std::string& extension, int counter) {
    return name + extension + ReplayFileSet::partSuffix(counter);
}

} // namespace

std::string ReplayFileSet::headerText(const ReplayHeader& header) {
    std::string text = header.trackName + "\n" + (header.focusFirstCompetitor ? "0" : "1") + "\n" +
                       std::to_string(header.treeCount) + "\n";
    for (const ReplayHeaderEntry& e : header.entries)
        text += e.vehicleId + "\n" + std::to_string(e.raceCarCount) + "\n" + std::to_string(e.towCount) + "\n";
    return text;
}

bool ReplayFileSet::parseHeaderText(const std::string& text, ReplayHeader& header, std::string& error) {
    // The store pads the body with zero bytes: the text ends at the first.
    const std::string body = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < body.size()) {
        std::size_t end = body.find('\n', from);
        if (end == std::string::npos)
            end = body.size();
        std::string line = body.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kLineLimit) {
            error = "Replay header line too long";
            return false;
        }
        lines.push_back(std::move(line));
        from = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    ReplayHeader parsed;
    if (lines.size() < 3 || lines[0].empty()) {
        error = "Replay header without track";
        return false;
    }
    parsed.trackName = lines[0];
    std::uint32_t focus = 0;
    if (!parseCount(lines[1], focus) || !parseCount(lines[2], parsed.treeCount)) {
        error = "Replay header damaged";
        return false;
    }
    parsed.focusFirstCompetitor = focus == 0;
    if ((lines.size() - 3) % 3 != 0 || (lines.size() - 3) / 3 > kEntryLimit) {
        error = "Replay header damaged";
        return false;
    }
    for (std::size_t i = 3; i < lines.size(); i += 3) {
        ReplayHeaderEntry entry;
        entry.vehicleId = lines[i];
        if (entry.vehicleId.empty() || !parseCount(lines[i + 1], entry.raceCarCount) || !parseCount(lines[i + 2], entry.towCount)) {
            error = "Replay header damaged";
            return false;
        }
        parsed.entries.push_back(std::move(entry));
    }
    header = std::move(parsed);
    return true;
}

std::string ReplayFileSet::partSuffix(int counter) {
    return counter == 0 ? std::string("t") : std::to_string(counter);
}

std::string ReplayFileSet::partBytes(const VykReplay::ReplayBuffer* buffer) {
    if (buffer == nullptr)
        return {};
    MemoryFile file;
    const_cast<VykReplay::ReplayBuffer*>(buffer)->write(file);
    return file.bytes();
}

std::unique_ptr<VykReplay::ReplayBuffer> ReplayFileSet::readPart(const std::string& bytes, std::uint32_t count,
                                                                 std::string& error) {
    if (count == 0 || count > kPacketLimit) {
        error = count == 0 ? "Empty recording" : "Too many packets";
        return nullptr;
    }
    if (bytes.size() > std::size_t(count) * std::size_t(kLargestPacket)) {
        error = "Part file larger than its packets";
        return nullptr;
    }
    auto buffer = std::make_unique<VykReplay::ReplayBuffer>(count);
    MemoryFile file(bytes);
    const long size = file.getSize();
    std::uint32_t read = 0;
    while (file.tell() < size) {
        const long start = file.tell();
        VykReplay::ReplayPacket header;
        if (!header.read(file) || !file.seek(start, 0)) {
            error = "Damaged packet";
            return nullptr;
        }
        const VykReplay::ReplayPacketCreateFunction create = VykReplay::ReplayBuffer::findPacketType(header.type);
        if (create == nullptr || header.size < VykReplay::ReplayPacket::kHeaderSize || header.size > size - start) {
            error = "Unknown or damaged packet";
            return nullptr;
        }
        std::unique_ptr<VykReplay::ReplayPacket> packet(create());
        if (!packet->read(file) || file.tell() - start != header.size || read == count) {
            error = "Damaged packet";
            return nullptr;
        }
        const std::uint32_t time = packet->time;
        buffer->addPacket(time, packet.release());
        ++read;
    }
    if (read != count) {
        error = "Fewer packets than the header says";
        return nullptr;
    }
    return buffer;
}

bool ReplayFileSet::isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find("..") == std::string::npos &&
           name.find_first_of("\\/:") == std::string::npos && name.size() <= 200;
}

bool ReplayFileSet::save(GameFileStore& store, const std::string& name, const std::string& extension,
                         const std::string& trackName, bool focusFirstCompetitor, const VykReplay::ReplayBuffer* tree,
                         const std::vector<ReplaySaveEntry>& competitors, std::string& error) {
    VykFile::FileSubsystem* layer = VykFile::FileSubsystem::getSingletonPtr();
    if (!isPlainName(name) || !isPlainName(name + extension) || layer == nullptr) {
        error = layer == nullptr ? "No file subsystem" : "Not a replay name: " + name;
        return false;
    }
    ReplayHeader header;
    header.trackName = trackName;
    header.focusFirstCompetitor = focusFirstCompetitor;
    std::vector<std::string> parts;
    const auto countOf = [](const VykReplay::ReplayBuffer* b) { return b != nullptr ? std::uint32_t(b->getPackets().size()) : 0u; };
    header.treeCount = countOf(tree);
    parts.push_back(partBytes(tree));
    for (const ReplaySaveEntry& c : competitors) {
        if (c.vehicleId.empty())
            continue;  // an entry needs its vehicle to be rebuilt
        header.entries.push_back({c.vehicleId, countOf(c.raceCar), countOf(c.tow)});
        parts.push_back(partBytes(c.raceCar));
        parts.push_back(partBytes(c.tow));
    }
    if (trackName.size() > kLineLimit) {
        error = "Track name too long for a replay: " + trackName;
        return false;
    }
    // Stage: the whole set goes to temporary names beside the old set, which stays whole until
    // every file is on the disk. The temporary names end as the file layer's, so a set left
    // staged by a crash is removed at the next start like any cut save.
    const std::string staging = VykFile::FileSubsystem::kTemporarySuffix;
    std::vector<std::string> staged;  // final names, parts then header
    const auto removeStaged = [&] {
        for (const std::string& finalName : staged)
            layer->deleteFile(finalName + staging);
    };
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::string path = store.gameFilePath(partName(name, extension, int(k)), kFolder);
        if (path.empty() || !layer->writeFile(path + staging, parts[k], false)) {
            error = "Unable to write " + partName(name, extension, int(k)) + ": " + layer->getLastError();
            std::fprintf(stderr, "Replay %s%s not saved: %s\n", name.c_str(), extension.c_str(), error.c_str());
            removeStaged();
            return false;
        }
        staged.push_back(path);
    }
    const std::string text = headerText(header);
    const std::string headerPath = store.gameFilePath(name + extension, kFolder);
    if (headerPath.empty() ||
        !store.saveGameFile(name + extension + staging, kFolder, kMagic, kVersion, text.data(), text.size(), false)) {
        error = "Unable to write " + name + extension + ": " + store.lastError;  // the store logs it
        removeStaged();
        return false;
    }
    staged.push_back(headerPath);
    // Replace: each part over its old one, the header last, so the old header never names parts
    // of a set that is not all there; the parts of a larger old set go.
    for (std::size_t k = 0; k < staged.size(); ++k) {
        const std::string target = layer->savePath(staged[k]);
        if (target.empty() || !layer->renameFile(staged[k] + staging, target)) {
            error = "Unable to replace " + staged[k];
            std::fprintf(stderr, "Replay %s%s not saved: %s\n", name.c_str(), extension.c_str(), error.c_str());
            staged.erase(staged.begin(), staged.begin() + std::ptrdiff_t(k));
            removeStaged();
            return false;
        }
    }
    for (int k = int(parts.size());; ++k) {
        const std::string path = store.gameFilePath(partName(name, extension, k), kFolder);
        if (path.empty() || !layer->deleteFile(path))
            break;
    }
    return true;
}

bool ReplayFileSet::load(GameFileStore& store, const std::string& name, const std::string& extension,
                         LoadedReplay& loaded, std::string& error) {
    VykFile::FileSubsystem* layer = VykFile::FileSubsystem::getSingletonPtr();
    if (!isPlainName(name) || layer == nullptr) {
        error = "Not a replay name: " + name;
        return false;
    }
    std::vector<std::uint8_t> body;
    if (store.loadGameFile(name + extension, kFolder, kMagic, kVersion, body, false) <= 0) {
        error = store.lastError;
        return false;
    }
    // The tree's lamp records are known to the packet registry only once a tree was built: a
    // replay opened before any race would lose its lamps.
    VORNXMassTree::registerPacketTypes();
    LoadedReplay result;
    if (!parseHeaderText(std::string(body.begin(), body.end()), result.header, error))
        return false;
    const auto readCounted = [&](int counter, std::uint32_t count) -> std::unique_ptr<VykReplay::ReplayBuffer> {
        if (count == 0)
            return nullptr;
        const std::string path = store.gameFilePath(partName(name, extension, counter), kFolder);
        std::unique_ptr<VykFile::File, void (*)(VykFile::File*)> file(path.empty() ? nullptr : layer->openFile(path, false),
                                                                        [](VykFile::File* f) { if (f != nullptr) f->release(); });
        if (file == nullptr || !file->open(VykFile::File::kReadBinary))
            return nullptr;
        const long size = file->getSize();
        if (size < 0 || size > long(count) * kLargestPacket)
            return nullptr;
        std::string bytes(std::size_t(size), '\0');
        if (file->read(bytes.data(), size) != size)
            return nullptr;
        std::string why;
        return readPart(bytes, count, why);
    };
    result.tree = readCounted(0, result.header.treeCount);
    int counter = 1;
    for (const ReplayHeaderEntry& e : result.header.entries) {
        result.raceCars.push_back(readCounted(counter++, e.raceCarCount));
        result.tows.push_back(readCounted(counter++, e.towCount));
    }
    loaded = std::move(result);
    return true;
}

} // namespace VykVORNX
