/*
 * Lets the player pick one of three skill levels and writes the pick to the single-player settings
 * when the screen is left. onStart reads the stored level into _selectedSkill and lights its
 * button; a press changes the lights and that member, and storeSkill() writes it back from next()
 * and onStop(). Level numbers double as the domain ids of the buttons, so the two numberings must
 * stay equal.
 */
#include "screens/career/skill_level_use_case.h"

#include "content/single_player_settings.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr const char* kSkillLevelLayout = "Data\\Screens\\SkillLevel.sdf";

using namespace FrontEndKeys;

} // namespace

SkillLevelUseCase* SkillLevelUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new SkillLevelUseCase());
    return s_instance;
}

SkillLevelUseCase::SkillLevelUseCase() : UseCase("SkillLevelUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("NEXT", kNext);
    registerTriggerEvent("SKILL_NOVICE", kNovice);
    registerTriggerEvent("SKILL_ARCADE", kArcade);
    registerTriggerEvent("SKILL_PROFESSIONAL", kProfessional);
    registerDomainEvent("SET_NOVICE", kSetNovice);
    registerDomainEvent("SET_ARCADE", kSetArcade);
    registerDomainEvent("SET_PROFESSIONAL", kSetProfessional);
    using M = SkillLevelUseCase;
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kNext, kShown, &M::next, kShown);
    _stateMachine.addTransition(kNovice, kShown, &M::selectNovice, kShown);
    _stateMachine.addTransition(kArcade, kShown, &M::selectArcade, kShown);
    _stateMachine.addTransition(kProfessional, kShown, &M::selectProfessional, kShown);
    // This transition has no registered trigger name: the event arrives by number from another
    // screen.
    _stateMachine.addTransition(kReshow, kShown, &M::reshow, kShown);
    try {
        VykUi::Widget* screen =
            FrontEnd::requireScreen(addScreen(0, kSkillLevelLayout), kSkillLevelLayout, "SkillLevelUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        // Enter does the same as the NEXT button, as Escape does for BACK.
        screen->addBinding(kEnterCode, kEnterClass, kNext, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

SkillLevelUseCase::~SkillLevelUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void SkillLevelUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
    // All three go dark first, since the buttons may still show the choice of an earlier start.
    for (int id : {kSetNovice, kSetArcade, kSetProfessional})
        FrontEnd::sendValue(this, 0, id, 0.0f);
    SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    // Without settings the screen starts at level 1.
    _selectedSkill = settings != nullptr ? settings->getSkill() : 1;
    // A stored level outside 1..3 lights Novice but is kept as it is until a level is pressed.
    const int lit = _selectedSkill == 2 ? kSetArcade : _selectedSkill == 3 ? kSetProfessional : kSetNovice;
    FrontEnd::sendValue(this, 0, lit, 1.0f);
}

void SkillLevelUseCase::onStop() {
    // back() relies on this call, as it does nothing but stop.
    storeSkill();
    hideAllScreens();
}

void SkillLevelUseCase::onResume(UseCase*) {
    showScreen(0);
}

void SkillLevelUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void SkillLevelUseCase::back() {
    stop();
}

void SkillLevelUseCase::next() {
    // Stored before the game-mode screen opens, so the settings already hold the new level by
    // then.
    storeSkill();
    hideAllScreens();
    startOrReshow(ScreenRegistry::get(screenName<"GameModeUseCase">), kGameModeReshow);
}

void SkillLevelUseCase::select(int level) {
    lightLevel(level);
    _selectedSkill = level;
}

// The level is used directly as a domain id. Level 2 sends 0 to ids 1 and 3, then 1 to id 2.
void SkillLevelUseCase::lightLevel(int level) {
    for (int id : {kSetNovice, kSetArcade, kSetProfessional})
        if (id != level)
            FrontEnd::sendValue(this, 0, id, 0.0f);
    FrontEnd::sendValue(this, 0, level, 1.0f);
}

void SkillLevelUseCase::reshow() {
    showScreen(0);
}

// Writes whatever _selectedSkill holds: a stored 7 that nobody changed goes back as 7. Without
// settings the choice is dropped.
void SkillLevelUseCase::storeSkill() const {
    if (SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        settings->setSkill(_selectedSkill);
}

} // namespace VykVORNX
