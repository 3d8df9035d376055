#pragma once
// How a failure the game goes on from (a time slip or a record that could not be saved during a
// race) is told to the player in the game's own screens, from a library below them: the front
// end's message box fills `show` (game_app/game_wiring.cpp). The system's own message box stood
// behind the full-screen window, where the player never saw it. Without a `show` (a test of a
// lower library, a tool) the failure is said on standard error. Either way it is kept in
// logs/errors.txt, unless its caller keeps it there itself.

#include "core/exception_log.h"
#include "core/usecase/hook_table.h"
#include "core/usecase/hook_table_registry.h"

#include <cstdio>
#include <functional>
#include <string>

namespace VykVORNX {

struct FailureNotice {
    // The one-button message over the screen in use: title, message, and the reason below it.
    std::function<void(const std::string& title, const std::string& message, const std::string& reason)> show;

    template <class Visit>
    void forEachHook(Visit&& visit) {
        visit("show", show);
    }
    static FailureNotice& get() {
        static FailureNotice notice;
        return notice;
    }
};

// Tells the failure to the player and, unless `keptByCaller`, keeps it in logs/errors.txt.
inline void tellFailure(const std::string& title, const std::string& message, const std::string& reason,
                        bool keptByCaller = false) {
    const std::string text = reason.empty() ? message : message + ": " + reason;
    if (!keptByCaller)
        VykApplication::appendFailureLogEntry(title, text);
    if (const auto& show = FailureNotice::get().show)
        show(title, message, reason);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// The start-up check walks this table.
inline const HookTableRegistration registeredFailureNotice{"FailureNotice", &FailureNotice::get};

} // namespace VykVORNX
