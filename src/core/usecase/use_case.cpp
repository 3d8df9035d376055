/*
 * Controls one screen controller's life and its screens. start() marks it active, pushes it on the
 * subsystem's stack and calls onStart(); the stop methods mark it stopped, call onStop() and only
 * then change the stack. Screens live in a map keyed by id, while the shown list merely borrows
 * their pointers, so a screen leaves the list before it is destroyed. The UI factory is fetched
 * afresh for each operation because it may be gone during shutdown, and screen work is then
 * skipped.
 */
#include "core/usecase/use_case.h"

#include "core/usecase/use_case_subsystem.h"
#include "core/usecase/screen_factory.h"
#include "core/events/trigger_event.h"

#include <algorithm>
#include <iostream>

namespace VykApplication {

namespace {

// A name registered with id 0 gives the same answer as an unknown name.
int lookUp(const std::map<std::string, int>& names, const std::string& name) {
    const auto it = names.find(name);
    return it == names.end() ? 0 : it->second;
}

} // namespace

UseCase::UseCase(const std::string& name) : _name(name) {}

UseCase::~UseCase() {
    if (_active)
        markStopped();  // neither onStop nor the stack: the subsystem is going down
    // A deleted use case must not stay on the stack, where a later pop would resume it.
    if (UseCaseSubsystem* subsystem = UseCaseSubsystem::findSingletonPtr())
        subsystem->forget(this);
    _shownList.clear();
    destroyScreens();
}

void UseCase::onTriggerEvent(VykUi::TriggerEvent& event) {
    // The guard clears the pointer on every way out, so it never outlives the event even when
    // handleEvent throws.
    struct Current {
        UseCase& useCase;
        ~Current() { useCase._currentTriggerEvent = nullptr; }
    } current{*this};
    _currentTriggerEvent = &event;
    handleEvent(event._id);
}

int UseCase::getTriggerEventId(const std::string& name) {
    return lookUp(_triggerNames, name);
}

int UseCase::getDomainEventId(const std::string& name) {
    return lookUp(_domainNames, name);
}

VykUi::TriggerEvent* UseCase::getCurrentTriggerEvent() {
    return _currentTriggerEvent;
}

void UseCase::suspendScreens() {
    ScreenFactory* ui = ScreenFactory::getInstance();
    if (!_active || ui == nullptr)
        return;
    // Visibility and hidden widgets are recorded for all screens before the first one is hidden;
    // afterwards a visible screen could no longer be told from a hidden one.
    for (const auto& [id, screen] : _screens) {
        if (screen == nullptr)
            continue;
        if (ui->isScreenVisible(screen))
            _visibleRecord.insert(id);
        std::vector<VykUi::Widget*> hidden;
        ui->collectHiddenWidgets(screen, hidden);
        for (VykUi::Widget* widget : hidden)
            _hiddenRecord.emplace(id, widget);
    }
    _shownList.clear();
    for (const auto& [id, screen] : _screens)
        if (screen != nullptr)
            ui->hideScreen(screen);
}

void UseCase::resumeScreens() {
    ScreenFactory* ui = ScreenFactory::getInstance();
    if (!_active || ui == nullptr)
        return;
    // The set yields ids in ascending order and each screen goes in at the front, so with 2 and 5
    // recorded, 5 ends up as the front screen.
    for (int id : _visibleRecord) {
        const auto it = _screens.find(id);
        if (it == _screens.end() || it->second == nullptr || ui->isScreenVisible(it->second))
            continue;
        _shownList.insert(_shownList.begin(), it->second);
        ui->showScreen(it->second);
    }
    _visibleRecord.clear();
    // Comes after the screens are shown, so that widgets hidden before the suspension end up
    // hidden again.
    for (const auto& [id, widget] : _hiddenRecord)
        ui->hideScreen(widget);
    _hiddenRecord.clear();
}

// The push precedes onStart(), so a use case started from inside onStart() lands above this one.
// Making the screens sensitive also comes first, which lets onStart() grey one deliberately.
void UseCase::start() {
    _active = true;
    _stopped = false;
    _done = false;
    UseCaseSubsystem::getSingletonPtr()->push(this);
    sensitizeScreens();
    onStart();
}

// The flags change before onStop(), so isActive() is already false there and suspendScreens() or
// resumeScreens() called from it do nothing.
void UseCase::stop() {
    markStopped();
    onStop();
    UseCaseSubsystem* subsystem = UseCaseSubsystem::getSingletonPtr();
    // Stopping pops the top whatever it is (the HUD stops pages from below the top on
    // purpose); say so, since for a screen it is usually a caller's slip.
    if (UseCase* top = subsystem->top(); top != this)
        std::clog << "UseCase::stop: \"" << _name << "\" stopped while \""
                  << (top ? top->getName() : std::string("(nothing)"))
                  << "\" is on top of the stack; the top is popped\n";
    subsystem->pop();
}

// When this is the top, the removal resumes the use case below; from deeper in the stack nobody is
// resumed.
void UseCase::stopSelf() {
    markStopped();
    onStop();
    UseCaseSubsystem::getSingletonPtr()->remove(this);
}

// Each pop resumes the next top even if that one is stopped right after. With A, B, C on the stack
// and target A, C stops, B resumes, B stops, then A resumes. A null target empties the stack.
void UseCase::stopUntil(UseCase* target) {
    UseCaseSubsystem* subsystem = UseCaseSubsystem::getSingletonPtr();
    while (UseCase* top = subsystem->top()) {
        if (top == target)
            break;
        top->markStopped();
        top->onStop();
        subsystem->pop();
    }
}

void UseCase::update(bool skip) {
    if (!skip)
        tick();
}

void UseCase::registerTriggerEvent(const std::string& name, int id) {
    _triggerNames[name] = id;
}

void UseCase::registerDomainEvent(const std::string& name, int id) {
    _domainNames[name] = id;
}

// The new screen is built before the old one is destroyed. A failed build still replaces the old
// screen, leaving a null entry under the id.
VykUi::Widget* UseCase::addScreen(int id, const std::string& screenName) {
    ScreenFactory* ui = ScreenFactory::getInstance();
    VykUi::Widget* screen = ui ? ui->buildScreen(screenName, this) : nullptr;
    const auto it = _screens.find(id);
    if (it != _screens.end()) {
        removeFromShownList(it->second);
        if (ui != nullptr)
            ui->destroyWindow(it->second);
        _screens.erase(it);
    }
    _screens[id] = screen;
    return screen;
}

void UseCase::removeAllScreens() {
    _shownList.clear();
    destroyScreens();
}

VykUi::Widget* UseCase::getScreen(int id) {
    if (_screens.empty())
        return nullptr;
    // This test comes before the lookup, so -1 is reserved and cannot serve as the id of a stored
    // screen.
    if (id == kFrontScreen)
        return _shownList.empty() ? nullptr : _shownList.front();
    const auto it = _screens.find(id);
    return it == _screens.end() ? nullptr : it->second;
}

void UseCase::showScreen(int id) {
    VykUi::Widget* screen = getScreen(id);
    ScreenFactory* ui = ScreenFactory::getInstance();
    // Leaving when the screen is visible keeps it from entering the shown list twice.
    if (screen == nullptr || ui == nullptr || ui->isScreenVisible(screen))
        return;
    _shownList.insert(_shownList.begin(), screen);
    ui->showScreen(screen);
}

// With kFrontScreen this peels off the latest screen: after showing 1 and then 4 the list is 4, 1,
// so 4 is hidden and 1 becomes the front.
void UseCase::hideScreen(int id) {
    VykUi::Widget* screen = getScreen(id);
    ScreenFactory* ui = ScreenFactory::getInstance();
    if (screen == nullptr || ui == nullptr || !ui->isScreenVisible(screen))
        return;
    const auto it = std::find(_shownList.begin(), _shownList.end(), screen);
    if (it != _shownList.end())
        _shownList.erase(it);
    ui->hideScreen(screen);
}

void UseCase::hideAllScreens() {
    _shownList.clear();
    ScreenFactory* ui = ScreenFactory::getInstance();
    if (ui == nullptr)
        return;
    for (const auto& [id, screen] : _screens)
        if (screen != nullptr)
            ui->hideScreen(screen);
}

void UseCase::sendDomainEvent(int id, const VykUi::DomainEvent& event) {
    VykUi::Widget* screen = getScreen(id);
    if (ScreenFactory* ui = ScreenFactory::getInstance(); screen != nullptr && ui != nullptr)
        ui->sendDomainEvent(screen, event);
}

// Clearing done keeps the subsystem from stopping this use case again should another of its
// entries reach the top.
void UseCase::markStopped() {
    _stopped = true;
    _active = false;
    _done = false;
}

// Only a greyed screen is touched: the state of a screen that takes input (a focused button)
// stays as it is.
void UseCase::sensitizeScreens() {
    ScreenFactory* ui = ScreenFactory::getInstance();
    if (ui == nullptr)
        return;
    for (const auto& [id, screen] : _screens)
        if (screen != nullptr && !ui->isScreenSensitive(screen))
            ui->sensitizeScreen(screen);
}

void UseCase::destroyScreens() {
    std::map<int, VykUi::Widget*> screens;
    // The map is emptied before any widget dies, so a call to getScreen() during the destruction
    // finds nothing rather than a dying screen.
    screens.swap(_screens);
    ScreenFactory* ui = ScreenFactory::getInstance();
    if (ui == nullptr)
        return;  // the UI subsystem is gone, and its root window took the screens with it
    for (const auto& [id, screen] : screens)
        ui->destroyWindow(screen);
}

void UseCase::removeFromShownList(VykUi::Widget* screen) {
    std::erase(_shownList, screen);
}

} // namespace VykApplication
