#pragma once
// VORNXNetworkGVMotion: the motion of the remote opponent's car in an on-line race. The car's
// state updates arrive over the network and are recorded into the car's replay buffer as
// network packets; this motion takes the newest of them as the network motion's state, writes
// its engine, controls, damage, attitude, wheels and collisions straight into the car, and holds
// the car where the update says the player holds it. The car stands still until the local car
// has been on the strip.
//
// The packet applied last is kept as a copy: the recording may be cleared under the motion (a
// new round), and the car is given the last state again while no newer one arrives.

#include "dynamics/motion/network_gv_motion.h"
#include "files/replay_packet_positional.h"

#include <memory>

namespace VykReplay {
class ReplayBuffer;
}

namespace VykVORNX {

class VORNCar;

class VORNXNetworkGVMotion : public VykDynamics::MotionModels::NetworkGVMotion {
public:
    // The buffer is the remote car's recorder buffer (not owned).
    VORNXNetworkGVMotion(VykDynamics::GroundVehicle* vehicle, VykReplay::ReplayBuffer* buffer);
    ~VORNXNetworkGVMotion() override;

    // The network opponent's car taken over when it reaches the racing lane: its recorder is
    // cleared and started for network samples (and its own when carSamplesToo), and a motion
    // over the recorder's buffer is bound to the car and run by the vehicle. Null when the car
    // has no recorder or buffer or the vehicle refuses the motion. The caller owns the motion
    // and keeps it as long as the car.
    static std::unique_ptr<VORNXNetworkGVMotion> takeOver(VORNCar& car, VykDynamics::GroundVehicle* vehicle,
                                                          bool carSamplesToo);

    void setCar(VykDynamics::BaseCarInterface* car) override;
    void stepPass1() override;
    // Also places a car that was never placed at its lane's start of the return road.
    void reset() override;
    // The newest network packet of the buffer.
    void _receiveStates() override;

    const ReplayPacketPositional* latestNetworkPacket() const;
    void applyPacket(const ReplayPacketPositional& packet);
    const ReplayPacketPositional* lastPacket() const { return _lastPacket.get(); }

protected:
    // The local competitor's race car has been on the strip.
    virtual bool localCarOnStrip() const;

private:
    VykReplay::ReplayBuffer* _buffer;
    std::unique_ptr<ReplayPacketPositional> _lastPacket;
    VORNCar* _raceCar = nullptr;
};

} // namespace VykVORNX
