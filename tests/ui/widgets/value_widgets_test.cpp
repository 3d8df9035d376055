// Slider, scroll bar, edit box, scene widget and the scrolling text area against the recording
// implementation factory: values and thumb positions worked out from the track geometry, the
// editing keys as a table, the scroll bar's step triggers, and the faults each mends.

#include "recording_impl_factory.h"

#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "platform/clock/fake_clock.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/scene.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/scrolling_text_area.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event.h"
#include "core/events/trigger_event_subscriber.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VykUi;
using VykUiTest::RecordingImplFactory;

namespace {

class TriggerLog : public TriggerEventSubscriber {
public:
    void onTriggerEvent(TriggerEvent& event) override {
        ids.push_back(event._id);
        if (event._type == TriggerEvent::kString)
            strings.push_back(event.getString());
        if (event._type == TriggerEvent::kValue)
            values.push_back(event.getValue());
    }
    int getTriggerEventId(const std::string&) override { return 0; }
    int getDomainEventId(const std::string&) override { return 0; }
    std::vector<int> ids;
    std::vector<std::string> strings;
    std::vector<float> values;
};

class ValueWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui.createWindowAt("W", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
        window->setTriggerEventSubscriber(&log);
    }
    void TearDown() override { ui.destroyWindow(window); }
    void pointer(float x, float y, int flags) {
        PointerInputEvent event(0);
        event.x = x;
        event.y = y;
        event.flags = flags | PointerInputEvent::kPosition;
        RootWindow::getSingletonPtr()->handleInput(event, true);
    }
    void key(int keyIndex, char character, int value = 1) {
        KeyboardInputEvent event(0);
        event.keyIndex = keyIndex;
        event.value = value;
        event.character = character;
        window->handleInput(event, true);
    }
    template <class W>
    W* add(W* widget, const ActiveRegion& region) {
        widget->setActiveRegion(region);
        window->addChild(widget);
        return widget;
    }

    RecordingImplFactory factory;
    UISubsystem ui;
    TriggerLog log;
    Window* window = nullptr;
};

constexpr int kDown = PointerInputEvent::kLeftPressed;
constexpr int kUp = PointerInputEvent::kLeftReleased;

} // namespace

// Track 0.2..0.7 (0.5 long), range [0, 10]: 0.05 window units per value unit.
TEST_F(ValueWidgets, SliderMapsValuesOntoItsTrack) {
    auto* slider = add(new Slider("S", window), ActiveRegion::box(0.2f, 0.6f, 0.7f, 0.5f));
    slider->setRange(10.0f, 0.0f);
    struct Case {
        float value;
        bool inverted, integral;
        float expected;  // the value read back
        float centre;    // of the thumb, window units
    };
    const Case cases[] = {
        {4.0f, false, false, 4.0f, 0.2f + 4 * 0.05f},
        {12.0f, false, false, 10.0f, 0.7f},  // above the upper bound: the upper bound
        {-3.0f, false, false, 0.0f, 0.2f},
        {3.7f, false, true, 4.0f, 0.2f + 3.7f * 0.05f},  // 37 % of the track, integral: 4
        {10.0f, true, false, 10.0f, 0.2f},  // inverted: the upper bound at the track's start
        {2.0f, true, false, 2.0f, 0.2f + 8 * 0.05f},
    };
    for (const Case& c : cases) {
        slider->_inverted = c.inverted;
        slider->_integral = c.integral;
        slider->setValue(c.value);
        EXPECT_NEAR(slider->getValue(), c.expected, 1e-5) << c.value;
        const ActiveRegion& t = slider->getThumbRegion();
        EXPECT_NEAR((t.left + t.right) / 2, c.centre, 1e-5) << c.value;
    }
}

// A range that does not start at 0 still maps its bounds onto the track's two ends.
TEST_F(ValueWidgets, SliderRangeNotStartingAtZeroKeepsItsValues) {
    auto* slider = add(new Slider("S", window), ActiveRegion::box(0.2f, 0.6f, 0.7f, 0.5f));
    slider->setRange(20.0f, 10.0f);
    slider->setValue(15.0f);
    EXPECT_NEAR(slider->getValue(), 15.0f, 1e-5);
    const ActiveRegion& t = slider->getThumbRegion();
    EXPECT_NEAR((t.left + t.right) / 2, 0.45f, 1e-5);
}

TEST_F(ValueWidgets, SliderClickMovesWholeUnitsTowardThePointerRoundedAwayFromZero) {
    auto* slider = add(new Slider("S", window), ActiveRegion::box(0.2f, 0.6f, 0.7f, 0.5f));
    slider->setRange(10.0f, 0.0f);
    slider->setTrigger(kTriggerArmed, 9);
    window->show();
    struct Case {
        float start, x;
        float expected;
    };
    const Case cases[] = {
        {5.0f, 0.45f + 0.06f, 7.0f},  // the thumb at 0.45; 1.2 units to the right: 2 units
        {5.0f, 0.45f - 0.06f, 3.0f},  // 1.2 units to the left: 2 units
        {5.0f, 0.45f + 0.02f, 5.0f},  // within half a unit: stays
    };
    for (const Case& c : cases) {
        slider->setValue(c.start);
        pointer(c.x, 0.55f, 0);
        pointer(c.x, 0.55f, kDown);
        EXPECT_NEAR(slider->getValue(), c.expected, 1e-4) << c.x;
        ASSERT_FALSE(log.values.empty());
        EXPECT_NEAR(log.values.back(), c.expected, 1e-4);  // the armed trigger carries it
        pointer(0.9f, 0.9f, kUp);
    }
}

// A slider of zero length moves nothing and reports its lower bound, without dividing by zero.
TEST_F(ValueWidgets, ZeroLengthTrackIsSkipped) {
    auto* slider = add(new Slider("S", window), ActiveRegion::box(0.3f, 0.6f, 0.3f, 0.5f));
    slider->setRange(10.0f, 0.0f);
    window->show();
    slider->setValue(5.0f);
    EXPECT_EQ(slider->getValue(), 0.0f);
    pointer(0.3f, 0.55f, 0);
    pointer(0.3f, 0.55f, kDown);
    EXPECT_EQ(slider->getValue(), 0.0f);
}

TEST_F(ValueWidgets, ScrollBarStepsWithItsButtonsAndKeepsTheirTriggersFromTheScreen) {
    // Vertical bar 0.8..0.9 wide, 0.2..0.7 high: button 1 at the top, button 2 at the bottom.
    auto* bar = add(new ScrollBar("Bar", window, true), ActiveRegion::box(0.8f, 0.7f, 0.9f, 0.2f));
    bar->setVisibleItemCount(4);
    bar->setItemCount(10);
    EXPECT_EQ(bar->getSlider()->getUpper(), 10.0f);
    EXPECT_NEAR(bar->getSlider()->getThumbSize(), 0.4f * (0.7f - 0.2f - 2 * 0.04f), 1e-5);
    window->show();
    window->show();  // a second show replaces the parts' triggers rather than adding to them
    bar->setValue(5.0f);
    const auto click = [&](float y) {
        pointer(0.85f, y, 0);
        pointer(0.85f, y, kDown);
        pointer(0.85f, y, kUp);
    };
    click(0.68f);  // button 1
    EXPECT_EQ(bar->getValue(), 4.0f);
    click(0.22f);  // button 2
    click(0.22f);
    EXPECT_EQ(bar->getValue(), 6.0f);
    EXPECT_TRUE(log.ids.empty());  // the parts' ids 1 to 6 never reach the screen

    bar->setItemCount(0);
    EXPECT_EQ(bar->getSlider()->getUpper(), 1.0f);
    EXPECT_EQ(bar->getSlider()->getThumbSize(), 0.0f);
}

// A drag through the shown pointer, as a player makes it in a window (each move a new absolute
// position with the left button held): the thumb follows the pointer along the track, also
// where the pointer strays off the widget's box, and the drag trigger carries the value. Moves
// in a window once never counted as a drag, so the tuning sliders, the scroll bars of the file
// dialogs, lists and chat ignored every drag.
TEST_F(ValueWidgets, ADragInAWindowMovesASliderAndAScrollBarWithThePointer) {
    struct Case {
        const char* what;
        bool bar;                 // a scroll bar (vertical) or a bare slider (horizontal)
        float grabX, grabY;       // on the thumb
        float toX, toY;           // the end of the drag, off the box across the track
        float expected;           // the value under the pointer there
    };
    const Case cases[] = {
        {"slider", false, 0.2f, 0.55f, 0.6f, 0.4f, 8.0f},   // 0.05 units a value: 0.4 on is 8
        {"scroll bar", true, 0.85f, 0.64f, 0.95f, 0.3f, 8.6f},  // 0.36 down an 0.42 track
    };
    // The pointer is counted shown (other tests may leave the count below one) and starts with
    // its button up.
    RootWindow* root = RootWindow::getSingletonPtr();
    int shows = 0;
    for (; !root->isPointerVisible() && shows < 100; ++shows)
        root->showPointer();
    ASSERT_TRUE(root->isPointerVisible());
    pointer(0.9f, 0.9f, kUp);
    for (const Case& c : cases) {
        log.values.clear();
        Slider* slider = nullptr;
        Widget* widget = nullptr;
        if (c.bar) {
            // Track 0.24..0.66 between the buttons, ten items, one visible: 0.042 a value, the
            // inverted bar's value 0 at the top.
            auto* bar = add(new ScrollBar("Bar", window, true), ActiveRegion::box(0.8f, 0.7f, 0.9f, 0.2f));
            bar->setVisibleItemCount(1);
            bar->setItemCount(10);
            bar->setTriggerEvent(kTriggerDrag, new TriggerValueEvent(9));
            slider = bar->getSlider();
            widget = bar;
        } else {
            slider = add(new Slider("S", window), ActiveRegion::box(0.2f, 0.6f, 0.7f, 0.5f));
            slider->setRange(10.0f, 0.0f);
            slider->setTrigger(kTriggerDrag, 9);
            widget = slider;
        }
        window->show();
        pointer(c.grabX, c.grabY, 0);
        pointer(c.grabX, c.grabY, kDown);
        const float grabbed = slider->getValue();
        for (int step = 1; step <= 4; ++step)
            pointer(c.grabX + (c.toX - c.grabX) * float(step) / 4.0f, c.grabY + (c.toY - c.grabY) * float(step) / 4.0f, 0);
        // Each move steps whole units toward the pointer, rounded away from zero, onto whole
        // values for the bar: the thumb may lead the pointer by up to a unit and a half.
        EXPECT_NEAR(slider->getValue(), c.expected, 1.5f) << c.what << " from " << grabbed;
        ASSERT_FALSE(log.values.empty()) << c.what;
        EXPECT_EQ(log.values.back(), slider->getValue()) << c.what << ": the drag trigger carries the value";
        pointer(c.toX, c.toY, kUp);
        const float released = slider->getValue();
        pointer(c.grabX, c.grabY, 0);  // a move with the button up drags nothing
        EXPECT_EQ(slider->getValue(), released) << c.what;
        window->removeChild(widget);
        delete widget;
    }
    for (; shows > 0; --shows)
        root->hidePointer();
}

// A bar the builder has not given its parts yet shows and lays out without them.
TEST_F(ValueWidgets, ScrollBarWithoutPartsShowsWithoutThem) {
    auto* bar = add(new ScrollBar("Bare", window, false), ActiveRegion::box(0.8f, 0.7f, 0.9f, 0.2f));
    window->show();
    EXPECT_TRUE(bar->isVisible());
    pointer(0.85f, 0.5f, kDown);
    bar->setItemCount(3);
    EXPECT_EQ(bar->getValue(), 0.0f);
}

TEST_F(ValueWidgets, EditBoxKeysEditTheTextAndMoveTheShownCursor) {
    auto* box = add(new EditBox("E", window), ActiveRegion::box(0.1f, 0.9f, 0.5f, 0.8f));
    box->setTrigger(kTriggerActivate, 5);
    window->show();
    pointer(0.2f, 0.85f, 0);
    pointer(0.2f, 0.85f, kDown);
    ASSERT_TRUE(box->isEditing());
    struct Row {
        int key;
        char character;
        const char* text;
        int cursor;
    };
    const Row rows[] = {
        {30, 'a', "a", 1},     {31, 'b', "ab", 2},   {32, 'c', "abc", 3},
        {EditBox::kLeft, 0, "abc", 2},               {EditBox::kBackspace, 0, "ac", 1},
        {EditBox::kEnd, 0, "ac", 2},                 {EditBox::kRight, 0, "ac", 2},
        {EditBox::kHome, 0, "ac", 0},                {EditBox::kBackspace, 0, "ac", 0},
        {EditBox::kDelete, 0, "c", 0},               {33, '#', "c", 0},  // a glyph the font lacks
        {EditBox::kEnd, 0, "c", 1},                  {EditBox::kDelete, 0, "c", 1},
    };
    for (const Row& row : rows) {
        key(row.key, row.character);
        EXPECT_EQ(box->getText(), row.text) << row.key;
        EXPECT_EQ(box->getCursor(), row.cursor) << row.key;
        EXPECT_EQ(box->getTextLine()->getCursorPosition(), row.cursor) << row.key;  // the shown one follows
    }
    key(30, 'z', -1);  // a release: consumed, nothing typed
    EXPECT_EQ(box->getText(), "c");
    key(EditBox::kEnter, 0);
    key(EditBox::kEnter, 0);
    EXPECT_EQ(log.strings, (std::vector<std::string>{"c", "c"}));
    EXPECT_TRUE(box->isEditing());
}

TEST_F(ValueWidgets, EditBoxMaximumLengthRefusesFurtherCharacters) {
    for (int maximum : {0, 2, -1}) {
        auto* box = add(new EditBox("M" + std::to_string(maximum), window), ActiveRegion::box(0.1f, 0.9f, 0.5f, 0.8f));
        box->setMaxLength(maximum);
        window->show();
        box->beginEdit();
        for (char c : std::string("abc"))
            key(30, c);
        const std::size_t expected = maximum < 0 ? 3u : std::size_t(maximum);
        EXPECT_EQ(box->getText().size(), expected) << maximum;
        window->hide();
        window->deleteChild(box);
    }
}

// A string event changes the text; the insertion cursor follows to its end, so the next key
// is inserted within the text rather than past it.
TEST_F(ValueWidgets, EditCursorIsClampedAfterAStringEvent) {
    auto* box = add(new EditBox("E", window), ActiveRegion::box(0.1f, 0.9f, 0.5f, 0.8f));
    box->addDomainEvent(70, DomainEvent::kString);
    window->show();
    box->beginEdit();
    for (char c : std::string("abcdef"))
        key(30, c);
    DomainStringEvent shorter(70, "xy");
    box->handleDomainEvent(shorter);
    EXPECT_EQ(box->getCursor(), 2);
    key(30, 'z');
    EXPECT_EQ(box->getText(), "xyz");
}

// Leaving the box raises the activate trigger with the text; arming another box of the same
// container ends the first one's editing.
TEST_F(ValueWidgets, ArmingAnotherEditBoxEndsTheFirstsEditing) {
    auto* first = add(new EditBox("A", window), ActiveRegion::box(0.1f, 0.9f, 0.5f, 0.8f));
    auto* second = add(new EditBox("B", window), ActiveRegion::box(0.1f, 0.7f, 0.5f, 0.6f));
    first->setTrigger(kTriggerActivate, 1);
    window->show();
    pointer(0.2f, 0.85f, 0);
    pointer(0.2f, 0.85f, kDown);
    key(30, 'q');
    pointer(0.2f, 0.65f, 0);
    pointer(0.2f, 0.65f, kDown);
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    ASSERT_FALSE(log.strings.empty());
    EXPECT_EQ(log.strings.back(), "q");
}

// A click on the greyed Save of a save dialog ended the name box's typing with nothing to take
// the keys, and every key typed after it was lost. A press on what takes no press (a greyed
// button, the panel) leaves the typing where it was; a live button still takes its press. Return's
// text is told apart from the text raised on leaving the box.
TEST_F(ValueWidgets, APressOnWhatTakesNoPressKeepsTheBoxTyping) {
    auto* box = add(new EditBox("Name", window), ActiveRegion::box(0.1f, 0.9f, 0.5f, 0.8f));
    auto* greyed = add(new PushButton("Save", window, false), ActiveRegion::box(0.1f, 0.5f, 0.3f, 0.4f));
    auto* live = add(new PushButton("Cancel", window, false), ActiveRegion::box(0.6f, 0.5f, 0.9f, 0.4f));
    box->setTrigger(kTriggerActivate, 1);
    greyed->setSensitive(false, false);
    window->show();
    pointer(0.2f, 0.85f, 0);
    pointer(0.2f, 0.85f, kDown);
    pointer(0.2f, 0.85f, kUp);
    log.strings.clear();
    key(30, 'a');
    key(EditBox::kEnter, 0);
    EXPECT_TRUE(box->wasEntered());
    struct Press { const char* what; float x, y; };
    for (const Press& press : {Press{"the greyed button", 0.2f, 0.45f}, Press{"the panel", 0.5f, 0.2f}}) {
        SCOPED_TRACE(press.what);
        pointer(press.x, press.y, 0);
        pointer(press.x, press.y, kDown);
        pointer(press.x, press.y, kUp);
        EXPECT_TRUE(box->isEditing());
        EXPECT_TRUE(box->hasFocus());
    }
    EXPECT_EQ(log.strings, std::vector<std::string>{"a"}) << "the presses raised nothing";
    key(31, 'b');
    EXPECT_EQ(box->getText(), "ab");
    pointer(0.7f, 0.45f, 0);
    pointer(0.7f, 0.45f, kDown);
    EXPECT_TRUE(live->isArmed()) << "a live button takes the press";
}

// A password typed into a screen's box does not outlive the screen: hiding the box forgets it.
TEST_F(ValueWidgets, PasswordBoxIsClearedWhenItsScreenStops) {
    auto* box = add(new EditBox("P", window), ActiveRegion::box(0.1f, 0.9f, 0.5f, 0.8f));
    box->setPasswordMode(true);
    window->show();
    box->beginEdit();
    for (char c : std::string("secret"))
        key(30, c);
    EXPECT_EQ(box->getText(), "secret");
    window->hide();
    EXPECT_EQ(box->getText(), "");
    EXPECT_FALSE(box->isEditing());
}

TEST_F(ValueWidgets, SceneBoundsMoveOnlyItsViewport) {
    auto* scene = add(new Scene("V", window), ActiveRegion::box(0.1f, 0.9f, 0.5f, 0.5f));
    scene->setBounds(QmPoint2D(0.2f, 0.8f), QmPoint2D(0.6f, 0.4f));
    EXPECT_EQ(scene->getViewport().left, 0.2f);
    EXPECT_EQ(scene->getViewport().bottom, 0.4f);
    const ActiveRegion& own = scene->getActiveRegion();
    EXPECT_EQ(own.left, 0.0f);
    EXPECT_EQ(own.top, 1.0f);
    EXPECT_EQ(own.right, 1.0f);
    EXPECT_EQ(own.bottom, 0.0f);
    EXPECT_EQ(factory.of("V").back(), "setViewport");
}

namespace {

// The scrolling area's timer runs on a master clock over a fake time source.
class ScrollingText : public ValueWidgets {
protected:
    void SetUp() override {
        ValueWidgets::SetUp();
        implementation = std::make_unique<VykTime::LinuxMasterClockImplementation>(fakeClock);
        master = std::make_unique<VykTime::MasterClock>(*implementation);
        master->start();
    }
    void TearDown() override {
        area.reset();
        master->stop();
        VykTime::TimerFactory::deleteQueuedTimers();
        master.reset();
        implementation.reset();
        ValueWidgets::TearDown();
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (TextLine* line : area->getLineWidgets())
            texts.push_back(line->getText());
        return texts;
    }

    VykPlatform::FakeClock fakeClock;
    std::unique_ptr<VykTime::LinuxMasterClockImplementation> implementation;
    std::unique_ptr<VykTime::MasterClock> master;
    std::unique_ptr<VykVORNX::ScrollingTextArea> area;
};

} // namespace

TEST_F(ScrollingText, LineCountFollowsTheRectanglesHeight) {
    for (const auto& [bottom, count] : {std::pair{0.25f, 20u}, std::pair{0.24f, 21u}, std::pair{0.75f, 0u}}) {
        VykVORNX::ScrollingTextArea a(window, "", ActiveRegion::box(0.1f, 0.75f, 0.5f, bottom), 0);
        EXPECT_EQ(a.getLineWidgets().size(), count) << bottom;
    }
}

// Recorded widths are 0.01 per character; a line 0.3 wide keeps 0.28 for text: 28 characters.
TEST_F(ScrollingText, WrapsAtSpacesAndDropsTheRestOfAParagraphAfterAnOverlongWord) {
    area = std::make_unique<VykVORNX::ScrollingTextArea>(window, "", ActiveRegion::box(0.1f, 0.9f, 0.4f, 0.7f), 0);
    area->setText("short one\r\nsecond");
    EXPECT_EQ(area->getTextLines(), (std::vector<std::string>{"short one", "second"}));
    area->setText("aaaa bbbb cccc dddd eeee ffff gggg hhhh\r\n" + std::string(40, 'x') + " tail\r\nlast");
    EXPECT_EQ(area->getTextLines(), (std::vector<std::string>{"aaaa bbbb cccc dddd eeee", "ffff gggg hhhh ", "last"}));
    area->setText("");
    EXPECT_TRUE(area->getTextLines().empty());
}

TEST_F(ScrollingText, ScrollsALineEveryThirtyTicksAndLoopsWithAnEmptyLine) {
    // Five lines of widgets, three lines of text.
    area = std::make_unique<VykVORNX::ScrollingTextArea>(window, "one\r\ntwo\r\nthree", ActiveRegion::box(0.1f, 0.9f, 0.4f, 0.775f), 0);
    ASSERT_EQ(area->getLineWidgets().size(), 5u);
    window->show();
    area->start();
    area->start();  // a second start makes no second timer
    const auto tickLine = [&] {
        for (int i = 0; i < VykVORNX::ScrollingTextArea::kStepsPerLine; ++i)
            area->tick(0.05f, 0);
    };
    tickLine();
    EXPECT_EQ(area->getFirstLineIndex(), 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"two", "three", "", "one", "two"}));
    tickLine();
    tickLine();
    EXPECT_EQ(area->getFirstLineIndex(), 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"one", "two", "three", "", "one"}));

    // The timer drives it on the master clock; a stop keeps the offset.
    area->stop();
    const float offset = area->getScrollOffset();
    area->start();
    EXPECT_EQ(area->getScrollOffset(), offset);
    EXPECT_TRUE(area->hasTimer());
}

// A log-in by keys alone: Tab to the account name, type, Tab to the password, type. The name
// box kept typing after the focus had moved on, so the password went into the account name.
// Reached by keys a box takes the typing, leaving it ends the typing with its text raised, and
// Left and Right stay the cursor's while a box is typed into.
TEST_F(ValueWidgets, TabFromBoxToBoxTypesIntoTheBoxThatHasTheFocus) {
    auto* name = add(new EditBox("Name", window), ActiveRegion::box(0.1f, 0.9f, 0.5f, 0.8f));
    auto* password = add(new EditBox("Password", window), ActiveRegion::box(0.1f, 0.7f, 0.5f, 0.6f));
    auto* login = add(new PushButton("Login", window, false), ActiveRegion::box(0.1f, 0.5f, 0.5f, 0.4f));
    name->_index = 0;
    password->_index = 1;
    login->_index = 2;
    window->removeChild(name);
    window->removeChild(password);
    window->removeChild(login);
    for (Widget* widget : std::initializer_list<Widget*>{name, password, login})
        window->addChild(widget);
    name->setTrigger(kTriggerActivate, 1);
    password->setTrigger(kTriggerActivate, 2);
    window->show();
    const auto navigate = [](int direction) {
        NavigationInputEvent event(0, direction);
        RootWindow::getSingletonPtr()->handleInput(event, true);
    };
    const auto type = [this](const std::string& text) {
        for (char c : text)
            key(30, c);
    };
    navigate(NavigationInputEvent::kUp);  // around the end to the login button
    navigate(NavigationInputEvent::kDown);  // the account name
    ASSERT_TRUE(name->hasFocus());
    EXPECT_TRUE(name->isEditing()) << "reached by keys, the box takes the typing";
    type("ann");
    navigate(NavigationInputEvent::kRight);  // the cursor's key while typing
    EXPECT_TRUE(name->hasFocus());
    navigate(NavigationInputEvent::kDown);
    EXPECT_FALSE(name->isEditing());
    ASSERT_TRUE(password->hasFocus());
    type("secret");
    navigate(NavigationInputEvent::kDown);
    EXPECT_EQ(name->getText(), "ann");
    EXPECT_EQ(password->getText(), "secret");
    EXPECT_TRUE(login->hasFocus());
    EXPECT_EQ(log.strings, (std::vector<std::string>{"ann", "secret"})) << "each box raised its text on leaving";
}

// The arrow keys as the keyboard gives them: the key to the box, then the step it is bound to.
// Right moves the cursor while there is text after it; at the end of the text it steps to the
// next control and the box stops typing, so a Space after it presses that control alone (Right
// then Space in a save dialog typed a space into the name and pressed Save). Left at the start
// steps back the same way.
TEST_F(ValueWidgets, RightAtTheEndOfABoxsTextStepsToTheNextControl) {
    auto* name = add(new EditBox("Name", window), ActiveRegion::box(0.1f, 0.9f, 0.5f, 0.8f));
    auto* save = add(new PushButton("Save", window, false), ActiveRegion::box(0.1f, 0.5f, 0.5f, 0.4f));
    name->_index = 0;
    save->_index = 1;
    window->removeChild(name);
    window->removeChild(save);
    window->addChild(name);
    window->addChild(save);
    window->show();
    const auto arrow = [this](int keyIndex, int direction) {
        key(keyIndex, 0);
        if (direction < 0)
            return;  // a key bound to no step
        NavigationInputEvent event(0, direction);
        RootWindow::getSingletonPtr()->handleInput(event, true);
    };
    for (int direction : {NavigationInputEvent::kUp, NavigationInputEvent::kDown}) {  // around to the box
        NavigationInputEvent step(0, direction);
        RootWindow::getSingletonPtr()->handleInput(step, true);
    }
    ASSERT_TRUE(name->hasFocus());
    for (char c : std::string("ab"))
        key(30, c);
    arrow(EditBox::kLeft, NavigationInputEvent::kLeft);
    arrow(EditBox::kRight, NavigationInputEvent::kRight);  // back to the end: the cursor's key
    EXPECT_TRUE(name->hasFocus());
    EXPECT_TRUE(name->isEditing());
    EXPECT_EQ(name->getCursor(), 2);
    arrow(EditBox::kRight, NavigationInputEvent::kRight);  // at the end: the next control
    EXPECT_TRUE(save->hasFocus());
    EXPECT_FALSE(name->isEditing());
    key(49, ' ');
    EXPECT_EQ(name->getText(), "ab") << "a key after the step no longer reaches the box";
    arrow(EditBox::kLeft, NavigationInputEvent::kLeft);
    ASSERT_TRUE(name->hasFocus());
    EXPECT_TRUE(name->isEditing());
    arrow(EditBox::kHome, -1);
    arrow(EditBox::kLeft, NavigationInputEvent::kLeft);  // at the start: the control before it
    EXPECT_TRUE(save->hasFocus()) << "around the end";
    EXPECT_FALSE(name->isEditing());
}
