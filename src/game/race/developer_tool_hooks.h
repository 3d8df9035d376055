#pragma once
// DeveloperToolHooks: how the game reaches the developer test tools without linking them. The
// tools register these at start-up; while they have not, nothing is requested and nothing runs.
//
// The replay viewer, when it starts after being opened from the main menu, asks once whether the
// quick-run harness is wanted (the test switch of Dynamics\Dynamics.ddf together with the
// developer setting) and, if so, runs it in place of opening a replay.

#include "core/usecase/hook_table.h"
#include "core/usecase/hook_table_registry.h"
#include <functional>
#include <string>

namespace VykReplay {
class ReplayBuffer;
}

namespace VykVORNX {

class VORNCar;

struct DeveloperToolHooks {
    // True when the quick-run harness should run instead of the replay viewer's own work.
    std::function<bool()> quickRunRequested;
    // Runs one whole quick-run test; the name is the set-up name the caller asks for.
    std::function<void(const std::string& setupName)> runQuickRun;
    // The network-smoothing test on a recorded run of the car, logged to the named file. Nothing
    // in the game calls it; it is the entry for a developer's own build.
    std::function<void(VykReplay::ReplayBuffer* recording, VORNCar* car, const std::string& logName)> runSmoothingTest;

    template <class Visit>
    void forEachHook(Visit&& visit) {
        visit("quickRunRequested", quickRunRequested);
        visit("runQuickRun", runQuickRun);
        visit("runSmoothingTest", runSmoothingTest);
    }
    static DeveloperToolHooks& get() {
        static DeveloperToolHooks hooks;
        return hooks;
    }
    // Runs the harness when it is registered and requested; true when it ran.
    static bool runQuickRunIfRequested(const std::string& setupName) {
        DeveloperToolHooks& hooks = get();
        if (!hooks.quickRunRequested || !hooks.runQuickRun || !hooks.quickRunRequested())
            return false;
        hooks.runQuickRun(setupName);
        return true;
    }
};

// The start-up check walks this table.
inline const VykVORNX::HookTableRegistration registeredDeveloperToolHooks{"DeveloperToolHooks", &DeveloperToolHooks::get};

} // namespace VykVORNX
