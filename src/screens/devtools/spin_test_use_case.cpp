/*
 * Puts one car model at a time on a turntable and lets keys shift its camera, position, spin rate
 * and field of view, then save the result under the model's name. A key raises an event, the state
 * machine looks up its method, and the method changes the display that SwitchModel last obtained.
 * Without such a display the tuning and save methods do nothing. The display is owned by the
 * registry, so they reach it through getSpinningCar and not through the raw pointer.
 */
#include "screens/devtools/spin_test_use_case.h"

#include "core/error.h"
#include "core/usecase/use_case_subsystem.h"
#include "screens/career/ui_spinning_car.h"
#include "ui/widgets/scene.h"
#include "ui/widgets/widget.h"
#include "ui/widgets/window.h"

namespace VykVORNX {

namespace {

constexpr const char* kClassName = "SpinTestUseCase";
constexpr int kEscapeGroup = 64;  // index 1: Escape
constexpr int kEscapeIndex = 1;
constexpr int kLetterGroup = 1;   // index 0 for A up to 25 for Z
constexpr int kKeyDown = 1;

struct KeyEvent {
    char letter;
    SpinTestUseCase::Events event;
};
// Escape is not in this table; the constructor binds it separately. Letters must be capitals,
// since the binding index is the distance from 'A'.
constexpr KeyEvent kLetterKeys[] = {
    {'Q', SpinTestUseCase::CameraXUp},    {'A', SpinTestUseCase::CameraXDown},    {'W', SpinTestUseCase::CameraYUp},
    {'S', SpinTestUseCase::CameraYDown},  {'E', SpinTestUseCase::CameraZUp},      {'D', SpinTestUseCase::CameraZDown},
    {'Y', SpinTestUseCase::CarXUp},       {'H', SpinTestUseCase::CarXDown},       {'U', SpinTestUseCase::CarYUp},
    {'J', SpinTestUseCase::CarYDown},     {'I', SpinTestUseCase::CarZUp},         {'K', SpinTestUseCase::CarZDown},
    {'T', SpinTestUseCase::RateUp},       {'G', SpinTestUseCase::RateDown},       {'R', SpinTestUseCase::CameraRotXUp},
    {'F', SpinTestUseCase::CameraRotXDown}, {'Z', SpinTestUseCase::CameraRotYUp}, {'X', SpinTestUseCase::CameraRotYDown},
    {'C', SpinTestUseCase::CameraRotZUp}, {'V', SpinTestUseCase::CameraRotZDown}, {'O', SpinTestUseCase::FovUp},
    {'L', SpinTestUseCase::FovDown},      {'P', SpinTestUseCase::Save},           {'M', SpinTestUseCase::NextModel},
    {'N', SpinTestUseCase::PreviousModel}};

// Returns a reference, so callers can add to the chosen axis in place. Axis 0 is x, 1 is y, and
// any other number means z.
float& component(UISpinningCar::Vector& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

// The order here is the order in which models are stepped through. Each name is used both to get
// the display and to save its configuration, and a kModelCount larger than the list would leave
// null names at its end.
const std::array<const char*, SpinTestUseCase::kModelCount> SpinTestUseCase::kModels = {
    "TowTruck",    "TowTruckDually", "TowTruckRamp",                                          // tow vehicles
    "Dragster",                                                                              // rail
    "FC_Corsair",  "FC_Falcon",      "FC_Kestrel",   "FC_Marauder", "FunnyCar",              // funny cars
    "PS_Comet",    "PS_Meteor",      "PS_Vortex",    "ProStockCar",                          // pro stock cars
    "PST_Ranger",  "PST_Titan",      "ProStockTruck"};                                       // pro stock trucks

SpinTestUseCase* SpinTestUseCase::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new SpinTestUseCase();
        VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(s_instance);
    }
    return s_instance;
}

SpinTestUseCase::SpinTestUseCase() : UseCase(kClassName) {
    registerTriggerEvent("BACK", Back);
    using S = SpinTestUseCase;
    using Action = void (S::*)();
    // Indexed by event number, so the order must follow the Events enum; an entry out of place
    // would bind a key to the wrong method. The two leading nulls fill the numbers below Back,
    // which the loop skips.
    static constexpr Action kActions[EventCount] = {
        nullptr,          nullptr,           &S::back,          &S::cameraXUp,      &S::cameraXDown,
        &S::cameraYUp,    &S::cameraYDown,   &S::cameraZUp,     &S::cameraZDown,    &S::carXUp,
        &S::carXDown,     &S::carYUp,        &S::carYDown,      &S::carZUp,         &S::carZDown,
        &S::rateUp,       &S::rateDown,      &S::cameraRotXUp,  &S::cameraRotXDown, &S::cameraRotYUp,
        &S::cameraRotYDown, &S::cameraRotZUp, &S::cameraRotZDown, &S::fovUp,         &S::fovDown,
        &S::save,         &S::nextModel,     &S::previousModel};
    for (int e = Back; e < EventCount; ++e)
        _machine.addTransition(static_cast<Events>(e), Shown, kActions[e], Shown);
    try {
        VykUi::Widget* screen = addScreen(kScreen, kLayout);
        // Turns a missing layout into the same error path as a failed load: the handler below
        // marks the use case done.
        if (screen == nullptr)
            throw VykError::Error(std::string("Screen layout not found: ") + kLayout, kClassName, kClassName);
        screen->addBinding(kEscapeIndex, kEscapeGroup, Back, kKeyDown);
        // 'A' gives index 0 and 'Q' gives 16.
        for (const KeyEvent& key : kLetterKeys)
            screen->addBinding(key.letter - 'A', kLetterGroup, key.event, kKeyDown);
        if (auto* window = dynamic_cast<VykUi::Window*>(screen))
            window->setBackground(kBackground);
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

SpinTestUseCase::~SpinTestUseCase() {
    // Uses the finding accessor and tests the result, so destruction also works when no subsystem
    // is there any more.
    if (VykApplication::UseCaseSubsystem* subsystem = VykApplication::UseCaseSubsystem::findSingletonPtr())
        subsystem->unregisterUseCase(this);
    s_instance = nullptr;
}

void SpinTestUseCase::onStart() {
    showScreen(kScreen);
    // A step of 0 keeps a model number that is already in range, so reopening the screen returns
    // to the model shown last, with a fresh display.
    SwitchModel(0);
}

void SpinTestUseCase::onStop() {
    hideAllScreens();
}

void SpinTestUseCase::handleEvent(int id) {
    _machine.event(static_cast<Events>(id), this);
}

UISpinningCar* SpinTestUseCase::getSpinningCar() const {
    // Every display dies with the registry.
    return UISpinningCarRegistry::findInstance() != nullptr ? _spinningCarPtr : nullptr;
}

// The model number counts from 1 while kModels counts from 0, hence the minus 1 at the lookup. One
// step past the last model gives 1 and one below the first gives kModelCount; a bigger overshoot
// also lands on that opposite end, without carrying the excess.
void SpinTestUseCase::SwitchModel(int step) {
    // 1. The model number round the ring.
    s_currentModel += step;
    if (s_currentModel > kModelCount)
        s_currentModel = 1;
    if (s_currentModel < 1)
        s_currentModel = kModelCount;

    // 2. A fresh display of the model, replacing an older one of the same model.
    _spinningCarPtr = nullptr;
    try {
        _spinningCarPtr = UISpinningCarRegistry::getInstance()->getCar(kModels[std::size_t(s_currentModel - 1)]);
    } catch (const VykError::Error&) {
        // Without a master clock there is no turning display to show.
    }
    VykUi::Widget* screen = getScreen(kScreen);
    auto* scene = screen != nullptr ? dynamic_cast<VykUi::Scene*>(screen->findWidget(kSceneWidget, false)) : nullptr;
    if (_spinningCarPtr == nullptr) {
        // With no display the scene is emptied, so it does not keep showing the earlier model.
        if (scene != nullptr)
            scene->setScene(nullptr);
        return;
    }

    // 3. The developer's skin and the turntable's timer.
    _spinningCarPtr->setSkin(kSkin);
    _spinningCarPtr->start();

    // 4. The scene widget shows the display's root.
    if (scene != nullptr)
        scene->setScene(_spinningCarPtr->getRoot());
}

void SpinTestUseCase::back() {
    stop();
}

// Changes one axis on a copy and hands all three coordinates to the setter, so the other two pass
// through unchanged. moveCar works the same way.
void SpinTestUseCase::moveCamera(int axis, float delta) {
    UISpinningCar* car = getSpinningCar();
    if (car == nullptr)
        return;
    UISpinningCar::Vector position = car->cameraLocation;
    component(position, axis) += delta;
    car->setCameraLocation(position.x, position.y, position.z);
}

void SpinTestUseCase::moveCar(int axis, float delta) {
    UISpinningCar* car = getSpinningCar();
    if (car == nullptr)
        return;
    UISpinningCar::Vector position = car->carLocation;
    component(position, axis) += delta;
    car->setCarLocation(position.x, position.y, position.z);
}

// Unlike the two moves, this adds straight to the display's field, with no setter in between; the
// rate and field of view steps do the same.
void SpinTestUseCase::turnCamera(int axis, float delta) {
    if (UISpinningCar* car = getSpinningCar())
        component(car->cameraRotation, axis) += delta;
}

// The rate has no limits here, so repeated steps can take it through zero to the other sign.
void SpinTestUseCase::rateUp() {
    if (UISpinningCar* car = getSpinningCar())
        car->rotationRate += kRateStep;
}

void SpinTestUseCase::rateDown() {
    if (UISpinningCar* car = getSpinningCar())
        car->rotationRate -= kRateStep;
}

void SpinTestUseCase::fovUp() {
    if (UISpinningCar* car = getSpinningCar())
        car->fieldOfView += kFovStep;
}

void SpinTestUseCase::fovDown() {
    if (UISpinningCar* car = getSpinningCar())
        car->fieldOfView -= kFovStep;
}

// Uses the same index as SwitchModel, so the values are saved under the name of the model on show.
void SpinTestUseCase::save() {
    if (UISpinningCar* car = getSpinningCar())
        car->saveSpinConfig(kModels[std::size_t(s_currentModel - 1)]);
}

} // namespace VykVORNX
