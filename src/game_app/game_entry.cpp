#include "game_app/game_entry.h"

#include "core/program_entry.h"
#include "core/subsystem_factory.h"
#include "game_app/graphics_engine_settings.h"
#include "game_app/vornx_application.h"
#include "game_app/win32_subsystem_factory.h"
#include "platform/audio/audio.h"
#include "platform/synth/synth_core.h"

namespace VykVORNX {

namespace {

VykApplication::Application* makeApplication(const std::string& title, const std::string& label) {
    return new VORNXApplication(title, label);
}

// A cloned scene object carries the name of the object it was cloned from.
void setEngineCloneNaming() { getGraphicsEngineSettings().cloneNamingMode = 1; }

// The UI layer's and the 3D text layer's shared render properties go before the engine does.
void releaseEngineStaticHolders() { ++getGraphicsEngineSettings().staticHolderReleases; }

// An error that ends the game leaves the application as it is. Its engine sound's thread kept
// feeding the audio device while the process ended, and OpenAL's own clean-up at exit, finding
// the device open, ended the process in an assertion (exit 134) instead of the error's code: the
// thread is stopped and the device closed, each step whatever the other did. Run after every
// end of the game (a step with nothing open does nothing), so no way out leaves the device open.
void closeSound() {
    try {
        VykPlatform::Synth::SynthCore::instance().close();
    } catch (...) {
    }
    VykPlatform::Audio::AudioDriver::shutdown();
}

} // namespace

int runGame(int argc, char** argv) { return runGame(argc, argv, nullptr); }

int runGame(int argc, char** argv, ApplicationMaker make) {
    VykApplication::SubsystemFactory::setMaker(&Win32SubsystemFactory::make);
    VykApplication::ProgramHooks hooks;
    hooks.makeApplication = make != nullptr ? make : &makeApplication;
    hooks.beforeApplication = &setEngineCloneNaming;
    hooks.releaseStaticHolders = &releaseEngineStaticHolders;
    hooks.afterFailure = &closeSound;
    const int code = VykApplication::WinMain(argc, argv, hooks);
    closeSound();
    return code;
}

} // namespace VykVORNX
