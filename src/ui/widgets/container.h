#pragma once
// A widget with children (frames, windows, radio boxes). It owns them, keeps them in insertion
// order and passes domain events down. Kept inline: the application core walks containers.

#include "ui/widgets/widget.h"

#include <vector>

namespace VykUi {

class Container : public Widget {
public:
    using Widget::Widget;
    ~Container() override {
        for (Widget* child : _children)
            delete child;
    }

    // The container's own handling, then every child's.
    void handleDomainEvent(const DomainEvent& event) override {
        Widget::handleDomainEvent(event);
        for (Widget* child : _children)
            child->handleDomainEvent(event);
    }

    // Takes ownership.
    virtual void addChild(Widget* child) {
        if (child != nullptr)
            _children.push_back(child);
    }
    virtual const std::vector<Widget*>& getChildren() const { return _children; }

private:
    std::vector<Widget*> _children;  // owned, in insertion order
};

} // namespace VykUi
