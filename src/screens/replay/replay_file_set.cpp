#include "screens/replay/replay_file_set.h"

#include "content/game_file_store.h"
#include "content/vehicle_list.h"
#include "files/file.h"
#include "files/file_subsystem.h"
#include "files/replay_buffer.h"
#include "files/replay_packet.h"
#include "platform/fs/file_system.h"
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

bool ReplayFileSet::checkVehicles(const ReplayHeader& header, VehicleList& vehicles, std::string& error) {
    for (const ReplayHeaderEntry& entry : header.entries) {
        const VehicleInfo* info = vehicles.findByGuidText(entry.vehicleId);
        if (info == nullptr || !(info->guid == Guid::fromText(entry.vehicleId))) {
            error = "Unknown vehicle " + entry.vehicleId;
            return false;
        }
    }
    return true;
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
    const std::string set = name + extension;
    const auto fail = [&](const std::string& why) {
        error = why;
        std::fprintf(stderr, "Replay %s not saved: %s\n", set.c_str(), error.c_str());
        return false;
    };
    // An earlier save of this name that a kill stopped is put right first, so its staged parts
    // are not taken for this one's.
    if (!finishInterruptedSave(store, set, error))
        return fail(error);
    // Stage: every part under its staged name while the old set stays whole.
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::string path = store.gameFilePath(partName(name, extension, int(k)) + kStagedSuffix, kFolder);
        if (path.empty() || !layer->writeFile(path, parts[k], false)) {
            const std::string why = layer->getLastError();
            removeStagedParts(store, set);
            return fail("Unable to write " + partName(name, extension, int(k)) + ": " + why);
        }
    }
    // Commit: the header under its staged name. It lands whole or not at all (the store writes
    // it through a temporary file and a rename); from then on the new set is the saved one.
    const std::string text = headerText(header);
    if (!store.saveGameFile(set + kCommittedSuffix, kFolder, kMagic, kVersion, text.data(), text.size(), false)) {
        const std::string why = store.lastError;
        removeStagedParts(store, set);
        layer->deleteFile(store.gameFilePath(set + kCommittedSuffix, kFolder));
        return fail("Unable to write " + set + ": " + why);
    }
    // Install: parts over the old ones, the old set's extra parts gone, the header last. A kill
    // on the way is finished by the next load or start; a failure here leaves the same.
    if (!installCommitted(store, set, int(parts.size()), error))
        return fail(error);
    return true;
}

bool ReplayFileSet::finishInterruptedSave(GameFileStore& store, const std::string& set, std::string& error) {
    VykFile::FileSubsystem* layer = VykFile::FileSubsystem::getSingletonPtr();
    const std::string committed = store.gameFilePath(set + kCommittedSuffix, kFolder);
    if (layer == nullptr || committed.empty())
        return true;
    if (!layer->fileExists(committed)) {
        // Staged and never committed: the old set is the saved one.
        removeStagedParts(store, set);
        return true;
    }
    // The committed header says how many parts the set has. One that does not read (a header
    // its loader refuses anyway) still wins: its staged parts go in place all the same.
    std::vector<std::uint8_t> body;
    ReplayHeader header;
    std::string why;
    const bool counted = store.loadGameFile(set + kCommittedSuffix, kFolder, kMagic, kVersion, body, false) > 0 &&
                         parseHeaderText(std::string(body.begin(), body.end()), header, why);
    return installCommitted(store, set, counted ? 1 + 2 * int(header.entries.size()) : -1, error);
}

bool ReplayFileSet::installCommitted(GameFileStore& store, const std::string& set, int partCount, std::string& error) {
    VykFile::FileSubsystem* layer = VykFile::FileSubsystem::getSingletonPtr();
    const std::string committed = store.gameFilePath(set + kCommittedSuffix, kFolder);
    const auto partPath = [&](int k) { return store.gameFilePath(set + partSuffix(k), kFolder); };
    // Unknown count: the staged parts stand in a row after those already put in place.
    const auto more = [&](int k) {
        return partCount >= 0 ? k < partCount
                              : layer->fileExists(partPath(k) + kStagedSuffix) || layer->fileExists(partPath(k));
    };
    for (int k = 0; more(k); ++k) {
        const std::string target = partPath(k);
        const std::string staged = target + kStagedSuffix;
        if (!layer->fileExists(staged))
            continue;  // put in place before the kill
        const std::string full = layer->savePath(target);
        if (full.empty() || !layer->renameFile(staged, full)) {
            error = "Unable to replace " + VykPlatform::toNativePath(full.empty() ? target : full);
            return false;
        }
    }
    // The parts of a larger old set, the last first, so a kill leaves the rest still in a row.
    int last = partCount;
    while (partCount >= 0 && layer->fileExists(partPath(last)))
        ++last;
    for (int k = last - 1; k >= partCount; --k)
        layer->deleteFile(partPath(k));
    const std::string headerPath = layer->savePath(store.gameFilePath(set, kFolder));
    if (headerPath.empty() || !layer->renameFile(committed, headerPath)) {
        error = "Unable to replace " + VykPlatform::toNativePath(headerPath.empty() ? committed : headerPath);
        return false;
    }
    return true;
}

void ReplayFileSet::removeStagedParts(GameFileStore& store, const std::string& set) {
    VykFile::FileSubsystem* layer = VykFile::FileSubsystem::getSingletonPtr();
    // Staged in order from the tree's part on, so they stand in a row.
    for (int k = 0; layer != nullptr; ++k) {
        const std::string staged = store.gameFilePath(set + partSuffix(k) + kStagedSuffix, kFolder);
        if (staged.empty() || !layer->deleteFile(staged))
            break;
    }
}

void ReplayFileSet::finishInterruptedSaves(GameFileStore& store) {
    VykFile::FileSubsystem* layer = VykFile::FileSubsystem::getSingletonPtr();
    const std::string folder = layer != nullptr ? layer->savePath(store.savePath + "\\" + kFolder) : std::string();
    if (folder.empty())
        return;
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    const std::string committed = kCommittedSuffix, staged = kStagedSuffix;
    for (const VykPlatform::DirectoryEntry& entry : VykPlatform::listDirectory(folder)) {
        if (entry.isDirectory || !endsWith(entry.name, committed))
            continue;
        const std::string set = entry.name.substr(0, entry.name.size() - committed.size());
        std::string error;
        if (!finishInterruptedSave(store, set, error))
            std::fprintf(stderr, "Replay %s not finished: %s\n", set.c_str(), error.c_str());
    }
    // What is still staged belongs to saves that never committed.
    for (const VykPlatform::DirectoryEntry& entry : VykPlatform::listDirectory(folder))
        if (!entry.isDirectory && endsWith(entry.name, staged))
            VykPlatform::removeFile(folder + "\\" + entry.name);
}

bool ReplayFileSet::load(GameFileStore& store, const std::string& name, const std::string& extension,
                         LoadedReplay& loaded, std::string& error) {
    VykFile::FileSubsystem* layer = VykFile::FileSubsystem::getSingletonPtr();
    if (!isPlainName(name) || layer == nullptr) {
        error = "Not a replay name: " + name;
        return false;
    }
    // A save of this set that a kill stopped after it committed is finished before reading, so
    // the set read is the one the player saved and never half of it.
    if (!finishInterruptedSave(store, name + extension, error))
        return false;
    std::vector<std::uint8_t> body;
    if (store.loadGameFile(name + extension, kFolder, kMagic, kVersion, body, false) <= 0) {
        error = store.lastReason.empty() ? "The replay's header is empty" : store.lastReason;
        return false;
    }
    // The tree's lamp records are known to the packet registry only once a tree was built: a
    // replay opened before any race would lose its lamps.
    VORNXMassTree::registerPacketTypes();
    LoadedReplay result;
    if (!parseHeaderText(std::string(body.begin(), body.end()), result.header, error))
        return false;
    // Every part must hold what the header counts for it: a set that does not agree with itself
    // is refused whole, never played with cars or lamps missing.
    const auto readCounted = [&](int counter, std::uint32_t count, std::unique_ptr<VykReplay::ReplayBuffer>& out) {
        const std::string part = partName(name, extension, counter);
        const std::string path = store.gameFilePath(part, kFolder);
        const auto refuse = [&](const std::string& why) {
            error = "Replay part " + part + " " + why;
            return false;
        };
        std::unique_ptr<VykFile::File, void (*)(VykFile::File*)> file(path.empty() ? nullptr : layer->openFile(path, false),
                                                                        [](VykFile::File* f) { if (f != nullptr) f->release(); });
        if (file == nullptr || !file->open(VykFile::File::kReadBinary)) {
            // Something else than a regular file at the name is said as what it is.
            if (file != nullptr && !file->refusal().empty())
                return refuse(file->refusal());
            return count == 0 || refuse("is missing");
        }
        const long size = file->getSize();
        if (count == 0)
            return size == 0 || refuse("holds a recording its header does not count");
        if (size < 0 || size > long(count) * kLargestPacket)
            return refuse("is larger than the " + std::to_string(count) + " packets its header counts");
        std::string bytes(std::size_t(size), '\0');
        if (file->read(bytes.data(), size) != size)
            return refuse("cannot be read");
        std::string why;
        out = readPart(bytes, count, why);
        return out != nullptr || refuse("does not match its header: " + why);
    };
    if (!readCounted(0, result.header.treeCount, result.tree))
        return false;
    int counter = 1;
    for (const ReplayHeaderEntry& e : result.header.entries) {
        result.raceCars.emplace_back();
        result.tows.emplace_back();
        if (!readCounted(counter++, e.raceCarCount, result.raceCars.back()) ||
            !readCounted(counter++, e.towCount, result.tows.back()))
            return false;
    }
    loaded = std::move(result);
    return true;
}

} // namespace VykVORNX
