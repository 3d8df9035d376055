/*
 * Saves, loads and blends car snapshots. Writing and reading run through the same field sequence,
 * with eachFloat supplying the leading floats to both, and one running ok flag turns every later
 * transfer into a no-op after the first failure. Interpolation works on two loaded snapshots and
 * splits the state into values that can be blended and discrete ones that must be taken whole from
 * one side.
 */
#include "files/replay_packet_positional.h"

#include "files/replay_buffer.h"
#include "files/replay_packet_time_offset.h"

#include <cmath>

namespace VykVORNX {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kReserved = 32;

// Brings an angle into [-pi, pi), up to rounding. fmod keeps the sign of its argument, so a
// negative remainder needs one more turn: -6.2 becomes -3.058 after adding pi, 3.225 after the
// turn and 0.083 at the end.
float wrapAngle(float a) {
    const float twoPi = 2.0f * kPi;
    a = std::fmod(a + kPi, twoPi);
    if (a < 0.0f)
        a += twoPi;
    return a - kPi;
}

// The visiting order is the file order: 18 vector components and 3 scalars, 84 bytes from offset
// 14 to the gear at 98. Reordering it changes the format for both directions. f gets references,
// so read() can fill the fields through it.
template <class F>
void eachFloat(ReplayPacketPositional& p, F f) {
    for (float* v : {p.position, p.velocity, p.acceleration, p.attitude, p.angularVelocity, p.angularAcceleration})
        for (int i = 0; i < 3; ++i)
            f(v[i]);
    f(p.engineSpeed);
    f(p.throttle);
    f(p.brake);
}

} // namespace

// Both positional names share one create function. The new object has type 0 until read() takes
// the type from the header, which is what tells the two kinds apart.
void ReplayPacketPositional::registerTypes() {
    VykReplay::ReplayBuffer::registerPacketType(ReplayPacketTimeOffset::kTypeName, &ReplayPacketTimeOffset::create);
    VykReplay::ReplayBuffer::registerPacketType(kTypeName, &create);
    VykReplay::ReplayBuffer::registerPacketType(kNetTypeName, &create);
}

// The header goes out with size as it stands, so a packet to be saved needs the constructor that
// sets kFileSize. The payload adds up to that constant's 272: 84 + 4 + 12 + 8 + 128 + 4 + 32.
bool ReplayPacketPositional::write(VykFile::File& file) {
    bool ok = ReplayPacket::write(file);
    eachFloat(*this, [&](float& v) { ok = ok && VykReplay::writeF32(file, v); });
    ok = ok && VykReplay::writeI32(file, gear);
    for (std::uint8_t b : flagBytes)
        ok = ok && VykReplay::writeU8(file, b);
    ok = ok && VykReplay::writeF32(file, damage) && VykReplay::writeF32(file, driveTireRadius);
    for (auto& wheel : wheels)
        for (float v : wheel)
            ok = ok && VykReplay::writeF32(file, v);
    ok = ok && VykReplay::writeU32(file, flags);
    for (int i = 0; i < kReserved; ++i)
        ok = ok && VykReplay::writeU8(file, 0);
    return ok;
}

bool ReplayPacketPositional::read(VykFile::File& file) {
    bool ok = ReplayPacket::read(file);
    eachFloat(*this, [&](float& v) { ok = ok && VykReplay::readF32(file, v); });
    ok = ok && VykReplay::readI32(file, gear);
    for (std::uint8_t& b : flagBytes)
        ok = ok && VykReplay::readU8(file, b) && b <= 1;
    ok = ok && VykReplay::readF32(file, damage) && VykReplay::readF32(file, driveTireRadius);
    for (auto& wheel : wheels)
        for (float& v : wheel)
            ok = ok && VykReplay::readF32(file, v);
    ok = ok && VykReplay::readU32(file, flags);
    std::uint8_t reserved = 0;
    // The reserved bytes are not checked, but must be consumed so that the file stands at the next
    // packet.
    for (int i = 0; i < kReserved; ++i)
        ok = ok && VykReplay::readU8(file, reserved);
    return ok;
}

// f is not clamped; the blend stays between its inputs only for f from 0 to 1. result may be a or
// b itself, since each field is read before it is overwritten.
void ReplayPacketPositional::interpolate(const ReplayPacketPositional& a, const ReplayPacketPositional& b, float f,
                                         ReplayPacketPositional& result) {
    // Weighted so that two finite values never blend into an infinity (y - x may overflow).
    auto blend = [f](float x, float y) { return x * (1.0f - f) + y * f; };
    // For the attitude, 3.0 towards -3.0 at f = 0.25 has a raw difference of -6.0, which wraps to
    // 0.283; a quarter of it gives 3.071 rather than a swing back through 0.
    for (int i = 0; i < 3; ++i) {
        result.position[i] = blend(a.position[i], b.position[i]);
        result.velocity[i] = blend(a.velocity[i], b.velocity[i]);
        result.acceleration[i] = blend(a.acceleration[i], b.acceleration[i]);
        // Angles go the shorter way round: a heading from 3.1 to -3.1 turns through pi, not 0.
        result.attitude[i] = wrapAngle(a.attitude[i] + wrapAngle(b.attitude[i] - a.attitude[i]) * f);
        result.angularVelocity[i] = blend(a.angularVelocity[i], b.angularVelocity[i]);
        result.angularAcceleration[i] = blend(a.angularAcceleration[i], b.angularAcceleration[i]);
    }
    result.engineSpeed = blend(a.engineSpeed, b.engineSpeed);
    result.throttle = blend(a.throttle, b.throttle);
    result.brake = blend(a.brake, b.brake);
    result.damage = blend(a.damage, b.damage);
    result.driveTireRadius = blend(a.driveTireRadius, b.driveTireRadius);
    for (int w = 0; w < 4; ++w)
        for (int v = 0; v < kWheelValues; ++v)
            result.wheels[w][v] = blend(a.wheels[w][v], b.wheels[w][v]);
    // There is no state between two gears or flags: from gear 2 to gear 3, f = 0.4 still shows 2
    // and f = 0.5 shows 3.
    const ReplayPacketPositional& discrete = f >= 0.5f ? b : a;
    result.gear = discrete.gear;
    result.flagBytes = discrete.flagBytes;
    result.flags = discrete.flags;
}

} // namespace VykVORNX
