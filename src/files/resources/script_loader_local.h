#pragma once
// The load pattern every script-format load function shares: read the file whole, parse it,
// pass a syntax error on with "File: " and the name of the file read (without the quoted lines
// of an enciphered one), report a parse stopped by the stack as
// "Error Parsing Config File". Used only by the descriptors of this folder.

#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/scripts/script_reader.h"

#include <memory>
#include <string>
#include <utility>

namespace VykResource {

struct ScriptLoad {
    bool encipheredFirst = false;  // try name + ".e" before the plain file
    bool emptyIsMissing = false;   // a text that is empty (first byte NUL) yields nothing
    const char* readerClass;       // class of the passed-on syntax error
    const char* failClass;         // class and method of "Error Parsing Config File"
    const char* failMethod;
};

// The parsed record, or null when the file cannot be read (or is empty where that counts as
// missing). Script is the format's reader; take fetches its record after a successful parse.
template <typename Script, typename Take>
auto loadScriptRecord(const std::string& name, const ScriptLoad& load, Take take)
    -> decltype(take(std::declval<Script&>())) {
    std::string text;
    std::string readName;
    if (!VykFile::FileSubsystem::getSingletonPtr()->readFile(name, text, load.encipheredFirst, &readName))
        return nullptr;
    if (load.emptyIsMissing && text.empty())
        return nullptr;
    Script script;
    bool parsed = false;
    try {
        parsed = script.parse(text);
    } catch (const VykError::Error& error) {
        throw VykError::Error(VykScript::fileErrorMessage(error.getMessage(), readName), load.readerClass, "Parser");
    }
    if (!parsed)
        throw VykError::Error("Error Parsing Config File", load.failClass, load.failMethod);
    return take(script);
}

} // namespace VykResource
