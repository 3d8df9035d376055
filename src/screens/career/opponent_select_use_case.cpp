/*
 * Reads the opponent's GUID once on start and writes the same text back on going forward and on
 * stopping; nothing in between changes it. Keys and layout triggers arrive in handleEvent, which
 * passes them to a state machine with a single state. onStart has to run before storeOpponent,
 * since what is stored is whatever _opponentGuid holds.
 */
#include "screens/career/opponent_select_use_case.h"

#include "content/single_player_settings.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kOpponentSelectLayout = "Data\\Screens\\OpponentSelect.sdf";

using namespace FrontEndKeys;

} // namespace

OpponentSelectUseCase* OpponentSelectUseCase::getInstance() {
    // Created on demand; findInstance, by contrast, gives null while no instance exists.
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new OpponentSelectUseCase());
    return s_instance;
}

OpponentSelectUseCase::OpponentSelectUseCase() : UseCase("OpponentSelectUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("NEXT", kNext);
    using M = OpponentSelectUseCase;
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kNext, kShown, &M::next, kShown);
    _stateMachine.addTransition(kReshow, kShown, &M::reshow, kShown);
    try {
        // A layout that cannot be set up raises an error before the key bindings are added, so the
        // bindings can rely on a valid screen.
        VykUi::Widget* screen =
            FrontEnd::requireScreen(addScreen(0, kOpponentSelectLayout), kOpponentSelectLayout, "OpponentSelectUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kNext, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

OpponentSelectUseCase::~OpponentSelectUseCase() {
    FrontEnd::unregisterScreen(this);
    // Without this, getInstance would keep handing out the destroyed object.
    s_instance = nullptr;
}

void OpponentSelectUseCase::onStart() {
    if (!_built) setDone(true);
    // With no settings, _opponentGuid keeps its former value, which is empty on a first start.
    if (SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        _opponentGuid = settings->getOpponentVehicleGuid();
    showScreen(0);
}

void OpponentSelectUseCase::onStop() {
    storeOpponent();
    hideAllScreens();
}

void OpponentSelectUseCase::onResume(UseCase*) { showScreen(0); }

void OpponentSelectUseCase::handleEvent(int id) {
    // The bound equals the event count given to the state machine in the header, so the two have
    // to change together: a new event 7 would need 8 in both places.
    if (id < 0 || id >= 7) return;
    _stateMachine.event(static_cast<Events>(id), this);
}

void OpponentSelectUseCase::next() {
    storeOpponent();
    // The screen is only hidden, not stopped; it stays on the stack and onResume shows it again.
    hideAllScreens();
    startOrReshow(ScreenRegistry::get(screenName<"TrackSelectUseCase">), kTrackScreenReshow);
}

void OpponentSelectUseCase::storeOpponent() const {
    if (SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        settings->setOpponentVehicleGuid(_opponentGuid);
}

} // namespace VykVORNX
