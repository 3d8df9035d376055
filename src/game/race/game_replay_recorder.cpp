/*
 * Records car motion as time-stamped packets in a replay buffer, sampled from a car in this
 * program or copied from a network peer's updates. Both paths check the mode, the recording flag
 * and the buffer, then fix the time line's base with a time-offset packet if none is set, and then
 * offer a positional packet stamped in ticks since that base. Nothing is taken before
 * startRecording, and clear also stops recording, so it has to be started again afterwards.
 */
#include "game/race/game_replay_recorder.h"

#include "core/math/matrix3x3.h"
#include "core/time/clock.h"
#include "dynamics/motion/car_motion_math.h"
#include "files/replay_buffer.h"
#include "files/replay_cursor.h"
#include "files/replay_packet_positional.h"
#include "files/replay_packet_time_offset.h"
#include "game/car/vorn_car.h"

#include <cmath>
#include <cstdint>

namespace VykVORNX {

namespace {

// One tick is 0.1 ms. Packet times are 32-bit, so a time line can span 2^32 ticks, about 429,496 s
// or 119 hours; later samples are refused, since the cast would wrap them back to early times.
constexpr double kTicksPerSecond = 10000.0;
constexpr std::int64_t kTickLimit = std::int64_t(1) << 32;

// A peer's car state the opponent's motion can follow: every value finite, the position,
// velocity and acceleration within the bounds the network motion holds its target to (ft, ft/s,
// ft/s^2, lateral, along the track, up), pedals between 0 and 1, speeds, damage and radius not
// negative. A state outside them is a corrupt or hostile update, never a car on the strip.
bool isPlausible(const NetworkCarUpdate& u) {
    constexpr float kPosition[3] = {550.0f, 3160.0f, 30.0f};
    constexpr float kVelocity[2] = {200.0f, VykDynamics::MotionModels::CarMotionMath::kMaxWorldSpeed};
    constexpr float kAcceleration[2] = {225.2f, 225.2f};
    // The finite test comes first for clarity; NaN would fail the comparison as well, and infinity
    // exceeds the bound.
    const auto within = [](float v, float bound) { return std::isfinite(v) && std::fabs(v) <= bound; };
    // Attitude angles need only be finite; position also has a bound on each axis.
    for (int i = 0; i < 3; ++i)
        if (!within(u.position[i], kPosition[i]) || !std::isfinite(u.attitude[i]))
            return false;
    for (int i = 0; i < 2; ++i)
        if (!within(u.velocity[i], kVelocity[i]) || !within(u.acceleration[i], kAcceleration[i]))
            return false;
    const auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };  // false for NaN
    const auto notNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    return unit(u.throttle) && unit(u.brake) && notNegative(u.engineSpeed) && notNegative(u.damage) &&
           notNegative(u.tireRadius) && std::isfinite(u.steering) && std::isfinite(u.rearSlip);
}

// The identity of the recording car while the program runs.
std::int32_t sourceOf(const VORNCar& car) { return std::int32_t(reinterpret_cast<std::uintptr_t>(&car) & 0x7FFFFFFF); }

// Fills the eight values of one wheel in the order recordNetworkSample also uses. Lateral slip
// loses its sign here, and a missing tire leaves the block as the packet was constructed.
void fillWheel(float* block, VykDynamics::BaseTireInterface* tire) {
    if (tire == nullptr)
        return;
    block[0] = tire->getLongitudinalSlip();
    block[1] = std::fabs(tire->getLateralSlip());
    block[2] = tire->getLoad();
    block[3] = tire->getSpinAngle();
    block[4] = tire->getSpinRate();
    block[5] = tire->getEffectiveRadius();
    block[6] = tire->getWheelAngle();
    block[7] = tire->getPosition()[2];
}

} // namespace

GameReplayRecorder::GameReplayRecorder() { _valid = createBuffer(); }

GameReplayRecorder::~GameReplayRecorder() = default;

void GameReplayRecorder::install() {
    // Packet types are registered before the maker is set, so they are known by the time a
    // recorder it makes looks up their ids in createBuffer.
    ReplayPacketPositional::registerTypes();
    maker() = [](VORNCar&) { return std::make_unique<GameReplayRecorder>(); };
}

bool GameReplayRecorder::createBuffer() {
    _packetCount = 0;
    // An existing buffer is kept with its packets; only the count, the recording flag and the mode
    // are reset. Mode 1 admits car samples alone, as network samples need bit 2.
    if (_buffer == nullptr) {
        _timeOffsetType = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketTimeOffset::kTypeName);
        _positionalType = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kTypeName);
        _positionalNetType = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kNetTypeName);
        _buffer = std::make_unique<VykReplay::ReplayBuffer>(kCapacity);
    }
    _recording = false;
    _mode = 1;
    return true;
}

void GameReplayRecorder::releaseBuffer() {
    _baseTime = 0;
    _hasBase = false;
    _recording = false;
    _buffer.reset();
    _valid = false;
}

bool GameReplayRecorder::clear() {
    if (_buffer == nullptr)
        return false;
    _buffer->clear();
    _baseTime = 0;
    _hasBase = false;
    _packetCount = 0;
    _recording = false;
    // Forgetting the last stamp and the slot lets the next recording follow another peer, or one
    // whose stamps start lower.
    _lastNetworkStamp = -1;
    _networkSlot.reset();
    return true;
}

bool GameReplayRecorder::startRecording() {
    if (_recording || _buffer == nullptr)
        return false;
    _recording = true;
    return true;
}

bool GameReplayRecorder::stopRecording() {
    if (!_recording || _buffer == nullptr)
        return false;
    _recording = false;
    return true;
}

// Passes ownership to the buffer if it accepts the packet and deletes the packet otherwise, so
// callers must not touch it afterwards. The count includes refused packets.
bool GameReplayRecorder::_offer(std::uint32_t time, VykReplay::ReplayPacket* packet) {
    ++_packetCount;
    if (_buffer->addPacket(time, packet))
        return true;
    delete packet;  // a refused packet stays the recorder's
    return false;
}

// The first sample's time becomes the base, stored in a packet at time 0 so that a reader of the
// buffer can recover it. Later calls leave the base alone.
bool GameReplayRecorder::_startTimeLine(std::int64_t base, std::int32_t source) {
    if (_hasBase)
        return true;
    _hasBase = true;
    _baseTime = base;
    return _offer(0, new ReplayPacketTimeOffset(source, base));
}

bool GameReplayRecorder::recordCarSample(VORNCar& car) {
    if ((_mode & 1) == 0 || !_recording || !_valid || _buffer == nullptr)
        return false;
    VykTime::Clock* clock = car.getClock();
    const double seconds = clock != nullptr ? double(clock->getElapsed()) : 0.0;
    const std::int64_t now = std::int64_t(seconds * kTicksPerSecond);
    const std::int32_t source = sourceOf(car);
    if (!_startTimeLine(now, source))
        return false;
    // Ticks since the base: with a base of 120000 (12 s), a sample at 12.5 s is tick 125000 and
    // gets d = 5000. A clock set back before the base gives a negative d and is refused.
    const std::int64_t d = now - _baseTime;
    if (d < 0 || d >= kTickLimit)
        return false;
    auto* p = new ReplayPacketPositional(std::uint32_t(d), _positionalType, source);
    for (int i = 0; i < 3; ++i) {
        p->position[i] = car.getPosition()[i];
        p->velocity[i] = car.getVelocity()[i];
        p->acceleration[i] = car.getAcceleration()[i];
        p->angularVelocity[i] = car.getAngularVelocity()[i];
        p->angularAcceleration[i] = car.getAngularAcceleration()[i];
    }
    car.getRotation().getEulerAngles(p->attitude[0], p->attitude[1], p->attitude[2]);
    p->engineSpeed = car.getEngineRpm();
    p->throttle = car.getThrottle();
    p->brake = car.getBrake();
    p->gear = car.getGear();
    p->flagBytes[0] = car.isEngineRunning() ? 1 : 0;
    p->flagBytes[1] = car.isEngineIntact() ? 1 : 0;
    p->flagBytes[2] = car.isSuperchargerIntact() ? 1 : 0;
    for (int c = 0; c < 8; ++c)
        p->flagBytes[std::size_t(3 + c)] = car.isCylinderIntact(c) ? 1 : 0;
    p->flagBytes[11] = car.isChuteDeployed() ? 1 : 0;
    p->damage = car.getDamageTotal();
    p->driveTireRadius = car.getDrivenTireRadius();
    // Blocks LF, RF, LR, RR from the car's tires 0 (LF), 1 (RF), 2 (LR), 3 (RR).
    for (int w = 0; w < 4; ++w)
        fillWheel(p->wheels[w], car.getTire(w));
    // The collision flags are copied before they are cleared; the other order would lose them. The
    // mask keeps bits 0 to 9, which leaves bit 10 (0x400) free for the input flag.
    p->flags = (std::uint32_t(car.getCornerFlags()) | std::uint32_t(car.getImpactFlags())) & 0x3FFu;
    car.clearCollisionFlags();
    if (car.hasInputFlag())
        p->flags |= 0x400u;
    return _offer(std::uint32_t(d), p);
}

bool GameReplayRecorder::recordNetworkSample(const NetworkCarUpdate& u) {
    if ((_mode & 2) == 0 || !_recording || !_valid || _buffer == nullptr)
        return false;
    // The peer's update: its slot is the one the time line was bound to, its time stamp later
    // than the last taken (and small enough to count in ticks), its state plausible.
    if (u.timeStamp < 0 || u.timeStamp > INT64_MAX / 10 || u.timeStamp <= _lastNetworkStamp || !isPlausible(u))
        return false;
    if (_networkSlot.has_value() && *_networkSlot != u.slot)
        return false;
    const std::int32_t source = u.slot;
    // Ten ticks per stamp unit: if the first update has stamp 1500, the base is 15000, and stamp
    // 1520 then gives d = 200.
    const std::int64_t now = u.timeStamp * 10;
    if (!_startTimeLine(now, source))
        return false;
    const std::int64_t d = now - _baseTime;
    if (d < 0 || d >= kTickLimit)
        return false;
    // Slot and stamp are stored only after the checks above, so an update they refuse neither
    // binds the recorder to its slot nor moves the last stamp forward.
    _networkSlot = u.slot;
    _lastNetworkStamp = u.timeStamp;
    auto* p = new ReplayPacketPositional(std::uint32_t(d), _positionalNetType, source);
    for (int i = 0; i < 3; ++i) {
        p->position[i] = u.position[i];
        p->attitude[i] = u.attitude[i];
    }
    // The update carries two components of velocity and acceleration; the third of each keeps the
    // value the packet was constructed with.
    for (int i = 0; i < 2; ++i) {
        p->velocity[i] = u.velocity[i];
        p->acceleration[i] = u.acceleration[i];
    }
    p->engineSpeed = u.engineSpeed;
    p->throttle = u.throttle;
    p->brake = u.brake;
    p->damage = u.damage;
    p->driveTireRadius = u.tireRadius;
    // Stands in for tire data the update does not carry, in fillWheel's order: a fixed load of 100
    // at index 2 and the peer's single radius at index 5 for all four wheels. Steering goes to the
    // front wheels' angle (index 6) and slip to the rear wheels (index 0).
    const float front[8] = {0.0f, 0.0f, 100.0f, 0.0f, 0.0f, u.tireRadius, u.steering, 0.0f};
    const float rear[8] = {u.rearSlip, 0.0f, 100.0f, 0.0f, 0.0f, u.tireRadius, 0.0f, 0.0f};
    for (int v = 0; v < 8; ++v) {
        p->wheels[0][v] = p->wheels[1][v] = front[v];
        p->wheels[2][v] = p->wheels[3][v] = rear[v];
    }
    p->flags = u.flags;
    return _offer(std::uint32_t(d), p);
}

// Takes ownership of the given buffer, which may be null, and destroys the one held before. The
// return value tells whether there was one.
bool GameReplayRecorder::attachBuffer(std::unique_ptr<VykReplay::ReplayBuffer> buffer) {
    const bool replaced = _buffer != nullptr;
    _buffer = std::move(buffer);
    if (replaced) {
        _baseTime = 0;
        _hasBase = false;
        if (_buffer != nullptr) {
            // The base belongs to the packets, so it is read back from the new buffer's
            // time-offset packet; further samples then continue that time line. Without such a
            // packet the next sample starts a new one.
            VykReplay::ReplayCursor cursor(*_buffer, _timeOffsetType);
            if (auto* offset = dynamic_cast<ReplayPacketTimeOffset*>(cursor.current)) {
                _baseTime = offset->baseTime;
                _hasBase = true;
            }
        }
    }
    return replaced;
}

} // namespace VykVORNX
