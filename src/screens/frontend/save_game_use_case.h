#pragma once
// The game save dialog: writes the single-player settings and the current season under the
// typed name as a saved game (folder "Game", ".gam", "VSFF" "0100"): a 102,400-byte block with
// the settings text, zero-filled, then the season's saved-game body of at most 2,097,152 bytes.
// A name that is not safe in the folder, no season, settings too long for the block or a season
// too long for its room write nothing and say "Save error", as a failed write does.

#include "screens/frontend/file_dialog_use_case.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VykVORNX {

class SaveGameUseCase : public FileDialogUseCase {
public:
    static constexpr std::size_t kSettingsBlock = 102400;
    static constexpr std::size_t kSeasonRoom = 2097152;

    static SaveGameUseCase* getInstance();
    static SaveGameUseCase* findInstance() { return s_instance; }
    ~SaveGameUseCase() override;

    void onStop() override;
    void fileAction() override;

    // The saved-game body of the current settings and season; false when either does not fit.
    static bool buildBody(std::vector<std::uint8_t>& body);

private:
    SaveGameUseCase();
    void reportSaveError(const std::string& reason);

    inline static SaveGameUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
