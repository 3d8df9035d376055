#pragma once
// A widget with children (frames, windows, radio boxes). It owns them, keeps them in insertion
// order and, those with an index of 0 or more, in ascending index order for focus stepping; it
// tracks the child that holds the focus and passes input, updates, visibility, sensitivity and
// domain events down (input: the focused child first; a navigation event it leaves goes to the
// ancestors' own handling, other events to the other children until one takes them).

#include "ui/widgets/widget.h"

#include <vector>

namespace VykUi {

class Container : public Widget {
public:
    Container(const std::string& name, Widget* parent) : Widget(name, parent) {}
    ~Container() override;

    bool isContainer() const override { return true; }
    void handleDomainEvent(const DomainEvent& event) override;
    Widget* findWidget(const std::string& name, bool ignoreCase) override;
    void setSensitive(bool sensitive, bool onlyIfInherited) override;
    void show() override;
    void hide() override;
    bool moveBy(float dx, float dy) override;
    bool handleInput(InputEvent& event, bool propagate) override;
    void prepareResolutionChange() override;
    void finishResolutionChange() override;
    void update() override;
    void onChildFocus(Widget* child) override;
    void onChildUnfocus(Widget* child) override;

    virtual bool hasChild(Widget* widget) const;
    virtual bool isDomainEventsEnabled() const { return _domainEventsEnabled; }
    virtual void setDomainEventsEnabled(bool enabled) { _domainEventsEnabled = enabled; }
    // Takes ownership; the child's parent pointer stays what its constructor was given.
    virtual void addChild(Widget* child);
    virtual bool deleteChild(Widget* child);
    // Out of both lists without deleting; null when not a child. A removed focused child is
    // forgotten, so the container never reaches a widget it no longer holds.
    virtual Widget* removeChild(Widget* child);
    virtual const std::vector<Widget*>& getChildren() const { return _children; }

    Widget* getFocusedChild() const { return _focusedChild; }
    const std::vector<Widget*>& getNavigationOrder() const { return _navigationOrder; }

protected:
    void _handleDomainNavigationEvent(const DomainEvent& event) override;

private:
    std::vector<Widget*> _children;         // owned, in insertion order
    std::vector<Widget*> _navigationOrder;  // children with an index >= 0, ascending
    Widget* _focusedChild = nullptr;
    bool _domainEventsEnabled = true;
};

} // namespace VykUi
