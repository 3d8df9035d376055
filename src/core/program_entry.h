#pragma once
// The game program's entry: prepares the process, reads Race.ini, refuses a second running copy,
// builds and runs the one application, and is the last catcher of every error.
//
// Exit codes: -2 when another copy runs (after the message "A version of the game is currently
// in use.  Request for multiple instance is denied."), -1 when an error reached the entry (after
// its description is appended to logs/exceptions.txt and quibb is started), else the run's
// result (0 on a normal end, and when the application's init fails).

#include <string>

namespace VykApplication {

class Application;

struct ProgramHooks {
    // Builds the game's application from the "title" and "label" settings.
    Application* (*makeApplication)(const std::string& title, const std::string& label) = nullptr;
    // Engine settings made before the application exists (may be null).
    void (*beforeApplication)() = nullptr;
    // Releases engine objects kept in static holders, after the application is deleted (may be null).
    void (*releaseStaticHolders)() = nullptr;
    // After an error reached the entry (logged, quibb started): closes what must not outlive the
    // process unclosed, such as the sound devices (may be null). The application itself is left.
    void (*afterFailure)() = nullptr;
};

struct RaceSettings {
    std::string title = "Race";
    std::string icon = "Race.ico";
    std::string label = "RACE";
};

// "./Race.ini" when it exists, else "Race.ini" in the program's folder; defaults when absent.
RaceSettings readRaceSettings();

// The entry. argv[0] is the program's name; the other words are split into the argument list.
int WinMain(int argc, char** argv, const ProgramHooks& hooks);

} // namespace VykApplication
