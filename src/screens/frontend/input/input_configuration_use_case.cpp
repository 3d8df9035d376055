/*
 * Lets the player bind physical inputs to the virtual car and camera devices and tune the car's
 * response curves, over three pages and two capture states run by one state machine. Triggers
 * reach handleEvent, which notes the control in use and feeds the machine; tick runs the state's
 * action, which refreshes the page or reads captured device events. Binding and curve changes go
 * into the live virtual devices and into _vidMappings, the copy that onStop hands to the player
 * for saving. Mappers, devices and mappings must be set before the start, since onStart binds and
 * labels from them.
 */
#include "screens/frontend/input/input_configuration_use_case.h"

#include "content/game_settings.h"
#include "core/error.h"
#include "input/devices/device_event_demultiplexor.h"
#include "input/devices/input_channel_descriptor.h"
#include "input/devices/input_device.h"
#include "input/devices/input_subsystem.h"
#include "input/devices/vid_mapper.h"
#include "input/devices/virtual_input_channel.h"
#include "input/devices/virtual_input_device.h"
#include "input/player/player.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <cmath>

namespace VykInput {

namespace {

constexpr const char* kScreensFolder = "Data\\Screens\\";
constexpr const char* kClassName = "InputConfigurationUseCase";

// Channels of the car device that the calibration page works on.
constexpr int kAcceleratorChannel = 0;
constexpr int kBrakeChannel = 1;
constexpr int kSteeringChannel = 2;
// Keys into _inputDevices and _vidMappings. A mapper with another device key, as a plain
// navigation button may have, gets no binding text or value on the pages.
constexpr int kCarDevice = 1;
constexpr int kCameraDevice = 2;

// Domain ids: the screen's own indicators, and the ids the mapper table gives the BACK mapper's
// stop name and the steering mappers' texts and values.
enum InputConfigurationDomains {
    kThrottleIndicator = 121, kBrakeIndicator = 122, kSteeringIndicator0 = 123, kSteeringIndicator1 = 124,
    kThrottleThreshold = 125, kBrakeThreshold = 126, kSteeringDeadband = 127, kSteeringScale = 128,
    kForceFeedback = 129
};
constexpr int kNoConfigurationStop = 3;
// These four ids must agree with the steering entries of the table given to setInputMappers,
// because the display code recognises a steering mapper by its text id alone.
constexpr int kLeftSteeringText = 4;
constexpr int kLeftSteeringValue = 5;
constexpr int kRightSteeringText = 7;
constexpr int kRightSteeringValue = 8;

constexpr float kCaptureFraction = 0.25f;

// A steering mapper's partner: the other direction's text.
int partnerTextId(int textId) {
    if (textId == kLeftSteeringText)
        return kRightSteeringText;
    if (textId == kRightSteeringText)
        return kLeftSteeringText;
    // Other ids follow the spacing of the steering pair, 4 and 7: the partner lies three higher.
    return textId + 3;
}

using namespace VykVORNX::FrontEndKeys;

} // namespace

InputConfigurationUseCase* InputConfigurationUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = VykVORNX::FrontEnd::registerScreen(
            new InputConfigurationUseCase("ControllerSettings.sdf", "CameraControls.sdf", "DeviceCalibration.sdf"));
    return s_instance;
}

InputConfigurationUseCase::InputConfigurationUseCase(std::string controllerSettings, std::string cameraControls,
                                                     std::string deviceCalibration)
    : UseCase("InputConfigurationUseCase"), _controllerSettingsLayout(std::move(controllerSettings)),
      _cameraControlsLayout(std::move(cameraControls)), _deviceCalibrationLayout(std::move(deviceCalibration)) {
    // startCollecting hands the address of a list's events to its device, so these elements must
    // not move while a capture runs. The container is filled here and not resized afterwards.
    if (InputSubsystem* input = InputSubsystem::getSingletonPtr())
        for (const auto& device : input->getDevices())
            _deviceEventLists.push_back(EventList{device.get(), {}, 0});
    _thresholdChecker.threshold = kCaptureFraction;

    using U = InputConfigurationUseCase;
    auto& m = _stateMachine;
    // There are two capture states with the same actions, so that the end of a capture, done or
    // cancelled, leads back to the page it was started from.
    m.addTransition(kIcStart, kIcBeforeStart, nullptr, kIcControllerPage);
    m.addTransition(kIcBack, kIcControllerPage, &U::back, kIcBeforeStart);
    m.addTransition(kIcBack, kIcCameraPage, &U::_showControllerSettings, kIcControllerPage);
    m.addTransition(kIcBack, kIcCalibrationPage, &U::_showControllerSettings, kIcControllerPage);
    m.addTransition(kIcBack, kIcCaptureFromControllers, &U::_cancelCapture, kIcControllerPage);
    m.addTransition(kIcBack, kIcCaptureFromCameras, &U::_cancelCapture, kIcCameraPage);
    m.addTransition(kIcDefault, kIcControllerPage, &U::_restoreDefaultMappings, kIcControllerPage);
    m.addTransition(kIcDefault, kIcCameraPage, &U::_restoreDefaultMappings, kIcCameraPage);
    m.addTransition(kIcDefault, kIcCalibrationPage, &U::_restoreCalibrationDefaults, kIcCalibrationPage);
    m.addTransition(kIcCameraControls, kIcControllerPage, &U::_showCameraControls, kIcCameraPage);
    m.addTransition(kIcDeviceCalibration, kIcControllerPage, &U::_showDeviceCalibration, kIcCalibrationPage);
    m.addTransition(kIcCapture, kIcControllerPage, &U::_startCapture, kIcCaptureFromControllers);
    m.addTransition(kIcCapture, kIcCameraPage, &U::_startCapture, kIcCaptureFromCameras);
    m.addTransition(kIcCaptureDone, kIcCaptureFromControllers, &U::_finishCapture, kIcControllerPage);
    m.addTransition(kIcCaptureDone, kIcCaptureFromCameras, &U::_finishCapture, kIcCameraPage);
    m.addTransition(kIcCaptureCancel, kIcCaptureFromControllers, &U::_cancelCapture, kIcControllerPage);
    m.addTransition(kIcCaptureCancel, kIcCaptureFromCameras, &U::_cancelCapture, kIcCameraPage);
    // A slider raises one event for a change and, apart from the steering scale, another for a
    // drag. Both run the same action, so the curve follows the slider while it is still moving.
    const std::pair<InputConfigurationTriggerEvent, void (U::*)()> sliders[] = {
        {kIcThrottleThreshold, &U::throttleSlider},      {kIcThrottleDrag, &U::throttleSlider},
        {kIcBrakeThreshold, &U::brakeSlider},            {kIcBrakeDrag, &U::brakeSlider},
        {kIcSteeringScale, &U::steeringScaleSlider},     {kIcForceFeedback, &U::forceFeedbackSlider},
        {kIcForceDrag, &U::forceFeedbackSlider},         {kIcSteeringDeadband, &U::steeringDeadbandSlider},
        {kIcSteeringDrag, &U::steeringDeadbandSlider}};
    for (const auto& [event, action] : sliders)
        m.addTransition(event, kIcCalibrationPage, action, kIcCalibrationPage);
    // State actions run from tick, not from events: the binding pages redraw their mappers, the
    // calibration page its indicators, and the capture states read the device queues.
    m.setStateAction(kIcControllerPage, &U::_showMappers);
    m.setStateAction(kIcCameraPage, &U::_showMappers);
    m.setStateAction(kIcCalibrationPage, &U::_showCalibrationIndicators);
    m.setStateAction(kIcCaptureFromControllers, &U::_captureTick);
    m.setStateAction(kIcCaptureFromCameras, &U::_captureTick);

    const std::pair<const char*, int> triggers[] = {
        {"CAMERA_CONTROLS", kIcCameraControls},
        {"DEVICE_CAL", kIcDeviceCalibration},
        {"BACK", kIcBack},
        {"THROTTLE_THRESHOLD_CHANGED", kIcThrottleThreshold},
        {"BRAKE_THRESHOLD_CHANGED", kIcBrakeThreshold},
        {"STEERING_SCALE_CHANGED", kIcSteeringScale},
        {"FORCE_FEEDBACK_STRENGTH_CHANGED", kIcForceFeedback},
        {"STEERING_DEADBAND_CHANGED", kIcSteeringDeadband},
        {"SLIDER_THROTTLE_DRAG", kIcThrottleDrag},
        {"SLIDER_BRAKE_DRAG", kIcBrakeDrag},
        {"SLIDER_FORCE_DRAG", kIcForceDrag},
        {"SLIDER_STEERING_DRAG", kIcSteeringDrag}};
    for (const auto& [name, id] : triggers)
        registerTriggerEvent(name, id);
    const std::pair<const char*, int> domains[] = {
        {"SET_THROTTLE_INDICATOR", kThrottleIndicator}, {"SET_BRAKE_INDICATOR", kBrakeIndicator},
        {"SET_STEERING_INDICATOR0", kSteeringIndicator0}, {"SET_STEERING_INDICATOR1", kSteeringIndicator1},
        {"SET_THROTTLE_THRESHOLD", kThrottleThreshold}, {"SET_BRAKE_THRESHOLD", kBrakeThreshold},
        {"SET_STEERING_DEADBAND", kSteeringDeadband},   {"SET_STEERING_SCALE", kSteeringScale},
        {"SET_FORCE_FEEDBACK", kForceFeedback}};
    for (const auto& [name, id] : domains)
        registerDomainEvent(name, id);
}

InputConfigurationUseCase::~InputConfigurationUseCase() {
    // The devices hold pointers into _deviceEventLists while a capture runs, so the queues have to
    // be taken off before the lists are destroyed.
    stopCollecting();
    VykVORNX::FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void InputConfigurationUseCase::setInputMappers(std::map<int, InputMapper> mappers) {
    // _inUseMapPtr points at an element of the map being replaced, so it is dropped first.
    _inUseMapPtr = nullptr;
    _inputMappers = std::move(mappers);
    // The map key doubles as the trigger id, which is how handleEvent finds the mapper again. Keys
    // must therefore differ from the ids of the screen's own triggers, since handleEvent looks
    // among the mappers first and would take a slider event for a control.
    for (const auto& [key, mapper] : _inputMappers) {
        registerTriggerEvent(mapper._inputStateName, key);
        registerDomainEvent(mapper._textName, mapper._textId);
        registerDomainEvent(mapper._valueName, mapper._valueId);
        registerDomainEvent(mapper._stopName, mapper._stopId);
    }
}

void InputConfigurationUseCase::setInputDevices(std::map<int, VirtualInputDevice*> devices) {
    _inputDevices = std::move(devices);
}

void InputConfigurationUseCase::setVIDMappings(std::map<int, VIDMapping> mappings) {
    _vidMappings = std::move(mappings);
}

// ---- the use-case slots

void InputConfigurationUseCase::onStart() {
    _pageFailed = false;
    _showControllerSettings();
    // The live devices are bound again from the stored mappings at each start, and the mapper
    // texts are derived from the same copy, so page and device begin in agreement. A key without a
    // stored mapping yields an empty one through operator[].
    for (const int key : {kCarDevice, kCameraDevice}) {
        const VIDMapping mapping = _vidMappings[key];
        if (VirtualInputDevice* device = deviceOf(key)) {
            VIDMapper().createMapping(*device, mapping);
            _syncMappersFromMapping(mapping);
        }
    }
    _stateMachine.event(kIcStart, this);
    _forceFeedbackStrength = VykVORNX::GameSettings::getSingletonPtr()->ffStrength;
    // loadPage reports a failure through this flag as well as through setDone; the mark is set
    // again here, once the rest of the start has run.
    if (_pageFailed)
        setDone(true);
}

void InputConfigurationUseCase::onStop() {
    stopCollecting();
    // Removing the pages makes getScreen return null on the next visit, so loadPage builds them
    // anew.
    removeAllScreens();
    if (VykVORNX::Player* player = VykVORNX::Player::getSingletonPtr()) {
        player->setCarVIDMapping(_vidMappings[kCarDevice]);
        player->setCameraVIDMapping(_vidMappings[kCameraDevice]);
        // An empty string means the mappings were saved. The text is kept for back(), which reads
        // it after the stop.
        _saveError = player->saveMappings() ? std::string() : player->getSaveError();
    }
    // The force feedback strength is no part of a device mapping, so it travels through the game
    // settings, which are written when they are released.
    VykVORNX::GameSettings::getSingletonPtr()->ffStrength = _forceFeedbackStrength;
    VykVORNX::GameSettings::releaseSingleton();
}

void InputConfigurationUseCase::back() {
    // The stop comes first because it runs onStop, which sets _saveError; the failure dialog then
    // opens after this screen has gone.
    stop();
    if (!_saveError.empty())
        VykVORNX::ConfirmDialogUseCase::showFailure("SAVE ERROR", "The controller settings were not saved", _saveError);
}

void InputConfigurationUseCase::tick() {
    _stateMachine.runStateAction(this);
}

void InputConfigurationUseCase::onResume(UseCase*) {
    _stateMachine.event(kIcResume, this);
}

// An id is first looked up among the mappers. A hit makes that mapper the control in use and sends
// the machine the mapper's own _eventId, so many capture buttons share the single capture event.
// An id without a mapper goes to the machine unchanged. The control in use must be set before the
// event is sent, since _startCapture asks for it.
void InputConfigurationUseCase::handleEvent(int id) {
    const auto found = _inputMappers.find(id);
    const InputConfigurationState state = getState();
    const bool capturing = state == kIcCaptureFromControllers || state == kIcCaptureFromCameras;
    if (found != _inputMappers.end()) {
        // While a capture runs, another control's trigger must not take it over: only BACK
        // (and Escape, bound to it) is taken, and it cancels the capture of the control in use.
        if (capturing) {
            // BACK does not become the control in use here: _cancelCapture still needs the mapper
            // whose capture is running, to reset that one's button.
            if (found->second._eventId == kIcBack)
                _stateMachine.event(kIcBack, this);
            return;
        }
        _inUseMapPtr = &found->second;
        _stateMachine.event(static_cast<InputConfigurationTriggerEvent>(found->second._eventId), this);
        return;
    }
    // Slider and page triggers are dropped during a capture as well, and only a direct BACK gets
    // through.
    if (capturing && id != kIcBack)
        return;
    // Ids outside the machine's table (the Escape binding before a mapper table was set) are
    // dropped by the machine itself.
    _stateMachine.event(static_cast<InputConfigurationTriggerEvent>(id), this);
}

// ---- look-ups

InputMapper* InputConfigurationUseCase::_getInUseMapPtr() {
    if (_inUseMapPtr == nullptr)
        throw VykError::Error("no _inUseMapPtr", kClassName, "_getInUseMapPtr");
    return _inUseMapPtr;
}

VirtualInputDevice* InputConfigurationUseCase::_getVidPtr() {
    VirtualInputDevice* device = deviceOf(_getInUseMapPtr()->_deviceKey);
    if (device == nullptr)
        throw VykError::Error("no vidPtr", kClassName, "_getVidPtr");
    return device;
}

VirtualInputDevice* InputConfigurationUseCase::deviceOf(int key) const {
    const auto found = _inputDevices.find(key);
    return found == _inputDevices.end() ? nullptr : found->second;
}

// Returns null for an unknown device or an index outside its channels, so callers can pass mappers
// that stand for plain buttons and simply skip them.
VirtualInputChannel* InputConfigurationUseCase::targetChannel(const InputMapper& mapper) const {
    VirtualInputDevice* device = deviceOf(mapper._deviceKey);
    if (device == nullptr || mapper._channelIndex < 0 || mapper._channelIndex >= device->getChannelCount())
        return nullptr;
    return &device->getChannel(mapper._channelIndex);
}

// ---- pages

bool InputConfigurationUseCase::loadPage(int id, const std::string& layout) {
    if (getScreen(id) != nullptr)
        return false;
    try {
        const std::string path = kScreensFolder + layout;
        VykVORNX::FrontEnd::requireScreen(addScreen(id, path), path, kClassName)
            ->addBinding(kEscapeCode, kEscapeClass, kEscapeTrigger, kKeyDown);
        return true;
    } catch (const VykError::Error&) {
        _pageFailed = true;
        setDone(true);
        return false;
    }
}

void InputConfigurationUseCase::_showControllerSettings() {
    loadPage(0, _controllerSettingsLayout);
    // Hiding comes before showing: if page 0 is itself the one in front, the other order would
    // leave it hidden.
    hideScreen(kFrontScreen);
    showScreen(0);
    _currentPage = 0;
}

void InputConfigurationUseCase::_showCameraControls() {
    loadPage(1, _cameraControlsLayout);
    hideScreen(0);
    showScreen(1);
    _currentPage = 1;
}

void InputConfigurationUseCase::_showDeviceCalibration() {
    // The bar direction is set once per built page; on later visits the same widgets are still
    // there and loadPage returns false.
    if (loadPage(2, _deviceCalibrationLayout)) {
        VykUi::Widget* page = getScreen(2);
        for (const char* name : {"ProgressBar_Brake", "ProgressBar_Throttle"})
            if (auto* bar = dynamic_cast<VykUi::ProgressBar*>(page->findWidget(name, false)))
                bar->_direction = 1;
    }
    hideScreen(0);
    showScreen(2);
    _currentPage = 2;
    // These two values stand if the car device is missing or has fewer than three channels.
    // Testing against the steering index, the highest of the three, also covers accelerator and
    // brake.
    _steeringDeadband = 0.0f;
    _steeringScale = 0.5f;
    VirtualInputDevice* car = deviceOf(kCarDevice);
    if (car == nullptr || car->getChannelCount() <= kSteeringChannel)
        return;
    const VirtualInputChannel& steering = car->getChannel(kSteeringChannel);
    _steeringDeadband = steering.deadZone;
    _steeringScale = steering.threshold;
    // The sliders show the complement of a threshold: a stored 0.7 is sent as 0.3 and shown as 30,
    // and throttleSlider turns 30 back into 0.7. Deadband and force feedback are shown directly.
    showCalibrationValues(2, 1.0f - car->getChannel(kAcceleratorChannel).threshold,
                          1.0f - car->getChannel(kBrakeChannel).threshold, _steeringDeadband, 1.0f - _steeringScale,
                          _forceFeedbackStrength);
}

void InputConfigurationUseCase::showCalibrationValues(int page, float throttle, float brake, float deadband, float scale,
                                                      float force) {
    sendValue(page, kThrottleThreshold, throttle * 100.0f);
    sendValue(page, kBrakeThreshold, brake * 100.0f);
    sendValue(page, kSteeringDeadband, deadband * 100.0f);
    sendValue(page, kSteeringScale, scale * 100.0f);
    sendValue(page, kForceFeedback, force * 100.0f);
}

void InputConfigurationUseCase::sendValue(int page, int id, float value) {
    VykVORNX::FrontEnd::sendValue(this, page, id, value);
}

void InputConfigurationUseCase::sendText(int page, int id, const std::string& text) {
    VykVORNX::FrontEnd::sendText(this, page, id, text);
}

// ---- mappings and their display

void InputConfigurationUseCase::_restoreDefaultMappings() {
    // The bindings are cleared first because _syncMappersFromMapping leaves a mapper alone when
    // the mapping has no entry for its channel; a control the defaults do not bind would keep its
    // old text.
    _clearMapperBindings();
    for (const int key : {kCarDevice, kCameraDevice}) {
        const VIDMapping mapping = key == kCarDevice ? VykVORNX::Player::getDefaultCarVIDMapping()
                                                     : VykVORNX::Player::getDefaultCameraVIDMapping();
        if (VirtualInputDevice* device = deviceOf(key))
            VIDMapper().createMapping(*device, mapping);
        _syncMappersFromMapping(mapping);
        // The stored copy must follow the live device, since it is what onStop saves and what
        // _cancelCapture goes back to.
        _vidMappings[key] = mapping;
    }
}

void InputConfigurationUseCase::_clearMapperBindings() {
    for (auto& [key, mapper] : _inputMappers)
        mapper.clearBinding();
}

// Matches mappers to mapping entries by the name of the virtual channel. With several entries for
// one channel the last one names the control, except for the DualLow and DualHigh pair handled
// below. Mappers without an entry are not reset, so callers that replace a mapping clear them
// beforehand.
void InputConfigurationUseCase::_syncMappersFromMapping(const VIDMapping& mapping) {
    for (auto& [key, mapper] : _inputMappers) {
        if (mapper._deviceKey != kCarDevice && mapper._deviceKey != kCameraDevice)
            continue;
        const VirtualInputChannel* target = targetChannel(mapper);
        if (target == nullptr)
            continue;
        const DeviceMapping* low = nullptr;
        const DeviceMapping* high = nullptr;
        for (const DeviceMapping& entry : mapping.entries) {
            if (entry.VirtualChannel != target->name)
                continue;
            mapper._isMapped = true;
            mapper._device = entry.Device;
            mapper._channel = entry.Channel;
            mapper._axis = entry.Axis;
            if (entry.Axis == "DualLow")
                low = &entry;
            else if (entry.Axis == "DualHigh")
                high = &entry;
        }
        // Two keys for the two directions: named as a capture names them ("Keyboard - Left & "
        // then "Right"), so Steer Left shows its own key, not the last one the file lists.
        if (mapper._isBidirectional && low != nullptr && high != nullptr) {
            mapper._device = low->Device + " - " + low->Channel + " & ";
            // The second device is named only if it differs from the first. Keyboard Left with
            // Keyboard Right gives the channel text "Right"; with a key B of a device Pad it would
            // be "Pad - B". The "&" in the device text is what _showMapper later splits at.
            mapper._channel = (high->Device != low->Device ? high->Device + " - " : std::string()) + high->Channel;
            mapper._axis.clear();
        }
    }
}

void InputConfigurationUseCase::_showMappers() {
    for (auto& [key, mapper] : _inputMappers) {
        // The right steering mapper is passed over here, because a mapped left one writes the
        // texts and values of both directions.
        if (mapper._isMapped)
            _showMapper(mapper);
        else if (mapper._textId != kRightSteeringText)
            _showNotSet(mapper);
    }
}

void InputConfigurationUseCase::_showNotSet(const InputMapper& mapper) {
    if (mapper._deviceKey != kCarDevice && mapper._deviceKey != kCameraDevice)
        return;
    sendValue(_currentPage, mapper._valueId, -1.0f);
    sendText(_currentPage, mapper._textId, "NOT SET");
}

void InputConfigurationUseCase::_showMapper(InputMapper& mapper) {
    if (mapper._textId == kRightSteeringText || (mapper._deviceKey != kCarDevice && mapper._deviceKey != kCameraDevice))
        return;
    const VirtualInputChannel* channel = targetChannel(mapper);
    if (channel == nullptr)
        return;
    float shown = 0.0f;
    switch (channel->kind) {
    case kSwitch: shown = channel->intValue == 1 ? 1.0f : 0.0f; break;
    // An edge channel reports a change and not a lasting state: 1 switches the remembered toggle
    // on, -1 switches it off, and any other value leaves the indicator as it was.
    case kEdge:
        if (channel->intValue == 1)
            mapper._toggleState = true;
        else if (channel->intValue == -1)
            mapper._toggleState = false;
        shown = mapper._toggleState ? 1.0f : 0.0f;
        break;
    case kRelative:
    case kAnalog: {
        // Minimum and maximum may be stored in either order, so they are sorted before scaling.
        // With a range of -1 to 1, a value of 0.5 shows as (0.5 + 1) / 2 = 0.75. An empty range
        // shows 0 and avoids a division by zero.
        const float lower = std::min(channel->minimum, channel->maximum);
        const float upper = std::max(channel->minimum, channel->maximum);
        const float value = channel->kind == kRelative ? float(channel->intValue) : channel->getValue();
        shown = upper > lower ? (value - lower) / (upper - lower) : 0.0f;
        break;
    }
    default: break;
    }
    // Steering has one channel but two indicators, so the sign picks the side: -0.5 lights the
    // left one. Within 0.01 of the centre both are cleared, which keeps slight noise from lighting
    // either.
    if (mapper._textId == kLeftSteeringText) {
        const float v = channel->getValue();
        if (v < -0.01f) {
            sendValue(_currentPage, kLeftSteeringValue, 1.0f);
        } else if (v > 0.01f) {
            sendValue(_currentPage, kRightSteeringValue, 1.0f);
        } else {
            sendValue(_currentPage, kLeftSteeringValue, 0.0f);
            sendValue(_currentPage, kRightSteeringValue, 0.0f);
        }
    } else {
        sendValue(_currentPage, mapper._valueId, shown);
    }
    std::string text = mapper._device + " - " + mapper._channel;
    // A keyboard key has no axis worth showing. A two-key device text such as "Keyboard - Left & "
    // is not equal to "Keyboard", so it still gets the blank here, which is trimmed off further
    // down.
    if (mapper._device != "Keyboard")
        text += " " + mapper._axis;
    if (mapper._textId != kLeftSteeringText) {
        sendText(_currentPage, mapper._textId, text);
        return;
    }
    const std::size_t ampersand = text.find('&');
    // Without an "&" a single input, such as an axis, drives both directions, and both texts read
    // the same.
    if (ampersand == std::string::npos) {
        sendText(_currentPage, kLeftSteeringText, text);
        sendText(_currentPage, kRightSteeringText, text);
        return;
    }
    // Cuts the blank before the "&" as well. In "Keyboard - Left &  - Right " the "&" is at index
    // 16, so the first 15 characters, "Keyboard - Left", remain.
    const std::string first = ampersand > 0 ? text.substr(0, ampersand - 1) : std::string();
    sendText(_currentPage, kLeftSteeringText, first);
    if (text.find("Keyboard") != std::string::npos) {
        // What follows the "&" is " - Right " when both keys are the keyboard's (the second
        // key's channel alone): the right text then reads as the left one does, the first
        // key's device name, " - " and the key, with no doubled dash or trailing blank.
        std::string second = text.substr(ampersand + 1);
        const std::size_t begin = second.find_first_not_of(' ');
        const std::size_t end = second.find_last_not_of(' ');
        second = begin == std::string::npos ? std::string() : second.substr(begin, end - begin + 1);
        // Continuing that example, the trimmed rest is "- Right"; the device text up to its first
        // " - " is "Keyboard", and joined with a blank they give "Keyboard - Right".
        if (second.rfind("- ", 0) == 0) {
            const std::size_t dash = mapper._device.find(" - ");
            second = (dash == std::string::npos ? mapper._device : mapper._device.substr(0, dash)) + " " + second;
        }
        sendText(_currentPage, kRightSteeringText, second);
    } else {
        sendText(_currentPage, kRightSteeringText, first);
    }
}

// ---- calibration

bool InputConfigurationUseCase::frontSliderPercent(const char* name, float& percent) {
    VykUi::Widget* page = getScreen(kFrontScreen);
    auto* slider = page != nullptr ? dynamic_cast<VykUi::Slider*>(page->findWidget(name, false)) : nullptr;
    if (slider == nullptr)
        return false;
    percent = slider->getValue();
    return true;
}

void InputConfigurationUseCase::throttleSlider() {
    float s = 0.0f;
    // A higher slider means a lower threshold: 30 gives 1 - 0.3 = 0.7. The pedals pass a dead zone
    // of 0 and a one-sided curve.
    if (frontSliderPercent("Slider_Throttle", s))
        _applyChannelResponse(kAcceleratorChannel, 0.0f, 1.0f - 0.01f * s, true);
}

void InputConfigurationUseCase::brakeSlider() {
    float s = 0.0f;
    if (frontSliderPercent("Slider_Brake", s))
        _applyChannelResponse(kBrakeChannel, 0.0f, 1.0f - 0.01f * s, true);
}

void InputConfigurationUseCase::steeringDeadbandSlider() {
    float s = 0.0f;
    if (!frontSliderPercent("Slider_Steering_Sensitivity", s))
        return;
    // The curve is built from dead zone and threshold together, so each steering slider stores its
    // own value and passes on the other's last one. A slider at 10 gives a dead zone of 0.1.
    _steeringDeadband = 0.01f * s;
    _applyChannelResponse(kSteeringChannel, _steeringDeadband, _steeringScale, false);
}

void InputConfigurationUseCase::steeringScaleSlider() {
    float s = 0.0f;
    if (!frontSliderPercent("Slider_Steering_Scale", s))
        return;
    _steeringScale = 1.0f - 0.01f * s;
    _applyChannelResponse(kSteeringChannel, _steeringDeadband, _steeringScale, false);
}

void InputConfigurationUseCase::forceFeedbackSlider() {
    float s = 0.0f;
    // Only the member changes here; it reaches the game settings when the screen stops.
    if (frontSliderPercent("Slider_Steering_ForceFeedback", s))
        _forceFeedbackStrength = 0.01f * s;
}

void InputConfigurationUseCase::_applyChannelResponse(int channelIndex, float deadZone, float threshold, bool oneSided) {
    VirtualInputDevice* car = deviceOf(kCarDevice);
    if (car == nullptr || channelIndex >= car->getChannelCount())
        return;
    VirtualInputChannel& channel = car->getChannel(channelIndex);
    // The live channel gets the new curve at once, so the page's indicators react while the slider
    // moves. The loop below records the same numbers in the stored car mapping, without which they
    // would be lost at the next binding from it.
    channel.buildResponseCurve(deadZone, threshold, oneSided);
    for (DeviceMapping& entry : _vidMappings[kCarDevice].entries) {
        if (entry.VirtualChannel == channel.name) {
            entry.DeadZone = deadZone;
            entry.Threshold = threshold;
            break;
        }
    }
}

void InputConfigurationUseCase::_showCalibrationIndicators() {
    VirtualInputDevice* car = deviceOf(kCarDevice);
    if (car == nullptr || car->getChannelCount() <= kSteeringChannel)
        return;
    sendValue(kFrontScreen, kThrottleIndicator, car->getChannel(kAcceleratorChannel).getValue() * 100.0f);
    sendValue(kFrontScreen, kBrakeIndicator, car->getChannel(kBrakeChannel).getValue() * 100.0f);
    const float v = car->getChannel(kSteeringChannel).getValue();
    // One indicator follows the steering while the other gets a fixed value. At 0.5 they are sent
    // 98 and 50; at -0.25 they are sent 100 - 25 = 75 and 2.
    if (v >= 0.0f) {
        sendValue(kFrontScreen, kSteeringIndicator0, 98.0f);
        sendValue(kFrontScreen, kSteeringIndicator1, 100.0f * v);
    } else {
        sendValue(kFrontScreen, kSteeringIndicator0, 100.0f + 100.0f * v);
        sendValue(kFrontScreen, kSteeringIndicator1, 2.0f);
    }
}

// The defaults go into the stored car mapping as the sliders' changes do, so they are what the
// screen saves and what the next visit binds the car device from.
void InputConfigurationUseCase::_restoreCalibrationDefaults() {
    _applyChannelResponse(kAcceleratorChannel, 0.0f, 0.5f, true);
    _applyChannelResponse(kBrakeChannel, 0.0f, 0.5f, true);
    _applyChannelResponse(kSteeringChannel, 0.0f, 0.5f, false);
    _steeringDeadband = 0.0f;
    _steeringScale = 0.5f;
    _forceFeedbackStrength = 0.5f;
    // These are slider values, so thresholds go in as their complement; at 0.5 both are the same,
    // and the sliders land on 50 with the deadband on 0.
    showCalibrationValues(_currentPage, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f);
}

// ---- capture

void InputConfigurationUseCase::startCollecting() {
    // A second call must not add the same queues again, as stopCollecting takes each one off once.
    if (_collecting)
        return;
    for (EventList& list : _deviceEventLists) {
        list.events.clear();
        list.read = 0;
        list.device->addEventQueue(&list.events);
    }
    _collecting = true;
}

void InputConfigurationUseCase::stopCollecting() {
    if (!_collecting)
        return;
    for (EventList& list : _deviceEventLists) {
        // The queue is removed from the device before it is emptied, so no event is added to a
        // list that is no longer read.
        list.device->removeEventQueue(&list.events);
        list.events.clear();
        list.read = 0;
    }
    _collecting = false;
}

void InputConfigurationUseCase::_startCapture() {
    // Called for its check alone: without a control in use it throws before any queue is attached
    // to a device.
    _getInUseMapPtr();
    _thresholdChecker.baselines.clear();
    startCollecting();
    _showPrompt("Move Desired Input");
}

void InputConfigurationUseCase::_showPrompt(const std::string& text) {
    InputMapper* mapper = _getInUseMapPtr();
    // BACK is made insensitive for the length of the capture; _finishCapture and _cancelCapture
    // turn it on again.
    sendDomainEvent(_currentPage, VykUi::DomainSensitiveEvent(kNoConfigurationStop, false));
    // In the second phase the prompt moves to the partner's text, so the player sees which
    // direction is being asked for: a capture begun at text 4 now prompts in text 7.
    if (_secondPhase) {
        sendText(_currentPage, mapper->_textId, "");
        sendText(_currentPage, partnerTextId(mapper->_textId), text);
    } else {
        sendText(_currentPage, mapper->_textId, text);
    }
}

void InputConfigurationUseCase::_captureTick() {
    // Only the two-way controls carry prompts of their own; a one-way control keeps the
    // capture's "Move Desired Input".
    InputMapper* mapper = _getInUseMapPtr();
    if (mapper->_isBidirectional)
        _showPrompt(_secondPhase ? mapper->_alternatePrompt : mapper->_primaryPrompt);
    bool complete = false;
    const bool wasSecondPhase = _secondPhase;
    InputSubsystem* input = InputSubsystem::getSingletonPtr();
    for (EventList& list : _deviceEventLists) {
        auto it = list.events.begin();
        // Events stay in the list until the capture ends, so read counts those already looked at
        // and the walk resumes there on the next tick. It is raised before the event is judged, so
        // a refused event is not tried again.
        std::advance(it, list.read);
        for (; it != list.events.end() && !complete; ++it) {
            ++list.read;
            // An event whose device or channel can no longer be found is counted as read and
            // skipped.
            InputDevice* device = input != nullptr ? input->findDevice(it->deviceId) : nullptr;
            const InputChannelDescriptor* channel = device != nullptr ? device->findChannel(it->channelId) : nullptr;
            if (channel != nullptr)
                complete = _tryCapture(*device, *channel, *it);
        }
        if (complete)
            break;
    }
    // The second key starts from clean baselines, emptied once as the phase begins: emptied at
    // every tick, a key's press and its release in two ticks (as any person presses a key) were
    // never seen together, and "Now, Select Steer Right" took no key at all.
    if (_secondPhase && !wasSecondPhase)
        _thresholdChecker.baselines.clear();
    if (complete) {
        _thresholdChecker.isButton = false;
        // This has to be the last step. The transition runs _finishCapture, which empties the
        // event lists and drops the control in use, so neither the iterators nor mapper may be
        // used after it.
        postCaptureDone();
    }
}

void InputConfigurationUseCase::postCaptureDone() {
    _stateMachine.event(kIcCaptureDone, this);
}

bool InputConfigurationUseCase::_tryCapture(InputDevice& device, const InputChannelDescriptor& channel,
                                            const DeviceEvent& event) {
    if (!_thresholdChecker.check(event))
        return false;
    const std::string& deviceName = device.getName();
    const std::string& channelName = channel.name;
    // Escape stays reserved for leaving a page or cancelling, so it cannot be bound to a control.
    if (deviceName == "Keyboard" && channelName == "Escape")
        return false;
    // Keeps the first key, for instance by its release, from being taken as the second one too.
    // Both names are empty in the first phase, where nothing is held back.
    if (deviceName == _firstDevice && channelName == _firstChannel)
        return false;
    // The second direction has to be a button or key, since an absolute axis already covers both
    // directions by itself.
    if (_secondPhase && channel.type == kChannelAbsoluteAxis)
        return false;
    VirtualInputDevice* vid = _getVidPtr();
    DeviceEventDemultiplexor* demultiplexor = vid->findDemultiplexor(device.getId());
    // A device that has fed nothing in this virtual device so far has no demultiplexor yet. The
    // raw pointer is taken before ownership moves to the virtual device, because the unique_ptr is
    // empty afterwards.
    if (demultiplexor == nullptr) {
        auto made = std::make_unique<DeviceEventDemultiplexor>(&device);
        demultiplexor = made.get();
        vid->addDemultiplexor(std::move(made));
    }
    // Old inputs of the control are dropped only with the first key. Doing it again in the second
    // phase would remove the binding the first key has just received.
    if (!_secondPhase) {
        std::vector<DeviceEventDemultiplexor*> all;
        for (const auto& each : vid->getDemultiplexors())
            all.push_back(each.get());
        _unbindTargetChannel(all);
    }
    _bindCapturedChannel(demultiplexor->getRecords(), channel, deviceName, channelName);
    InputMapper* mapper = _getInUseMapPtr();
    // A button covers one direction, so a two-way control needs another: the first key is already
    // bound, its name is remembered, and false keeps the capture going. An axis, or a one-way
    // control, is finished after one input.
    if (_thresholdChecker.isButton && mapper->_isBidirectional && !_secondPhase) {
        _secondPhase = true;
        _firstDevice = deviceName;
        _firstChannel = channelName;
        return false;
    }
    _firstDevice.clear();
    _firstChannel.clear();
    return true;
}

void InputConfigurationUseCase::_unbindTargetChannel(const std::vector<DeviceEventDemultiplexor*>& demultiplexors) {
    const VirtualInputDevice* vid = _getVidPtr();
    const int index = _getInUseMapPtr()->_channelIndex;
    if (index < 0 || index >= vid->getChannelCount())
        return;
    const VirtualInputChannel* target = &vid->getChannel(index);
    for (DeviceEventDemultiplexor* demultiplexor : demultiplexors)
        demultiplexor->removeBinding(target);
}

void InputConfigurationUseCase::_bindCapturedChannel(std::vector<EventProcessingRecord>& records,
                                                     const InputChannelDescriptor& channel, const std::string& deviceName,
                                                     const std::string& channelName) {
    InputMapper* mapper = _getInUseMapPtr();
    VirtualInputDevice* vid = _getVidPtr();
    std::string axis = _thresholdChecker.axis;
    // Records are indexed by the device channel's id. If that or the virtual channel index is out
    // of range, nothing is bound and the mapper keeps its texts.
    if (channel.id < 0 || std::size_t(channel.id) >= records.size() || mapper->_channelIndex < 0 ||
        mapper->_channelIndex >= vid->getChannelCount())
        return;
    EventProcessingRecord& record = records[std::size_t(channel.id)];
    VirtualInputChannel* target = &vid->getChannel(mapper->_channelIndex);
    // The channels this record fed that the binding takes over: their controls lose this input.
    std::vector<const VirtualInputChannel*> displaced;
    // Gathered before the record is rewritten. A half-axis record feeds one channel per half, so
    // only the half being bound is displaced; otherwise the whole record is replaced and both its
    // channels lose this input.
    if (record.isHalfAxis)
        displaced.push_back(axis == record.axis ? record.channel : record.secondChannel);
    else
        displaced.insert(displaced.end(), {record.channel, record.secondChannel});
    if (record.isHalfAxis) {
        // With the same half the first channel is swapped. With the opposite half the record gains
        // a second channel and keeps the first, so one pedal axis can drive two controls, for
        // example "(+)" one and "(-)" the other.
        if (axis == record.axis) {
            record.deviceChannel = &channel;
            record.channel = target;
        } else {
            record.isHalfAxis = true;
            record.secondLow = 0.0f;
            record.secondHigh = axis == "(-)" ? -10000.0f : 10000.0f;
            record.secondAxis = axis;
            record.secondChannel = target;
        }
    } else {
        EventProcessingRecord fresh(&channel, target);
        target->dual = mapper->_isBidirectional;
        // A two-way control takes the entire axis, and the local axis changes along with the
        // record so that the duplicate check and the mapper text use "Full" too.
        if (mapper->_isBidirectional) {
            fresh.axis = "Full";
            axis = "Full";
        } else {
            if (axis == "(+)" || axis == "(-)") {
                fresh.isHalfAxis = true;
                fresh.low = 0.0f;
                fresh.high = axis == "(+)" ? 10000.0f : -10000.0f;
            }
            fresh.axis = axis;
        }
        // These axis names are what _syncMappersFromMapping looks for to rebuild a two-key text:
        // the first key becomes DualLow, the second DualHigh.
        if (_secondPhase) {
            fresh.dualHigh = true;
            fresh.axis = "DualHigh";
        } else if (_thresholdChecker.isButton && mapper->_isBidirectional) {
            fresh.dualLow = true;
            fresh.axis = "DualLow";
        }
        record = fresh;
    }
    // Runs before the mapper gets its new names; afterwards the control in use would match them
    // itself and be cleared.
    _unbindDuplicateMappers(deviceName, channelName, axis);
    _releaseTakenControls(displaced, channelName);
    std::string deviceText = deviceName;
    std::string channelText = channelName;
    if (_secondPhase) {
        // Uses the names the first phase left in the mapper and builds the same form as
        // _syncMappersFromMapping: Keyboard Left, then Keyboard Right, gives "Keyboard - Left & "
        // and "Right".
        deviceText = mapper->_device + " - " + mapper->_channel + " & ";
        channelText = (mapper->_device != deviceName ? deviceName + " - " : std::string()) + channelName;
        axis.clear();
    }
    mapper->setDevice(deviceText);
    mapper->setChannel(channelText);
    mapper->setAxis(axis);
}

void InputConfigurationUseCase::_unbindDuplicateMappers(const std::string& deviceName, const std::string& channelName,
                                                        const std::string& axis) {
    for (auto& [key, mapper] : _inputMappers)
        if (mapper._device == deviceName && mapper._channel == channelName &&
            (mapper._axis == axis || mapper._axis == "Full")) {
            // Mappers that share the virtual channel in use are cleared but not listed as taken,
            // since the channel itself keeps an input and its binding must not be released.
            if (mapper._isMapped && !sharesTheControlInUse(mapper))
                _takenControls.push_back(&mapper);
            mapper.clearBinding();
        }
}

bool InputConfigurationUseCase::sharesTheControlInUse(const InputMapper& mapper) const {
    return _inUseMapPtr != nullptr && mapper._deviceKey == _inUseMapPtr->_deviceKey &&
           mapper._channelIndex == _inUseMapPtr->_channelIndex;
}

// The other controls the new binding took an input from (a key whose record now feeds the control
// in use, or the same key named by another control): each shows NOT SET, and its virtual channel
// loses what else fed it, so what the page shows, what drives the car and what is saved agree
// (the second key of a two-key steering stayed bound to half of it while its text still named
// both). They are named to the player once the capture is done.
void InputConfigurationUseCase::_releaseTakenControls(const std::vector<const VirtualInputChannel*>& displaced,
                                                      const std::string& inputName) {
    for (auto& [key, mapper] : _inputMappers) {
        // Leaving out the control in use and those sharing its channel is essential: the release
        // loop below would otherwise remove the binding just made.
        if (!mapper._isMapped || &mapper == _inUseMapPtr || sharesTheControlInUse(mapper))
            continue;
        const VirtualInputChannel* channel = targetChannel(mapper);
        if (channel != nullptr && mapper._deviceKey == _inUseMapPtr->_deviceKey &&
            std::find(displaced.begin(), displaced.end(), channel) != displaced.end()) {
            mapper.clearBinding();
            _takenControls.push_back(&mapper);
        }
    }
    for (InputMapper* taken : _takenControls) {
        const VirtualInputChannel* channel = targetChannel(*taken);
        // Goes through each demultiplexor of that control's device, because the rest of its
        // binding may come from another physical device than the key that was taken.
        if (VirtualInputDevice* vid = deviceOf(taken->_deviceKey); vid != nullptr && channel != nullptr)
            for (const auto& demultiplexor : vid->getDemultiplexors())
                demultiplexor->removeBinding(channel);
    }
    if (!_takenControls.empty())
        _takenInput = inputName;
}

// "Down was the key of Brake: Brake is now NOT SET."
std::string InputConfigurationUseCase::takenControlsText() const {
    std::vector<std::string> names;
    // Several mappers may carry one label; it is named once.
    for (const InputMapper* taken : _takenControls)
        if (std::find(names.begin(), names.end(), taken->getLabel()) == names.end())
            names.push_back(taken->getLabel());
    std::string list;
    // Two names become "Brake and Horn", three become "Brake, Clutch and Horn". With more than one
    // the sentence ends in "they are now NOT SET." and the list is not repeated.
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return _takenInput + " was the key of " + list + ": " + (names.size() == 1 ? list + " is" : "they are") +
           " now NOT SET.";
}

void InputConfigurationUseCase::_finishCapture() {
    InputMapper* mapper = _getInUseMapPtr();
    sendDomainEvent(_currentPage, VykUi::DomainBoolEvent(mapper->_stopId, false));
    sendDomainEvent(_currentPage, VykUi::DomainSensitiveEvent(kNoConfigurationStop, true));
    mapper->_isMapped = true;
    // Each virtual device is read back, not just the one in use, because a taken key may have
    // belonged to a control of the other device.
    for (const auto& [key, vid] : _inputDevices)
        if (vid != nullptr)
            _vidMappings[key] = VIDMapper().extractMapping(*vid);
    // A binding that took another control's key says so: that control went to NOT SET without a
    // word, and the player found the brake gone in the next race.
    const std::string taken = _takenControls.empty() ? std::string() : takenControlsText();
    // The message was composed before this call, since endCapture empties the list it is made
    // from. It also ends the capture before a dialog opens.
    endCapture();
    if (!taken.empty()) {
        // Redrawn now, so the page already reads NOT SET when the dialog appears.
        _showMappers();
        VykVORNX::ConfirmDialogUseCase::showConfirmDialog("Key taken", taken, "", "OK", nullptr, 0, 0);
    }
}

// A cancelled capture may have rewritten records and mapper texts in its first phase: the
// virtual device and the mappers go back to the stored mapping, so what is shown, what drives
// the car and what is saved agree again.
void InputConfigurationUseCase::_cancelCapture() {
    InputMapper* mapper = _getInUseMapPtr();
    sendDomainEvent(_currentPage, VykUi::DomainBoolEvent(mapper->_stopId, false));
    sendDomainEvent(_currentPage, VykUi::DomainSensitiveEvent(kNoConfigurationStop, true));
    // Every device: the first phase may have taken a key from a control of the other device.
    for (const auto& [key, vid] : _inputDevices) {
        if (vid == nullptr)
            continue;
        // The stored mapping is still the one from before the capture, as only _finishCapture
        // extracts a new one from the devices.
        const VIDMapping stored = _vidMappings[key];
        VIDMapper().createMapping(*vid, stored);
        // Cleared before the sync, which does not reset mappers without an entry: a control
        // unbound before the capture would otherwise keep the name of the key just tried.
        for (auto& [each, other] : _inputMappers)
            if (other._deviceKey == key)
                other.clearBinding();
        _syncMappersFromMapping(stored);
    }
    endCapture();
}

// Shared end of finished and cancelled captures. It resets the phase, the first key's names, the
// baselines and the taken controls, so the next capture starts in its first phase. Anything needed
// from the control in use must be read earlier: from here on _getInUseMapPtr throws until another
// mapper's trigger arrives.
void InputConfigurationUseCase::endCapture() {
    _takenControls.clear();
    _takenInput.clear();
    stopCollecting();
    _thresholdChecker.baselines.clear();
    _inUseMapPtr = nullptr;
    _secondPhase = false;
    _firstDevice.clear();
    _firstChannel.clear();
}

} // namespace VykInput
