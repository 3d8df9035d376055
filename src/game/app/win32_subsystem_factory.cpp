/*
 * Creates and destroys the concrete subsystems behind the factory interface, and passes the
 * platform shell's window, sound and input requests on to them. The factory keeps no pointers of
 * its own: every object is reached again through its class's singleton, so create and destroy
 * calls must be paired by the caller. The caller also decides the order; VORNXApplication does so
 * for the game's own subsystems.
 */
#include "game/app/win32_subsystem_factory.h"

#include "core/application_implementation.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock_implementation.h"
#include "core/usecase/use_case_subsystem.h"
#include "core/win32_application_implementation.h"
#include "game/app/subsystem_types.h"

namespace VykVORNX {

using VykApplication::ApplicationImplementation;

void Win32SubsystemFactory::createApplicationImplementation() {
    new VykApplication::Win32ApplicationImplementation();  // registers itself
}

void Win32SubsystemFactory::destroyApplicationImplementation() {
    // Deletes through the base class's singleton pointer, so the concrete type need not be known
    // here.
    delete ApplicationImplementation::_getSingletonPtr();
}

void Win32SubsystemFactory::createUseCaseSubsystem() { new VykApplication::UseCaseSubsystem(); }

void Win32SubsystemFactory::destroyUseCaseSubsystem() {
    // This getSingletonPtr() reports a missing subsystem by throwing, so the catch makes
    // destroying one that was not created harmless.
    try {
        delete VykApplication::UseCaseSubsystem::getSingletonPtr();
    } catch (const VykError::Error&) {
        // none: nothing to destroy
    }
}

void Win32SubsystemFactory::createAiSubsystem() { AiSubsystem::createSingleton(); }
void Win32SubsystemFactory::destroyAiSubsystem() { AiSubsystem::destroySingleton(); }

// The pointer from new is not kept; the object has to register itself as the singleton, or the
// destroy call could not find it. The input and sound subsystems are made the same way.
void Win32SubsystemFactory::createGraphicsSubsystem() { new DX8GraphicsSubsystem(); }
void Win32SubsystemFactory::destroyGraphicsSubsystem() { delete DX8GraphicsSubsystem::getSingletonPtr(); }

void Win32SubsystemFactory::createUISubsystem() { VykUi::UISubsystem::createSingleton(0); }
void Win32SubsystemFactory::destroyUISubsystem() { VykUi::UISubsystem::deleteSingleton(); }

void Win32SubsystemFactory::createResourceSubsystem() { ResourceSubsystem::createSingleton(); }
void Win32SubsystemFactory::destroyResourceSubsystem() { ResourceSubsystem::destroySingleton(); }

void Win32SubsystemFactory::createFontServer() { FontServer::createInstance(); }
void Win32SubsystemFactory::destroyFontServer() { FontServer::destroyInstance(); }

void Win32SubsystemFactory::createInputSubsystem() { new Win32InputSubsystem(); }
void Win32SubsystemFactory::destroyInputSubsystem() { delete Win32InputSubsystem::getSingletonPtr(); }

void Win32SubsystemFactory::createSoundSubsystem() { new Win32SoundSubsystem(); }
// Made with new but removed through the class's own deleteSingleton(), unlike graphics and input,
// which are deleted here directly.
void Win32SubsystemFactory::destroySoundSubsystem() { Win32SoundSubsystem::deleteSingleton(); }

void Win32SubsystemFactory::createDynamicsSubsystem() {
    DynamicsSubsystem::createSingleton();
    // The dynamics configuration comes from the registry (nothing is read until it is built).
    if (ResourceSubsystem* resources = ResourceSubsystem::getSingletonPtr())
        resources->acquire(DynamicsSubsystem::kConfigurationName);
}
void Win32SubsystemFactory::destroyDynamicsSubsystem() { DynamicsSubsystem::destroySingleton(); }

void Win32SubsystemFactory::createCollisionSubsystem() { CollisionSubsystem::createSingleton(); }
void Win32SubsystemFactory::destroyCollisionSubsystem() { CollisionSubsystem::destroySingleton(); }

void Win32SubsystemFactory::createMasterClockImplementation() {
    // The clock behind this factory is the Linux one; callers reach it through the
    // MasterClockImplementation base, which is also how it is deleted below.
    new VykTime::LinuxMasterClockImplementation();
}
void Win32SubsystemFactory::destroyMasterClockImplementation() {
    delete VykTime::MasterClockImplementation::getSingletonPtr();
}

void Win32SubsystemFactory::createTelemetrySubsystem() { TelemetrySubsystem::createSingleton(); }
void Win32SubsystemFactory::destroyTelemetrySubsystem() { TelemetrySubsystem::destroySingleton(); }

void Win32SubsystemFactory::createVideoSubsystem() { DShowVideoSubsystem::createSingleton(); }
void Win32SubsystemFactory::destroyVideoSubsystem() { DShowVideoSubsystem::destroySingleton(); }

// --- what the platform shell asks of graphics, input and sound

void Win32SubsystemFactory::setWindow(VykApplication::Win32Window* window) {
    // Each subsystem is tested on its own, so the window can be handed over when some of the three
    // do not exist. One created later does not receive it until setWindow() is called again.
    if (DX8GraphicsSubsystem* graphics = DX8GraphicsSubsystem::getSingletonPtr())
        graphics->setWindow(window);
    if (Win32InputSubsystem* input = Win32InputSubsystem::getSingletonPtr())
        input->setWindow(window);
    if (Win32SoundSubsystem* sound = Win32SoundSubsystem::getSingletonPtr())
        sound->setWindow(window);
}

// Needs the sound subsystem to exist: unlike setWindow(), this and the other forwarding calls that
// go through a singleton do not test the pointer.
void Win32SubsystemFactory::initializeSound() { Win32SoundSubsystem::getSingletonPtr()->initialize(); }

// Sets a static member, so it works before a sound subsystem has been created.
void Win32SubsystemFactory::setSoundAvailable(bool available) { Win32SoundSubsystem::soundAvailable = available; }

void Win32SubsystemFactory::shutdownSound() { Win32SoundSubsystem::getSingletonPtr()->shutdown(); }

void Win32SubsystemFactory::initializeInput() { Win32InputSubsystem::getSingletonPtr()->initialize(); }

void Win32SubsystemFactory::acquireInputDevices() { Win32InputSubsystem::getSingletonPtr()->acquireAllDevices(); }

void Win32SubsystemFactory::releaseInputDevices() { Win32InputSubsystem::getSingletonPtr()->releaseAllDevices(); }

void Win32SubsystemFactory::toggleFullScreen() { DX8GraphicsSubsystem::getSingletonPtr()->toggleFullScreen(); }

} // namespace VykVORNX
