/*
 * Registers the one application in a file-local pointer, then builds the factory and, through it,
 * the platform shell. run() and quit() forward to that shell, so they need a fully constructed
 * application. Destruction takes the shell down before the factory, because the factory is what
 * destroys it.
 */
#include "core/application.h"

#include "core/application_implementation.h"
#include "core/error.h"
#include "core/subsystem_factory.h"

namespace VykApplication {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
    if (g_application != nullptr)
        throw VykError::Error("Application singleton already exists", "Application", "Application");
    // Set before the shell is built, so getSingletonPtr() already answers during that
    // construction, though the derived application does not exist yet.
    g_application = this;
    bool madeFactory = false;
    try {
        SubsystemFactory::createSingleton();
        madeFactory = true;
        SubsystemFactory::getSingletonPtr()->createApplicationImplementation();
        _implementation = ApplicationImplementation::_getSingletonPtr();
    } catch (...) {
        // A half-built application must not stay registered: its destructor will never run.
        g_application = nullptr;
        // When createSingleton() itself threw, this constructor has no factory to delete.
        if (madeFactory)
            SubsystemFactory::deleteSingleton();
        throw;
    }
}

Application::~Application() {
    g_application = nullptr;
    // The checks let destruction pass quietly when the factory or shell is already gone.
    if (SubsystemFactory::exists() && ApplicationImplementation::exists())
        SubsystemFactory::getSingletonPtr()->destroyApplicationImplementation();
    _implementation = nullptr;
    if (SubsystemFactory::exists())
        SubsystemFactory::deleteSingleton();
}

int Application::run() { return _implementation->run(); }

void Application::socketMessage(std::uintptr_t, unsigned, unsigned) {}

Application* Application::getSingletonPtr() {
    if (g_application == nullptr)
        throw VykError::Error("Application singleton does not exist", "Application", "getSingletonPtr");
    return g_application;
}

bool Application::exists() { return g_application != nullptr; }

void Application::quit() { _implementation->quit(); }

} // namespace VykApplication
