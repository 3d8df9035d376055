#pragma once
// The replay load dialog: lists the replays (folder "Replay", ".rpl", the replay viewer's magic
// and version) and has the replay viewer load the chosen one, which sets the viewer's
// replay-available flag. A file that cannot be read, or a replay the viewer refuses, says
// "LOAD ERROR" with the reason beneath, and the reason is logged; the dialog stays open. Only a
// listed name is loaded.

#include "screens/frontend/file_dialog_use_case.h"

namespace VykVORNX {

class LoadReplayUseCase : public FileDialogUseCase {
public:
    // The first call keeps the viewer's flag and clears it; later calls ignore the argument.
    static LoadReplayUseCase* getInstance(bool* replayAvailableFlag);
    static LoadReplayUseCase* findInstance() { return s_instance; }
    ~LoadReplayUseCase() override;

    void fileAction() override;

private:
    LoadReplayUseCase();
    void refuse(const std::string& reason);

    inline static LoadReplayUseCase* s_instance = nullptr;
    bool* _replayAvailableFlag = nullptr;
};

} // namespace VykVORNX
