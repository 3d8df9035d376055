#include "game/app/replay_viewer_connection.h"

#include "screens/frontend/replay_viewer_hooks.h"
#include "screens/frontend/screen_registry.h"
#include "screens/replay/replay_file_set.h"
#include "screens/replay/view_replay_use_case.h"

namespace VykVORNX {

void connectReplayViewer() {
    ScreenRegistry::add("ViewReplayUseCase", [] { return ViewReplayUseCase::getInstance(); });
    FrontEndServices::get().setReplayFromMainMenu = [](bool fromMenu) {
        ViewReplayUseCase::getInstance()->setFromMainMenu(fromMenu);
    };
    // The dialogs name the replay folder in their own ways; the viewer's file sets always live
    // in the game-file store's replay folder, under the plain name given.
    ReplayViewerHooks& hooks = ReplayViewerHooks::get();
    hooks.magic = ReplayFileSet::kMagic;
    hooks.version = ReplayFileSet::kVersion;
    hooks.loadReplay = [](const std::string&, const std::string& name, const std::string& extension) {
        return ViewReplayUseCase::getInstance()->loadReplay(name, extension);
    };
    hooks.saveReplay = [](const std::string&, const std::string& name, const std::string& extension) {
        return ViewReplayUseCase::getInstance()->saveReplay(name, extension);
    };
}

} // namespace VykVORNX
