#include "online/online_test_support.h"

#include "online/game_messages.h"
#include "online/lobby_client.h"
#include "online/lobby_tables.h"
#include "online/net_clock.h"
#include "online/net_manager.h"
#include "online/network_race.h"
#include "online/prot_svc.h"
#include "online/wocket.h"
#include "online/arena_client_protocol.h"
#include "support/faked_hooks.h"
#include "support/online_peer/peer_socket.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace VykTest::Online {

WorkFolder::WorkFolder() {
    // mkdtemp writes the final name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vyk_online_XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("no temporary folder");
    _path = pattern;
    char here[4096];
    // If the old folder can't be read, "." makes the destructor's chdir stay where it is.
    _previous = ::getcwd(here, sizeof here) ? here : ".";
    if (::chdir(_path.c_str()) != 0)
        throw std::runtime_error("cannot enter the temporary folder");
    // Copies the value, because the pointer from getenv may not survive the setenv below, and
    // records separately whether the variable existed, so that an unset one isn't restored as an
    // empty one.
    const auto keep = [](const char* name, std::string& value, bool& had) {
        const char* now = std::getenv(name);
        had = now != nullptr;
        value = now ? now : "";
    };
    keep("XDG_CONFIG_HOME", _previousConfig, _hadConfig);
    keep("DBUS_SESSION_BUS_ADDRESS", _previousBus, _hadBus);
    ::setenv("XDG_CONFIG_HOME", (_path + "/config").c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

WorkFolder::~WorkFolder() {
    // Leaves the folder before it is removed. A failure here or in the removal is ignored, since a
    // destructor has no way to report it.
    if (::chdir(_previous.c_str()) != 0) {
    }
    const auto restore = [](const char* name, const std::string& value, bool had) {
        if (had)
            ::setenv(name, value.c_str(), 1);
        else
            ::unsetenv(name);
    };
    restore("XDG_CONFIG_HOME", _previousConfig, _hadConfig);
    restore("DBUS_SESSION_BUS_ADDRESS", _previousBus, _hadBus);
    std::string command = "rm -rf '" + _path + "'";
    if (std::system(command.c_str()) != 0) {
    }
}

// A file that is missing or can't be opened reads as an empty string, the same as an empty file.
std::string WorkFolder::read(const std::string& name) const {
    std::ifstream in(_path + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WorkFolder::write(const std::string& name, const std::string& text) const {
    std::ofstream(_path + "/" + name, std::ios::binary) << text;
}

void resetNetworkState() {
    using VykOnline::NetManager;
    VykOnline::stopLobbyClient();
    // Asks for the first wocket again on each pass, so the loop relies on DeleteWocket taking it
    // off the list. The protocol goes first and its pointer is nulled, so the wocket doesn't keep
    // a pointer to a deleted object.
    while (VykOnline::Wocket* first = VykOnline::FirstWocket()) {
        VykOnline::DeleteProtSvc(first->protocol);
        first->protocol = nullptr;
        VykOnline::DeleteWocket(first);
    }
    VykOnline::DeleteAllProtSvc();
    VykPlatform::Net::AsyncSockets::instance().clearQueue();
    NetManager::gNetworkAvailable = false;
    NetManager::gHubSocket = NetManager::gArenaTcpSocket = NetManager::gArenaUdpSocket = 0;
    NetManager::gChatSocket = NetManager::gSpeedcastSocket = NetManager::gPendingChatSocket = 0;
    NetManager::gClockOffset = NetManager::gNetTimeOffset = NetManager::gTransportLatency = 0;
    NetManager::gArenaCipherMode = 0;
    NetManager::gCustomerId.clear();
    NetManager::gPassword.clear();
    NetManager::gReservedSessionId.clear();
    NetManager::gLoggingLevelFlags = 0;
    // The log name here and the update rate below start at real values, not at empty or zero.
    NetManager::gLogFileName = "ClientLog.txt";
    NetManager::gNetworkUpdateRate = 100;
    NetManager::gAccountKey = {};
    NetManager::gHubKnown = false;
    NetManager::gHubAddress.clear();
    NetManager::gHubPort = 0;
    NetManager::gNewAccountUrl.clear();
    NetManager::gEventCreationUrl.clear();
    NetManager::gAuthenticateUrl.clear();
    NetManager::gTosUrl.clear();
    VykOnline::resetHubParameterFlags();
    VykOnline::NetworkRace::instance().reset();
    VykOnline::NetworkRace::instance().setGame(nullptr);
    // The game's root fills the settings the lobby client changes; here they change nothing.
    VykOnline::lobbySettingsHooks() = {};
    VykTest::fakeEmptyHooks(VykOnline::lobbySettingsHooks());
    VykOnline::setConnectionLostHandler(nullptr);
    VykOnline::setConnectionLostHold(nullptr);
    VykOnline::endGameMessageTick();
    VykOnline::ArenaListTable::getSingletonPtr()->clear();
    VykOnline::LaneListTable::getSingletonPtr()->clear();
    VykOnline::PlayerListTable::getSingletonPtr()->clear();
    VykOnline::SpeedcastListTable::getSingletonPtr()->clear();
    VykOnline::CreateEventTable::getSingletonPtr()->clear();
}

void seedFixedClock(std::int64_t calendarMilliseconds) {
    // A counter of milliseconds that stands still: the reference is the calendar second.
    const std::int64_t count = calendarMilliseconds % 1000;
    // For 1234567 the counter stays at 567, with 1000 counts to the second, and the reference is
    // second 1234. The lambda holds its own copy of the count, so it stays valid after this
    // function returns.
    VykOnline::SeedNetClock([count] { return count; }, 1000, calendarMilliseconds / 1000, 0);
}

MessageRecorder::MessageRecorder(std::uint16_t categoryMask, std::uint16_t typeMask) {
    VykVORNX::VORNXMessageRouter::getSingletonPtr()->subscribe(this, categoryMask, typeMask);
}

void MessageRecorder::handleMessage(const VykVORNX::VORNXMessage& message) {
    messages.push_back(message);
    // Adds one entry for every message, so texts[i] belongs to messages[i]. An application
    // message's value0Object must point at a std::string; the text is copied because the sender's
    // string may be gone by the time a test looks.
    texts.push_back(message.category == VykVORNX::VORNXMessage::kApplication && message.value0Object
                        ? *static_cast<const std::string*>(message.value0Object)
                        : std::string());
}

bool pollUntil(const std::function<bool()>& done, int maxAsks) {
    for (int ask = 0; ask < maxAsks; ++ask) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asks once more after the last pause: maxAsks of 3 means up to four asks and three pauses,
    // and 0 still asks once.
    return done();
}

std::string hex(const std::string& bytes) {
    std::string text;
    char digits[4];
    // The bytes must be unsigned: a negative char would be widened to an int and print as
    // FFFFFFE9, cut to "FFF", where 0xE9 should give "E9".
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", c);
        text += digits;
    }
    return text;
}

std::string hex(const std::vector<std::uint8_t>& bytes) { return hex(std::string(bytes.begin(), bytes.end())); }

std::string hubHears(const std::function<void()>& command) {
    VykTest::OnlinePeer::PeerListener listener;
    auto* hub = new VykOnline::Wocket(VykPlatform::Net::kStream, "127.0.0.1", listener.port(), true);
    hub->protocol = new VykOnline::ArenaClientProtocol("hub");
    hub->kind = VykOnline::Wocket::kHub;
    // Set before the command runs, so that code looking up the hub's socket finds this connection.
    VykOnline::NetManager::gHubSocket = hub->sock;
    // One deadline covers the connecting, the command and the reading, so a slow connection leaves
    // less time for the answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (listener.connections().empty() && std::chrono::steady_clock::now() < deadline)
        listener.poll(5);
    command();
    std::string received;
    while (std::chrono::steady_clock::now() < deadline) {
        listener.poll(5);
        received = listener.connections().empty() ? "" : listener.connections()[0].received;
        // Looks only at the last byte: "A\nB" keeps waiting, and several whole lines may come back
        // together. At the deadline an unfinished line is returned as it stands.
        if (!received.empty() && received.back() == '\n')
            break;
    }
    return received;
}

} // namespace VykTest::Online
