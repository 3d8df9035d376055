#pragma once
// A snapshot of a car's state, recorded once per tick per car ("PositionalPacket") or once per
// network update of a remote car ("PositionalPacketNet"). 286 bytes on file, little-endian:
//
//   offset size  field
//   0      14    header
//   14     12    position x, y, z (ft)
//   26     12    velocity (ft/s)
//   38     12    acceleration (ft/s^2)
//   50     12    attitude angles about x, y, z (rad; z the heading)
//   62     12    angular velocity
//   74     12    angular acceleration
//   86     4     engine speed (rpm)
//   90     4     throttle
//   94     4     brake
//   98     4     gear (int32; the car's numbering: 0 reverse, 1 neutral, 2 first ...)
//   102    12    flags: engine running, engine intact, supercharger intact, cylinders 0-7, chute
//   114    4     accumulated damage
//   118    4     drive tire radius (ft)
//   122    128   wheel blocks LF, RF, LR, RR: slip ratio, slip-angle ratio, load, spin angle,
//                angular speed, radius, steer angle, wheel-centre height
//   250    4     flags word: bits 0-7 collision corners, 8 light impact, 9 heavy impact, 10 hold
//   254    32    reserved, zero
//
// A read refuses a non-finite float or a byte flag other than 0 or 1, so no replayed state
// carries a NaN into the car.

#include "files/replay_packet.h"

#include <array>
#include <cstdint>

namespace VykVORNX {

class ReplayPacketPositional : public VykReplay::ReplayPacket {
public:
    static constexpr std::int32_t kFileSize = kHeaderSize + 272;
    static constexpr const char* kTypeName = "PositionalPacket";
    static constexpr const char* kNetTypeName = "PositionalPacketNet";
    static constexpr int kWheelValues = 8;

    ReplayPacketPositional() = default;
    ReplayPacketPositional(std::uint32_t timeValue, std::uint16_t typeValue, std::int32_t sourceValue)
        : ReplayPacket(timeValue, typeValue, sourceValue, kFileSize) {}

    static VykReplay::ReplayPacket* create() { return new ReplayPacketPositional(); }
    // Registers both kinds, and the recording's time-offset kind, with the replay reader.
    static void registerTypes();

    bool write(VykFile::File& file) override;
    bool read(VykFile::File& file) override;

    // Blends a towards b by f into result (its header is left alone): every float is
    // a (1 - f) + b f, the attitude angles along the shorter way round and wrapped to [-pi, pi];
    // the gear, the flag bytes and the flags word come from b when f >= 0.5, else from a.
    static void interpolate(const ReplayPacketPositional& a, const ReplayPacketPositional& b, float f,
                            ReplayPacketPositional& result);

    float position[3] = {};
    float velocity[3] = {};
    float acceleration[3] = {};
    float attitude[3] = {};
    float angularVelocity[3] = {};
    float angularAcceleration[3] = {};
    float engineSpeed = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    std::int32_t gear = 0;
    std::array<std::uint8_t, 12> flagBytes{};  // running, intact, supercharger, cylinders 0-7, chute
    float damage = 0.0f;
    float driveTireRadius = 0.0f;
    float wheels[4][kWheelValues] = {};  // LF, RF, LR, RR
    std::uint32_t flags = 0;
};

} // namespace VykVORNX
