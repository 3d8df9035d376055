/*
 * Carries the choice made in the saved-game dialog through to play: fileAction reads the chosen
 * file through the game file store, loadBody checks the body and hands its parts to the season and
 * the single-player settings, and reportLoadError shows a failure. loadBody itself shows no error;
 * it returns false with a reason and leaves the showing to its caller. Whether a season already
 * exists decides if the file is read into it or into a new one.
 */
#include "screens/frontend/load_game_use_case.h"

#include "content/game_file_store.h"
#include "content/season_file.h"
#include "content/single_player_settings.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/main_menu_use_case.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace VykVORNX {

LoadGameUseCase* LoadGameUseCase::getInstance() {
    if (s_instance == nullptr) {
        s_instance = FrontEnd::registerScreen(new LoadGameUseCase());
    }
    return s_instance;
}

LoadGameUseCase::LoadGameUseCase() : FileDialogUseCase("Data\\Screens\\LoadGame.sdf", false) {
    _fileType = "Game";
    _fileExtension = ".gam";
    _fileMagic = getSavedGameMagic();
    _fileVersion = getSavedGameVersion();
}

LoadGameUseCase::~LoadGameUseCase() {
    s_instance = nullptr;
}

void LoadGameUseCase::onStop() {
    hideAllScreens();
    // Opened from the standings screen, that screen gets its place back.
    FrontEndServices::get().reactivateStandings();
}

void LoadGameUseCase::reportLoadError(const std::string& reason) {
    std::fprintf(stderr, "Game %s not loaded: %s\n", (_selectedName + _fileExtension).c_str(), reason.c_str());
    showError("LOAD ERROR", "Unable to load this file", reason);
}

void LoadGameUseCase::fileAction() {
    std::vector<std::uint8_t> body;
    GameFileStore& store = getGameFileStore();
    // An unlisted name does not reach the store and gets -1, so it shares the branch for failed
    // reads below. The list is asked again there because lastReason belongs to a real read.
    const int length = isListed(_selectedName)
                           ? store.loadGameFile(_selectedName + _fileExtension, _fileType, _fileMagic, _fileVersion, body, false)
                           : -1;
    std::string reason;
    if (length < 0)
        reportLoadError(isListed(_selectedName) ? store.lastReason : "No saved game named " + _selectedName);
    else if (!loadBody(body, std::size_t(length), reason))
        reportLoadError(reason);
}

bool LoadGameUseCase::loadBody(const std::vector<std::uint8_t>& body, std::size_t length, std::string& error) {
    // A length beyond the vector is cut to its size, which keeps the season pointer and length
    // below inside the body.
    length = std::min(length, body.size());
    // Exactly 102400 bytes is refused too, since nothing would be left for the season; 102401
    // passes with a season part of 1 byte.
    if (length <= kSettingsBlock) {
        error = "The file is cut short (" + std::to_string(length) + " bytes of its body)";
        return false;
    }
    // The settings text ends at its zero byte within the block.
    const auto end = std::find(body.begin(), body.begin() + kSettingsBlock, std::uint8_t(0));
    if (end == body.begin() + kSettingsBlock) {
        error = "The settings block has no end";
        return false;
    }
    const std::string settings(body.begin(), end);
    // Settings that do not read would be taken as the defaults without a word.
    if (!SinglePlayerSettings::readsAsSettings(settings)) {
        error = "The settings block is damaged";
        return false;
    }
    const std::uint8_t* seasonBody = body.data() + kSettingsBlock;
    const std::size_t seasonLength = length - kSettingsBlock;
    SavedGameSeason& season = SavedGameSeason::get();
    // Stands as the reason if a season reader refuses without writing its own.
    error = "No season to load into";
    if (season.hasSeason()) {
        if (!season.readIntoCurrent(seasonBody, seasonLength, error))
            return false;
        SinglePlayerSettings::getSingletonPtr()->fromXml(settings);
        hideAllScreens();
        setDone(true);
        season.continueLoaded();
        return true;
    }
    if (!season.readIntoNew(seasonBody, seasonLength, error))
        return false;
    SinglePlayerSettings::getSingletonPtr()->fromXml(settings);
    hideAllScreens();
    setDone(true);
    // The menu stays visible behind this dialog, so starting a new season has to hide it as well.
    MainMenuUseCase::getInstance()->hideAllScreens();
    season.startLoaded();
    return true;
}

} // namespace VykVORNX
