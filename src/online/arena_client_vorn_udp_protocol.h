#pragma once
// ArenaClientVORNUDPProtocol: the arena's UDP connection. Its datagrams are framed as on TCP and
// used only to keep the arena clock current; the car state packets go out over it. Each datagram
// is read and parsed by itself: a frame never continues into the next datagram, so a broken or
// cut datagram costs only itself, and nothing waits for a balance that UDP never sends.

#include "online/arena_client_protocol.h"
#include "online/arena_client_vorn_protocol.h"

namespace VykOnline {

// What a car state update reports of a car (filled by the game from its car, or by tests).
struct CarState {
    float position[3] = {};
    float velocity[2] = {};      // x, y
    float acceleration[2] = {};  // x, y
    float euler[3] = {};         // orientation, Euler angles of the transposed rotation
    float engineRpm = 0.0f;      // rpm
    float throttle = 0.0f;       // 0..1
    float engineDamage = 0.0f;   // accumulated damage
    float driveValue = 0.0f;
    float steering = 0.0f;
    float tireStateMean = 0.0f;  // mean state value of tires 2 and 4
    float brake = 0.0f;          // 0..1
    float spinRatio = 0.0f;      // tire 2's wheel-spin ratio
    std::uint32_t eventFlags = 0;  // the car's two event words, ORed (taken and cleared by the caller)
    bool inputFlag = false;
};

// What the older high-resolution update reports of an entity.
struct HiresState {
    float position[3] = {};
    float velocity[3] = {};
    float acceleration[3] = {};
    float angles[3] = {};  // Euler angles, x-y-z order
};

class ArenaClientVORNUDPProtocol : public ArenaClientProtocol {
public:
    explicit ArenaClientVORNUDPProtocol(std::string name) : ArenaClientProtocol(std::move(name)) {}
    // The most datagrams one read notification parses; more wait for the next (the socket
    // reports them again), so a flood never holds the main loop.
    static constexpr int kDatagramsPerRead = 256;

    void Writer(Wocket*) override {}
    // Reads and parses waiting datagrams one at a time; the buffer is empty afterwards.
    int Reader(Wocket* connection) override;
    void ProcessPacket(Wocket* connection, std::uint8_t* packet, int length) override;

    // The 144-byte car state update (class 3, type 11) and the 112-byte high-resolution update.
    static Packet BuildCarStateUpdate(const CarState& car, std::int64_t timeStamp);
    static Packet BuildHiresUpdate(const HiresState& entity, std::int64_t timeStamp);
    void IssueCarStateUpdate(Wocket* connection, const CarState& car, std::int64_t timeStamp);
    void IssueHiresUpdate(Wocket* connection, const HiresState& entity, std::int64_t timeStamp);
};

} // namespace VykOnline
