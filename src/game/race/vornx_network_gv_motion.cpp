/*
 * Drives a remote opponent's car from the network packets recorded in a replay buffer. Control
 * enters through takeOver, which starts the car's recorder and binds a motion to its buffer;
 * stepPass1 then sets the time offset, runs the base step and shows the delays. Packet times are
 * ticks and become seconds before they are compared or stored. The car is written from
 * _lastPacket, a private copy, so no packet pointer into the buffer is kept from one step to the
 * next.
 */
#include "game/race/vornx_network_gv_motion.h"
#include "core/usecase/hook_table_registry.h"

#include "dynamics/core/base_car_interface.h"
#include "files/replay_buffer.h"
#include "files/replay_cursor.h"
#include "files/replay_packet_time_offset.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/replay_recorder.h"

#include <cmath>
#include <sstream>

namespace VykVORNX {

namespace {

// 25000 ticks make 2.5 s.
constexpr float kSecondsPerTick = 0.0001f;
constexpr float kUnplaced = 0.1f;              // ft along y: the state was never placed
constexpr float kReturnRoadX = 15.0f;          // ft, either side of the centre line
constexpr float kReturnRoadY = -161.5f;        // ft
constexpr float kReturnRoadZ = 0.9f;           // ft
constexpr std::uint32_t kHoldFlag = 0x400u;
// The overlay's lines, top first, at the left of the screen (fractions, y up).
constexpr float kOverlayX = 0.05f;
constexpr float kOverlayY[3] = {0.97f, 0.953f, 0.936f};
constexpr float kOverlayResolution = 10000.0f;  // figures cut to whole 0.0001 s

} // namespace

// The hook is made on the first call, so it can be reached during static initialisation whatever
// the order of the source files.
VORNXNetworkGVMotion::OverlayHook& VORNXNetworkGVMotion::overlayHook() {
    static OverlayHook hook;
    return hook;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredVORNXNetworkGVMotionoverlayHook{"VORNXNetworkGVMotion.overlayHook", &VORNXNetworkGVMotion::overlayHook};

// The cut goes toward zero: 0.12349 becomes 1234.9, then 1234, and prints as 0.1234. The stream's
// default format drops trailing zeros and keeps six significant digits.
std::string VORNXNetworkGVMotion::overlayFigure(float seconds) {
    const float cut = std::trunc(seconds * kOverlayResolution) * (1.0f / kOverlayResolution);
    std::ostringstream text;
    text << cut;
    return text.str();
}

void VORNXNetworkGVMotion::_drawDebugOverlay() const {
    const OverlayHook& hook = overlayHook();
    if (!hook)
        return;
    const std::string lines[3] = {"Net Motion:    ", "latencyNew:    " + overlayFigure(getRawLatency()),
                                  "latencyEst:    " + overlayFigure(getLatency())};
    for (int i = 0; i < 3; ++i)
        hook(kOverlayFace, kOverlayPointSize, kOverlayX, kOverlayY[i], lines[i]);
}

VORNXNetworkGVMotion::VORNXNetworkGVMotion(VykDynamics::GroundVehicle* vehicle, VykReplay::ReplayBuffer* buffer)
    : NetworkGVMotion(vehicle), _buffer(buffer) {}

VORNXNetworkGVMotion::~VORNXNetworkGVMotion() = default;

std::unique_ptr<VORNXNetworkGVMotion> VORNXNetworkGVMotion::takeOver(VORNCar& car, VykDynamics::GroundVehicle* vehicle,
                                                                     bool carSamplesToo) {
    ReplayRecorder* recorder = car.getReplayRecorder();
    if (recorder == nullptr || vehicle == nullptr)
        return nullptr;
    recorder->clear();
    recorder->startRecording();
    recorder->setMode(carSamplesToo ? ReplayRecorder::kCarAndNetworkSamples : ReplayRecorder::kNetworkSamples);
    // Asked for after recording has started; a null return from here on leaves the recorder
    // cleared and recording.
    if (recorder->getBuffer() == nullptr)
        return nullptr;
    auto motion = std::make_unique<VORNXNetworkGVMotion>(vehicle, recorder->getBuffer());
    motion->setCar(&car);
    // The car is bound before activation, and a refused motion is destroyed on return.
    if (!motion->activate())
        return nullptr;
    // It starts where the car stands (its proxy too), not where its body was made.
    motion->reset();
    return motion;
}

void VORNXNetworkGVMotion::setCar(VykDynamics::BaseCarInterface* car) {
    NetworkGVMotion::setCar(car);
    // Null for a car of another class: packets then still feed the state and the hold, but no
    // controls, attitude or wheels are written.
    _raceCar = dynamic_cast<VORNCar*>(car);
}

bool VORNXNetworkGVMotion::localCarOnStrip() const {
    Competitor* local = Competitor::findLocalCompetitor();
    VORNCar* car = local != nullptr ? local->getRaceCar() : nullptr;
    // Asked again on every step, so the remote car is stepped only while this holds, not from the
    // first time it did.
    return car != nullptr && car->areRegionsArmed();
}

void VORNXNetworkGVMotion::stepPass1() {
    if (!localCarOnStrip())
        return;
    // The recording's base time: the remote updates' time line starts there.
    if (getTimeOffset() < 0.001f && _buffer != nullptr) {
        // An offset under 0.001 s counts as not set, so the search repeats each step until a base
        // time above that is found. The product is taken in double, so a large tick count is not
        // rounded before it is scaled.
        const std::uint16_t type = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketTimeOffset::kTypeName);
        VykReplay::ReplayCursor cursor(*_buffer, type, 0, 0xFFFFFFFFu);
        if (const auto* offset = dynamic_cast<const ReplayPacketTimeOffset*>(cursor.current))
            setTimeOffset(static_cast<float>(static_cast<double>(offset->baseTime) * kSecondsPerTick));
    }
    NetworkGVMotion::stepPass1();
    _drawDebugOverlay();
}

void VORNXNetworkGVMotion::_updateCarPose() {
    NetworkGVMotion::_updateCarPose();
    if (_raceCar == nullptr || _lastPacket == nullptr)
        return;
    for (int w = 0; w < 4; ++w)
        if (VykDynamics::BaseTireInterface* tire = _raceCar->getTire(w))
            tire->setEffectiveRadius(_lastPacket->wheels[w][5]);
}

const ReplayPacketPositional* VORNXNetworkGVMotion::latestNetworkPacket() const {
    if (_buffer == nullptr)
        return nullptr;
    const std::uint16_t type = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kNetTypeName);
    VykReplay::ReplayCursor cursor(*_buffer, type, 0, 0xFFFFFFFFu);
    // A last time of 0 is taken as nothing recorded, so a packet stamped 0 is not returned either.
    if (cursor.maxTime == 0)
        return nullptr;
    cursor.seekNearest(cursor.maxTime);
    const auto* packet = dynamic_cast<const ReplayPacketPositional*>(cursor.current);
    // The cast proves only the class; the id also turns away a packet of that class recorded under
    // another type name.
    return packet != nullptr && packet->type == type ? packet : nullptr;
}

void VORNXNetworkGVMotion::_receiveStates() {
    const ReplayPacketPositional* p = latestNetworkPacket();
    const float t = p != nullptr ? static_cast<float>(static_cast<double>(p->time) * kSecondsPerTick) : 0.0f;
    if (p != nullptr && !isPacketOld(t)) {
        // Starts from a fresh state, so nothing from the packet before survives in members not
        // filled below.
        _received = VykDynamics::MotionModels::StateVector();
        _received.time = t;
        for (int i = 0; i < 3; ++i) {
            _received.position[i] = p->position[i];
            _received.velocity[i] = p->velocity[i];
            _received.acceleration[i] = p->acceleration[i];
        }
        // Copied before it is applied, because p points at the recording's own packet.
        _lastPacket = std::make_unique<ReplayPacketPositional>(*p);
        applyPacket(*_lastPacket);
        _newPacket = true;
        return;
    }
    if (_lastPacket != nullptr)
        applyPacket(*_lastPacket);
    _newPacket = false;
}

void VORNXNetworkGVMotion::applyPacket(const ReplayPacketPositional& p) {
    if (_raceCar != nullptr) {
        VORNCar& car = *_raceCar;
        car.setEngineRpm(p.engineSpeed);
        car.setThrottle(p.throttle);
        car.setBrake(p.brake);
        car.setSteering(p.wheels[0][6]);
        car.setDamageTotal(p.damage);
        car.setPitch(p.attitude[0]);
        car.setRoll(p.attitude[1]);
        car.setHeading(p.attitude[2]);
        // Wheel blocks LF, RF, LR, RR into the tires the car answers for 0 to 3.
        for (int w = 0; w < 4; ++w) {
            VykDynamics::BaseTireInterface* tire = car.getTire(w);
            if (tire != nullptr)
                applyRecordedWheel(*tire, p.wheels[w]);
        }
        car.replayCollision(p.flags & 0xFFFFu);
    }
    // Outside the car check, so the hold follows the packet even without a race car; flags 0x400
    // sets it and flags 0 releases it.
    setHold((p.flags & kHoldFlag) != 0);
}

void VORNXNetworkGVMotion::reset() {
    NetworkGVMotion::reset();
    // A car 0.1 ft or more from y = 0 counts as placed and keeps its position.
    if (_raceCar == nullptr || std::fabs(_display.position[1]) >= kUnplaced)
        return;
    // The base's positions leave out the reference offset: with an offset of 2 ft in x, the right
    // lane's 15 ft is stored as 13.
    const float place[3] = {_raceCar->isRightLane() ? kReturnRoadX : -kReturnRoadX, kReturnRoadY, kReturnRoadZ};
    for (int i = 0; i < 3; ++i)
        _display.position[i] = _target.position[i] = place[i] - _referenceOffset[i];
    _poseAtDisplay();
    _resetProxy();
}

} // namespace VykVORNX
