#pragma once
// The tune load dialog: lists the tunes of the player's vehicle class (folder "Tune", "TUNE"
// "0100", the class's extension) and loads the chosen one into the main tuning page's working
// tune. A tune that cannot be read says "LOAD ERROR" and leaves the tune as it was.

#include "screens/frontend/file_dialog_use_case.h"

#include <string>

namespace VykVORNX {

// The extension of a class's tunes: ".dtf" (1), ".ftf" (2), ".ptf" (3, 4), else ".tun".
std::string tuneExtensionForClass(int vehicleClass);
// The extension of the player's class (the single-player settings' class).
std::string currentTuneExtension();

class LoadTuneUseCase : public FileDialogUseCase {
public:
    static LoadTuneUseCase* getInstance();
    static LoadTuneUseCase* findInstance() { return s_instance; }
    ~LoadTuneUseCase() override;

    void onStart() override;
    void fileAction() override;

private:
    LoadTuneUseCase();

    inline static LoadTuneUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
