/*
 * Turns layout buttons into changes of a pending device, mode and two detail levels, and passes
 * these on only when they are applied. The constructor ties each trigger to an event and each
 * event to a method, so handleEvent is the way in from the layout. onStart reads the values in
 * force into the members and into _shown; the step and detail methods change the members and send
 * the new value to the screen. _applySettings compares the members with _shown to decide what has
 * to be done. back() applies before it stops, any other stop applies in onStop, and _applied keeps
 * the two from both doing it.
 */
#include "screens/frontend/video_options_use_case.h"

#include "content/video_settings.h"
#include "files/resources/profile_descriptor.h"
#include "graphics/display_device.h"
#include "input/player/player.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/video_advanced_options_use_case.h"
#include "screens/frontend/video_display.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <tuple>

namespace VykVORNX {

namespace {

constexpr const char* kVideoOptionsLayout = "Data\\Screens\\VideoSettings.sdf";
constexpr const char* kWindowModeText = "Window Mode";
constexpr int kNarrowestMode = 800;  // px

// These numbers are used twice: the constructor registers each under its layout name, and sendText
// and sendValue address the layout by them. A new id needs a row in the domains table as well.
enum VideoOptionsDomains {
    kProviderText = 1, kResolutionText = 2, kSetCarHigh = 4, kSetCarMedium = 5, kSetCarLow = 6, kSetTrackHigh = 8,
    kSetTrackMedium = 9, kSetTrackLow = 10
};

using namespace FrontEndKeys;

// The entry after (or before) the given one, wrapping around; the list must not be empty.
template <class T>
T* stepInList(const std::vector<T*>& list, const T* current, bool forward) {
    const auto found = std::find(list.begin(), list.end(), current);
    // A current entry that is not in the list, such as the null mode of a window, counts as
    // standing on the first entry. With [A, B, C] and null, forward gives B and backward gives C;
    // a list of one gives its only entry both ways.
    if (found == list.end())
        return forward ? (list.size() > 1 ? list[1] : list.front()) : list.back();
    if (forward)
        return std::next(found) == list.end() ? list.front() : *std::next(found);
    return found == list.begin() ? list.back() : *std::prev(found);
}

} // namespace

VideoOptionsUseCase* VideoOptionsUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new VideoOptionsUseCase());
    return s_instance;
}

VideoOptionsUseCase::VideoOptionsUseCase() : UseCase("VideoOptionsUseCase") {
    using M = VideoOptionsUseCase;
    // One row per button: layout trigger, event, method. Each event leads from kShown back to
    // kShown, so the state machine works here as a dispatch table from event to method.
    const std::tuple<const char*, Events, void (M::*)()> triggers[] = {
        {"BACK", kBack, &M::back},
        {"DEFAULT", kDefault, &M::_resetToDefaults},
        {"ADVANCED", kAdvanced, &M::_openAdvanced},
        {"PROVIDER_NEXT", kProviderNext, &M::_nextDevice},
        {"RESOLUTION_NEXT", kResolutionNext, &M::_nextMode},
        {"PROVIDER_BACK", kProviderBack, &M::_previousDevice},
        {"RESOLUTION_BACK", kResolutionBack, &M::_previousMode},
        {"CAR_DETAIL_HIGH", kCarDetailHigh, &M::carHigh},
        {"CAR_DETAIL_MEDIUM", kCarDetailMedium, &M::carMedium},
        {"CAR_DETAIL_LOW", kCarDetailLow, &M::carLow},
        {"TRACK_DETAIL_HIGH", kTrackDetailHigh, &M::trackHigh},
        {"TRACK_DETAIL_MEDIUM", kTrackDetailMedium, &M::trackMedium},
        {"TRACK_DETAIL_LOW", kTrackDetailLow, &M::trackLow}};
    for (const auto& [name, event, action] : triggers) {
        registerTriggerEvent(name, event);
        _stateMachine.addTransition(event, kShown, action, kShown);
    }
    const std::pair<const char*, int> domains[] = {
        {"PROVIDER_STRING", kProviderText},        {"RESOLUTION_STRING", kResolutionText},
        {"SET_CAR_DETAIL_HIGH", kSetCarHigh},       {"SET_CAR_DETAIL_MEDIUM", kSetCarMedium},
        {"SET_CAR_DETAIL_LOW", kSetCarLow},         {"SET_TRACK_DETAIL_HIGH", kSetTrackHigh},
        {"SET_TRACK_DETAIL_MEDIUM", kSetTrackMedium}, {"SET_TRACK_DETAIL_LOW", kSetTrackLow}};
    for (const auto& [name, id] : domains)
        registerDomainEvent(name, id);
    // A layout error is caught here so that getInstance still gets an object; _built then stays
    // false, which onStart looks at. Escape is bound to the same event as the BACK trigger, so
    // both leave through back().
    try {
        FrontEnd::requireScreen(addScreen(0, kVideoOptionsLayout), kVideoOptionsLayout, "VideoOptionsUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

VideoOptionsUseCase::~VideoOptionsUseCase() {
    VideoSettings::releaseSingleton();
    FrontEnd::unregisterScreen(this);
    // From here findInstance returns null and the next getInstance builds a new screen.
    s_instance = nullptr;
}

void VideoOptionsUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
    // Loading on start and not in the constructor makes each visit begin with the values in force,
    // not with choices left in the members.
    _loadSettings();
}

void VideoOptionsUseCase::onStop() {
    // A stop that did not come through back() applies the choices here. The result goes
    // unreported, because a dialog opened now would leave together with this screen.
    if (!_applied)
        _applySettings();
    // Reset for the next start of the same instance, whose stop would otherwise skip applying.
    _applied = false;
    hideAllScreens();
}

// A dialog started while the screen stops would be taken off the stack with it: BACK applies
// first, and only leaves when the display took the mode.
void VideoOptionsUseCase::back() {
    if (!_applySettings()) {
        reportRefusedMode();
        return;
    }
    // Has to be set before stop(), so that onStop finds it and does not apply a second time.
    _applied = true;
    stop();
    reportSaveError();
}

void VideoOptionsUseCase::reportRefusedMode() {
    const std::string mode = _selectedMode != nullptr ? _selectedMode->name : std::string(kWindowModeText);
    ConfirmDialogUseCase::showConfirmDialog("Display", "The display could not be set to " + mode + ".", "", "OK", nullptr,
                                            0, 0);
}

void VideoOptionsUseCase::reportSaveError() {
    if (_saveError.empty())
        return;
    ConfirmDialogUseCase::showFailure("SAVE ERROR", "The video settings were not saved", _saveError);
    // An apply that finds nothing changed returns before it touches _saveError, so without this
    // the old message would come up again.
    _saveError.clear();
}

void VideoOptionsUseCase::onResume(UseCase*) {
    // Only shows the screen again. The pending choices stay as they were, while _loadSettings
    // would replace them with the values in force.
    showScreen(0);
}

void VideoOptionsUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

int VideoOptionsUseCase::levelOf(const std::string& text) {
    const int level = VideoSettings::detailLevelOf(text);
    return level == 0 ? 3 : level;
}

std::string VideoOptionsUseCase::textOf(int level) {
    switch (level) {
    case 1: return "Low";
    case 2: return "Medium";
    case 3: return "High";
    case 4: return "Ultra";
    default: return "";
    }
}

// The three values behave like a radio group: 1.0 for the chosen level, 0.0 for the others. Level
// 4 sends 0.0 to all three, but is kept in the member and written back as "Ultra" if something
// else is changed and applied.
void VideoOptionsUseCase::_setCarDetail(int level) {
    _carDetailLevel = level;
    FrontEnd::sendValue(this, 0, kSetCarLow, level == 1 ? 1.0f : 0.0f);
    FrontEnd::sendValue(this, 0, kSetCarMedium, level == 2 ? 1.0f : 0.0f);
    FrontEnd::sendValue(this, 0, kSetCarHigh, level == 3 ? 1.0f : 0.0f);
}

void VideoOptionsUseCase::_setTrackDetail(int level) {
    // Still pending: the video settings get the level in _applySettings.
    _trackDetailLevel = level;
    FrontEnd::sendValue(this, 0, kSetTrackLow, level == 1 ? 1.0f : 0.0f);
    FrontEnd::sendValue(this, 0, kSetTrackMedium, level == 2 ? 1.0f : 0.0f);
    FrontEnd::sendValue(this, 0, kSetTrackHigh, level == 3 ? 1.0f : 0.0f);
}

void VideoOptionsUseCase::showDevice() {
    FrontEnd::sendText(this, 0, kProviderText, _currentDevice != nullptr ? _currentDevice->description : std::string());
}

void VideoOptionsUseCase::showMode() {
    FrontEnd::sendText(this, 0, kResolutionText, _selectedMode != nullptr ? _selectedMode->name : kWindowModeText);
}

void VideoOptionsUseCase::_loadSettings() {
    const VideoSettings* settings = VideoSettings::getSingletonPtr();
    _setTrackDetail(levelOf(settings->getTrackDetail()));
    _setCarDetail(levelOf(settings->getCarDetail()));
    VideoDisplay& display = VideoDisplay::get();
    _displayDevices = display.devices();
    // The device must be known before _refreshModes, which builds the mode list from it.
    _currentDevice = display.currentDevice();
    showDevice();
    _refreshModes();
    // Comes last because _refreshModes may have picked a mode itself. A full-screen player whose
    // mode is not listed sees the first entry, and that has to count as unchanged, or merely
    // leaving would switch the display.
    _shown = {_selectedMode, _trackDetailLevel, _carDetailLevel};
}

void VideoOptionsUseCase::_refreshModes() {
    _displayModes.clear();
    // Cleared with the list, so that no mode of the device shown before stays selected.
    _selectedMode = nullptr;
    // Modes are filtered by width alone: 800 pixels is kept, 640 is left out.
    if (_currentDevice != nullptr)
        for (VykGraphics::DisplayMode* mode : _currentDevice->modes)
            if (mode->width >= kNarrowestMode)
                _displayModes.push_back(mode);
    VideoDisplay& display = VideoDisplay::get();
    const bool windowed = display.isWindowed();
    // Only the device in use can have a current mode. For another one a match by name would
    // present a mode that the display is not in.
    if (_currentDevice != nullptr && _currentDevice == display.currentDevice()) {
        VykGraphics::DisplayMode current = windowed ? display.windowMode() : display.fullScreenMode();
        // The loop compares names, not pointers, so the copy's name has to be up to date first. If
        // several modes share the name, the last one is selected.
        current.updateName();
        for (VykGraphics::DisplayMode* mode : _displayModes)
            if (mode->name == current.name)
                _selectedMode = mode;
    }
    // In full screen some listed mode has to be selected, so the first one stands in. A window
    // that matches no entry stays null and is shown as "Window Mode".
    if (_selectedMode == nullptr && !windowed && !_displayModes.empty())
        _selectedMode = _displayModes.front();
    showMode();
}

void VideoOptionsUseCase::changeDevice(VykGraphics::DisplayDevice* device) {
    // Stepping through a list of one device returns the same device; leaving early then keeps the
    // mode the player has chosen.
    if (device == _currentDevice)
        return;
    _currentDevice = device;
    showDevice();
    _refreshModes();
}

void VideoOptionsUseCase::_nextDevice() {
    if (!_displayDevices.empty())
        changeDevice(stepInList(_displayDevices, _currentDevice, true));
}

void VideoOptionsUseCase::_previousDevice() {
    if (!_displayDevices.empty())
        changeDevice(stepInList(_displayDevices, _currentDevice, false));
}

void VideoOptionsUseCase::_nextMode() {
    if (!_displayModes.empty())
        _selectedMode = stepInList(_displayModes, _selectedMode, true);
    showMode();
}

void VideoOptionsUseCase::_previousMode() {
    if (!_displayModes.empty())
        _selectedMode = stepInList(_displayModes, _selectedMode, false);
    showMode();
}

bool VideoOptionsUseCase::switchDisplay(const VykGraphics::DisplayMode& mode) {
    VideoDisplay& display = VideoDisplay::get();
    // Copied by value before the switch, because afterwards the display may report the new mode
    // and the way back would be lost.
    const VykGraphics::DisplayMode previous = display.isWindowed() ? display.windowMode() : display.fullScreenMode();
    bool switched = false;
    try {
        switched = display.setDisplayMode(mode);
    } catch (const VykError::Error&) {
        // An exception and a false result count the same: both lead to setting the previous mode
        // again.
        switched = false;
    }
    if (switched)
        return true;
    try {
        display.setDisplayMode(previous);
    } catch (const VykError::Error&) {
        // The previous mode is what the display showed; if even that fails there is nothing
        // better to go back to.
    }
    return false;
}

bool VideoOptionsUseCase::_applySettings() {
    // A window the size of a listed mode shows that (full-screen) mode: applied unchanged, it
    // put a windowed player in full screen and wrote "FULL" into the profile.
    const bool modeChosen = _selectedMode != _shown.mode;
    const bool detailChosen = _trackDetailLevel != _shown.trackDetail || _carDetailLevel != _shown.carDetail;
    // Returning true for unchanged choices lets BACK leave without a display switch or a profile
    // write.
    if (!modeChosen && !detailChosen)
        return true;
    bool displayed = true;
    Player* player = Player::getSingletonPtr();
    // Without a player the display and the detail levels are still set; only the profile part and
    // the save are left out.
    VykResource::ProfileDescriptor* profile = player != nullptr ? player->getProfile() : nullptr;
    // A null selection stands for a window of some unlisted size, so there is no mode to switch to
    // and the display stays as it is.
    if (_selectedMode != nullptr && modeChosen) {
        // Works on a copy, so the device's listed mode is not changed. A depth of 32 is kept and
        // any other becomes 16, so 24 gives 16.
        VykGraphics::DisplayMode mode(_selectedMode->width, _selectedMode->height, _selectedMode->bitDepth == 32 ? 32 : 16,
                                      _selectedMode->fullScreen, _selectedMode->device, true);
        mode.updateName();
        displayed = switchDisplay(mode);
        if (displayed && profile != nullptr) {
            VykScript::ProfileVideo& video = profile->getProfileData().video;
            // Both stored sizes follow the new mode: 1024 by 768 at 32 bits is written to
            // fullScreen and to window alike.
            for (VykScript::ProfileResolution* size : {&video.fullScreen, &video.window}) {
                size->width = float(mode.width);
                size->height = float(mode.height);
                size->bpp = float(mode.bitDepth);
            }
            video.mode = mode.fullScreen ? "FULL" : "WINDOWED";
            video.device = mode.device != nullptr ? mode.device->identifier : std::string();
            video.wBuffer = true;
            player->setFullScreen(mode.fullScreen);
            player->setFullScreenMode(mode);
            // The player's windowed mode is the same size with fullScreen off; a second copy keeps
            // mode itself as it was applied.
            VykGraphics::DisplayMode window = mode;
            window.fullScreen = false;
            player->setWindowedMode(window);
        }
    }
    // Reached after a refused mode too, since the refusal concerns the display and not the detail
    // levels.
    VideoSettings* settings = VideoSettings::getSingletonPtr();
    settings->setTrackDetailAndApply(textOf(_trackDetailLevel));
    settings->setCarDetailAndApply(textOf(_carDetailLevel));
    // Cleared before saving, so that the text can only come from this apply.
    _saveError.clear();
    if (player != nullptr && !player->saveAll())
        _saveError = player->getSaveError();
    // After a refusal _shown keeps the old mode, so the next BACK still sees the selection as a
    // change and tries it again.
    if (displayed)
        _shown = {_selectedMode, _trackDetailLevel, _carDetailLevel};
    return displayed;
}

void VideoOptionsUseCase::_resetToDefaults() {
    if (!_displayDevices.empty())
        changeDevice(_displayDevices.front());
    // Read after changeDevice, which may have rebuilt the list for another device.
    VykGraphics::DisplayMode* first = _displayModes.empty() ? nullptr : _displayModes.front();
    // changeDevice does nothing when the first device is already current, and in a window it can
    // leave the selection null, so the first mode is set explicitly.
    if (first != _selectedMode) {
        _selectedMode = first;
        showMode();
    }
    _setCarDetail(2);
    _setTrackDetail(2);
    const bool displayed = _applySettings();
    // Reads back what is in force, so that after a refusal the screen and _shown return to the
    // mode the display kept.
    _loadSettings();
    if (!displayed)
        reportRefusedMode();
    else
        reportSaveError();
}

void VideoOptionsUseCase::_openAdvanced() {
    // Hidden, not stopped: the pending choices are not applied yet, and onResume shows the screen
    // again.
    hideAllScreens();
    VideoAdvancedOptionsUseCase::getInstance()->start();
}

} // namespace VykVORNX
