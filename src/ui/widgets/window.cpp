#include "ui/widgets/window.h"

#include "ui/widgets/root_window.h"
#include "core/events/trigger_event.h"
#include "core/events/trigger_event_subscriber.h"
#include "ui/widgets/widget_impl_factory.h"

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
    addPointerMask(PointerInputEvent::kPosition);
}

Window::~Window() {
    setImpl(nullptr);
    delete _windowImpl;
}

int Window::getDomainEventKind(int id) const {
    const auto it = _domainEventKinds.find(id);
    return it == _domainEventKinds.end() ? 0 : it->second;
}

bool Window::handleInput(InputEvent& event, bool propagate) {
    if (!isSensitive() || !isVisible())
        return false;
    Container::handleInput(event, propagate);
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

void Window::update() {
    if (!isVisible())
        return;
    if (getImpl())
        getImpl()->update();
    Container::update();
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
