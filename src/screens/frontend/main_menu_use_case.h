#pragma once
// The main menu: the screen the game opens on and the root of the screen stack; the game ends
// when it stops. It starts the intro video on its start and shows its layout when that screen
// (or any screen above it) stops; Escape asks "Are you sure you want to exit?" through the
// confirm dialog, whose "Yes" ends the game after the next update.
//
//   event                        state   action                 next
//   2 BEGIN_SINGLE_PLAYER        0       beginSinglePlayer      0
//   3 BEGIN_MULTIPLAYER          0       beginMultiplayer       0
//   4 SHOW_RECORDS               0       showRecords            0
//   5 SAVE_CURRENT_GAME          0       saveCurrentGame        0
//   6 LOAD_GAME                  0       loadGame               1
//   7 VIEW_REPLAY                0       viewReplay             0
//   8 TEAM_DRIVER_INFORMATION    0       showTeamDriverInfo     0
//   9 OPTIONS                    0       showOptions            0
//   10 CONFIRM_EXIT              0       confirmExit            0
//   11 GO_FAST_NOW               any     none                   same
//   12 re-show (onResume)        any     reshowMenu             0
//   13 exit confirmed (dialog)   0       exitGame               0
// In state 1 (a loaded game is being played) the buttons do nothing; the drag race asks
// isLoadedGameInProgress to tell such a race from one set up through the menus.

#include "core/usecase/screen_registry.h"
#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

namespace VykVORNX {

class MainMenuUseCase : public VykApplication::UseCase {
public:
    enum Events {
        kBeginSinglePlayer = 2, kBeginMultiplayer = 3, kShowRecords = 4, kSaveCurrentGame = 5, kLoadGame = 6,
        kViewReplay = 7, kTeamDriverInformation = 8, kOptions = 9, kConfirmExit = 10, kGoFastNow = 11,
        kReshow = 12, kExitConfirmed = 13
    };
    enum States { kUsable = 0, kLoadedGame = 1 };

    static MainMenuUseCase* getInstance();
    static MainMenuUseCase* findInstance() { return s_instance; }  // null before the first getInstance
    ~MainMenuUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    States getState() const { return _stateMachine.getState(); }
    bool isLoadedGameInProgress() const { return getState() == kLoadedGame; }

private:
    void tellDamagedSettings();
    MainMenuUseCase();

    void beginSinglePlayer();
    void beginMultiplayer();
    void showRecords();
    void saveCurrentGame();
    void loadGame();
    void viewReplay();
    void showTeamDriverInformation();
    void showOptions();
    void confirmExit();
    void exitGame();
    void reshowMenu();
    // Hides the menu and starts the named screen.
    void openScreen(const ScreenName& name);
    // Keeps the menu visible but insensitive behind the named dialog.
    void openDialog(const ScreenName& name);
    void setMenuSensitive(bool sensitive);
    void leaveNetwork();

    inline static MainMenuUseCase* s_instance = nullptr;

    bool _firstTick = true;
    bool _built = false;  // the layout and its bindings were made
    VykApplication::StateMachine<Events, 14, States, 2, MainMenuUseCase> _stateMachine;
};

} // namespace VykVORNX
