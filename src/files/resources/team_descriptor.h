#pragma once
// The resource of a team file ("team"): the team's names, index, drivers and vehicles. It owns
// every driver and vehicle record and is their team (each record's back reference points here).

#include "files/resources/resource_descriptor.h"
#include "files/scripts/team_data.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VykResource {

class TeamDescriptor : public ResourceDescriptor {
public:
    // The resource name and file name stay empty; path is the registry name of the file.
    TeamDescriptor(std::string fullName, std::string nickName, std::string path,
                   std::int32_t index,
                   std::vector<std::unique_ptr<VykScript::TeamDriver>> drivers,
                   std::vector<std::unique_ptr<VykScript::TeamVehicle>> vehicles);

    const std::string& getFullName() const { return _fullName; }
    const std::string& getNickName() const { return _nickName; }
    std::int32_t getIndex() const { return _index; }
    const std::vector<std::unique_ptr<VykScript::TeamDriver>>& getDrivers() const {
        return _drivers;
    }
    // Vehicles written directly in the team block, then each driver's, in driver order.
    const std::vector<std::unique_ptr<VykScript::TeamVehicle>>& getVehicles() const {
        return _vehicles;
    }

private:
    std::string _fullName;
    std::string _nickName;
    std::int32_t _index;
    std::vector<std::unique_ptr<VykScript::TeamDriver>> _drivers;
    std::vector<std::unique_ptr<VykScript::TeamVehicle>> _vehicles;
};

} // namespace VykResource
