#include "screens/tuning/save_tune_use_case.h"

#include "content/game_file_store.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/tuning/load_tune_use_case.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"

namespace VykVORNX {

SaveTuneUseCase* SaveTuneUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new SaveTuneUseCase());
    return s_instance;
}

SaveTuneUseCase::SaveTuneUseCase() : FileDialogUseCase("Data\\Screens\\SaveTune.sdf", true) {}

SaveTuneUseCase::~SaveTuneUseCase() { s_instance = nullptr; }

void SaveTuneUseCase::onStart() {
    _fileMagic = "TUNE";
    _fileVersion = "0100";
    _fileType = "Tune";
    _fileExtension = currentTuneExtension();
    FileDialogUseCase::onStart();
}

void SaveTuneUseCase::fileAction() {
    std::string body;
    const TuningMainSlidersUseCase* main = TuningMainSlidersUseCase::findInstance();
    // The typed name is cleaned by the store's rule first (a colon or a star becomes "_", so
    // "a:b" is saved as "a_b"); what is left must still name a file of the tune folder.
    const std::string name = GameFileStore::cleanName(_selectedName);
    if (!savingNameAllowed(name) || main == nullptr || !main->saveTuneText(body) ||
        !getGameFileStore().saveGameFile(name + _fileExtension, _fileType, _fileMagic, _fileVersion, body.data(),
                                         body.size(), false)) {
        showError("Save error", "The file was not saved");
        return;
    }
    stop();
}

} // namespace VykVORNX
