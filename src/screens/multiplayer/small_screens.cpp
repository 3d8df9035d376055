/*
 * Runs three one-layout screens on a shared pattern: getInstance builds and registers the single
 * object on first use, the constructor sets up names and transitions before the layout, and the
 * destructor undoes the registration. Events enter through handleEvent and pass a state machine
 * whose one state is kShown, so a transition runs its action and changes no state. Texts go to the
 * widgets as domain events on screen 0.
 */
#include "screens/multiplayer/small_screens.h"

#include "screens/multiplayer/multiplayer_local.h"

namespace VykVORNX {

// The 2 in the binding must equal the calling class's kBack, since Escape raises that number
// whichever screen is built. A VykError::Error ends here: the screen is marked done and the caller
// keeps the false in _built.
bool buildBackScreen(VykApplication::UseCase* screen, const char* layout, const char* owner) {
    try {
        VykUi::Widget* root = FrontEnd::requireScreen(screen->addScreen(0, layout), layout, owner);
        root->addBinding(FrontEndKeys::kEscapeCode, FrontEndKeys::kEscapeClass, 2, FrontEndKeys::kKeyDown);
        return true;
    } catch (const VykError::Error&) {
        screen->setDone(true);
        return false;
    }
}

HUDChatUseCase* HUDChatUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new HUDChatUseCase());
    return s_instance;
}

HUDChatUseCase::HUDChatUseCase() : UseCase("HUDChatUseCase") {
    registerTriggerEvent("BACK", kBack);
    _stateMachine.addTransition(kBack, kShown, &HUDChatUseCase::back, kShown);
    _built = buildBackScreen(this, kLayout, "HUDChatUseCase");
}

HUDChatUseCase::~HUDChatUseCase() {
    FrontEnd::unregisterScreen(this);
    // Cleared so that a later getInstance builds a new object instead of returning the deleted
    // one.
    s_instance = nullptr;
}

void HUDChatUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
}

PasswordGetHintUseCase* PasswordGetHintUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new PasswordGetHintUseCase());
    return s_instance;
}

PasswordGetHintUseCase::PasswordGetHintUseCase() : UseCase("PasswordGetHintUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("TEXT_INPUT", kTextInput);
    registerTriggerEvent("GET_HINT", kGetHint);
    registerDomainEvent("SET_QUESTION_TEXT", kSetQuestionText);
    registerDomainEvent("RESPONSE_TEXT", kResponseText);
    using M = PasswordGetHintUseCase;
    _stateMachine.addTransition(kBack, kShown, &M::back, kShown);
    _stateMachine.addTransition(kTextInput, kShown, &M::nothing, kShown);
    _stateMachine.addTransition(kGetHint, kShown, &M::nothing, kShown);
    // kShow gets no trigger name above; it is raised by number, so handleEvent(5) shows screen 0
    // again.
    _stateMachine.addTransition(kShow, kShown, &M::show, kShown);
    _built = buildBackScreen(this, kLayout, "PasswordGetHintUseCase");
}

PasswordGetHintUseCase::~PasswordGetHintUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void PasswordGetHintUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
    FrontEnd::sendText(this, 0, kSetQuestionText, _questionText);
}

PasswordHintUseCase* PasswordHintUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new PasswordHintUseCase());
    return s_instance;
}

PasswordHintUseCase::PasswordHintUseCase() : UseCase("PasswordHintUseCase") {
    // Names are registered before the layout is built, because the builder subscribes each widget
    // to the id its name has at that moment.
    registerTriggerEvent("BACK", kBack);
    registerDomainEvent("HINT_TEXT", kHintText);
    _stateMachine.addTransition(kBack, kShown, &PasswordHintUseCase::back, kShown);
    _built = buildBackScreen(this, kLayout, "PasswordHintUseCase");
}

PasswordHintUseCase::~PasswordHintUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void PasswordHintUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
}

void PasswordHintUseCase::setHintText(const std::string& text) {
    FrontEnd::sendText(this, 0, kHintText, text);
}

} // namespace VykVORNX
