#pragma once
// Replays: time-ordered stores of typed, time-stamped packets (car states, the recording's base
// time, light-tree events, time slips).
//
// Start from ReplayPacket (the base of every kind: a 14-byte little-endian header, then the
// kind's payload), ReplayBuffer (one recording in time order, written and read as a packet run)
// and ReplayCursor (finds packets of one kind around a time). A kind is known to the reader only
// through the registry, which maps the 16-bit hash of its registered name to a create function.
//
// The header's `size` is the packet's whole size on file (header and payload), so a reader can
// step over a kind it does not know. Reading is checked throughout: a short read or a value out
// of range ends the read with the packets read so far. Nothing throws.

#include <cstdint>

namespace VykFile {
class File;
}

namespace VykReplay {

class ReplayPacket {
public:
    static constexpr std::int32_t kHeaderSize = 14;  // time, type, source, size

    ReplayPacket() = default;
    ReplayPacket(std::uint32_t timeValue, std::uint16_t typeValue, std::int32_t sourceValue, std::int32_t sizeValue)
        : time(timeValue), type(typeValue), source(sourceValue), size(sizeValue) {}
    virtual ~ReplayPacket() = default;

    // The header; a derived kind writes its payload after it. False when a write fell short.
    virtual bool write(VykFile::File& file);
    // The header; a derived kind reads its payload after it. False on a short read.
    virtual bool read(VykFile::File& file);

    std::uint32_t time = 0;    // ticks of 100 us from the recording's base time
    std::uint16_t type = 0;    // hash of the kind's registered name
    std::int32_t source = 0;   // what was recorded (the recorder's identifier)
    std::int32_t size = 0;     // bytes of the packet on file, header included
};

using ReplayPacketCreateFunction = ReplayPacket* (*)();

// Little-endian field readers and writers over a file; false on a short transfer.
bool writeU32(VykFile::File& file, std::uint32_t value);
bool writeU16(VykFile::File& file, std::uint16_t value);
bool writeI32(VykFile::File& file, std::int32_t value);
bool writeF32(VykFile::File& file, float value);
bool writeF64(VykFile::File& file, double value);
bool writeU8(VykFile::File& file, std::uint8_t value);
bool readU32(VykFile::File& file, std::uint32_t& value);
bool readU16(VykFile::File& file, std::uint16_t& value);
bool readI32(VykFile::File& file, std::int32_t& value);
bool readF32(VykFile::File& file, float& value);   // false for a NaN or an infinity too
bool readF64(VykFile::File& file, double& value);  // false for a NaN or an infinity too
bool readU8(VykFile::File& file, std::uint8_t& value);

} // namespace VykReplay
