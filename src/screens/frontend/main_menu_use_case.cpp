#include "screens/frontend/main_menu_use_case.h"

#include "content/player_records.h"
#include "content/single_player_settings.h"
#include "core/error.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/resources/profile_descriptor.h"
#include "input/player/player.h"
#include "media/sound_subsystem.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kLayout = "Data\\Screens\\MainMenu.sdf";
constexpr int kMenuScreen = 0;
constexpr int kSkillLevelReshow = 7;  // the skill-level screen's re-show event
constexpr const char* kSaveButton = "SaveGame";

using namespace FrontEndKeys;

void resumePlaylist() {
    if (VykSound::SoundSubsystem* sound = VykSound::SoundSubsystem::getSingletonPtr())
        sound->getPlaylist().resume();
}

void showRootWindow() {
    if (VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull(); root && !root->isVisible())
        root->show();
}

} // namespace

MainMenuUseCase* MainMenuUseCase::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new MainMenuUseCase();
        VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(s_instance);
    }
    return s_instance;
}

MainMenuUseCase::MainMenuUseCase() : UseCase("MainMenuUseCase") {
    const char* triggers[] = {"BEGIN_SINGLE_PLAYER", "BEGIN_MULTIPLAYER", "SHOW_RECORDS", "SAVE_CURRENT_GAME", "LOAD_GAME",
                              "VIEW_REPLAY", "TEAM_DRIVER_INFORMATION", "OPTIONS", "CONFIRM_EXIT", "GO_FAST_NOW"};
    for (int i = 0; i < 10; ++i)
        registerTriggerEvent(triggers[i], kBeginSinglePlayer + i);
    const char* domains[] = {"NAV_FOCUSNEXT", "NAV_FOCUSPREV", "NAV_SINGLE", "NAV_TOURNAMENT", "NAV_SINGLERACE", "NAV_OPTIONS",
                             "NAV_RECORDS", "NAV_CREDITS", "NAV_EXIT", "NAV_OK", "NAV_CANCEL"};
    for (int i = 0; i < 11; ++i)
        registerDomainEvent(domains[i], 6 + i);

    using M = MainMenuUseCase;
    _stateMachine.addTransition(kBeginSinglePlayer, kUsable, &M::beginSinglePlayer, kUsable);
    _stateMachine.addTransition(kBeginMultiplayer, kUsable, &M::beginMultiplayer, kUsable);
    _stateMachine.addTransition(kShowRecords, kUsable, &M::showRecords, kUsable);
    _stateMachine.addTransition(kSaveCurrentGame, kUsable, &M::saveCurrentGame, kUsable);
    _stateMachine.addTransition(kLoadGame, kUsable, &M::loadGame, kLoadedGame);
    _stateMachine.addTransition(kViewReplay, kUsable, &M::viewReplay, kUsable);
    _stateMachine.addTransition(kTeamDriverInformation, kUsable, &M::showTeamDriverInformation, kUsable);
    _stateMachine.addTransition(kOptions, kUsable, &M::showOptions, kUsable);
    _stateMachine.addTransition(kConfirmExit, kUsable, &M::confirmExit, kUsable);
    _stateMachine.addTransitionFromAllStates(kReshow, &M::reshowMenu, kUsable);
    _stateMachine.addTransition(kExitConfirmed, kUsable, &M::exitGame, kUsable);

    // A layout that is missing gives no screen: as unusable as one that does not parse. Either
    // error goes on to the start-up's error path (the log, the error reporter, a failed exit):
    // a game without its menu must not end quietly as if the player had left.
    VykUi::Widget* screen = addScreen(kMenuScreen, kLayout);
    if (screen == nullptr)
        throw VykError::Error(std::string("Screen layout not found: ") + kLayout, "MainMenuUseCase", "MainMenuUseCase");
    screen->addBinding(kEscapeCode, kEscapeClass, kConfirmExit, kKeyDown);
    screen->addBinding(kLetterQ, kLetterClass, kGoFastNow, kKeyDown);
    _built = true;
    setMenuSensitive(true);
}

MainMenuUseCase::~MainMenuUseCase() {
    FrontEndServices& services = FrontEndServices::get();
    services.releaseGameSettings();
    if (VykApplication::UseCaseSubsystem* subsystem = VykApplication::UseCaseSubsystem::findSingletonPtr())
        subsystem->unregisterUseCase(this);
    services.deleteDragRace();
    Player::destroySingleton();
    s_instance = nullptr;
}

void MainMenuUseCase::onStart() {
    hideAllScreens();
    leaveNetwork();
    Player::createSingleton()->applyDisplayMode();
    // The menu comes up through onResume when the intro video stops.
    if (UseCase* video = ScreenRegistry::get(screenName<"VideoUseCase">))
        video->start();
    // Starting clears the done mark its failed construction set; a menu without its layout is
    // stopped at the first update it is on top, and the game ends.
    if (!_built)
        setDone(true);
}

void MainMenuUseCase::onStop() {
    removeAllScreens();
}

void MainMenuUseCase::tick() {
    if (_firstTick) {
        _firstTick = false;
        resumePlaylist();
    }
    tellDamagedSettings();
}

// A file of the player's that did not parse (the profile, a key map, a settings file, the
// records) was kept aside and the defaults taken: the player is told once the menu is up, or
// would find the options changed with no word why. The menu beneath
// takes no keys while the note shows (its return brings them back), or the Return that closes
// the note also pressed the menu's focused button.
void MainMenuUseCase::tellDamagedSettings() {
    // A box asked for while another is shown is dropped: the notes wait for the menu's next tick.
    if (const ConfirmDialogUseCase* shown = ConfirmDialogUseCase::findInstance(); shown != nullptr && shown->isActive())
        return;
    // The records and the single player's settings are read by now, so a damaged file of them is
    // told with the others at the start rather than found empty later.
    PlayerRecords::getInstance();
    SinglePlayerSettings::getSingletonPtr();
    const std::vector<std::string> notes = VykResource::ProfileDescriptor::takeDamagedNotes();
    if (notes.empty())
        return;
    std::string reason;
    for (const std::string& note : notes)
        reason += (reason.empty() ? "" : "\n") + note;
    setMenuSensitive(false);
    ConfirmDialogUseCase::showFailure("Settings", "Your settings could not be read; the defaults are used.", reason);
}

void MainMenuUseCase::onResume(UseCase*) {
    showScreen(kMenuScreen);
    leaveNetwork();
    setMenuSensitive(true);
    showRootWindow();
    handleEvent(kReshow);
}

void MainMenuUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void MainMenuUseCase::beginSinglePlayer() {
    hideAllScreens();
    startOrReshow(ScreenRegistry::get(screenName<"SkillLevelUseCase">), kSkillLevelReshow);
}

void MainMenuUseCase::beginMultiplayer() {
    openScreen(screenName<"MultiplayerLoginUseCase">);
}

void MainMenuUseCase::showRecords() {
    openScreen(screenName<"RecordsUseCase">);
}

// Before a season exists there is nothing to save: the menu says so instead of opening a save
// dialog that could only write an empty game.
void MainMenuUseCase::saveCurrentGame() {
    if (!SavedGameSeason::get().hasSeason()) {
        setMenuSensitive(false);
        ConfirmDialogUseCase::showConfirmDialog("Save error", "There is no game to save", "", "OK", nullptr, 0, 0);
        return;
    }
    openDialog(screenName<"SaveGameUseCase">);
}

void MainMenuUseCase::loadGame() {
    openDialog(screenName<"LoadGameUseCase">);
}

void MainMenuUseCase::viewReplay() {
    FrontEndServices::get().setReplayFromMainMenu(true);
    openDialog(screenName<"ViewReplayUseCase">);
}

void MainMenuUseCase::showTeamDriverInformation() {
    openScreen(screenName<"TeamDriverInfoUseCase">);
}

void MainMenuUseCase::showOptions() {
    openScreen(screenName<"OptionsMenuUseCase">);
}

void MainMenuUseCase::confirmExit() {
    setMenuSensitive(false);
    ConfirmDialogUseCase::showConfirmDialog("Exit", "Are you sure you want to exit?", "No", "Yes", this, kExitConfirmed, 0);
}

void MainMenuUseCase::exitGame() {
    // The dialog stops itself next, which brings the menu back; the use-case subsystem then
    // stops the done menu and the application quits.
    setDone(true);
}

void MainMenuUseCase::reshowMenu() {
    showScreen(kMenuScreen);
    leaveNetwork();
    setMenuSensitive(true);
    resumePlaylist();
    showRootWindow();
}

void MainMenuUseCase::openScreen(const ScreenName& name) {
    hideAllScreens();
    if (UseCase* screen = ScreenRegistry::get(name))
        screen->start();
}

void MainMenuUseCase::openDialog(const ScreenName& name) {
    setMenuSensitive(false);
    if (UseCase* screen = ScreenRegistry::get(name))
        screen->start();
}

void MainMenuUseCase::setMenuSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(kMenuScreen);
    if (screen == nullptr)
        return;
    screen->setSensitive(sensitive, false);
    // Saving needs a season.
    if (VykUi::Widget* save = screen->findWidget(kSaveButton, false); save != nullptr && sensitive)
        save->setSensitive(SavedGameSeason::get().hasSeason(), false);
}

void MainMenuUseCase::leaveNetwork() {
    FrontEndServices& services = FrontEndServices::get();
    services.stopLobbyClient();
    services.setMultiplayerActive(false);
}

} // namespace VykVORNX
