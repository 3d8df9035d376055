/*
 * Drives a one-state menu: event ids reach handleEvent, and the state machine turns them into
 * method calls. A settings choice hides the menu and starts another screen, and onResume shows the
 * menu again afterwards. The controller choice also prepares data once: buildInputMappers fills
 * the mapper table, the car and camera devices are created, and these go to the input
 * configuration screen with the player's mappings before it starts. The devices stay owned here
 * while that screen keeps raw pointers, which fixes the order of destruction.
 */
#include "screens/frontend/options_menu_use_case.h"

#include "input/player/camera_virtual_input_device.h"
#include "input/player/car_virtual_input_device.h"
#include "input/player/player.h"
#include "screens/frontend/input/input_configuration_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/game_options_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/sound_options_use_case.h"
#include "screens/frontend/video_options_use_case.h"
#include "ui/widgets/widget.h"

#include <tuple>

namespace VykVORNX {

using VykInput::VIDMapping;

namespace {

constexpr const char* kOptionsMenuLayout = "Data\\Screens\\OptionsMenu.sdf";

using namespace FrontEndKeys;

} // namespace

OptionsMenuUseCase* OptionsMenuUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new OptionsMenuUseCase());
    return s_instance;
}

OptionsMenuUseCase::OptionsMenuUseCase() : UseCase("OptionsMenuUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("GAME_SETTINGS", kGameSettings);
    registerTriggerEvent("VIDEO_SETTINGS", kVideoSettings);
    registerTriggerEvent("SOUND_SETTINGS", kSoundSettings);
    registerTriggerEvent("CONTROLLER_SETTINGS", kControllerSettings);
    using M = OptionsMenuUseCase;
    _stateMachine.addTransition(kBack, kMenu, &M::back, kMenu);
    _stateMachine.addTransition(kGameSettings, kMenu, &M::openGameSettings, kMenu);
    _stateMachine.addTransition(kVideoSettings, kMenu, &M::openVideoSettings, kMenu);
    _stateMachine.addTransition(kSoundSettings, kMenu, &M::openSoundSettings, kMenu);
    _stateMachine.addTransition(kControllerSettings, kMenu, &M::openControllerSettings, kMenu);
    // kReshow has no trigger name registered above; it is raised by passing its id to handleEvent.
    _stateMachine.addTransition(kReshow, kMenu, &M::reshowMenu, kMenu);
    // A layout failure thrown as VykError::Error ends here: the object survives, marked done, with
    // _built still false. Other exceptions pass through. _built is set last, so true means both
    // the layout and its Escape binding exist.
    try {
        FrontEnd::requireScreen(addScreen(0, kOptionsMenuLayout), kOptionsMenuLayout, "OptionsMenuUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

// Members are destroyed after this body has run, so the devices in _ownedDevices are still alive
// while the input configuration screen is deleted. Deleting a null pointer does nothing.
OptionsMenuUseCase::~OptionsMenuUseCase() {
    // The input configuration screen keeps the devices' pointers: it goes first.
    delete VykInput::InputConfigurationUseCase::findInstance();
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void OptionsMenuUseCase::onStart() {
    // Starting clears the done mark set by a failed constructor, so it is set again here.
    if (!_built)
        setDone(true);
    showScreen(0);
}

void OptionsMenuUseCase::onStop() {
    hideAllScreens();
    if (Player* player = Player::getSingletonPtr())
        player->reloadProfile();
}

void OptionsMenuUseCase::onResume(UseCase*) {
    showScreen(0);
}

void OptionsMenuUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void OptionsMenuUseCase::back() {
    stop();
}

// Game, video and sound settings open through here; the controller screen does not, because its
// data must be handed over between the hiding and start().
void OptionsMenuUseCase::openScreen(UseCase* screen) {
    hideAllScreens();
    if (screen != nullptr)
        screen->start();
}

void OptionsMenuUseCase::openGameSettings() {
    openScreen(GameOptionsUseCase::getInstance());
}

void OptionsMenuUseCase::openVideoSettings() {
    openScreen(VideoOptionsUseCase::getInstance());
}

void OptionsMenuUseCase::openSoundSettings() {
    openScreen(SoundOptionsUseCase::getInstance());
}

void OptionsMenuUseCase::openControllerSettings() {
    hideAllScreens();
    VykInput::InputConfigurationUseCase* screen = VykInput::InputConfigurationUseCase::getInstance();
    // Runs once per menu object. Repeating it would replace the unique_ptrs and destroy devices
    // whose raw pointers the input configuration screen still holds.
    if (!_controllerSetupDone) {
        buildInputMappers();
        screen->setInputMappers(_inputMappers);
        _ownedDevices[1] = std::make_unique<CarVirtualInputDevice>();
        _ownedDevices[2] = std::make_unique<CameraVirtualInputDevice>();
        // Keys 1 and 2 are the deviceKey values of the table rows and also index the mappings
        // below, so the three must stay in step.
        _inputDevices = {{1, _ownedDevices[1].get()}, {2, _ownedDevices[2].get()}};
        screen->setInputDevices(_inputDevices);
        std::map<int, VIDMapping> mappings;
        if (Player* player = Player::getSingletonPtr()) {
            mappings[1] = player->getCarVIDMapping();
            mappings[2] = player->getCameraVIDMapping();
        }
        screen->setVIDMappings(mappings);
        _controllerSetupDone = true;
    }
    screen->start();
}

void OptionsMenuUseCase::buildInputMappers() {
    // One configurable control: key indexes _inputMappers and yields three of its ids, deviceKey
    // picks the car (1) or camera (2) device, and channel is the last argument given to setIds.
    // Steer Left and Steer Right share channel 2 and one stop name, being two directions of one
    // control.
    struct Row {
        int key;
        const char* trigger;
        const char* text;
        const char* value;
        const char* stop;
        int event;
        int deviceKey;
        int channel;
        const char* label;  // as the page captions the control
    };
    // Text, value and stop ids of a control follow from its key: 3 key - 71, - 70, - 69.
    const Row rows[] = {
        {25, "TURNLEFT_A", "TURNLEFT_A_STRING", "TURNLEFT_A_VALUE", "STOP_STEERING_CONFIGURATION", 8, 1, 2, "Steer Left"},
        {26, "TURNRIGHT_A", "TURNRIGHT_A_STRING", "TURNRIGHT_A_VALUE", "STOP_STEERING_CONFIGURATION", 8, 1, 2, "Steer Right"},
        {27, "THROTTLE_A", "THROTTLE_A_STRING", "THROTTLE_A_VALUE", "STOP_THROTTLE_CONFIGURATION", 8, 1, 0, "Throttle"},
        {28, "BRAKE_A", "BRAKE_A_STRING", "BRAKE_A_VALUE", "STOP_BRAKING_CONFIGURATION", 8, 1, 1, "Brake"},
        {30, "SHIFTUP_A", "SHIFTUP_A_STRING", "SHIFTUP_A_VALUE", "STOP_SHIFT_UP_CONFIGURATION", 8, 1, 6, "Shift Up"},
        {31, "SHIFTDOWN_A", "SHIFTDOWN_A_STRING", "SHIFTDOWN_A_VALUE", "STOP_SHIFT_DN_CONFIGURATION", 8, 1, 7, "Shift Down"},
        {32, "PARACHUTES_A", "PARACHUTES_A_STRING", "PARACHUTES_A_VALUE", "STOP_PARACHUTES_CONFIGURATION", 8, 1, 14, "Parachutes"},
        {33, "LINELOC_A", "LINELOC_A_STRING", "LINELOC_A_VALUE", "STOP_LINE_LOC_CONFIGURATION", 8, 1, 15, "Line Loc"},
        {39, "START_COCKPIT_CONFIGURATION", "SET_COCKPIT_TEXT", "SET_COCKPIT_VALUE", "STOP_COCKPIT_CONFIGURATION", 8, 2, 2,
         "Cockpit Camera"},
        {41, "START_HOOD_CONFIGURATION", "SET_HOOD_TEXT", "SET_HOOD_VALUE", "STOP_HOOD_CONFIGURATION", 8, 2, 3, "Hood Camera"},
        {43, "START_BUMPER_CONFIGURATION", "SET_BUMPER_TEXT", "SET_BUMPER_VALUE", "STOP_BUMPER_CONFIGURATION", 8, 2, 4,
         "Bumper Camera"},
        {44, "START_BLIMP_CONFIGURATION", "SET_BLIMP_TEXT", "SET_BLIMP_VALUE", "STOP_BLIMP_CONFIGURATION", 8, 2, 5,
         "Blimp Camera"},
        {45, "START_NEAR_CONFIGURATION", "SET_NEAR_TEXT", "SET_NEAR_VALUE", "STOP_NEAR_CONFIGURATION", 8, 2, 0,
         "Near Chase Camera"},
        {46, "START_FAR_CONFIGURATION", "SET_FAR_TEXT", "SET_FAR_VALUE", "STOP_FAR_CONFIGURATION", 8, 2, 1, "Far Chase Camera"},
        {51, "START_ORBITAL_CONFIGURATION", "SET_ORBITAL_TEXT", "SET_ORBITAL_VALUE", "STOP_ORBITAL_CONFIGURATION", 8, 2, 9,
         "Orbital Camera"},
        {52, "START_ORBITAL_IN_CONFIGURATION", "SET_ORBITAL_IN_TEXT", "SET_ORBITAL_IN_VALUE",
         "STOP_ORBITAL_IN_CONFIGURATION", 8, 2, 14, "Orbital Move In"},
        {53, "START_ORBITAL_OUT_CONFIGURATION", "SET_ORBITAL_OUT_TEXT", "SET_ORBITAL_OUT_VALUE",
         "STOP_ORBITAL_OUT_CONFIGURATION", 8, 2, 15, "Orbital Move Out"},
        {54, "START_ORBITAL_UP_CONFIGURATION", "SET_ORBITAL_UP_TEXT", "SET_ORBITAL_UP_VALUE",
         "STOP_ORBITAL_UP_CONFIGURATION", 8, 2, 12, "Orbital Pitch Up"},
        {55, "START_ORBITAL_DOWN_CONFIGURATION", "SET_ORBITAL_DOWN_TEXT", "SET_ORBITAL_DOWN_VALUE",
         "STOP_ORBITAL_DOWN_CONFIGURATION", 8, 2, 13, "Orbital Pitch Down"},
        {56, "START_ORBITAL_LEFT_CONFIGURATION", "SET_ORBITAL_LEFT_TEXT", "SET_ORBITAL_LEFT_VALUE",
         "STOP_ORBITAL_LEFT_CONFIGURATION", 8, 2, 10, "Orbital Yaw Left"},
        {57, "START_ORBITAL_RIGHT_CONFIGURATION", "SET_ORBITAL_RIGHT_TEXT", "SET_ORBITAL_RIGHT_VALUE",
         "STOP_ORBITAL_RIGHT_CONFIGURATION", 8, 2, 11, "Orbital Yaw Right"},
        {58, "START_VIEW_NEXT_CONFIGURATION", "SET_VIEW_NEXT_TEXT", "SET_VIEW_NEXT_VALUE", "STOP_VIEW_NEXT_CONFIGURATION",
         8, 2, 19, "Next Driver"},
        {59, "START_VIEW_PREV_CONFIGURATION", "SET_VIEW_PREV_TEXT", "SET_VIEW_PREV_VALUE", "STOP_VIEW_PREV_CONFIGURATION",
         8, 2, 20, "Previous Driver"},
        {60, "START_GLANCE_LEFT_CONFIGURATION", "SET_GLANCE_LEFT_TEXT", "SET_GLANCE_LEFT_VALUE",
         "STOP_GLANCE_LEFT_CONFIGURATION", 8, 2, 16, "Glance Left"},
        {61, "START_GLANCE_RIGHT_CONFIGURATION", "SET_GLANCE_RIGHT_TEXT", "SET_GLANCE_RIGHT_VALUE",
         "STOP_GLANCE_RIGHT_CONFIGURATION", 8, 2, 17, "Glance Right"},
        {63, "START_CYCLE_CONFIGURATION", "SET_CYCLE_TEXT", "SET_CYCLE_VALUE", "STOP_CYCLE_CONFIGURATION", 8, 2, 22,
         "Next Camera"}};
    // This method is public and can run again, so old entries are dropped first. The result is 28
    // entries: 2 fixed ones and 26 from rows.
    _inputMappers.clear();
    // These two take the fixed ids 1, 2, 3 because the key formula does not suit them: key 20
    // would give 3 * 20 - 71 = -11. Device key 0 matches neither the car nor the camera, and no
    // label is set.
    for (const auto& [key, trigger, event] : {std::tuple{20, "BACK", 3}, std::tuple{23, "WIDGET_DEFAULT", 5}}) {
        VykInput::InputMapper& mapper = _inputMappers[key];
        mapper.setIds(event, 1, 2, 3, 0);
        mapper.setInputStateName(trigger);
        mapper.setTextName("SET_NO_TEXT");
        mapper.setValueName("SET_NO_VALUE");
        mapper.setStopName("STOP_NO_CONFIGURATION");
        mapper.setDeviceKey(0);
    }
    for (const Row& row : rows) {
        VykInput::InputMapper& mapper = _inputMappers[row.key];
        // Key 25 gives 4, 5, 6 and key 26 gives 7, 8, 9, so each key has its own three ids,
        // starting just above the fixed 1 to 3. The last row, 63, gives 118, 119, 120. A new row
        // needs an unused key of 25 or more: 24 would give 1, 2, 3 again.
        mapper.setIds(row.event, 3 * row.key - 71, 3 * row.key - 70, 3 * row.key - 69, row.channel);
        mapper.setInputStateName(row.trigger);
        mapper.setTextName(row.text);
        mapper.setValueName(row.value);
        mapper.setStopName(row.stop);
        mapper.setDeviceKey(row.deviceKey);
        mapper.setLabel(row.label);
    }
    // Both entries exist by now, so [] only looks them up; a key not in the table would silently
    // add an empty mapper. Each direction prompts for itself first and then for the opposite one,
    // so the two pairs of prompts mirror each other.
    VykInput::InputMapper& left = _inputMappers[25];
    left._isBidirectional = true;
    left.setPrimaryPrompt("Select Steer Left");
    left.setAlternatePrompt("Now, Select Steer Right");
    VykInput::InputMapper& right = _inputMappers[26];
    right._isBidirectional = true;
    right.setPrimaryPrompt("Select Steer Right");
    right.setAlternatePrompt("Now, Select Steer Left");
}

// Reached through the kReshow event; when a screen above the menu closes, onResume does the same
// showing without the state machine.
void OptionsMenuUseCase::reshowMenu() {
    showScreen(0);
}

} // namespace VykVORNX
