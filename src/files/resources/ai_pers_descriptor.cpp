/*
 * Loads the AI personality script through loadScriptRecord and hands the resulting record to a new
 * descriptor, which becomes its owner.
 */
#include "files/resources/ai_pers_descriptor.h"

#include "files/resources/resource_subsystem.h"
#include "files/resources/script_loader_local.h"
#include "files/scripts/ai_pers_data_script.h"

namespace VykResource {

Resource* ResourceSubsystem::getAiPersDescriptorPtr(const std::string& name) {
    const ScriptLoad load{false, false, "AiPersDataScript", "VykAipersDescriptor",
                          "getAiPersDescriptorPtr"};
    auto data = loadScriptRecord<VykScript::AiPersDataScript>(
        name, load, [](VykScript::AiPersDataScript& s) { return s.getAiPersData(); });
    // No descriptor is made without a record, because getAiPersData() dereferences it unchecked.
    if (!data)
        return nullptr;
    return new AiPersDescriptor(name, name, std::move(data));
}

} // namespace VykResource
