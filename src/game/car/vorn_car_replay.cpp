// The race car's replay playback: the car shows itself at a replay time from the packets its
// recorder holds, replays the collisions they record and runs its update in replay mode.
#include "game/car/vorn_car.h"

#include "collision/collision_message.h"
#include "collision/surface_type.h"
#include "dynamics/vehicle/car_channel_ids.h"
#include "files/replay_buffer.h"
#include "files/replay_cursor.h"
#include "files/replay_packet_positional.h"
#include "game/race/race_view.h"
#include "game/race/replay_recorder.h"

#include <algorithm>
#include <cmath>

namespace VykVORNX {

namespace {

// Turns recorded packets back into a moving car. replayStep picks the two packets around the
// requested time, blends them if asked, and hands the result to _applyReplayPacket, then its flag
// bits to _replayCollision, and finally runs update() with _replaying raised. The packet has to be
// applied first, because the collision response reads the car's position, rotation and velocity.
// replayCameraTarget stands apart: it only places a scene node from the newest network packet and
// leaves the car's own state alone.
constexpr float kSteerScale = 1.92f;  // steer angle (rad) of the front wheels to steering input

// The packets around `time` of one kind: a the last at or before it, b the one after a (or,
// without a, the first of the kind after the buffer's first packet).
void findAround(const VykReplay::ReplayBuffer& buffer, std::uint16_t type, std::uint32_t time,
                const ReplayPacketPositional*& a, const ReplayPacketPositional*& b) {
    VykReplay::ReplayCursor cursor(buffer, type);
    // The seek must come before next(), which steps on from wherever it left the cursor. A packet
    // of another class casts to null and so counts as absent.
    a = cursor.seekBefore(time) > 0 ? dynamic_cast<const ReplayPacketPositional*>(cursor.current) : nullptr;
    b = cursor.next() ? dynamic_cast<const ReplayPacketPositional*>(cursor.current) : nullptr;
}

// The tire's rotation from steer s, camber c and spin p: Rz(-s) Ry(c) Rx(-p).
VykMath::Matrix3x3 wheelOrientation(float steer, float camber, float spin) {
    // The matrix below is the product written out, with steer and spin already negated; all angles
    // zero give the identity.
    const float a = -steer, b = camber, g = -spin;
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cg = std::cos(g), sg = std::sin(g);
    VykMath::Matrix3x3 r;
    r.m[0][0] = cb * ca, r.m[0][1] = sg * sb * ca - cg * sa, r.m[0][2] = cg * sb * ca + sg * sa;
    r.m[1][0] = cb * sa, r.m[1][1] = sg * sb * sa + cg * ca, r.m[1][2] = cg * sb * sa - sg * ca;
    r.m[2][0] = -sb, r.m[2][1] = sg * cb, r.m[2][2] = cg * cb;
    return r;
}

void applyWheelState(VykDynamics::Tire* tire, const float* block, float factor) {
    if (tire == nullptr)
        return;
    applyRecordedWheel(*tire, block);
    const float* mount = tire->getRecord().mountingPosition;
    // Only the height comes from the recording; the sideways and lengthwise places stay at the
    // tire's mounting point. The block therefore needs eight floats here, one more than
    // applyRecordedWheel reads.
    const float position[3] = {mount[0], mount[1], block[7]};
    tire->setPosition(position);
    tire->setOrientation(wheelOrientation(block[6], block[6] * factor, block[3]));
}

} // namespace

void applyRecordedWheel(VykDynamics::BaseTireInterface& tire, const float* block) {
    tire.setLongitudinalSlip(block[0]);
    tire.setLateralSlip(block[1]);
    tire.setLoad(block[2]);
    tire.setSpinAngle(block[3]);
    tire.setSpinRate(block[4]);
    tire.setEffectiveRadius(block[5]);
    tire.setWheelAngle(block[6]);
    // Both flags derive from the recorded slip with strict limits: 1.2 is spinning, -1.2 is
    // locked, and exactly 1 or -1 is neither.
    tire.setSpinning(block[0] > 1.0f);
    tire.setLocked(block[0] < -1.0f);
}

// Returns true when there is no buffer or no usable packet, and false once a packet is found, even
// if the car has no root node to show it on.
bool VORNCar::replayStep(std::uint32_t time, bool interpolate) {
    VykReplay::ReplayBuffer* buffer = getReplayBuffer();
    if (buffer == nullptr)
        return true;
    const ReplayPacketPositional* a = nullptr;
    const ReplayPacketPositional* b = nullptr;
    findAround(*buffer, _positionalPacketType, time, a, b);
    if (a == nullptr && b == nullptr)
        findAround(*buffer, _fallbackPacketType, time, a, b);
    // At either end of the recording one packet stands in for both, so the car holds that pose and
    // the fraction below is 0.
    if (b == nullptr)
        b = a;
    if (a == nullptr)
        a = b;
    if (a == nullptr)
        return true;
    // The unsigned times become floats before subtracting, so no difference can wrap, and equal
    // times skip the division. With a at 1000, b at 1100 and time 1025, f is 0.25.
    const float f = b->time > a->time ? (float(time) - float(a->time)) / (float(b->time) - float(a->time)) : 0.0f;
    // Without interpolation the later packet is shown as it is.
    ReplayPacketPositional p = *b;
    if (interpolate)
        ReplayPacketPositional::interpolate(*a, *b, f, p);
    if (_rootNodeSPtr == nullptr)
        return false;
    _applyReplayPacket(p);
    _replayCollision(p.flags);
    // The flag makes update() skip the race membership test, device steering, zone and network
    // messages, recording and force feedback, any of which would act on a replay as if it were
    // live. It must drop again before live updates resume.
    _replaying = true;
    update();
    _replaying = false;
    return false;
}

void VORNCar::_applyReplayPacket(const ReplayPacketPositional& p) {
    setPosition(p.position);
    VykMath::Matrix3x3 rotation;
    rotation.setEulerAngles(p.attitude[0], p.attitude[1], p.attitude[2]);
    setRotation(rotation);
    setVelocity(p.velocity);
    setSpeed(std::sqrt(p.velocity[0] * p.velocity[0] + p.velocity[1] * p.velocity[1] + p.velocity[2] * p.velocity[2]));
    setEngineRpm(p.engineSpeed);
    if (_inputDevicePtr != nullptr) {
        _inputDevicePtr->getChannel(VykDynamics::CarChannel::kAcceleration).setRawValue(p.throttle);
        _inputDevicePtr->getChannel(VykDynamics::CarChannel::kBrake).setRawValue(p.brake);
    }
    setGear(p.gear);
    setEngineRunning(p.flagBytes[0] != 0);
    setEngineIntact(p.flagBytes[1] != 0);
    setSuperchargerIntact(p.flagBytes[2] != 0);
    // Bytes 3 to 10 hold the eight cylinders, between the supercharger at 2 and the parachute at
    // 11.
    for (int c = 0; c < 8; ++c)
        setCylinderIntact(c, p.flagBytes[std::size_t(3 + c)] != 0);
    setChuteDeployed(p.flagBytes[11] != 0);
    _damageTotal = p.damage;
    setDrivenTireRadius(p.driveTireRadius);
    // Blocks LF, RF, LR, RR into the tires the car answers for 0 to 3; the front ones camber
    // with their steer.
    const std::size_t tireOfBlock[4] = {0, 2, 1, 3};  // _tires holds LF, LR, RF, RR
    for (std::size_t w = 0; w < 4; ++w)
        applyWheelState(_tires[tireOfBlock[w]].get(), p.wheels[w], w < 2 ? _tireReplayFactor : 0.0f);
    // Front wheels at 0.20 and 0.24 rad average 0.22 and give 0.4224. update() leaves this value
    // standing in a replay, since it reads the steering channel only in live play.
    setSteering(std::clamp((p.wheels[0][6] + p.wheels[1][6]) * 0.5f * kSteerScale, -1.0f, 1.0f));
    setThrottle(p.throttle);
}

void VORNCar::_replayCollision(std::uint32_t flags) {
    const std::uint32_t corners = flags & 0xFFu;
    if (corners == 0)
        return;
    // Expects a single corner bit: 0x08 gives corner 3, while several bits together fall back to
    // corner 0.
    const int k = cornerIndexFromBits(corners);
    const float* c = _cornerPoints[k];
    const VykMath::Matrix3x3& o = getRotation();
    VykCollision::CollisionMessage message;
    // respondToCollision records the corner and throws sparks only if the first id is this car's
    // own.
    message.firstEntityId = message.secondEntityId = getId();
    // Rotates the corner from the car's frame into the world, the inverse of the transform
    // respondToCollision applies to find the corner again.
    message.point = QmPoint3(getPositionX() + o.m[0][0] * c[0] + o.m[0][1] * c[1] + o.m[0][2] * c[2],
                             getPositionY() + o.m[1][0] * c[0] + o.m[1][1] * c[1] + o.m[1][2] * c[2],
                             getPositionZ() + o.m[2][0] * c[0] + o.m[2][1] * c[1] + o.m[2][2] * c[2]);
    respondToCollision(&message, true);
    RaceView* view = RaceView::getInstance();
    if ((flags & 0x300u) == 0 || view == nullptr || !view->hasCarSoundManager())
        return;
    // Recording keeps just two impact levels, split at a closing speed of 8, so a representative
    // speed on each side stands in: 6 for bit 0x100, 60 for 0x200. If both are set, 6 wins.
    message.closingSpeed = (flags & 0x100u) != 0 ? 6.0f : 60.0f;
    if (VykTrack::SurfaceTypeResolver* resolver = view->getSurfaceTypeResolver()) {
        message.firstSurface = resolver->findByName("Body").Get();
        message.secondSurface = resolver->findByName("CementWall").Get();
    }
    view->playCollisionSound(message);
}

void VORNCar::replayCameraTarget() {
    VykReplay::ReplayBuffer* buffer = getReplayBuffer();
    if (!_recordingEnabled || buffer == nullptr)
        return;
    const std::uint16_t net = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kNetTypeName);
    VykReplay::ReplayCursor cursor(*buffer, net);
    cursor.seekNearest(cursor.maxTime);
    const auto* p = dynamic_cast<const ReplayPacketPositional*>(cursor.current);
    // The nearest packet can be of another type, so the type is checked before its pose is used.
    if (p == nullptr || p->type != net || _carQmfNodePtr == nullptr)
        return;
    VykMath::Matrix3x3 rotation;
    rotation.setEulerAngles(p->attitude[0], p->attitude[1], p->attitude[2]);
    QmMatrix3x3 q;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            q.SetEntry(i, j, rotation.m[i][j]);
    _carQmfNodePtr->SetRotate(q);
    _carQmfNodePtr->SetTranslate(QmPoint3(p->position[0], p->position[1], p->position[2]));
    _carQmfNodePtr->UpdateBranch(0.0f, true);
}

} // namespace VykVORNX
