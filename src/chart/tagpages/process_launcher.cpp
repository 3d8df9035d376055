/*
 * Passes program starts and document opens on to startProcess and reports a positive result as
 * success; Help prints a line, and System() shares one launcher.
 */
#include "chart/tagpages/process_launcher.h"

#include "platform/mfc/shell_open.h"
#include "platform/process/process_start.h"

#include <iostream>

namespace Pellam {

namespace {

class SystemLauncher : public ProcessLauncher {
public:
    bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
        return VykPlatform::startProcess(program, arguments) > 0;
    }
    bool Open(const std::string& path) override {
        // A regular file of a document type only: never a program, script or device.
        if (!VykPlatform::isDocumentFile(path))
            return false;
        return VykPlatform::startProcess("/usr/bin/xdg-open", {"xdg-open", path}) > 0;
    }
    void Help(unsigned long context) override {
        std::cerr << "Help context " << context << " requested; no help file is installed\n";
    }
};

} // namespace

ProcessLauncher& ProcessLauncher::System() {
    // Built on the first call and shared by later ones; callers get a reference and must not
    // delete it.
    static SystemLauncher launcher;
    return launcher;
}

} // namespace Pellam
