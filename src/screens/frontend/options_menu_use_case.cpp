#include "screens/frontend/options_menu_use_case.h"

#include "input/player/player.h"
#include "screens/frontend/frontend_local.h"
#include "screens/frontend/game_options_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/sound_options_use_case.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kOptionsMenuLayout = "Data\\Screens\\OptionsMenu.sdf";

using namespace FrontEndKeys;

} // namespace

OptionsMenuUseCase* OptionsMenuUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new OptionsMenuUseCase());
    return s_instance;
}

OptionsMenuUseCase::OptionsMenuUseCase() : UseCase("OptionsMenuUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("GAME_SETTINGS", kGameSettings);
    registerTriggerEvent("VIDEO_SETTINGS", kVideoSettings);
    registerTriggerEvent("SOUND_SETTINGS", kSoundSettings);
    registerTriggerEvent("CONTROLLER_SETTINGS", kControllerSettings);
    using M = OptionsMenuUseCase;
    _stateMachine.addTransition(kBack, kMenu, &M::back, kMenu);
    _stateMachine.addTransition(kGameSettings, kMenu, &M::openGameSettings, kMenu);
    _stateMachine.addTransition(kVideoSettings, kMenu, &M::openVideoSettings, kMenu);
    _stateMachine.addTransition(kSoundSettings, kMenu, &M::openSoundSettings, kMenu);
    _stateMachine.addTransition(kControllerSettings, kMenu, &M::openControllerSettings, kMenu);
    _stateMachine.addTransition(kReshow, kMenu, &M::reshowMenu, kMenu);
    try {
        FrontEnd::requireScreen(addScreen(0, kOptionsMenuLayout), kOptionsMenuLayout, "OptionsMenuUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

OptionsMenuUseCase::~OptionsMenuUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void OptionsMenuUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
}

void OptionsMenuUseCase::onStop() {
    hideAllScreens();
    if (Player* player = Player::getSingletonPtr())
        player->reloadProfile();
}

void OptionsMenuUseCase::onResume(UseCase*) {
    showScreen(0);
}

void OptionsMenuUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void OptionsMenuUseCase::back() {
    stop();
}

void OptionsMenuUseCase::openScreen(UseCase* screen) {
    hideAllScreens();
    if (screen != nullptr)
        screen->start();
}

void OptionsMenuUseCase::openGameSettings() {
    openScreen(GameOptionsUseCase::getInstance());
}

void OptionsMenuUseCase::openVideoSettings() {
    openScreen(ScreenRegistry::get("VideoOptionsUseCase"));
}

void OptionsMenuUseCase::openSoundSettings() {
    openScreen(SoundOptionsUseCase::getInstance());
}

void OptionsMenuUseCase::openControllerSettings() {
    _controllerSetupDone = true;
    openScreen(ScreenRegistry::get("InputConfigurationUseCase"));
}

void OptionsMenuUseCase::reshowMenu() {
    showScreen(0);
}

} // namespace VykVORNX
