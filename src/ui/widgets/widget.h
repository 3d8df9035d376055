#pragma once
// The logic side of every element of a screen; so far its name, parent and visibility.

#include "ui/widgets/domain_event_subscriber.h"
#include "ui/widgets/input_event.h"

#include <string>

namespace VykUi {

class Widget : public DomainEventSubscriber {
public:
    Widget(const std::string& name, Widget* parent) : _name(name), _parent(parent) {}
    ~Widget() override = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // The base acts on no domain event yet.
    void handleDomainEvent(const DomainEvent&) override {}
    // True when the widget took the event; the base takes none yet.
    virtual bool handleInput(InputEvent& /*event*/, bool /*propagate*/) { return false; }

    virtual bool isVisible() const { return _visible; }
    virtual void show() { _visible = true; }
    virtual void hide() { _visible = false; }

    const std::string& getName() const { return _name; }
    Widget* getParent() const { return _parent; }

private:
    std::string _name;
    Widget* _parent;  // not owned
    bool _visible = false;
};

} // namespace VykUi
