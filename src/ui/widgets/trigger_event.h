#pragma once
// The widget-to-screen event: a widget raises it, the screen's controller reads its id.
//
// The widget toolkit of this folder is, so far, the small interface that screen controllers
// (VykApplication::UseCase) program against: events, the widget base with visibility, containers
// with their children, the root window's pointer and the UI subsystem that builds and destroys
// screens. Everything the application core calls is inline or virtual, so the core uses these
// headers without linking this library, which itself builds on the core.

namespace VykUi {

class Widget;

class TriggerEvent {
public:
    explicit TriggerEvent(int id) : _id(id) {}
    virtual ~TriggerEvent() = default;

    virtual void setWidget(Widget* widget) { _widget = widget; }
    virtual Widget* getWidget() const { return _widget; }  // null for events screen code builds

    // Read directly by screen controllers.
    int _id;        // the id the controller gave the widget's trigger name; 0 means unused
    int _type = 0;  // 0 plain, 1 value, 2 string

private:
    Widget* _widget = nullptr;  // not owned
};

} // namespace VykUi
