#pragma once
// The game's subsystem factory: makes and deletes the concrete subsystems in pairs, and drives
// the graphics, input and sound subsystems for the platform shell.
//
// Register it before the application is built: VykApplication::SubsystemFactory::setMaker(
// &Win32SubsystemFactory::make). Duplicate and missing subsystems throw the texts of each
// subsystem's own class.

#include "core/subsystem_factory.h"

namespace VykVORNX {

class Win32SubsystemFactory : public VykApplication::SubsystemFactory, private VykApplication::ShellSubsystems {
public:
    static VykApplication::SubsystemFactory* make() { return new Win32SubsystemFactory(); }

    void createApplicationImplementation() override;
    void destroyApplicationImplementation() override;
    void createUseCaseSubsystem() override;
    void destroyUseCaseSubsystem() override;
    void createAiSubsystem() override;
    void destroyAiSubsystem() override;
    void createGraphicsSubsystem() override;
    void destroyGraphicsSubsystem() override;
    void createUISubsystem() override;
    void destroyUISubsystem() override;
    void createResourceSubsystem() override;
    void destroyResourceSubsystem() override;
    void createFontServer() override;
    void destroyFontServer() override;
    void createInputSubsystem() override;
    void destroyInputSubsystem() override;
    void createSoundSubsystem() override;
    void destroySoundSubsystem() override;
    void createDynamicsSubsystem() override;
    void destroyDynamicsSubsystem() override;
    void createCollisionSubsystem() override;
    void destroyCollisionSubsystem() override;
    void createMasterClockImplementation() override;
    void destroyMasterClockImplementation() override;
    void createTelemetrySubsystem() override;
    void destroyTelemetrySubsystem() override;
    void createVideoSubsystem() override;
    void destroyVideoSubsystem() override;

    VykApplication::ShellSubsystems& getShellSubsystems() override { return *this; }

private:
    void setWindow(VykApplication::Win32Window* window) override;
    void initializeSound() override;
    void setSoundAvailable(bool available) override;
    void shutdownSound() override;
    void initializeInput() override;
    void acquireInputDevices() override;
    void releaseInputDevices() override;
    void toggleFullScreen() override;

    VykApplication::Win32Window* _window = nullptr;  // the shell's, given by setWindow; not owned
};

} // namespace VykVORNX
