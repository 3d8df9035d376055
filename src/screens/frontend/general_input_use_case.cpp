/*
 * Opens a modal box that asks for one line of text and hands it back through a string pointer and
 * an event. showTextEntryDialog builds a new dialog, fills its members, starts it and then sends
 * the texts to the layout. Confirm and back arrive through handleEvent and the state machine; only
 * confirm writes the result and notifies the target.
 */
#include "screens/frontend/general_input_use_case.h"

#include "core/events/trigger_event.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/widget.h"
#include "ui/widgets/window.h"

#include <algorithm>
#include <cctype>

namespace VykVORNX {

namespace {

constexpr const char* kGeneralEntryLayout = "Data\\Screens\\GeneralEntry.sdf";
enum GeneralInputDomains { kConfirmText = 1, kBackText = 2, kMessageText = 3, kTitleText = 4, kSetTextString = 5 };

using namespace FrontEndKeys;

} // namespace

// The dialog keeps result and target as plain pointers, so both must stay valid until it is
// closed.
void GeneralInputUseCase::showTextEntryDialog(std::string* result, const std::string& initialText,
                                              const std::string& title, const std::string& message,
                                              const std::string& backText, const std::string& confirmText,
                                              VykApplication::UseCase* target, int eventId) {
    // The destructor clears s_instance, which makes the getInstance call below build a new dialog.
    // Without the delete, the field and the members of the last request would be reused.
    delete s_instance;
    GeneralInputUseCase* dialog = getInstance();
    dialog->_result = result;
    dialog->_message = message;
    dialog->_backText = backText;
    dialog->_confirmText = confirmText;
    dialog->_target = target;
    dialog->_eventId = eventId;
    dialog->_title = title;
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(dialog->_title.begin(), dialog->_title.end(), dialog->_title.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    // The texts follow the start because onStart shows the screen, and a hidden layout takes no
    // domain events.
    dialog->start();
    FrontEnd::sendText(dialog, 0, kMessageText, dialog->_message);
    FrontEnd::sendText(dialog, 0, kTitleText, dialog->_title);
    FrontEnd::sendText(dialog, 0, kBackText, dialog->_backText);
    FrontEnd::sendText(dialog, 0, kConfirmText, dialog->_confirmText);
    FrontEnd::sendText(dialog, 0, kSetTextString, initialText);
}

GeneralInputUseCase* GeneralInputUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new GeneralInputUseCase());
    return s_instance;
}

GeneralInputUseCase::GeneralInputUseCase() : UseCase("GeneralInputUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("CONFIRM", kConfirm);
    const char* domains[] = {"CONFIRM_TEXT", "BACK_TEXT", "MESSAGE_TEXT", "TITLE_TEXT", "SET_TEXT_STRING"};
    // The names stand in the order of GeneralInputDomains, whose ids begin at 1: entry 0,
    // CONFIRM_TEXT, gets id 1 and entry 4, SET_TEXT_STRING, gets id 5.
    for (int i = 0; i < 5; ++i)
        registerDomainEvent(domains[i], i + 1);
    _stateMachine.addTransition(kBack, kShown, &GeneralInputUseCase::back, kShown);
    _stateMachine.addTransition(kConfirm, kShown, &GeneralInputUseCase::confirm, kShown);
    try {
        VykUi::Widget* screen =
            FrontEnd::requireScreen(addScreen(0, kGeneralEntryLayout), kGeneralEntryLayout, "GeneralInputUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        screen->addBinding(kEnterCode, kEnterClass, kConfirm, kKeyDown);
        screen->getWindow()->setModal(true);  // the screen under the box takes no input
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

GeneralInputUseCase::~GeneralInputUseCase() {
    FrontEnd::unregisterScreen(this);
    if (s_instance == this)
        s_instance = nullptr;
}

void GeneralInputUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
}

void GeneralInputUseCase::onStop() {
    hideAllScreens();
}

void GeneralInputUseCase::onResume(UseCase*) {
    showScreen(0);
}

void GeneralInputUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void GeneralInputUseCase::confirm() {
    VykUi::Widget* screen = getScreen(0);
    // Without the edit field or a result string nothing is copied, but the target still hears its
    // event.
    if (auto* field = screen != nullptr ? dynamic_cast<VykUi::EditBox*>(screen->findWidget("EntryField_EditBox", false))
                                        : nullptr;
        field != nullptr && _result != nullptr)
        *_result = field->getText();
    hideAllScreens();
    // Target and event id are copied out before the stop. The target may answer by opening another
    // text dialog, which deletes this one, so no member is touched once it has been called.
    UseCase* target = _target;
    const int eventId = _eventId;
    stopSelf();
    if (target != nullptr) {
        VykUi::TriggerEvent answer(eventId);
        target->onTriggerEvent(answer);
    }
}

} // namespace VykVORNX
