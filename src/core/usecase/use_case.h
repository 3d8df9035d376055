#pragma once
// Screen controllers and their stack.
//
// Every menu, dialog, loading screen and HUD page is a UseCase: created on first use by a static
// accessor of its own, registered with the UseCaseSubsystem (which deletes it at shutdown) and
// kept until the program ends. start() pushes it on the subsystem's stack, stop() pops the top
// (whatever it is); only the top is ticked. A use case that sets its done flag is stopped and
// popped by the subsystem, which then ticks the next top in the same update. A use case owns the
// widget trees of its screens (built and destroyed through the UI subsystem; a layout that cannot
// be found gives a null screen, on which every screen operation does nothing), turns its widgets'
// trigger-event names into ids for its state machine, and sends domain events to its screens.
// The only error is the missing subsystem. Main thread only.

#include "core/events/trigger_event_subscriber.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace VykUi {
class DomainEvent;
class TriggerEvent;
class Widget;
}

namespace VykApplication {

class UseCase : public VykUi::TriggerEventSubscriber {
public:
    // The front of the shown list, for the screen operations.
    static constexpr int kFrontScreen = -1;

    explicit UseCase(const std::string& name);
    ~UseCase() override;
    UseCase(const UseCase&) = delete;
    UseCase& operator=(const UseCase&) = delete;

    // The trigger-event subscriber: the event's id goes to handleEvent while
    // getCurrentTriggerEvent() answers the event.
    void onTriggerEvent(VykUi::TriggerEvent& event) override;
    int getTriggerEventId(const std::string& name) override;  // 0 when not registered
    int getDomainEventId(const std::string& name) override;   // 0 when not registered

    virtual VykUi::TriggerEvent* getCurrentTriggerEvent();
    // Hide every screen, remembering what was visible and which widgets were hidden already;
    // resumeScreens() puts that back. Only while active.
    virtual void suspendScreens();
    virtual void resumeScreens();

    virtual void onStart() {}
    virtual void onStop() {}
    virtual void tick() {}
    // On the new top of the stack after `popped` was removed.
    virtual void onResume(UseCase* popped) { (void)popped; }
    // A trigger event's id; screens pass it to their state machine.
    virtual void handleEvent(int id) { (void)id; }

    // Push on the stack (again, if it is there already) and onStart(). Every screen comes up
    // taking input: one greyed behind a message of an earlier visit (the visit left by that
    // message's answer) would otherwise come back dead, its buttons greyed and its keys unheard.
    void start();
    // Mark stopped, onStop(), and pop the top of the stack.
    void stop();
    // Mark stopped, onStop(), and take this use case off the stack wherever it stands (a dialog
    // whose answer started a screen above it leaves that screen on top).
    void stopSelf();
    // Stop and pop until the target is on top; the stack ends empty when it is not there.
    static void stopUntil(UseCase* target);
    void update(bool skip);

    void registerTriggerEvent(const std::string& name, int id);
    void registerDomainEvent(const std::string& name, int id);

    // Builds the named layout as screen `id`, destroying a screen stored under it before.
    VykUi::Widget* addScreen(int id, const std::string& screenName);
    void removeAllScreens();
    VykUi::Widget* getScreen(int id);
    void showScreen(int id);
    void hideScreen(int id);
    void hideAllScreens();
    void sendDomainEvent(int id, const VykUi::DomainEvent& event);

    const std::string& getName() const { return _name; }
    bool isStopped() const { return _stopped; }
    bool isActive() const { return _active; }
    bool isDone() const { return _done; }
    void setDone(bool done) { _done = done; }

private:
    void markStopped();
    void sensitizeScreens();
    void destroyScreens();
    void removeFromShownList(VykUi::Widget* screen);

    std::string _name;
    bool _stopped = false;
    bool _active = false;  // between start and stop
    bool _done = false;    // asks the subsystem to stop and pop this use case
    std::map<std::string, int> _triggerNames;
    std::map<std::string, int> _domainNames;
    std::map<int, VykUi::Widget*> _screens;           // owned through the UI subsystem
    std::vector<VykUi::Widget*> _shownList;           // most recently shown first
    std::set<int> _visibleRecord;                     // filled by suspendScreens
    std::multimap<int, VykUi::Widget*> _hiddenRecord;  // filled by suspendScreens
    VykUi::TriggerEvent* _currentTriggerEvent = nullptr;
};

} // namespace VykApplication
