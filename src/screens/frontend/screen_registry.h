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

struct FrontEndServices {
    std::function<void()> shutdownNetwork;                // NetManager::shutdownNetwork
    std::function<void(bool)> setMultiplayerActive;       // MultiplayerSettings' flag
    std::function<void()> releaseGameSettings;            // single-player and multiplayer settings
    std::function<void(bool)> setReplayOpenedFromMenu;    // the replay viewer's flag
    std::function<void()> deleteDragRace;                 // the drag-race screen, at program end

    static FrontEndServices& get() {
        static FrontEndServices services;
        return services;
    }
    template <class... Args>
    static void call(const std::function<void(Args...)>& service, Args... args) {
        if (service)
            service(args...);
    }
};

// Starts the screen, or, when it is on the stack already, hands it its re-show event instead.
void startOrReshow(VykApplication::UseCase* screen, int reshowEvent);

} // namespace VykVORNX
