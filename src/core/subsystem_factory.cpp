/*
 * Keeps the one factory behind a file-local pointer, built by the registered maker; creating
 * twice, or fetching or deleting when none exists, throws.
 */
#include "core/subsystem_factory.h"

#include "core/error.h"

namespace VykApplication {

namespace {
SubsystemFactory* g_factory = nullptr;
SubsystemFactory::Maker g_maker = nullptr;
} // namespace

void SubsystemFactory::setMaker(Maker maker) { g_maker = maker; }

void SubsystemFactory::createSingleton() {
    if (g_factory != nullptr)
        throw VykError::Error("Subsystem factory singleton already exists", "SubsystemFactory", "createSingleton");
    if (g_maker == nullptr)
        throw VykError::Error("No subsystem factory maker has been set", "SubsystemFactory", "createSingleton");
    // If the maker throws, nothing is registered and creation can be tried again.
    g_factory = g_maker();
}

SubsystemFactory* SubsystemFactory::getSingletonPtr() {
    if (g_factory == nullptr)
        throw VykError::Error("Subsystem factory singleton does not exist", "SubsystemFactory", "deleteSingleton");
    return g_factory;
}

bool SubsystemFactory::exists() { return g_factory != nullptr; }

void SubsystemFactory::deleteSingleton() {
    SubsystemFactory* factory = getSingletonPtr();
    // Cleared before the delete, so lookups from the destructor throw instead of returning a
    // half-destroyed factory.
    g_factory = nullptr;
    delete factory;
}

} // namespace VykApplication
