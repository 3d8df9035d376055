/*
 * Makes the menu on first request, registers it with the use-case subsystem, and starts the music
 * on its first tick.
 */
#include "game/app/placeholders/main_menu_use_case.h"

#include "core/usecase/use_case_subsystem.h"
#include "media/sound_subsystem.h"

namespace VykVORNX::Placeholder {

MainMenuUseCase::MainMenuUseCase() : UseCase("MainMenu") {}

MainMenuUseCase::~MainMenuUseCase() {
    // The use-case subsystem must still exist here, as its pointer is used unchecked.
    VykApplication::UseCaseSubsystem::getSingletonPtr()->unregisterUseCase(this);
    s_instance = nullptr;
}

void MainMenuUseCase::tick() {
    // The count rises even without a sound subsystem, so the resume is tried on the first tick
    // only.
    if (ticks++ == 0)
        if (VykSound::SoundSubsystem* sound = VykSound::SoundSubsystem::getSingletonPtr())
            sound->getPlaylist().resume();
}

MainMenuUseCase* MainMenuUseCase::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new MainMenuUseCase();
        VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(s_instance);
    }
    return s_instance;
}

} // namespace VykVORNX::Placeholder
