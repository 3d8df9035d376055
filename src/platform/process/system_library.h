#pragma once
// A system library loaded when a feature first needs it rather than at the program's start.
// The game keeps the on-line service's HTTPS and the desktop's secret store this way: each
// brings tens of libraries of its own (Kerberos, LDAP, GLib, ...) that every start would load
// and relocate although most runs never go on line.
//
// [x] a library opened by its versioned file name (libcurl.so.4), found as the system finds
//     libraries, kept for the process's life
// [x] its functions looked up by name; a missing library or function leaves a message naming
//     it and the system's reason, for the feature to show
// [ ] unloading (the functions stay valid until the process ends)

#include <string>

namespace VykPlatform {

class SystemLibrary {
public:
    explicit SystemLibrary(const char* fileName);
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    bool loaded() const { return _handle != nullptr; }
    // Sets the function pointer (typed as the library's header declares the function) to the
    // function of that name, or to null when the library or the function is missing (the first
    // such reason is kept in error()).
    template <typename FunctionPointer>
    void find(FunctionPointer& function, const char* name) {
        function = reinterpret_cast<FunctionPointer>(lookUp(name));
    }
    // Empty while everything asked for was found.
    const std::string& error() const { return _error; }

private:
    void* lookUp(const char* name);

    void* _handle = nullptr;
    std::string _fileName;
    std::string _error;
};

} // namespace VykPlatform
