/*
 * Replays a recorded drive through an installed network motion and logs how closely its states
 * follow the recording. Recorded positions serve twice: deliverDelayedPosition() copies late ones
 * back into the same buffer as network packets, and trueValues() interpolates between the
 * originals for comparison. The differing packet type keeps the two apart. runSmoothingTest() sets
 * up clock, simulator and vehicle, then delivers, steps and logs until the recording ends.
 */
#include "devtools/net_test_manager.h"

#include "platform/fs/safe_output_stream.h"

#include "cardata/car_descriptor.h"
#include "devtools/game_clock_swap.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "files/replay_buffer.h"
#include "files/replay_packet_positional.h"
#include "game/car/vorn_car.h"
#include "platform/fs/file_system.h"

#include <algorithm>
#include <fstream>
#include <locale>

namespace VykVORNX {

namespace {

constexpr float kTicksPerSecond = 10000.0f;    // replay time units
constexpr float kFeetPerSecondSquaredToG = 0.031080997f;
constexpr float kAccelerationLimit = 20.0f;    // G
constexpr float kTrueAccelerationScale = 15.540499f;  // 500 / 32.174
constexpr float kLogScale = 500.0f;
constexpr float kTestClockMaximumStep = 0.066f;  // s

std::uint16_t positionType() { return VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kTypeName); }

// The last recorded position at or before `time` and the first at or after it.
void around(const VykReplay::ReplayBuffer& buffer, std::uint32_t time, const ReplayPacketPositional*& before,
            const ReplayPacketPositional*& after) {
    // Packets are walked in ascending time. An exact hit sets both results to the same packet; a
    // time before the first leaves before null, and one past the last leaves after null.
    before = after = nullptr;
    const std::uint16_t type = positionType();
    for (const auto& [at, packet] : buffer.getPackets()) {
        if (packet->type != type)
            continue;
        const auto* positional = dynamic_cast<const ReplayPacketPositional*>(packet);
        if (positional == nullptr)
            continue;
        if (at <= time)
            before = positional;
        if (at >= time) {
            after = positional;
            break;
        }
    }
}

} // namespace

// One shared object returned by reference, so a factory assigned through it is the one
// runSmoothingTest() later calls; until then it is empty.
NetTestManager::MotionFactory& NetTestManager::motionFactory() {
    static MotionFactory factory;
    return factory;
}

NetTestManager::NetTestManager(VykReplay::ReplayBuffer* replayBuffer, VORNCar* car)
    : _replayBuffer(replayBuffer), _car(car) {}

void NetTestManager::deliverDelayedPosition(float t, float delay) {
    if (_replayBuffer == nullptr)
        return;
    // Held at zero because a negative float must not be cast to the unsigned time. With t = 1.0
    // and a delay of 0.25, d is 0.75 and time is 7500.
    const float d = std::max(t - delay, 0.0f);
    const auto time = static_cast<std::uint32_t>(d * kTicksPerSecond);
    const ReplayPacketPositional* before = nullptr;
    const ReplayPacketPositional* after = nullptr;
    around(*_replayBuffer, time, before, after);
    // Early in the run nothing may have been recorded yet at that time, so the first later
    // position stands in.
    const ReplayPacketPositional* source = before != nullptr ? before : after;
    if (source == nullptr)
        return;
    auto* copy = new ReplayPacketPositional(*source);
    // The copy keeps its recorded time but changes type, so around() passes over it and the true
    // values stay those of the recording.
    copy->type = VykReplay::ReplayBuffer::typeIdOf(ReplayPacketPositional::kNetTypeName);
    // A full buffer refuses the copy, which is then ours to delete.
    if (!_replayBuffer->addPacket(copy->time, copy))
        delete copy;
}

void NetTestManager::trueValues(float t, float& y, float& ay) const {
    y = ay = 0.0f;
    if (_replayBuffer == nullptr)
        return;
    const ReplayPacketPositional* p = nullptr;
    const ReplayPacketPositional* q = nullptr;
    around(*_replayBuffer, static_cast<std::uint32_t>(std::max(t, 0.0f) * kTicksPerSecond), p, q);
    if (p != nullptr && q != nullptr) {
        const float h = static_cast<float>(q->time - p->time) / kTicksPerSecond;
        // An exact hit gives the same packet twice and h = 0, which would divide by zero; the held
        // values below answer it instead. Otherwise, with packets at 10000 and 12000 and t = 1.05,
        // h is 0.2 and k is 0.25: heights 8 and 12 give 9.
        if (h > 0.0f) {
            const float k = (t - static_cast<float>(p->time) / kTicksPerSecond) / h;
            y = p->position[1] + k * (q->position[1] - p->position[1]);
            ay = p->acceleration[1] + k * (q->acceleration[1] - p->acceleration[1]);
            return;
        }
    }
    // Outside the recorded range the nearest end is held; with no positions at all both results
    // stay zero.
    if (const ReplayPacketPositional* held = p != nullptr ? p : q) {
        y = held->position[1];
        ay = held->acceleration[1];
    }
}

void NetTestManager::runSmoothingTest(std::string fileName) {
    // The world: the test clock for the game's, the simulator with the car's vehicle; all put
    // back on every way out.
    GameClockSwap clock(kTestClockMaximumStep);
    if (VykDynamics::VehicleFactory::getInstance() == nullptr)
        VykDynamics::VehicleFactory::select(VykDynamics::DragRaceCarFactory::kKind);
    VykDynamics::VehicleDynamicsSimulator simulator(clock.get());
    simulator.start();
    // Declared after the simulator and the clock, so it is destroyed before them: the car leaves a
    // simulator that still exists, and the simulator goes before its clock.
    struct Vehicle {
        VykDynamics::VehicleDynamicsSimulator& simulator;
        VORNCar* car;
        ~Vehicle() {
            if (car != nullptr)
                simulator.removeVehicle(car);
        }
    } vehicle{simulator, nullptr};
    if (_car != nullptr && _car->getCarDescriptor() != nullptr) {
        simulator.addVehicle(_car, _car->getCarDescriptor()->getCarData().suspensionSet.dynamicsModel, true, 2, false,
                             true);
        // Set only once addVehicle() has returned, so a car that was never added is not removed.
        vehicle.car = _car;
    }

    VykPlatform::SafeOutputStream log(VykPlatform::toNativePath(fileName));
    // The classic locale keeps a point as the decimal mark, whatever the global locale is.
    log.imbue(std::locale::classic());
    log << "# VORNX NetTest Network Smoothing Unit Testing \n";
    log << "# (ft fps, ft/s^2, or other units as indicated)\n";
    log << "# t, Tpy, Mpy, Epy, Spy, 6) errSpy 7) errEpy  8) Tay(500/G)  9) svRes.p.y  10) svRes.p.y  11) Sacc.y (G)\n";
    log << "# \n";

    const MotionFactory& factory = motionFactory();
    std::unique_ptr<NetworkSmoothingMotion> motion = factory ? factory(_car, _replayBuffer) : nullptr;
    if (motion == nullptr) {
        log << "# No network motion is installed: nothing to test\n";
        return;
    }
    // Taken from the last packet of whatever type; a missing or empty buffer gives 0, and the loop
    // then writes no lines.
    const float length = _replayBuffer == nullptr || _replayBuffer->getPackets().empty()
                             ? 0.0f
                             : static_cast<float>(_replayBuffer->getPackets().rbegin()->first) / kTicksPerSecond;
    float t = 0.0f;
    for (int n = 0; length > 0.0f; ) {
        // Stages: set up the step, deliver, step, read the states, the true values, the line.
        motion->setStepLength(kStep);
        motion->setCurrentTime(t);
        if (n == 0)
            motion->markStarted(t);
        if (n % kDeliverEvery == 0) {
            deliverDelayedPosition(t, kDelay);
            // The first delivery is taken by hand before the first step, so that step starts from
            // a recorded position.
            if (n == 0) {
                motion->takeNextPositionPacket();
                motion->copyMIntoSAndE();
            }
        }
        motion->stepFirstPass();
        ++n;
        t += kStep;
        const NetworkSmoothingMotion::StateVector m = motion->getM(), e = motion->getE(), s = motion->getS(),
                                                  residual = motion->getResidual();
        // t has already moved on by one step, so the true values belong to the same moment as the
        // states just read.
        float ty = 0.0f, tay = 0.0f;
        trueValues(t, ty, tay);
        // Converted to G before the limit applies: 1000 ft/s^2 is about 31 G and is logged as 20.
        const float sacc = std::clamp(motion->getSmoothedAccelerationY() * kFeetPerSecondSquaredToG,
                                      -kAccelerationLimit, kAccelerationLimit);
        // State element 2 is compared with the recorded position[1]. Both accelerations also
        // appear at 500 per G, so 32.174 ft/s^2 reads as about 500 in either column.
        log << t << "   " << ty << "   " << m[2] << " " << e[2] << " " << s[2] << "   " << s[2] - ty << " "
            << e[2] - ty << " " << tay * kTrueAccelerationScale << " " << residual[2] << " " << residual[5] << " "
            << sacc << " " << sacc * kLogScale << " \n";
        if (t >= length)
            break;
    }
}

} // namespace VykVORNX
