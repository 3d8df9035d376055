// The input configuration screen with scripted devices: captures of keys, buttons and axes into
// the car and camera devices, what a cancel leaves, the pages, and the files its stop writes.

#include "option_screens_test_support.h"

#include "content/game_settings.h"
#include "input/devices/device_event_demultiplexor.h"
#include "input/devices/input_channel_descriptor.h"
#include "input/devices/input_device.h"
#include "input/devices/input_subsystem.h"
#include "input/devices/virtual_input_channel.h"
#include "input/devices/virtual_input_device.h"
#include "input/player/player.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/input/input_configuration_use_case.h"
#include "screens/frontend/options_menu_use_case.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/slider.h"

#include <memory>

using VykInput::InputConfigurationUseCase;
using VykVORNX::OptionsMenuUseCase;

namespace {

// An input device whose readings the test sends; it reports how many lists listen to it.
class ScriptedDevice : public VykInput::InputDevice {
public:
    ScriptedDevice(std::string name, int32_t deviceKind) : InputDevice(std::move(name)) { kind = deviceKind; }
    int32_t add(const std::string& channel, int32_t type, int32_t minimum = 0, int32_t maximum = 0) {
        const auto id = int32_t(channels.size());
        channels.push_back(std::make_unique<VykInput::InputChannelDescriptor>(channel, 0, id, type, minimum, maximum, id));
        return id;
    }
    void send(int32_t channel, int32_t value) {
        for (VykInput::DeviceEventQueue* queue : eventQueues)
            queue->emplace_back(id, channel, value);
    }
    std::size_t listeners() const { return eventQueues.size(); }
    void poll() override {}
};

class ScriptedInput : public VykInput::InputSubsystem {
public:
    ScriptedInput() { singleton = this; }
    ~ScriptedInput() override { singleton = nullptr; }
    ScriptedDevice* add(std::unique_ptr<ScriptedDevice> device) {
        devices.push_back(std::move(device));
        return static_cast<ScriptedDevice*>(devices.back().get());
    }
    void mapDefaultDevices() override {}
    void mapDefaultPointer(VykInput::InputDevice&) override {}
    void mapDefaultKeyboard(VykInput::InputDevice&) override {}
};

constexpr int kPressed = 0x80;

// Mapper keys of the table.
constexpr int kBack = 20;
constexpr int kTurnLeft = 25;
constexpr int kTurnRight = 26;
constexpr int kThrottle = 27;
constexpr int kBrake = 28;
constexpr int kNearCamera = 45;

class InputConfiguration : public VykFrontEndTest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::filesystem::copy(std::filesystem::path(VYK_RUN_DIR) / "userdata", _folder.path() / "userdata",
                              std::filesystem::copy_options::recursive);
        keyboard = _input->add(std::make_unique<ScriptedDevice>("Keyboard", VykInput::kDeviceKeyboard));
        for (const char* key : {"Escape", "A", "B", "Left", "Right"})
            keys[key] = keyboard->add(key, VykInput::kChannelButton);
        stick = _input->add(std::make_unique<ScriptedDevice>("Stick", VykInput::kDeviceJoystick));
        stick->add("X Axis", VykInput::kChannelAbsoluteAxis, -10000, 10000);
        stick->add("Button 1", VykInput::kChannelButton);
        spinner = _input->add(std::make_unique<ScriptedDevice>("Spinner", VykInput::kDeviceJoystick));
        spinner->add("Dial", VykInput::kChannelRelativeAxis);
        VykVORNX::Player::createSingleton();
        menu = OptionsMenuUseCase::getInstance();
        menu->start();
        menu->handleEvent(OptionsMenuUseCase::kControllerSettings);
        screen = InputConfigurationUseCase::findInstance();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        _input.reset();
    }
    // One key stroke: down, then up.
    void stroke(const char* key) {
        keyboard->send(keys[key], kPressed);
        keyboard->send(keys[key], 0);
    }
    std::string text(int page, const char* widget) {
        auto* line = this->widget<VykUi::TextLine>(screen, widget, page);
        return line ? line->getText() : "(none)";
    }
    const VykInput::InputMapper& mapper(int key) { return screen->getInputMappers().at(key); }
    VykInput::VirtualInputDevice& car() { return *screen_device(1); }
    VykInput::VirtualInputDevice* screen_device(int key) {
        (void)key;
        return carDevice;
    }
    // The car device's record of a device channel, or null.
    const VykInput::EventProcessingRecord* record(VykInput::VirtualInputDevice& vid, ScriptedDevice* device, int channel) {
        VykInput::DeviceEventDemultiplexor* demultiplexor = vid.findDemultiplexor(device->getId());
        return demultiplexor ? &demultiplexor->getRecords().at(std::size_t(channel)) : nullptr;
    }
    void capture(int mapperKey) { screen->handleEvent(mapperKey); }

    std::unique_ptr<ScriptedInput> _input = std::make_unique<ScriptedInput>();
    ScriptedDevice* keyboard = nullptr;
    ScriptedDevice* stick = nullptr;
    ScriptedDevice* spinner = nullptr;
    std::map<std::string, int32_t> keys;
    OptionsMenuUseCase* menu = nullptr;
    InputConfigurationUseCase* screen = nullptr;
    VykInput::VirtualInputDevice* carDevice = nullptr;
};

// The car device as the screen's captures bind it: the virtual channel of a record tells it.
std::string channelName(const VykInput::VirtualInputChannel* channel) { return channel ? channel->name : "(none)"; }

} // namespace

TEST_F(InputConfiguration, AKeyCapturedForTheThrottleIsShownAndWrittenToTheMappingFile) {
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->getState(), VykInput::kIcControllerPage);
    capture(kThrottle);
    EXPECT_EQ(screen->getState(), VykInput::kIcCaptureFromControllers);
    EXPECT_EQ(text(0, "ThrottleBinding"), "Move Desired Input");
    update();
    EXPECT_EQ(text(0, "ThrottleBinding"), "Move Desired Input") << "a one-way control has no prompt of its own";
    stroke("B");
    update();
    EXPECT_EQ(screen->getState(), VykInput::kIcControllerPage);
    EXPECT_EQ(mapper(kThrottle).getDevice(), "Keyboard");
    EXPECT_EQ(mapper(kThrottle).getChannel(), "B");
    EXPECT_EQ(mapper(kThrottle).getAxis(), "Full");
    EXPECT_TRUE(mapper(kThrottle)._isMapped);
    bool stored = false;
    for (const VykInput::DeviceMapping& entry : screen->getVIDMappings().at(1).entries)
        stored = stored || (entry.Device == "Keyboard" && entry.Channel == "B" && entry.VirtualChannel == "Acceleration");
    EXPECT_TRUE(stored);
    update();
    EXPECT_EQ(text(0, "ThrottleBinding"), "Keyboard - B");

    key(0);  // Escape: the BACK mapper, then the stop, which saves
    EXPECT_TRUE(screen->isStopped());
    EXPECT_EQ(top(), menu);
    const std::string written = VykFilesTest::readBytes(_folder.path() / "userdata" / "profile" / "vid-car.vmp");
    EXPECT_NE(written.find("\"B\""), std::string::npos) << written;
    EXPECT_NE(VykFilesTest::readBytes(_folder.path() / "userdata" / "Settings" / "Game.set").find("<FFSTRENGTH>"),
              std::string::npos);
}

TEST_F(InputConfiguration, CaptureEventListsAreRegisteredOnlyDuringACapture) {
    // No mapping routes the stick: only a capture listens to it.
    EXPECT_EQ(stick->listeners(), 0u);
    EXPECT_FALSE(screen->isCollectingEvents());
    capture(kBrake);
    EXPECT_TRUE(screen->isCollectingEvents());
    EXPECT_EQ(stick->listeners(), 1u);
    EXPECT_EQ(spinner->listeners(), 1u);
    stroke("A");
    update();
    EXPECT_FALSE(screen->isCollectingEvents());
    EXPECT_EQ(stick->listeners(), 0u) << "the device no longer fills a list nobody reads";
    capture(kBrake);
    key(0);  // cancelled
    EXPECT_EQ(stick->listeners(), 0u);
    EXPECT_EQ(spinner->listeners(), 0u);
}

TEST_F(InputConfiguration, EachDeviceEventIsExaminedOnceSoARelativeAxisIsNotCountedAgain) {
    capture(kThrottle);
    spinner->send(0, 150);
    update();  // the baseline
    spinner->send(0, 40);
    update();  // 190: short of the travel
    update();
    update();  // nothing new: counting the old movements again would pass 200
    EXPECT_EQ(screen->getState(), VykInput::kIcCaptureFromControllers);
    spinner->send(0, 20);
    update();  // 210
    EXPECT_EQ(screen->getState(), VykInput::kIcControllerPage);
    EXPECT_EQ(mapper(kThrottle).getDevice(), "Spinner");
}

TEST_F(InputConfiguration, EscapeIdOutsideTheTableIsIgnored) {
    // A screen given no mapper table: the Escape binding's id 20 lies beyond the machine's events.
    key(0);
    ASSERT_TRUE(screen->isStopped());
    delete screen;
    InputConfigurationUseCase* bare = InputConfigurationUseCase::getInstance();
    bare->start();
    ASSERT_EQ(bare->getState(), VykInput::kIcControllerPage);
    EXPECT_NO_THROW(bare->handleEvent(InputConfigurationUseCase::kEscapeTrigger));
    EXPECT_NO_THROW(bare->handleEvent(99));
    EXPECT_EQ(bare->getState(), VykInput::kIcControllerPage);
    EXPECT_FALSE(bare->isStopped());
    bare->handleEvent(VykInput::kIcBack);
    EXPECT_TRUE(bare->isStopped());
}

TEST_F(InputConfiguration, OtherControlsCannotRetargetACapture) {
    capture(kThrottle);
    EXPECT_NO_THROW(capture(kNearCamera));  // a camera control, whose device is another
    EXPECT_NO_THROW(capture(kBrake));
    EXPECT_EQ(screen->getState(), VykInput::kIcCaptureFromControllers);
    stroke("A");
    update();
    EXPECT_EQ(mapper(kThrottle).getChannel(), "A");
    EXPECT_NE(mapper(kBrake).getChannel(), "A");
}

TEST_F(InputConfiguration, TwoKeysBindTheSteeringInTwoPhases) {
    capture(kTurnLeft);
    update();
    EXPECT_EQ(text(0, "TurnLeftBinding"), "Select Steer Left");
    stroke("Left");
    stick->send(0, 0);
    update();
    EXPECT_TRUE(screen->isInSecondPhase());
    update();  // the next frame prompts for the other direction
    EXPECT_EQ(text(0, "TurnLeftBinding"), "");
    EXPECT_EQ(text(0, "TurnRightBinding"), "Now, Select Steer Right");
    stick->send(0, 9000);  // an axis is refused in the second phase
    stroke("Left");        // and so is the first key
    update();
    EXPECT_TRUE(screen->isInSecondPhase());
    stroke("Right");
    update();
    EXPECT_FALSE(screen->isInSecondPhase());
    EXPECT_EQ(mapper(kTurnLeft).getDevice(), "Keyboard - Left & ");
    EXPECT_EQ(mapper(kTurnLeft).getChannel(), "Right");
    EXPECT_EQ(mapper(kTurnLeft).getAxis(), "");
    std::map<std::string, std::string> axes;
    for (const VykInput::DeviceMapping& entry : screen->getVIDMappings().at(1).entries)
        if (entry.VirtualChannel == "Steering")
            axes[entry.Channel] = entry.Axis;
    EXPECT_EQ(axes, (std::map<std::string, std::string>{{"Left", "DualLow"}, {"Right", "DualHigh"}}));
    update();
    // Each direction's text names its own key as every other binding does: the right one
    // without a doubled dash or a trailing blank.
    EXPECT_EQ(text(0, "TurnLeftBinding"), "Keyboard - Left");
    EXPECT_EQ(text(0, "TurnRightBinding"), "Keyboard - Right");
}

// Steer Left bound to one key, "Now, Select Steer Right" took no key at all: the second phase
// emptied the baselines every tick, so a press and its release in two ticks (as a person presses
// a key, held 0.1 s or 1 s) were never seen together. Each row: the ticks between the press and
// the release of each key.
TEST_F(InputConfiguration, KeysPressedAndReleasedInDifferentTicksBindBothSteeringDirections) {
    for (int ticksHeld : {1, 3}) {
        SCOPED_TRACE(ticksHeld);
        capture(kTurnLeft);
        update();
        const auto hold = [&](const char* key) {
            keyboard->send(keys[key], kPressed);
            for (int tick = 0; tick < ticksHeld; ++tick)
                update();
            keyboard->send(keys[key], 0);
            update();
        };
        hold("A");
        ASSERT_TRUE(screen->isInSecondPhase());
        update();
        EXPECT_EQ(text(0, "TurnRightBinding"), "Now, Select Steer Right");
        hold("B");
        EXPECT_FALSE(screen->isInSecondPhase()) << "the second key was not taken";
        EXPECT_EQ(screen->getState(), VykInput::kIcControllerPage);
        EXPECT_EQ(mapper(kTurnLeft).getDevice(), "Keyboard - A & ");
        EXPECT_EQ(mapper(kTurnLeft).getChannel(), "B");
    }
}

TEST_F(InputConfiguration, SecondSteeringPromptGoesToThePartnerTextNotTheThrottle) {
    update();
    const std::string throttle = text(0, "ThrottleBinding");
    capture(kTurnRight);
    stroke("Right");
    update();
    ASSERT_TRUE(screen->isInSecondPhase());
    update();
    EXPECT_EQ(text(0, "TurnLeftBinding"), "Now, Select Steer Left");
    EXPECT_EQ(text(0, "ThrottleBinding"), throttle);
}

TEST_F(InputConfiguration, CancelledCaptureReappliesTheStoredMapping) {
    const VykInput::VIDMapping before = screen->getVIDMappings().at(1);
    capture(kThrottle);
    stroke("A");
    update();
    ASSERT_EQ(mapper(kThrottle).getChannel(), "A");
    // A two-way capture whose first phase took a key, then Escape.
    capture(kTurnLeft);
    stroke("A");
    update();
    ASSERT_TRUE(screen->isInSecondPhase());
    EXPECT_EQ(mapper(kThrottle).getChannel(), "") << "the first phase took the key from the throttle";
    key(0);
    EXPECT_EQ(screen->getState(), VykInput::kIcControllerPage);
    EXPECT_FALSE(screen->isInSecondPhase());
    EXPECT_EQ(mapper(kThrottle).getChannel(), "A") << "the throttle has its key again";
    EXPECT_TRUE(mapper(kThrottle)._isMapped);
    // The car device routes the key to the throttle again, not to the steering.
    VykInput::VirtualInputDevice* vid = nullptr;
    for (auto* each : VykInput::DeviceEventDemultiplexor::getAllDemultiplexors())
        if (each->getDevice() == keyboard && each->getRecords().at(std::size_t(keys["A"])).channel != nullptr)
            vid = vid ? vid : reinterpret_cast<VykInput::VirtualInputDevice*>(1);
    ASSERT_NE(vid, nullptr);
    bool routesToThrottle = false;
    for (auto* each : VykInput::DeviceEventDemultiplexor::getAllDemultiplexors())
        if (each->getDevice() == keyboard)
            routesToThrottle = routesToThrottle ||
                               channelName(each->getRecords().at(std::size_t(keys["A"])).channel) == "Acceleration";
    EXPECT_TRUE(routesToThrottle);
    // And a later capture starts in the first phase.
    capture(kTurnLeft);
    EXPECT_FALSE(screen->isInSecondPhase());
    (void)before;
}

// Binding the throttle to the brake's key cleared the brake to NOT SET without a word, and a key
// taken from a two-key steering left its other key steering one way while the page still named
// both. A binding that takes another control's key says so once the capture is done, naming the
// key and the controls, and each of them is NOT SET on the page and in the car device alike.
TEST_F(InputConfiguration, ABindingThatTakesAnotherControlsKeySaysSo) {
    const auto bind = [&](int mapperKey, const char* key) {
        capture(mapperKey);
        stroke(key);
        update();
    };
    const auto feeds = [&](const char* key, const char* channel) {  // the keyboard key drives that car channel
        bool found = false;
        for (auto* each : VykInput::DeviceEventDemultiplexor::getAllDemultiplexors())
            if (each->getDevice() == keyboard)
                for (const VykInput::EventProcessingRecord& r : each->getRecords())
                    found = found || (r.deviceChannel != nullptr && r.deviceChannel->id == keys[key] &&
                                      (channelName(r.channel) == channel || channelName(r.secondChannel) == channel));
        return found;
    };
    const auto fedAtAll = [&](const char* channel) {
        bool found = false;
        for (auto* each : VykInput::DeviceEventDemultiplexor::getAllDemultiplexors())
            for (const VykInput::EventProcessingRecord& r : each->getRecords())
                found = found || channelName(r.channel) == channel || channelName(r.secondChannel) == channel;
        return found;
    };
    const auto told = [&]() -> std::string {
        VykVORNX::ConfirmDialogUseCase* box = VykVORNX::ConfirmDialogUseCase::findInstance();
        if (box == nullptr || !box->isActive())
            return "(nothing)";
        const std::string said = box->getTitle() + ": " + box->getMessage();
        box->handleEvent(VykVORNX::ConfirmDialogUseCase::kConfirm);
        return said;
    };
    bind(kThrottle, "A");
    EXPECT_EQ(told(), "(nothing)") << "a free key takes nothing";
    bind(kBrake, "A");
    EXPECT_EQ(told(), "KEY TAKEN: A was the key of Throttle: Throttle is now NOT SET.");
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(mapper(kThrottle)._isMapped);
    EXPECT_FALSE(fedAtAll("Acceleration"));
    EXPECT_TRUE(feeds("A", "Brake"));
    update();
    EXPECT_EQ(text(0, "ThrottleBinding"), "NOT SET");
    EXPECT_EQ(text(0, "BrakeBinding"), "Keyboard - A");

    // Steering on Left and Right, then the throttle takes Left: the steering loses both keys.
    capture(kTurnLeft);
    stroke("Left");
    update();
    stroke("Right");
    update();
    ASSERT_EQ(told(), "(nothing)");
    ASSERT_TRUE(feeds("Right", "Steering"));
    bind(kThrottle, "Left");
    EXPECT_EQ(told().rfind("KEY TAKEN: Left was the key of Steer Left", 0), 0u);
    EXPECT_FALSE(mapper(kTurnLeft)._isMapped);
    EXPECT_FALSE(fedAtAll("Steering")) << "Right still steered one way";
    EXPECT_TRUE(feeds("Left", "Acceleration"));
    bool stored = false;
    for (const VykInput::DeviceMapping& entry : screen->getVIDMappings().at(1).entries)
        stored = stored || entry.VirtualChannel == "Steering";
    EXPECT_FALSE(stored) << "the saved mapping keeps no steering key";
}

TEST_F(InputConfiguration, PagesOpenFromTheControllerPageAndBackReturnsToIt) {
    screen->handleEvent(VykInput::kIcCameraControls);
    EXPECT_EQ(screen->getCurrentPage(), 1);
    EXPECT_TRUE(screen->getScreen(1)->isVisible());
    EXPECT_FALSE(screen->getScreen(0)->isVisible());
    key(0);
    EXPECT_EQ(screen->getCurrentPage(), 0);
    EXPECT_EQ(screen->getState(), VykInput::kIcControllerPage);
    screen->handleEvent(VykInput::kIcDeviceCalibration);
    EXPECT_EQ(screen->getState(), VykInput::kIcCalibrationPage);
    update();  // the live bars: steering centred
    auto* left = widget<VykUi::ProgressBar>(screen, "ProgressBar_SteeringLeft", 2);
    auto* right = widget<VykUi::ProgressBar>(screen, "ProgressBar_SteeringRight", 2);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->getPercent(), 98);
    EXPECT_EQ(right->getPercent(), 0);
    key(0);
    EXPECT_EQ(screen->getState(), VykInput::kIcControllerPage);
    EXPECT_FALSE(screen->isStopped());
    key(0);
    EXPECT_TRUE(screen->isStopped());
    EXPECT_EQ(screen->getScreen(0), nullptr) << "the pages are built again on the next visit";
}

TEST_F(InputConfiguration, TheSecondControllerChoiceOnlyStartsTheScreenAgain) {
    key(0);
    ASSERT_TRUE(screen->isStopped());
    const auto mappers = screen->getInputMappers().size();
    menu->handleEvent(OptionsMenuUseCase::kControllerSettings);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->getInputMappers().size(), mappers);
    EXPECT_EQ(mappers, 28u);
    EXPECT_NE(screen->getScreen(0), nullptr);
}

TEST_F(InputConfiguration, EveryPageBuildsWithOnlyNamesTheScreenKnows) {
    struct Page {
        const char* path;
        std::size_t names;
    };
    // Per control a trigger, a text and a value, with DEFAULT, BACK and the page buttons; on the
    // calibration page four bars, five sliders with their values and press triggers, and four
    // drag triggers (the scale slider uses its press trigger for both).
    const Page pages[] = {{"Data\\Screens\\ControllerSettings.sdf", 8 * 3 + 4 + 1},
                          {"Data\\Screens\\CameraControls.sdf", 18 * 3 + 2 + 1},
                          {"Data\\Screens\\DeviceCalibration.sdf", 4 + 5 * 2 + 4 + 2}};
    for (const Page& page : pages) {
        SCOPED_TRACE(page.path);
        const VykFrontEndTest::LayoutNames names = layoutNames(page.path, screen);
        EXPECT_EQ(names.unknown, std::vector<std::string>{});
        EXPECT_EQ(names.known.size(), page.names);
    }
}

// The entry of the stored car mapping for a virtual channel (the first, as the sliders write).
namespace {
const VykInput::DeviceMapping* carEntry(const InputConfigurationUseCase* screen, const char* channel) {
    for (const VykInput::DeviceMapping& entry : screen->getVIDMappings().at(1).entries)
        if (entry.VirtualChannel == channel)
            return &entry;
    return nullptr;
}
} // namespace

TEST_F(InputConfiguration, CalibrationSlidersAndDefaultsReachTheCarChannelsAndTheSavedMapping) {
    capture(kThrottle);  // a key for the throttle and the stick's axis for the steering
    stroke("B");
    update();
    capture(kTurnLeft);
    stick->send(0, 0);
    update();
    stick->send(0, 9000);
    update();
    ASSERT_EQ(screen->getState(), VykInput::kIcControllerPage);
    EXPECT_EQ(mapper(kTurnLeft).getAxis(), "Full") << "a centred axis binds the steering in one step";
    screen->handleEvent(VykInput::kIcDeviceCalibration);
    ASSERT_EQ(screen->getState(), VykInput::kIcCalibrationPage);
    VykInput::VirtualInputDevice* vid = screen->getInputDevices().at(1);
    ASSERT_NE(vid, nullptr);
    ASSERT_NE(carEntry(screen, "Acceleration"), nullptr);
    ASSERT_NE(carEntry(screen, "Steering"), nullptr);
    const auto slide = [&](const char* name, float percent, VykInput::InputConfigurationTriggerEvent event) {
        auto* slider = widget<VykUi::Slider>(screen, name, 2);
        ASSERT_NE(slider, nullptr) << name;
        slider->setValue(percent);
        screen->handleEvent(event);
    };
    struct Case {
        const char* slider;
        float percent;
        VykInput::InputConfigurationTriggerEvent event;
        int channel;
        const char* entry;
        float deadZone, threshold;
    };
    const Case cases[] = {
        {"Slider_Throttle", 30.0f, VykInput::kIcThrottleDrag, 0, "Acceleration", 0.0f, 0.7f},
        {"Slider_Brake", 80.0f, VykInput::kIcBrakeThreshold, 1, "Brake", 0.0f, 0.2f},
        // The scale the page opened with is the channel's own threshold (1 for a new binding).
        {"Slider_Steering_Sensitivity", 20.0f, VykInput::kIcSteeringDrag, 2, "Steering", 0.2f, 1.0f},
        {"Slider_Steering_Scale", 10.0f, VykInput::kIcSteeringScale, 2, "Steering", 0.2f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        slide(c.slider, c.percent, c.event);
        EXPECT_NEAR(vid->getChannel(c.channel).deadZone, c.deadZone, 1e-5);
        EXPECT_NEAR(vid->getChannel(c.channel).threshold, c.threshold, 1e-5);
        if (const VykInput::DeviceMapping* entry = carEntry(screen, c.entry)) {
            EXPECT_NEAR(entry->DeadZone, c.deadZone, 1e-5);
            EXPECT_NEAR(entry->Threshold, c.threshold, 1e-5);
        }
    }
    slide("Slider_Steering_ForceFeedback", 70.0f, VykInput::kIcForceDrag);
    EXPECT_NEAR(screen->getForceFeedbackStrength(), 0.7f, 1e-5);

    // Defaults: the live channels and the stored mapping both, so leaving keeps them.
    screen->handleEvent(VykInput::kIcDefault);
    for (const char* name : {"Acceleration", "Steering"}) {
        SCOPED_TRACE(name);
        EXPECT_FLOAT_EQ(carEntry(screen, name)->DeadZone, 0.0f);
        EXPECT_FLOAT_EQ(carEntry(screen, name)->Threshold, 0.5f);
    }
    EXPECT_FLOAT_EQ(screen->getForceFeedbackStrength(), 0.5f);
    slide("Slider_Steering_Scale", 40.0f, VykInput::kIcSteeringScale);  // dead band back at 0
    EXPECT_FLOAT_EQ(vid->getChannel(2).deadZone, 0.0f);
    EXPECT_NEAR(vid->getChannel(2).threshold, 0.6f, 1e-5);
    key(0);
    key(0);
    ASSERT_TRUE(screen->isStopped());
    menu->handleEvent(OptionsMenuUseCase::kControllerSettings);  // the next visit binds the stored mapping
    EXPECT_FLOAT_EQ(vid->getChannel(0).threshold, 0.5f);
    EXPECT_FLOAT_EQ(vid->getChannel(0).deadZone, 0.0f);
    // Its calibration page opens on the stored values, each on its slider's scale (a threshold
    // of 1, the default mapping's, is the left end; 0.5 the middle): the defaults, and the
    // steering scale moved to 40 after them.
    screen->handleEvent(VykInput::kIcDeviceCalibration);
    ASSERT_EQ(screen->getState(), VykInput::kIcCalibrationPage);
    const std::pair<const char*, float> shown[] = {{"Slider_Throttle", 50.0f}, {"Slider_Brake", 50.0f},
                                                   {"Slider_Steering_Sensitivity", 0.0f}, {"Slider_Steering_Scale", 40.0f},
                                                   {"Slider_Steering_ForceFeedback", 50.0f}};
    for (const auto& [name, percent] : shown) {
        auto* slider = widget<VykUi::Slider>(screen, name, 2);
        ASSERT_NE(slider, nullptr) << name;
        EXPECT_NEAR(slider->getValue(), percent, 0.5f) << name;
    }
}

TEST_F(InputConfiguration, TheTwoHalvesOfACentredStickBindTheThrottleAndTheBrake) {
    const auto move = [&](int mapperKey, int32_t to) {
        capture(mapperKey);
        stick->send(0, 0);  // resting at the centre
        update();
        stick->send(0, to);
        update();
        ASSERT_EQ(screen->getState(), VykInput::kIcControllerPage);
    };
    move(kThrottle, 6000);
    EXPECT_EQ(mapper(kThrottle).getAxis(), "(+)");
    move(kBrake, -6000);
    EXPECT_EQ(mapper(kBrake).getAxis(), "(-)");
    EXPECT_EQ(mapper(kThrottle).getAxis(), "(+)") << "the other half leaves the throttle bound";
    EXPECT_TRUE(mapper(kThrottle)._isMapped);
    VykInput::VirtualInputDevice* vid = screen->getInputDevices().at(1);
    const VykInput::EventProcessingRecord* split = record(*vid, stick, 0);
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->isHalfAxis);
    EXPECT_EQ(channelName(split->channel), "Acceleration");
    EXPECT_EQ(split->axis, "(+)");
    EXPECT_FLOAT_EQ(split->high, 10000.0f);
    EXPECT_EQ(channelName(split->secondChannel), "Brake");
    EXPECT_EQ(split->secondAxis, "(-)");
    EXPECT_FLOAT_EQ(split->secondHigh, -10000.0f);
    std::map<std::string, std::string> axes;
    for (const VykInput::DeviceMapping& entry : screen->getVIDMappings().at(1).entries)
        if (entry.Device == "Stick")
            axes[entry.VirtualChannel] = entry.Axis;
    EXPECT_EQ(axes, (std::map<std::string, std::string>{{"Acceleration", "(+)"}, {"Brake", "(-)"}}));
}
