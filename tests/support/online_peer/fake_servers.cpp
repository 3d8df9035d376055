/*
 * Answers a client under test as a hub, a chat server and an arena, on connections that are served
 * when the test calls poll(). Each poll greets new connections, cuts the received bytes into whole
 * lines (hub) or length-prefixed frames (chat and arena), and replies according to the stage the
 * conversation has reached. The hub hands out the ports that lead a client on to the other two.
 * What the client sent is kept in public lists for the test to check, and the arena can also play
 * a scripted opponent against it.
 */
#include "support/online_peer/fake_servers.h"

#include "online/arena_packet.h"
#include "online/net_clock.h"

#include <algorithm>
#include <cstring>

namespace VykTest::OnlinePeer {

namespace P = VykOnline::ArenaPacket;

// Builds a zero-filled packet with the common header: length at 0, marker at 2, kind at 4, class
// at 5, type at 6, time at 8 and clock offset at 16. The header is written whatever the length, so
// length must be at least 20, and it must fit 16 bits. Callers fill in the rest by offset.
std::string framePacket(int length, std::uint8_t kind, std::uint8_t packetClass, std::uint16_t type, std::int64_t time,
                        std::int32_t negatedOffset) {
    std::string packet(static_cast<std::size_t>(length), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(packet.data());
    P::putU16(p, 0, static_cast<std::uint32_t>(length));
    P::putU16(p, 2, P::kMarker);
    p[4] = kind;
    p[5] = packetClass;
    P::putU16(p, 6, type);
    P::putI64(p, 8, time);
    P::putU32(p, 16, static_cast<std::uint32_t>(negatedOffset));
    return packet;
}

// Takes the complete frames off the front of the buffer and leaves a partial one for the next
// poll. With 50 bytes holding a 28-byte frame and the start of another, one frame is returned and
// 22 bytes stay.
std::vector<std::string> takeFrames(std::string& buffer) {
    std::vector<std::string> frames;
    while (buffer.size() >= 4) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(buffer.data());
        const std::size_t length = P::getU16(p, 0);
        // Callers read kind, class and type at 4 to 7 without a check of their own, so a frame
        // must have 8 bytes. A length of 0 would also erase nothing and loop for ever.
        if (length < 8) {
            buffer.clear();  // not a frame: the peer gives up on the stream
            break;
        }
        if (buffer.size() < length)
            break;
        frames.push_back(buffer.substr(0, length));
        buffer.erase(0, length);
    }
    return frames;
}

namespace {

// The greeting of both the chat server and the arena, which differ in the version numbers at 112
// and 116.
std::string versionPacket(std::uint32_t major, std::uint32_t minor) {
    std::string packet = framePacket(124, 1, 0, 0, VykOnline::NetTime(1000), 0);
    auto* p = reinterpret_cast<std::uint8_t*>(packet.data());
    P::putU32(p, 112, major);
    P::putU32(p, 116, minor);
    // Fields the client must keep as they are.
    for (int i = 40; i < 100; ++i)
        p[i] = static_cast<std::uint8_t>(i);
    return packet;
}

} // namespace

// ---- hub ---------------------------------------------------------------------------------

FakeHub::FakeHub(const VykOnline::AccountKey& key, std::string customerId, std::string password)
    : _key(key), _customerId(std::move(customerId)), _password(std::move(password)) {}

void FakeHub::push(const std::string& line) { pushRaw(line + "\n"); }

// False while nobody has connected yet, so a test that waits on it does not finish before the
// client arrives.
bool FakeHub::clientsGone() {
    const std::vector<PeerConnection>& connections = _listener.connections();
    return !connections.empty() &&
           std::all_of(connections.begin(), connections.end(), [](const PeerConnection& c) { return c.closed; });
}

// Adds no line end, so a test can send part of a line or several at once. Closed connections are
// skipped.
void FakeHub::pushRaw(const std::string& bytes) {
    for (PeerConnection& c : _listener.connections())
        if (c.fd >= 0)
            _listener.send(c, bytes);
}

void FakeHub::sendEnciphered(PeerConnection& connection, const std::string& text) {
    _listener.send(connection, VykOnline::EncipherLine(text, _key));
}

bool FakeHub::poll(int milliseconds) {
    const bool happened = _listener.poll(milliseconds);
    auto& connections = _listener.connections();
    // _greeted counts the connections already welcomed, so each gets the greeting once. The stage
    // is kept by descriptor and set to 0 here, so a descriptor number used again starts a new
    // conversation.
    for (; _greeted < connections.size(); ++_greeted) {
        _stage[connections[_greeted].fd] = 0;
        _listener.send(connections[_greeted], "Connection Established - 1.5\n");
    }
    for (PeerConnection& c : connections) {
        std::size_t end;
        // A line may arrive in pieces; what follows the last line end waits in received for a
        // later poll.
        while ((end = c.received.find('\n')) != std::string::npos) {
            const std::string line = c.received.substr(0, end);
            c.received.erase(0, end + 1);
            handleLine(c, line);
        }
    }
    return happened;
}

// Stage 0 expects the customer id, 2 collects the password block, 3 serves requests, and 1 waits
// for the next attempt after a refusal. A good login goes 0, 2, 3; a wrong password goes on to 1,
// and the next line that is not empty leads back to 2.
void FakeHub::handleLine(PeerConnection& c, const std::string& line) {
    int& stage = _stage[c.fd];
    if (stage == 2) {
        // The password block: Base64 lines up to the empty line.
        if (!line.empty()) {
            _passwordLines += line + "\n";
            return;
        }
        // The empty line closes the block, which is deciphered as a whole. The collected lines are
        // dropped at once so that a second attempt does not start with the first one's text.
        const std::optional<std::string> block = VykOnline::DecipherLine(_passwordLines, _key);
        _passwordLines.clear();
        passwordBlocks.push_back(block ? *block : std::string("<undecipherable>"));
        stage = 3;
        // The block must be the cookie and the password, each with its line end. One that cannot
        // be deciphered counts as a wrong password.
        authenticated = block && *block == cookie + "\n" + _password + "\n";
        _listener.send(c, authenticated ? "Passwords match!\n" : "Wrong Password\n");
        if (!authenticated)
            stage = 1;
        return;
    }
    if (line.empty())
        return;
    lines.push_back(line);
    if (stage == 0) {
        stage = 1;
        _listener.send(c, line == _customerId ? "Customer record found\n" : "No such customer\n");
        if (line == _customerId)
            stage = 2;
        return;
    }
    if (stage == 1) {
        stage = 2;  // after a wrong password the next block is read again
        // This line is already the first of the new block, so it is kept, not just taken as a
        // signal.
        _passwordLines = line + "\n";
        return;
    }
    if (line == "Check Credit Record") {
        _listener.send(c, "Credit Approval Complete\n");
    } else if (line.rfind("Request Arena List:", 0) == 0) {
        _listener.send(c, "Arena List Follows\n");
    } else if (line == "Ready For Arena List") {
        std::string reply;
        for (const std::string& arenaLine : arenaLines)
            reply += arenaLine + "\n";
        // The list ends with two end marks, after the player data. With no arena lines the reply
        // is the player data alone.
        reply += "Player Data Follows\nPLAYER_NICKNAME=" + _customerId + "\n*END OF LIST*\n*END OF LIST*\n";
        _listener.send(c, reply);
    } else if (line == "Request Chat Reservation") {
        // The announcement goes out in plain text, the reservation itself enciphered with the
        // hub's key. The arena's reservation below is sent the same way.
        _listener.send(c, "CHAT_RESERVATION_TO_FOLLOW\n");
        sendEnciphered(c, "RESERVATION=" + chatChannel + " 127.0.0.1 " + std::to_string(chatPort));
    } else if (line.rfind("RESERVE_ARENA=", 0) == 0) {
        // The session is what follows the first comma. Without a comma find() gives npos, and npos
        // + 1 wraps to 0, so the whole line is looked up.
        const std::string session = line.substr(line.find(',') + 1);
        const auto found = arenaPorts.find(session);
        if (found == arenaPorts.end()) {
            _listener.send(c, "No Such Arena\n");
            return;
        }
        _listener.send(c, "RESERVATION_HAS_BEEN_ACCEPTED\nRESERVATION_TO_FOLLOW\n");
        sendEnciphered(c, "RESERVATION=" + session + " 127.0.0.1 " + std::to_string(found->second));
    }
}

// ---- chat --------------------------------------------------------------------------------

FakeChat::FakeChat() = default;

// Serves version answers, joins and chat lines; other frames are dropped without a reply.
bool FakeChat::poll(int milliseconds) {
    const bool happened = _listener.poll(milliseconds);
    auto& connections = _listener.connections();
    for (; _greeted < connections.size(); ++_greeted)
        _listener.send(connections[_greeted], versionPacket(1, 1));
    for (PeerConnection& c : connections) {
        for (const std::string& frame : takeFrames(c.received)) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(frame.data());
            const int length = static_cast<int>(frame.size());
            // Kind, class and type are compared in one go as a 32-bit value. takeFrames lets no
            // frame through that is too short for this.
            if (P::getU32(p, 4) == 1) {
                versionAnswers.push_back(frame);
                continue;
            }
            if (p[5] == 4 && P::getU16(p, 6) == 4) {
                const std::string room = P::textAt(p, length, 28, 200);
                joins.push_back(room);
                // 28 bytes of header and fields, the room's name and one zero byte that ends it:
                // for "abc" 32 bytes. The zero comes from framePacket's fill, so the copy below
                // leaves it out.
                std::string reply = framePacket(static_cast<int>(29 + room.size()), 4, 4, 5, VykOnline::NetTime(1000), 0);
                auto* r = reinterpret_cast<std::uint8_t*>(reply.data());
                P::putU16(r, 20, static_cast<std::uint32_t>(channelValue));
                P::putU32(r, 24, 54);
                std::memcpy(r + 28, room.data(), room.size());
                _listener.send(c, reply);
            } else if (p[5] == 4 && P::getU16(p, 6) == 1) {
                const std::string text = P::textAt(p, length, 28, 1000);
                lines.push_back(text);
                // The channel hears the line, the sender included.
                std::string echo = frame;
                // The echo is the sender's frame byte for byte, apart from the channel number at
                // 20.
                auto* e = reinterpret_cast<std::uint8_t*>(echo.data());
                P::putU16(e, 20, static_cast<std::uint32_t>(channelValue));
                for (PeerConnection& other : connections)
                    if (other.fd >= 0)
                        _listener.send(other, echo);
            }
        }
    }
    return happened;
}

// ---- arena -------------------------------------------------------------------------------

FakeArena::FakeArena(std::int32_t arenaOffset, std::vector<std::int32_t> deltas)
    : _listener(true), _offset(arenaOffset), _deltas(std::move(deltas)) {}

// The local net time moved by the arena's offset: with 5000, a local 12000 reads as 17000. Every
// time the arena stamps comes from here, so the client has to synchronise to make sense of it.
std::int64_t FakeArena::arenaTime() const { return VykOnline::NetTime(1000) + _offset; }

std::string FakeArena::gamePacket(int length, std::uint8_t packetClass, std::uint16_t type, std::int16_t slot) const {
    std::string packet = framePacket(length, 3, packetClass, type, arenaTime(), 0);
    // Offset 16: the arena's lead over the client's clock, which the client takes its own clock
    // offset from, so the client reads no transport latency beyond the loopback's.
    P::putU32(reinterpret_cast<std::uint8_t*>(packet.data()), 16, static_cast<std::uint32_t>(_offset));
    // The slot takes bytes 20 and 21, so a shorter packet goes without one. A slot of -1 is sent
    // as 0xFFFF.
    if (length >= 22)
        P::putU16(reinterpret_cast<std::uint8_t*>(packet.data()), 20, static_cast<std::uint16_t>(slot));
    return packet;
}

void FakeArena::send(const std::string& packet) {
    for (PeerConnection& c : _listener.connections())
        if (c.fd >= 0)
            _listener.send(c, packet);
}

bool FakeArena::poll(int milliseconds) {
    const bool happened = _listener.poll(milliseconds);
    auto& connections = _listener.connections();
    for (; _greeted < connections.size(); ++_greeted)
        _listener.send(connections[_greeted], versionPacket(1, 6));
    for (PeerConnection& c : connections)
        for (const std::string& frame : takeFrames(c.received))
            handlePacket(c, frame);
    // Datagrams are copied to the public list and then cleared from the listener, so that the next
    // poll does not record them twice.
    for (const std::string& datagram : _listener.datagrams()) {
        datagrams.push_back(datagram);
        noteCarState(datagram);
    }
    _listener.datagrams().clear();
    return happened;
}

// Keeps the greatest distance the client's car reported before the opponent's run began. A car
// state is class 3, type 11, with the distance at 36, as opponentState lays it out. The size is
// tested before any byte is read, since a datagram can have any length.
void FakeArena::noteCarState(const std::string& packet) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(packet.data());
    if (_opponentStarted || packet.size() < 144 || p[5] != 3 || P::getU16(p, 6) != 11)
        return;
    farthestBeforeStart = std::max(farthestBeforeStart, P::getF32(p, 36));
}

// Stages 0 to 3 are the handshake: version answer, echo of the arena's SYNC, the client's own
// SYNC, then the clock corrections one by one. After that each frame is a game packet and is
// recorded in received, which holds nothing of the handshake.
void FakeArena::handlePacket(PeerConnection& c, const std::string& frame) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(frame.data());
    const std::uint32_t kind = P::getU32(p, 4);
    // The correction lies at 8, where other packets carry their time, and the byte at 24 marks the
    // last one.
    const auto syncPacket = [](std::int32_t delta, bool final) {
        std::string packet = framePacket(28, 2, 0, 0, 0, 0);
        auto* s = reinterpret_cast<std::uint8_t*>(packet.data());
        P::putU32(s, 8, static_cast<std::uint32_t>(delta));
        s[24] = final ? 1 : 0;
        return packet;
    };
    switch (_stage) {
    case 0:
        if (kind == 1) {
            versionAnswer = frame;
            _listener.send(c, framePacket(28, 2, 0, 0, arenaTime(), 0));
            _stage = 1;
        }
        return;
    case 1:  // the echo of our SYNC
        if (kind == 2)
            _stage = 2;
        return;
    case 2:  // the client's own SYNC: echoed, then the synchronisation starts
        if (kind != 2)
            return;
        clientSync = frame;
        _listener.send(c, frame);
        _stage = 3;
        // With two corrections the first goes out here unmarked, its echo brings the second marked
        // as last, and the echo of that one ends the handshake. With none, nothing is sent and the
        // client's next frame ends it.
        if (!_deltas.empty())
            _listener.send(c, syncPacket(_deltas[0], _deltas.size() == 1));
        _nextDelta = 1;
        return;
    case 3:  // each echo of a synchronisation packet asks for the next
        if (_nextDelta >= _deltas.size()) {
            _stage = 4;
            return;
        }
        _listener.send(c, syncPacket(_deltas[_nextDelta], _nextDelta + 1 == _deltas.size()));
        ++_nextDelta;
        return;
    default:
        received.push_back(frame);
        noteCarState(frame);
        // The client's player entered the track: the arena lets its run begin (Ignition).
        if (_opponentScripted && p[5] == 2 && P::getU16(p, 6) == 12)
            _listener.send(c, gamePacket(28, 4, 2, -1));
        // The flag keeps a repeated message from igniting the opponent twice. This stands before
        // the neverStages return, so an opponent that never stages can still ignite.
        if (_opponentScripted && _opponent.ignitesDuringBurnout && !_opponentIgnited && p[5] == 4 && P::getU16(p, 6) == 5) {
            _opponentIgnited = true;
            _listener.send(c, gamePacket(28, 4, 2, _opponent.slot));
        }
        // The client's burnout is done: the opponent stages.
        if (_opponentScripted && _opponent.neverStages)
            return;
        // The same message that can ignite the opponent also stages it, in this order and once per
        // script.
        if (_opponentScripted && _opponent.stagesFirst && !_opponentStaged && p[5] == 4 && P::getU16(p, 6) == 5)
            stageOpponent(c);
        // The client's lane is staged: the arena starts the race. Or the client's lane is out
        // before its start (its DQ): the arena runs the opponent alone.
        if (_opponentScripted && !_opponentStarted && p[5] == 4 && (P::getU16(p, 6) == 9 || P::getU16(p, 6) == 21))
            playOpponent(c);
        return;
    }
}

// Clearing the flags lets another run be played on the same connection and makes noteCarState
// listen again. farthestBeforeStart is not reset and carries over from the run before.
void FakeArena::scriptOpponent(OpponentRun run) {
    _opponent = std::move(run);
    _opponentScripted = true;
    _opponentStarted = false;
    _opponentStaged = false;
    _opponentIgnited = false;
}

// One car state of the opponent. The time at 24 is the moment the state describes and may lie
// ahead of the header's own stamp. The values at 72 and 76 drop to zero when the car stands.
std::string FakeArena::opponentState(std::int64_t at, float distance, float speed) const {
    std::string state = gamePacket(144, 3, 11, _opponent.slot);
    auto* u = reinterpret_cast<std::uint8_t*>(state.data());
    P::putI64(u, 24, at);
    P::putF32(u, 32, 15.0f);                 // the right lane
    P::putF32(u, 36, distance);              // down the strip
    P::putF32(u, 40, 0.9f);
    P::putF32(u, 48, speed);
    P::putF32(u, 72, speed > 0.0f ? 6000.0f : 0.0f);
    P::putF32(u, 76, speed > 0.0f ? 1.0f : 0.0f);
    P::putF32(u, 92, 1.4f);
    return state;
}

void FakeArena::stageOpponent(PeerConnection& c) {
    _opponentStaged = true;
    std::string lights = gamePacket(28, 4, 10, _opponent.slot);
    // The right lane's half: pre-stage and stage lit, and its always-set bit.
    P::putU32(reinterpret_cast<std::uint8_t*>(lights.data()), 24, 0x80030000u);
    _listener.send(c, lights);
}

void FakeArena::playOpponent(PeerConnection& c) {
    // Set before anything is sent: it stops the car state notes and keeps a second staged message
    // from playing the run again.
    _opponentStarted = true;
    std::string start = gamePacket(28, 4, 11, _opponent.slot);
    auto* s = reinterpret_cast<std::uint8_t*>(start.data());
    // The delay is four bytes wide and overwrites the slot that gamePacket put at 20, so this
    // packet names no slot.
    P::putU32(s, 20, static_cast<std::uint32_t>(_opponent.startDelayMs));
    P::putU32(s, 24, static_cast<std::uint32_t>(_opponent.opponentDeltaMs));
    _listener.send(c, start);
    const std::int64_t now = arenaTime();
    // The whole run is sent at once, with the states stamped into the future. At 100 ms a step and
    // a speed of 50, state 3 is stamped now + 300 and stands at 50 * 0.3 = 15.
    for (int i = 0; i < _opponent.carStates; ++i) {
        const std::int64_t at = now + static_cast<std::int64_t>(i) * _opponent.stateStepMs;
        const float seconds = static_cast<float>(i * _opponent.stateStepMs) * 0.001f;
        _listener.send(c, opponentState(at, _opponent.speed * seconds, _opponent.speed));
    }
    if (_opponent.endsStopped) {
        // Turned off the strip on its side past the finish line, and stopped there.
        const std::int64_t at = now + static_cast<std::int64_t>(_opponent.carStates) * _opponent.stateStepMs;
        // Stamped one step after the last moving state, so it is the newest the client gets. The
        // sideways position is then moved from the lane's 15 to 45.
        std::string stopped = opponentState(at, 1500.0f, 0.0f);
        P::putF32(reinterpret_cast<std::uint8_t*>(stopped.data()), 32, 45.0f);
        _listener.send(c, stopped);
    }
    _listener.send(c, progressMessages(_opponent.slot, _opponent.progress));
    if (_opponent.bystanderSlot >= 0)
        _listener.send(c, progressMessages(_opponent.bystanderSlot, _opponent.bystanderProgress));
}

// Sends further progress to all open connections, whether or not the opponent's run has begun.
void FakeArena::relayOpponentProgress(const std::vector<std::pair<std::uint16_t, std::int32_t>>& progress) {
    send(progressMessages(_opponent.slot, progress));
}

void FakeArena::relayBystander() {
    if (_opponent.bystanderSlot >= 0)
        send(progressMessages(_opponent.bystanderSlot, _opponent.bystanderProgress));
}

// Joins one 28-byte message for each entry into a single string. The receiver can part them by
// their length fields, and the order of the entries is kept. An empty list gives an empty string.
std::string FakeArena::progressMessages(std::int16_t slot,
                                        const std::vector<std::pair<std::uint16_t, std::int32_t>>& progress) const {
    std::string messages;
    for (const auto& [type, value] : progress) {
        std::string message = gamePacket(28, 4, type, slot);
        P::putU32(reinterpret_cast<std::uint8_t*>(message.data()), 24, static_cast<std::uint32_t>(value));
        messages += message;
    }
    return messages;
}

} // namespace VykTest::OnlinePeer
