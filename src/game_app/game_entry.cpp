#include "game_app/game_entry.h"

#include "core/program_entry.h"
#include "core/subsystem_factory.h"
#include "game_app/engine_settings.h"
#include "game_app/vornx_application.h"
#include "game_app/win32_subsystem_factory.h"

namespace VykVORNX {

namespace {

VykApplication::Application* makeApplication(const std::string& title, const std::string& label) {
    return new VORNXApplication(title, label);
}

// A cloned scene object carries the name of the object it was cloned from.
void setEngineCloneNaming() { getEngineSettings().cloneNamingMode = 1; }

// The UI layer's and the 3D text layer's shared render properties go before the engine does.
void releaseEngineStaticHolders() { ++getEngineSettings().staticHolderReleases; }

} // namespace

int runGame(int argc, char** argv) {
    VykApplication::SubsystemFactory::setMaker(&Win32SubsystemFactory::make);
    VykApplication::ProgramHooks hooks;
    hooks.makeApplication = &makeApplication;
    hooks.beforeApplication = &setEngineCloneNaming;
    hooks.releaseStaticHolders = &releaseEngineStaticHolders;
    return VykApplication::WinMain(argc, argv, hooks);
}

} // namespace VykVORNX
