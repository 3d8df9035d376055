/*
 * Loads the vehicles of four categories into one list each and answers lookups by class or
 * identifier. A lookup takes the class from the identifier, then searches that class's list with
 * ever looser matches, so it gives null only when the list is empty. The records belong to the
 * singleton, and pointers handed out, the player's vehicle among them, end with its release.
 */
#include "content/vehicle_list.h"

#include "content/single_player_settings.h"
#include "files/file_subsystem.h"


namespace VykVORNX {

VehicleList* VehicleList::_instance = nullptr;

VehicleList* VehicleList::getSingletonPtr() {
    // The constructor has already set _instance to the same object; this assignment only repeats
    // it.
    if (_instance == nullptr) _instance = new VehicleList();
    return _instance;
}

void VehicleList::releaseSingleton() {
    delete _instance;
    _instance = nullptr;
}

VehicleList::VehicleList() {
    // The instance is visible while it loads: a vehicle without an identifier asks the
    // multiplayer settings, which ask this list for their default vehicle.
    _instance = this;
    loadCategory(kCategoryNames[0], railVehicles);
    loadCategory(kCategoryNames[1], funnyCarVehicles);
    loadCategory(kCategoryNames[2], proStockCarVehicles);
    loadCategory(kCategoryNames[3], proStockTruckVehicles);
    // Set after all four lists are filled, so code that reaches this instance during loading still
    // sees null here.
    playerVehicle = railVehicles.empty() ? nullptr : railVehicles.front();
}

VehicleList::~VehicleList() {
    for (auto* list : {&railVehicles, &funnyCarVehicles, &proStockCarVehicles, &proStockTruckVehicles}) {
        for (VehicleInfo* vehicle : *list) delete vehicle;
        list->clear();
    }
}

// Without a file subsystem the listing is empty, and so is the category.
void VehicleList::loadCategory(const std::string& category, std::list<VehicleInfo*>& into) {
    for (const std::string& path :
         XmlValue::listContentFiles(VykFile::FileSubsystem::findSingletonPtr(), "Drivers\\" + category, ".VEH"))
        into.push_back(new VehicleInfo(path));
}

std::list<VehicleInfo*>& VehicleList::vehiclesOfClass(int vehicleClass) {
    switch (vehicleClass) {
    case 2: return funnyCarVehicles;
    case 3: return proStockCarVehicles;
    case 4: return proStockTruckVehicles;
    default: return railVehicles;
    }
}

std::string VehicleList::firstVehicleGuid(int vehicleClass) {
    const std::list<VehicleInfo*>& list = vehiclesOfClass(vehicleClass);
    return list.empty() ? "" : list.front()->getGuidText();
}

VehicleInfo* VehicleList::findByGuid(const Guid& guid) {
    // The high byte of data2 holds the class: 0x0307 gives 3, pro stock cars. A byte outside 1 to
    // 4 names no class, so the single-player class is searched instead.
    const int classByte = guid.data2 >> 8;
    const int vehicleClass =
        classByte >= 1 && classByte <= 4 ? classByte : SinglePlayerSettings::getSingletonPtr()->getVehicleClass();
    const std::list<VehicleInfo*>& list = vehiclesOfClass(vehicleClass);
    // The order of the three passes matters: the exact vehicle must be tried over the whole list
    // before a looser match may win. Within a pass the first in list order is taken.
    for (VehicleInfo* vehicle : list) {
        if (vehicle->guid == guid) return vehicle;
    }
    for (VehicleInfo* vehicle : list) {
        if (vehicle->guid.data1 == guid.data1 && vehicle->guid.data2 == guid.data2) return vehicle;
    }
    // Paint is ignored here; the same body model is enough.
    for (VehicleInfo* vehicle : list) {
        if (vehicle->guid.data2 == guid.data2) return vehicle;
    }
    return list.empty() ? nullptr : list.front();
}

VehicleInfo* VehicleList::findByGuidText(const std::string& text) { return findByGuid(Guid::fromText(text)); }

VehicleInfo* VehicleList::selectPlayerVehicle(const std::string& text) {
    // Becomes null when the class searched has no vehicles; the earlier selection is not kept.
    playerVehicle = findByGuidText(text);
    return playerVehicle;
}

} // namespace VykVORNX
