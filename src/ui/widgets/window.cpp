#include "ui/widgets/window.h"

#include "ui/widgets/edit_box.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/root_window.h"
#include "core/events/trigger_event.h"
#include "core/events/trigger_event_subscriber.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace VykUi {

namespace {

// A copy of a raised trigger that outlives its widget: a subscriber may destroy the screen (and
// with it the trigger events) while it handles an earlier trigger of the same input event.
std::unique_ptr<TriggerEvent> copyTrigger(const TriggerEvent& trigger) {
    std::unique_ptr<TriggerEvent> copy;
    if (trigger._type == TriggerEvent::kValue) {
        auto value = std::make_unique<TriggerValueEvent>(trigger._id);
        value->_value = trigger.getValue();
        copy = std::move(value);
    } else if (trigger._type == TriggerEvent::kString) {
        auto text = std::make_unique<TriggerStringEvent>(trigger._id);
        text->_string = trigger.getString();
        copy = std::move(text);
    } else {
        copy = std::make_unique<TriggerEvent>(trigger._id);
        copy->_type = trigger._type;
    }
    copy->setWidget(trigger.getWidget());
    return copy;
}

} // namespace

Window::Window(const std::string& name, RootWindow* parent, const QmPoint2D& topLeft, const QmPoint2D& bottomRight)
    : Container(name, parent), _topLeft(topLeft), _bottomRight(bottomRight) {
    // The window's subtree is drawn by its implementation, not as part of the root's tree.
    if (parent != nullptr)
        parent->getChildNode()->RemoveChild(getRootNode());
    setActiveRegion(ActiveRegion::box(0.0f, 1.0f, 1.0f, 0.0f));
    setLayer1(Pattern(ColorSet()), false);
    setLayer2(Pattern(ColorSet()), false);
    setBorderWidth(0.0f);
    _windowImpl = WidgetImplFactory::getSingletonPtr()->createWindowImpl(this);
    setImpl(_windowImpl);
    // No pointer-position bit: the window's focus (its keys) follows clicks, not the pointer.
}

Window::~Window() {
    setImpl(nullptr);
    delete _windowImpl;
}

int Window::getDomainEventKind(int id) const {
    const auto it = _domainEventKinds.find(id);
    return it == _domainEventKinds.end() ? 0 : it->second;
}

namespace {

// The box of the container's tree being typed into, or null.
EditBox* typingBox(const Container& container) {
    for (Widget* child : container.getChildren()) {
        if (auto* box = dynamic_cast<EditBox*>(child); box != nullptr && box->isEditing())
            return box;
        if (const auto* inner = dynamic_cast<const Container*>(child))
            if (EditBox* box = typingBox(*inner))
                return box;
    }
    return nullptr;
}

// Whether a widget of the container's tree other than `except` is pressed (armed) or typed into.
bool anotherTakesThePress(const Container& container, const Widget* except) {
    for (Widget* child : container.getChildren()) {
        if (child == except)
            continue;
        const auto* box = dynamic_cast<const EditBox*>(child);
        if (child->isArmed() || (box != nullptr && box->isEditing()))
            return true;
        if (const auto* inner = dynamic_cast<const Container*>(child))
            if (anotherTakesThePress(*inner, except))
                return true;
    }
    return false;
}

} // namespace

bool Window::handleInput(InputEvent& event, bool propagate) {
    if (!isSensitive() || !isVisible() || (event.kind == InputEvent::kNavigation && !_navigationKeys))
        return false;
    // The window's own focus follows clicks, not the pointer's position: a pointer moved off a
    // window used to leave the screen deaf to its keys.
    EditBox* typing = nullptr;
    if (event.kind == InputEvent::kPointer) {
        const auto& pointer = static_cast<const PointerInputEvent&>(event);
        const bool here = getActiveRegion().boxOnly().contains(QmPoint2D(pointer.x, pointer.y));
        if ((pointer.flags & PointerInputEvent::kLeftPressed) && here && !hasFocus())
            focus();
        if ((pointer.flags & (PointerInputEvent::kLeftPressed | PointerInputEvent::kLeftReleased)) && here)
            typing = typingBox(*this);
    }
    Container::handleInput(event, propagate);
    // A press on what takes no press (a greyed button, the panel) leaves the typing where it was:
    // a click on the greyed Save lost every key typed after it, with nothing else to take them.
    if (typing != nullptr && !typing->isEditing() && typing->isVisible() && typing->isSensitive() &&
        !anotherTakesThePress(*this, typing)) {
        // The press changed nothing: the text the box raised on leaving is not raised either.
        event.triggers.remove(typing->getTriggerEvent(kTriggerActivate));
        for (Widget* ancestor = typing->getParent(); ancestor != nullptr && ancestor != this; ancestor = ancestor->getParent())
            ancestor->focus();
        typing->focus();
        typing->beginEdit();
    }
    return forwardTriggers(event);
}

bool Window::forwardTriggers(InputEvent& event) {
    TriggerEventSubscriber* subscriber = _triggerEventSubscriber;
    if (event.triggers.empty() || subscriber == nullptr)
        return false;
    // Copied before calling out: the subscriber may destroy this window.
    std::vector<std::unique_ptr<TriggerEvent>> raised;
    for (const TriggerEvent* trigger : event.triggers)
        if (trigger != nullptr)
            raised.push_back(copyTrigger(*trigger));
    for (const auto& trigger : raised)
        subscriber->onTriggerEvent(*trigger);
    return true;
}

namespace {

bool usable(const Widget* widget) { return widget->isSensitive() && widget->isVisible(); }

// Depth first through the indexed children; a frame is stepped into, every other widget (lists,
// sliders, buttons) is one stop.
void collectStops(const Container& container, std::vector<Widget*>& stops) {
    for (Widget* child : container.getNavigationOrder()) {
        if (!usable(child))
            continue;
        const auto* frame = dynamic_cast<const Frame*>(child);
        if (frame != nullptr && !frame->getNavigationOrder().empty())
            collectStops(*frame, stops);
        else
            stops.push_back(child);
    }
}

} // namespace

std::vector<Widget*> Window::getKeyStops() const {
    std::vector<Widget*> stops;
    collectStops(*this, stops);
    return stops;
}

Widget* Window::getKeyFocus() const {
    for (Widget* stop : getKeyStops())
        if (stop->hasFocus())
            return stop;
    return nullptr;
}

bool Window::navigate(NavigationInputEvent& event) {
    if (!isSensitive() || !isVisible() || !_navigationKeys)
        return false;
    const std::vector<Widget*> stops = getKeyStops();
    if (stops.empty())
        return false;
    Widget* focused = getKeyFocus();
    if (event.direction == NavigationInputEvent::kButtonA) {
        if (focused == nullptr && _modal && !event.repeat) {
            // A box whose button lost the focus to the pointer moving off it still answers
            // Return: with the button focused last, or its first.
            const auto last = std::find(stops.begin(), stops.end(), _lastFocusedChild);
            focused = last != stops.end() ? *last : stops.front();
            for (Widget* ancestor = focused->getParent(); ancestor != nullptr && ancestor != this; ancestor = ancestor->getParent())
                ancestor->focus(event);
            focused->focus(event);
        }
        if (focused == nullptr || event.repeat)
            return false;
        // A press as the pointer gives it: armed, then activated where the widget stands.
        focused->arm(event);
        focused->activate(event);
        event.consumed = true;
        forwardTriggers(event);
        return true;
    }
    int step = 0;
    switch (event.direction) {
    case NavigationInputEvent::kUp:
    case NavigationInputEvent::kLeft: step = -1; break;
    case NavigationInputEvent::kDown:
    case NavigationInputEvent::kRight: step = 1; break;
    default: return false;
    }
    // Left and Right step a focused slider or scroll bar instead of the focus.
    const bool sideways = event.direction == NavigationInputEvent::kLeft || event.direction == NavigationInputEvent::kRight;
    if (sideways && focused != nullptr && focused->stepByKey(event.direction == NavigationInputEvent::kRight ? 1 : -1, event)) {
        event.consumed = true;
        forwardTriggers(event);
        return true;
    }
    // A box being typed into keeps Left and Right for its cursor, until the cursor stands at that
    // end of the text: then the key steps to the next control, as a player expects of Right at
    // the end of a name. A box still typing with the focus elsewhere ends its typing too.
    auto* typing = dynamic_cast<EditBox*>(focused);
    if (typing == nullptr || !typing->isEditing())
        typing = typingBox(*this);
    if (typing != nullptr && sideways && typing == focused && !typing->sideKeyAtEdge())
        return false;
    const int n = int(stops.size());
    const auto it = std::find(stops.begin(), stops.end(), focused);
    const int at = it != stops.end() ? int(it - stops.begin()) : (step > 0 ? -1 : n);
    Widget* chosen = stops[std::size_t(((at + step) % n + n) % n)];
    if (chosen == focused)
        return false;
    // Leaving a box ends its typing, its text raised as when the pointer leaves it; a box still
    // typing took the keys meant for the next one (a password typed after Tab went into the
    // account name).
    if (typing != nullptr && typing != chosen)
        typing->disarm(event);
    if (focused != nullptr)
        focused->unfocus(event);
    // A widget inside a frame: the frame takes the window's focus, the widget the frame's.
    for (Widget* ancestor = chosen->getParent(); ancestor != nullptr && ancestor != this; ancestor = ancestor->getParent())
        ancestor->focus(event);
    chosen->focus(event);
    // A box reached by keys takes the typing at once, as a box clicked into does.
    if (auto* box = dynamic_cast<EditBox*>(chosen))
        box->arm(event);
    event.consumed = true;
    forwardTriggers(event);
    return true;
}

void Window::update() {
    if (!isVisible())
        return;
    if (getImpl())
        getImpl()->update();
    Container::update();
}

void Window::onChildFocus(Widget* child) {
    Container::onChildFocus(child);
    _lastFocusedChild = child;
}

void Window::onShown() {
    focus();
    setDomainEventsEnabled(true);
}

void Window::onHide() {
    unfocus();
    setDomainEventsEnabled(false);
}

} // namespace VykUi
