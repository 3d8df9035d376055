/*
 * Lets the player pick one of four modes by lighting its mark and darkening the others, while the
 * choice stays in _mode until the screen is left. Layout triggers and the two bound keys become
 * event numbers, which handleEvent passes to a one-state machine that runs the matching method.
 * SinglePlayerSettings supplies the mode at each start and gets it back on stop or on going
 * forward.
 */
#include "screens/frontend/game_mode_use_case.h"

#include "content/single_player_settings.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

#include <tuple>

namespace VykVORNX {

namespace {

constexpr const char* kGameModeLayout = "Data\\Screens\\GameMode.sdf";
// In the order of the SET_ domain events.
constexpr GameMode kModes[] = {GameMode::TestRun, GameMode::SingleEvent, GameMode::MatchRace, GameMode::Season};

using namespace FrontEndKeys;

} // namespace

GameModeUseCase* GameModeUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new GameModeUseCase());
    return s_instance;
}

GameModeUseCase::GameModeUseCase() : UseCase("GameModeUseCase") {
    using G = GameModeUseCase;
    const std::tuple<const char*, Events, void (G::*)()> triggers[] = {
        {"BACK", kBack, &G::back},           {"NEXT", kNext, &G::nextScreen},
        {"MODE_TEST_RUN", kTestRun, &G::testRun}, {"MODE_SINGLE_EVENT", kSingleEvent, &G::singleEvent},
        {"MODE_MATCH_RACE", kMatchRace, &G::matchRace}, {"MODE_SEASON", kSeason, &G::season}};
    for (const auto& [name, event, action] : triggers) {
        registerTriggerEvent(name, event);
        _stateMachine.addTransition(event, kShown, action, kShown);
    }
    _stateMachine.addTransition(kReshow, kShown, &G::reshow, kShown);
    const char* domains[] = {"SET_TEST_RUN", "SET_SINGLE_EVENT", "SET_MATCH_RACE", "SET_SEASON"};
    // Ids run from 1 in the order of the names, so "SET_MATCH_RACE" at i = 2 gets 3, the number
    // mark() sends for GameMode::MatchRace. Reordering the names would light the wrong mark.
    for (int i = 0; i < 4; ++i)
        registerDomainEvent(domains[i], i + 1);
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kGameModeLayout), kGameModeLayout, "GameModeUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kNext, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

GameModeUseCase::~GameModeUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void GameModeUseCase::mark(GameMode mode, bool on) {
    sendDomainEvent(0, VykUi::DomainBoolEvent(int(mode), on));  // SET_ ids 1 to 4 follow the modes' numbers
}

void GameModeUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);  // a hidden layout takes no domain events
    // All four marks go dark before the stored mode is read, so one lit in an earlier showing
    // cannot stay beside the new one.
    for (GameMode mode : kModes)
        mark(mode, false);
    _mode = SinglePlayerSettings::getSingletonPtr()->getMode();
    mark(_mode, true);
}

void GameModeUseCase::onStop() {
    SinglePlayerSettings::getSingletonPtr()->setMode(_mode);
    hideAllScreens();
}

void GameModeUseCase::onResume(UseCase*) {
    showScreen(0);
}

void GameModeUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

// Picking the mode already chosen darkens the other three again and relights its own mark, so a
// repeated click changes nothing.
void GameModeUseCase::selectMode(GameMode mode) {
    for (GameMode other : kModes)
        if (other != mode)
            mark(other, false);
    _mode = mode;
    mark(mode, true);
}

void GameModeUseCase::nextScreen() {
    // Stored before the next screen starts, since this path calls no stop() and so cannot count on
    // onStop for it.
    SinglePlayerSettings::getSingletonPtr()->setMode(_mode);
    hideAllScreens();
    startOrReshow(ScreenRegistry::get(screenName<"VehicleClassUseCase">), kVehicleClassReshow);
}

} // namespace VykVORNX
