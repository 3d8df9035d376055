/*
 * Everything the game's thread reacts to passes through one first-in, first-out queue of window
 * messages, which peek() empties one message at a time. Each peek() first puts due script events
 * into SDL's queue, then translates all SDL holds into messages, and turns to the sockets only if
 * that left nothing. wait() is its partner for idle moments and sleeps no longer than the script
 * allows. tickDone() has to be called between ticks: it lets the sockets be asked again and, in a
 * paced script, frees the next event.
 */
#include "platform/window/message_pump.h"

#include "platform/window/os_window.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

namespace VykPlatform {

namespace {

WindowMessage makeMessage(unsigned id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    WindowMessage message;
    message.id = id;
    message.wParam = wParam;
    message.lParam = lParam;
    return message;
}

SDL_Event windowEvent(Uint32 windowId, SDL_WindowEventID kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = static_cast<Uint8>(kind);
    return event;
}

// The event starts zeroed, so its repeat count is 0 and a scripted key never carries
// KeyFlags::Repeat.
SDL_Event keyEvent(Uint32 windowId, bool down, SDL_Keycode key, Uint16 modifiers) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    return event;
}

// translate() reads none of these coordinates; they matter to code that watches SDL's own events.
SDL_Event mouseMotion(Uint32 windowId, int x, int y, int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

// translate() makes no message from button or wheel events, so scripted ones are seen only by what
// watches SDL's events.
SDL_Event mouseButton(Uint32 windowId, bool down, int button, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseWheel(Uint32 windowId, int steps) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId;
    event.wheel.y = steps;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

} // namespace

MessagePump::MessagePump() : _scriptStart(std::chrono::steady_clock::now()) {}

void MessagePump::setRealTime(Now now, Sleep sleep) {
    _now = std::move(now);
    _sleep = std::move(sleep);
    // The start is taken again because a time point of the old clock can't be compared with one of
    // the new. The parameter hides the method of the same name and has been moved from, hence
    // this->.
    _scriptStart = this->now();
}

std::chrono::steady_clock::time_point MessagePump::now() const {
    return _now ? _now() : std::chrono::steady_clock::now();
}

void MessagePump::setScript(const EventScript& script) {
    // The events are copied, so the caller's EventScript need not outlive this call.
    _script = script.events();
    _nextScripted = 0;
    _scriptStart = now();
}

bool MessagePump::peek(WindowMessage& message) {
    // Injection comes before draining so that an event due now becomes a message in this same
    // call.
    injectDueScriptEvents();
    drainEvents();
    if (_queue.empty() && !_socketsCollected) {
        // Set before the sources are asked, so a nested peek() would not ask them a second time. A
        // pass that finds messages leaves the flag alone, and the sockets get their turn once the
        // queue runs empty.
        _socketsCollected = true;
        collectSocketNotifications();
    }
    if (_queue.empty())
        return false;
    message = _queue.front();
    _queue.pop_front();
    return true;
}

void MessagePump::wait(std::chrono::microseconds time) {
    if (!_queue.empty())
        return;
    time = std::min(time, timeToNextScriptEvent());
    if (time.count() <= 0)
        return;
    // One look at the system's queue, then one sleep for the whole time. SDL's own timed wait
    // polls in 1 ms slices under the offscreen and dummy drivers and whenever joysticks are
    // open, which woke an idle game up to 900 times a second; an event that arrives meanwhile
    // waits at most until the next tick, which is when the game would act on it anyway.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // SDL_PeepEvents() does not gather from the system by itself, so the pump has to run
        // first.
        SDL_PumpEvents();
        SDL_Event event;
        // This removes the event from SDL's queue, so it must be translated here or it would be
        // lost. Further events stay with SDL for the next peek(). Even an event that yields no
        // message ends the wait.
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            translate(event);
            return;
        }
    }
    if (_sleep)
        _sleep(time);
    else
        std::this_thread::sleep_for(time);
}

void MessagePump::postQuit(int exitCode) {
    // Widening through the signed type keeps a negative code intact: -1 becomes all ones and reads
    // back as -1.
    post(makeMessage(WindowMessageId::Quit, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(exitCode))));
}

void MessagePump::addSocketSource(SocketNotificationSource* source) {
    // Null and repeated sources are ignored, so no source is asked twice in a pass. The list does
    // not own its pointers: a source must be removed before it is destroyed.
    if (source != nullptr && std::find(_socketSources.begin(), _socketSources.end(), source) == _socketSources.end())
        _socketSources.push_back(source);
}

void MessagePump::removeSocketSource(SocketNotificationSource* source) {
    _socketSources.erase(std::remove(_socketSources.begin(), _socketSources.end(), source), _socketSources.end());
}

void MessagePump::translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        post(makeMessage(WindowMessageId::Close));
        return;
    case SDL_MOUSEMOTION:
        post(makeMessage(WindowMessageId::SetCursor));
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Modifiers come from the event, not from the live keyboard, so a scripted Alt+Enter works
        // with no key held.
        const Uint16 modifiers = event.key.keysym.mod;
        std::intptr_t flags = 0;
        if (modifiers & KMOD_ALT)
            flags |= KeyFlags::Alt;
        if (modifiers & KMOD_CTRL)
            flags |= KeyFlags::Control;
        if (modifiers & KMOD_SHIFT)
            flags |= KeyFlags::Shift;
        if (event.key.repeat != 0)
            flags |= KeyFlags::Repeat;
        const bool down = event.type == SDL_KEYDOWN;
        const bool alt = (flags & KeyFlags::Alt) != 0;
        const unsigned id = down ? (alt ? WindowMessageId::SysKeyDown : WindowMessageId::KeyDown)
                                 : (alt ? WindowMessageId::SysKeyUp : WindowMessageId::KeyUp);
        post(makeMessage(id, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(event.key.keysym.sym)), flags));
        return;
    }
    case SDL_WINDOWEVENT:
        break;
    default:
        return;
    }

    // Activation messages carry this in bit 16: a minimised window adds 65536 to the activation
    // kind.
    const bool minimised = _window != nullptr && _window->isMinimised();
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        post(makeMessage(WindowMessageId::ActivateApp, 1));
        post(makeMessage(WindowMessageId::Activate, ActivateKind::Active | (minimised ? 1u << 16 : 0u)));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        post(makeMessage(WindowMessageId::Activate, ActivateKind::Inactive | (minimised ? 1u << 16 : 0u)));
        post(makeMessage(WindowMessageId::ActivateApp, 0));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The flag changes before Size is posted, so whoever handles the message already gets true
        // from isMinimised(). A scripted event does not alter SDL's own window state, which is why
        // the window has to be told.
        if (_window != nullptr)
            _window->setScriptedMinimised(true);
        post(makeMessage(WindowMessageId::Size, SizeKind::Minimised));
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        if (_window != nullptr)
            _window->setScriptedMinimised(false);
        post(makeMessage(WindowMessageId::Size,
                         event.window.event == SDL_WINDOWEVENT_MAXIMIZED ? SizeKind::Maximised : SizeKind::Restored));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        post(makeMessage(WindowMessageId::Paint));
        break;
    case SDL_WINDOWEVENT_MOVED:
        post(makeMessage(WindowMessageId::Move, 0, makeLong(static_cast<unsigned>(event.window.data1),
                                                            static_cast<unsigned>(event.window.data2))));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        post(makeMessage(WindowMessageId::Close));
        break;
    default:
        break;
    }
}

void MessagePump::injectDueScriptEvents() {
    if (_nextScripted >= _script.size() || _scriptHeld)
        return;
    // Read once, so a slow handler can't make later events due within the same pass. With now at
    // 0.6, unpaced events at 0.5 and 0.6 go in and one at 0.8 waits.
    const double now = scriptSeconds();
    const Uint32 windowId = _window != nullptr ? _window->getId() : 0;
    bool queued = false;  // events of this pass not yet dispatched
    while (_nextScripted < _script.size() && _script[_nextScripted].time <= now) {
        // A screen shot (or a screen start) acts at once: it waits for the next pass when events
        // before it are still queued, so it follows what they did (script order holds on a late,
        // busy loop).
        const ScriptedEvent::Kind next = _script[_nextScripted].kind;
        // The break comes before the index moves on, so the same event is tried again in the next
        // pass.
        if ((queued || !_queue.empty()) && (next == ScriptedEvent::Kind::Screenshot || next == ScriptedEvent::Kind::Start))
            break;
        const ScriptedEvent& scripted = _script[_nextScripted++];
        std::vector<SDL_Event> events;
        switch (scripted.kind) {
        case ScriptedEvent::Kind::Focus: events.push_back(windowEvent(windowId, SDL_WINDOWEVENT_FOCUS_GAINED)); break;
        case ScriptedEvent::Kind::Blur: events.push_back(windowEvent(windowId, SDL_WINDOWEVENT_FOCUS_LOST)); break;
        case ScriptedEvent::Kind::Minimise: events.push_back(windowEvent(windowId, SDL_WINDOWEVENT_MINIMIZED)); break;
        case ScriptedEvent::Kind::Restore: events.push_back(windowEvent(windowId, SDL_WINDOWEVENT_RESTORED)); break;
        case ScriptedEvent::Kind::Paint: events.push_back(windowEvent(windowId, SDL_WINDOWEVENT_EXPOSED)); break;
        case ScriptedEvent::Kind::Close: events.push_back(windowEvent(windowId, SDL_WINDOWEVENT_CLOSE)); break;
        case ScriptedEvent::Kind::AltEnter:
            // Both halves belong to one script event, so even a paced script delivers them in the
            // same tick. They become SysKeyDown and SysKeyUp.
            events.push_back(keyEvent(windowId, true, SDLK_RETURN, KMOD_LALT));
            events.push_back(keyEvent(windowId, false, SDLK_RETURN, KMOD_LALT));
            break;
        case ScriptedEvent::Kind::KeyDown:
        case ScriptedEvent::Kind::KeyUp:
            // Scripted keys carry no modifiers, even after a scripted Alt or Shift press, so they
            // arrive as plain KeyDown and KeyUp.
            events.push_back(keyEvent(windowId, scripted.kind == ScriptedEvent::Kind::KeyDown,
                                      SDL_GetKeyFromName(scripted.keyName.c_str()), KMOD_NONE));
            break;
        case ScriptedEvent::Kind::MouseMove:
            // The relative motion is measured from the last scripted position, at first 0, 0: from
            // 100, 50 to 130, 40 gives 30 and -10.
            events.push_back(mouseMotion(windowId, scripted.x, scripted.y, scripted.x - _mouseX, scripted.y - _mouseY));
            _mouseX = scripted.x;
            _mouseY = scripted.y;
            break;
        case ScriptedEvent::Kind::ButtonDown:
        case ScriptedEvent::Kind::ButtonUp:
            events.push_back(mouseButton(windowId, scripted.kind == ScriptedEvent::Kind::ButtonDown, scripted.button, _mouseX, _mouseY));
            break;
        case ScriptedEvent::Kind::Wheel: events.push_back(mouseWheel(windowId, scripted.y)); break;
        case ScriptedEvent::Kind::Screenshot:
            // The handler runs here and nothing is queued, so another shot or start that is due
            // may follow in the same pass. Without a handler the event is still used up.
            if (_screenshot)
                _screenshot(scripted.fileName);
            break;
        case ScriptedEvent::Kind::Start:
            if (_start)
                _start(scripted.useCaseName);
            break;
        }
        queued = queued || !events.empty();
        // Pushed into SDL's queue so that SDL's event watchers see them as they see real ones.
        for (SDL_Event& event : events) {
            // SDL_PushEvent() returns 1 only if the event was queued. Without video, or when a
            // filter or a full queue refuses it, translating directly still gets its messages to
            // the program.
            if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_PushEvent(&event) != 1)
                translate(event);
        }
        // A shot or a start also uses up the tick, though it queues nothing.
        if (_scriptPaced) {
            _scriptHeld = true;
            return;
        }
    }
}

void MessagePump::drainEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1)
        translate(event);
}

void MessagePump::collectSocketNotifications() {
    if (_socketSources.empty())
        return;
    std::vector<SocketNotification> notifications;
    const std::vector<SocketNotificationSource*> sources = _socketSources;  // a source may leave meanwhile
    for (SocketNotificationSource* source : sources)
        source->collect(notifications);
    // Posting begins only after every source has reported, so messages follow the order of the
    // sources.
    for (const SocketNotification& n : notifications)
        post(makeMessage(WindowMessageId::Socket, n.socket, makeLong(n.event, n.error)));
}

bool MessagePump::screenshotWithin(double seconds) const {
    for (std::size_t i = _nextScripted; i < _script.size(); ++i)
        if (_script[i].kind == ScriptedEvent::Kind::Screenshot)
            return _script[i].time - scriptSeconds() <= seconds;
    return false;
}

double MessagePump::scriptSeconds() const {
    // With a time source set, _scriptStart is not read and restartScriptClock() has no effect on
    // the script.
    if (_scriptTime)
        return _scriptTime();
    return std::chrono::duration<double>(now() - _scriptStart).count();
}

std::chrono::microseconds MessagePump::timeToNextScriptEvent() const {
    constexpr std::chrono::microseconds kNever = std::chrono::hours(24);
    // A held event may be overdue already. Counting it would give a wait of 0 and keep the loop
    // spinning until tickDone().
    if (_nextScripted >= _script.size() || _scriptHeld)
        return kNever;
    const double now = scriptSeconds();
    const double wait = (_script[_nextScripted].time - now) * 1e6;  // us
    if (wait <= 0.0)
        return std::chrono::microseconds(0);
    if (_scriptTime)
        return kNever;  // game time moves only with the ticks, which wake the loop anyway
    // The cap is tested before the cast, so a far-off event can't overflow the integer. Adding 1
    // rounds up: 1500.4 us becomes 1501, whereas 1500 would wake the loop just before the event is
    // due.
    return wait >= static_cast<double>(kNever.count()) ? kNever
                                                        : std::chrono::microseconds(static_cast<std::int64_t>(wait) + 1);
}

} // namespace VykPlatform
