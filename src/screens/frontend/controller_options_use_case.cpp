/*
 * Does its wiring once, in the constructor: it registers the event names, adds the two transitions
 * and loads the layout, so that a visit only has to show or hide screen 0. Ids reach the state
 * machine through handleEvent. _built carries the outcome of the load from the constructor to
 * onStart.
 */
#include "screens/frontend/controller_options_use_case.h"

#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kControllerOptionsLayout = "Data\\Screens\\ControllerSettings.sdf";
constexpr const char* kControls[] = {"BRAKE",      "LINELOC",   "PARACHUTES", "PAUSE",    "SCREENSHOT",
                                     "SHIFTDOWN",  "SHIFTUP",   "THROTTLE",   "TURNLEFT", "TURNRIGHT"};

using namespace FrontEndKeys;

} // namespace

ControllerOptionsUseCase* ControllerOptionsUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new ControllerOptionsUseCase());
    return s_instance;
}

ControllerOptionsUseCase::ControllerOptionsUseCase() : UseCase("ControllerOptionsUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("RESUME", kResume);
    registerTriggerEvent("CAMERA_CONTROLS", 4);
    registerTriggerEvent("DEVICE_CAL", 5);
    registerTriggerEvent("DEFAULT", 6);
    const char* kinds[] = {"RANGE", "STRING", "VALUE"};
    for (int c = 0; c < 10; ++c)
        for (int b = 0; b < 2; ++b) {
            // The position in kControls fixes the ids, so reordering the names renumbers them.
            // PAUSE is c = 3: PAUSE_B gets trigger 7 + 6 + 1 = 14, and PAUSE_B_STRING gets 1 + 18
            // + 3 + 1 = 23. The last trigger, TURNRIGHT_B, is 26.
            const std::string control = std::string(kControls[c]) + (b == 0 ? "_A" : "_B");
            registerTriggerEvent(control, 7 + 2 * c + b);
            for (int k = 0; k < 3; ++k)
                registerDomainEvent(control + "_" + kinds[k], 1 + 6 * c + 3 * b + k);
        }
    _stateMachine.addTransition(kBack, kShown, &ControllerOptionsUseCase::back, kShown);
    _stateMachine.addTransition(kResume, kShown, &ControllerOptionsUseCase::reshowScreen, kShown);
    try {
        FrontEnd::requireScreen(addScreen(0, kControllerOptionsLayout), kControllerOptionsLayout,
                                "ControllerOptionsUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        // Reached only when nothing above threw; a caught error leaves it false for the life of
        // the object.
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

ControllerOptionsUseCase::~ControllerOptionsUseCase() {
    FrontEnd::unregisterScreen(this);
    // Without this, getInstance would hand out the deleted object instead of building a new one.
    s_instance = nullptr;
}

void ControllerOptionsUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
}

void ControllerOptionsUseCase::onStop() {
    hideAllScreens();
}

void ControllerOptionsUseCase::onResume(UseCase*) {
    showScreen(0);
}

void ControllerOptionsUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

} // namespace VykVORNX
