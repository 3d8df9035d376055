/*
 * Turns a driving path file into a resource and back: loading moves the parsed record into a new
 * descriptor, and saving formats that same record as text and passes it to the file subsystem.
 */
#include "files/resources/driving_path_descriptor.h"

#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/script_loader_local.h"
#include "files/scripts/driving_path_data_script.h"

namespace VykResource {

bool DrivingPathDescriptor::writeFile(const std::string& fileName) const {
    const std::string text = VykScript::DrivingPathDataScript::formatText(*_data);
    // Stopping here, before the file subsystem is called, keeps an unformattable record from
    // replacing a good file with an empty one.
    if (text.empty())
        return false;
    // A folder that does not exist is not made: the save writes nothing and reports failure.
    using VykFile::FileSubsystem;
    return FileSubsystem::getSingletonPtr()->writeFile(fileName, text, false, FileSubsystem::Folders::kMustExist);
}

Resource* ResourceSubsystem::getDrivingPathDescriptorPtr(const std::string& name) {
    const ScriptLoad load{false, false, "DrivingPathDataScript", "VykResourceSubsystem",
                          "getDrivingPathDescriptorPtr"};
    auto data = loadScriptRecord<VykScript::DrivingPathDataScript>(
        name, load,
        [](VykScript::DrivingPathDataScript& s) { return s.getDrivingPathData(); });
    // Both getDrivingPathData() and writeFile() dereference the record unchecked, so a failed load
    // must yield null here.
    if (!data)
        return nullptr;
    return new DrivingPathDescriptor(name, name, std::move(data));
}

} // namespace VykResource
