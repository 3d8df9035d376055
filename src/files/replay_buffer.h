#pragma once
// One recording's packets in time order (equal times in insertion order), written to a file as
// a packet run and read back. The buffer owns every packet it accepted.

#include "files/replay_packet.h"

#include <cstdint>
#include <map>
#include <string>

namespace VykReplay {

class ReplayBuffer {
public:
    using Packets = std::multimap<std::uint32_t, ReplayPacket*>;

    explicit ReplayBuffer(std::uint32_t capacityValue) : capacity(capacityValue) {}
    virtual ~ReplayBuffer();
    ReplayBuffer(const ReplayBuffer&) = delete;
    ReplayBuffer& operator=(const ReplayBuffer&) = delete;

    // The 16-bit id of a name: h = (h >> 12) ^ (c + 8h) over the name's signed bytes.
    static std::uint16_t typeIdOf(const std::string& name);
    // The id of the name; the create function is kept unless the id already has one.
    static std::uint16_t registerPacketType(const std::string& name, ReplayPacketCreateFunction create);
    // The create function of an id, or null.
    static ReplayPacketCreateFunction findPacketType(std::uint16_t type);

    // Takes the packet unless the buffer already holds more than `capacity` packets.
    bool addPacket(std::uint32_t time, ReplayPacket* packet);
    // The packets in time order; the count written (stops at the first short write).
    int write(VykFile::File& file);
    // Packets from the file position on, up to `capacity` of them (0: to the end). Kinds without
    // a create function are stepped over by their size; a short read, a size that does not fit
    // the file or a bad value ends the read. The count read.
    int read(VykFile::File& file);
    void clear();

    virtual bool readHeader(VykFile::File&) { return true; }
    virtual bool writeHeader(VykFile::File&) { return true; }

    const Packets& getPackets() const { return _packets; }

    std::uint32_t capacity;
    std::uint32_t minTime = 0;
    std::uint32_t maxTime = 0;

private:
    void insert(std::uint32_t time, ReplayPacket* packet);

    Packets _packets;
};

} // namespace VykReplay
