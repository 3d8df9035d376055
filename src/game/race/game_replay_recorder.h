#pragma once
// GameReplayRecorder: the replay recorder every race car carries. It fills its buffer (108,000
// packets) with one positional packet per tick while the car is driven (mode bit 0) and one per
// network update of a remote car (mode bit 1); the first packet of a recording is a time-offset
// packet with the recording's base time. Times are ticks of 100 us from that base; a sample
// before the base or 2^32 ticks or more after it makes no packet. install() makes every race
// car made afterwards carry one.

#include "game/race/replay_recorder.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace VykReplay {
class ReplayPacket;
}

namespace VykVORNX {

class GameReplayRecorder : public ReplayRecorder {
public:
    static constexpr std::uint32_t kCapacity = 108000;

    GameReplayRecorder();
    ~GameReplayRecorder() override;

    static void install();

    void setMode(int mode) override { _mode = std::int16_t(mode); }
    int getMode() const override { return _mode; }
    bool clear() override;
    bool startRecording() override;
    bool stopRecording() override;
    bool recordCarSample(VORNCar& car) override;
    bool recordNetworkSample(const NetworkCarUpdate& update) override;
    bool attachBuffer(std::unique_ptr<VykReplay::ReplayBuffer> buffer) override;
    VykReplay::ReplayBuffer* getBuffer() override { return _buffer.get(); }

    bool createBuffer();
    void releaseBuffer();
    bool isRecording() const { return _recording; }
    bool isValid() const { return _valid; }
    std::int64_t getBaseTime() const { return _baseTime; }
    std::uint32_t getPacketCount() const { return _packetCount; }

private:
    bool _offer(std::uint32_t time, VykReplay::ReplayPacket* packet);
    bool _startTimeLine(std::int64_t base, std::int32_t source);

    std::int16_t _mode = 1;
    bool _recording = false;
    std::unique_ptr<VykReplay::ReplayBuffer> _buffer;
    bool _valid = false;
    std::int64_t _baseTime = 0;
    bool _hasBase = false;  // a base time was taken (it may be 0: a clock at its start)
    std::uint16_t _timeOffsetType = 0;
    std::uint16_t _positionalType = 0;
    std::uint16_t _positionalNetType = 0;
    std::uint32_t _packetCount = 0;
    std::int64_t _lastNetworkStamp = -1;       // ms, the peer's last update taken
    std::optional<std::int16_t> _networkSlot;  // the peer's slot, bound by its first update taken
};

} // namespace VykVORNX
