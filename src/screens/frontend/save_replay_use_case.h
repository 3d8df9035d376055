#pragma once
// The replay save dialog: writes the folder's header-only marker file "aReplayRepository" (which
// makes the folder), then has the replay viewer save the replay and its companion files under
// the typed name in the "Replay" folder of the user-data root, and closes. A typed name that
// holds "..", a separator or a drive letter, or would not lie in the folder, is refused with
// "Save error"; the store's reserved characters become "_" as in every game file name. A replay
// the viewer could not write says "Save error" with the viewer's reason beneath, and the dialog
// stays open.

#include "screens/frontend/file_dialog_use_case.h"

namespace VykVORNX {

class SaveReplayUseCase : public FileDialogUseCase {
public:
    static SaveReplayUseCase* getInstance();
    static SaveReplayUseCase* findInstance() { return s_instance; }
    ~SaveReplayUseCase() override;

    void fileAction() override;

private:
    SaveReplayUseCase();

    inline static SaveReplayUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
