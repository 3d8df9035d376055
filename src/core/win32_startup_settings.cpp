/*
 * Keeps the single settings object, built with its defaults on first use.
 */
#include "core/win32_startup_settings.h"

namespace VykApplication {

Win32StartupSettings& getWin32StartupSettings() {
    static Win32StartupSettings settings;
    return settings;
}

} // namespace VykApplication
