/*
 * Shows the agreement and leads on to account creation or back. The constructor registers the
 * names, fills the one-state machine and builds the layout; onStart then shows the screen and
 * sends it the text as a list. Accepting only hides this screen and starts the next one above it,
 * while declining stops it, so onResume can show the agreement again when the account screen
 * closes.
 */
#include "screens/multiplayer/terms_of_service_use_case.h"

#include "screens/frontend/screen_registry.h"
#include "screens/multiplayer/multiplayer_local.h"

namespace VykVORNX {

namespace {

using namespace FrontEndKeys;

} // namespace

TermsOfServiceUseCase* TermsOfServiceUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new TermsOfServiceUseCase());
    return s_instance;
}

TermsOfServiceUseCase::TermsOfServiceUseCase() : UseCase("TermsOfServiceUseCase") {
    registerTriggerEvent("AGREE", kAgree);
    registerTriggerEvent("DISAGREE", kDisagree);
    registerTriggerEvent("AGREEMENT_TEXTBOX", kTextBox);
    registerTriggerEvent("AGREEMENT_TEXTBOX_DRAG", kTextBoxDrag);
    registerDomainEvent("TOS_NAME", kTosName);
    registerDomainEvent("TOS_SCROLL_RANGE", kTosScrollRange);
    registerDomainEvent("TOS_SCROLL_VALUE", kTosScrollValue);
    registerDomainEvent("AGREEMENT", kAgreement);
    using M = TermsOfServiceUseCase;
    _stateMachine.addTransition(kAgree, kShown, &M::agree, kShown);
    _stateMachine.addTransition(kDisagree, kShown, &M::disagree, kShown);
    _stateMachine.addTransition(kTextBox, kShown, &M::nothing, kShown);
    _stateMachine.addTransition(kTextBoxDrag, kShown, &M::nothing, kShown);
    _stateMachine.addTransition(kShow, kShown, &M::show, kShown);
    // Any VykError::Error while building or binding leaves _built false, which onStart checks
    // before it touches the screen.
    try {
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, kLayout), kLayout, "TermsOfServiceUseCase");
        // Escape and Enter raise the same events as DISAGREE and AGREE, so keys and buttons share
        // one path through the state machine.
        screen->addBinding(kEscapeCode, kEscapeClass, kDisagree, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kAgree, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

TermsOfServiceUseCase::~TermsOfServiceUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

// Joins the seven paragraphs into one string and returns a list holding just that string. Each
// paragraph starts with a tab and ends with a newline, and two more newlines go before every
// paragraph but the first, so two blank lines separate neighbours.
std::list<std::string> TermsOfServiceUseCase::buildAgreementText() {
    std::list<std::string> sentences;
    sentences.push_back(
        "This is the first paragraph of the end user agreement text, we can put whaterver we want in here, and "
        "hopefully we can make the paragraph as long as we need it to be.I'm trying to make a long paragraph, but I'm "
        "running out of things to type, well this should be long enought for now");
    for (const char* ordinal : {"second", "third", "fourth", "fifth", "sixth", "seventh"})
        sentences.push_back(std::string("This is the ") + ordinal +
                            " paragraph of the end user agreement text. This paragraph can also be as long as we want, "
                            "since there shouldn't be any limitation on the number of characters we could display per "
                            "paragraph");
    std::string text;
    for (const std::string& sentence : sentences) {
        if (!text.empty())
            text += "\n\n";
        text += "\t" + sentence + "\n";
    }
    return {text};
}

void TermsOfServiceUseCase::onStart() {
    if (!_built) {
        setDone(true);
        // Without this return, a screen whose layout failed would still be shown and sent its
        // text.
        return;
    }
    showScreen(0);
    std::list<std::string> text = buildAgreementText();
    if (!text.empty())
        Multiplayer::sendList(this, 0, kAgreement, std::move(text));
}

void TermsOfServiceUseCase::onStop() {
    hideAllScreens();
}

void TermsOfServiceUseCase::onResume(UseCase*) {
    showScreen(0);
}

void TermsOfServiceUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void TermsOfServiceUseCase::agree() {
    // Calls onStop, not stop: the layout is hidden but the use case stays active beneath the
    // account screen.
    onStop();
    if (UseCase* account = ScreenRegistry::get(screenName<"MultiplayerCreateAccountUseCase">))
        account->start();
    else
        showScreen(0);
}

} // namespace VykVORNX
