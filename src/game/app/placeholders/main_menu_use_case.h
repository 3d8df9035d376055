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

    // The main menu plays the music playlist once it first shows, as the real screen does; the
    // application fills the playlist after starting the menu, so starting it in onStart would
    // find it empty.
    void tick() override;
    int ticks = 0;

private:
    MainMenuUseCase();
    inline static MainMenuUseCase* s_instance = nullptr;
};

} // namespace VykVORNX::Placeholder
