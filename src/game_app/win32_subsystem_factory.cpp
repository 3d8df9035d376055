#include "game_app/win32_subsystem_factory.h"

#include "core/application_implementation.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock_implementation.h"
#include "core/usecase/use_case_subsystem.h"
#include "core/win32_application_implementation.h"
#include "core/win32_window.h"
#include "game/ai/ai_driver_factory_impl.h"
#include "game_app/subsystem_types.h"
#include "game/race/game_replay_recorder.h"
#include "media/engine_sound_synthesizer.h"
#include "telemetry/korvex_hand_off.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

using VykApplication::ApplicationImplementation;

namespace {

// The input subsystem this factory made: always the Win32 kind.
Win32InputSubsystem* inputSubsystem() {
    return static_cast<Win32InputSubsystem*>(Win32InputSubsystem::getSingletonPtr());
}

} // namespace

void Win32SubsystemFactory::createApplicationImplementation() {
    new VykApplication::Win32ApplicationImplementation();  // registers itself
}

void Win32SubsystemFactory::destroyApplicationImplementation() {
    delete ApplicationImplementation::_getSingletonPtr();
}

void Win32SubsystemFactory::createUseCaseSubsystem() { new VykApplication::UseCaseSubsystem(); }

void Win32SubsystemFactory::destroyUseCaseSubsystem() {
    try {
        delete VykApplication::UseCaseSubsystem::getSingletonPtr();
    } catch (const VykError::Error&) {
        // none: nothing to destroy
    }
}

// The computer drivers come with the AI subsystem: race control finds them through its factory
// port while the subsystem lives.
namespace {
VykAi::AiDriverFactoryImpl& aiDriverFactory() {
    static VykAi::AiDriverFactoryImpl factory;
    return factory;
}
} // namespace

void Win32SubsystemFactory::createAiSubsystem() {
    AiSubsystem::createSingleton();
    VykVORNX::AiDriverFactory::install(&aiDriverFactory());
}
void Win32SubsystemFactory::destroyAiSubsystem() {
    if (VykVORNX::AiDriverFactory::getInstance() == &aiDriverFactory())
        VykVORNX::AiDriverFactory::install(nullptr);
    AiSubsystem::destroySingleton();
}

void Win32SubsystemFactory::createGraphicsSubsystem() { new DX8GraphicsSubsystem(); }
void Win32SubsystemFactory::destroyGraphicsSubsystem() { delete DX8GraphicsSubsystem::getSingletonPtr(); }

void Win32SubsystemFactory::createUISubsystem() { VykUi::UISubsystem::createSingleton(0); }
void Win32SubsystemFactory::destroyUISubsystem() { VykUi::UISubsystem::deleteSingleton(); }

void Win32SubsystemFactory::createResourceSubsystem() { ResourceSubsystem::createSingleton(); }
void Win32SubsystemFactory::destroyResourceSubsystem() { ResourceSubsystem::destroySingleton(); }

void Win32SubsystemFactory::createFontServer() { FontServer::createInstance(); }
void Win32SubsystemFactory::destroyFontServer() { FontServer::destroyInstance(); }

void Win32SubsystemFactory::createInputSubsystem() { Win32InputSubsystem::createSingleton(); }
void Win32SubsystemFactory::destroyInputSubsystem() { Win32InputSubsystem::deleteSingleton(); }

void Win32SubsystemFactory::createSoundSubsystem() { Win32SoundSubsystem::createSingleton(); }
void Win32SubsystemFactory::destroySoundSubsystem() { Win32SoundSubsystem::deleteSingleton(); }

// The new subsystem acquires "dynamics\dynamics.ddf" from the registry and holds it.
// Every race car made from now on records its replay.
void Win32SubsystemFactory::createDynamicsSubsystem() {
    DynamicsSubsystem::createSingleton();
    GameReplayRecorder::install();
}
void Win32SubsystemFactory::destroyDynamicsSubsystem() { DynamicsSubsystem::destroySingleton(); }

void Win32SubsystemFactory::createCollisionSubsystem() { CollisionSubsystem::createSingleton(); }
void Win32SubsystemFactory::destroyCollisionSubsystem() { CollisionSubsystem::destroySingleton(); }

void Win32SubsystemFactory::createMasterClockImplementation() {
    new VykTime::LinuxMasterClockImplementation();
}
void Win32SubsystemFactory::destroyMasterClockImplementation() {
    delete VykTime::MasterClockImplementation::getSingletonPtr();
}

void Win32SubsystemFactory::createTelemetrySubsystem() {
    TelemetrySubsystem::createSingleton();
    // Read once at start-up: the game car's run header asks for it before any hand-off.
    VykTelemetry::loadTelemetryConfig();
}
void Win32SubsystemFactory::destroyTelemetrySubsystem() { TelemetrySubsystem::destroySingleton(); }

void Win32SubsystemFactory::createVideoSubsystem() { DShowVideoSubsystem::createSingleton(); }
void Win32SubsystemFactory::destroyVideoSubsystem() { DShowVideoSubsystem::destroySingleton(); }

// --- what the platform shell asks of graphics, input and sound

void Win32SubsystemFactory::setWindow(VykApplication::Win32Window* window) {
    _window = window;
    if (DX8GraphicsSubsystem* graphics = DX8GraphicsSubsystem::getSingletonPtr())
        graphics->setWindow(window);
    if (Win32SoundSubsystem* sound = Win32SoundSubsystem::getSingletonPtr())
        sound->setWindow(window);
    // The synthesizer starts on the game window (and the device the sound layer opened).
    VykSound::EngineSoundSynthesizer::getSingletonPtr()->setWindowHandle(window);
}

void Win32SubsystemFactory::initializeSound() { Win32SoundSubsystem::getSingletonPtr()->initialize(); }

void Win32SubsystemFactory::setSoundAvailable(bool available) { Win32SoundSubsystem::soundAvailable = available; }

void Win32SubsystemFactory::shutdownSound() { Win32SoundSubsystem::getSingletonPtr()->shutdown(); }

// The window's system handle exists once the window is shown, which the shell does just before
// it starts input; the devices cooperate with that window and the mice ask it whether the game
// runs full screen.
void Win32SubsystemFactory::initializeInput() {
    Win32InputSubsystem* input = inputSubsystem();
    if (VykApplication::Win32Window* window = _window) {
        input->setWindow(window->getPlatformWindow().getNativeHandle());
        input->setFullScreenQuery([window] { return window->isFullScreen(); });
    }
    input->initialize();
}

void Win32SubsystemFactory::acquireInputDevices() { inputSubsystem()->acquireAll(); }

void Win32SubsystemFactory::releaseInputDevices() { inputSubsystem()->unacquireAll(); }

void Win32SubsystemFactory::toggleFullScreen() { DX8GraphicsSubsystem::getSingletonPtr()->toggleFullScreen(); }

} // namespace VykVORNX
