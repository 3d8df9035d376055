#include "platform/process/system_library.h"

#include <dlfcn.h>

namespace VykPlatform {

SystemLibrary::SystemLibrary(const char* fileName) : _fileName(fileName) {
    // Local: its symbols serve only the lookups below and take no other library's place.
    _handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (_handle == nullptr) {
        const char* reason = ::dlerror();
        _error = "the system library " + _fileName + " could not be loaded (" +
                 (reason != nullptr ? reason : "not found") + ")";
    }
}

void* SystemLibrary::lookUp(const char* name) {
    if (_handle == nullptr)
        return nullptr;
    ::dlerror();
    void* found = ::dlsym(_handle, name);
    if (found == nullptr && _error.empty())
        _error = "the system library " + _fileName + " has no function " + name;
    return found;
}

} // namespace VykPlatform
