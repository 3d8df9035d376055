// Check box, state button, radio box and gauge against the recording implementation factory:
// toggling by clicks and domain events, the state button's layout and trigger hand-over, the
// radio box's choice, and needle geometry from first principles.

#include "widget_window_fixture.h"

#include "ui/widgets/check_box.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event.h"
#include "core/events/trigger_event_subscriber.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace VykUi;
using VykUiTest::RecordingImplFactory;

namespace {

using Toggles = VykUiTest::WindowFixture;

} // namespace

// Clicks and domain events drive the same checked state. The trigger log is compared before the
// first event is sent, so the two 4s come from the clicks alone: one for checking, one for
// unchecking.
TEST_F(Toggles, CheckBoxTogglesOnEachClickAndFollowsValueAndBoolEvents) {
    auto* box = new CheckBox("C", window);
    // Arguments run left, top, right, bottom with y growing upwards, so the click at (0.15, 0.85)
    // lands inside.
    box->setActiveRegion(ActiveRegion::box(0.1f, 0.9f, 0.2f, 0.8f));
    box->setTrigger(kTriggerActivate, 4);
    box->addDomainEvent(30, DomainEvent::kValue);
    box->addDomainEvent(31, DomainEvent::kBool);
    window->addChild(box);
    window->show();
    click(0.15f, 0.85f);
    EXPECT_TRUE(box->isChecked());
    click(0.15f, 0.85f);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(log.ids, (std::vector<int>{4, 4}));
    // Any value other than zero checks the box, negative ones included. The order makes each event
    // flip the state, and the last row leaves the box checked so that the bool event below has
    // something to clear.
    const std::pair<float, bool> values[] = {{0.4f, true}, {0.0f, false}, {-2.0f, true}};
    for (const auto& [value, checked] : values) {
        box->handleDomainEvent(DomainValueEvent(30, value));
        EXPECT_EQ(box->isChecked(), checked) << value;
    }
    box->handleDomainEvent(DomainBoolEvent(31, false));
    EXPECT_FALSE(box->isChecked());
    const auto calls = factory.of("C");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "setChecked 0"), calls.end());
}

TEST_F(Toggles, StateButtonSplitsAtTheRightEdgeAndTurnsTheBoxClickIntoItsOwnTrigger) {
    auto* button = new StateButton("S", window);
    button->setActiveRegion(ActiveRegion::box(0.5f, 0.6f, 0.9f, 0.5f));
    button->setActivateTriggerId(12);
    window->addChild(button);
    window->show();
    // The factor multiplies the right edge itself: 0.85 x 0.9.
    EXPECT_NEAR(button->getTextLine()->getActiveRegion().right, 0.765f, 1e-6);
    EXPECT_NEAR(button->getCheckBox()->getActiveRegion().left, 0.765f, 1e-6);
    EXPECT_NEAR(button->getCheckBox()->getMarkRegion().left, 0.765f, 1e-6);
    // x = 0.85 lies between the split at 0.765 and the right edge at 0.9, so the click hits the
    // check box part and not the text line.
    click(0.85f, 0.55f);
    EXPECT_TRUE(button->isChecked());
    // Stops the test here on an empty log, since the next line indexes it. A size of one also
    // shows that the inner box's click adds no second trigger.
    ASSERT_EQ(log.ids.size(), 1u);
    EXPECT_EQ(log.ids[0], 12);

    button->setCheckBox(nullptr);
    // Wrapping both lambdas in std::function gives them one type, so a single loop can run them.
    // Without a check box each must throw a std::string; an exception of another type would escape
    // the catch.
    for (const auto& call : {std::function<void()>([&] { button->isChecked(); }),
                             std::function<void()>([&] { button->setText("x"); })}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const std::string& text) {
            EXPECT_NE(text.find("-- Error: No CheckBox"), std::string::npos) << text;
        }
    }
}

TEST_F(Toggles, RadioBoxChoosesOneOptionByClickOrByPosition) {
    auto* radio = new RadioBox("R", window);
    radio->setActiveRegion(ActiveRegion::box(0.1f, 0.9f, 0.9f, 0.6f));
    radio->setTrigger(kTriggerActivate, 50);
    radio->addDomainEvent(60, DomainEvent::kValue);
    StateButton* options[3];
    for (int i = 0; i < 3; ++i) {
        options[i] = new StateButton("O" + std::to_string(i), window);
        // Option i fills the 0.1 high row from 0.9 - 0.1i down to 0.8 - 0.1i: y = 0.75 hits option
        // 1 and y = 0.65 option 2. Each option's box starts at x = 0.765, so clicks at 0.85 reach
        // it.
        options[i]->setActiveRegion(ActiveRegion::box(0.1f, 0.9f - 0.1f * float(i), 0.9f, 0.8f - 0.1f * float(i)));
        options[i]->setActivateTriggerId(100 + i);
        radio->addChild(options[i]);
    }
    window->addChild(radio);
    window->show();

    click(0.85f, 0.75f);  // the second option's box
    EXPECT_EQ(radio->getActiveStateButton(), options[1]);
    click(0.85f, 0.75f);  // clicking the active option keeps it checked
    EXPECT_TRUE(options[1]->isChecked());
    click(0.85f, 0.65f);
    EXPECT_FALSE(options[1]->isChecked());
    EXPECT_TRUE(options[2]->isChecked());
    EXPECT_EQ(log.ids, (std::vector<int>{50, 50, 50}));  // only the radio box's trigger reaches the screen
    // The value sent with trigger 50 is the chosen option's own trigger id, 100 + i. Clicking the
    // active option again reports it once more.
    EXPECT_EQ(log.values, (std::vector<float>{101.0f, 101.0f, 102.0f}));

    // A domain value is the option's zero-based position, not its trigger id, so 0 selects
    // options[0].
    radio->handleDomainEvent(DomainValueEvent(60, 0.0f));
    EXPECT_EQ(radio->getActiveStateButton(), options[0]);
    EXPECT_TRUE(options[0]->isChecked());
    EXPECT_TRUE(options[2]->isChecked());  // this path does not uncheck the former choice
    radio->handleDomainEvent(DomainValueEvent(60, 3.0f));  // past the options: ignored
    EXPECT_EQ(radio->getActiveStateButton(), options[0]);
}

// With no options there is no active button, so even position 0 throws, whereas a radio box with
// options ignores a position past its end.
TEST_F(Toggles, EmptyRadioBoxRefusesAValueEvent) {
    auto* radio = new RadioBox("Empty", window);
    radio->addDomainEvent(60, DomainEvent::kValue);
    window->addChild(radio);
    try {
        radio->handleDomainEvent(DomainValueEvent(60, 0.0f));
        ADD_FAILURE() << "no error";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "VykUi::RadioBox::_handleDomainValueEvent -- _activeStateButton is invalid");
    }
}

TEST_F(Toggles, GaugeNeedleFollowsTheValueBetweenItsAngles) {
    auto* gauge = new Gauge("G", window);
    window->addChild(gauge);
    struct Case {
        float value;
        float stored;
        double angle;  // degrees
    };
    // The angle is 180 - 1.8 * value: 25 gives 180 - 45 = 135. Values above 100 are stored as 100,
    // but there is no clamp at the lower end, so -10 is kept and swings the needle to 198.
    const Case cases[] = {{25.0f, 25.0f, 135.0}, {150.0f, 100.0f, 0.0}, {-10.0f, -10.0f, 198.0}, {50.0f, 50.0f, 90.0}};
    for (const Case& c : cases) {
        gauge->setValue(c.value);
        EXPECT_EQ(gauge->getValue(), c.stored);
        EXPECT_NEAR(gauge->getAngle(), c.angle, 1e-4) << c.value;
        const double a = c.angle * 3.14159265358979 / 180.0;
        EXPECT_NEAR(gauge->_needleTip.x, 0.1 * std::cos(a), 1e-6);
        EXPECT_NEAR(gauge->_needleTip.y, 0.1 * std::sin(a), 1e-6);
        // The base corner sits a quarter turn ahead of the needle's direction, 0.0025 from its
        // axis.
        EXPECT_NEAR(gauge->_needleBaseLeft.x, 0.0025 * std::cos(a + 3.14159265358979 / 2), 1e-6);
    }
    // The region is 0.4 wide and 0.4 high, so the radius is half of that, 0.2, and the centre is
    // the midpoint (0.4, 0.7).
    gauge->setActiveRegion(ActiveRegion::box(0.2f, 0.9f, 0.6f, 0.5f));
    EXPECT_NEAR(gauge->_radius, 0.2f, 1e-6);
    EXPECT_NEAR(gauge->_centre.x, 0.4f, 1e-6);
    EXPECT_NEAR(gauge->_centre.y, 0.7f, 1e-6);
    // Hidden: the needle is recomputed without telling the implementation.
    EXPECT_TRUE(factory.of("G").empty() || factory.of("G").back() != "updateNeedle");
    // The window must be shown before the value changes, because only then does the new needle
    // reach the implementation as its latest call.
    window->show();
    gauge->setValue(10.0f);
    EXPECT_EQ(factory.of("G").back(), "updateNeedle");
}
