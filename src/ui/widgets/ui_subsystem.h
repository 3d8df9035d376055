#pragma once
// The UI subsystem: owns the root window and builds the screens of the screen controllers.
//
// So far no screen layout can be read, so buildScreen answers null (the controllers then hold a
// null screen and their screen operations do nothing). buildScreen and destroyScreen are virtual
// and every virtual is inline (no key function), so that the application core calls them, and
// the sanitizers check its calls, without linking the toolkit.
// The toolkit reports its errors as thrown std::string texts.

#include "core/subsystem.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/widget.h"

#include <string>

namespace VykUi {

class TriggerEventSubscriber;

class UISubsystem : public VykApplication::Subsystem {
public:
    // Throws the string "VykUi::UISubsystem::UISubsystem() -- Error: Singleton already exists"
    // when one exists. Makes the root window and shows it.
    explicit UISubsystem(int factoryType = 0);
    ~UISubsystem() override {
        RootWindow::deleteSingleton();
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

    // The UI's tick: nothing to pump or draw yet.
    void update(bool /*repaintOnly*/) override {}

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
};

} // namespace VykUi
