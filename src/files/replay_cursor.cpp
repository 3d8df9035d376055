/*
 * Keeps one iterator, _position, over the buffer's time-ordered packets, and current as the packet
 * last found. Construction measures the matching time range and then settles on the first match;
 * each later step or seek moves the same iterator, so next() and previous() go on from wherever
 * the last call left it. A miss nulls current and still moves the iterator: to the end after
 * next() or seekAfter(), to the beginning after previous() or seekBefore().
 */
#include "files/replay_cursor.h"

#include <algorithm>

namespace VykReplay {

ReplayCursor::ReplayCursor(const ReplayBuffer& buffer, std::uint16_t type, std::uint32_t windowStart,
                           std::uint32_t windowEnd)
    : _packets(buffer.getPackets()), _type(type), _start(windowStart), _end(windowEnd), _position(_packets.end()) {
    scan();
    first();
}

// With packets present but none matching, the limits keep their initial 0x7FFFFFFF and 0, so
// minTime > maxTime marks an empty selection; a buffer without packets gives 0 and 0 instead.
void ReplayCursor::scan() {
    if (_packets.empty()) {
        minTime = 0;
        maxTime = 0;
        return;
    }
    for (const auto& [time, packet] : _packets) {
        if (_start <= time && time <= _end && matches(*packet)) {
            minTime = std::min(minTime, time);
            maxTime = std::max(maxTime, time);
        }
    }
    _position = _packets.end();
}

void ReplayCursor::first() {
    for (_position = _packets.begin(); _position != _packets.end(); ++_position) {
        if (_start <= _position->first && _position->first <= _end && matches(*_position->second)) {
            current = _position->second;
            return;
        }
    }
}

bool ReplayCursor::next() {
    // The end iterator must not be incremented, so an exhausted cursor stays there and next()
    // keeps returning false.
    if (_position != _packets.end()) ++_position;
    for (; _position != _packets.end(); ++_position) {
        if (matches(*_position->second) && _position->first < _end) {
            current = _position->second;
            return true;
        }
    }
    current = nullptr;
    return false;
}

bool ReplayCursor::previous() {
    while (_position != _packets.begin()) {
        --_position;
        if (matches(*_position->second) && _position->first < _end) {
            current = _position->second;
            return true;
        }
    }
    _position = _packets.begin();
    current = nullptr;
    return false;
}

int ReplayCursor::seekExact(std::uint32_t time) {
    for (_position = _packets.lower_bound(time); _position != _packets.end() && _position->first == time;
         ++_position) {
        if (matches(*_position->second)) {
            current = _position->second;
            return countAt(time);
        }
    }
    current = nullptr;
    return 0;
}

// The last packet of the type inside (start, end) at or before `time`: found from the packets
// at or before the time backwards, so a seek costs the map's search plus the packets skipped.
int ReplayCursor::seekBefore(std::uint32_t time) {
    // upper_bound gives the first packet after the time, and the reverse iterator reads the one
    // before it. With packets at 10, 20 and 30 and time 20, it points at 30 and the walk starts at
    // 20; of several matches at one time the last is found.
    for (auto it = std::make_reverse_iterator(_packets.upper_bound(time)); it != _packets.rend(); ++it) {
        if (it->first <= _start)
            break;  // every packet further back lies outside the window too
        if (matches(*it->second) && it->first < _end) {
            // A reverse iterator's base() is one past the packet it reads, hence the step back.
            _position = std::prev(it.base());
            current = it->second;
            return countAt(it->first);
        }
    }
    _position = _packets.begin();
    current = nullptr;
    return 0;
}

// The first packet of the type inside (start, end) at or after `time`, found from the map's
// search forwards.
int ReplayCursor::seekAfter(std::uint32_t time) {
    // The window start is exclusive, so start 100 and time 50 search from 101. At 0xFFFFFFFF the +
    // 1 would wrap to 0 and search from the beginning.
    const std::uint32_t from = _start == 0xFFFFFFFFu ? _start : std::max(time, _start + 1);
    for (_position = _packets.lower_bound(from); _position != _packets.end(); ++_position) {
        if (_position->first >= _end || _position->first <= _start)
            break;
        if (matches(*_position->second)) {
            current = _position->second;
            return countAt(_position->first);
        }
    }
    _position = _packets.end();
    current = nullptr;
    return 0;
}

int ReplayCursor::seekNearest(std::uint32_t time) {
    if (seekBefore(time) == 0) return seekAfter(time);
    // Both seeks move _position, so each found time is saved and the winner is sought again by
    // seekExact(), which lands on the first match at that time.
    const std::uint32_t before = _position->first;
    if (seekAfter(time) == 0) return seekExact(before);
    const std::uint32_t after = _position->first;
    const auto distance = [time](std::uint32_t other) {
        // The signed view of the difference makes 100 - 105 count as -5, and 64 bits leave room to
        // negate the lowest 32-bit value. For time 100, 90 against 105 picks 105; 90 against 110
        // is a tie and keeps the earlier.
        const std::int64_t d = static_cast<std::int32_t>(time - other);
        return d < 0 ? -d : d;
    };
    return distance(after) < distance(before) ? seekExact(after) : seekExact(before);
}

} // namespace VykReplay
