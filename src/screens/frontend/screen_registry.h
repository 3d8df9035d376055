#pragma once
// The services of later subsystems the front-end screens call (network, multiplayer flag,
// settings, replay viewer, drag race), a hook table (core/usecase/hook_table.h) installed by the
// game's composition root (game_app/game_wiring.h); the start-up check stops the game while one
// is unset. And the screen registry the front-end screens open other screens through.

#include "core/usecase/hook_table.h"
#include "core/usecase/screen_registry.h"
#include "core/usecase/use_case.h"

#include <functional>
#include <string>

namespace VykVORNX {

struct FrontEndServices {
    std::function<void()> stopLobbyClient;             // the on-line client, all connections
    std::function<void(bool)> setMultiplayerActive;    // MultiplayerSettings' flag
    std::function<void()> releaseGameSettings;         // single-player and multiplayer settings
    std::function<void(bool)> setReplayFromMainMenu;   // the replay viewer's _fromMainMenu
    std::function<void()> deleteDragRace;              // the drag-race screen, at program end
    std::function<void()> reactivateStandings;         // the standings screen, after a dialog
    template <class Visit>
    void forEachHook(Visit&& visit) {
        visit("stopLobbyClient", stopLobbyClient);
        visit("setMultiplayerActive", setMultiplayerActive);
        visit("releaseGameSettings", releaseGameSettings);
        visit("setReplayFromMainMenu", setReplayFromMainMenu);
        visit("deleteDragRace", deleteDragRace);
        visit("reactivateStandings", reactivateStandings);
    }

    static FrontEndServices& get() {
        static FrontEndServices services;
        return services;
    }
    // The screens' debug lines: by default the debug output (standard error while
    // VYK_DEBUG_OUTPUT is set), so a player's run stays quiet.
    static std::function<void(const std::string&)>& serviceLog();
};

// Starts the screen, or, when it is on the stack already, hands it its re-show event instead.
void startOrReshow(VykApplication::UseCase* screen, int reshowEvent);

} // namespace VykVORNX
