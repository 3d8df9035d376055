/*
 * Walks the vehicles of the settings' class with one list iterator and redraws pictures, name,
 * description and turntable from wherever it stands. loadVehicleList sets the iterator and has to
 * run before it is read; currentVehicle is the guard for a missing or empty list. Derived screens
 * fill in the hooks that load and store the selection, judge it and open the next screen.
 * Turntable displays belong to a shared registry, so the pointer kept here can go stale and is
 * checked before it is stopped.
 */
#include "screens/career/vehicle_select_use_case.h"

#include "content/driver_info.h"
#include "content/secrets_manager.h"
#include "content/single_player_settings.h"
#include "content/vehicle_list.h"
#include "core/error.h"
#include "screens/career/career_local.h"
#include "screens/career/ui_spinning_car.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/scene.h"
#include "ui/widgets/scrolling_text_area.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kVehicleLayout = "Data\\Screens\\VehicleSelection.sdf";
constexpr const char* kOpponentBackground = "Data\\Screens\\OpponentSelection_Background.sdf";
constexpr const char* kOpponentForeground = "Data\\Screens\\OpponentSelection_Forground.sdf";
constexpr const char* kInitialText = "This is some scrolling text. Now scroll, baby, scroll!";
constexpr int kScrollingAlignment = 0x20000;
constexpr const char* kTurntableWidget = "ClassRotation_Scene";

using namespace FrontEndKeys;

} // namespace

// The background name picks the mode: exactly "OpponentSelect.bmp" loads a background as screen 0
// and a foreground as screen 1, while any other name loads the player's layout as screen 0 alone.
VehicleSelectUseCase::VehicleSelectUseCase(const std::string& backgroundName) : UseCase("VehicleSelectUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("NEXT", kNext);
    registerTriggerEvent("CAR_LIST_BACK", kListBack);
    registerTriggerEvent("CAR_LIST_NEXT", kListNext);
    // The opponent layout's names map to the same ids as the car list's, so both layouts share one
    // set of handlers.
    registerTriggerEvent("OPPONENT_LIST_BACK", kListBack);
    registerTriggerEvent("OPPONENT_LIST_NEXT", kListNext);
    // The id is also the number in the name, from SET_IMAGE_1 to SET_IMAGE_7; updateImages relies
    // on this when it computes ids from ring offsets.
    for (int id = kSetImage1; id <= kSetImage7; ++id)
        registerDomainEvent("SET_IMAGE_" + std::to_string(id), id);
    registerDomainEvent("SET_CAR_NAME", kSetCarName);
    registerDomainEvent("SET_OPPONENT_NAME", kSetCarName);
    registerDomainEvent("BACK_VIS", kBackVis);
    registerDomainEvent("SET_OPPONENT_INFO", kSetOpponentInfo);
    using M = VehicleSelectUseCase;
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kNext, kShown, &M::confirmSelection, kShown);
    _stateMachine.addTransition(kReactivate, kShown, &M::reactivate, kShown);
    _stateMachine.addTransition(kListBack, kShown, &M::selectPreviousVehicle, kShown);
    _stateMachine.addTransition(kListNext, kShown, &M::selectNextVehicle, kShown);
    // The answer itself changes nothing. The screen is made sensitive again by reactivate, which
    // onResume calls.
    _stateMachine.addTransition(kDialogAnswer, kShown, &M::nothing, kShown);
    try {
        _isOpponentMode = backgroundName == "OpponentSelect.bmp";
        const char* layout = _isOpponentMode ? kOpponentBackground : kVehicleLayout;
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, layout), layout, "VehicleSelectUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kNext, kKeyDown);
        if (_isOpponentMode)
            FrontEnd::requireScreen(addScreen(1, kOpponentForeground), kOpponentForeground, "VehicleSelectUseCase");
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

VehicleSelectUseCase::~VehicleSelectUseCase() {
    _scrollingTextPtr.reset();
    _thumbnailTextures.clear();
    SecretsManager::releaseSingleton();
}

void VehicleSelectUseCase::handleEvent(int id) {
    if (id < 0 || id > kDialogAnswer) return;
    _stateMachine.event(static_cast<Events>(id), this);
}

// Dereferencing the iterator is valid only after loadVehicleList has placed it in a non-empty
// list, hence the test first.
const VehicleInfo* VehicleSelectUseCase::currentVehicle() const {
    if (_vehicleListPtr == nullptr || _vehicleListPtr->empty()) return nullptr;
    return *_currentVehicle;
}

// With _checkLocks off the secrets manager is not consulted at all; with it on, the manager must
// already exist, since its pointer is used directly.
bool VehicleSelectUseCase::isLocked(const VehicleInfo& vehicle) const {
    return _checkLocks && SecretsManager::getSingletonPtr()->isLocked(vehicle.getGuidText());
}

// Judges the vehicle under the cursor, so step moves first and asks afterwards. The caller must
// have ruled out an empty list.
bool VehicleSelectUseCase::acceptable() {
    return !isLocked(**_currentVehicle) && isSelectable();
}

void VehicleSelectUseCase::loadVehicleList() {
    // Runs first so that a derived screen can set _selectedVehicleGuid before the search below
    // compares against it.
    loadStoredSelection();
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    const int vehicleClass = settings != nullptr ? settings->getVehicleClass() : 0;
    // A class outside 1 to 4, or the 0 used for missing settings, leaves the list pointer as it
    // was, which is null if no list was ever set.
    if (vehicleClass >= 1 && vehicleClass <= 4)
        _vehicleListPtr = &VehicleList::getSingletonPtr()->vehiclesOfClass(vehicleClass);
    _thumbnailTextures.clear();
    if (_vehicleListPtr == nullptr || _vehicleListPtr->empty()) return;
    // The first vehicle is the fallback when the stored id is not in this class, for instance
    // after the class was changed.
    _currentVehicle = _vehicleListPtr->begin();
    for (auto it = _vehicleListPtr->begin(); it != _vehicleListPtr->end(); ++it)
        if ((*it)->getGuidText() == _selectedVehicleGuid) {
            _currentVehicle = it;
            break;
        }
    // Entries are keyed by the vehicle's own thumbnail name even when the locked picture is
    // loaded, because updateImages looks them up by that name. Vehicles that share a thumbnail
    // name share one entry, and the last in the list decides its picture.
    for (const VehicleInfo* vehicle : *_vehicleListPtr) {
        const std::string file = isLocked(*vehicle) ? kLockedThumbnail : Career::contentFileName(vehicle->thumbnail);
        _thumbnailTextures[vehicle->thumbnail] = std::make_unique<VykUi::TextureInfo>(file);
    }
}

// From A in a list A, B, C with B locked, a forward step passes B and stops on C. Drawing waits
// until the cursor has settled, so vehicles passed over are not shown.
void VehicleSelectUseCase::step(bool forward) {
    if (currentVehicle() == nullptr) return;
    // A ring in which nothing is acceptable ends where it started, after one full turn.
    for (std::size_t moves = 0; moves < _vehicleListPtr->size(); ++moves) {
        if (forward) {
            if (++_currentVehicle == _vehicleListPtr->end()) _currentVehicle = _vehicleListPtr->begin();
        } else {
            // Going back from the first vehicle is routed through end(), so the decrement lands on
            // the last one; begin() itself must not be decremented.
            if (_currentVehicle == _vehicleListPtr->begin()) _currentVehicle = _vehicleListPtr->end();
            --_currentVehicle;
        }
        if (acceptable()) break;
    }
    updateImages();
    updateVehicleInfo();
    updateTurntableCar();
}

void VehicleSelectUseCase::selectPreviousVehicle() { step(false); }

void VehicleSelectUseCase::selectNextVehicle() { step(true); }

void VehicleSelectUseCase::updateOpponentPortrait() {
    // The portrait of the first driver of the class racing the vehicle, as image 1 of screen 1.
    const VehicleInfo* vehicle = currentVehicle();
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    DriverList* drivers = DriverList::getSingletonPtr();
    std::list<DriverInfo*> ofClass;
    // Missing settings and numbers other than 2, 3 and 4 fall to the rail drivers.
    switch (settings != nullptr ? settings->getVehicleClass() : 1) {
    case 2: ofClass = drivers->getFunnyCarDrivers(); break;
    case 3: ofClass = drivers->getProStockCarDrivers(); break;
    case 4: ofClass = drivers->getProStockTruckDrivers(); break;
    default: ofClass = drivers->getRailDrivers(); break;
    }
    // Cars are matched by id text, not by pointer. The vehicle is used without a null test because
    // updateImages has already returned for an empty list.
    for (const DriverInfo* driver : ofClass)
        for (const auto& [written, car] : driver->cars)
            if (car != nullptr && car->getGuidText() == vehicle->getGuidText()) {
                const std::string portrait = Career::contentFileName(driver->portrait);
                // A driver without a portrait sends nothing but still ends the search, so the
                // picture shown before stays.
                if (!portrait.empty())
                    sendDomainEvent(1, VykUi::DomainTextureEvent(kSetImage1, VykUi::TextureInfo(portrait)));
                return;
            }
}

void VehicleSelectUseCase::updateImages() {
    if (currentVehicle() == nullptr) return;
    if (_isOpponentMode) {
        updateOpponentPortrait();
        return;
    }
    // Ids 4 (current), 3, 2, 1 before it and 5, 6, 7 after it, round the ring.
    const auto at = [this](int offset) {
        auto it = _currentVehicle;
        for (; offset > 0; --offset)
            if (++it == _vehicleListPtr->end()) it = _vehicleListPtr->begin();
        for (; offset < 0; ++offset) {
            if (it == _vehicleListPtr->begin()) it = _vehicleListPtr->end();
            --it;
        }
        return *it;
    };
    // An id minus 4 is the offset from the cursor, from -3 to 3. Short lists repeat: with A, B, C
    // and the cursor on A, ids 1 to 7 show A, B, C, A, B, C, A.
    for (int id : {4, 3, 2, 1, 5, 6, 7}) {
        const auto found = _thumbnailTextures.find(at(id - 4)->thumbnail);
        if (found != _thumbnailTextures.end())
            sendDomainEvent(0, VykUi::DomainTextureEvent(id, *found->second));
    }
}

// A locked vehicle gives away neither name nor description: the text area gets blank lines
// instead. In opponent mode the name belongs to the foreground, screen 1.
void VehicleSelectUseCase::updateVehicleInfo() {
    const VehicleInfo* vehicle = currentVehicle();
    if (vehicle == nullptr) return;
    const bool locked = isLocked(*vehicle);
    FrontEnd::sendText(this, _isOpponentMode ? 1 : 0, kSetCarName, locked ? "Locked Vehicle" : vehicle->name);
    if (_scrollingTextPtr)
        _scrollingTextPtr->setText(locked ? "\n\n\n" : vehicle->describe());
}

// The player's and the opponent's vehicle screens take displays from the one registry, which
// rebuilds a name's display for whichever asks: a display the other screen has since rebuilt is
// gone, and stopping it read freed memory (Next to the opponent's screen on the same car, back,
// and on again).
void VehicleSelectUseCase::stopTurntableCar() {
    const UISpinningCarRegistry* registry = UISpinningCarRegistry::findInstance();
    // holds is asked before the display is touched, and a missing registry means there is nothing
    // to stop.
    if (_turntablePtr != nullptr && registry != nullptr && registry->holds(_turntablePtr)) _turntablePtr->stop();
}

void VehicleSelectUseCase::updateTurntableCar() {
    // The old display is stopped before getCar, which may rebuild it, and the pointer is cleared
    // so that the early return below cannot leave a stale one.
    stopTurntableCar();
    _turntablePtr = nullptr;
    const VehicleInfo* vehicle = currentVehicle();
    VykUi::Widget* screen = getScreen(0);
    auto* scene = screen != nullptr ? dynamic_cast<VykUi::Scene*>(screen->findWidget(kTurntableWidget, false)) : nullptr;
    if (vehicle == nullptr || scene == nullptr) return;
    const bool locked = isLocked(*vehicle);
    try {
        _turntablePtr = UISpinningCarRegistry::getInstance()->getCar(locked ? UISpinningCar::kLockName : vehicle->model);
    } catch (const VykError::Error&) {
        // Without a master clock (a tool or test build) there is no turning display.
        _turntablePtr = nullptr;
    }
    if (_turntablePtr == nullptr) {
        // Empties the scene so it does not go on holding the root of an earlier display.
        scene->setScene(nullptr);
        return;
    }
    _turntablePtr->prepare();
    scene->setScene(_turntablePtr->getRoot());
    // The lock display keeps its own look; a vehicle's skin goes only on that vehicle's model.
    if (!locked) _turntablePtr->setSkin(Career::contentFileName(vehicle->skin));
    _turntablePtr->start();
}

// NEXT counts only between onStart and onStop. On success the screen is hidden but stays started,
// so reactivate can bring it back later.
void VehicleSelectUseCase::confirmSelection() {
    if (!_isStarted) return;
    const VehicleInfo* vehicle = currentVehicle();
    // An empty class, or one in which no vehicle may be chosen, has nothing to go on with.
    if (vehicle == nullptr || !isSelectable()) return;
    if (isLocked(*vehicle)) {
        if (VykUi::Widget* screen = getScreen(0))
            screen->setSensitive(false, false);
        // Tells reactivate that only the dialog was in between, so nothing needs reloading.
        _returningFromLockedDialog = true;
        ConfirmDialogUseCase::showConfirmDialog("LOCKED", "The selected vehicle is locked.", "", "OK", this,
                                                kDialogAnswer, 0);
        return;
    }
    // Stored before startNextScreen, so the screen that follows can already read the choice.
    storeSelection();
    if (_scrollingTextPtr) _scrollingTextPtr->stop();
    stopTurntableCar();
    hideAllScreens();
    startNextScreen();
}

void VehicleSelectUseCase::sendBackVisibility() {
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kBackVis, Career::multiplayerSession() ? 0 : 1));
}

void VehicleSelectUseCase::startScrolling() {
    if (!_scrollingTextPtr) return;
    try {
        _scrollingTextPtr->start();
    } catch (const VykError::Error&) {
        // Without a master clock (a tool or test build) the sheet stands still.
    }
}

void VehicleSelectUseCase::reactivate() {
    showScreen(0);
    if (_isOpponentMode) showScreen(1);
    if (VykUi::Widget* screen = getScreen(0))
        screen->setSensitive(true, false);
    sendBackVisibility();
    // After the locked dialog the cursor must stay on the refused vehicle; loadVehicleList would
    // move it back to the stored one. In other cases the list is read again, as class or selection
    // may have changed, and the turntable and text that confirmSelection stopped are started anew.
    if (_returningFromLockedDialog) {
        _returningFromLockedDialog = false;
        return;
    }
    loadVehicleList();
    updateTurntableCar();
    startScrolling();
}

void VehicleSelectUseCase::onStart() {
    loadVehicleList();
    showScreen(0);
    if (_isOpponentMode) showScreen(1);
    VykUi::Widget* screen = getScreen(0);
    VykUi::Widget* frame = screen != nullptr ? screen->findWidget("ScrollingText_Frame", false) : nullptr;
    // The text area is built on the first start and kept; later starts reuse it.
    if (frame != nullptr && !_scrollingTextPtr)
        _scrollingTextPtr =
            std::make_unique<ScrollingTextArea>(frame, kInitialText, frame->getActiveRegion(), kScrollingAlignment);
    startScrolling();
    if (currentVehicle() != nullptr) {
        updateImages();
        // Only isSelectable is asked here, not the lock, so a stored vehicle that is locked stays
        // under the cursor and is shown as locked. Otherwise selectNextVehicle searches on and
        // redraws by itself.
        if (isSelectable())
            updateVehicleInfo();
        else
            selectNextVehicle();
    }
    updateTurntableCar();
    _isStarted = true;
    sendBackVisibility();
}

void VehicleSelectUseCase::onStop() {
    storeSelection();
    if (_scrollingTextPtr) _scrollingTextPtr->stop();
    stopTurntableCar();
    hideAllScreens();
    _isStarted = false;
}

void VehicleSelectUseCase::onResume(UseCase*) { reactivate(); }

void VehicleSelectUseCase::back() { stop(); }

} // namespace VykVORNX
