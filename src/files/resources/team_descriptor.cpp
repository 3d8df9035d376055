/*
 * Builds a team resource from a team file and ties its drivers and vehicles to it. The load
 * function reads and parses the text, and the script then makes the descriptor, which the registry
 * takes over.
 */
#include "files/resources/team_descriptor.h"

#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/scripts/script_reader.h"
#include "files/scripts/team_data_script.h"

namespace VykResource {

// The file name passed on is empty, so getName, getFileName and getBaseName all give "".
TeamDescriptor::TeamDescriptor(std::string fullName, std::string nickName, std::string path,
                               std::int32_t index,
                               std::vector<std::unique_ptr<VykScript::TeamDriver>> drivers,
                               std::vector<std::unique_ptr<VykScript::TeamVehicle>> vehicles)
    : ResourceDescriptor(std::move(path), ""), _fullName(std::move(fullName)),
      _nickName(std::move(nickName)), _index(index), _drivers(std::move(drivers)),
      _vehicles(std::move(vehicles)) {
    // Walks the members, as the parameters have been moved from. The descriptor owns these
    // records, so their back pointers hold while it lives.
    for (auto& driver : _drivers)
        driver->team = this;
    for (auto& vehicle : _vehicles)
        vehicle->team = this;
}

Resource* ResourceSubsystem::getTeamList(const std::string& name) {
    std::string text;
    std::string readName;
    if (!VykFile::FileSubsystem::getSingletonPtr()->readFile(name, text, false, &readName) || text.empty())
        return nullptr;
    VykScript::TeamDataScript script;
    bool parsed = false;
    try {
        parsed = script.parse(text);
    } catch (const VykError::Error& error) {
        throw VykError::Error(VykScript::fileErrorMessage(error.getMessage(), readName), "TeamDataScript", "Parser");
    }
    if (!parsed)
        throw VykError::Error("Error Parsing Config File", "VykResourceSubsystem", "getTeamList");
    // Gives up ownership to acquire, which registers the descriptor.
    return script.parsedTeamDescriptor(name).release();
}

} // namespace VykResource
