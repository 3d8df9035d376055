/*
 * Reads a chosen tune file and hands its text to the main tuning page. onStart fills in the four
 * values that describe the file before the base dialog starts, and fileAction reads with the same
 * values. A failure at any stage shows one error and keeps the dialog open.
 */
#include "screens/tuning/load_tune_use_case.h"

#include "content/game_file_store.h"
#include "content/single_player_settings.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/race/hud_manager.h"
#include "screens/tuning/tuning_main_sliders_use_case.h"

#include <algorithm>
#include <vector>

namespace VykVORNX {

std::string tuneExtensionForClass(int vehicleClass) {
    switch (vehicleClass) {
    case 1: return ".dtf";
    case 2: return ".ftf";
    case 3:
    case 4: return ".ptf";
    default: return ".tun";
    }
}

std::string currentTuneExtension() {
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    // Without settings the class counts as 0, which gives ".tun".
    return tuneExtensionForClass(settings != nullptr ? settings->getVehicleClass() : 0);
}

LoadTuneUseCase* LoadTuneUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new LoadTuneUseCase());
    return s_instance;
}

LoadTuneUseCase::LoadTuneUseCase() : FileDialogUseCase("Data\\Screens\\LoadTune.sdf", false) {}

LoadTuneUseCase::~LoadTuneUseCase() { s_instance = nullptr; }

void LoadTuneUseCase::onStart() {
    _fileMagic = "TUNE";
    _fileVersion = "0100";
    _fileType = "Tune";
    // Worked out at each start, because the player's class may have changed since the dialog was
    // last open.
    _fileExtension = currentTuneExtension();
    FileDialogUseCase::onStart();
}

void LoadTuneUseCase::fileAction() {
    std::vector<std::uint8_t> body;
    // A name that is not in the list is never read; its length of -1 leads to the error below.
    const int length = isListed(_selectedName) ? getGameFileStore().loadGameFile(_selectedName + _fileExtension,
                                                                                 _fileType, _fileMagic, _fileVersion,
                                                                                 body, false)
                                               : -1;
    TuningMainSlidersUseCase* main = TuningMainSlidersUseCase::findInstance();
    // The test for length comes first, so a negative value never reaches the cast to size_t. The
    // smaller of length and body size keeps the read inside the buffer.
    if (length <= 0 || main == nullptr ||
        !main->loadTuneText(reinterpret_cast<const char*>(body.data()), std::min(std::size_t(length), body.size()))) {
        showError("LOAD ERROR", "Unable to load this file");
        return;
    }
    HUDManager::applyOpenTuningPage();
    stop();
}

} // namespace VykVORNX
