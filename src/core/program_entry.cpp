#include "core/program_entry.h"

#include "core/application.h"
#include "core/argument_list.h"
#include "core/exception_log.h"
#include "core/seh_error.h"
#include "core/win32_startup_settings.h"
#include "platform/process/instance_lock.h"
#include "platform/process/message_box.h"
#include "platform/process/process_start.h"
#include "platform/profile/private_profile.h"

#include <sys/stat.h>
#include <vector>

namespace VykApplication {

namespace {

constexpr std::size_t kSettingBuffer = 260;  // characters, terminator included
constexpr const char* kInstanceName = "VORNX";
constexpr const char* kSecondInstanceText =
    "A version of the game is currently in use.  Request for multiple instance is denied.";

std::string g_logTitle = "Race";  // first word of each exception-log entry

bool isFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The failure path: one log entry and the error program; neither may stop the other.
void reportFailure(const std::string& text) {
    try {
        appendExceptionLogEntry(getExceptionLogPath(), g_logTitle, text);
    } catch (...) {
    }
    startErrorProgram();
}

// Steps 6 to 11 of the entry, under the error guard.
int runApplication(int argc, char** argv, const RaceSettings& settings, const ProgramHooks& hooks,
                   ArgumentList& arguments) {
    arguments = ArgumentList::fromWords(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));

    Win32StartupSettings& startup = getWin32StartupSettings();
    startup.windowTitle = settings.title;
    startup.iconFile = settings.icon;

    if (hooks.beforeApplication != nullptr)
        hooks.beforeApplication();
    Application* application = hooks.makeApplication(settings.title, settings.label);
    const int result = application->run();
    delete application;
    if (hooks.releaseStaticHolders != nullptr)
        hooks.releaseStaticHolders();
    return result;
}

} // namespace

RaceSettings readRaceSettings() {
    const std::string path = isFile("./Race.ini") ? "./Race.ini" : VykPlatform::getProgramFolder() + "Race.ini";
    // Read once for its three keys.
    const std::string text = VykPlatform::readProfileText(path);
    RaceSettings settings;
    settings.title = VykPlatform::getProfileStringFromText("Race", "title", "Race", kSettingBuffer, text);
    settings.icon = VykPlatform::getProfileStringFromText("Race", "icon", "Race.ico", kSettingBuffer, text);
    settings.label = VykPlatform::getProfileStringFromText("Race", "label", "RACE", kSettingBuffer, text);
    return settings;
}

int WinMain(int argc, char** argv, const ProgramHooks& hooks) {
    // No COM here: nothing on this platform needs it.
    VykError::installStructuredExceptionTranslator();
    VykError::installUnexpectedHandler();
    VykError::setUnexpectedReporter(reportFailure);

    const RaceSettings settings = readRaceSettings();
    g_logTitle = settings.title;

    VykPlatform::InstanceLock instance;
    if (instance.acquire(kInstanceName) == VykPlatform::InstanceLock::Result::AlreadyRunning) {
        VykPlatform::showMessageBox(settings.title, kSecondInstanceText, VykPlatform::MessageBoxIcon::Error);
        return -2;
    }
    // A lock that cannot be made at all lets the game run on.

    ArgumentList arguments;
    int result = 0;
    std::string failure;
    bool failed = true;
    try {
        VykError::runTranslated([&] { result = runApplication(argc, argv, settings, hooks, arguments); });
        failed = false;
    } catch (const VykError::SEHError& error) {
        failure = error.getDescription();
    } catch (const VykError::Error& error) {
        failure = error.getDescription();
    } catch (const char* text) {
        failure = text != nullptr ? text : "";
    } catch (...) {
        failure = "Unexpected exception!";
    }
    if (failed) {
        // The application is left as it is: the process ends right after.
        reportFailure(failure);
        if (hooks.afterFailure != nullptr) {
            try {
                hooks.afterFailure();
            } catch (...) {
            }
        }
        result = -1;
    }
    instance.release();
    return result;
}

} // namespace VykApplication
