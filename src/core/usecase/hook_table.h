#pragma once
// Hook tables: how a lower library calls what a higher one gives it. A table is a struct of
// std::function members that the game's composition root (game_app/game_wiring.h) fills at
// start-up; the start-up check (game_app/wiring_check.h) stops the game naming any member left
// empty. Each table lists its members once, beside their declarations, in
//
//     template <class Visit> void forEachHook(Visit&& visit) { visit("name", name); ... }
//
// which the check walks; a test holds every list to its struct (each byte of the table belongs
// to a listed member), so a member declared without its line fails it.
//
// A member holds no stand-in of its own: an empty member is a gap the check names, and a
// constant answer in its place would hide that its wiring is missing. The one exception is a
// member an object installs for its own life (the drag-race screen's competitors for the results
// page): it is declared an ObjectHook, answers its stand-in until the object installs its target
// and again once the object uninstalls it, and the check passes it at start-up.

#include <functional>
#include <utility>

namespace VykVORNX {

template <class Signature>
class ObjectHook;

template <class R, class... Args>
class ObjectHook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    // Without a stand-in the hook is empty until installed; callers test it first.
    ObjectHook() = default;
    explicit ObjectHook(Function standIn) : _standIn(standIn), _target(std::move(standIn)) {}
    // Installs the target; an empty one brings the stand-in back.
    ObjectHook& operator=(Function target) {
        _target = target ? std::move(target) : _standIn;
        return *this;
    }
    void uninstall() { _target = _standIn; }

    R operator()(Args... args) const { return _target(std::forward<Args>(args)...); }
    explicit operator bool() const { return static_cast<bool>(_target); }

private:
    Function _standIn;
    Function _target;
};

// Whether a listed member counts as wired: a function once it has a target, an object's hook
// always (its object installs it later), and a plain value of a table (a constant it carries
// beside its hooks) always.
template <class T>
bool hookIsWired(const T&) {
    return true;
}
template <class Signature>
bool hookIsWired(const std::function<Signature>& hook) {
    return static_cast<bool>(hook);
}

} // namespace VykVORNX
