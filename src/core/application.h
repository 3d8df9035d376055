#pragma once
// The abstract application: the one object the entry point builds and runs.
//
// Start from VykVORNX::VORNXApplication (src/game_app), the game's concrete application.
// Constructing an Application registers it as the singleton, creates the subsystem factory and
// has it create the platform shell (ApplicationImplementation), which makes the window, the
// master clock and the graphics, input and sound subsystems. run() hands over to the shell's
// message loop, which calls init(), then update() once per tick and the window operations
// (paint, activate, deactivate, socketMessage), and shutdown() after the loop. Deleting the
// application destroys the shell and then the factory. Failures throw VykError::Error.

#include <cstdint>

namespace VykApplication {

class ApplicationImplementation;

class Application {
public:
    // Throws "Application singleton already exists" while another application exists, leaving it
    // untouched. A failure further on leaves no application, factory or shell behind.
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Start-up; false ends the run with exit code 0.
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    // The shell's run: the message loop's exit code.
    virtual int run();
    // Redraw without advancing (the window was exposed).
    virtual void paint() = 0;
    // One tick.
    virtual void update() = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    // A socket notification (window message 1025): socket, event and error words.
    virtual void socketMessage(std::uintptr_t socket, unsigned event, unsigned error);

    // Throws "Application singleton does not exist" when there is none.
    static Application* getSingletonPtr();
    static bool exists();

    ApplicationImplementation* getImplementation() const { return _implementation; }
    // Asks the shell to end the message loop after the current message.
    void quit();

private:
    ApplicationImplementation* _implementation = nullptr;  // not owned: the factory's
};

} // namespace VykApplication
