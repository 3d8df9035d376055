/*
 * Lets the player edit the advanced video options. onStart loads the members from VideoSettings,
 * the player's profile and VideoDisplay and shows them; the option buttons change only members and
 * layout, and onStop writes the members back to the same three places. DEFAULT is the exception:
 * it changes the stored values at once and loads them again. The on/off options run through one
 * table, option(), whose row numbers toggle and _loadSettings rely on.
 */
#include "screens/frontend/video_advanced_options_use_case.h"

#include "content/video_settings.h"
#include "files/resources/profile_descriptor.h"
#include "graphics/particle_subsystem.h"
#include "input/player/player.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/video_display.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/widget.h"

#include <tuple>

namespace VykVORNX {

namespace {

constexpr const char* kAdvancedVideoLayout = "Data\\Screens\\AdvVideoSettings.sdf";
constexpr const char* kSmokeSlider = "Slider_SmokeParticles";
constexpr const char* kSmokeGroup = "smoke";  // the effect group of the tire smoke emitters
constexpr int kFilterBilinear = 1;
constexpr int kFilterTrilinear = 2;

// Order matters: the constructor registers its names by counting up from kSetShadowOn, so a new id
// needs its name at the same place in the domains array.
enum AdvancedVideoDomains {
    kSetShadowOn = 1, kSetShadowOff, kSetDetailOn, kSetDetailOff, kSetMipMapTri, kSetMipMapBi, kSetMipMapOff,
    kSetMipMapOn, kSetCrowdsOn, kSetCrowdsOff, kSetEnviroOn, kSetEnviroOff, kSetReflectionsOn, kSetReflectionsOff,
    kSetFullScreenOn, kSetFullScreenOff, kSetDriverAnimOn, kSetDriverAnimOff, kSetStagingAnimOn, kSetStagingAnimOff,
    kSetPitAnimOn, kSetPitAnimOff, kSetRaceAnimOn, kSetRaceAnimOff, kSetTowAnimOn, kSetTowAnimOff,
    kFullScreenGreyedVis, kFullScreenOnEnable, kFullScreenOffEnable
};

using namespace FrontEndKeys;

// Null without a player or a profile; the filter and mip mapping are then neither loaded nor
// stored, and the screen works on its members alone.
VykScript::ProfileVideo* profileVideo() {
    Player* player = Player::getSingletonPtr();
    VykResource::ProfileDescriptor* profile = player != nullptr ? player->getProfile() : nullptr;
    return profile != nullptr ? &profile->getProfileData().video : nullptr;
}

} // namespace

// Each row joins a member to the two layout ids that show it as on and off. Rows are addressed by
// position, from 0 for shadows to 10 for tow animation, so a row put in the middle shifts those
// after it in the constructor and in _loadSettings. The index must be 0 to 10.
const VideoAdvancedOptionsUseCase::Switch& VideoAdvancedOptionsUseCase::option(int index) {
    using V = VideoAdvancedOptionsUseCase;
    static const Switch switches[] = {
        {&V::_shadows, kSetShadowOn, kSetShadowOff},
        {&V::_detailMaps, kSetDetailOn, kSetDetailOff},
        {&V::_crowds, kSetCrowdsOn, kSetCrowdsOff},
        {&V::_environmentMaps, kSetEnviroOn, kSetEnviroOff},
        {&V::_glossMaps, kSetReflectionsOn, kSetReflectionsOff},
        {&V::_fullScreenAntiAliasing, kSetFullScreenOn, kSetFullScreenOff},
        {&V::_driverAnimation, kSetDriverAnimOn, kSetDriverAnimOff},
        {&V::_stagingAnimation, kSetStagingAnimOn, kSetStagingAnimOff},
        {&V::_pitAnimation, kSetPitAnimOn, kSetPitAnimOff},
        {&V::_raceAnimation, kSetRaceAnimOn, kSetRaceAnimOff},
        {&V::_towAnimation, kSetTowAnimOn, kSetTowAnimOff}};
    return switches[index];
}

// Row and value are template arguments so that each button gets a member function without
// parameters, the form the transitions take. toggle<0, true> sets _shadows and sends 1 to
// kSetShadowOn and 0 to kSetShadowOff.
template <int Index, bool On>
void VideoAdvancedOptionsUseCase::toggle() {
    set(option(Index), On);
}

VideoAdvancedOptionsUseCase* VideoAdvancedOptionsUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new VideoAdvancedOptionsUseCase());
    return s_instance;
}

VideoAdvancedOptionsUseCase::VideoAdvancedOptionsUseCase() : UseCase("VideoAdvancedOptionsUseCase") {
    using V = VideoAdvancedOptionsUseCase;
    // Name, event and handler share a row, so a single loop registers the trigger and adds its
    // transition.
    const std::tuple<const char*, Events, void (V::*)()> triggers[] = {
        {"BACK", kBack, &V::back},
        {"DEFAULT", kDefault, &V::_resetToDefaults},
        {"SHADOW_ON", kShadowOn, &V::toggle<0, true>},
        {"SHADOW_OFF", kShadowOff, &V::toggle<0, false>},
        {"DETAIL_ON", kDetailOn, &V::toggle<1, true>},
        {"DETAIL_OFF", kDetailOff, &V::toggle<1, false>},
        {"MIPMAP_TRI", kMipMapTri, &V::filterTrilinear},
        {"MIPMAP_BI", kMipMapBi, &V::filterBilinear},
        {"MIPMAP_OFF", kMipMapOff, &V::mipMappingOff},
        {"MIPMAP_ON", kMipMapOn, &V::mipMappingOn},
        {"CROWDS_ON", kCrowdsOn, &V::toggle<2, true>},
        {"CROWDS_OFF", kCrowdsOff, &V::toggle<2, false>},
        {"ENVIRO_ON", kEnviroOn, &V::toggle<3, true>},
        {"ENVIRO_OFF", kEnviroOff, &V::toggle<3, false>},
        {"REFLECTIONS_ON", kReflectionsOn, &V::toggle<4, true>},
        {"REFLECTIONS_OFF", kReflectionsOff, &V::toggle<4, false>},
        {"FULL_SCREEN_ON", kFullScreenOn, &V::toggle<5, true>},
        {"FULL_SCREEN_OFF", kFullScreenOff, &V::toggle<5, false>},
        {"DRIVER_ANIM_ON", kDriverAnimOn, &V::toggle<6, true>},
        {"DRIVER_ANIM_OFF", kDriverAnimOff, &V::toggle<6, false>},
        {"STAGING_ANIM_ON", kStagingAnimOn, &V::toggle<7, true>},
        {"STAGING_ANIM_OFF", kStagingAnimOff, &V::toggle<7, false>},
        {"PIT_ANIM_ON", kPitAnimOn, &V::toggle<8, true>},
        {"PIT_ANIM_OFF", kPitAnimOff, &V::toggle<8, false>},
        {"RACE_ANIM_ON", kRaceAnimOn, &V::toggle<9, true>},
        {"RACE_ANIM_OFF", kRaceAnimOff, &V::toggle<9, false>},
        {"TOW_ANIM_ON", kTowAnimOn, &V::toggle<10, true>},
        {"TOW_ANIM_OFF", kTowAnimOff, &V::toggle<10, false>}};
    for (const auto& [name, event, action] : triggers) {
        registerTriggerEvent(name, event);
        _stateMachine.addTransition(event, kShown, action, kShown);
    }
    _stateMachine.addTransition(kReshow, kShown, &V::reshow, kShown);
    const char* domains[] = {
        "SET_SHADOW_ON",        "SET_SHADOW_OFF",       "SET_DETAIL_ON",         "SET_DETAIL_OFF",
        "SET_MIPMAP_TRI",       "SET_MIPMAP_BI",        "SET_MIPMAP_OFF",        "SET_MIPMAP_ON",
        "SET_CROWDS_ON",        "SET_CROWDS_OFF",       "SET_ENVIRO_ON",         "SET_ENVIRO_OFF",
        "SET_REFLECTIONS_ON",   "SET_REFLECTIONS_OFF",  "SET_FULL_SCREEN_ON",    "SET_FULL_SCREEN_OFF",
        "SET_DRIVER_ANIM_ON",   "SET_DRIVER_ANIM_OFF",  "SET_STAGING_ANIM_ON",   "SET_STAGING_ANIM_OFF",
        "SET_PIT_ANIM_ON",      "SET_PIT_ANIM_OFF",     "SET_RACE_ANIM_ON",      "SET_RACE_ANIM_OFF",
        "SET_TOW_ANIM_ON",      "SET_TOW_ANIM_OFF",     "FULL_SCREEN_GREYED_VIS", "FULL_SCREEN_ON_ENABLE",
        "FULL_SCREEN_OFF_ENABLE"};
    // Ids run from 1 to 29 in the order of the names: i = 4 registers SET_MIPMAP_TRI as 5, which
    // is kSetMipMapTri. The bound is the array's length and has to change with it.
    for (int i = 0; i < 29; ++i)
        registerDomainEvent(domains[i], kSetShadowOn + i);
    // An Error while the layout is set up marks the screen done and leaves _built false for
    // onStart to see.
    try {
        FrontEnd::requireScreen(addScreen(0, kAdvancedVideoLayout), kAdvancedVideoLayout, "VideoAdvancedOptionsUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

VideoAdvancedOptionsUseCase::~VideoAdvancedOptionsUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void VideoAdvancedOptionsUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
    _loadSettings();
}

void VideoAdvancedOptionsUseCase::onStop() {
    _storeSettings();
    hideAllScreens();
}

// Shows the screen without _loadSettings, which would replace choices the player has made but not
// yet stored.
void VideoAdvancedOptionsUseCase::onResume(UseCase*) {
    showScreen(0);
}

void VideoAdvancedOptionsUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

// Keeps member and layout in step. Both ids are sent, since each shows its own half of the pair.
void VideoAdvancedOptionsUseCase::set(const Switch& option, bool on) {
    this->*option.member = on;
    FrontEnd::sendValue(this, 0, option.onId, on ? 1.0f : 0.0f);
    FrontEnd::sendValue(this, 0, option.offId, on ? 0.0f : 1.0f);
}

void VideoAdvancedOptionsUseCase::showFilter() {
    FrontEnd::sendValue(this, 0, kSetMipMapTri, _trilinearFilter ? 1.0f : 0.0f);
    FrontEnd::sendValue(this, 0, kSetMipMapBi, _trilinearFilter ? 0.0f : 1.0f);
}

void VideoAdvancedOptionsUseCase::showMipMapping() {
    FrontEnd::sendValue(this, 0, kSetMipMapOff, _mipMappingOff ? 1.0f : 0.0f);
    FrontEnd::sendValue(this, 0, kSetMipMapOn, _mipMappingOff ? 0.0f : 1.0f);
}

// Picking a filter turns mip mapping on as well. mipMappingOff leaves the filter choice alone, so
// turning mip mapping back on keeps the last filter.
void VideoAdvancedOptionsUseCase::filterTrilinear() {
    _trilinearFilter = true;
    showFilter();
    mipMappingOn();
}

void VideoAdvancedOptionsUseCase::filterBilinear() {
    _trilinearFilter = false;
    showFilter();
    mipMappingOn();
}

void VideoAdvancedOptionsUseCase::mipMappingOff() {
    _mipMappingOff = true;
    showMipMapping();
}

void VideoAdvancedOptionsUseCase::mipMappingOn() {
    _mipMappingOff = false;
    showMipMapping();
}

void VideoAdvancedOptionsUseCase::_loadSettings() {
    const VideoSettings* settings = VideoSettings::getSingletonPtr();
    const bool values[] = {settings->detailMaps,  settings->crowds,      settings->shadows,     settings->environmentMaps,
                           settings->glossMaps,   settings->driverAnim,  settings->stagingAnim, settings->pitAnim,
                           settings->raceAnim,    settings->towAnim};
    // options[i] is the row of option() that values[i] belongs to: values[2] is the shadows
    // setting and goes to row 0. Row 5, full-screen anti-aliasing, is left out because its value
    // comes from VideoDisplay below.
    const int options[] = {1, 2, 0, 3, 4, 6, 7, 8, 9, 10};
    for (int i = 0; i < 10; ++i)
        set(option(options[i]), values[i]);
    if (const VykScript::ProfileVideo* video = profileVideo()) {
        // A stored filter other than 1 or 2 leaves the member as it was; _storeSettings then
        // writes one of the two.
        if (video->filter == kFilterTrilinear)
            _trilinearFilter = true;
        else if (video->filter == kFilterBilinear)
            _trilinearFilter = false;
        _mipMappingOff = !video->mipMap;
    }
    showFilter();
    showMipMapping();
    set(option(5), VideoDisplay::get().fullScreenAntiAliasing());
    if (VykUi::Widget* screen = getScreen(0))
        if (auto* slider = dynamic_cast<VykUi::Slider*>(screen->findWidget(kSmokeSlider, false))) {
            // The range goes in before the value so that the value is taken against 0 to 100. A
            // smoke level of 0.5 puts the slider at 50, and _storeSettings turns 50 back into 0.5.
            slider->setRange(100.0f, 0.0f);
            slider->setValue(settings->smokeLevel * 100.0f);
        }
}

void VideoAdvancedOptionsUseCase::_storeSettings() {
    VideoSettings* settings = VideoSettings::getSingletonPtr();
    settings->shadows = _shadows;
    settings->environmentMaps = _environmentMaps;
    settings->glossMaps = _glossMaps;
    settings->detailMaps = _detailMaps;
    settings->crowds = _crowds;
    settings->driverAnim = _driverAnimation;
    settings->stagingAnim = _stagingAnimation;
    settings->pitAnim = _pitAnimation;
    settings->raceAnim = _raceAnimation;
    settings->towAnim = _towAnimation;
    if (VykScript::ProfileVideo* video = profileVideo()) {
        // The member says that mip mapping is off and the profile that it is on, hence the
        // negation here and in _loadSettings.
        video->mipMap = !_mipMappingOff;
        video->filter = _trilinearFilter ? kFilterTrilinear : kFilterBilinear;
    }
    VideoDisplay::get().setFullScreenAntiAliasing(_fullScreenAntiAliasing);
    float smoke = 0.0f;
    if (VykUi::Widget* screen = getScreen(0))
        if (auto* slider = dynamic_cast<VykUi::Slider*>(screen->findWidget(kSmokeSlider, false)))
            smoke = slider->getValue() * 0.01f;
    // Has to come before the particle call below, which passes on settings->smokeLevel as this
    // call leaves it.
    settings->setSmokeLevel(smoke);
    // The smoke emitters that exist take the level at once: it scales how long, large and fast
    // their new particles are, and 0 stops them. Before the first smoke emitter there is no
    // group to set; the tires' smoke still follows the stored level through its smoke factor.
    if (VykParticle::ParticleSubsystem* particles = VykParticle::ParticleSubsystem::findSingletonPtr())
        particles->setGroupIntensity(kSmokeGroup, settings->smokeLevel);
}

void VideoAdvancedOptionsUseCase::_resetToDefaults() {
    VideoSettings::getSingletonPtr()->restoreDefaults();
    _trilinearFilter = false;
    // _loadSettings reads the filter back from the profile, so the profile must change too: with
    // the member alone, a stored trilinear filter would return at once.
    if (VykScript::ProfileVideo* video = profileVideo())
        video->filter = kFilterBilinear;
    _fullScreenAntiAliasing = false;
    // _loadSettings takes anti-aliasing from VideoDisplay and would undo a change made to the
    // member only.
    VideoDisplay::get().setFullScreenAntiAliasing(false);
    _loadSettings();
}

} // namespace VykVORNX
