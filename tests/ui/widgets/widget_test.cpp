// The widget toolkit's logic against a recording implementation factory: state changes and the
// triggers they raise, pointer and keyboard routing through windows, domain events, text lines,
// containers' focus, the pointer, the progress bar and the key translator.

#include "recording_impl_factory.h"

#include "ui/widgets/domain_events.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/pointer.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event.h"
#include "core/events/trigger_event_subscriber.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace VykUi;
using VykUiTest::RecordingImplFactory;

namespace {

// A screen controller that records the triggers its windows hand it.
class Subscriber : public TriggerEventSubscriber {
public:
    void onTriggerEvent(TriggerEvent& event) override {
        received.push_back(event._id);
        if (onEvent)
            onEvent(event);
    }
    int getTriggerEventId(const std::string&) override { return 0; }
    int getDomainEventId(const std::string&) override { return 0; }
    std::vector<int> received;
    std::function<void(TriggerEvent&)> onEvent;
};

class Toolkit : public ::testing::Test {
protected:
    Window* makeWindow(const std::string& name = "W") {
        Window* window = ui.createWindowAt(name, QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
        window->setTriggerEventSubscriber(&subscriber);
        return window;
    }
    // A button at (0.1, 0.9)-(0.3, 0.8) raising activate 7 and armed 8.
    PushButton* addButton(Container* parent, const std::string& name = "B") {
        auto* button = new PushButton(name, parent, true);
        button->setActiveRegion(ActiveRegion::box(0.1f, 0.9f, 0.3f, 0.8f));
        button->setTrigger(kTriggerActivate, 7);
        button->setTrigger(kTriggerArmed, 8);
        parent->addChild(button);
        return button;
    }
    void pointer(float x, float y, int flags) {
        PointerInputEvent event(0);
        event.x = x;
        event.y = y;
        event.flags = flags | PointerInputEvent::kPosition;
        RootWindow::getSingletonPtr()->handleInput(event, true);
    }
    void key(int keyIndex, int value) {
        KeyboardInputEvent event(0);
        event.keyIndex = keyIndex;
        event.value = value;
        RootWindow::getSingletonPtr()->handleInput(event, true);
    }

    RecordingImplFactory factory;  // installed before the subsystem, which then keeps it
    UISubsystem ui;
    Subscriber subscriber;
};

constexpr int kPress = PointerInputEvent::kLeftPressed;
constexpr int kRelease = PointerInputEvent::kLeftReleased;

} // namespace

// Tick by tick: where the pointer is and what the button does.
TEST_F(Toolkit, PushButtonFollowsThePointerThroughItsStates) {
    Window* window = makeWindow();
    PushButton* button = addButton(window);
    window->show();
    struct Row {
        float x, y;
        int flags;
        int state;
        bool focus;
        std::vector<int> triggers;  // all received so far
    };
    const Row rows[] = {
        {0.2f, 0.85f, 0, kFocused, true, {}},            // moved inside: focused
        {0.2f, 0.85f, kPress, kArmed, true, {8}},        // pressed inside: armed
        {0.5f, 0.5f, 0, kArmed, true, {8}},              // moved away while armed: keeps the focus
        {0.2f, 0.85f, kRelease, kFocused, true, {8, 7}}, // released inside: activated, back to focused
        {0.2f, 0.85f, kPress, kArmed, true, {8, 7, 8}},
        {0.5f, 0.5f, kRelease, kNormal, true, {8, 7, 8}}, // released outside: disarmed, no activation
        {0.5f, 0.5f, 0, kNormal, false, {8, 7, 8}},      // moved away unarmed: unfocused
    };
    for (const Row& row : rows) {
        pointer(row.x, row.y, row.flags);
        EXPECT_EQ(button->getState(), row.state) << row.x << " " << row.flags;
        EXPECT_EQ(button->hasFocus(), row.focus) << row.x << " " << row.flags;
        EXPECT_EQ(subscriber.received, row.triggers) << row.x << " " << row.flags;
    }
    ui.destroyWindow(window);
}

TEST_F(Toolkit, ActivationPlaysTheActiveStateAndTellsTheImplementationInOrder) {
    Window* window = makeWindow();
    addButton(window);
    window->show();
    pointer(0.2f, 0.85f, 0);
    pointer(0.2f, 0.85f, kPress);
    factory.log.clear();
    pointer(0.2f, 0.85f, kRelease);
    EXPECT_EQ(factory.of("B"), (std::vector<std::string>{"activated", "deactivated"}));
    ui.destroyWindow(window);
}

// The caption takes its colour from the button's state when it is refreshed: a button the
// pointer focuses or leaves is refreshed, face and caption, at its next update, and only then
// (a caption left yellow on a plain face once showed a focus no button had).
TEST_F(Toolkit, AButtonsCaptionFollowsItsStateAtTheNextUpdate) {
    Window* window = makeWindow();
    PushButton* button = addButton(window);
    window->show();
    button->update();
    const auto refreshes = [&] { return std::count(factory.log.begin(), factory.log.end(), std::string("B: refresh")); };
    const struct {
        float x, y;
        long expected;
        const char* what;
    } steps[] = {{0.2f, 0.85f, 2, "focused by the pointer"},
                 {0.2f, 0.85f, 0, "nothing changed"},
                 {0.5f, 0.5f, 2, "left by the pointer"},
                 {0.5f, 0.5f, 0, "nothing changed"}};
    for (const auto& step : steps) {
        pointer(step.x, step.y, 0);
        factory.log.clear();
        button->update();
        EXPECT_EQ(refreshes(), step.expected) << step.what;
    }
    ui.destroyWindow(window);
}

TEST(TriggerEvent, WrongAccessorsThrowTheirTexts) {
    TriggerEvent plain(1);
    TriggerValueEvent value(2);
    TriggerStringEvent text(3);
    const auto thrown = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::string& s) {
            return s;
        }
        return std::string("(nothing)");
    };
    EXPECT_EQ(thrown([&] { plain.getValue(); }), "VykUi::TriggerEvent::getValue()      -- Wrong event type");
    EXPECT_EQ(thrown([&] { value.getString(); }), "VYkUi::TriggerEvent::getString()     -- Wrong event type");
    EXPECT_EQ(thrown([&] { text.setValue(1.0f); }), "VykUi::TriggerEvent::setValue()      -- Wrong event type");
    EXPECT_EQ(thrown([&] { plain.setString("x"); }), "VykUi::TriggerEvent::setString()     -- Wrong event type");
    value.setValue(4.0f);
    EXPECT_EQ(value.getValue(), 4.0f);
    EXPECT_EQ(value._type, TriggerEvent::kValue);
    EXPECT_EQ(text._type, TriggerEvent::kString);
    EXPECT_EQ(plain.getWidget(), nullptr);
}

TEST_F(Toolkit, DomainEventsReachOnlyListedIdsByTheirOwnKind) {
    Window* window = makeWindow();
    auto* line = new TextLine("L", window);
    window->addChild(line);
    line->addDomainEvent(5, DomainEvent::kValue);  // registered as a value, sent as a string too
    window->show();
    factory.log.clear();
    window->handleDomainEvent(DomainStringEvent(6, "unlisted"));
    EXPECT_TRUE(factory.of("L").empty()) << "an unlisted id has no effect, not even a refresh";
    window->handleDomainEvent(DomainStringEvent(5, "listed"));
    EXPECT_EQ(line->getText(), "listed");
    EXPECT_EQ(factory.of("L"), (std::vector<std::string>{"setText listed", "refresh"}));
    EXPECT_EQ(window->getDomainEventKind(5), DomainEvent::kValue);
    window->hide();
    window->handleDomainEvent(DomainStringEvent(5, "hidden"));
    EXPECT_EQ(line->getText(), "listed") << "a hidden window ignores domain events";
    ui.destroyWindow(window);
}

// The skill and class screens light their choice with a value; the buttons used to write the
// value as their caption, so "Novice" read "1" and "Arcade" "0".
TEST_F(Toolkit, ValueEventsLightAButtonAndLeaveItsCaption) {
    Window* window = makeWindow();
    PushButton* button = addButton(window);
    Pattern layer;
    layer.tint = true;
    layer.colors.setColor(kNormal, ColorRgba{0.1f, 0.1f, 0.3f, 1.0f});
    layer.colors.setColor(kFocused, ColorRgba{0.2f, 0.3f, 0.7f, 1.0f});
    layer.colors.setColor(kActive, ColorRgba{0.9f, 0.6f, 0.1f, 1.0f});
    button->setLayer1(layer, false);
    button->addDomainEvent(3, DomainEvent::kValue);
    button->addDomainEvent(4, DomainEvent::kString);
    window->show();
    button->setText("Novice");
    const struct {
        float value;
        bool lit;
    } cases[] = {{1.0f, true}, {0.0f, false}, {0.5f, true}, {100.0f, true}, {0.0f, false}};
    for (const auto& c : cases) {
        window->handleDomainEvent(DomainValueEvent(3, c.value));
        EXPECT_EQ(button->getTextLine()->getText(), "Novice") << c.value;
        EXPECT_EQ(button->isLit(), c.lit) << c.value;
        EXPECT_EQ(button->getLayer1Color(), layer.colors.getColor(c.lit ? kActive : kNormal)) << c.value;
    }
    // Lit, the pointer's focus still shows; a string still becomes the caption.
    window->handleDomainEvent(DomainValueEvent(3, 1.0f));
    pointer(0.2f, 0.85f, 0);
    EXPECT_EQ(button->getLayer1Color(), layer.colors.getColor(kFocused));
    window->handleDomainEvent(DomainStringEvent(4, "Arcade"));
    EXPECT_EQ(button->getTextLine()->getText(), "Arcade");
    ui.destroyWindow(window);
}

// A text set while the line is hidden used to stay off screen until the next change.
TEST_F(Toolkit, TextSetWhileHiddenIsShownWhenTheLineIsShown) {
    TextLine line("L", RootWindow::getSingletonPtr());
    line.setText("later");
    EXPECT_TRUE(factory.of("L").empty());
    line.show();
    EXPECT_EQ(factory.of("L").front(), "show");
    EXPECT_EQ(factory.of("L")[1], "setText later");
    factory.log.clear();
    line.setText("later");
    EXPECT_TRUE(factory.of("L").empty()) << "the same text does not touch the implementation";
}

TEST_F(Toolkit, ImageSetWhileHiddenIsBuiltWhenTheBoxIsShown) {
    ImageBox box("I", RootWindow::getSingletonPtr());
    box.setImage("a.tga");
    EXPECT_TRUE(factory.of("I").empty());
    box.show();
    EXPECT_EQ(factory.of("I"), (std::vector<std::string>{"show", "releaseImage", "buildImage"}));
    EXPECT_EQ(box.getImagePattern().texture->getFileName(), "a.tga");
    EXPECT_EQ(box.getImageColor(), (ColorRgba{1.0f, 1.0f, 1.0f, 1.0f}));
}

// The class pictures showed as one flat colour: a box without a layer of its own took the
// window's texture-less layer, whose corners all lie at (0, 0), and drew one texel.
TEST_F(Toolkit, AnImageTakesItsLayersCornersOnlyWhenTheLayerGivesSome) {
    Window* window = makeWindow();
    TextureInfo none;
    none.setCoordinates(QmPoint2D(0.0f, 0.0f), QmPoint2D(0.0f, 0.0f), QmPoint2D(0.0f, 0.0f), QmPoint2D(0.0f, 0.0f));
    window->setLayer1(Pattern(none, ColorSet()), false);
    auto* box = new ImageBox("I", window);
    window->addChild(box);
    box->setImage("a.tga");
    const TextureInfo& drawn = *box->getImagePattern().texture;
    EXPECT_EQ(drawn.uv3.x, 1.0f);
    EXPECT_EQ(drawn.uv3.y, 1.0f);
    TextureInfo half;
    half.setCoordinates(QmPoint2D(0.0f, 0.0f), QmPoint2D(0.0f, 0.5f), QmPoint2D(0.5f, 0.5f), QmPoint2D(0.5f, 0.0f));
    box->setLayer1(Pattern(half, ColorSet()), false);
    box->setImage("b.tga");
    EXPECT_EQ(box->getImagePattern().texture->uv3.x, 0.5f) << "a layer's own corners still place the image";
    ui.destroyWindow(window);
}

TEST_F(Toolkit, FocusSteppingFollowsTheIndicesAndWraps) {
    Window* window = makeWindow();
    Widget* byIndex[4] = {};
    for (int index : {3, 1, 2}) {
        auto* button = new PushButton("B" + std::to_string(index), window, false);
        button->_index = index;
        window->addChild(button);
        byIndex[index] = button;
    }
    window->addDomainEvent(40, DomainEvent::kNavFocusNext);
    window->addDomainEvent(41, DomainEvent::kNavFocusPrev);
    window->show();
    EXPECT_EQ(window->getFocusedChild(), byIndex[1]) << "showing focuses the first in index order";
    NavigationInputEvent input(0, NavigationInputEvent::kDown);
    const auto step = [&](int id, int kind) { window->handleDomainEvent(DomainNavigationEvent(id, kind, &input)); };
    step(41, DomainEvent::kNavFocusPrev);
    EXPECT_EQ(window->getFocusedChild(), byIndex[3]);
    step(40, DomainEvent::kNavFocusNext);
    EXPECT_EQ(window->getFocusedChild(), byIndex[1]);
    step(40, DomainEvent::kNavFocusNext);
    EXPECT_EQ(window->getFocusedChild(), byIndex[2]);
    ui.destroyWindow(window);
}

// The main menu's focus, once on the greyed Save Game, never left it: stepping passes greyed
// and hidden widgets, from either direction.
TEST_F(Toolkit, FocusSteppingPassesGreyedAndHiddenWidgets) {
    Window* window = makeWindow();
    Widget* byIndex[4] = {};
    for (int index : {0, 1, 2, 3}) {
        auto* button = new PushButton("B" + std::to_string(index), window, false);
        button->_index = index;
        window->addChild(button);
        byIndex[index] = button;
    }
    window->addDomainEvent(40, DomainEvent::kNavFocusNext);
    window->addDomainEvent(41, DomainEvent::kNavFocusPrev);
    window->show();
    byIndex[1]->setSensitive(false, false);
    byIndex[2]->hide();
    NavigationInputEvent input(0, NavigationInputEvent::kDown);
    const auto step = [&](int id, int kind) { window->handleDomainEvent(DomainNavigationEvent(id, kind, &input)); };
    const struct {
        int id, kind, expected;
    } rows[] = {{40, DomainEvent::kNavFocusNext, 3}, {40, DomainEvent::kNavFocusNext, 0}, {41, DomainEvent::kNavFocusPrev, 3},
                {41, DomainEvent::kNavFocusPrev, 0}};
    ASSERT_EQ(window->getFocusedChild(), byIndex[0]);
    for (const auto& row : rows) {
        step(row.id, row.kind);
        EXPECT_EQ(window->getFocusedChild(), byIndex[row.expected]);
    }
    ui.destroyWindow(window);
}

// A screen whose layout names no navigation events answered only its own key bindings: the
// arrows and Tab changed nothing, so the stored choice was always taken. Unanswered, the
// focused window moves the focus (past greyed widgets, into frames, around the end) and
// Button A presses the focused widget once a press.
TEST_F(Toolkit, KeysTheLayoutLeavesMoveTheFocusAndPressTheFocusedWidget) {
    Window* window = makeWindow();
    auto* first = addButton(window, "First");
    first->_index = 0;
    window->removeChild(first);
    window->addChild(first);
    auto* greyed = new PushButton("Greyed", window, false);
    greyed->_index = 1;
    window->addChild(greyed);
    auto* frame = new Frame("Frame", window);
    frame->_index = 2;
    window->addChild(frame);
    auto* inner = new PushButton("Inner", frame, false);
    inner->_index = 0;
    inner->setTrigger(kTriggerActivate, 9);
    frame->addChild(inner);
    window->show();
    greyed->setSensitive(false, false);
    const auto navigate = [&](int direction, bool repeat = false) {
        NavigationInputEvent event(0, direction);
        event.repeat = repeat;
        RootWindow::getSingletonPtr()->handleInput(event, true);
    };
    ASSERT_EQ(window->getKeyFocus(), first);
    const struct {
        int direction;
        Widget* focused;
    } moves[] = {{NavigationInputEvent::kDown, inner}, {NavigationInputEvent::kRight, first},
                 {NavigationInputEvent::kUp, inner}, {NavigationInputEvent::kLeft, first}, {NavigationInputEvent::kDown, inner}};
    for (const auto& move : moves) {
        navigate(move.direction);
        EXPECT_EQ(window->getKeyFocus(), move.focused) << move.direction;
        EXPECT_FALSE(greyed->hasFocus());
    }
    EXPECT_FALSE(first->hasFocus()) << "one widget of the window holds the focus";
    navigate(NavigationInputEvent::kButtonA);
    navigate(NavigationInputEvent::kButtonA, true);  // the key held on
    EXPECT_EQ(subscriber.received, std::vector<int>{9}) << "pressed once";
    // The pointer moved off every widget: the window keeps its keys.
    pointer(0.9f, 0.1f, 0);
    navigate(NavigationInputEvent::kDown);
    EXPECT_NE(window->getKeyFocus(), nullptr);
    ui.destroyWindow(window);
}

// The race's results pages are shown after the time slip's button bar and made insensitive at
// once; the last of them kept the focus, so no key reached the slip until the pointer was used.
// A key finds the newest shown, sensitive window with widgets to step through and keys of its
// own, and a window that can take keys keeps them.
TEST_F(Toolkit, KeysGoToAShownSensitiveWindowWhenTheFocusedOneIsInsensitive) {
    Window* readouts = makeWindow("Readouts");  // sensitive, nothing to step through
    readouts->show();
    Window* bar = makeWindow("Bar");
    auto* next = new PushButton("Next", bar, false);
    next->_index = 0;
    next->setTrigger(kTriggerActivate, 5);
    bar->addChild(next);
    auto* replay = new PushButton("Replay", bar, false);
    replay->_index = 1;
    replay->setTrigger(kTriggerActivate, 6);
    bar->addChild(replay);
    bar->addBinding(1, 64, 11, 1);  // Escape
    bar->show();
    Window* tree = makeWindow("Tree");
    tree->show();
    tree->setSensitive(false, false);  // shown last, insensitive: it holds the focus
    ASSERT_TRUE(tree->hasFocus());
    const auto navigate = [&](int direction) {
        NavigationInputEvent event(0, direction);
        RootWindow::getSingletonPtr()->handleInput(event, true);
    };
    navigate(NavigationInputEvent::kDown);
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_EQ(bar->getKeyFocus(), replay);
    navigate(NavigationInputEvent::kButtonA);
    EXPECT_EQ(subscriber.received, std::vector<int>{6});
    // A replay shown over the bar and closed gave the focus back to the newest window shown,
    // the readouts, which have nothing to step through: the keys go back to the bar.
    readouts->focus();
    navigate(NavigationInputEvent::kUp);
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_EQ(bar->getKeyFocus(), next);
    // With no window to step through, a sensitive focused window keeps the keys.
    bar->hide();
    readouts->focus();
    navigate(NavigationInputEvent::kDown);
    EXPECT_TRUE(readouts->hasFocus());
    for (Window* window : {tree, bar, readouts})
        ui.destroyWindow(window);
}

// A message box over a screen its caller left sensitive: a click on the screen's button behind
// the box opened that button's screen, and the keys went on to the window the click focused. While
// the box is shown nothing under it is pressed or takes a key, even a window focused by its own
// call; a window made after the box, drawn over it, still takes input. With the pointer moved off
// the box's buttons, Return still presses the one focused last. Hidden, the box gives it all back.
TEST_F(Toolkit, AShownModalWindowTakesTheKeysAndClicksOfTheWindowsUnderIt) {
    Window* menu = makeWindow("Menu");
    PushButton* video = addButton(menu, "Video");  // raises 7 (activate) and 8 (armed)
    video->_index = 0;
    menu->addBinding(1, 64, 10, 1);  // Escape
    menu->show();
    Window* box = makeWindow("Box");
    box->setModal(true);
    const auto boxButton = [&](const char* name, int index, float left, int trigger) {
        auto* button = new PushButton(name, box, false);
        button->_index = index;
        button->setActiveRegion(ActiveRegion::box(left, 0.5f, left + 0.1f, 0.4f));
        button->setTrigger(kTriggerActivate, trigger);
        box->addChild(button);
        return button;
    };
    boxButton("No", 0, 0.3f, 20);
    PushButton* yes = boxButton("Yes", 1, 0.6f, 21);
    box->show();
    const auto navigate = [&](int direction) {
        NavigationInputEvent event(0, direction);
        RootWindow::getSingletonPtr()->handleInput(event, true);
    };
    const auto clickAt = [&](float x, float y) {
        for (int flags : {0, kPress, kRelease})
            pointer(x, y, flags);
    };
    clickAt(0.2f, 0.85f);  // the menu's button, behind the box
    EXPECT_TRUE(subscriber.received.empty()) << "nothing behind the box is pressed";
    EXPECT_FALSE(menu->hasFocus());
    menu->focus();  // as a screen under the box resetting its form does
    key(0, 1);      // Escape: the menu's binding
    EXPECT_TRUE(subscriber.received.empty()) << "nor does it take the keys";
    EXPECT_TRUE(box->hasFocus());
    // The pointer on Yes, then off every button: Return presses Yes, focused last.
    pointer(0.65f, 0.45f, 0);
    ASSERT_TRUE(yes->hasFocus());
    pointer(0.5f, 0.7f, 0);
    ASSERT_EQ(box->getKeyFocus(), nullptr);
    navigate(NavigationInputEvent::kButtonA);
    EXPECT_EQ(subscriber.received, std::vector<int>{21});
    // A window made after the box is drawn over it and takes its own clicks.
    Window* over = makeWindow("Over");
    addButton(over, "OverButton")->setTrigger(kTriggerActivate, 30);
    over->show();
    clickAt(0.2f, 0.85f);
    EXPECT_EQ(subscriber.received, (std::vector<int>{21, 8, 30}));
    over->hide();
    box->hide();
    subscriber.received.clear();
    clickAt(0.2f, 0.85f);
    EXPECT_EQ(subscriber.received, (std::vector<int>{8, 7})) << "the box hidden, the menu is pressed again";
    key(0, 1);
    EXPECT_EQ(subscriber.received, (std::vector<int>{8, 7, 10}));
    for (Window* window : {over, box, menu})
        ui.destroyWindow(window);
}

// The results' bar shown over a car the player still drives: the arrows and A are the car's
// steering and gears, and they moved the bar's focus and pressed its buttons. Off the navigation
// keys the bar takes none of them, while a click and its key bindings (Escape) still reach it;
// given the keys back, they step and press again.
TEST_F(Toolkit, AWindowOffTheNavigationKeysStillTakesClicksAndBindings) {
    Window* bar = makeWindow("Bar");
    auto* next = new PushButton("Next", bar, false);
    next->_index = 0;
    next->setActiveRegion(ActiveRegion::box(0.1f, 0.9f, 0.3f, 0.8f));
    next->setTrigger(kTriggerActivate, 7);
    bar->addChild(next);
    bar->addBinding(1, 64, 10, 1);  // Escape
    bar->show();
    bar->focus();
    const auto navigate = [&](int direction) {
        NavigationInputEvent event(0, direction);
        RootWindow::getSingletonPtr()->handleInput(event, true);
    };
    bar->setNavigationKeys(false);
    Widget* focused = bar->getKeyFocus();
    for (int direction : {NavigationInputEvent::kDown, NavigationInputEvent::kRight, NavigationInputEvent::kButtonA})
        navigate(direction);
    EXPECT_EQ(bar->getKeyFocus(), focused) << "no key moved the focus";
    EXPECT_TRUE(subscriber.received.empty()) << "nor pressed a button";
    key(0, 1);
    EXPECT_EQ(subscriber.received, std::vector<int>{10}) << "its Escape binding answers";
    for (int flags : {0, kPress, kRelease})
        pointer(0.2f, 0.85f, flags);
    EXPECT_EQ(subscriber.received, (std::vector<int>{10, 7})) << "a click presses";
    bar->setNavigationKeys(true);
    subscriber.received.clear();
    navigate(NavigationInputEvent::kDown);
    navigate(NavigationInputEvent::kButtonA);
    EXPECT_EQ(subscriber.received, std::vector<int>{7}) << "the keys press again";
    ui.destroyWindow(bar);
}

// Removing the focused child used to leave the container pointing at it.
TEST_F(Toolkit, RemovedFocusedChildIsForgotten) {
    Window* window = makeWindow();
    PushButton* button = addButton(window);
    window->show();
    pointer(0.2f, 0.85f, 0);
    ASSERT_EQ(window->getFocusedChild(), button);
    EXPECT_TRUE(window->deleteChild(button));
    EXPECT_EQ(window->getFocusedChild(), nullptr);
    pointer(0.2f, 0.85f, kPress);  // reaches no deleted widget
    EXPECT_FALSE(window->deleteChild(button));
    ui.destroyWindow(window);
}

// A controller that destroys the screen while it handles the first of two triggers raised by one
// input event used to make the window read freed trigger events.
TEST_F(Toolkit, WindowDestroyedDuringItsTriggerDispatchIsNotTouchedAgain) {
    Window* window = makeWindow();
    addButton(window);
    window->show();
    pointer(0.2f, 0.85f, 0);
    pointer(0.2f, 0.85f, kPress);
    subscriber.onEvent = [&](TriggerEvent& event) {
        if (event._id == 7 && window != nullptr) {
            ui.destroyWindow(window);
            window = nullptr;
        }
    };
    auto* second = makeWindow("Second");
    second->show();
    pointer(0.2f, 0.85f, kRelease);  // activate (7) destroys the first window
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(subscriber.received.back(), 7);
    ui.destroyWindow(second);
}

TEST_F(Toolkit, KeyBindingOfTheFocusedWidgetRaisesItsTrigger) {
    Window* window = makeWindow();
    PushButton* button = addButton(window);
    button->addBinding(1, 64, 10, 1);  // Escape down
    window->show();
    key(0, 1);
    EXPECT_TRUE(subscriber.received.empty()) << "bindings answer only while focused";
    pointer(0.2f, 0.85f, 0);
    key(0, 1);
    EXPECT_EQ(subscriber.received, (std::vector<int>{10}));
    key(0, -1);  // Escape up: another value
    EXPECT_EQ(subscriber.received, (std::vector<int>{10}));
    ui.destroyWindow(window);
}

TEST(KeyCharacterMap, KeysCarryTheirClassCodeAndShiftedCharacter) {
    KeyCharacterMap map;
    struct Case {
        int key;
        bool shift;
        char character;
        int keyClass;
        int code;
    };
    const Case cases[] = {
        {13, false, 'c', 1, 2}, {13, true, 'C', 1, 2},  {68, false, '*', 1, 2},  {0, false, 0, 64, 1},
        {61, false, 0, 2, 0},   {82, false, 0, 2, 0},   {49, false, ' ', 8192, 0}, {1, true, '!', 1, 26},
        {10, false, '0', 1, 35}, {93, false, 0, 0, 0},  {104, false, 0, 4096, 10}, {36, false, 'z', 1, 25},
    };
    for (const Case& c : cases) {
        map.setKeyState(KeyCharacterMap::kRightShift, c.shift ? 1 : 0);
        KeyboardInputEvent event(0);
        event.keyIndex = c.key;
        event.value = 1;
        map.decorate(event);
        EXPECT_EQ(event.character, c.character) << c.key;
        EXPECT_EQ(event.keyGroup, c.keyClass) << c.key;
        EXPECT_EQ(event.keyCode, c.code) << c.key;
    }
}

TEST_F(Toolkit, PointerClampsRelativeMotionAndMarksDrags) {
    Pointer* mouse = RootWindow::getSingletonPtr()->getPointer();
    RootWindow::getSingletonPtr()->showPointer();
    mouse->setPosition(QmPoint2D(0.2f, 0.5f));
    PointerInputEvent left(0);
    left.dx = -0.5f;
    left.flags = PointerInputEvent::kMotion;
    mouse->handleInput(left, true);
    EXPECT_FLOAT_EQ(mouse->getPosition().x, 0.001f);
    EXPECT_TRUE(left.flags & PointerInputEvent::kPosition);
    EXPECT_FALSE(left.flags & PointerInputEvent::kDragX) << "no button held";
    PointerInputEvent press(0);
    press.flags = PointerInputEvent::kLeftPressed;
    mouse->handleInput(press, true);
    PointerInputEvent up(0);
    up.dy = 0.7f;
    up.flags = PointerInputEvent::kMotion;
    mouse->handleInput(up, true);
    EXPECT_FLOAT_EQ(mouse->getPosition().y, 0.999f);
    EXPECT_TRUE(up.flags & PointerInputEvent::kDragX);
    EXPECT_FLOAT_EQ(up.dragDy, 0.7f);
    PointerInputEvent absolute(0);
    absolute.x = 1.2f;
    absolute.y = -0.1f;
    absolute.flags = PointerInputEvent::kPosition;
    mouse->handleInput(absolute, true);
    EXPECT_FLOAT_EQ(mouse->getPosition().x, 1.2f) << "absolute positions are taken unchanged";
}

TEST_F(Toolkit, PointerShowsAndHidesByCount) {
    RootWindow* root = RootWindow::getSingletonPtr();
    root->hidePointer();
    root->showPointer();
    EXPECT_FALSE(root->isPointerVisible()) << "one show after an unbalanced hide leaves it hidden";
    root->showPointer();
    EXPECT_TRUE(root->isPointerVisible());
}

// Equal bounds used to divide by zero; the fill stays empty instead. So it does for a value that
// is not a number (a slip meter fed by a tire that is failing), whose percentage was an undefined
// conversion to an integer, and for bounds without a proportion.
TEST_F(Toolkit, ProgressBarWithEqualBoundsShowsAnEmptyFill) {
    ProgressBar bar("P", RootWindow::getSingletonPtr());
    bar.setActiveRegion(ActiveRegion::box(0.2f, 0.6f, 0.6f, 0.5f));
    bar.show();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        float maximum, minimum, value;
        float edge;
        int percent;
    };
    const Case cases[] = {{1.0f, 0.0f, 0.999f, 0.5996f, 99}, {1.0f, 0.0f, -3.0f, 0.2f, 0}, {1.0f, 0.0f, 7.0f, 0.6f, 100},
                          {2.0f, 2.0f, 2.0f, 0.2f, 0},       {10.0f, 0.0f, 5.0f, 0.4f, 50},
                          {1.0f, 0.0f, kNaN, 0.2f, 0},       {1.0f, 0.0f, kInfinity, 0.6f, 100},
                          {1.0f, 0.0f, -kInfinity, 0.2f, 0}, {kInfinity, 0.0f, 5.0f, 0.2f, 0}};
    for (const Case& c : cases) {
        bar.setRange(c.maximum, c.minimum);
        bar.setProgress(c.value);
        EXPECT_NEAR(bar.getFillEdge(), c.edge, 1e-4f) << c.value;
        EXPECT_EQ(bar.getPercent(), c.percent) << c.value;
    }
}

namespace {

// The edge the drawing gets last, in window units; NaN when it got none.
float lastFillEdge(const RecordingImplFactory& factory, const std::string& bar) {
    float edge = std::numeric_limits<float>::quiet_NaN();
    for (const std::string& entry : factory.of(bar))
        if (entry.rfind("setFillEdge ", 0) == 0)
            edge = std::stof(entry.substr(12));
    return edge;
}

} // namespace

// A bar's value comes before its box when a layout builds it (its constructor sets the lower
// bound): the fill used to keep the edge of that moment, the window's left border, and was drawn
// from there to the bar, outside its frame. The fill keeps its proportion of whatever box the
// bar has when shown, placed later or moved.
TEST_F(Toolkit, ProgressBarFillsWithinTheBoxItHasWhenShownAndWhenMoved) {
    Window* window = makeWindow();
    enum When { kNever, kBeforeTheBox, kAfterTheBox };  // the value set, besides the constructor's
    struct Case {
        const char* name;
        When when;
        float value;
        float edge;  // expected, in the box (0.2, 0.6)
    };
    const Case cases[] = {{"AsBuilt", kNever, 0.0f, 0.2f},
                          {"QuarterBefore", kBeforeTheBox, 0.25f, 0.3f},
                          {"HalfAfter", kAfterTheBox, 0.5f, 0.4f}};
    for (const Case& c : cases) {
        auto* bar = new ProgressBar(c.name, window);
        window->addChild(bar);
        if (c.when == kBeforeTheBox)
            bar->setProgress(c.value);
        bar->setActiveRegion(ActiveRegion::box(0.2f, 0.18f, 0.6f, 0.14f));
        if (c.when == kAfterTheBox)
            bar->setProgress(c.value);
        factory.log.clear();
        bar->show();
        EXPECT_NEAR(lastFillEdge(factory, c.name), c.edge, 1e-5f) << c.name << " shown";
        EXPECT_NEAR(bar->getFillEdge(), c.edge, 1e-5f) << c.name;
        bar->moveBy(0.1f, -0.05f);
        EXPECT_NEAR(lastFillEdge(factory, c.name), c.edge + 0.1f, 1e-5f) << c.name << " moved";
        bar->setActiveRegion(ActiveRegion::box(0.0f, 0.5f, 0.8f, 0.4f));
        EXPECT_NEAR(lastFillEdge(factory, c.name), c.value * 0.8f, 1e-5f) << c.name << " placed again";
    }
    ui.destroyWindow(window);
}

TEST_F(Toolkit, RootWindowGivesWindowsPixelSizesAndKeepsTheirOrder) {
    RootWindow* root = RootWindow::getSingletonPtr();
    root->setScreenSize(800, 600);
    Window* whole = ui.createWindowAt("A", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
    Window* part = ui.createWindowAt("B", QmPoint2D(0.25f, 0.75f), QmPoint2D(0.5f, 0.5f));
    Window* last = ui.createWindowAt("C", QmPoint2D(0.1f, 0.9f), QmPoint2D(0.6f, 0.4f));
    EXPECT_EQ(whole->getPixelWidth(), 800);
    EXPECT_EQ(whole->getPixelHeight(), 600);
    EXPECT_EQ(part->getPixelWidth(), 200);
    EXPECT_EQ(part->getPixelHeight(), 150);
    const ActiveRegion& region = last->getActiveRegion();
    EXPECT_EQ((std::vector<float>{region.left, region.top, region.right, region.bottom}),
              (std::vector<float>{0.0f, 1.0f, 1.0f, 0.0f}));
    ui.destroyWindow(part);
    EXPECT_EQ(root->getWindows(), (std::vector<Window*>{whole, last}));
    whole->show();
    last->show();
    EXPECT_EQ(root->getFocusedWindow(), last);
    EXPECT_FALSE(whole->hasFocus());
    ui.destroyWindow(whole);
    ui.destroyWindow(last);
}

// A dialog closing used to leave no window with the focus, so the screen below it no longer
// answered its key bindings.
TEST_F(Toolkit, HidingTheFrontWindowGivesTheFocusBackToTheOneBelow) {
    Window* below = makeWindow("Below");
    below->addBinding(1, 64, 10, 1);  // Escape down
    below->show();
    Window* dialog = makeWindow("Dialog");
    dialog->show();
    EXPECT_FALSE(below->hasFocus());
    dialog->hide();
    EXPECT_TRUE(below->hasFocus());
    EXPECT_EQ(RootWindow::getSingletonPtr()->getFocusedWindow(), below);
    key(0, 1);
    EXPECT_EQ(subscriber.received, (std::vector<int>{10}));
    ui.destroyWindow(dialog);
    ui.destroyWindow(below);
}

TEST_F(Toolkit, DebugTextsLastOneTickAndTheirLinesAreReused) {
    RootWindow* root = RootWindow::getSingletonPtr();
    for (int i = 0; i < 3; ++i)
        drawDebugText(QmPoint2D(0.1f, 0.1f * float(i)), "text " + std::to_string(i));
    EXPECT_EQ(root->getDebugTextCount(), 3u);
    root->update();
    EXPECT_EQ(root->getDebugTextCount(), 0u);
    EXPECT_EQ(root->getFreeDebugTextCount(), 3u);
    drawDebugText(QmPoint2D(0.0f, 0.0f), "again");
    EXPECT_EQ(root->getFreeDebugTextCount(), 2u);
}

TEST_F(Toolkit, FrameTitleTakesTheTopQuarterInsetByTheBorder) {
    Frame frame("F", RootWindow::getSingletonPtr());
    frame.setBorderWidth(0.02f);
    frame.setActiveRegion(ActiveRegion::box(0.1f, 0.8f, 0.5f, 0.4f));
    frame.setTitleText("Title");
    const ActiveRegion& r = frame.getTitle()->getActiveRegion();
    EXPECT_FLOAT_EQ(r.left, 0.12f);
    EXPECT_FLOAT_EQ(r.right, 0.48f);
    EXPECT_FLOAT_EQ(r.top, 0.8f);
    EXPECT_FLOAT_EQ(r.bottom, 0.7f);
    frame.setDragable(true);
    frame.setDragable(true);
    EXPECT_EQ(frame.getPointerMask(), 0x40u | 0xC00u | 0x1u | 0x2u);
    frame.setDragable(false);
    EXPECT_EQ(frame.getPointerMask(), 0u);
}

TEST(UISubsystemChecks, UnknownFactoryTypeIsRefusedBeforeAnythingIsMade) {
    try {
        UISubsystem ui(1);
        FAIL() << "no error";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "VykUi::UISubsystem::UISubsystem() -- Error:  Unknown Widget Implementation Factory type");
    }
    EXPECT_EQ(UISubsystem::getInstanceOrNull(), nullptr);
    EXPECT_EQ(RootWindow::getInstanceOrNull(), nullptr);
    EXPECT_EQ(WidgetImplFactory::getSingletonPtr(), nullptr);
}

// The widget region: the box counts its edges, the polygon decides when in use, the empty region
// grows to exactly its first point, normalize puts reversed edges right, and translate leaves a
// polygon that is not in use where it was.
TEST(ActiveRegion, HitTestGrowthOrderAndMoves) {
    const ActiveRegion box = ActiveRegion::box(0.1f, 0.9f, 0.3f, 0.7f);
    EXPECT_TRUE(box.contains(QmPoint2D(0.1f, 0.7f)));
    EXPECT_TRUE(box.contains(QmPoint2D(0.3f, 0.9f)));
    EXPECT_FALSE(box.contains(QmPoint2D(0.31f, 0.8f)));

    ActiveRegion triangle = ActiveRegion::box(0.0f, 1.0f, 1.0f, 0.0f);
    triangle.isPolygon = true;
    triangle.points = {QmPoint2D(0.0f, 0.0f), QmPoint2D(1.0f, 0.0f), QmPoint2D(0.0f, 1.0f)};
    EXPECT_TRUE(triangle.contains(QmPoint2D(0.2f, 0.2f)));
    EXPECT_FALSE(triangle.contains(QmPoint2D(0.6f, 0.6f))) << "inside the box, outside the triangle";
    ActiveRegion noPoints = triangle;
    noPoints.points.clear();
    EXPECT_FALSE(noPoints.contains(QmPoint2D(0.2f, 0.2f))) << "a polygon without points holds nothing";

    ActiveRegion grown = ActiveRegion::empty();
    EXPECT_FALSE(grown.contains(QmPoint2D(0.0f, 0.0f)));
    grown.extend(QmPoint2D(0.4f, 0.6f));
    EXPECT_EQ(std::vector<float>({grown.left, grown.top, grown.right, grown.bottom}), std::vector<float>({0.4f, 0.6f, 0.4f, 0.6f}));
    grown.extend(QmPoint2D(0.2f, 0.8f));
    grown.extend(QmPoint2D(0.5f, 0.7f));
    EXPECT_EQ(std::vector<float>({grown.left, grown.top, grown.right, grown.bottom}), std::vector<float>({0.2f, 0.8f, 0.5f, 0.6f}));
    EXPECT_EQ(ActiveRegion::empty().left, std::numeric_limits<float>::max()) << "the shared empty region stays empty";

    ActiveRegion reversed = ActiveRegion::box(0.3f, 0.7f, 0.1f, 0.9f);
    reversed.normalize();
    EXPECT_EQ(std::vector<float>({reversed.left, reversed.top, reversed.right, reversed.bottom}),
              std::vector<float>({0.1f, 0.9f, 0.3f, 0.7f}));

    ActiveRegion unused = triangle;
    unused.isPolygon = false;
    unused.translate(0.5f, -0.25f);
    EXPECT_EQ(unused.points[1].x, 1.0f) << "a polygon not in use keeps its points";
    EXPECT_EQ(unused.left, 0.5f);
    EXPECT_EQ(unused.bottom, -0.25f);
    triangle.translate(0.5f, -0.25f);
    EXPECT_EQ(triangle.points[1].x, 1.5f);
    EXPECT_EQ(triangle.points[2].y, 0.75f);
}

// The main menu makes its screen sensitive each time it opens or a screen above it closes; the
// focused button came back drawn plain, so a player saw no focus though Return pressed it.
TEST_F(Toolkit, AScreenMadeSensitiveAgainDrawsItsFocusedWidgetFocused) {
    Window* window = makeWindow();
    PushButton* buttons[2] = {};
    for (int index : {0, 1}) {
        buttons[index] = new PushButton("B" + std::to_string(index), window, false);
        buttons[index]->_index = index;
        window->addChild(buttons[index]);
    }
    window->show();
    ASSERT_TRUE(buttons[0]->hasFocus());
    for (bool sensitive : {true, false, true}) {
        window->setSensitive(sensitive, false);
        EXPECT_EQ(buttons[0]->getState(), sensitive ? kFocused : kInsensitive) << sensitive;
        EXPECT_EQ(buttons[1]->getState(), sensitive ? kNormal : kInsensitive) << sensitive;
    }
    ui.destroyWindow(window);
}

// A player on keys alone could not tune: Left and Right moved the focus off the tuning hub's
// sliders. On a focused scroll bar they step it one item, on a focused slider a twentieth of its
// range, each raising its move trigger with the new value; Up and Down still move the focus.
TEST_F(Toolkit, LeftAndRightStepTheFocusedSliderOrScrollBarAndUpAndDownMoveOn) {
    Window* window = makeWindow();
    auto* bar = new ScrollBar("Bar", window, true);
    bar->setActiveRegion(ActiveRegion::box(0.1f, 0.9f, 0.15f, 0.5f));
    bar->setItemCount(9);
    bar->setVisibleItemCount(1);
    bar->setTrigger(kTriggerActivate, 21);
    bar->_index = 0;
    window->addChild(bar);
    auto* slider = new Slider("Style", window);
    slider->setActiveRegion(ActiveRegion::box(0.3f, 0.6f, 0.9f, 0.5f));
    slider->setRange(100.0f, 0.0f);
    slider->setTrigger(kTriggerActivate, 22);
    slider->_index = 1;
    window->addChild(slider);
    window->show();
    bar->setValue(4.0f);
    slider->setValue(50.0f);
    const auto navigate = [](int direction) {
        NavigationInputEvent event(0, direction);
        RootWindow::getSingletonPtr()->handleInput(event, true);
    };
    const struct {
        int direction;
        Widget* focused;
        float barValue, sliderValue;
        int raised;  // trigger id, 0 for none
    } steps[] = {
        {NavigationInputEvent::kRight, bar, 5.0f, 50.0f, 21}, {NavigationInputEvent::kLeft, bar, 4.0f, 50.0f, 21},
        {NavigationInputEvent::kDown, slider, 4.0f, 50.0f, 0}, {NavigationInputEvent::kRight, slider, 4.0f, 55.0f, 22},
        {NavigationInputEvent::kLeft, slider, 4.0f, 50.0f, 22}, {NavigationInputEvent::kUp, bar, 4.0f, 50.0f, 0},
    };
    ASSERT_EQ(window->getKeyFocus(), bar);
    for (const auto& step : steps) {
        subscriber.received.clear();
        navigate(step.direction);
        EXPECT_EQ(window->getKeyFocus(), step.focused) << step.direction;
        EXPECT_FLOAT_EQ(bar->getValue(), step.barValue) << step.direction;
        EXPECT_FLOAT_EQ(slider->getValue(), step.sliderValue) << step.direction;
        EXPECT_EQ(subscriber.received, step.raised == 0 ? std::vector<int>{} : std::vector<int>{step.raised}) << step.direction;
    }
    ui.destroyWindow(window);
}
