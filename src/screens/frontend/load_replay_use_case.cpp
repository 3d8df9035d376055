/*
 * Turns a chosen replay name into a load by the replay viewer. fileAction first reads the file
 * through the game file store, using the viewer's magic and version, then passes the name to the
 * viewer's hook; refuse reports a failure at either stage. The dialog stops itself only after the
 * viewer has accepted the replay.
 */
#include "screens/frontend/load_replay_use_case.h"

#include "content/game_file_store.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/replay_viewer_hooks.h"

#include <cstdio>
#include <vector>

namespace VykVORNX {

LoadReplayUseCase* LoadReplayUseCase::getInstance(bool* replayAvailableFlag) {
    if (s_instance == nullptr) {
        s_instance = FrontEnd::registerScreen(new LoadReplayUseCase());
        s_instance->_replayAvailableFlag = replayAvailableFlag;
        if (replayAvailableFlag != nullptr)
            *replayAvailableFlag = false;
    }
    return s_instance;
}

LoadReplayUseCase::LoadReplayUseCase() : FileDialogUseCase("Data\\Screens\\LoadReplay.sdf", false) {
    _fileType = "Replay";
    _fileExtension = ".rpl";
    _fileMagic = ReplayViewerHooks::get().magic;
    _fileVersion = ReplayViewerHooks::get().version;
}

LoadReplayUseCase::~LoadReplayUseCase() {
    s_instance = nullptr;
}

void LoadReplayUseCase::fileAction() {
    std::vector<std::uint8_t> body;
    GameFileStore& store = getGameFileStore();
    const int length = isListed(_selectedName)
                           ? store.loadGameFile(_selectedName + _fileExtension, _fileType, _fileMagic, _fileVersion, body, false)
                           : -1;
    // Zero is refused along with negative lengths: it gets a reason of its own, while a negative
    // length means an unlisted name or a failed read.
    if (length <= 0) {
        refuse(!isListed(_selectedName) ? "No replay named " + _selectedName
                                        : length < 0 ? store.lastReason : "The replay's header is empty");
        return;
    }
    const ReplayViewerHooks& viewer = ReplayViewerHooks::get();
    std::string error = "No replay viewer";
    // The bytes in body are not passed on; the viewer gets the folder, name and extension. An
    // unset hook is caught before the call and keeps the preset reason.
    if (!viewer.loadReplay || !viewer.loadReplay(_fileType, _selectedName, _fileExtension, error)) {
        refuse(error);
        return;
    }
    if (_replayAvailableFlag != nullptr)
        *_replayAvailableFlag = true;
    stop();
}

void LoadReplayUseCase::refuse(const std::string& reason) {
    // The player reads why under the message; the log keeps the whole of it.
    std::fprintf(stderr, "Replay %s not loaded: %s\n", (_selectedName + _fileExtension).c_str(), reason.c_str());
    showError("LOAD ERROR", "Unable to load Replay file", reason);
}

} // namespace VykVORNX
