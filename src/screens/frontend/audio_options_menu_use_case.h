#pragma once
// The audio options menu: a second, simpler sound screen (nothing in the game opens it yet):
// 3D provider next and previous (no wrap), high or low quality, master, music and interface
// volumes in steps of 0.1, and a reset to the defaults profile's sound values. It works through
// the player: volumes through its sound setters, provider, quality and the reset values into the
// profile's sound block, which is saved after every change. A reset without a defaults profile
// leaves every value as it is.
//
//   event                        state 0 (built)   state 1 (open)
//   1 (start)                    -> 1              -
//   3 NEXT_PROVIDER, 4 PREV_..   -                 step the provider
//   5 HIGH_QUALITY, 6 LOW_..     -                 set the quality
//   7-9 ..._VOLUME_CHANGED       -                 master, music, interface volume
//   10 RESET_DEFAULTS            -                 restore the defaults
//   11 BACK                      -                 stop -> 0

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

namespace VykVORNX {

class AudioOptionsMenuUseCase : public VykApplication::UseCase {
public:
    enum TriggerEvent : int {
        kStart = 1, kResume = 2, kNextProvider = 3, kPreviousProvider = 4, kHighQuality = 5, kLowQuality = 6,
        kMasterVolumeChanged = 7, kMusicVolumeChanged = 8, kUiVolumeChanged = 9, kResetDefaults = 10, kBack = 11
    };
    enum State { kBuilt = 0, kOpen = 1 };

    static AudioOptionsMenuUseCase* getInstance();
    ~AudioOptionsMenuUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    int getProviderIndex() const { return _providerIndex; }
    bool isHighQuality() const { return _highQuality; }
    // A slider's share of its range, clamped to 0..1, in steps of 0.1.
    static float volumeStep(float share);

private:
    AudioOptionsMenuUseCase();

    void back() { stop(); }
    void _refreshScreen();
    void _nextProvider();
    void _previousProvider();
    void highQuality() { _setHighQuality(true); }
    void lowQuality() { _setHighQuality(false); }
    void _setHighQuality(bool on);
    void _masterVolumeChanged();
    void _musicVolumeChanged();
    void _interfaceVolumeChanged();
    void _restoreDefaults();
    void showProvider(int index);
    void showQuality();
    bool sliderStep(float& volume);
    // Writes the player's profile; the first failure of a visit is told to the player.
    void saveProfile();

    inline static AudioOptionsMenuUseCase* s_instance = nullptr;

    VykApplication::StateMachine<TriggerEvent, 12, State, 2, AudioOptionsMenuUseCase> _stateMachine;
    int _providerIndex = 0;
    bool _highQuality = true;
    bool _saveFailureTold = false;  // this visit told the player a save failed already
};

} // namespace VykVORNX
