// The shipped secrets file as it may be found on disk: the secrets manager reads it, answers
// for every secret it holds, saves the player's copy and reads that copy back, which must hold
// the same secrets.
#include "content/game_file_store.h"
#include "content/secrets_manager.h"
#include "files/file_subsystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The game's folder: Userdata/Secrets below a folder of the fuzz process's own, its working
// folder, which the file layer searches.
const std::filesystem::path& secretsFolder() {
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/vyk_fuzz_secrets_XXXXXX";
        if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0)
            std::abort();
        std::filesystem::create_directories(std::filesystem::path(pattern) / "Userdata" / "Secrets");
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(pattern);
        return std::filesystem::path(pattern) / "Userdata" / "Secrets";
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using VykVORNX::SecretsManager;
    if (size > (1u << 20))
        return 0;
    const std::filesystem::path& folder = secretsFolder();
    std::filesystem::remove(folder / SecretsManager::kPlayerFile);
    std::FILE* file = std::fopen((folder / SecretsManager::kShippedFile).c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    SecretsManager* manager = SecretsManager::getSingletonPtr();
    const std::size_t count = manager->getSecrets().size();
    for (const auto& [guid, secret] : manager->getSecrets()) {
        (void)manager->isLocked(guid);
        (void)manager->getUnlockRequirements(guid);
    }
    manager->checkUnlocks("Tarnwick", "Driver", VykVORNX::GameMode::TestRun, 1, 1, false, 7.5f, true);
    if (!manager->getSecrets().empty()) {
        const auto& first = *manager->getSecrets().begin();
        manager->unlockWithCode(first.first, first.second.cheatCode);
    }
    const bool saved = manager->savePlayerSecrets();
    SecretsManager::releaseSingleton();
    // The player's copy, read back: the same secrets.
    if (saved && count > 0) {
        SecretsManager* again = SecretsManager::getSingletonPtr();
        if (again->getSecrets().size() != count)
            __builtin_trap();
        SecretsManager::releaseSingleton();
    }
    return 0;
}
