#include "screens/frontend/confirm_dialog_use_case.h"

#include "core/error.h"
#include "core/exception_log.h"
#include "files/resources/resource_subsystem.h"
#include "platform/process/message_box.h"
#include "core/time/master_clock.h"
#include "core/time/timeout_timer_factory.h"
#include "core/time/timer_factory.h"
#include "core/usecase/use_case_subsystem.h"
#include "screens/frontend/front_end_keys.h"
#include "core/events/domain_string_event.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/widget.h"
#include "ui/widgets/window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace VykVORNX {

namespace {

constexpr const char* kTwoButtonLayout = "Data\\Screens\\GeneralError.sdf";
constexpr const char* kOneButtonLayout = "Data\\Screens\\GeneralMessage.sdf";

// Domain ids.
constexpr int kConfirmTextId = 1;
constexpr int kBackTextId = 2;
constexpr int kMessageTextId = 3;
constexpr int kTitleTextId = 4;
constexpr int kBackVisibleId = 5;
// The layouts' focus steps and their buttons' presses by keyboard or controller.
constexpr const char* kNavigationNames[] = {"NAV_FOCUSNEXT", "NAV_FOCUSPREV", "NAV_OK", "NAV_CANCEL"};
constexpr int kFirstNavigationId = 6;
constexpr int kReasonTextId = 10;
// Home and End step the reason by more lines than any text has.
constexpr int kWholeText = 1 << 20;

using namespace FrontEndKeys;

// The screen, or an error naming the layout and whether it is missing or damaged (an empty
// file is no layout).
VykUi::Widget* requireScreen(VykUi::Widget* screen, const char* layout) {
    if (screen != nullptr)
        return screen;
    const VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    throw VykError::Error(registry != nullptr ? registry->describeFailure("screen layout", layout)
                                              : std::string("Screen layout not found: ") + layout,
                          "ConfirmDialogUseCase", "ConfirmDialogUseCase");
}

// The message and the reason wrap at the panel's edges, each line centred: a long server reason
// or file error is read whole rather than cut at the box. Reasons longer than their box open at
// their first line, with the scroll bar for the rest: a list of unreadable files showed its last
// three lines, the first file's name out of sight. The box is modal: the screen under it takes
// no key or click while it is shown, even where its caller left that screen sensitive.
void prepareBox(VykUi::Widget* screen) {
    for (const char* name : {"Message", "Reason"})
        if (auto* box = dynamic_cast<VykUi::TextBox*>(screen->findWidget(name, false))) {
            box->setCentred(true);
            box->setOpensAtFirstLine(std::string_view(name) == "Reason");
        }
    screen->getWindow()->setModal(true);
}

} // namespace

void ConfirmDialogUseCase::showConfirmDialog(const std::string& title, const std::string& message, const std::string& backText,
                                             const std::string& confirmText, VykApplication::UseCase* target, int eventId,
                                             unsigned timeoutSeconds) {
    if (s_instance != nullptr && s_instance->isActive())
        return;  // a request while a dialog is shown is dropped
    if (s_instance != nullptr) {
        // The closed dialog may still be on the call stack (this request can come from the
        // onResume its own stop caused): retire it and delete it once that call is over.
        s_retired.push_back(s_instance);
        s_instance = nullptr;
    }
    ConfirmDialogUseCase* dialog = getInstance();
    if (timeoutSeconds != 0) {
        dialog->_timeoutTimer = VykTime::TimeoutTimerFactory::createOneShotTimer<ConfirmDialogUseCase>(
            &ConfirmDialogUseCase::onTimeout, VykTime::MasterClock::getSingletonPtr(), dialog);
        dialog->_timeoutTimer->setTimeout(float(timeoutSeconds));
        dialog->_timeoutTimer->start();
    }
    // Without its layouts the dialog cannot show the message: the player still reads it, in a
    // system box, and is told why the game's own dialog is missing.
    if (!dialog->_built)
        VykPlatform::showMessageBox(title, message + "\n\n(" + dialog->_layoutError + ")", VykPlatform::MessageBoxIcon::Warning);
    dialog->setConfirmText(confirmText);
    dialog->setBackText(backText);
    dialog->setTitle(title);
    dialog->setMessage(message);
    dialog->_reason.clear();
    if (target != nullptr) {
        dialog->_target = target;
        dialog->_eventId = eventId;
    }
    dialog->start();
}

void ConfirmDialogUseCase::showFailure(const std::string& title, const std::string& message, const std::string& reason,
                                       VykApplication::UseCase* target, int eventId) {
    // Kept in the logs as well: the box is gone once answered, and one asked for while another
    // is shown is not shown at all.
    VykApplication::appendFailureLogEntry(title, reason.empty() ? message : message + ": " + reason);
    showFailureBox(title, message, reason, target, eventId);
}

void ConfirmDialogUseCase::showFailureBox(const std::string& title, const std::string& message, const std::string& reason,
                                          VykApplication::UseCase* target, int eventId) {
    // A request while a box is shown is dropped: the reason must not land in that other box.
    const bool busy = s_instance != nullptr && s_instance->isActive();
    showConfirmDialog(title, message, "", "OK", target, eventId, 0);
    if (!busy && s_instance != nullptr && s_instance->isActive())
        s_instance->setReason(reason);
}

ConfirmDialogUseCase* ConfirmDialogUseCase::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new ConfirmDialogUseCase();
        VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(s_instance);
    }
    return s_instance;
}

ConfirmDialogUseCase::ConfirmDialogUseCase() : UseCase("ConfirmDialogUseCase") {
    registerTriggerEvent("BACK", kBack);
    registerTriggerEvent("CONFIRM", kConfirm);
    registerDomainEvent("BACK_TEXT", kBackTextId);
    registerDomainEvent("CONFIRM_TEXT", kConfirmTextId);
    registerDomainEvent("MESSAGE_TEXT", kMessageTextId);
    registerDomainEvent("TITLE_TEXT", kTitleTextId);
    registerDomainEvent("REASON_TEXT", kReasonTextId);
    registerDomainEvent("BACK_VIS", kBackVisibleId);
    for (int i = 0; i < 4; ++i)
        registerDomainEvent(kNavigationNames[i], kFirstNavigationId + i);
    _stateMachine.addTransition(kBack, kShown, &ConfirmDialogUseCase::back, kShown);
    _stateMachine.addTransition(kConfirm, kShown, &ConfirmDialogUseCase::confirm, kShown);
    _stateMachine.addTransition(kLineUp, kShown, &ConfirmDialogUseCase::lineUp, kShown);
    _stateMachine.addTransition(kLineDown, kShown, &ConfirmDialogUseCase::lineDown, kShown);
    _stateMachine.addTransition(kPageUp, kShown, &ConfirmDialogUseCase::pageUp, kShown);
    _stateMachine.addTransition(kPageDown, kShown, &ConfirmDialogUseCase::pageDown, kShown);
    _stateMachine.addTransition(kFirstPage, kShown, &ConfirmDialogUseCase::firstPage, kShown);
    _stateMachine.addTransition(kLastPage, kShown, &ConfirmDialogUseCase::lastPage, kShown);
    // Return presses the focused button through the UI controller, so it is no key binding
    // here: bound to CONFIRM as well, it would answer Yes whatever the focus (the two-button
    // dialog opens on No), or answer twice.
    try {
        VykUi::Widget* twoButtons = requireScreen(addScreen(0, kTwoButtonLayout), kTwoButtonLayout);
        prepareBox(twoButtons);
        twoButtons->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        twoButtons->addBinding(kLetterN, kLetterClass, kBack, kKeyDown);
        twoButtons->addBinding(kLetterY, kLetterClass, kConfirm, kKeyDown);
        VykUi::Widget* oneButton = requireScreen(addScreen(1, kOneButtonLayout), kOneButtonLayout);
        prepareBox(oneButton);
        // The arrows step focus between the two buttons of a question; in the one-button box
        // they step the reason.
        oneButton->addBinding(kArrowUp, kArrowClass, kLineUp, kKeyDown);
        oneButton->addBinding(kArrowDown, kArrowClass, kLineDown, kKeyDown);
        for (VykUi::Widget* screen : {twoButtons, oneButton}) {
            screen->addBinding(kPageUpCode, kEditingClass, kPageUp, kKeyDown);
            screen->addBinding(kPageDownCode, kEditingClass, kPageDown, kKeyDown);
            screen->addBinding(kHomeCode, kEditingClass, kFirstPage, kKeyDown);
            screen->addBinding(kEndCode, kEditingClass, kLastPage, kKeyDown);
        }
        _built = true;
    } catch (const VykError::Error& error) {
        // A layout that is missing, empty or damaged leaves no dialog: said here, and every
        // message it would have shown goes to a system box instead (showConfirmDialog).
        _layoutError = error.getMessage();
        std::fprintf(stderr, "%s\n", _layoutError.c_str());
        setDone(true);
    }
}

ConfirmDialogUseCase::~ConfirmDialogUseCase() {
    if (_timeoutTimer != nullptr) {
        _timeoutTimer->stop();
        VykTime::TimerFactory::destroyTimer(_timeoutTimer);
        _timeoutTimer = nullptr;
    }
    if (VykApplication::UseCaseSubsystem* subsystem = VykApplication::UseCaseSubsystem::findSingletonPtr())
        subsystem->unregisterUseCase(this);
    if (s_instance == this)
        s_instance = nullptr;
    std::erase(s_retired, this);
}

void ConfirmDialogUseCase::deleteRetired() {
    while (!s_retired.empty())
        delete s_retired.back();  // its destructor takes it off the list
}

void ConfirmDialogUseCase::tick() {
    // Ticks come from the subsystem's update, after any stop of a retired dialog returned.
    deleteRetired();
}

void ConfirmDialogUseCase::onStart() {
    if (!_built)
        setDone(true);  // without its layouts it closes at the next update, like BACK
    showScreen(_screenId);
    setTitle(_title);
    setMessage(_message);
    setReason(_reason);
    setConfirmText(_confirmText);
    setBackText(_backText);
}

void ConfirmDialogUseCase::onStop() {
    if (_timeoutTimer != nullptr) {
        _timeoutTimer->stop();
        VykTime::TimerFactory::destroyTimer(_timeoutTimer);
        _timeoutTimer = nullptr;
    }
    hideAllScreens();
    _target = nullptr;
    _eventId = 0;
}

void ConfirmDialogUseCase::onResume(UseCase*) {
    showScreen(_screenId);
}

void ConfirmDialogUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

void ConfirmDialogUseCase::setConfirmText(const std::string& text) {
    _confirmText = text;
    sendText(kConfirmTextId, text);
}

void ConfirmDialogUseCase::setBackText(const std::string& text) {
    _backText = text;
    _screenId = text.empty() ? 1 : 0;
    sendText(kBackTextId, text);
}

void ConfirmDialogUseCase::setTitle(const std::string& text) {
    _title = text;
    std::transform(_title.begin(), _title.end(), _title.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    sendText(kTitleTextId, text);
}

void ConfirmDialogUseCase::setMessage(const std::string& text) {
    _message = text;
    sendText(kMessageTextId, text);
}

void ConfirmDialogUseCase::setReason(const std::string& text) {
    _reason = text;
    sendText(kReasonTextId, text);
}

void ConfirmDialogUseCase::sendText(int domainId, const std::string& text) {
    sendDomainEvent(_screenId, VykUi::DomainStringEvent(domainId, text));
}

void ConfirmDialogUseCase::confirm() {
    hideAllScreens();
    if (UseCase* target = _target) {
        VykUi::TriggerEvent answer(_eventId);
        target->onTriggerEvent(answer);
    }
    // The answer may have started a screen above the dialog: take the dialog itself off the
    // stack, never that screen.
    stopSelf();
}

void ConfirmDialogUseCase::back() {
    stopSelf();
}

void ConfirmDialogUseCase::scrollReason(int steps, bool byPage) {
    if (VykUi::Widget* screen = getScreen(_screenId))
        if (auto* box = dynamic_cast<VykUi::TextBox*>(screen->findWidget("Reason", false))) {
            // A page keeps its last line in sight as the next page's first.
            const int page = std::max(1, box->getVisibleLineCount() - 1);
            box->scrollLines(byPage ? steps * page : steps);
        }
}

void ConfirmDialogUseCase::firstPage() {
    scrollReason(-kWholeText, false);
}

void ConfirmDialogUseCase::lastPage() {
    scrollReason(kWholeText, false);
}

void ConfirmDialogUseCase::onTimeout(float, std::uint32_t) {
    setDone(true);
}

} // namespace VykVORNX
