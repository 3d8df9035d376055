#include "files/resources/sectors_descriptor.h"

#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/script_loader_local.h"
#include "files/scripts/sectors_data_script.h"

namespace VykResource {

bool SectorsDescriptor::writeFile(const std::string& fileName) const {
    const std::string text = VykScript::SectorsDataScript::formatText(*_data);
    if (text.empty())
        return false;
    // A folder that does not exist is not made: the save writes nothing and reports failure.
    using VykFile::FileSubsystem;
    return FileSubsystem::getSingletonPtr()->writeFile(fileName, text, false, FileSubsystem::Folders::kMustExist);
}

Resource* ResourceSubsystem::getSectorsDescriptorPtr(const std::string& name) {
    const ScriptLoad load{false, false, "SectorsDataScript", "VykResourceSubsystem",
                          "getSectorsDescriptorPtr"};
    auto data = loadScriptRecord<VykScript::SectorsDataScript>(
        name, load, [](VykScript::SectorsDataScript& s) { return s.getSectorsData(); });
    if (!data)
        return nullptr;
    return new SectorsDescriptor(name, name, std::move(data));
}

} // namespace VykResource
