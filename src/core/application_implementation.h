#pragma once
// The platform shell behind the application: runs the message loop and quits it. One at a
// time; constructing one registers it, destroying it clears the registration.

namespace VykApplication {

class ApplicationImplementation {
public:
    // Throws "Application implementation singleton already exists" while another exists.
    ApplicationImplementation();
    ApplicationImplementation(const ApplicationImplementation&) = delete;
    ApplicationImplementation& operator=(const ApplicationImplementation&) = delete;

    // Runs the message loop; returns the exit code.
    virtual int run() = 0;
    // Asks the loop to end after the current message, with exit code 0.
    virtual void quit() = 0;
    virtual ~ApplicationImplementation();

    // Throws "Application implementation singleton does not exist" when there is none.
    static ApplicationImplementation* _getSingletonPtr();
    static bool exists();
};

} // namespace VykApplication
