#include "files/replay_cursor.h"

#include <algorithm>

namespace VykReplay {

ReplayCursor::ReplayCursor(const ReplayBuffer& buffer, std::uint16_t type, std::uint32_t windowStart,
                           std::uint32_t windowEnd)
    : _packets(buffer.getPackets()), _type(type), _start(windowStart), _end(windowEnd), _position(_packets.end()) {
    scan();
    first();
}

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

int ReplayCursor::seekBefore(std::uint32_t time) {
    for (auto it = _packets.rbegin(); it != _packets.rend(); ++it) {
        if (matches(*it->second) && _start < it->first && it->first < _end && it->first <= time) {
            _position = std::prev(it.base());
            current = it->second;
            return countAt(it->first);
        }
    }
    _position = _packets.begin();
    current = nullptr;
    return 0;
}

int ReplayCursor::seekAfter(std::uint32_t time) {
    for (_position = _packets.begin(); _position != _packets.end(); ++_position) {
        if (matches(*_position->second) && _start < _position->first && _position->first < _end &&
            _position->first >= time) {
            current = _position->second;
            return countAt(_position->first);
        }
    }
    current = nullptr;
    return 0;
}

int ReplayCursor::seekNearest(std::uint32_t time) {
    if (seekBefore(time) == 0) return seekAfter(time);
    const std::uint32_t before = _position->first;
    if (seekAfter(time) == 0) return seekExact(before);
    const std::uint32_t after = _position->first;
    const auto distance = [time](std::uint32_t other) {
        const std::int64_t d = static_cast<std::int32_t>(time - other);
        return d < 0 ? -d : d;
    };
    return distance(after) < distance(before) ? seekExact(after) : seekExact(before);
}

} // namespace VykReplay
