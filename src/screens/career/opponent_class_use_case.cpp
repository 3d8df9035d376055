/*
 * Keeps one class number in _opponentClass, read from the settings on start and written back by
 * storeClass on going forward and on stopping. The class buttons run through the state machine to
 * select, which changes only the number and the other indicators, so the settings stay as they
 * were until then. A refused truck class takes a detour: the screen is made insensitive, a dialog
 * opens, and its answer comes back as kReshow to undo that.
 */
#include "screens/career/opponent_class_use_case.h"

#include "content/single_player_settings.h"
#include "core/developer_mode.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kOpponentClassLayout = "Data\\Screens\\OpponentClass.sdf";
// Both onStart and select walk this list to turn indicators off, so an indicator missing from it
// would stay lit beside a newly chosen one.
constexpr int kIndicators[] = {OpponentClassUseCase::kSetDragster, OpponentClassUseCase::kSetProStockCar,
                               OpponentClassUseCase::kSetFunnyCar, OpponentClassUseCase::kSetGameSecrets};

using namespace FrontEndKeys;

} // namespace

OpponentClassUseCase* OpponentClassUseCase::getInstance() {
    // One instance serves every call until it is destroyed, so _opponentClass and the indicators
    // outlast a single showing.
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new OpponentClassUseCase());
    return s_instance;
}

OpponentClassUseCase::OpponentClassUseCase() : UseCase("OpponentClassUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("NEXT", kNext);
    registerTriggerEvent("TF_DRAGSTER", kDragster);
    registerTriggerEvent("PRO_STOCK_CAR", kProStockCar);
    registerTriggerEvent("TF_FUNNY_CAR", kFunnyCar);
    registerTriggerEvent("GAME_SECRETS", kGameSecrets);
    registerDomainEvent("SET_TF_DRAGSTER", kSetDragster);
    registerDomainEvent("SET_PRO_STOCK_CAR", kSetProStockCar);
    registerDomainEvent("SET_TF_FUNNY_CAR", kSetFunnyCar);
    registerDomainEvent("SET_GAME_SECRETS", kSetGameSecrets);
    using M = OpponentClassUseCase;
    // Each transition leads back to kShown, the one state; the table serves only to map an event
    // to its method.
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kNext, kShown, &M::next, kShown);
    _stateMachine.addTransition(kDragster, kShown, &M::selectDragster, kShown);
    _stateMachine.addTransition(kProStockCar, kShown, &M::selectProStockCar, kShown);
    _stateMachine.addTransition(kFunnyCar, kShown, &M::selectFunnyCar, kShown);
    _stateMachine.addTransition(kGameSecrets, kShown, &M::selectGameSecrets, kShown);
    _stateMachine.addTransition(kReshow, kShown, &M::reshow, kShown);
    try {
        VykUi::Widget* screen =
            FrontEnd::requireScreen(addScreen(0, kOpponentClassLayout), kOpponentClassLayout, "OpponentClassUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kNext, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        // The error ends here instead of leaving the constructor. _built stays false, by which
        // onStart knows to mark the screen done.
        setDone(true);
    }
}

OpponentClassUseCase::~OpponentClassUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void OpponentClassUseCase::onStart() {
    if (!_built) setDone(true);
    // All four go off first, because an earlier showing may have left another one lit.
    for (int id : kIndicators) FrontEnd::sendValue(this, 0, id, 0.0f);
    const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    _opponentClass = settings != nullptr ? settings->getOpponentClass() : 1;
    // Class numbers and indicator ids do not run in the same order: class 2 is the funny car with
    // indicator 3, class 3 the pro stock car with indicator 2. Any number other than 2, 3 or 4
    // lights the dragster, while _opponentClass keeps the number it read.
    const int lit = _opponentClass == 2   ? kSetFunnyCar
                    : _opponentClass == 3 ? kSetProStockCar
                    : _opponentClass == 4 ? kSetGameSecrets
                                          : kSetDragster;
    FrontEnd::sendValue(this, 0, lit, 1.0f);
    showScreen(0);
}

void OpponentClassUseCase::onStop() {
    // BACK does nothing but stop, so this is where its choice gets saved.
    storeClass();
    hideAllScreens();
}

// Goes through reshow rather than showScreen alone, so the screen also takes input again if it was
// made insensitive.
void OpponentClassUseCase::onResume(UseCase*) { reshow(); }

void OpponentClassUseCase::handleEvent(int id) {
    // The table has nine event places, 0 to 8, and the id is used with it unchanged, so anything
    // outside is dropped first.
    if (id < 0 || id > kReshow) return;
    _stateMachine.event(static_cast<Events>(id), this);
}

void OpponentClassUseCase::next() {
    // Comes before the next screen opens, so that the settings already carry the new class.
    storeClass();
    hideAllScreens();
    startOrReshow(ScreenRegistry::get(screenName<"OpponentVehicleSelectUseCase">), kVehicleScreenReshow);
}

void OpponentClassUseCase::select(int opponentClass, int indicator) {
    for (int id : kIndicators)
        if (id != indicator) FrontEnd::sendValue(this, 0, id, 0.0f);
    _opponentClass = opponentClass;
}

void OpponentClassUseCase::selectGameSecrets() {
    if (VykApplication::isDeveloperModeEnabled()) {
        select(4, kSetGameSecrets);
        return;
    }
    // Keeps the screen behind the dialog from taking input. Every such call needs reshow to
    // follow, as that is what makes the screen sensitive again.
    if (VykUi::Widget* screen = getScreen(0)) screen->setSensitive(false, false);
    // The dialog gets this screen and kReshow as its answer, which arrives through handleEvent.
    // _opponentClass is not touched, so the class chosen before the refusal still stands.
    ConfirmDialogUseCase::showConfirmDialog("Disabled", "The ProStock Truck Class is not enabled.", "", "OK", this,
                                            kReshow, 0);
}

void OpponentClassUseCase::reshow() {
    if (VykUi::Widget* screen = getScreen(0)) screen->setSensitive(true, false);
    showScreen(0);
}

void OpponentClassUseCase::storeClass() const {
    // Without single-player settings the choice stays in _opponentClass only.
    if (SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        settings->setOpponentClass(_opponentClass);
}

} // namespace VykVORNX
