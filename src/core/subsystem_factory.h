#pragma once
// The abstract subsystem factory: one create and one destroy operation per subsystem, in pairs.
//
// The factory is a singleton made by createSingleton() and deleted by the application's
// destructor. The core knows no concrete subsystem: the game layer registers a maker function
// (setMaker) before the application is built, and the factory it makes creates the concrete
// classes. Each create builds an object that registers itself as its class's singleton (callers
// reach it through that class's accessor); each destroy deletes it again. Destroying a subsystem
// that does not exist does nothing, except for the application implementation, the master-clock
// implementation and sound, whose destroys throw.

#include "core/shell_subsystems.h"

namespace VykApplication {

class SubsystemFactory {
public:
    using Maker = SubsystemFactory* (*)();

    SubsystemFactory() = default;
    SubsystemFactory(const SubsystemFactory&) = delete;
    SubsystemFactory& operator=(const SubsystemFactory&) = delete;

    virtual void createApplicationImplementation() = 0;
    virtual void destroyApplicationImplementation() = 0;
    virtual void createUseCaseSubsystem() = 0;
    virtual void destroyUseCaseSubsystem() = 0;
    virtual void createAiSubsystem() = 0;
    virtual void destroyAiSubsystem() = 0;
    virtual void createGraphicsSubsystem() = 0;
    virtual void destroyGraphicsSubsystem() = 0;
    virtual void createUISubsystem() = 0;
    virtual void destroyUISubsystem() = 0;
    virtual void createResourceSubsystem() = 0;
    virtual void destroyResourceSubsystem() = 0;
    virtual void createFontServer() = 0;
    virtual void destroyFontServer() = 0;
    virtual void createInputSubsystem() = 0;
    virtual void destroyInputSubsystem() = 0;
    virtual void createSoundSubsystem() = 0;
    virtual void destroySoundSubsystem() = 0;
    virtual void createDynamicsSubsystem() = 0;
    virtual void destroyDynamicsSubsystem() = 0;
    virtual void createCollisionSubsystem() = 0;
    virtual void destroyCollisionSubsystem() = 0;
    virtual void createMasterClockImplementation() = 0;
    virtual void destroyMasterClockImplementation() = 0;
    virtual void createTelemetrySubsystem() = 0;
    virtual void destroyTelemetrySubsystem() = 0;
    virtual void createVideoSubsystem() = 0;
    virtual void destroyVideoSubsystem() = 0;
    virtual ~SubsystemFactory() = default;

    // What the platform shell asks of the graphics, input and sound subsystems it had created.
    virtual ShellSubsystems& getShellSubsystems() = 0;

    // The function that makes the platform's concrete factory; set once before the application.
    static void setMaker(Maker maker);
    // Throws "Subsystem factory singleton already exists" when one exists; else makes and
    // registers the factory.
    static void createSingleton();
    // Throws "Subsystem factory singleton does not exist" when none is registered.
    static SubsystemFactory* getSingletonPtr();
    static bool exists();
    static void deleteSingleton();
};

} // namespace VykApplication
