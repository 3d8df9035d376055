/*
 * Saves the current game under the name picked in a file dialog. The constructor fills in type,
 * extension, magic and version; fileAction checks the name, has buildBody pack settings and season
 * into one byte vector, and hands the result to the game file store. A step that fails reports its
 * reason and returns before stop(), so the dialog stays up for another try.
 */
#include "screens/frontend/save_game_use_case.h"

#include "content/game_file_store.h"
#include "content/season_file.h"
#include "content/single_player_settings.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"

#include <cstring>

namespace VykVORNX {

SaveGameUseCase* SaveGameUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new SaveGameUseCase());
    return s_instance;
}

SaveGameUseCase::SaveGameUseCase() : FileDialogUseCase("Data\\Screens\\SaveGame.sdf", true) {
    _fileType = "Game";
    _fileExtension = ".gam";
    _fileMagic = getSavedGameMagic();
    _fileVersion = getSavedGameVersion();
}

// Clearing the pointer makes the next getInstance() build a new dialog instead of returning this
// one.
SaveGameUseCase::~SaveGameUseCase() {
    s_instance = nullptr;
}

void SaveGameUseCase::onStop() {
    hideAllScreens();
    FrontEndServices::get().reactivateStandings();
}

void SaveGameUseCase::reportSaveError(const std::string& reason) {
    showError("Save error", "The file was not saved", reason);
}

bool SaveGameUseCase::buildBody(std::vector<std::uint8_t>& body) {
    const SavedGameSeason& season = SavedGameSeason::get();
    if (!season.hasSeason())
        return false;
    const std::string settings = SinglePlayerSettings::getSingletonPtr()->toXml();
    if (settings.size() >= kSettingsBlock)
        return false;  // the block keeps at least one zero byte after the text
    // The season starts at offset kSettingsBlock however long the text is: 3,000 bytes of settings
    // leave 99,400 zeros after them.
    body.assign(kSettingsBlock, 0);
    std::memcpy(body.data(), settings.data(), settings.size());
    // The season gets its own vector so that its size is measured without the settings block. On
    // failure body already holds that block, so callers must go by the result.
    std::vector<std::uint8_t> seasonBody;
    if (!season.write(seasonBody, kSeasonRoom) || seasonBody.size() > kSeasonRoom)
        return false;
    body.insert(body.end(), seasonBody.begin(), seasonBody.end());
    return true;
}

void SaveGameUseCase::fileAction() {
    // Each failure is told with its reason, as the replay dialog's are: a full disk and a locked
    // folder read alike else.
    std::vector<std::uint8_t> body;
    if (!savingNameAllowed(_selectedName)) {
        reportSaveError(refusedNameReason(_selectedName));
        return;
    }
    if (!buildBody(body)) {
        reportSaveError("There is no season to save, or it does not fit in a saved game");
        return;
    }
    GameFileStore& store = getGameFileStore();
    if (!store.saveGameFile(_selectedName + _fileExtension, _fileType, _fileMagic, _fileVersion, body.data(),
                            body.size(), false)) {
        reportSaveError(store.lastError);
        return;
    }
    stop();
}

} // namespace VykVORNX
