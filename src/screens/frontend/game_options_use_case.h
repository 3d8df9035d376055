#pragma once
// The game options screen: the player name and the six switches of the race HUD (gauges, slip
// meter, back-up indicator, light tree, progress, help). It edits working copies, shown through
// paired ON and OFF domain events, and writes them back whenever it stops: the name into the
// single-player settings, saved to SinglePlayer.set at once, the switches into the game
// settings, written to Game.set when those are released. DEFAULT takes the defaults profile's
// display name ("YOU" without one) and switches every HUD page on.
//
// The single-player settings are saved, not released, on each stop: a release would drop the
// choices of a season being set up (the class, the cars, the track) with the instance. And the
// name shown and stored is the single-player one even while an on-line session is active, so
// leaving the screen never copies the on-line name over it.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <string>

namespace VykVORNX {

class GameOptionsUseCase : public VykApplication::UseCase {
public:
    enum Events : int {
        kBack = 2, kDefault = 3, kPlayerNameActivate = 4, kGaugesOff = 5, kGaugesOn = 6, kSlipOff = 7, kSlipOn = 8,
        kBackupOff = 9, kBackupOn = 10, kTreeOff = 11, kTreeOn = 12, kProgressOn = 13, kProgressOff = 14, kHelpOn = 15,
        kHelpOff = 16
    };
    enum States { kShown = 0 };

    static GameOptionsUseCase* getInstance();
    static GameOptionsUseCase* findInstance() { return s_instance; }
    ~GameOptionsUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    const std::string& getPlayerName() const { return _playerName; }

private:
    GameOptionsUseCase();

    void back();
    void editName();
    void _restoreDefaults();
    void _refreshScreen();
    void _storeSettings();
    void gaugesOff() { _setShowGauges(false); }
    void gaugesOn() { _setShowGauges(true); }
    void slipOff() { _setShowSlip(false); }
    void slipOn() { _setShowSlip(true); }
    void backupOff() { _setShowBackup(false); }
    void backupOn() { _setShowBackup(true); }
    void treeOff() { _setShowTree(false); }
    void treeOn() { _setShowTree(true); }
    void progressOn() { _setShowProgress(true); }
    void progressOff() { _setShowProgress(false); }
    void helpOn() { _setShowHelp(true); }
    void helpOff() { _setShowHelp(false); }
    void _setShowGauges(bool on);
    void _setShowSlip(bool on);
    void _setShowBackup(bool on);
    void _setShowTree(bool on);
    void _setShowProgress(bool on);
    void _setShowHelp(bool on);
    // Sends a switch's ON event with the value and its OFF event with the negation.
    void showSwitch(int onId, int offId, bool on);

    inline static GameOptionsUseCase* s_instance = nullptr;

    std::string _saveError;  // why leaving could not write the settings; told once the screen is gone
    bool _saveErrorKept = false;  // the store kept it in logs/errors.txt already
    bool _showGauges = true;
    bool _showSlip = true;
    bool _showBackup = true;
    bool _showTree = true;
    bool _showProgress = true;
    bool _showHelp = true;
    std::string _playerName;
    bool _built = false;
    VykApplication::StateMachine<Events, 18, States, 1, GameOptionsUseCase> _stateMachine;
};

} // namespace VykVORNX
