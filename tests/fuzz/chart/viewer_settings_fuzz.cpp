// The viewer's settings file (settings.ini) as it may be found on disk: read, looked up, written
// back with one value more, and read again, which must give the same values.
#include "chart/tagpages/settings_store.h"
#include "../support/scratch_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& settingsPath() {
    static const std::string path = [] {
        return VykFuzz::makeScratchFolder("vyk_fuzz_settings") + "settings.ini";
    }();
    return path;
}


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 16))
        return 0;
    const std::string& path = settingsPath();
    VykFuzz::writeScratchFile(path, data, size);
    const char* const keys[][2] = {{"Settings", "DefaultConfiguration"}, {"Settings", "UserTitle"},
                                   {"Recent File List", "File1"}, {"Settings\\Chart", "Colours"}};
    std::string before[4];
    bool had[4] = {};
    {
        Pellam::FileSettingsStore store(path);
        for (int k = 0; k < 4; ++k)
            had[k] = store.Read(keys[k][0], keys[k][1], before[k]);
        // A value with the characters the file escapes, written with the rest kept.
        if (!store.Write("Fuzz", "Value\n\\", "line\r\nend\\"))
            return 0;  // the folder cannot be written: nothing to read back
    }
    Pellam::FileSettingsStore again(path);
    for (int k = 0; k < 4; ++k) {
        std::string after;
        if (again.Read(keys[k][0], keys[k][1], after) != had[k] || after != before[k])
            __builtin_trap();
    }
    std::string value;
    if (!again.Read("Fuzz", "Value\n\\", value) || value != "line\r\nend\\")
        __builtin_trap();
    return 0;
}
