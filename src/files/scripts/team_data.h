#pragma once
// The records of a team file: its drivers and vehicles. The team reader creates them; the team
// descriptor (VykResource::TeamDescriptor) owns them and sets their back reference.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VykResource {
class TeamDescriptor;
}

namespace VykScript {

class TeamVehicle {
public:
    TeamVehicle(std::string fullName, std::string nickName, std::string model, std::int32_t id)
        : fullName(std::move(fullName)), nickName(std::move(nickName)), model(std::move(model)),
          id(id) {}
    virtual ~TeamVehicle() = default;

    std::string fullName;
    std::string nickName;
    std::string model;
    std::int32_t id;  // unique within the program run, in the order vehicle blocks end
    VykResource::TeamDescriptor* team = nullptr;  // the owning team, once it exists
};

class TeamDriver {
public:
    TeamDriver(std::string fullName, std::string nickName, std::vector<std::int32_t> vehicleIds)
        : fullName(std::move(fullName)), nickName(std::move(nickName)),
          vehicleIds(std::move(vehicleIds)) {}
    virtual ~TeamDriver() = default;

    std::string fullName;
    std::string nickName;
    std::vector<std::int32_t> vehicleIds;  // ids of the vehicles listed in the driver's block
    VykResource::TeamDescriptor* team = nullptr;
};

// What a parse of a team file yields, before it becomes a descriptor.
struct TeamRecord {
    std::string fullName;
    std::string nickName;
    std::int32_t index = 0;
    std::vector<std::unique_ptr<TeamDriver>> drivers;
    // The vehicles written directly in the TEAM block, then those of each driver in order.
    std::vector<std::unique_ptr<TeamVehicle>> vehicles;
};

} // namespace VykScript
