#pragma once
// A run folder for a whole-game run that reads the built content of the run folder in place
// (linked, not copied) and keeps its own user data and logs: the defaults profile with its
// mapping files and the unlockables, and no settings, saved games or slips of other runs.

#include "program_runner.h"

#include <filesystem>
#include <string>

namespace VykTest {

class LinkedRunFolder : public TemporaryFolder {
public:
    LinkedRunFolder() {
        namespace fs = std::filesystem;
        const fs::path run(VYK_RUN_DIR);
        for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
            const std::string name = entry.path().filename().string();
            if (name == "userdata" || name == "logs" || name == "Logs" || name == "velthar")
                continue;
            fs::create_symlink(entry.path(), fs::path(path()) / name);
        }
        fs::create_directories(fs::path(path()) / "logs");
        fs::create_directories(fs::path(path()) / "userdata" / "Game");
        for (const char* file : {"settings.cfg", "vid-car.vmp", "vid-camera.vmp"})
            fs::copy_file(run / "userdata" / file, fs::path(path()) / "userdata" / file);
        fs::copy(run / "userdata" / "Secrets", fs::path(path()) / "userdata" / "Secrets", fs::copy_options::recursive);
    }
};

} // namespace VykTest
