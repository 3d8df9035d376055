#pragma once
// A window over the whole screen that logs its trigger events, and a pointer click through the
// root window: the set-up of the widget tests that drive widgets as a player would.

#include "pointer_click.h"
#include "recording_impl_factory.h"
#include "ui/widgets/root_window.h"
#include "core/events/trigger_event.h"
#include "core/events/trigger_event_subscriber.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VykUiTest {

// The ids of the trigger events in order, with their values (-1 for an event without one).
class TriggerLog : public VykUi::TriggerEventSubscriber {
public:
    void onTriggerEvent(VykUi::TriggerEvent& event) override {
        ids.push_back(event._id);
        values.push_back(event._type == VykUi::TriggerEvent::kValue ? event.getValue() : -1.0f);
    }
    int getTriggerEventId(const std::string&) override { return 0; }
    int getDomainEventId(const std::string&) override { return 0; }
    std::vector<int> ids;
    std::vector<float> values;
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui.createWindowAt("W", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
        window->setTriggerEventSubscriber(&log);
    }
    void TearDown() override { ui.destroyWindow(window); }
    // A left click at (x, y): the pointer moves there, presses and releases.
    void click(float x, float y) { VykUiTest::pointerClick(x, y); }

    RecordingImplFactory factory;
    VykUi::UISubsystem ui;
    TriggerLog log;
    VykUi::Window* window = nullptr;
};

} // namespace VykUiTest
