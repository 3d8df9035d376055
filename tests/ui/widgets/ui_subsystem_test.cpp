/*
 * Checks that the UI subsystem and its root window come and go together, one pair at a time, and
 * that containers and destroyWindow delete the widgets handed to them. The errors tested here are
 * thrown as std::string, so the cases compare whole messages. The singletons are process-wide: a
 * case that left its subsystem alive would make the next construction throw, so each one ends with
 * deleteSingleton or a local object leaving scope.
 */
#include "ui/widgets/container.h"
#include "core/events/domain_value_event.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using VykUi::RootWindow;
using VykUi::UISubsystem;

namespace {

// Catches std::string alone; an exception of another type passes through and fails the test. The
// fallback text makes a missing throw show up as a mismatch.
template <class Call>
std::string thrownText(Call call) {
    try {
        call();
    } catch (const std::string& text) {
        return text;
    }
    return "(nothing thrown)";
}

} // namespace

TEST(UISubsystem, OneAtATimeWithItsRootWindow) {
    EXPECT_EQ(thrownText([] { UISubsystem::getSingletonPtr(); }),
              "VykUi::UISubsystem::getSingletonPtr() -- Error: UISubsystem does not exist");
    EXPECT_EQ(thrownText([] { RootWindow::getSingletonPtr(); }),
              "VykUi::RootWindow::getSingletonPtr() -- Error: No Root Window exists!");

    UISubsystem* ui = UISubsystem::createSingleton(0);
    EXPECT_EQ(UISubsystem::getSingletonPtr(), ui);
    EXPECT_TRUE(RootWindow::getSingletonPtr()->isVisible());
    EXPECT_EQ(thrownText([] { UISubsystem second; }),
              "VykUi::UISubsystem::UISubsystem() -- Error: Singleton already exists");
    // The refused second object must not have replaced or cleared the registered one.
    EXPECT_EQ(UISubsystem::getSingletonPtr(), ui);

    EXPECT_EQ(ui->buildScreen("Data\\Screens\\MainMenu.sdf", nullptr), nullptr);  // no layouts yet
    UISubsystem::deleteSingleton();
    UISubsystem::deleteSingleton();  // nothing left: nothing happens
    EXPECT_EQ(thrownText([] { RootWindow::getSingletonPtr(); }),
              "VykUi::RootWindow::getSingletonPtr() -- Error: No Root Window exists!");
}

TEST(RootWindow, ShowsAndHidesThePointer) {
    // Constructing a local object registers it as the singleton and creates the root window too.
    UISubsystem ui;
    RootWindow* root = RootWindow::getSingletonPtr();
    EXPECT_FALSE(root->isPointerVisible());
    root->showPointer();
    EXPECT_TRUE(root->isPointerVisible());
    root->hidePointer();
    EXPECT_FALSE(root->isPointerVisible());
    EXPECT_EQ(thrownText([] { RootWindow::createSingleton(640, 480); }),
              "VykUi::RootWindow::RootWindow() -- Error: Root Window already exists!");
}

namespace {
// Reports through references, so the counts stay readable after the widget is deleted; the
// counters must outlive it.
struct Counting : VykUi::Widget {
    Counting(int& events, int& deaths) : Widget("counting", nullptr), _events(events), _deaths(deaths) {}
    ~Counting() override { ++_deaths; }
    void handleDomainEvent(const VykUi::DomainEvent&) override { ++_events; }
    int& _events;
    int& _deaths;
};
} // namespace

TEST(Container, OwnsItsChildrenAndPassesDomainEventsDown) {
    int events = 0, deaths = 0;
    {
        // The inner block ends the frame's life before deaths is read.
        VykUi::Container frame("frame", nullptr);
        frame.addChild(new Counting(events, deaths));
        frame.addChild(new Counting(events, deaths));
        frame.addChild(nullptr);
        // Three calls, two children: the null one is not stored.
        EXPECT_EQ(frame.getChildren().size(), 2u);
        frame.handleDomainEvent(VykUi::DomainValueEvent(1, 0.5f));
        EXPECT_EQ(events, 2);
    }
    EXPECT_EQ(deaths, 2);
}

// The size was read once at creation, so after a mode change the pointer and new windows
// still measured the old screen.
TEST(UISubsystem, ScreenSizeFollowsAResolutionChange) {
    UISubsystem ui;
    ui.onResolutionChanging();
    ui.onResolutionChanged(1024, 768, 32);
    EXPECT_EQ(ui.getScreenWidth(), 1024);
    EXPECT_EQ(ui.getScreenHeight(), 768);
    EXPECT_EQ(RootWindow::getSingletonPtr()->getScreenWidth(), 1024);
    EXPECT_EQ(RootWindow::getSingletonPtr()->getScreenHeight(), 768);
    ui.onResolutionChanging();
    ui.onResolutionChanged(0, 0, 0);  // a size the device did not report leaves the last one
    EXPECT_EQ(ui.getScreenWidth(), 1024);
}

TEST(UISubsystem, DestroyWindowHidesAndDeletesAnyScreen) {
    UISubsystem ui;
    int events = 0, deaths = 0;
    auto* screen = new Counting(events, deaths);
    screen->show();
    ui.destroyWindow(screen);
    ui.destroyWindow(nullptr);
    // One death from two calls: the null call adds nothing. The screen pointer dangles by now, so
    // only the counter is read.
    EXPECT_EQ(deaths, 1);
}
