#pragma once
// The options menu: the hub between the main menu and the game, video, sound and controller
// settings screens. A choice hides the menu and starts that screen on top of it; the menu shows
// itself again when the screen stops. BACK (or Escape) leaves it, and every leaving applies the
// player's profile again.
//
//   event                    action                    (one state, 0)
//   2 BACK                   stop
//   3 GAME_SETTINGS          openGameSettings
//   4 VIDEO_SETTINGS         openVideoSettings
//   5 SOUND_SETTINGS         openSoundSettings
//   6 CONTROLLER_SETTINGS    openControllerSettings (the controller set-up on the first choice:
//                            the mapper table, the car and camera devices, the player's mappings)
//   7 (re-show)              reshowMenu

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"
#include "screens/frontend/input/input_mapper.h"

#include <map>
#include <memory>

namespace VykInput {
class VirtualInputDevice;
}

namespace VykVORNX {

class OptionsMenuUseCase : public VykApplication::UseCase {
public:
    enum Events : int {
        kBack = 2, kGameSettings = 3, kVideoSettings = 4, kSoundSettings = 5, kControllerSettings = 6, kReshow = 7
    };
    enum States { kMenu = 0 };

    static OptionsMenuUseCase* getInstance();
    ~OptionsMenuUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    bool isControllerSetupDone() const { return _controllerSetupDone; }
    const std::map<int, VykInput::InputMapper>& getInputMappers() const { return _inputMappers; }
    // The table of the 28 configurable controls and camera commands, by trigger id.
    void buildInputMappers();

private:
    OptionsMenuUseCase();

    void back();
    void openGameSettings();
    void openVideoSettings();
    void openSoundSettings();
    void openControllerSettings();
    void reshowMenu();
    void openScreen(UseCase* screen);

    inline static OptionsMenuUseCase* s_instance = nullptr;

    bool _built = false;
    std::map<int, VykInput::InputMapper> _inputMappers;
    // Key 1 the car device, 2 the camera device: made at the first controller set-up and kept
    // for the rest of the run; the input configuration screen holds the same pointers.
    std::map<int, VykInput::VirtualInputDevice*> _inputDevices;
    std::map<int, std::unique_ptr<VykInput::VirtualInputDevice>> _ownedDevices;
    bool _controllerSetupDone = false;
    VykApplication::StateMachine<Events, 8, States, 1, OptionsMenuUseCase> _stateMachine;
};

} // namespace VykVORNX
