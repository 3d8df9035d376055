#pragma once
// The game load dialog: lists the saved games (folder "Game", ".gam", "VSFF" "0100") and loads
// the chosen one. A saved-game body is a 102,400-byte block holding the single-player settings
// as text (zero-filled after it) and then the season's saved-game body. A body no longer than
// the block, a block without the end of its text, settings text that does not read, or a season
// body that does not parse gives "LOAD ERROR" with the reason beneath (logged too) and leaves
// the settings and the season as they were: the settings are taken only once the season has
// read its part.

#include "screens/frontend/file_dialog_use_case.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VykVORNX {

class LoadGameUseCase : public FileDialogUseCase {
public:
    static constexpr std::size_t kSettingsBlock = 102400;

    static LoadGameUseCase* getInstance();
    static LoadGameUseCase* findInstance() { return s_instance; }
    ~LoadGameUseCase() override;

    void onStop() override;
    void fileAction() override;

    // Loads a saved-game body; false (nothing changed), with the reason, when it is short,
    // foreign or unparsable.
    bool loadBody(const std::vector<std::uint8_t>& body, std::size_t length, std::string& error);

private:
    LoadGameUseCase();
    void reportLoadError(const std::string& reason);

    inline static LoadGameUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
