#pragma once
// What the replay load and save dialogs need of the replay viewer: its replay magic and version,
// and its loading and saving of a replay by folder, name and extension. The viewer fills these
// hooks; while it has not, the magic and version are the viewer's ("REPL", "0117") and a load or
// save does nothing and reports failure. A refused load or a failed save gives its reason in
// `error`.

#include "core/usecase/hook_table.h"
#include "core/usecase/hook_table_registry.h"
#include <functional>
#include <string>

namespace VykVORNX {

struct ReplayViewerHooks {
    std::string magic = "REPL";
    std::string version = "0117";
    std::function<bool(const std::string& folder, const std::string& name, const std::string& extension,
                       std::string& error)>
        loadReplay;
    std::function<bool(const std::string& folderPath, const std::string& name, const std::string& extension,
                       std::string& error)>
        saveReplay;

    template <class Visit>
    void forEachHook(Visit&& visit) {
        visit("magic", magic);
        visit("version", version);
        visit("loadReplay", loadReplay);
        visit("saveReplay", saveReplay);
    }
    static ReplayViewerHooks& get() {
        static ReplayViewerHooks hooks;
        return hooks;
    }
};

// The start-up check walks this table.
inline const VykVORNX::HookTableRegistration registeredReplayViewerHooks{"ReplayViewerHooks", &ReplayViewerHooks::get};

} // namespace VykVORNX
