#pragma once
// The widget-to-screen events: a widget (or a keyboard binding) raises one, the screen's
// controller reads its id and, for value and string events, the value or text. Screen code
// builds plain ones to post ids to other screens.
//
// The toolkit of this folder: widgets (widget.h) hold their logic and tell an implementation
// object (widget_impl.h, made by the factory of widget_impl_factory.h) what changed; windows
// (window.h) hold one screen each and forward the triggers their widgets raise to the screen's
// controller; the root window (root_window.h) routes each tick's input events (input_event.h)
// to the windows; the UI subsystem (ui_subsystem.h) owns the root window, runs the input pump and
// builds screens from layouts. The toolkit throws std::string texts
// ("VykUi::<Class>::<method>() -- Error: <text>"). The application core includes only the
// small event headers and calls widgets through virtual operations, so it links none of this.

#include <string>

namespace VykUi {

class Widget;

class TriggerEvent {
public:
    enum Type { kPlain = 0, kValue = 1, kString = 2 };

    explicit TriggerEvent(int id) : _id(id) {}
    virtual ~TriggerEvent() = default;

    // Each throws its "Wrong event type" text unless the event is of that type.
    virtual float getValue() const { throw std::string("VykUi::TriggerEvent::getValue()      -- Wrong event type"); }
    virtual const std::string& getString() const {
        throw std::string("VYkUi::TriggerEvent::getString()     -- Wrong event type");
    }
    virtual void setValue(float) { throw std::string("VykUi::TriggerEvent::setValue()      -- Wrong event type"); }
    virtual void setString(const std::string&) {
        throw std::string("VykUi::TriggerEvent::setString()     -- Wrong event type");
    }
    virtual void setWidget(Widget* widget) { _widget = widget; }
    virtual Widget* getWidget() const { return _widget; }  // null for bindings and screen code's events

    // Read directly by screen controllers.
    int _id;        // the id the controller gave the widget's trigger name; 0 means unused
    int _type = kPlain;

private:
    Widget* _widget = nullptr;  // not owned
};

class TriggerValueEvent : public TriggerEvent {
public:
    explicit TriggerValueEvent(int id) : TriggerEvent(id) { _type = kValue; }
    float getValue() const override { return _value; }
    void setValue(float value) override { _value = value; }
    float _value = 0.0f;
};

class TriggerStringEvent : public TriggerEvent {
public:
    explicit TriggerStringEvent(int id) : TriggerEvent(id) { _type = kString; }
    const std::string& getString() const override { return _string; }
    void setString(const std::string& text) override { _string = text; }
    std::string _string;
};

} // namespace VykUi
