#pragma once
// The input configuration screen: the player binds keys, buttons and axes of the physical
// devices to the channels of the car's and the camera's virtual devices, watches the bound
// controls live, calibrates pedals and steering and sets the force-feedback strength. Three
// pages: controller settings (0), camera controls (1) and device calibration (2); the pages are
// built on each visit and removed when the screen stops, which hands both mappings to the
// player profile (written as .vmp files) and the force-feedback strength to Game.set.
//
// Selecting a control starts a capture: the next clear movement of any device channel becomes
// its binding (two buttons, one per direction, for the steering). The devices report their
// events to the screen only while a capture runs, and each event is examined once. During a
// capture only BACK and Escape are taken: they cancel it, and the virtual devices and the
// mappers go back to the stored mapping. A binding that takes the input of another control leaves
// that control NOT SET (its channel unbound) and says so in a box once the capture is done.
//
//   state  page / activity            frame action
//   0      not started                -
//   1      controller settings        show the mappers
//   2      camera controls            show the mappers
//   3      device calibration         show the live bars
//   4, 5   capture from page 0 / 1    look for the binding
//
//   event  source                         transitions (state: action -> next)
//   1      start                          0 -> 1
//   3      BACK, Escape                   1: stop; 2, 3: show page 0 -> 1; 4 -> 1, 5 -> 2: cancel
//   5      WIDGET_DEFAULT                 1, 2: default mappings; 3: calibration defaults
//   6      CAMERA_CONTROLS                1 -> 2
//   7      DEVICE_CAL                     1 -> 3
//   8      a control's trigger            1 -> 4, 2 -> 5: start the capture
//   9      the capture found a binding    4 -> 1, 5 -> 2: finish
//   10     (not posted)                   4 -> 1, 5 -> 2: cancel
//   11-19  the calibration sliders        3: apply

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"
#include "files/scripts/vid_mapping.h"
#include "input/devices/device_event.h"
#include "input/devices/input_threshold_checker.h"
#include "screens/frontend/input/input_mapper.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace VykInput {

class DeviceEventDemultiplexor;
class EventProcessingRecord;
class InputChannelDescriptor;
class InputDevice;
class VirtualInputChannel;
class VirtualInputDevice;

enum InputConfigurationTriggerEvent : int {
    kIcNone = 0, kIcStart = 1, kIcResume = 2, kIcBack = 3, kIcUnused = 4, kIcDefault = 5, kIcCameraControls = 6,
    kIcDeviceCalibration = 7, kIcCapture = 8, kIcCaptureDone = 9, kIcCaptureCancel = 10, kIcThrottleThreshold = 11,
    kIcThrottleDrag = 12, kIcBrakeThreshold = 13, kIcBrakeDrag = 14, kIcSteeringScale = 15, kIcForceFeedback = 16,
    kIcForceDrag = 17, kIcSteeringDeadband = 18, kIcSteeringDrag = 19
};
enum InputConfigurationState : int {
    kIcBeforeStart = 0, kIcControllerPage = 1, kIcCameraPage = 2, kIcCalibrationPage = 3, kIcCaptureFromControllers = 4,
    kIcCaptureFromCameras = 5
};

class InputConfigurationUseCase : public VykApplication::UseCase {
public:
    static constexpr int kEscapeTrigger = 20;  // the BACK mapper's key

    static InputConfigurationUseCase* getInstance();
    static InputConfigurationUseCase* findInstance() { return s_instance; }
    ~InputConfigurationUseCase() override;

    void setInputMappers(std::map<int, InputMapper> mappers);
    void setInputDevices(std::map<int, VirtualInputDevice*> devices);
    void setVIDMappings(std::map<int, VIDMapping> mappings);

    void onStart() override;
    void onStop() override;
    void tick() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int id) override;

    InputConfigurationState getState() const { return _stateMachine.getState(); }
    int getCurrentPage() const { return _currentPage; }
    const std::map<int, InputMapper>& getInputMappers() const { return _inputMappers; }
    const std::map<int, VIDMapping>& getVIDMappings() const { return _vidMappings; }
    const std::map<int, VirtualInputDevice*>& getInputDevices() const { return _inputDevices; }
    bool isInSecondPhase() const { return _secondPhase; }
    bool isCollectingEvents() const { return _collecting; }
    float getForceFeedbackStrength() const { return _forceFeedbackStrength; }

private:
    InputConfigurationUseCase(std::string controllerSettings, std::string cameraControls, std::string deviceCalibration);

    InputMapper* _getInUseMapPtr();
    VirtualInputDevice* _getVidPtr();
    VirtualInputDevice* deviceOf(int key) const;
    VirtualInputChannel* targetChannel(const InputMapper& mapper) const;

    // Pages.
    bool loadPage(int id, const std::string& layout);
    void _showControllerSettings();
    void _showCameraControls();
    void _showDeviceCalibration();
    // Leaves the screen (its stop saves the bindings); a save that failed is told over the screen
    // the player returns to.
    void back();

    // Mappings and their display.
    void _restoreDefaultMappings();
    void _clearMapperBindings();
    void _syncMappersFromMapping(const VIDMapping& mapping);
    void _showMappers();
    void _showNotSet(const InputMapper& mapper);
    void _showMapper(InputMapper& mapper);
    void sendValue(int page, int id, float value);
    void sendText(int page, int id, const std::string& text);

    // Calibration.
    void throttleSlider();
    void brakeSlider();
    void steeringScaleSlider();
    void forceFeedbackSlider();
    void steeringDeadbandSlider();
    bool frontSliderPercent(const char* name, float& percent);
    void _applyChannelResponse(int channelIndex, float deadZone, float threshold, bool oneSided);
    void _showCalibrationIndicators();
    void _restoreCalibrationDefaults();
    void showCalibrationValues(int page, float throttle, float brake, float deadband, float scale, float force);

    // Capture.
    void _startCapture();
    void _captureTick();
    bool _tryCapture(InputDevice& device, const InputChannelDescriptor& channel, const DeviceEvent& event);
    void _unbindTargetChannel(const std::vector<DeviceEventDemultiplexor*>& demultiplexors);
    void _bindCapturedChannel(std::vector<EventProcessingRecord>& records, const InputChannelDescriptor& channel,
                              const std::string& deviceName, const std::string& channelName);
    void _unbindDuplicateMappers(const std::string& deviceName, const std::string& channelName, const std::string& axis);
    bool sharesTheControlInUse(const InputMapper& mapper) const;  // the same virtual channel (the steering pair)
    void _releaseTakenControls(const std::vector<const VirtualInputChannel*>& displaced, const std::string& inputName);
    std::string takenControlsText() const;
    void _showPrompt(const std::string& text);
    void _finishCapture();
    void _cancelCapture();
    void endCapture();
    void startCollecting();
    void stopCollecting();
    void postCaptureDone();

    inline static InputConfigurationUseCase* s_instance = nullptr;

    VykApplication::StateMachine<InputConfigurationTriggerEvent, 20, InputConfigurationState, 6, InputConfigurationUseCase>
        _stateMachine;
    int _currentPage = 0;
    std::map<int, VirtualInputDevice*> _inputDevices;  // not owned
    std::map<int, VIDMapping> _vidMappings;
    std::map<int, InputMapper> _inputMappers;
    InputMapper* _inUseMapPtr = nullptr;
    // One queue per input device, registered with it only while a capture runs, each read from
    // its read position on, so an event is examined once.
    struct EventList {
        InputDevice* device;
        DeviceEventQueue events;
        std::size_t read = 0;
    };
    std::list<EventList> _deviceEventLists;
    bool _collecting = false;
    InputThresholdChecker _thresholdChecker;
    bool _secondPhase = false;
    std::string _controllerSettingsLayout;
    std::string _cameraControlsLayout;
    std::string _deviceCalibrationLayout;
    std::string _firstDevice;
    std::string _firstChannel;
    float _steeringDeadband = 0.0f;
    float _steeringScale = 0.5f;
    float _forceFeedbackStrength = 0.5f;
    bool _pageFailed = false;
    std::string _saveError;  // why the last stop could not save the bindings ("" when it could)
    // The other controls the capture under way took an input from, and that input's name: told
    // once the capture is done.
    std::vector<InputMapper*> _takenControls;
    std::string _takenInput;
};

} // namespace VykInput
