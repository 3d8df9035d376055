/*
 * Turns the layout's named triggers and two key bindings into ids that handleEvent feeds to a
 * state machine with one state, where each id runs one member action. The choice lives in _style
 * while the screen is up: onStart reads it from the single-player settings, the two style actions
 * change it, and both nextScreen and onStop write it back. Domain events to screen 0 keep the two
 * choices on the page exclusive.
 */
#include "screens/frontend/game_style_use_case.h"

#include "content/single_player_settings.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/game_mode_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kGameStyleLayout = "Data\\Screens\\GameStyle.sdf";
constexpr int kSetHeadsUp = 1;
constexpr int kSetBracket = 2;

using namespace FrontEndKeys;

} // namespace

GameStyleUseCase* GameStyleUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new GameStyleUseCase());
    return s_instance;
}

GameStyleUseCase::GameStyleUseCase() : UseCase("GameStyleUseCase") {
    using G = GameStyleUseCase;
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("NEXT", kNext);
    registerTriggerEvent("STYLE_HEADS_UP", kHeadsUp);
    registerTriggerEvent("STYLE_BRACKET", kBracket);
    registerDomainEvent("SET_HEADS_UP", kSetHeadsUp);
    registerDomainEvent("SET_BRACKET", kSetBracket);
    _stateMachine.addTransition(kBack, kShown, &G::back, kShown);
    _stateMachine.addTransition(kNext, kShown, &G::nextScreen, kShown);
    _stateMachine.addTransition(kHeadsUp, kShown, &G::headsUp, kShown);
    _stateMachine.addTransition(kBracket, kShown, &G::bracket, kShown);
    _stateMachine.addTransition(kReshow, kShown, &G::reshow, kShown);
    try {
        VykUi::Widget* screen =
            FrontEnd::requireScreen(addScreen(0, kGameStyleLayout), kGameStyleLayout, "GameStyleUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kNext, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        // A layout that fails to load leaves _built false, and onStart then marks the use case
        // done again instead of relying on this early mark.
        setDone(true);
    }
}

GameStyleUseCase::~GameStyleUseCase() {
    FrontEnd::unregisterScreen(this);
    // Cleared so that a later getInstance builds a new screen and does not hand out a dead
    // pointer.
    s_instance = nullptr;
}

void GameStyleUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);  // a hidden layout takes no domain events
    // Both choices are cleared before the stored one is lit, because the instance outlives a visit
    // and its widgets may still show the earlier choice.
    sendDomainEvent(0, VykUi::DomainBoolEvent(kSetHeadsUp, false));
    sendDomainEvent(0, VykUi::DomainBoolEvent(kSetBracket, false));
    _style = SinglePlayerSettings::getSingletonPtr()->getRaceStyle();
    // Only 2 lights bracket; any other stored value shows as heads up.
    sendDomainEvent(0, VykUi::DomainBoolEvent(_style == 2 ? kSetBracket : kSetHeadsUp, true));
}

void GameStyleUseCase::onStop() {
    SinglePlayerSettings::getSingletonPtr()->setRaceStyle(_style);
    hideAllScreens();
}

void GameStyleUseCase::onResume(UseCase*) {
    showScreen(0);
}

void GameStyleUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

// The style events clear the other choice; the raising widget shows its own.
void GameStyleUseCase::headsUp() {
    sendDomainEvent(0, VykUi::DomainBoolEvent(kSetBracket, false));
    _style = 1;
}

void GameStyleUseCase::bracket() {
    sendDomainEvent(0, VykUi::DomainBoolEvent(kSetHeadsUp, false));
    _style = 2;
}

void GameStyleUseCase::nextScreen() {
    // This action does not call stop(), so the choice is stored here, before the game mode screen
    // is opened, and not left to onStop.
    SinglePlayerSettings::getSingletonPtr()->setRaceStyle(_style);
    hideAllScreens();
    startOrReshow(GameModeUseCase::getInstance(), GameModeUseCase::kReshow);
}

} // namespace VykVORNX
