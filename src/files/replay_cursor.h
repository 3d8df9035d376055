#pragma once
// Walks the packets of one type in a time window of a ReplayBuffer and finds the packet at,
// before, after or nearest a time. A short-lived value: it must not outlive the buffer or a
// change to it. Window tests, as each operation keeps its own:
//
//   construction scan and first position   start <= time <= end
//   next, previous                         time < end
//   seekBefore, seekAfter                  start < time < end
//   seekExact                              none

#include "files/replay_buffer.h"

namespace VykReplay {

class ReplayCursor {
public:
    static constexpr std::uint16_t anyType = 0;
    static constexpr std::uint32_t kDefaultWindowEnd = 0x7FFFFFFF;

    ReplayCursor(const ReplayBuffer& buffer, std::uint16_t type, std::uint32_t windowStart,
                 std::uint32_t windowEnd);
    ReplayCursor(const ReplayBuffer& buffer, std::uint16_t type) : ReplayCursor(buffer, type, 0, kDefaultWindowEnd) {}

    bool next();
    bool previous();
    // Each returns how many packets (of any type) share the found packet's time; 0 when none.
    int seekExact(std::uint32_t time);
    int seekBefore(std::uint32_t time);
    int seekAfter(std::uint32_t time);
    int seekNearest(std::uint32_t time);

    ReplayPacket* current = nullptr;
    std::uint32_t minTime = 0x7FFFFFFF;
    std::uint32_t maxTime = 0;

private:
    using Position = ReplayBuffer::Packets::const_iterator;

    bool matches(const ReplayPacket& packet) const { return _type == anyType || packet.type == _type; }
    int countAt(std::uint32_t time) const { return static_cast<int>(_packets.count(time)); }
    void scan();
    void first();

    const ReplayBuffer::Packets& _packets;
    std::uint16_t _type;
    std::uint32_t _start;
    std::uint32_t _end;
    Position _position;
};

} // namespace VykReplay
