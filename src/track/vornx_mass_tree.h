#pragma once
// VORNXMassTree: the light tree as the player sees it. It loads the tree model, finds the 28 lamp
// nodes on its four faces ("Vyk<Lamp>_<Face>_On"), switches them from tree-lamp messages
// (category 16, type 2), records every change as a replay packet and plays recorded changes
// back as the same messages. Lane 0 drives the FL and RL faces, lane 1 FR and RR.
//
// Replay time: ticks of 1/10000 s since the base laid with the run's first car sample after the
// cars' ignition reset, computed in double so long sessions keep their resolution. Whether a base has
// been laid is its own flag, so a base at tick 0 is still a base.

#include "core/events/vornx_message_consumer.h"
#include "engine/scene/qm_av_object.h"
#include "files/replay_buffer.h"
#include "files/replay_packet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace VykVORNX {

class TreeHost;

// One lamp change. 23 bytes on file: the header, lane and lamp (4 bytes each) and state (1).
class ReplayPacketTreeMessage : public VykReplay::ReplayPacket {
public:
    static constexpr const char* kTypeName = "LightEventPacket";
    static constexpr std::int32_t kFileSize = kHeaderSize + 9;
    static VykReplay::ReplayPacket* create() { return new ReplayPacketTreeMessage(); }
    bool write(VykFile::File& file) override;
    // False for a lane other than 0 and 1 or a lamp outside 0 to 6.
    bool read(VykFile::File& file) override;

    std::int32_t lane = 0;
    std::int32_t lamp = 0;   // 0 pre-stage, 1 stage, 2 to 4 ambers, 5 green, 6 red
    std::uint8_t state = 0;  // 1 on
};

// Kept so replay files holding time slips read; nothing records one. 15 bytes on file.
class ReplayPacketTimeSlip : public VykReplay::ReplayPacket {
public:
    static constexpr const char* kTypeName = "TimeSlipPacket";
    static constexpr std::int32_t kFileSize = kHeaderSize + 1;
    static VykReplay::ReplayPacket* create() { return new ReplayPacketTimeSlip(); }
    bool write(VykFile::File& file) override;
    bool read(VykFile::File& file) override;

    std::uint8_t value = 0;
};

struct TreeLamp {
    QmAVObject* node = nullptr;  // the lit geometry in the model; not owned
    bool lit = false;
    bool isLit() const { return lit; }
    void set(bool on);
};

struct TreeLampSet {
    static constexpr int kLampCount = 7;
    std::array<TreeLamp, kLampCount> lamps;
    // Bit i set when lamp i is lit.
    unsigned bits() const;
};

class VORNXMassTree : public VORNXMessageConsumer {
public:
    static constexpr std::uint32_t kReplayCapacity = 108000;
    static constexpr std::int32_t kSourceId = 0x54524545;  // "TREE": the recorder of lamp packets

    // Loads the scene through the resource registry (none: no geometry, no lamps) and subscribes.
    // The host gives the race clock and the network flags; without one the time is 0.
    VORNXMassTree(const std::string& sceneFileName, TreeHost* host);
    ~VORNXMassTree() override;

    // Registers the lamp and time-slip records with the replay packet registry (their kinds
    // depend on the names alone). A replay file read before any tree was built needs them, or
    // its lamps are dropped.
    static void registerPacketTypes();

    void handleMessage(const VORNXMessage& message) override;
    virtual void allLampsOff();

    QmRef<QmAVObject> getGeometry() const { return _geometry; }
    // Takes ownership of the packet (null: only lays the base).
    void record(VykReplay::ReplayPacket* packet);
    // The cars of a run switch the recorder on as they are put at the ignition point: the first
    // starts a new recording (the last run's lamps are dropped); the others find it on. The base
    // is laid by record(nullptr) when the first car takes its first replay sample, so lamps and
    // car poses count from one zero; a lamp switched before that lays it itself. Back in the
    // pits the cars switch the recorder off.
    void startRecording();
    void stopRecording();
    // The lit lamps of the four faces (front left, front right, rear left, rear right), one bit a
    // lamp; a viewer that plays lamps over the tree puts them back as they were afterwards.
    std::array<unsigned, 4> litLamps() const;
    void relight(const std::array<unsigned, 4>& lit);
    void playback(std::uint32_t untilTicks);
    bool setReplayBuffer(std::unique_ptr<VykReplay::ReplayBuffer> buffer);
    VykReplay::ReplayBuffer* newReplayBuffer();
    VykReplay::ReplayBuffer* getReplayBuffer() const { return _replayBuffer.get(); }
    bool hasRecordBase() const { return _hasRecordBase; }
    std::int64_t getRecordBase() const { return _recordBase; }
    std::uint32_t getLastPlayed() const { return _lastPlayed; }
    // The race around the tree: its clock stamps the recorded lamps, its session decides the
    // network report. The track builds the tree before any race exists, so the race that runs
    // on it hands itself over; without one every lamp is recorded at time 0.
    void setHost(TreeHost* host) { _host = host; }
    TreeHost* getHost() const { return _host; }

    TreeLampSet frontLeft, frontRight, rearLeft, rearRight;
    bool recording = false;
    std::uint16_t lightEventKind = 0;
    std::uint16_t timeSlipKind = 0;

private:
    std::int64_t clockTicks() const;
    std::uint32_t replayTime() const;
    void switchLamp(int lane, int lamp, std::uint8_t state);
    bool bindLamps(TreeLampSet& set, const char* face);

    TreeHost* _host;
    QmRef<QmAVObject> _geometry;
    std::unique_ptr<VykReplay::ReplayBuffer> _replayBuffer;
    std::int64_t _recordBase = 0;  // ticks
    bool _hasRecordBase = false;
    std::uint32_t _lastPlayed = 0;  // ticks
};

} // namespace VykVORNX
