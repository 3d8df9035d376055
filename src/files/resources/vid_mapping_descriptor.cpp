/*
 * Loads an input mapping file by name and wraps the record its script yields in a new descriptor,
 * or returns null when there is no record.
 */
#include "files/resources/vid_mapping_descriptor.h"

#include "files/resources/resource_subsystem.h"
#include "files/resources/script_loader_local.h"
#include "files/scripts/vid_mapping_data_script.h"

namespace VykResource {

Resource* ResourceSubsystem::getVIDMappingDescriptorPtr(const std::string& name) {
    const ScriptLoad load{false, true, "VIDMappingDataScript", "VykResourceSubsystem",
                          "getVIDMappingDescriptorPtr"};
    auto data = loadScriptRecord<VykScript::VIDMappingDataScript>(
        name, load, [](VykScript::VIDMappingDataScript& s) { return s.getVIDMappingData(); });
    if (!data)
        return nullptr;
    // The full name serves as both path and file name; no folder is split off.
    return new VIDMappingDescriptor(name, name, std::move(data));
}

} // namespace VykResource
