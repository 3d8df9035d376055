#pragma once
// How screen controllers get and work their widget trees without linking the widget toolkit: the UI
// subsystem registers itself here while it exists, and UseCase::addScreen builds and destroys
// screens through it. Without one, addScreen answers null and there is nothing to destroy.

#include <string>
#include <vector>

namespace VykUi {
class DomainEvent;
class TriggerEventSubscriber;
class Widget;
}

namespace VykApplication {

class ScreenFactory {
public:
    virtual ~ScreenFactory() = default;

    // The widget tree of the named layout, its triggers going to the subscriber; null when the
    // layout does not exist. A layout that does not parse throws VykError::Error.
    virtual VykUi::Widget* buildScreen(const std::string& layoutName, VykUi::TriggerEventSubscriber* subscriber) = 0;
    // Hides the screen (when not null) and deletes it.
    virtual void destroyWindow(VykUi::Widget* screen) = 0;

    // What a controller does to its screens, through the toolkit that made them.
    virtual bool isScreenVisible(const VykUi::Widget* screen) = 0;
    virtual void showScreen(VykUi::Widget* screen) = 0;
    virtual void hideScreen(VykUi::Widget* screen) = 0;
    virtual void sendDomainEvent(VykUi::Widget* screen, const VykUi::DomainEvent& event) = 0;
    // Whether the screen takes input (a screen greyed behind a message does not), and taking it
    // again.
    virtual bool isScreenSensitive(const VykUi::Widget* screen) = 0;
    virtual void sensitizeScreen(VykUi::Widget* screen) = 0;
    // Every widget of the screen's tree (the screen included) that is hidden, depth first.
    virtual void collectHiddenWidgets(VykUi::Widget* screen, std::vector<VykUi::Widget*>& hidden) = 0;

    static ScreenFactory* getInstance() { return s_instance; }
    static void setInstance(ScreenFactory* factory) { s_instance = factory; }

private:
    inline static ScreenFactory* s_instance = nullptr;
};

} // namespace VykApplication
