#include "screens/frontend/load_replay_use_case.h"

#include "content/game_file_store.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/replay_viewer_hooks.h"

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
    const int length = isListed(_selectedName)
                           ? getGameFileStore().loadGameFile(_selectedName + _fileExtension, _fileType, _fileMagic,
                                                             _fileVersion, body, false)
                           : -1;
    if (length <= 0) {
        showError("LOAD ERROR", "Unable to load Replay file");
        return;
    }
    const ReplayViewerHooks& viewer = ReplayViewerHooks::get();
    if (!viewer.loadReplay || !viewer.loadReplay(_fileType, _selectedName, _fileExtension))
        return;
    if (_replayAvailableFlag != nullptr)
        *_replayAvailableFlag = true;
    stop();
}

} // namespace VykVORNX
