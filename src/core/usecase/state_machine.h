#pragma once
// The table-driven state machine behind screen controllers and every game object that follows a
// fixed sequence of phases (AI drivers, clutches, the camera director, the light tree, ...).
//
// The owner fills, per (event, state), the action to run and the state that follows (by default
// the same state, no action), plus optional exit, entry and in-state actions per state, and then
// feeds events in. Events and states are enumerations of the owner valued 0 .. n-1; the machine
// starts in the first state. Events are queued: an event raised from inside an action is handled
// after the current one (recursive events allowed) or refused with an error. An event value
// outside the table is ignored. An action that throws leaves the queue empty and the state as it
// was at the throw, so the machine is never wedged; the error goes on to the caller.
// Header-only; copyable (the race marshal keeps its lanes as values). Main thread only.
//
// Handling one event e in state s, with n = next(e, s):
//
//   row  case                            runs, in order                       state after
//   1    n != s                          exit(s), action(e, s), entry(n)      n
//   2    n == s, action set              action(e, s)                         s
//   3    no transition defined           nothing                              s
//   4    action raises e2, recursive     rest of e's row, then e2's row       after e2
//   5    action raises e2, refused       throws "Recursive event detected..."; queue emptied
//   6    action throws                   the rows' remaining steps are skipped; queue emptied
//   7    e outside 0 .. nEvents-1        nothing (not queued)                 s

#include "core/error.h"

#include <array>
#include <cstddef>
#include <vector>

namespace VykApplication {

template <class Events, int nEvents, class States, int nStates, class Owner>
class StateMachine {
public:
    using Action = void (Owner::*)();

    StateMachine() {
        for (std::size_t e = 0; e < kEvents; ++e)
            for (std::size_t s = 0; s < kStates; ++s)
                _nextStates[e][s] = static_cast<States>(s);
    }
    virtual ~StateMachine() = default;
    StateMachine(const StateMachine&) = default;
    StateMachine& operator=(const StateMachine&) = default;

    // (event, from) runs the action (null: state change only) and leads to `to`.
    void addTransition(Events event, States from, Action action, States to) {
        if (!valid(event) || !valid(from) || !valid(to))
            return;
        _actions[index(event)][index(from)] = action;
        _nextStates[index(event)][index(from)] = to;
    }

    // The event runs the action in every state and changes nothing else.
    void addTransitionInAllStates(Events event, Action action) {
        if (!valid(event))
            return;
        for (std::size_t s = 0; s < kStates; ++s) {
            _actions[index(event)][s] = action;
            _nextStates[index(event)][s] = static_cast<States>(s);
        }
    }

    // The event leads from every state but `to` to `to`, running the action; (event, to) keeps
    // what it had.
    void addTransitionFromAllStates(Events event, Action action, States to) {
        if (!valid(event) || !valid(to))
            return;
        for (std::size_t s = 0; s < kStates; ++s) {
            if (s == index(to))
                continue;
            _actions[index(event)][s] = action;
            _nextStates[index(event)][s] = to;
        }
    }

    void setEntryAction(States state, Action action) { setStateArray(_entryActions, state, action); }
    void setExitAction(States state, Action action) { setStateArray(_exitActions, state, action); }
    void setStateAction(States state, Action action) { setStateArray(_stateActions, state, action); }

    void setRecursive(bool allowed) { _recursive = allowed; }
    States getState() const { return _state; }

    // Sets the current state without running any action; the queue is left alone.
    void setState(States state) {
        if (valid(state))
            _state = state;
    }

    // Queues the event and, unless an event is being handled already, handles the queue. Every
    // action runs on `owner`.
    void event(Events e, Owner* owner) {
        if (!valid(e))
            return;
        _pending.push_back(e);
        if (_pending.size() - _head > 1) {
            if (_recursive)
                return;  // the loop below, further up the stack, handles it
            throw VykError::Error("Recursive event detected when recursive events are not enabled",
                                  "StateMachin", "event");
        }
        try {
            while (_head < _pending.size()) {
                handle(_pending[_head], owner);
                ++_head;
            }
        } catch (...) {
            clearQueue();
            throw;
        }
        clearQueue();
    }

    // Runs the in-state action of the current state, when set.
    void runStateAction(Owner* owner) { run(_stateActions[index(_state)], owner); }

private:
    static constexpr std::size_t kEvents = static_cast<std::size_t>(nEvents);
    static constexpr std::size_t kStates = static_cast<std::size_t>(nStates);

    template <class Enum>
    static std::size_t index(Enum value) {
        return static_cast<std::size_t>(value);
    }
    static bool valid(Events e) { return static_cast<long long>(e) >= 0 && index(e) < kEvents; }
    static bool valid(States s) { return static_cast<long long>(s) >= 0 && index(s) < kStates; }

    void setStateArray(std::array<Action, kStates>& actions, States state, Action action) {
        if (valid(state))
            actions[index(state)] = action;
    }

    static void run(Action action, Owner* owner) {
        if (action != nullptr)
            (owner->*action)();
    }

    // The current state is read again after each step: an action may set it itself.
    void handle(Events e, Owner* owner) {
        const std::size_t row = index(e);
        const States next = _nextStates[row][index(_state)];
        if (next != _state)
            run(_exitActions[index(_state)], owner);
        run(_actions[row][index(_state)], owner);
        if (next != _state) {
            _state = _nextStates[row][index(_state)];
            run(_entryActions[index(_state)], owner);
        }
    }

    // The queue keeps its storage, so handling events allocates nothing after the first.
    void clearQueue() {
        _pending.clear();
        _head = 0;
    }

    std::array<Action, kStates> _exitActions{};
    std::array<Action, kStates> _entryActions{};
    std::array<Action, kStates> _stateActions{};
    std::array<std::array<Action, kStates>, kEvents> _actions{};     // [event][state]
    std::array<std::array<States, kStates>, kEvents> _nextStates{};  // [event][state]
    States _state = static_cast<States>(0);
    std::vector<Events> _pending;  // FIFO: handled entries sit before _head
    std::size_t _head = 0;
    bool _recursive = false;
};

} // namespace VykApplication
