#include "screens/frontend/save_replay_use_case.h"

#include "content/game_file_store.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/replay_viewer_hooks.h"

namespace VykVORNX {

namespace {

constexpr const char* kReplayRepository = "aReplayRepository";

} // namespace

SaveReplayUseCase* SaveReplayUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new SaveReplayUseCase());
    return s_instance;
}

SaveReplayUseCase::SaveReplayUseCase() : FileDialogUseCase("Data\\Screens\\SaveReplay.sdf", true) {
    _fileType = "Replay";
    _fileExtension = ".rpl";
    _fileMagic = ReplayViewerHooks::get().magic;
    _fileVersion = ReplayViewerHooks::get().version;
}

SaveReplayUseCase::~SaveReplayUseCase() {
    s_instance = nullptr;
}

void SaveReplayUseCase::fileAction() {
    if (!savingNameAllowed(_selectedName)) {
        showError("Save error", "The file was not saved", refusedNameReason(_selectedName));
        return;
    }
    GameFileStore& store = getGameFileStore();
    store.saveGameFile(kReplayRepository, _fileType, _fileMagic, _fileVersion, nullptr, 0, false);
    const ReplayViewerHooks& viewer = ReplayViewerHooks::get();
    // A replay that did not reach the disk keeps the dialog open with the error, so the player
    // knows it is not saved and may try another name (the old replay of the name is still whole).
    std::string error = "No replay viewer";
    if (!viewer.saveReplay ||
        !viewer.saveReplay(store.savePath + "\\" + _fileType, GameFileStore::cleanName(_selectedName), _fileExtension, error)) {
        showError("Save error", "The file was not saved", error);
        return;
    }
    stop();
}

} // namespace VykVORNX
