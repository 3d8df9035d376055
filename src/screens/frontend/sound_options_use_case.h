#pragma once
// The sound options screen: the 3D sound provider, the synthesized engine sound (high or low
// quality), the master, effects, interface and music volumes and music while driving. Provider,
// quality and volumes take effect in the sound subsystem as the player changes them; the values
// go into the sound settings when the screen stops, and Sound.set is written at shutdown, or at
// once on DEFAULT. Volumes are 0 to 1 here and 0 to 100 on the layout's sliders.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <string>
#include <vector>

namespace VykVORNX {

class SoundOptionsUseCase : public VykApplication::UseCase {
public:
    enum Events : int {
        kBack = 2, kDefault = 3, kProviderNext = 5, kProviderBack = 6, kQualityHigh = 7, kQualityLow = 8,
        kMasterVolumeSet = 9, kMasterVolumeChanged = 10, kFxVolumeSet = 11, kFxVolumeChanged = 12, kUiVolumeSet = 13,
        kUiVolumeChanged = 14, kMusicVolumeSet = 15, kMusicVolumeChanged = 16, kMusicWhileDriving = 17
    };
    enum States { kShown = 0 };

    static SoundOptionsUseCase* getInstance();
    static SoundOptionsUseCase* findInstance() { return s_instance; }
    ~SoundOptionsUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    const std::string& getProviderName() const { return _providerName; }
    bool isHighQuality() const { return _highQuality; }

private:
    SoundOptionsUseCase();

    void back();
    // Tells a failed save; keptBefore is the store's kept failures before it (GameFileStore).
    void reportUnsaved(bool saved, int keptBefore);
    void _refreshScreen();
    void _storeSettings();
    void _restoreDefaults();
    void _nextProvider();
    void _previousProvider();
    void qualityHigh() { _setHighQuality(true); }
    void qualityLow() { _setHighQuality(false); }
    void _setHighQuality(bool on);
    void _toggleMusicWhileDriving();
    void _masterVolumeChanged();
    void _effectsVolumeChanged();
    void _interfaceVolumeChanged();
    void _musicVolumeChanged();
    // The raising slider's value x 0.01; false when the event came from no slider.
    bool sliderVolume(float& volume);
    void setSoundProvider(const std::string& name);
    void showProvider();
    void showQuality();

    inline static SoundOptionsUseCase* s_instance = nullptr;

    std::vector<std::string> _providerNames;
    std::string _providerName;
    float _masterVolume = 1.0f;
    float _effectsVolume = 1.0f;
    float _interfaceVolume = 1.0f;
    float _musicVolume = 1.0f;
    bool _musicWhileDriving = false;
    bool _highQuality = true;
    bool _built = false;
    VykApplication::StateMachine<Events, 19, States, 1, SoundOptionsUseCase> _stateMachine;
};

} // namespace VykVORNX
