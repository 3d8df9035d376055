#pragma once
// The advanced video options: scene effects (car shadows, detail maps, crowds, environment maps,
// reflections), the five animation groups, the texture filter and mip mapping, full-screen
// anti-aliasing and the smoke level (a slider, 0 to 100). Each switch is an ON and OFF pair;
// the choices are stored when the screen stops: into the video settings, the player's profile
// (written by the video options screen as it stops) and the graphics subsystem, and the smoke
// level also into the smoke emitters that exist. DEFAULT writes the video settings' defaults at
// once.
//
// The mip-mapping pair stores what it shows: MIPMAP_ON and MIPMAP_OFF both act, and the
// profile's "MipMap" takes the shown choice (a texture filter choice switches mip mapping on).

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

namespace VykVORNX {

class VideoAdvancedOptionsUseCase : public VykApplication::UseCase {
public:
    enum Events : int {
        kBack = 2, kDefault = 3, kShadowOn = 4, kShadowOff = 5, kDetailOn = 6, kDetailOff = 7, kMipMapTri = 8,
        kMipMapBi = 9, kMipMapOff = 10, kMipMapOn = 11, kCrowdsOn = 12, kCrowdsOff = 13, kEnviroOn = 14, kEnviroOff = 15,
        kReflectionsOn = 16, kReflectionsOff = 17, kFullScreenOn = 18, kFullScreenOff = 19, kDriverAnimOn = 20,
        kDriverAnimOff = 21, kStagingAnimOn = 22, kStagingAnimOff = 23, kPitAnimOn = 24, kPitAnimOff = 25,
        kRaceAnimOn = 26, kRaceAnimOff = 27, kTowAnimOn = 28, kTowAnimOff = 29, kReshow = 30
    };
    enum States { kShown = 0 };

    static VideoAdvancedOptionsUseCase* getInstance();
    static VideoAdvancedOptionsUseCase* findInstance() { return s_instance; }
    ~VideoAdvancedOptionsUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    bool isMipMappingOff() const { return _mipMappingOff; }
    bool isTrilinear() const { return _trilinearFilter; }

private:
    VideoAdvancedOptionsUseCase();

    // One ON/OFF switch: its member and its domain pair.
    struct Switch {
        bool VideoAdvancedOptionsUseCase::*member;
        int onId;
        int offId;
    };
    // The eleven ON/OFF switches in the order of their trigger pairs: shadows, detail maps,
    // crowds, environment maps, reflections, anti-aliasing, then the five animations.
    static const Switch& option(int index);
    void set(const Switch& option, bool on);
    void back() { stop(); }
    void reshow() { showScreen(0); }
    void _loadSettings();
    void _storeSettings();
    void _resetToDefaults();
    void showFilter();
    void showMipMapping();
    void filterTrilinear();
    void filterBilinear();
    void mipMappingOff();
    void mipMappingOn();
    template <int Index, bool On>
    void toggle();

    inline static VideoAdvancedOptionsUseCase* s_instance = nullptr;

    bool _shadows = false;
    bool _detailMaps = false;
    bool _trilinearFilter = false;
    bool _mipMappingOff = false;
    bool _crowds = false;
    bool _environmentMaps = false;
    bool _glossMaps = false;
    bool _fullScreenAntiAliasing = false;
    bool _driverAnimation = false;
    bool _stagingAnimation = false;
    bool _pitAnimation = false;
    bool _raceAnimation = false;
    bool _towAnimation = false;
    VykApplication::StateMachine<Events, 31, States, 1, VideoAdvancedOptionsUseCase> _stateMachine;
    bool _built = false;
};

} // namespace VykVORNX
