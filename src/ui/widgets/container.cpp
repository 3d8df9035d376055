#include "ui/widgets/container.h"

#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget_impl.h"

#include <algorithm>

namespace VykUi {

Container::~Container() {
    std::vector<Widget*> children;
    children.swap(_children);
    _navigationOrder.clear();
    _focusedChild = nullptr;
    for (Widget* child : children)
        delete child;
}

void Container::handleDomainEvent(const DomainEvent& event) {
    if (!_domainEventsEnabled)
        return;
    Widget::handleDomainEvent(event);
    // A child may hide or delete siblings in its handling: walk a copy.
    const std::vector<Widget*> children = _children;
    for (Widget* child : children)
        child->handleDomainEvent(event);
}

Widget* Container::findWidget(const std::string& name, bool ignoreCase) {
    if (Widget* self = Widget::findWidget(name, ignoreCase))
        return self;
    for (Widget* child : _children)
        if (Widget* found = child->findWidget(name, ignoreCase))
            return found;
    return nullptr;
}

void Container::setSensitive(bool sensitive, bool onlyIfInherited) {
    Widget::setSensitive(sensitive, onlyIfInherited);
    for (Widget* child : _children)
        child->setSensitive(sensitive, onlyIfInherited);
}

void Container::show() {
    Widget::show();
    if (_focusedChild == nullptr && !_navigationOrder.empty()) {
        // The first child a player can use; a greyed first button is passed over.
        Widget* first = _navigationOrder.front();
        for (Widget* child : _navigationOrder)
            if (child->isSensitive()) {
                first = child;
                break;
            }
        first->focus();
    }
    for (Widget* child : _children)
        child->restore();
}

void Container::hide() {
    for (Widget* child : _children)
        child->suspend();
    Widget::hide();
}

bool Container::moveBy(float dx, float dy) {
    Widget::moveBy(dx, dy);
    for (Widget* child : _children)
        child->moveBy(dx, dy);
    return false;
}

bool Container::handleInput(InputEvent& event, bool propagate) {
    if (!isSensitive() || !isVisible())
        return false;
    if (propagate) {
        Widget* focused = _focusedChild;
        if (focused != nullptr) {
            focused->handleInput(event, true);
            if (event.consumed)
                return true;
        }
        if (event.kind == InputEvent::kNavigation) {
            if (focused != nullptr)
                for (Widget* ancestor = focused->getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
                    ancestor->Widget::handleInput(event, false);
                    if (event.consumed)
                        return true;
                }
        } else {
            const std::vector<Widget*> children = _children;
            for (Widget* child : children) {
                if (child == focused)
                    continue;
                child->handleInput(event, propagate);
                if (event.consumed)
                    return true;
            }
        }
    }
    Widget::handleInput(event, propagate);
    return false;
}

void Container::prepareResolutionChange() {
    for (Widget* child : _children)
        child->prepareResolutionChange();
    Widget::prepareResolutionChange();
}

void Container::finishResolutionChange() {
    for (Widget* child : _children)
        child->finishResolutionChange();
    Widget::finishResolutionChange();
}

void Container::update() {
    for (Widget* child : _children)
        if (child->isVisible())
            child->update();
}

void Container::onChildFocus(Widget* child) {
    if (_focusedChild != nullptr && _focusedChild != child)
        _focusedChild->unfocus();
    _focusedChild = child;
}

void Container::onChildUnfocus(Widget*) {
    _focusedChild = nullptr;
}

bool Container::hasChild(Widget* widget) const {
    return std::find(_children.begin(), _children.end(), widget) != _children.end();
}

void Container::addChild(Widget* child) {
    if (child == nullptr)
        return;
    _children.push_back(child);
    if (child->_index >= 0) {
        _navigationOrder.push_back(child);
        std::stable_sort(_navigationOrder.begin(), _navigationOrder.end(),
                         [](const Widget* a, const Widget* b) { return a->_index < b->_index; });
    }
}

bool Container::deleteChild(Widget* child) {
    if (removeChild(child) == nullptr)
        return false;
    delete child;
    return true;
}

Widget* Container::removeChild(Widget* child) {
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end())
        return nullptr;
    _children.erase(it);
    const auto nav = std::find(_navigationOrder.begin(), _navigationOrder.end(), child);
    if (nav != _navigationOrder.end())
        _navigationOrder.erase(nav);
    if (_focusedChild == child)
        _focusedChild = nullptr;
    return child;
}

void Container::_handleDomainNavigationEvent(const DomainEvent& event) {
    Widget::_handleDomainNavigationEvent(event);
    const int kind = event.getKind();
    if ((kind != DomainEvent::kNavFocusNext && kind != DomainEvent::kNavFocusPrev) || _navigationOrder.empty())
        return;
    const auto* navigation = dynamic_cast<const DomainNavigationEvent*>(&event);
    if (navigation == nullptr || navigation->_input == nullptr)
        return;
    // The next (or previous) child a player can use: greyed and hidden ones are stepped over, so
    // the focus never sticks on a greyed button.
    const std::size_t n = _navigationOrder.size();
    const auto it = std::find(_navigationOrder.begin(), _navigationOrder.end(), _focusedChild);
    const bool forward = kind == DomainEvent::kNavFocusNext;
    std::size_t at = it != _navigationOrder.end() ? std::size_t(it - _navigationOrder.begin()) : (forward ? n - 1 : 0);
    Widget* chosen = nullptr;
    for (std::size_t step = 0; step < n && chosen == nullptr; ++step) {
        at = forward ? (at + 1) % n : (at + n - 1) % n;
        if (_navigationOrder[at]->isSensitive() && _navigationOrder[at]->isVisible())
            chosen = _navigationOrder[at];
    }
    if (chosen == nullptr || chosen == _focusedChild)
        return;
    if (_focusedChild != nullptr)
        _focusedChild->unfocus(*navigation->_input);
    chosen->focus(*navigation->_input);
}

} // namespace VykUi
