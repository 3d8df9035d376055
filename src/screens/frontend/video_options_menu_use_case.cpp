/*
 * Runs the video options menu as a state machine: a trigger name maps to an event, the event calls
 * one action, and the action changes a member and then calls a show method. For the settings kept
 * in the player's profile, that show method both writes the member to the profile and sends its
 * text to the screen. The members therefore have to be loaded before the first show, as onStart
 * and _resetToDefaults do. The mode list depends on the current device and is rebuilt by
 * _refreshModes. A chosen resolution reaches the display only through the player, when settings
 * are applied or reset.
 */
#include "screens/frontend/video_options_menu_use_case.h"

#include "files/resources/profile_descriptor.h"
#include "graphics/display_device.h"
#include "graphics/qm_resources.h"
#include "input/player/player.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/video_display.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace VykVORNX {

namespace {

constexpr const char* kVideoOptionsMenuLayout = "Data\\Screens\\VideoOptions.sdf";
constexpr const char* kMenuDefaultsProfile = "userdata\\settings.cfg";
// Both limits must hold for a mode to be listed: 640 x 480 is kept, while 1024 x 400 is dropped
// for its height.
constexpr int kSmallestWidth = 640;
constexpr int kSmallestHeight = 480;
// The ids run on without a gap from 2 to 12, and the constructor computes them by adding an index
// to the first. A new entry has to take the same place here and in the constructor's list of
// names.
enum VideoMenuDomains {
    kSelectedResolution = 2, kSelectedDevice, kSelectedViewDistance, kSelectedMipMap, kSelectedEnvironmentMap,
    kSelectedCarShadows, kSelectedParticles, kSelectedSkidMarks, kSelectedMultiTextures, kSelectedTextureRes,
    kScreenMode
};

using namespace FrontEndKeys;

// Looks the profile up anew on each call and gives null when there is no player or the player has
// no profile, so callers test the result before each use. The pointer refers to data inside the
// profile descriptor, and the caller does not own it.
VykScript::ProfileData* playerProfile() {
    Player* player = Player::getSingletonPtr();
    VykResource::ProfileDescriptor* profile = player != nullptr ? player->getProfile() : nullptr;
    return profile != nullptr ? &profile->getProfileData() : nullptr;
}

const char* onOff(bool on) { return on ? "On" : "Off"; }

// The texture-quality sub-folder a texture resolution starts the scene loads from: Low the
// lowest ("TGAs\Low"), Medium, High, and anything else the best ("TGAs\Ultra").
int textureFolderIndexOf(int textureDetail) {
    // The two scales run in opposite directions: the stored detail rises with quality while the
    // folder index falls. Low is 0 and gives folder 3, High is 2 and gives folder 1. The menu
    // itself steps only through 0, 1 and 2, so folder 0 is reached only by another value already
    // stored in a profile.
    switch (textureDetail) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 1;
    default: return 0;
    }
}

} // namespace

// Creates the screen on first use and hands back the same one until it is destroyed. The
// destructor clears the pointer, so a later call builds and registers a new screen.
VideoOptionsMenuUseCase* VideoOptionsMenuUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new VideoOptionsMenuUseCase());
    return s_instance;
}

VideoOptionsMenuUseCase::VideoOptionsMenuUseCase() : UseCase("VideoOptions") {
    using V = VideoOptionsMenuUseCase;
    // One row ties a trigger name to its event and its action. The on/off settings have only two
    // values, so their NEXT and PREV rows share one flip method.
    const std::tuple<const char*, Events, void (V::*)()> triggers[] = {
        {"BACK", kBack, &V::back},
        {"NEXT_RESOLUTION", kNextResolution, &V::_nextMode},
        {"PREV_RESOLUTION", kPreviousResolution, &V::_previousMode},
        {"NEXT_DEVICE", kNextDevice, &V::_nextDevice},
        {"PREV_DEVICE", kPreviousDevice, &V::_previousDevice},
        {"NEXT_VIEW_DISTANCE", kNextViewDistance, &V::nextViewDistance},
        {"PREV_VIEW_DISTANCE", kPreviousViewDistance, &V::previousViewDistance},
        {"NEXT_MIPMAP", kNextMipMap, &V::nextMipMap},
        {"PREV_MIPMAP", kPreviousMipMap, &V::previousMipMap},
        {"NEXT_ENVIRONMENT_MAP", kNextEnvironmentMap, &V::flipEnvironmentMap},
        {"PREV_ENVIRONMENT_MAP", kPreviousEnvironmentMap, &V::flipEnvironmentMap},
        {"NEXT_CAR_SHADOWS", kNextCarShadows, &V::flipCarShadows},
        {"PREV_CAR_SHADOWS", kPreviousCarShadows, &V::flipCarShadows},
        {"NEXT_PARTICLES", kNextParticles, &V::flipParticles},
        {"PREV_PARTICLES", kPreviousParticles, &V::flipParticles},
        {"NEXT_SKID_MARKS", kNextSkidMarks, &V::flipSkidMarks},
        {"PREV_SKID_MARKS", kPreviousSkidMarks, &V::flipSkidMarks},
        {"NEXT_MULTI_TEXTURES", kNextMultiTextures, &V::flipMultiTextures},
        {"PREV_MULTI_TEXTURES", kPreviousMultiTextures, &V::flipMultiTextures},
        {"NEXT_TEXTURE_RES", kNextTextureRes, &V::nextTextureRes},
        {"PREV_TEXTURE_RES", kPreviousTextureRes, &V::previousTextureRes},
        {"APPLY_SETTINGS", kApplySettings, &V::_applySettings},
        {"RESET_DEFAULT", kResetDefault, &V::_resetToDefaults}};
    for (const auto& [name, event, action] : triggers) {
        registerTriggerEvent(name, event);
        // These transitions leave from kOpen alone. BACK is the one that moves to kStopped; the
        // others stay in kOpen so that the menu goes on taking input.
        _stateMachine.addTransition(event, kOpen, action, event == kBack ? kStopped : kOpen);
    }
    // Starting is possible only from kStopped, which is why BACK has to lead there: without it a
    // second start would find no transition to kOpen.
    _stateMachine.addTransition(kStart, kStopped, nullptr, kOpen);
    const char* domains[] = {"SET_SELECTED_RESOLUTION",    "SET_SELECTED_DEVICE",        "SET_SELECTED_VIEW_DISTANCE",
                             "SET_SELECTED_MIPMAP",        "SET_SELECTED_ENVIRONMENT_MAP", "SET_SELECTED_CAR_SHADOWS",
                             "SET_SELECTED_PARTICLES",     "SET_SELECTED_SKID_MARKS",    "SET_SELECTED_MULTI_TEXTURES",
                             "SET_SELECTED_TEXTURE_RES",   "SET_SCREEN_MODE"};
    // The count must match the number of names above, and their order must match the domain ids:
    // index 0 registers id 2 and index 10 registers id 12, kScreenMode.
    for (int i = 0; i < 11; ++i)
        registerDomainEvent(domains[i], kSelectedResolution + i);
    // The device list is read once, here. _currentDevice is an index into this list, and the modes
    // are read from the devices it points to.
    _displayDevices = VideoDisplay::get().devices();
}

VideoOptionsMenuUseCase::~VideoOptionsMenuUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

const VykGraphics::DisplayMode* VideoOptionsMenuUseCase::getSelectedMode() const {
    // The index is checked at both ends because -1 stands for no selection. Callers get null in
    // that case and must handle it. The mode is not owned here.
    return _selectedMode >= 0 && _selectedMode < int(_displayModes.size()) ? _displayModes[std::size_t(_selectedMode)]
                                                                             : nullptr;
}

void VideoOptionsMenuUseCase::send(int id, const std::string& text, int screen) {
    FrontEnd::sendText(this, screen, id, text);
}

void VideoOptionsMenuUseCase::onStart() {
    // Loading comes before the show calls below because those write the members back to the
    // profile. Shown first, the members' initial values would overwrite the player's stored
    // settings. Without a profile the members keep the values they have.
    if (const VykScript::ProfileData* profile = playerProfile()) {
        _textureFilter = profile->video.filter;
        _environmentMap = profile->options.enviroMap;
        _carShadows = profile->options.shadows;
        _particles = profile->options.particles;
        _skidMarks = profile->options.skidMarks;
        _textureDetail = profile->options.textureDetail;
        _viewDistanceIndex = viewDistanceIndex(profile->options.viewDistance);
    }
    try {
        // The Escape key is bound to kBack, the same event the BACK trigger sends, so both leave
        // the menu in the same way.
        FrontEnd::requireScreen(addScreen(0, kVideoOptionsMenuLayout), kVideoOptionsMenuLayout, "VideoOptionsMenuUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
    } catch (const VykError::Error&) {
        setDone(true);
    }
    _stateMachine.event(kStart, this);
    // A current device that is not in the list falls back to index 0. With an empty list that
    // index is out of range too, which is why _refreshModes and showDevice check it again. The
    // index must be set before _refreshModes, which reads the modes of that device.
    const auto current = std::find(_displayDevices.begin(), _displayDevices.end(), VideoDisplay::get().currentDevice());
    _currentDevice = current == _displayDevices.end() ? 0 : int(current - _displayDevices.begin());
    _refreshModes();
    showScreen(0);
    showModeAndScreenMode();
    showDevice();
    _showCarShadows();
    _showEnvironmentMap();
    // Showing the view distance also stores it, so opening the menu rounds a value that lies
    // between two steps: a stored 1.3 becomes step 3 and is written back as 1.2.
    _showViewDistance();
    _showSkidMarks();
    _showTextureFilter();
    _showParticles();
    _showTextureDetail();
}

void VideoOptionsMenuUseCase::onStop() {
    removeAllScreens();
}

void VideoOptionsMenuUseCase::onResume(UseCase*) {
    _stateMachine.event(kResume, this);
}

void VideoOptionsMenuUseCase::handleEvent(int id) {
    // The triggers were registered with the Events numbers, so the id can be passed on as an event
    // unchanged.
    _stateMachine.event(static_cast<Events>(id), this);
}

void VideoOptionsMenuUseCase::back() {
    stop();
}

// The target is the selected size, else the display's full-screen mode; a list without it (or
// an empty one) selects nothing rather than a place past its end.
void VideoOptionsMenuUseCase::_refreshModes() {
    // The target is a copy made before the list is cleared, because getSelectedMode() finds the
    // selection through that list and its index.
    VykGraphics::DisplayMode target;
    if (const VykGraphics::DisplayMode* selected = getSelectedMode())
        target = *selected;
    else
        target = VideoDisplay::get().fullScreenMode();
    _displayModes.clear();
    _selectedMode = -1;
    if (_currentDevice < 0 || _currentDevice >= int(_displayDevices.size()))
        return;
    // Only pointers are collected; the modes stay with the device. The list keeps the device's
    // order, which is also the order in which next and previous step through it.
    for (VykGraphics::DisplayMode* mode : _displayDevices[std::size_t(_currentDevice)]->modes)
        if (mode->width >= kSmallestWidth && mode->height >= kSmallestHeight)
            _displayModes.push_back(mode);
    for (std::size_t i = 0; i < _displayModes.size(); ++i) {
        const VykGraphics::DisplayMode& mode = *_displayModes[i];
        // Size and bit depth must all agree, so the same width and height at another depth is no
        // match. If several modes agree, the first one is selected.
        if (mode.width == target.width && mode.height == target.height && mode.bitDepth == target.bitDepth) {
            _selectedMode = int(i);
            break;
        }
    }
}

void VideoOptionsMenuUseCase::showModeAndScreenMode() {
    // With no selection both texts describe a window. A selected mode shows its own name, and its
    // fullScreen flag decides the second text.
    const VykGraphics::DisplayMode* mode = getSelectedMode();
    send(kSelectedResolution, mode != nullptr ? mode->name : "Window Mode");
    send(kScreenMode, mode != nullptr && mode->fullScreen ? "Mode: Full Screen" : "Mode: Windowed");
}

void VideoOptionsMenuUseCase::showDevice() {
    send(kSelectedDevice, _currentDevice >= 0 && _currentDevice < int(_displayDevices.size())
                              ? _displayDevices[std::size_t(_currentDevice)]->description
                              : std::string());
}

void VideoOptionsMenuUseCase::_nextMode() {
    if (_displayModes.empty())
        return showModeAndScreenMode();
    // Wraps at the end, and no selection counts as standing before the first mode: with five
    // modes, 4 goes to 0 and -1 goes to 0 as well.
    _selectedMode = _selectedMode < 0 || _selectedMode + 1 >= int(_displayModes.size()) ? 0 : _selectedMode + 1;
    showModeAndScreenMode();
}

void VideoOptionsMenuUseCase::_previousMode() {
    if (_displayModes.empty())
        return showModeAndScreenMode();
    // Wraps at the start: with five modes, both 0 and -1 go to 4, the last one.
    _selectedMode = _selectedMode <= 0 ? int(_displayModes.size()) - 1 : _selectedMode - 1;
    showModeAndScreenMode();
}

void VideoOptionsMenuUseCase::_nextDevice() {
    if (_displayDevices.empty())
        return;
    _currentDevice = _currentDevice + 1 >= int(_displayDevices.size()) ? 0 : _currentDevice + 1;
    // The new device's list is searched for the size selected so far, so a choice of 1024 x 768
    // survives the change if the new device offers it at the same bit depth. Otherwise nothing is
    // selected, and the next rebuild looks for the display's full-screen mode instead.
    _refreshModes();
    showDevice();
}

void VideoOptionsMenuUseCase::_previousDevice() {
    if (_displayDevices.empty())
        return;
    _currentDevice = _currentDevice <= 0 ? int(_displayDevices.size()) - 1 : _currentDevice - 1;
    _refreshModes();
    showDevice();
}

// A stored step lies a rounding error below or above its exact value (1.4 gives 3.9999998 steps
// in single precision): counted down, every visit and every reset would move the view distance a
// step shorter. Values between the steps go down to the step below (1.3 gives 3).
int VideoOptionsMenuUseCase::viewDistanceIndex(float viewDistance) {
    constexpr float kRounding = 1e-3f;  // of a step
    // A value that is not finite has to be caught first: clamp would let a NaN through, and
    // converting it to int is undefined. Infinity is also taken as the minimum, so it gives step
    // 0, whereas a large finite value such as 9.0 is clamped to 2.6 and gives step 10.
    const float v = std::isfinite(viewDistance) ? std::clamp(viewDistance, _viewDistanceMin, _viewDistanceMax)
                                                : _viewDistanceMin;
    return std::clamp(int(std::floor((v - _viewDistanceMin) / _viewDistanceStep + kRounding)), 0, 10);
}

void VideoOptionsMenuUseCase::nextViewDistance() {
    // Stops at the last step instead of wrapping, as the texture filter does at its ends.
    _viewDistanceIndex = std::min(_viewDistanceIndex + 1, 10);
    _showViewDistance();
}

void VideoOptionsMenuUseCase::previousViewDistance() {
    _viewDistanceIndex = std::max(_viewDistanceIndex - 1, 0);
    _showViewDistance();
}

void VideoOptionsMenuUseCase::nextMipMap() {
    _textureFilter = std::min(_textureFilter + 1, 2);
    _showTextureFilter();
}

void VideoOptionsMenuUseCase::previousMipMap() {
    if (_textureFilter != 0)
        --_textureFilter;
    _showTextureFilter();
}

void VideoOptionsMenuUseCase::flipEnvironmentMap() {
    _environmentMap = !_environmentMap;
    _showEnvironmentMap();
}

void VideoOptionsMenuUseCase::flipCarShadows() {
    _carShadows = !_carShadows;
    _showCarShadows();
}

void VideoOptionsMenuUseCase::flipParticles() {
    _particles = !_particles;
    _showParticles();
}

void VideoOptionsMenuUseCase::flipSkidMarks() {
    _skidMarks = !_skidMarks;
    _showSkidMarks();
}

void VideoOptionsMenuUseCase::flipMultiTextures() {
    _multiTextures = !_multiTextures;
    _showMultiTextures();
}

void VideoOptionsMenuUseCase::nextTextureRes() {
    // Steps in a circle, 0 to 1 to 2 and back to 0, unlike the filter and the view distance. A
    // value outside these three starts over at 0.
    _textureDetail = _textureDetail == 0 ? 1 : _textureDetail == 1 ? 2 : 0;
    _showTextureDetail();
}

void VideoOptionsMenuUseCase::previousTextureRes() {
    // The same circle backwards: 0 to 2, 2 to 1, 1 to 0.
    _textureDetail = _textureDetail == 0 ? 2 : _textureDetail == 2 ? 1 : 0;
    _showTextureDetail();
}

void VideoOptionsMenuUseCase::_showViewDistance() {
    // The reverse of viewDistanceIndex: step 4 is stored as 4 x 0.2 + 0.6 = 1.4, and reading that
    // back has to give step 4 again.
    if (VykScript::ProfileData* profile = playerProfile())
        profile->options.viewDistance = float(_viewDistanceIndex) * _viewDistanceStep + _viewDistanceMin;
    send(kSelectedViewDistance, std::to_string(_viewDistanceIndex));
}

void VideoOptionsMenuUseCase::_showTextureFilter() {
    if (VykScript::ProfileData* profile = playerProfile())
        profile->video.filter = _textureFilter;
    send(kSelectedMipMap, _textureFilter == 1 ? "Bilinear" : _textureFilter == 2 ? "Trilinear" : "None");
}

void VideoOptionsMenuUseCase::_showEnvironmentMap() {
    if (VykScript::ProfileData* profile = playerProfile())
        profile->options.enviroMap = _environmentMap;
    send(kSelectedEnvironmentMap, onOff(_environmentMap));
}

void VideoOptionsMenuUseCase::_showCarShadows() {
    if (VykScript::ProfileData* profile = playerProfile())
        profile->options.shadows = _carShadows;
    send(kSelectedCarShadows, onOff(_carShadows));
}

void VideoOptionsMenuUseCase::_showParticles() {
    if (VykScript::ProfileData* profile = playerProfile())
        profile->options.particles = _particles;
    send(kSelectedParticles, onOff(_particles));
}

void VideoOptionsMenuUseCase::_showSkidMarks() {
    if (VykScript::ProfileData* profile = playerProfile())
        profile->options.skidMarks = _skidMarks;
    send(kSelectedSkidMarks, onOff(_skidMarks));
}

void VideoOptionsMenuUseCase::_showMultiTextures() {
    send(kSelectedMultiTextures, onOff(_multiTextures));
}

void VideoOptionsMenuUseCase::_showTextureDetail() {
    if (VykScript::ProfileData* profile = playerProfile())
        profile->options.textureDetail = _textureDetail;
    // Scene files loaded from now on take their textures from that resolution's folder; what is
    // loaded already keeps its textures.
    VykQm::setSceneSubfolderIndex(textureFolderIndexOf(_textureDetail));
    send(kSelectedTextureRes, _textureDetail == 1 ? "Medium" : _textureDetail == 2 ? "High" : "Low", kFrontScreen);
}

void VideoOptionsMenuUseCase::_applySettings() {
    Player* player = Player::getSingletonPtr();
    const VykGraphics::DisplayMode* mode = getSelectedMode();
    // While no mode is selected there is nothing to apply, so the display and the stored device
    // both stay unchanged.
    if (player == nullptr || mode == nullptr)
        return;
    // The player must be given the mode before applyDisplayMode() is called.
    player->setFullScreenMode(*mode);
    if (VykScript::ProfileData* profile = playerProfile())
        profile->video.device = mode->device != nullptr ? mode->device->identifier : std::string();
    player->applyDisplayMode();
}

void VideoOptionsMenuUseCase::_resetToDefaults() {
    VykResource::ProfileDescriptor* defaults = VykResource::ProfileDescriptor::acquireProfile(kMenuDefaultsProfile);
    if (defaults == nullptr)
        return;  // no defaults profile: everything stays as it is
    // The values are copied so that the profile can be released at once; nothing below reads
    // through the descriptor again. Each successful acquire is paired with this one release.
    const VykScript::ProfileData values = defaults->getProfileData();
    defaults->release();
    VykGraphics::DisplayDevice* device = VideoDisplay::get().currentDevice();
    // Builds a mode from a stored size instead of searching the device's list, so it needs no
    // matching entry there. The name is updated once the size is set.
    const auto mode = [&](const VykScript::ProfileResolution& size, bool fullScreen) {
        VykGraphics::DisplayMode built(int(size.width), int(size.height), int(size.bpp), fullScreen, device, true);
        built.updateName();
        return built;
    };
    if (Player* player = Player::getSingletonPtr()) {
        // Both the full-screen and the windowed mode are handed over first, so a single apply
        // covers them.
        player->setFullScreenMode(mode(values.video.fullScreen, true));
        player->setWindowedMode(mode(values.video.window, false));
        player->applyDisplayMode();
    }
    // Dropping the selection makes _refreshModes look for the display's full-screen mode;
    // otherwise it would look for the size chosen before the reset. This has to follow the apply
    // above, so that the display is asked afterwards.
    _selectedMode = -1;
    const auto current = std::find(_displayDevices.begin(), _displayDevices.end(), device);
    _currentDevice = current == _displayDevices.end() ? 0 : int(current - _displayDevices.begin());
    _refreshModes();
    // As in onStart, the members are set before the show calls, which here carry the defaults into
    // the player's own profile and onto the screen.
    _viewDistanceIndex = viewDistanceIndex(values.options.viewDistance);
    _textureFilter = values.video.filter;
    _environmentMap = values.options.enviroMap;
    _carShadows = values.options.shadows;
    _particles = values.options.particles;
    _skidMarks = values.options.skidMarks;
    _textureDetail = values.options.textureDetail;
    showModeAndScreenMode();
    showDevice();
    _showCarShadows();
    _showEnvironmentMap();
    _showViewDistance();
    _showSkidMarks();
    _showTextureFilter();
    _showParticles();
    _showTextureDetail();
}

} // namespace VykVORNX
