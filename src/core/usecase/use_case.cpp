#include "core/usecase/use_case.h"

#include "core/usecase/use_case_subsystem.h"
#include "ui/widgets/container.h"
#include "ui/widgets/trigger_event.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#if defined(VYK_VALIDATE) && VYK_VALIDATE
#include <iostream>
#endif

namespace VykApplication {

namespace {

int lookUp(const std::map<std::string, int>& names, const std::string& name) {
    const auto it = names.find(name);
    return it == names.end() ? 0 : it->second;
}

// The widget and, for containers, everything below it, depth first.
template <class Visit>
void visitTree(VykUi::Widget* widget, const Visit& visit) {
    visit(widget);
    if (const auto* container = dynamic_cast<const VykUi::Container*>(widget))
        for (VykUi::Widget* child : container->getChildren())
            visitTree(child, visit);
}

} // namespace

UseCase::UseCase(const std::string& name) : _name(name) {}

UseCase::~UseCase() {
    if (_active)
        markStopped();  // neither onStop nor the stack: the subsystem is going down
    _shownList.clear();
    destroyScreens();
}

void UseCase::onTriggerEvent(VykUi::TriggerEvent& event) {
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
    if (!_active)
        return;
    for (const auto& [id, screen] : _screens) {
        if (screen == nullptr)
            continue;
        if (screen->isVisible())
            _visibleRecord.insert(id);
        visitTree(screen, [this, id = id](VykUi::Widget* widget) {
            if (!widget->isVisible())
                _hiddenRecord.emplace(id, widget);
        });
    }
    _shownList.clear();
    for (const auto& [id, screen] : _screens)
        if (screen != nullptr)
            screen->hide();
}

void UseCase::resumeScreens() {
    if (!_active)
        return;
    for (int id : _visibleRecord) {
        const auto it = _screens.find(id);
        if (it == _screens.end() || it->second == nullptr || it->second->isVisible())
            continue;
        _shownList.insert(_shownList.begin(), it->second);
        it->second->show();
    }
    _visibleRecord.clear();
    for (const auto& [id, widget] : _hiddenRecord)
        widget->hide();
    _hiddenRecord.clear();
}

void UseCase::start() {
    _active = true;
    _stopped = false;
    _done = false;
    UseCaseSubsystem::getSingletonPtr()->push(this);
    onStart();
}

void UseCase::stop() {
    markStopped();
    onStop();
    UseCaseSubsystem* subsystem = UseCaseSubsystem::getSingletonPtr();
#if defined(VYK_VALIDATE) && VYK_VALIDATE
    // Stopping pops the top whatever it is; a use case below the top is a caller's slip.
    if (UseCase* top = subsystem->top(); top != this)
        std::cerr << "UseCase::stop: \"" << _name << "\" stopped while \""
                  << (top ? top->getName() : std::string("(nothing)"))
                  << "\" is on top of the stack; the top is popped\n";
#endif
    subsystem->pop();
}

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

VykUi::Widget* UseCase::addScreen(int id, const std::string& screenName) {
    VykUi::UISubsystem* ui = VykUi::UISubsystem::getSingletonPtr();
    VykUi::Widget* screen = ui->buildScreen(screenName, this);
    const auto it = _screens.find(id);
    if (it != _screens.end()) {
        removeFromShownList(it->second);
        ui->destroyScreen(it->second);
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
    if (id == kFrontScreen)
        return _shownList.empty() ? nullptr : _shownList.front();
    const auto it = _screens.find(id);
    return it == _screens.end() ? nullptr : it->second;
}

void UseCase::showScreen(int id) {
    VykUi::Widget* screen = getScreen(id);
    if (screen == nullptr || screen->isVisible())
        return;
    _shownList.insert(_shownList.begin(), screen);
    screen->show();
}

void UseCase::hideScreen(int id) {
    VykUi::Widget* screen = getScreen(id);
    if (screen == nullptr || !screen->isVisible())
        return;
    const auto it = std::find(_shownList.begin(), _shownList.end(), screen);
    if (it != _shownList.end())
        _shownList.erase(it);
    screen->hide();
}

void UseCase::hideAllScreens() {
    _shownList.clear();
    for (const auto& [id, screen] : _screens)
        if (screen != nullptr)
            screen->hide();
}

void UseCase::sendDomainEvent(int id, const VykUi::DomainEvent& event) {
    if (VykUi::Widget* screen = getScreen(id))
        screen->handleDomainEvent(event);
}

void UseCase::markStopped() {
    _stopped = true;
    _active = false;
    _done = false;
}

void UseCase::destroyScreens() {
    std::map<int, VykUi::Widget*> screens;
    screens.swap(_screens);
    VykUi::UISubsystem* ui = nullptr;
    try {
        ui = VykUi::UISubsystem::getSingletonPtr();
    } catch (const std::string&) {
        return;  // the UI subsystem is gone, and its root window took the screens with it
    }
    for (const auto& [id, screen] : screens)
        ui->destroyScreen(screen);
}

void UseCase::removeFromShownList(VykUi::Widget* screen) {
    std::erase(_shownList, screen);
}

} // namespace VykApplication
