#include "files/resources/dynamics_descriptor.h"

#include "files/resources/resource_subsystem.h"
#include "files/resources/script_loader_local.h"
#include "files/scripts/dynamics_data_script.h"

namespace VykResource {

Resource* ResourceSubsystem::getDynamicsDescriptor(const std::string& name) {
    // The enciphered variant is the shipped form; the plain file serves when it is absent.
    const ScriptLoad load{true, false, "DynamicsDataScript", "VykDynamicsDescriptor",
                          "getDynamicsDescriptor"};
    auto data = loadScriptRecord<VykScript::DynamicsDataScript>(
        name, load, [](VykScript::DynamicsDataScript& s) { return s.getDynamicsData(); });
    if (!data)
        return nullptr;
    return new DynamicsDescriptor(std::move(data));
}

} // namespace VykResource
