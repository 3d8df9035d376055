#pragma once
// Stand-in for the main-menu screen until the front-end screens are built: a use case made on
// first use and registered with the use-case subsystem, which owns it; it shows nothing. The
// application starts it at the end of init and ends the run once it is stopped.
// Replace with the real header.

#include "core/usecase/use_case.h"

namespace VykVORNX::Placeholder {

class MainMenuUseCase : public VykApplication::UseCase {
public:
    static MainMenuUseCase* getInstance();
    ~MainMenuUseCase() override;

    // The main menu plays the music playlist, as the real screen does.
    void onStart() override;
    void tick() override { ++ticks; }
    int ticks = 0;

private:
    MainMenuUseCase();
    inline static MainMenuUseCase* s_instance = nullptr;
};

} // namespace VykVORNX::Placeholder
