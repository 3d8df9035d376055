#pragma once
// Process-wide start-up values that the entry point fills before the application exists and
// the platform shell reads when it makes its window.

#include <string>

namespace VykApplication {

struct Win32StartupSettings {
    std::string windowTitle = "WindowTitle";
    std::string iconFile;                     // the "icon" setting; no icon when it cannot be read
    unsigned acceleratorTable = 129;          // the table holding Alt+Return
    unsigned fullScreenToggleCommand = 32771;
};

Win32StartupSettings& getWin32StartupSettings();

} // namespace VykApplication
