#pragma once
// The drive-line editor's on-screen controls: one window of buttons, labels and two entry
// fields over the 3D view, and the editor's keys. The window is the screen resource
// "DriveLineEditorHudWindow" when the registry can build it, otherwise a default window made
// here. Every trigger its widgets and keys raise goes to the editor (the subscriber); the editor
// sends the current point's texts through sendDomainEvent.
//
//   domain id  widget                  trigger id  widget or key
//   50         point-number field      44          point-number field, on Enter
//   51         location line           43          velocity field, on Enter
//   52         sector line             1, 2        ">" and "<" at the left: next, previous point
//   53         velocity field          10 - 13     the cross: move the point
//   56         sector-straight line    38 - 42, 45, 48  camera, add, delete, sector editor, save

#include <string>

namespace VykUi {
class DomainEvent;
class TriggerEventSubscriber;
class Widget;
class Window;
}

namespace VykVORNX {

class DriveLineEditorHud {
public:
    static constexpr const char* kWindowResource = "DriveLineEditorHudWindow";

    explicit DriveLineEditorHud(VykUi::TriggerEventSubscriber* subscriber) : _subscriber(subscriber) {}
    virtual ~DriveLineEditorHud();
    DriveLineEditorHud(const DriveLineEditorHud&) = delete;
    DriveLineEditorHud& operator=(const DriveLineEditorHud&) = delete;

    // Builds the window and binds the keys on the first call, then shows it.
    void show();
    void hide();
    // Throws when there is no window to take the event.
    bool sendDomainEvent(const VykUi::DomainEvent& event);

    VykUi::Widget* getWindow() const { return _window; }
    bool isDefaultWindow() const { return _defaultWindow; }

private:
    VykUi::Widget* buildDefaultWindow();
    void addKeyBindings();

    VykUi::TriggerEventSubscriber* _subscriber;  // not owned
    VykUi::Widget* _window = nullptr;            // owned through the UI subsystem
    bool _defaultWindow = false;
};

} // namespace VykVORNX
