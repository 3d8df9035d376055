/*
 * Drains waiting datagrams from the arena's UDP connection and builds and sends the two motion
 * reports that go out on it. Reader receives into the connection's own buffer and runs Parser once
 * per datagram; a frame that reaches ProcessPacket is counted and, in the arena, passed to clock
 * synchronization. Sending takes a separate path: an Issue method builds a fixed-size packet and
 * hands it straight to Write, while Writer does nothing.
 */
#include "online/arena_client_vorn_udp_protocol.h"

#include "online/arena_packet.h"
#include "online/net_clock.h"
#include "online/wocket.h"

namespace VykOnline {

namespace P = ArenaPacket;

int ArenaClientVORNUDPProtocol::Reader(Wocket* connection) {
    if (!connection)
        return 0;
    int total = 0;
    for (int i = 0; i < kDatagramsPerRead; ++i) {
        // Each datagram has to land in a buffer that counts as empty, or Parser would take
        // leftovers of the previous one for the start of this one.
        connection->bytesInBuffer = 0;
        const int got = connection->Recv(connection->buffer, Wocket::kBufferSize);
        if (got <= 0) {
            // WSAEWOULDBLOCK only means that nothing more is waiting, so it ends the loop quietly;
            // another error posts FD_CLOSE for the socket. A result of 0 ends the loop without a
            // close.
            if (got < 0 && connection->errorCode != VykPlatform::Net::WSAEWOULDBLOCK)
                PostNetworkMessage(connection->sock, VykPlatform::Net::FD_CLOSE);
            break;
        }
        connection->lastReceiveTime = NetMilliseconds();
        connection->bytesInBuffer = got;
        connection->bytesReceived += static_cast<std::uint32_t>(got);
        total += got;
        Parser(connection);
    }
    // What a datagram left unfinished is dropped with it.
    connection->bytesInBuffer = 0;
    connection->notePartialFrame(false);
    return total;
}

void ArenaClientVORNUDPProtocol::ProcessPacket(Wocket* connection, std::uint8_t* packet, int length) {
    ++rxFrames;
    // Datagrams only keep the arena clock current; car states count when they come over TCP.
    if (connection->iProtState == IN_ARENA)
        MaintainClockSynchronization(connection, packet, length);
    P::putU16(packet, 0, 0);
}

// Bytes not written here stay zero from the vector's construction. The caller's timeStamp goes to
// offset 24, apart from the send time that writeHeader puts at offset 8.
Packet ArenaClientVORNUDPProtocol::BuildCarStateUpdate(const CarState& car, std::int64_t timeStamp) {
    Packet packet(144, 0);
    std::uint8_t* p = packet.data();
    P::writeHeader(p, 144, P::kGame, 3, 11);
    P::putU16(p, 20, 0xFFFF);
    P::putI64(p, 24, timeStamp);
    for (int i = 0; i < 3; ++i)
        P::putF32(p, 32 + 4 * i, car.position[i]);
    for (int i = 0; i < 2; ++i) {
        // With inputFlag set the car is reported as standing still, whatever its velocity and
        // acceleration hold; the position is still sent.
        P::putF32(p, 44 + 4 * i, car.inputFlag ? 0.0f : car.velocity[i]);
        P::putF32(p, 52 + 4 * i, car.inputFlag ? 0.0f : car.acceleration[i]);
    }
    for (int i = 0; i < 3; ++i)
        P::putF32(p, 60 + 4 * i, car.euler[i]);
    P::putF32(p, 72, car.engineRpm);
    P::putF32(p, 76, car.throttle);
    P::putF32(p, 80, car.engineDamage);
    P::putF32(p, 84, car.driveValue);
    P::putF32(p, 88, car.steering);
    P::putF32(p, 92, car.tireStateMean);
    P::putF32(p, 96, car.brake);
    P::putF32(p, 100, car.spinRatio);
    // Bit 0x400 follows inputFlag alone: eventFlags 0x401 goes out as 0x001 with the flag off, and
    // 0x001 goes out as 0x401 with it on.
    const std::uint32_t flags = car.inputFlag ? (car.eventFlags | 0x400u) : (car.eventFlags & ~0x400u);
    P::putU32(p, 108, flags);
    return packet;
}

Packet ArenaClientVORNUDPProtocol::BuildHiresUpdate(const HiresState& entity, std::int64_t timeStamp) {
    Packet packet(112, 0);
    std::uint8_t* p = packet.data();
    P::writeHeader(p, 112, P::kGame, 3, 1);
    P::putU16(p, 20, 0xFFFF);
    P::putI64(p, 24, timeStamp);
    for (int i = 0; i < 3; ++i)
        P::putF32(p, 32 + 4 * i, entity.position[i]);
    // Elements 0 and 2 of velocity and acceleration are sent; element 1 has no place in this
    // packet.
    P::putF32(p, 44, entity.velocity[0]);
    P::putF32(p, 48, entity.velocity[2]);
    P::putF32(p, 52, entity.acceleration[0]);
    P::putF32(p, 56, entity.acceleration[2]);
    for (int i = 0; i < 3; ++i)
        P::putF32(p, 60 + 4 * i, entity.angles[i]);
    for (int at : {92, 96, 100})
        P::putF32(p, at, 1.0f);
    return packet;
}

void ArenaClientVORNUDPProtocol::IssueCarStateUpdate(Wocket* connection, const CarState& car, std::int64_t timeStamp) {
    if (!connection)
        return;
    const Packet packet = BuildCarStateUpdate(car, timeStamp);
    Write(connection, packet.data(), static_cast<int>(packet.size()));
}

void ArenaClientVORNUDPProtocol::IssueHiresUpdate(Wocket* connection, const HiresState& entity, std::int64_t timeStamp) {
    if (!connection)
        return;
    const Packet packet = BuildHiresUpdate(entity, timeStamp);
    Write(connection, packet.data(), static_cast<int>(packet.size()));
}

} // namespace VykOnline
