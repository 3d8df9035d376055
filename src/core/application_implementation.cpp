/*
 * Keeps the pointer to the one live shell, set by the base constructor and cleared by the base
 * destructor. Application's constructor fetches it here right after asking the factory for a
 * shell.
 */
#include "core/application_implementation.h"

#include "core/error.h"

namespace VykApplication {

namespace {
ApplicationImplementation* g_implementation = nullptr;
}

ApplicationImplementation::ApplicationImplementation() {
    if (g_implementation != nullptr)
        throw VykError::Error("Application implementation singleton already exists", "ApplicationImplementation",
                              "ApplicationImplementation");
    g_implementation = this;
}

ApplicationImplementation::~ApplicationImplementation() {
    // Also runs when a derived shell's constructor throws, so a half-built shell does not stay
    // registered.
    if (g_implementation == this)
        g_implementation = nullptr;
}

ApplicationImplementation* ApplicationImplementation::_getSingletonPtr() {
    if (g_implementation == nullptr)
        throw VykError::Error("Application implementation singleton does not exist", "ApplicationImplementation",
                              "_getSingletonPtr");
    return g_implementation;
}

bool ApplicationImplementation::exists() { return g_implementation != nullptr; }

} // namespace VykApplication
