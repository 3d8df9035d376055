#pragma once
// The services of later subsystems the front-end screens call (network, multiplayer flag,
// settings, replay viewer, drag race), installed by the game's composition root
// (game_app/game_wiring.h); the start-up check stops the game while one is unset. And the
// screen registry the front-end screens open other screens through.

#include "core/usecase/screen_registry.h"
#include "core/usecase/use_case.h"

#include <functional>
#include <string>

namespace VykVORNX {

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
