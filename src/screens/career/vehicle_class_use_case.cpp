/*
 * Runs the class choice as a one-state machine: button triggers and two bound keys come in through
 * handleEvent, and an accepted choice ends in selectClass, which moves the light, picture and
 * caption and keeps the class number. That number goes to the single-player settings through
 * storeClass, both when going on and when stopping. The layout is loaded once, in the constructor,
 * and onStart lights the stored class. reshow brings the screen back after a dialog or a later
 * screen without touching the choice.
 */
#include "screens/career/vehicle_class_use_case.h"

#include "content/multiplayer_settings.h"
#include "screens/career/career_local.h"
#include "content/single_player_settings.h"
#include "core/developer_mode.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kVehicleClassLayout = "Data\\Screens\\VehicleClass.sdf";

using namespace FrontEndKeys;
using Career::multiplayerSession;

// Needs developer mode, existing settings and the settings' own truck switch together; with no
// settings the answer is no.
bool truckOffered() {
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    return VykApplication::isDeveloperModeEnabled() && settings != nullptr && settings->isTruckClassEnabled();
}

} // namespace

// The first call creates and registers the screen and later calls return the stored pointer. The
// destructor clears that pointer, so a call after destruction builds a new screen instead of
// returning a dead one.
VehicleClassUseCase* VehicleClassUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new VehicleClassUseCase());
    return s_instance;
}

VehicleClassUseCase::VehicleClassUseCase() : UseCase("VehicleClassUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("NEXT", kNext);
    registerTriggerEvent("TF_DRAGSTER", kDragster);
    registerTriggerEvent("PRO_STOCK_CAR", kProStockCar);
    registerTriggerEvent("TF_FUNNY_CAR", kFunnyCar);
    registerTriggerEvent("PRO_STOCK_TRUCK", kProStockTruck);
    registerDomainEvent("SET_TF_DRAGSTER", kSetDragster);
    registerDomainEvent("SET_PRO_STOCK_CAR", kSetProStockCar);
    registerDomainEvent("SET_TF_FUNNY_CAR", kSetFunnyCar);
    registerDomainEvent("SET_PRO_STOCK_TRUCK", kSetProStockTruck);
    registerDomainEvent("SET_CLASS_IMAGE", kSetClassImage);
    registerDomainEvent("SET_TEXT", kSetText);
    registerDomainEvent("TRUCK_VIS", kTruckVis);
    registerDomainEvent("HIDDEN_VIS", kHiddenVis);
    using M = VehicleClassUseCase;
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kNext, kShown, &M::next, kShown);
    _stateMachine.addTransition(kDragster, kShown, &M::selectDragster, kShown);
    _stateMachine.addTransition(kProStockCar, kShown, &M::selectProStockCar, kShown);
    _stateMachine.addTransition(kFunnyCar, kShown, &M::selectFunnyCar, kShown);
    _stateMachine.addTransition(kProStockTruck, kShown, &M::selectProStockTruck, kShown);
    _stateMachine.addTransition(kReshow, kShown, &M::reshow, kShown);
    try {
        VykUi::Widget* screen =
            FrontEnd::requireScreen(addScreen(0, kVehicleClassLayout), kVehicleClassLayout, "VehicleClassUseCase");
        // Escape and Enter raise the same ids as the BACK and NEXT triggers, so keys and buttons
        // run the same transitions.
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kNext, kKeyDown);
        // Reached only when the layout has loaded; an error thrown above skips it and marks the
        // use case done.
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

VehicleClassUseCase::~VehicleClassUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

// onStop does not reset _started, so the local value keeps answering after the screen has closed.
// This matters in a multiplayer session, where storeClass leaves the settings alone and
// _vehicleClass is what holds the choice.
int VehicleClassUseCase::getVehicleClass() const {
    if (_started) return _vehicleClass;
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    return settings != nullptr ? settings->getVehicleClass() : _vehicleClass;
}

void VehicleClassUseCase::onStart() {
    if (!_built)
        setDone(true);
    _started = true;
    showScreen(0);
    for (int id : {kSetDragster, kSetProStockCar, kSetFunnyCar, kSetProStockTruck})
        FrontEnd::sendValue(this, 0, id, 0.0f);
    SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    // Missing settings count as class 1. A number such as 0 or 5 matches no branch and lights the
    // dragster too.
    const int stored = settings != nullptr ? settings->getVehicleClass() : 1;
    if (stored == 2) {
        selectFunnyCar();
    } else if (stored == 3) {
        selectProStockCar();
    } else if (stored == 4 && truckOffered()) {
        selectProStockTruck();
    } else {
        // A stored truck that is not offered would pass its own refusal: the dragster stands
        // in, and the refusal is still shown.
        selectDragster();
        if (stored == 4) selectProStockTruck();
    }
    updateTruckVisibility();
}

void VehicleClassUseCase::onStop() {
    storeClass();
    hideAllScreens();
}

void VehicleClassUseCase::onResume(UseCase*) {
    reshow();
}

void VehicleClassUseCase::handleEvent(int id) {
    // The cast to Events is made only for ids from 0 to kReshow, the highest event with a
    // transition.
    if (id < 0 || id > kReshow) return;
    _stateMachine.event(static_cast<Events>(id), this);
}

void VehicleClassUseCase::back() {
    stop();
}

// The class must be stored before the next screen opens, because loadVehicleList reads it from the
// settings to pick its list. This screen is hidden here, not stopped.
void VehicleClassUseCase::next() {
    storeClass();
    hideAllScreens();
    startOrReshow(ScreenRegistry::get(screenName<"PlayerVehicleSelectUseCase">), kVehicleScreenReshow);
}

void VehicleClassUseCase::selectDragster() {
    selectClass(kSetDragster, 1, "data\\screens\\classtpdragster.tga", "Top Fuel Dragster ");
}

void VehicleClassUseCase::selectProStockCar() {
    selectClass(kSetProStockCar, 3, "data\\screens\\classstockcar.tga", "Pro Stock Car ");
}

void VehicleClassUseCase::selectFunnyCar() {
    selectClass(kSetFunnyCar, 2, "data\\screens\\classfunnycar.tga", "Top Fuel Funny Car ");
}

// A refusal returns before selectClass, so the class lit earlier stays lit and stays the one to be
// stored. The screen is made insensitive while the dialog is up; its answer, kReshow, leads to
// reshow, which undoes that.
void VehicleClassUseCase::selectProStockTruck() {
    if (!VykApplication::isDeveloperModeEnabled()) {
        if (VykUi::Widget* screen = getScreen(0))
            screen->setSensitive(false, false);
        ConfirmDialogUseCase::showConfirmDialog("Disabled", "The ProStock Truck Class is not enabled.", "", "OK", this,
                                                kReshow, 0);
        return;
    }
    selectClass(kSetProStockTruck, 4, ".\\data\\screens\\classstocktruck.tga", "Pro Stock Truck ");
}

// Button ids and class numbers are separate numberings: the funny car is button 3 but class 2, the
// pro stock car button 2 but class 3. The other three lights are put out first, so just one stays
// lit.
void VehicleClassUseCase::selectClass(int buttonId, int vehicleClass, const char* image, const char* text) {
    for (int id : {kSetDragster, kSetProStockCar, kSetFunnyCar, kSetProStockTruck})
        if (id != buttonId)
            FrontEnd::sendValue(this, 0, id, 0.0f);
    FrontEnd::sendValue(this, 0, buttonId, 1.0f);
    _vehicleClass = vehicleClass;
    sendDomainEvent(0, VykUi::DomainTextureEvent(kSetClassImage, VykUi::TextureInfo(image)));
    FrontEnd::sendText(this, 0, kSetText, text);
}

void VehicleClassUseCase::reshow() {
    if (VykUi::Widget* screen = getScreen(0))
        screen->setSensitive(true, false);
    showScreen(0);
    updateTruckVisibility();
}

void VehicleClassUseCase::updateTruckVisibility() {
    const bool offered = truckOffered();
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kHiddenVis, offered ? 0 : 1));
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kTruckVis, offered ? 1 : 0));
}

void VehicleClassUseCase::storeClass() const {
    if (multiplayerSession()) return;
    if (SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        settings->setVehicleClass(_vehicleClass);
}

} // namespace VykVORNX
