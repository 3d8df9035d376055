#pragma once
// Every vehicle of the four category folders (Drivers\<category>\*.VEH), loaded once, and the
// vehicle selected for the player. Lookups by identifier fall back within the identifier's
// class (same paint and body, same body, first of the class), so a settings file or peer that
// names a missing vehicle still gets one of the right class. The lists own their records.

#include "content/vehicle_info.h"

#include <list>
#include <string>

namespace VykVORNX {

class VehicleList {
public:
    static VehicleList* getSingletonPtr();
    static VehicleList* findSingletonPtr() { return _instance; }
    static void releaseSingleton();

    VehicleInfo* findByGuidText(const std::string& text);
    VehicleInfo* findByGuid(const Guid& guid);
    VehicleInfo* selectPlayerVehicle(const std::string& text);
    // The list of a class 1 to 4 (any other value: rail).
    std::list<VehicleInfo*>& vehiclesOfClass(int vehicleClass);
    // The identifier text of the first vehicle of a class, "" when it has none.
    std::string firstVehicleGuid(int vehicleClass);

    std::list<VehicleInfo*> railVehicles;
    std::list<VehicleInfo*> funnyCarVehicles;
    std::list<VehicleInfo*> proStockCarVehicles;
    std::list<VehicleInfo*> proStockTruckVehicles;
    VehicleInfo* playerVehicle = nullptr;

private:
    VehicleList();
    ~VehicleList();
    static void loadCategory(const std::string& category, std::list<VehicleInfo*>& into);

    static VehicleList* _instance;
};

} // namespace VykVORNX
