#pragma once
// Shared set-up of the on-line client's tests: a fresh temporary working folder (Client.ini and
// the client log are relative names), the network state of a new process, a fixed or steady
// network clock, and a recorder of router messages.

#include "core/events/vornx_message_consumer.h"
#include "core/events/vornx_message_router.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VykTest::Online {

// A temporary folder made the working folder for the test's life. The user's configuration
// folder ($XDG_CONFIG_HOME, where the remembered password's file goes) is its "config" folder,
// and no session bus is named, so no secret store of the machine is touched.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    const std::string& path() const { return _path; }
    std::string read(const std::string& name) const;
    void write(const std::string& name, const std::string& text) const;

private:
    std::string _path;
    std::string _previous;
    std::string _previousConfig;
    std::string _previousBus;
    bool _hadConfig = false;
    bool _hadBus = false;
};

// Puts every static of the network stack back to its start state (sockets closed).
void resetNetworkState();
// Seeds the network clock with a counter that stands still at the given calendar millisecond.
void seedFixedClock(std::int64_t calendarMilliseconds);

class MessageRecorder : public VykVORNX::VORNXMessageConsumer {
public:
    MessageRecorder(std::uint16_t categoryMask, std::uint16_t typeMask);
    void handleMessage(const VykVORNX::VORNXMessage& message) override;
    std::vector<VykVORNX::VORNXMessage> messages;
    std::vector<std::string> texts;  // the chat texts the messages point at (empty otherwise)
};

// Asks `done` until it holds, pausing a millisecond between asks, and gives up after `maxAsks`
// (a worker that never ends fails the test with its message instead of hanging the suite):
// true when `done` held.
bool pollUntil(const std::function<bool()>& done, int maxAsks = 30000);

// The hub's end of a hub connection on a loopback port: connects the game's hub socket to a
// listener, runs `command` and returns what the listener received, up to a whole line (empty when
// nothing came within two seconds).
std::string hubHears(const std::function<void()>& command);

std::string hex(const std::string& bytes);
std::string hex(const std::vector<std::uint8_t>& bytes);

} // namespace VykTest::Online
