#pragma once
// Screens the front end opens but does not own: looked up by use-case name ("SkillLevelUseCase",
// "MultiplayerLoginUseCase", ...), so the main menu links none of them. Each subsystem registers
// the accessor of its screens at start-up; a name nobody registered answers null. And the
// services of later subsystems the front-end screens call (network, multiplayer flag,
// settings, replay viewer, drag race), each doing nothing until its owner sets it.

#include "core/usecase/use_case.h"

#include <functional>
#include <map>
#include <string>

namespace VykVORNX {

class ScreenRegistry {
public:
    using Accessor = std::function<VykApplication::UseCase*()>;

    static void add(const std::string& name, Accessor accessor) { accessors()[name] = std::move(accessor); }
    static void clear() { accessors().clear(); }
    // The screen of that name (made on first use by its accessor), or null.
    static VykApplication::UseCase* get(const std::string& name) {
        const auto it = accessors().find(name);
        return it == accessors().end() || !it->second ? nullptr : it->second();
    }

private:
    static std::map<std::string, Accessor>& accessors() {
        static std::map<std::string, Accessor> table;
        return table;
    }
};

// One service of a later subsystem: calls its target once set; while unset, a call does nothing
// but tell the service log, once per service, that the build has no such service yet.
template <class... Args>
class FrontEndService {
public:
    explicit FrontEndService(const char* name) : _name(name) {}
    FrontEndService& operator=(std::function<void(Args...)> target) {
        _target = std::move(target);
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(_target); }
    void operator()(Args... args) const;

private:
    const char* _name;
    std::function<void(Args...)> _target;
    mutable bool _reported = false;
};

struct FrontEndServices {
    FrontEndService<> stopLobbyClient{"stopLobbyClient"};                       // the on-line client, all connections
    FrontEndService<bool> setMultiplayerActive{"setMultiplayerActive"};         // MultiplayerSettings' flag
    FrontEndService<> releaseGameSettings{"releaseGameSettings"};               // single-player and multiplayer settings
    FrontEndService<bool> setReplayFromMainMenu{"setReplayFromMainMenu"};   // the replay viewer's _fromMainMenu
    FrontEndService<> deleteDragRace{"deleteDragRace"};                         // the drag-race screen, at program end
    FrontEndService<> reactivateStandings{"reactivateStandings"};               // the standings screen, after a dialog

    static FrontEndServices& get() {
        static FrontEndServices services;
        return services;
    }
    template <class... Args, class... Given>
    static void call(const FrontEndService<Args...>& service, Given... args) {
        service(args...);
    }
    // Where an unset service is reported: by default the debug output (standard error while
    // VYK_DEBUG_OUTPUT is set), so a player's run stays quiet.
    static std::function<void(const std::string&)>& serviceLog();
};

template <class... Args>
void FrontEndService<Args...>::operator()(Args... args) const {
    if (_target) {
        _target(args...);
    } else if (!_reported) {
        _reported = true;
        FrontEndServices::serviceLog()(std::string("Front end: no ") + _name + " service in this build\n");
    }
}

// Starts the screen, or, when it is on the stack already, hands it its re-show event instead.
void startOrReshow(VykApplication::UseCase* screen, int reshowEvent);

} // namespace VykVORNX
