/*
 * Moves one chief's name between the settings, the layout and the tuning values. Starting the
 * screen rebuilds _chiefs, reads the stored name and acts as if the matching button were pressed;
 * a later press takes the same way through chooseButton and selectChief. The choice lives in
 * _chiefName until storeChief writes it out, which happens both on going forward and on stopping.
 * _chiefs has to be filled before a name is looked up or a button handled, since both work on
 * positions in it.
 */
#include "screens/career/crew_chief_use_case.h"

#include "content/crew_chief.h"
#include "content/multiplayer_settings.h"
#include "screens/career/career_local.h"
#include "content/single_player_settings.h"
#include "screens/career/crew_chief_values.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kCrewChiefLayout = "Data\\Screens\\CrewChief.sdf";

using namespace FrontEndKeys;
using Career::multiplayerSession;

} // namespace

// Builds the screen on first use. The destructor clears s_instance, so a call after that builds a
// new one.
CrewChiefUseCase* CrewChiefUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new CrewChiefUseCase());
    return s_instance;
}

CrewChiefUseCase::CrewChiefUseCase() : UseCase("CrewChiefUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("NEXT", kNext);
    // Buttons count from 1 and ids run in step with them: button 3 is event 6 and highlight 5.
    // Seven buttons fill events 4 to 10 and highlights 3 to 9, right up to kReshow and kChiefText,
    // so an eighth would collide with both.
    for (int n = 1; n <= kButtonCount; ++n) {
        registerTriggerEvent("CHIEF_" + std::to_string(n), kChief1 + n - 1);
        registerDomainEvent("TB" + std::to_string(n) + "_HL", kHighlight1 + n - 1);
    }
    registerDomainEvent("CHIEF_NAME", kChiefName);
    registerDomainEvent("SET_IMAGE", kSetImage);
    registerDomainEvent("CHIEF_TEXT", kChiefText);
    using M = CrewChiefUseCase;
    // The chief buttons get no transition here because handleEvent deals with them before the
    // table is asked.
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kNext, kShown, &M::next, kShown);
    _stateMachine.addTransition(kReshow, kShown, &M::reshow, kShown);
    try {
        VykUi::Widget* screen =
            FrontEnd::requireScreen(addScreen(0, kCrewChiefLayout), kCrewChiefLayout, "CrewChiefUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kNext, kKeyDown);
        // Set last, so an error in any step above leaves it false and onStart ends the screen.
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

CrewChiefUseCase::~CrewChiefUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void CrewChiefUseCase::onStart() {
    if (!_built)
        setDone(true);
    // The same object can be started again; without clearing, each start would append the chiefs
    // once more.
    _chiefs.clear();
    // Null entries are dropped here, which lets the other methods dereference every element of
    // _chiefs unchecked. The pointers are borrowed and not deleted by this class.
    if (CrewChiefList* list = CrewChiefList::getSingletonPtr())
        for (const CrewChiefInfo* chief : list->load()->chiefs)
            if (chief != nullptr) _chiefs.push_back(chief);
    loadStoredChief();
    showScreen(0);
}

void CrewChiefUseCase::onStop() {
    storeChief();
    hideAllScreens();
}

void CrewChiefUseCase::onResume(UseCase*) {
    showScreen(0);
}

void CrewChiefUseCase::handleEvent(int id) {
    // The button number comes out of the id itself: event 6 gives 6 - 4 + 1 = button 3.
    if (id >= kChief1 && id <= kChief7) {
        chooseButton(id - kChief1 + 1);
        return;
    }
    // The table has 12 event places, 0 to 11, so kReshow is the highest id that may reach it.
    if (id < 0 || id > kReshow) return;
    _stateMachine.event(static_cast<Events>(id), this);
}

void CrewChiefUseCase::back() {
    stop();
}

void CrewChiefUseCase::next() {
    // Stored before the next screen starts, so the settings already hold the name by then.
    storeChief();
    hideAllScreens();
    if (multiplayerSession()) {
        // Nothing sets the multiplayer class flag, so the player's vehicle screen follows.
        if (UseCase* vehicles = ScreenRegistry::get(screenName<"PlayerVehicleSelectUseCase">))
            vehicles->start();
        else
            showScreen(0);
        return;
    }
    UseCase* classes = ScreenRegistry::get(screenName<"VehicleClassUseCase">);
    // This screen is already hidden, so it is shown again when there is nothing to go on to;
    // otherwise no screen would be left visible.
    if (classes == nullptr) {
        showScreen(0);
        return;
    }
    startOrReshow(classes, kVehicleClassReshow);
}

void CrewChiefUseCase::chooseButton(int button) {
    // The highlight follows the pressed button, not the entry found for it: with five chiefs,
    // button 6 lights up while entry 5 is shown.
    for (int n = 1; n <= kButtonCount; ++n)
        setHighlight(kHighlight1 + n - 1, n == button);
    selectChief(button);
}

void CrewChiefUseCase::selectChief(int position) {
    const int entry = crewChiefPosition(position, static_cast<int>(_chiefs.size()));
    if (entry == 0) {
        // No crew chief files: nothing to show, and an empty name is stored.
        _chiefName.clear();
        return;
    }
    // The entry counts from 1 and lies within the list here. With three chiefs, button 6 gives 5 %
    // 4 = 1, so entry 2, which is _chiefs[1].
    const CrewChiefInfo& chief = *_chiefs[static_cast<std::size_t>(entry - 1)];
    _chiefName = chief.name;
    publishCrewChief(chief);
    sendDomainEvent(0, VykUi::DomainTextureEvent(kSetImage, VykUi::TextureInfo(chief.portrait)));
    FrontEnd::sendText(this, 0, kChiefName, chief.name);
    FrontEnd::sendText(this, 0, kChiefText, chief.biography);
}

void CrewChiefUseCase::selectChiefByName(const std::string& name) {
    // Counts from 1, with 0 for no match; the loop ends at the first match, so of two chiefs with
    // the same name the earlier one is taken.
    int found = 0;
    for (std::size_t i = 0; i < _chiefs.size() && found == 0; ++i)
        if (_chiefs[i]->name == name) found = static_cast<int>(i) + 1;
    // An unknown name, or a chief past the seventh, falls back to button 1, and that chief's name
    // is what gets stored later. The name passed in may be _chiefName itself, which selectChief
    // overwrites, so the search has to be over before this call.
    chooseButton(found >= 1 && found <= kButtonCount ? found : 1);
}

void CrewChiefUseCase::reshow() {
    showScreen(0);
}

void CrewChiefUseCase::setHighlight(int domainId, bool on) {
    FrontEnd::sendValue(this, 0, domainId, on ? 1.0f : 0.0f);
}

void CrewChiefUseCase::loadStoredChief() {
    // A running session implies that the multiplayer settings exist, so their pointer needs no
    // check of its own here or in storeChief.
    if (multiplayerSession())
        _chiefName = MultiplayerSettings::getSingletonPtr()->getCrewChief();
    else if (const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        _chiefName = settings->getCrewChief();
    // Selecting also publishes the chief's numbers, so opening the screen with at least one chief
    // already counts as hiring, even if no button is pressed.
    selectChiefByName(_chiefName);
}

void CrewChiefUseCase::storeChief() const {
    if (multiplayerSession()) {
        MultiplayerSettings::getSingletonPtr()->crewChief = _chiefName;
    } else if (SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr()) {
        settings->setCrewChief(_chiefName);
    }
}

} // namespace VykVORNX
