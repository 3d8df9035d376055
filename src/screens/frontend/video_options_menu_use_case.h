#pragma once
// The video options menu: a second video screen (nothing in the game opens it yet) that edits
// the player's profile directly: display device and resolution, view distance, texture filter,
// environment maps, car shadows, particles, skid marks, a multi-texture switch and texture
// resolution. Every change goes into the profile in memory at once; APPLY sets the chosen
// full-screen mode through the player, RESET_DEFAULT takes the defaults profile's values. The
// texture resolution also picks the quality folder the scene files loaded afterwards take
// their textures from.
//
// A device whose modes do not include the size looked for, or that offers no mode of 640 x 480
// or more, selects nothing and shows "Window Mode"; a reset without a defaults profile leaves
// every value as it is.

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <string>
#include <vector>

namespace VykGraphics {
class DisplayDevice;
class DisplayMode;
}

namespace VykVORNX {

class VideoOptionsMenuUseCase : public VykApplication::UseCase {
public:
    enum Events : int {
        kBack = 1, kStart = 2, kResume = 3, kNextResolution = 4, kPreviousResolution = 5, kNextDevice = 6,
        kPreviousDevice = 7, kNextViewDistance = 8, kPreviousViewDistance = 9, kNextMipMap = 10, kPreviousMipMap = 11,
        kNextEnvironmentMap = 12, kPreviousEnvironmentMap = 13, kNextCarShadows = 14, kPreviousCarShadows = 15,
        kNextParticles = 16, kPreviousParticles = 17, kNextSkidMarks = 18, kPreviousSkidMarks = 19,
        kNextMultiTextures = 20, kPreviousMultiTextures = 21, kNextTextureRes = 22, kPreviousTextureRes = 23,
        kApplySettings = 28, kResetDefault = 29
    };
    enum States : int { kOpen = 0, kStopped = 1 };

    static VideoOptionsMenuUseCase* getInstance();
    ~VideoOptionsMenuUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    int getViewDistanceIndex() const { return _viewDistanceIndex; }
    const VykGraphics::DisplayMode* getSelectedMode() const;

private:
    VideoOptionsMenuUseCase();

    void back();
    void _refreshModes();
    void _nextMode();
    void _previousMode();
    void _nextDevice();
    void _previousDevice();
    void nextViewDistance();
    void previousViewDistance();
    void nextMipMap();
    void previousMipMap();
    void flipEnvironmentMap();
    void flipCarShadows();
    void flipParticles();
    void flipSkidMarks();
    void flipMultiTextures();
    void nextTextureRes();
    void previousTextureRes();
    void _applySettings();
    void _resetToDefaults();
    // The step of a stored view distance: 0.6 to 2.6 in steps of 0.2 give 0 to 10.
    static int viewDistanceIndex(float viewDistance);
    void _showViewDistance();
    void _showTextureFilter();
    void _showEnvironmentMap();
    void _showCarShadows();
    void _showParticles();
    void _showSkidMarks();
    void _showMultiTextures();
    void _showTextureDetail();
    void showModeAndScreenMode();
    void showDevice();
    void send(int id, const std::string& text, int screen = 0);

    inline static VideoOptionsMenuUseCase* s_instance = nullptr;

    VykApplication::StateMachine<Events, 30, States, 2, VideoOptionsMenuUseCase> _stateMachine;
    std::vector<VykGraphics::DisplayDevice*> _displayDevices;  // not owned
    std::vector<VykGraphics::DisplayMode*> _displayModes;      // not owned
    int _selectedMode = -1;                                    // none
    int _currentDevice = 0;
    int _viewDistanceIndex = 0;
    static constexpr float _viewDistanceStep = 0.2f;
    static constexpr float _viewDistanceMax = 2.6f;
    static constexpr float _viewDistanceMin = 0.6f;
    int _textureFilter = 0;
    bool _environmentMap = false;
    bool _carShadows = false;
    bool _particles = false;
    bool _skidMarks = false;
    bool _multiTextures = false;
    int _textureDetail = 0;
};

} // namespace VykVORNX
