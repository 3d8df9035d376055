/*
 * Collects packets keyed by time and moves them to and from a file, with the time window kept in
 * step as packets come in. Reading depends on a table shared by all buffers that maps a type id to
 * a create function, so a kind must be registered before a file holding it is read.
 */
#include "files/replay_buffer.h"

#include "files/file.h"

#include <algorithm>
#include <memory>

namespace VykReplay {

namespace {

constexpr std::uint32_t kEmptyMinTime = 0x7FFFFFFF;

// A local static is built on first use, so registration also works from static initialisers that
// run before this file's own.
std::map<std::uint16_t, ReplayPacketCreateFunction>& registry() {
    static std::map<std::uint16_t, ReplayPacketCreateFunction> table;
    return table;
}

} // namespace

ReplayBuffer::~ReplayBuffer() { clear(); }

std::uint16_t ReplayBuffer::typeIdOf(const std::string& name) {
    std::uint32_t h = 0;
    for (char byte : name) {
        const std::int32_t c = static_cast<std::int8_t>(byte);
        // "ab" gives 97 for 'a', then 98 + 8 * 97 = 874. Ids are matched against those stored in
        // files, so changing this formula makes existing recordings unreadable by kind.
        h = ((h >> 12) ^ static_cast<std::uint32_t>(c + 8 * static_cast<std::int32_t>(h))) & 0xFFFFu;
    }
    return static_cast<std::uint16_t>(h);
}

std::uint16_t ReplayBuffer::registerPacketType(const std::string& name, ReplayPacketCreateFunction create) {
    const std::uint16_t id = typeIdOf(name);
    if (create != nullptr) registry().emplace(id, create);  // the first registration stays
    return id;
}

ReplayPacketCreateFunction ReplayBuffer::findPacketType(std::uint16_t type) {
    const auto found = registry().find(type);
    return found == registry().end() ? nullptr : found->second;
}

void ReplayBuffer::insert(std::uint32_t time, ReplayPacket* packet) {
    // upper_bound lies past all equal times, which keeps them in insertion order.
    _packets.emplace_hint(_packets.upper_bound(time), time, packet);
    minTime = std::min(minTime, time);
    maxTime = std::max(maxTime, time);
}

bool ReplayBuffer::addPacket(std::uint32_t time, ReplayPacket* packet) {
    if (_packets.empty()) {
        minTime = kEmptyMinTime;
        maxTime = 0;
    }
    // On false the packet still belongs to the caller.
    if (packet == nullptr || _packets.size() > capacity) return false;
    insert(time, packet);
    return true;
}

int ReplayBuffer::write(VykFile::File& file) {
    int count = 0;
    if (!writeHeader(file)) return 0;
    for (const auto& [time, packet] : _packets) {
        if (!packet->write(file)) break;
        ++count;
    }
    return count;
}

int ReplayBuffer::read(VykFile::File& file) {
    if (!readHeader(file)) return 0;
    const long fileSize = file.getSize();
    int count = 0;
    if (_packets.empty()) {
        minTime = kEmptyMinTime;  // so the packets read set the window
        maxTime = 0;
    }
    while (file.tell() >= 0 && file.tell() < fileSize) {
        const long start = file.tell();
        ReplayPacket header;
        // The header is only peeked at to learn the kind; the created packet then reads itself
        // from the same start.
        if (!header.read(file) || !file.seek(start, 0)) break;
        const ReplayPacketCreateFunction create = findPacketType(header.type);
        std::unique_ptr<ReplayPacket> packet(create != nullptr ? create() : nullptr);
        // A size below the header's is refused because, for example, 0 would seek back to the same
        // packet forever.
        if (!packet) {
            // Unknown kind: its size says where the next packet starts.
            if (header.size < ReplayPacket::kHeaderSize || header.size > fileSize - start ||
                !file.seek(start + header.size, 0))
                break;
            continue;
        }
        if (!packet->read(file)) break;
        // Taken before the call, as release() may be evaluated first and leave the pointer null.
        const std::uint32_t time = packet->time;
        insert(time, packet.release());
        ++count;
        // The count starts at 1 here, so a capacity of 0 never matches and the read runs on.
        if (static_cast<std::uint32_t>(count) == capacity) break;
    }
    if (_packets.empty()) {
        minTime = 0;
        maxTime = 0;
    }
    return count;
}

void ReplayBuffer::clear() {
    for (auto& entry : _packets) delete entry.second;
    _packets.clear();
}

} // namespace VykReplay
