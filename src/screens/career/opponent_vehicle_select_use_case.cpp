/*
 * Fits the vehicle selection of VehicleSelectUseCase to opponents: a vehicle counts only if a
 * driver of the current class races it. findVehicleDriver makes that link from the current
 * vehicle, and both storeSelection and updateVehicleInfo depend on it, so a vehicle without a
 * driver is neither stored nor described. The chosen GUID goes between _selectedVehicleGuid and
 * the opponent entry of the single-player settings.
 */
#include "screens/career/opponent_vehicle_select_use_case.h"

#include "content/driver_info.h"
#include "content/single_player_settings.h"
#include "content/vehicle_info.h"
#include "screens/career/ui_spinning_car.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/scrolling_text_area.h"

namespace VykVORNX {

namespace {

// The drivers of a class that has them: 1 rail, 2 funny car, 3 pro stock car; none otherwise.
std::list<DriverInfo*> driversOfClass(int vehicleClass) {
    DriverList* drivers = DriverList::getSingletonPtr();
    switch (vehicleClass) {
    case 1: return drivers->getRailDrivers();
    case 2: return drivers->getFunnyCarDrivers();
    case 3: return drivers->getProStockCarDrivers();
    // Class 0, which currentClass gives without settings, and class 4 end up here. The empty list
    // means no driver is found, so no opponent can be stored for them.
    default: return {};
    }
}

// Takes the class from getVehicleClass; the number that getOpponentClass returns is not consulted
// on this screen.
int currentClass() {
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    return settings != nullptr ? settings->getVehicleClass() : 0;
}

} // namespace

OpponentVehicleSelectUseCase* OpponentVehicleSelectUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new OpponentVehicleSelectUseCase());
    return s_instance;
}

// The base class does the screen's construction; only the picture name differs here.
OpponentVehicleSelectUseCase::OpponentVehicleSelectUseCase() : VehicleSelectUseCase("OpponentSelect.bmp") {}

OpponentVehicleSelectUseCase::~OpponentVehicleSelectUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

const DriverInfo* OpponentVehicleSelectUseCase::findVehicleDriver() const {
    const VehicleInfo* vehicle = currentVehicle();
    if (vehicle == nullptr) return nullptr;
    // Cars are matched by name, not by pointer, and entries without a car are skipped. If two
    // drivers have a car of the same name, the first in the list is returned. The list is a copy
    // that lives until the loop ends; the drivers it points to are not owned.
    for (const DriverInfo* driver : driversOfClass(currentClass()))
        for (const auto& [written, car] : driver->cars)
            if (car != nullptr && car->name == vehicle->name) return driver;
    return nullptr;
}

std::string OpponentVehicleSelectUseCase::infoText(const VehicleInfo& vehicle, const DriverInfo& driver) {
    // Wins and finals are text in the driver data and go in as written, with no number formatting.
    return "VEHICLE: " + vehicle.model + "\r\nCLASS: " + driver.category + "\r\nCAREER WINS: " + driver.careerWins +
           "\r\nCAREER FINALS: " + driver.careerFinals + "\r\n";
}

void OpponentVehicleSelectUseCase::loadStoredSelection() {
    if (SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        _selectedVehicleGuid = settings->getOpponentVehicleGuid();
}

void OpponentVehicleSelectUseCase::storeSelection() {
    // Only a vehicle some driver races is an opponent; with none the stored choice stays.
    const VehicleInfo* vehicle = currentVehicle();
    if (vehicle == nullptr || findVehicleDriver() == nullptr) return;
    // Updated only after the check above, so a vehicle without a driver changes neither this
    // member nor the settings.
    _selectedVehicleGuid = vehicle->getGuidText();
    if (SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        settings->setOpponentVehicleGuid(_selectedVehicleGuid);
}

void OpponentVehicleSelectUseCase::startNextScreen() {
    // Cleared before the registry destroys its instance, so that this screen keeps no pointer to a
    // turntable that is gone. Coming back by the re-show trigger rebuilds it.
    _turntablePtr = nullptr;
    UISpinningCarRegistry::destroyInstance();
    startOrReshow(ScreenRegistry::get(screenName<"TrackSelectUseCase">), kTrackScreenReshow);
}

void OpponentVehicleSelectUseCase::updateVehicleInfo() {
    const VehicleInfo* vehicle = currentVehicle();
    const DriverInfo* driver = findVehicleDriver();
    // A missing vehicle also means a missing driver, but not the other way round: a vehicle nobody
    // in the class races ends up here too.
    if (vehicle == nullptr || driver == nullptr) {
        // Nothing to race against: no driver shown, no figures.
        FrontEnd::sendText(this, 1, kSetOpponentInfo, "");
        FrontEnd::sendText(this, 1, kSetCarName, "");
        // Line breaks alone replace the previous vehicle's description. The text area may be
        // absent, in which case only the two text fields are emptied.
        if (_scrollingTextPtr) _scrollingTextPtr->setText("\n\n\n");
        return;
    }
    if (_scrollingTextPtr) _scrollingTextPtr->setText(vehicle->describe());
    FrontEnd::sendText(this, 1, kSetOpponentInfo, infoText(*vehicle, *driver));
    // Despite its name, kSetCarName carries the driver's name on this screen; the vehicle's model
    // is part of infoText.
    FrontEnd::sendText(this, 1, kSetCarName, driver->name);
}

} // namespace VykVORNX
