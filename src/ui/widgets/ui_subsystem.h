#pragma once
// The UI subsystem: owns the root window and the UI's navigation device "UiControler", runs
// the input pump each tick and builds the screens of the screen controllers.
//
// So far no screen layout can be read, so buildScreen answers null (the controllers then hold a
// null screen and their screen operations do nothing). buildScreen and destroyScreen are virtual
// and every virtual is inline (no key function), so that the application core calls them, and
// the sanitizers check its calls, without linking the toolkit.
// The toolkit reports its errors as thrown std::string texts.
//
// The input pump (processInput), once per tick unless the update is a repaint: one keyboard
// event per key of the input subsystem's "Default Keyboard VID" with a value this tick, in key
// order (one event object for the whole tick, its trigger list emptied after each key), then at
// most one navigation event from "UiControler"; each goes to the root window.

#include "core/subsystem.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/ui_virtual_input_device.h"
#include "ui/widgets/widget.h"

#include <memory>
#include <string>

namespace VykUi {

class TriggerEventSubscriber;

class UISubsystem : public VykApplication::Subsystem {
public:
    // Throws the string "VykUi::UISubsystem::UISubsystem() -- Error: Singleton already exists"
    // when one exists. Makes the navigation device and the root window, and shows the root window.
    explicit UISubsystem(int factoryType = 0);
    ~UISubsystem() override {
        RootWindow::deleteSingleton();
        _uiDevice.reset();
        s_instance = nullptr;
    }

    static UISubsystem* createSingleton(int factoryType) { return new UISubsystem(factoryType); }
    // Throws the string "VykUi::UISubsystem::getSingletonPtr() -- Error: UISubsystem does not exist".
    static UISubsystem* getSingletonPtr() {
        if (s_instance == nullptr)
            throw std::string("VykUi::UISubsystem::getSingletonPtr() -- Error: UISubsystem does not exist");
        return s_instance;
    }
    // Deletes the UI subsystem when there is one.
    static void deleteSingleton() { delete s_instance; }

    // The UI's tick: the input pump unless it is a repaint (nothing to draw yet).
    void update(bool repaintOnly) override {
        if (!repaintOnly)
            processInput();
    }
    void processInput();

    // The navigation device; the application sets its repeat interval and maps the game
    // controllers onto it at start-up.
    UiVirtualInputDevice* getUiDevice() const { return _uiDevice.get(); }

    // The widget tree of the named layout, its trigger events going to the subscriber; null when
    // the layout does not exist.
    virtual Widget* buildScreen(const std::string& /*layoutName*/, TriggerEventSubscriber* /*subscriber*/) {
        return nullptr;
    }
    // Hides the screen (when not null) and deletes it.
    virtual void destroyScreen(Widget* screen) {
        if (screen == nullptr)
            return;
        screen->hide();
        delete screen;
    }

private:
    inline static UISubsystem* s_instance = nullptr;

    std::unique_ptr<UiVirtualInputDevice> _uiDevice;  // "UiControler"
};

} // namespace VykUi
