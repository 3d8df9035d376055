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
//
// Every step it also shows its delay figures as three lines of debug text, drawn by whoever sets
// the overlay hook (the application, through the UI's debug text); without a hook nothing is
// drawn.

#include "dynamics/motion/network_gv_motion.h"
#include "files/replay_packet_positional.h"

#include <functional>
#include <memory>
#include <string>

namespace VykReplay {
class ReplayBuffer;
}

namespace VykVORNX {

class VORNCar;

class VORNXNetworkGVMotion : public VykDynamics::MotionModels::NetworkGVMotion {
public:
    // One line of the overlay: the font's face and size (points), the position of the line's
    // bottom-left corner in screen fractions (y up) and the text.
    using OverlayHook =
        std::function<void(const std::string& face, int pointSize, float x, float y, const std::string& text)>;
    static OverlayHook& overlayHook();
    static constexpr const char* kOverlayFace = "courier";
    static constexpr int kOverlayPointSize = 16;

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

    // Also keeps the rolling radius the update recorded on each tire: placing the wheels gives
    // every tire the shape's radius, which would hide the recorded one.
    void _updateCarPose() override;

    const ReplayPacketPositional* latestNetworkPacket() const;
    void applyPacket(const ReplayPacketPositional& packet);
    const ReplayPacketPositional* lastPacket() const { return _lastPacket.get(); }
    // "Net Motion:", then the newest and the estimated delay (s), each cut to whole 0.0001 s.
    void _drawDebugOverlay() const;
    // The delay as the overlay prints it.
    static std::string overlayFigure(float seconds);

protected:
    // The local competitor's race car has been on the strip.
    virtual bool localCarOnStrip() const;

private:
    VykReplay::ReplayBuffer* _buffer;
    std::unique_ptr<ReplayPacketPositional> _lastPacket;
    VORNCar* _raceCar = nullptr;
};

} // namespace VykVORNX
