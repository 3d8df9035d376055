#pragma once
// The tune save dialog: writes the main tuning page's working tune under the typed name in the
// "Tune" folder with the class's extension ("TUNE" "0100"). A name not safe in the folder, no
// tune or a failed write say "Save error" and leave the dialog open.

#include "screens/frontend/file_dialog_use_case.h"

namespace VykVORNX {

class SaveTuneUseCase : public FileDialogUseCase {
public:
    static SaveTuneUseCase* getInstance();
    static SaveTuneUseCase* findInstance() { return s_instance; }
    ~SaveTuneUseCase() override;

    void onStart() override;
    void fileAction() override;

private:
    SaveTuneUseCase();

    inline static SaveTuneUseCase* s_instance = nullptr;
};

} // namespace VykVORNX
