#pragma once
// The top-level container of one screen. Made only by the root window, it covers the whole
// screen (the corners given to the root window set only its pixel size), forwards the triggers
// its widgets raise to its subscriber (the screen's controller), records the kind each domain id
// was first registered with, takes the root window's focus when shown and ignores domain events
// while hidden.
//
// Keys a layout leaves alone (the root window hands the focused window every navigation event
// no widget took): Up and Left move the focus to the previous widget a player can use, Down,
// Right and Tab to the next (in index order, into frames, past greyed and hidden ones, around
// the end), and Button A (Return, Space) presses the focused one, once a press. The pointer
// moving off a window leaves its keys working; a click inside a window gives it the keys.
//
// A modal window (a message box) takes every key and click while it is shown: the windows drawn
// under it see none, however the box was reached (the root window routes the input). The pointer
// moved off its buttons leaves none focused; Button A then presses the one focused last (the
// first, when none was), so Return still answers the box.

#include "ui/widgets/container.h"

#include <map>
#include <string>
#include <vector>

namespace VykUi {

class RootWindow;
class TriggerEventSubscriber;
class WindowImpl;

class Window : public Container {
public:
    Window(const std::string& name, RootWindow* parent, const QmPoint2D& topLeft, const QmPoint2D& bottomRight);
    ~Window() override;

    Window* getWindow() const override { return const_cast<Window*>(this); }
    int getPixelWidth() const override { return _pixelWidth; }
    int getPixelHeight() const override { return _pixelHeight; }
    bool handleInput(InputEvent& event, bool propagate) override;
    void update() override;
    // The default answer to a navigation event nothing took; true when it moved or pressed.
    bool navigate(NavigationInputEvent& event);
    // The widgets the keys step through, in order, and the one of them holding the focus.
    std::vector<Widget*> getKeyStops() const;
    Widget* getKeyFocus() const;

    void setPixelSize(int width, int height) {
        _pixelWidth = width;
        _pixelHeight = height;
    }
    void setTriggerEventSubscriber(TriggerEventSubscriber* subscriber) { _triggerEventSubscriber = subscriber; }
    TriggerEventSubscriber* getTriggerEventSubscriber() const { return _triggerEventSubscriber; }
    void setModal(bool modal) { _modal = modal; }
    bool isModal() const { return _modal; }
    // A window that takes no navigation keys (the directions and Button A) still takes clicks,
    // its key bindings and typed keys: a bar shown over a car still being driven, whose keys are
    // the car's.
    void setNavigationKeys(bool on) { _navigationKeys = on; }
    void setBackground(const std::string& fileName) { _background = fileName; }
    const std::string& getBackground() const { return _background; }
    void registerDomainEvent(int id, int kind) { _domainEventKinds.emplace(id, kind); }
    int getDomainEventKind(int id) const;
    // The corners the window was created for (screen fractions, y up): its drawn area.
    const QmPoint2D& getTopLeft() const { return _topLeft; }
    const QmPoint2D& getBottomRight() const { return _bottomRight; }

    void onChildFocus(Widget* child) override;

protected:
    void onShown() override;
    void onHide() override;

private:
    // Hands the event's triggers to the subscriber; true when there were any.
    bool forwardTriggers(InputEvent& event);

    QmPoint2D _topLeft;
    QmPoint2D _bottomRight;
    std::map<int, int> _domainEventKinds;  // domain id -> first kind registered
    WindowImpl* _windowImpl;               // owned
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    TriggerEventSubscriber* _triggerEventSubscriber = nullptr;  // not owned
    std::string _background;
    bool _modal = false;
    bool _navigationKeys = true;
    Widget* _lastFocusedChild = nullptr;  // compared with the live key stops only, never used alone
};

} // namespace VykUi
