/*
 * Edits the player's name and six on/off switches on working copies, which are loaded from the
 * settings by _refreshScreen and written back by _storeSettings when the screen stops. A switch
 * event changes just its copy and the pair of marks on the screen. Restoring the defaults goes the
 * other way: it writes to the settings first and then reloads the copies. onStop also saves both
 * settings objects and keeps the first failure, which back() shows once the screen has stopped.
 */
#include "screens/frontend/game_options_use_case.h"

#include "content/game_file_store.h"
#include "content/game_settings.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "files/resources/profile_descriptor.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/widget.h"

#include <utility>

namespace VykVORNX {

namespace {

constexpr const char* kGameOptionsLayout = "Data\\Screens\\GameSettings.sdf";
constexpr const char* kPlayerNameEditBox = "Player_Name_Editbox";
constexpr const char* kDefaultsProfile = "userdata\\settings.cfg";
constexpr const char* kNameWithoutDefaults = "YOU";

// The order must match the domain names in the constructor, which are numbered from
// kPlayerNameText. Progress and help list On before Off, the other switches Off before On, so
// showSwitch takes both ids instead of working one out from the other.
enum GameOptionsDomains {
    kPlayerNameText = 1, kSetGaugesOff, kSetGaugesOn, kSetSlipOff, kSetSlipOn, kSetBackupOff, kSetBackupOn,
    kSetTreeOff, kSetTreeOn, kSetProgressOn, kSetProgressOff, kSetHelpOn, kSetHelpOff
};

using namespace FrontEndKeys;

// The single-player name itself: while an on-line session is active the settings answer with
// the on-line name.
std::string singlePlayerName() {
    MultiplayerSettings* online = MultiplayerSettings::getSingletonPtr();
    // The flag is lowered just for the read and put back as it was found. A return between the two
    // assignments would leave a running session marked as inactive.
    const bool active = online->sessionActive;
    online->sessionActive = false;
    std::string name = SinglePlayerSettings::getSingletonPtr()->getPlayerName();
    online->sessionActive = active;
    return name;
}

} // namespace

GameOptionsUseCase* GameOptionsUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new GameOptionsUseCase());
    return s_instance;
}

GameOptionsUseCase::GameOptionsUseCase() : UseCase("GameOptionsUseCase") {
    const char* triggers[] = {"BACK",      "DEFAULT",  "PLAYER_NAME_ACTIVATE", "GAUGES_OFF", "GAUGES_ON",
                              "SLIP_OFF",  "SLIP_ON",  "BACKUP_OFF",           "BACKUP_ON",  "TREE_OFF",
                              "TREE_ON",   "PROGRESS_ON", "PROGRESS_OFF",      "HELP_ON",    "HELP_OFF"};
    // Events follow the position in the list: "GAUGES_OFF" at i = 3 becomes kBack + 3.
    // "PLAYER_NAME_ACTIVATE" has no action in the table below but must hold its place, or the
    // triggers after it would shift by one.
    for (int i = 0; i < 15; ++i)
        registerTriggerEvent(triggers[i], kBack + i);
    const char* domains[] = {"PLAYER_NAME_EDITBOX", "SET_GAUGES_OFF",   "SET_GAUGES_ON",  "SET_SLIP_OFF",  "SET_SLIP_ON",
                             "SET_BACKUP_OFF",      "SET_BACKUP_ON",    "SET_TREE_OFF",   "SET_TREE_ON",   "SET_PROGRESS_ON",
                             "SET_PROGRESS_OFF",    "SET_HELP_ON",      "SET_HELP_OFF"};
    for (int i = 0; i < 13; ++i)
        registerDomainEvent(domains[i], kPlayerNameText + i);

    using M = GameOptionsUseCase;
    const std::pair<Events, void (M::*)()> actions[] = {
        {kBack, &M::back},           {kDefault, &M::_restoreDefaults}, {kGaugesOff, &M::gaugesOff},
        {kGaugesOn, &M::gaugesOn},   {kSlipOff, &M::slipOff},          {kSlipOn, &M::slipOn},
        {kBackupOff, &M::backupOff}, {kBackupOn, &M::backupOn},        {kTreeOff, &M::treeOff},
        {kTreeOn, &M::treeOn},       {kProgressOn, &M::progressOn},    {kProgressOff, &M::progressOff},
        {kHelpOn, &M::helpOn},       {kHelpOff, &M::helpOff}};
    for (const auto& [event, action] : actions)
        _stateMachine.addTransition(event, kShown, action, kShown);
    // A layout that is missing or fails to load leaves _built false and marks the screen done, so
    // the error does not leave the constructor.
    try {
        FrontEnd::requireScreen(addScreen(0, kGameOptionsLayout), kGameOptionsLayout, "GameOptionsUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

GameOptionsUseCase::~GameOptionsUseCase() {
    GameSettings::releaseSingleton();
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void GameOptionsUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
    // Sent after showScreen, because a hidden layout takes no domain events, and before editName,
    // so that editing starts on the current name.
    _refreshScreen();
    editName();
}

// The screen opens typing into the name box, so the first keys the player types reach the name
// rather than being lost until the box is clicked.
void GameOptionsUseCase::editName() {
    VykUi::Widget* screen = getScreen(0);
    if (auto* box = screen != nullptr ? dynamic_cast<VykUi::EditBox*>(screen->findWidget(kPlayerNameEditBox, false)) : nullptr) {
        // Focus is requested just when the box lacks it, but editing begins either way. Without a
        // screen or a name box nothing happens.
        if (!box->hasFocus())
            box->focus();
        box->beginEdit();
    }
}

// The order matters: the copies go into the settings objects first, as the saves below write those
// objects.
void GameOptionsUseCase::onStop() {
    _storeSettings();
    // Both files are written as the screen is left, so a folder that cannot be written is told
    // to the player (the name and the switches stay in effect for this run all the same).
    _saveError.clear();
    const int kept = getGameFileStore().keptFailures;
    if (!SinglePlayerSettings::getSingletonPtr()->save())
        _saveError = getGameFileStore().lastError;
    // save() stands first in the condition so that the second file is written even when the first
    // one failed; with the operands swapped, an earlier error would skip it. The reason kept is
    // that of the first failure.
    if (!GameSettings::getSingletonPtr()->save() && _saveError.empty())
        _saveError = getGameFileStore().lastError;
    // Compares the store's counter with its value before the two saves: 4 before and 5 after gives
    // true, and back() then picks showFailureBox instead of showFailure.
    _saveErrorKept = getGameFileStore().keptFailures != kept;  // the store wrote it to logs/errors.txt
    hideAllScreens();
}

void GameOptionsUseCase::onResume(UseCase*) {
    // The copies are not reloaded here, so switches changed but not yet stored survive another
    // screen having been on top.
    showScreen(0);
}

void GameOptionsUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void GameOptionsUseCase::back() {
    stop();
    // Read after stop(), since onStop fills _saveError. The exchange empties it as it is handed
    // over, so one failure is told once.
    if (!_saveError.empty())
        (_saveErrorKept ? ConfirmDialogUseCase::showFailureBox : ConfirmDialogUseCase::showFailure)(
            "SAVE ERROR", "The game settings were not saved", std::exchange(_saveError, {}), nullptr, 0);
}

// Overwrites the working copies with what the settings hold, so switch changes not yet stored are
// lost. The name comes through singlePlayerName, which keeps an on-line name out of the box.
void GameOptionsUseCase::_refreshScreen() {
    _playerName = singlePlayerName();
    FrontEnd::sendText(this, 0, kPlayerNameText, _playerName);
    const GameSettings* settings = GameSettings::getSingletonPtr();
    _showGauges = settings->showGauge;
    _showSlip = settings->showSlip;
    _showBackup = settings->showBackup;
    _showTree = settings->showTree;
    _showProgress = settings->showProgress;
    _showHelp = settings->showHelp;
    showSwitch(kSetGaugesOn, kSetGaugesOff, _showGauges);
    showSwitch(kSetSlipOn, kSetSlipOff, _showSlip);
    showSwitch(kSetBackupOn, kSetBackupOff, _showBackup);
    showSwitch(kSetTreeOn, kSetTreeOff, _showTree);
    showSwitch(kSetProgressOn, kSetProgressOff, _showProgress);
    showSwitch(kSetHelpOn, kSetHelpOff, _showHelp);
}

// The two marks get opposite values: on = true sends 1.0 to onId and 0.0 to offId, so exactly one
// of the pair is lit.
void GameOptionsUseCase::showSwitch(int onId, int offId, bool on) {
    FrontEnd::sendValue(this, 0, onId, on ? 1.0f : 0.0f);
    FrontEnd::sendValue(this, 0, offId, on ? 0.0f : 1.0f);
}

void GameOptionsUseCase::_setShowGauges(bool on) {
    _showGauges = on;
    showSwitch(kSetGaugesOn, kSetGaugesOff, on);
}

void GameOptionsUseCase::_setShowSlip(bool on) {
    _showSlip = on;
    showSwitch(kSetSlipOn, kSetSlipOff, on);
}

void GameOptionsUseCase::_setShowBackup(bool on) {
    _showBackup = on;
    showSwitch(kSetBackupOn, kSetBackupOff, on);
}

void GameOptionsUseCase::_setShowTree(bool on) {
    _showTree = on;
    showSwitch(kSetTreeOn, kSetTreeOff, on);
}

void GameOptionsUseCase::_setShowProgress(bool on) {
    _showProgress = on;
    showSwitch(kSetProgressOn, kSetProgressOff, on);
}

void GameOptionsUseCase::_setShowHelp(bool on) {
    _showHelp = on;
    showSwitch(kSetHelpOn, kSetHelpOff, on);
}

void GameOptionsUseCase::_storeSettings() {
    // The typed text is fetched here because no event copies it into _playerName while the player
    // types. Without the box, the name from the last refresh is stored.
    if (VykUi::Widget* screen = getScreen(0))
        if (auto* box = dynamic_cast<VykUi::EditBox*>(screen->findWidget(kPlayerNameEditBox, false)))
            _playerName = box->getText();
    SinglePlayerSettings::getSingletonPtr()->setPlayerName(_playerName);
    GameSettings* settings = GameSettings::getSingletonPtr();
    settings->showGauge = _showGauges;
    settings->showSlip = _showSlip;
    settings->showBackup = _showBackup;
    settings->showTree = _showTree;
    settings->showProgress = _showProgress;
    settings->showHelp = _showHelp;
}

void GameOptionsUseCase::_restoreDefaults() {
    std::string name = kNameWithoutDefaults;
    if (VykResource::ProfileDescriptor* defaults = VykResource::ProfileDescriptor::acquireProfile(kDefaultsProfile)) {
        // The name is copied into a local string before release(), after which the descriptor must
        // not be used. If no profile is acquired, the fallback name stays.
        name = defaults->getProfileData().displayName;
        defaults->release();
    }
    SinglePlayerSettings::getSingletonPtr()->setPlayerName(name);
    GameSettings::getSingletonPtr()->resetShowFlags();
    // Brings the copies and the box in line with the restored settings; otherwise _storeSettings
    // would write the old values back over them on leaving.
    _refreshScreen();
}

} // namespace VykVORNX
