#pragma once
// The message queue of the game's thread: SDL2 events turned into window messages, messages
// posted by the program, scripted events and socket notifications.
//
// [x] SDL window events: focus gained -> ActivateApp(1) then Activate(Active | minimised << 16);
//     focus lost -> Activate(Inactive) then ActivateApp(0); minimised, maximised and restored ->
//     Size; exposed -> Paint; moved -> Move; close (and SDL_QUIT, e.g. SIGTERM) -> Close
// [x] keys -> KeyDown/KeyUp, or SysKeyDown/SysKeyUp while Alt is held, with KeyFlags
// [x] mouse motion over the window -> SetCursor
// [x] posted messages and the quit message, in posting order after the events already waiting
// [x] scripted events (event_script.h, file named by VELTHAR_SCRIPT) injected as SDL events
//     once their time has come, so they take the same path as real ones
// [x] socket notifications: registered sources are asked, in registration order, on every
//     pass that finds the queue empty; each notification becomes message Socket (1025)
// [x] waiting for the next message with a time-out, so an idle loop sleeps: one look at the
//     queue, then one sleep for the whole time (about 60 wake-ups a second at 60 ticks)
// [ ] menu and size-move loops, system commands and power broadcasts: SDL2 reports none of
//     them (the shell handles them when a message of that kind arrives, as tests send)
// [ ] other windows, other threads' queues

#include "platform/window/event_script.h"
#include "platform/window/window_message.h"

#include <chrono>
#include <functional>
#include <cstdint>
#include <deque>
#include <vector>

union SDL_Event;

namespace VykPlatform {

class OsWindow;

struct SocketNotification {
    std::uintptr_t socket = 0;
    unsigned event = 0;  // the Winsock event bit (read 1, write 2, out-of-band 4, accept 8, connect 16, close 32)
    unsigned error = 0;
};

// Something that owns asynchronous sockets (the network layer) and reports their events.
class SocketNotificationSource {
public:
    virtual ~SocketNotificationSource() = default;
    // Appends the notifications that are due, in order; must not block.
    virtual void collect(std::vector<SocketNotification>& notifications) = 0;
};

class MessagePump {
public:
    MessagePump();
    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;

    // The window whose state fills in the messages (minimised flag); may be null.
    void setWindow(OsWindow* window) { _window = window; }

    // Takes the script's events; their times count from this call.
    void setScript(const EventScript& script);
    // Script times count from now on (the main loop's start, after the program has set up).
    void restartScriptClock() { _scriptStart = now(); }
    // The real time the pump reads and the sleep wait() ends in; unset (the default): the
    // steady clock and the thread's own sleep. A test passes a fake whose sleep moves its time,
    // so what the pump waits for is seen without judging a busy machine's wall time.
    using Now = std::function<std::chrono::steady_clock::time_point()>;
    using Sleep = std::function<void(std::chrono::microseconds)>;
    void setRealTime(Now now, Sleep sleep);
    // From now on the script's events reach the program one per tick, in order, however late
    // the loop runs: after one event the next waits for tickDone(), which the program's loop
    // calls after each tick (and on each idle pass while it has no ticks). A starved loop thus
    // merges ticks but never events: a key pressed and released within one tick would be missed.
    void paceScriptByTicks() { _scriptPaced = true; }
    // Script times read from this source (seconds since the script's start) instead of the
    // real time since restartScriptClock(): the program's own game time, so that a loaded
    // machine delays a scripted event in real time but not in the game. Unset: real time.
    void setScriptTimeSource(std::function<double()> source) { _scriptTime = std::move(source); }
    void tickDone() {
        _scriptHeld = false;
        _socketsCollected = false;
    }
    // True when the script's next screen shot falls due within `seconds` of script time from
    // now, or is due already and still waits for the events before it.
    bool screenshotWithin(double seconds) const;
    // Called with the file name of each due "screenshot" event; none set skips them.
    void setScreenshotHandler(std::function<void(const std::string&)> handler) { _screenshot = std::move(handler); }
    // Called with the use-case name of each due "start" event; none set skips them.
    void setStartHandler(std::function<void(const std::string&)> handler) { _start = std::move(handler); }

    // Removes the next message into `message`; false when none waits. The socket sources are
    // asked once between two tickDone() calls: a socket that never ran dry (a chat backlog of
    // megabytes) was read to its end before the next tick, and the game stood still meanwhile;
    // now every tick reads at most a buffer of it.
    bool peek(WindowMessage& message);
    // Returns at once when a message waits; else sleeps `milliseconds` (less when a scripted
    // event falls due sooner). Events arriving meanwhile are picked up by the next peek.
    void wait(std::chrono::microseconds time);
    void wait(int milliseconds) { wait(std::chrono::milliseconds(milliseconds)); }

    void post(const WindowMessage& message) { _queue.push_back(message); }
    void postQuit(int exitCode);

    void addSocketSource(SocketNotificationSource* source);
    void removeSocketSource(SocketNotificationSource* source);

    // Translates one SDL event into the window messages it stands for.
    void translate(const SDL_Event& event);

private:
    void injectDueScriptEvents();
    void drainEvents();
    void collectSocketNotifications();
    std::chrono::microseconds timeToNextScriptEvent() const;
    double scriptSeconds() const;
    std::chrono::steady_clock::time_point now() const;

    std::deque<WindowMessage> _queue;
    OsWindow* _window = nullptr;
    std::vector<ScriptedEvent> _script;
    std::size_t _nextScripted = 0;
    int _mouseX = 0;  // window pixels: where the script last put the pointer
    int _mouseY = 0;
    std::chrono::steady_clock::time_point _scriptStart;
    bool _scriptPaced = false;  // one scripted event per tick
    bool _scriptHeld = false;   // an event went in this tick: the next waits for tickDone()
    std::vector<SocketNotificationSource*> _socketSources;
    bool _socketsCollected = false;  // the sources were asked since the last tickDone()
    std::function<void(const std::string&)> _screenshot;
    std::function<void(const std::string&)> _start;
    std::function<double()> _scriptTime;
    Now _now;
    Sleep _sleep;
};

} // namespace VykPlatform
