/*
 * Checks how use cases share one stack and how each keeps its screens. Starting a use case pushes
 * it, stopping pops the top and resumes the one below, and an update first clears done use cases
 * and then ticks the top. Screens are built through the UI subsystem and kept by id, with a
 * separate list of shown ones whose last entry is the front screen. The logging use cases and the
 * test UI record each call, so most tests compare whole logs and thereby catch extra calls and
 * wrong order too.
 */
#include "core/error.h"
#include "core/events/domain_string_event.h"
#include "core/events/trigger_event.h"
#include "use_case_fixture.h"

using VykApplication::UseCase;
using VykApplication::UseCaseSubsystem;
using Log = std::vector<std::string>;

TEST_F(UseCaseTest, StartPushesEvenWhenOnTheStackAlready) {
    LoggingUseCase* menu = make("menu");
    menu->start();
    menu->start();
    // The stack may hold the same use case twice, and onStart runs for each push.
    EXPECT_EQ(subsystem->getStackSize(), 2u);
    EXPECT_EQ(log, (Log{"start menu", "start menu"}));
    EXPECT_TRUE(menu->isActive());
}

TEST_F(UseCaseTest, StopPopsWhateverIsOnTop) {
    LoggingUseCase* menu = make("menu");
    LoggingUseCase* dialog = make("dialog");
    menu->start();
    dialog->start();
    log.clear();
    // Stopping a use case that is not on top writes a warning to stderr, which is captured here so
    // the text can be checked.
    testing::internal::CaptureStderr();
    menu->stop();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"menu\" stopped while \"dialog\" is on top"),
              std::string::npos);
    // onStop runs on the use case that was asked to stop, yet the entry popped is the dialog. The
    // stack goes from menu, dialog to menu alone, so menu is resumed straight after its own stop.
    EXPECT_EQ(log, (Log{"stop menu", "resume menu after dialog"}));
    EXPECT_EQ(subsystem->top(), menu);  // the stopped one keeps its place
    EXPECT_TRUE(menu->isStopped());
    EXPECT_FALSE(dialog->isStopped());
}

TEST_F(UseCaseTest, StopUntilStopsEverythingAboveTheTarget) {
    LoggingUseCase* a = make("a");
    LoggingUseCase* b = make("b");
    LoggingUseCase* c = make("c");
    for (UseCase* u : {static_cast<UseCase*>(a), static_cast<UseCase*>(b), static_cast<UseCase*>(c)})
        u->start();
    log.clear();
    UseCase::stopUntil(a);
    // Each use case stopped on the way resumes the one below it, so b is resumed just before it is
    // stopped itself. The target is resumed but not stopped.
    EXPECT_EQ(log, (Log{"stop c", "resume b after c", "stop b", "resume a after b"}));
    EXPECT_EQ(subsystem->top(), a);
    EXPECT_FALSE(a->isStopped());

    LoggingUseCase* stranger = make("stranger");
    UseCase::stopUntil(stranger);  // not on the stack: everything goes
    EXPECT_EQ(subsystem->top(), nullptr);
    EXPECT_TRUE(a->isStopped());
}

TEST_F(UseCaseTest, UpdateTicksTheTopAndPopsDoneOnesInTheSameUpdate) {
    LoggingUseCase* menu = make("menu");
    LoggingUseCase* loading = make("loading");
    LoggingUseCase* more = make("more");
    menu->start();
    loading->start();
    more->start();
    // Both upper use cases are done before the update. It pops more, resumes loading, finds that
    // done too and pops it, then ticks menu, so loading is resumed but never ticked.
    loading->setDone(true);
    more->setDone(true);
    log.clear();
    subsystem->update(false);
    EXPECT_EQ(log, (Log{"stop more", "resume loading after more", "stop loading",
                        "resume menu after loading", "tick menu"}));
    log.clear();
    subsystem->update(true);  // skip: nothing ticks
    EXPECT_TRUE(log.empty());
}

TEST_F(UseCaseTest, EmptyStackUpdatesNothing) {
    make("idle");
    subsystem->update(false);
    EXPECT_TRUE(log.empty());
    // Popping an empty stack gives null instead of throwing.
    EXPECT_EQ(subsystem->pop(), nullptr);
}

TEST_F(UseCaseTest, SubsystemDeletesUseCasesLastRegisteredFirst) {
    make("first");
    make("second");
    make("third");
    // Destroys the subsystem early so that the log can be read; the fixture's own clean-up then
    // finds an empty pointer.
    subsystem.reset();
    EXPECT_EQ(log, (Log{"delete third", "delete second", "delete first"}));
    try {
        // The accessor throws when there is no subsystem, so callers do not get a null pointer to
        // test.
        UseCaseSubsystem::getSingletonPtr();
        FAIL() << "no subsystem";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(e.getMessage(), "UseCaseSubsystem singleton does not exist!");
        EXPECT_EQ(e.getClassName(), "UseCaseSubsystem");
        EXPECT_EQ(e.getMethodName(), "getSingletonPtr");
    }
}

TEST_F(UseCaseTest, EventNamesMapToIdsAndUnknownNamesToZero) {
    LoggingUseCase* menu = make("menu");
    menu->registerTriggerEvent("BACK", 3);
    menu->registerTriggerEvent("BACK", 4);  // replaces
    menu->registerDomainEvent("SET_TRACK_NAME", 7);
    EXPECT_EQ(menu->getTriggerEventId("BACK"), 4);
    EXPECT_EQ(menu->getTriggerEventId("back"), 0);  // case-sensitive
    // Trigger and domain names are kept apart, so a name registered as a domain event is unknown
    // here. As 0 means unknown, an event registered under 0 could not be told from a missing one.
    EXPECT_EQ(menu->getTriggerEventId("SET_TRACK_NAME"), 0);
    EXPECT_EQ(menu->getDomainEventId("SET_TRACK_NAME"), 7);
}

TEST_F(UseCaseTest, TriggerEventIsCurrentOnlyWhileHandled) {
    LoggingUseCase* menu = make("menu");
    VykUi::TriggerEvent event(5);
    menu->onTriggerEvent(event);
    // The suffix "with event" is logged only if the current event was set when handleEvent ran;
    // afterwards it is null again.
    EXPECT_EQ(log, (Log{"event 5 with event"}));
    EXPECT_EQ(menu->getCurrentTriggerEvent(), nullptr);
}

TEST_F(UseCaseTest, ShowAndHideKeepTheShownList) {
    LoggingUseCase* menu = make("menu");
    menu->showScreen(UseCase::kFrontScreen);  // no screens: nothing
    VykUi::Widget* main = menu->addScreen(0, "main");
    VykUi::Widget* help = menu->addScreen(1, "help");
    EXPECT_EQ(ui.lastSubscriber, menu);
    EXPECT_EQ(menu->getScreen(UseCase::kFrontScreen), nullptr);
    // kFrontScreen is looked up in the shown list, not among the screens added, so it finds
    // nothing until a screen has been shown by its id.
    menu->showScreen(UseCase::kFrontScreen);  // empty shown list: nothing
    EXPECT_FALSE(main->isVisible());

    menu->showScreen(0);
    menu->showScreen(1);
    // The shown list is main, help. If showing main again moved it to the end, main and not help
    // would be the front screen.
    menu->showScreen(0);  // visible already: the list is unchanged
    EXPECT_EQ(menu->getScreen(UseCase::kFrontScreen), help);
    menu->hideScreen(UseCase::kFrontScreen);
    EXPECT_FALSE(help->isVisible());
    // With help gone from the end of the list, the screen shown before it becomes the front one.
    EXPECT_EQ(menu->getScreen(UseCase::kFrontScreen), main);
    menu->hideAllScreens();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(menu->getScreen(UseCase::kFrontScreen), nullptr);
    EXPECT_EQ(menu->getScreen(5), nullptr);
}

TEST_F(UseCaseTest, AddScreenUnderAnIdInUseDestroysTheEarlierScreen) {
    LoggingUseCase* menu = make("menu");
    menu->addScreen(0, "old");
    menu->showScreen(0);
    VykUi::Widget* replacement = menu->addScreen(0, "new");
    EXPECT_EQ(ui.destroyed, (Log{"old"}));
    EXPECT_EQ(menu->getScreen(0), replacement);
    EXPECT_EQ(menu->getScreen(UseCase::kFrontScreen), nullptr);  // the old one left the shown list

    // The failed build still replaces what was there: "new" is destroyed and the id now holds
    // null. removeAllScreens later hands that null to destroyWindow, which the test UI records as
    // "(null)".
    EXPECT_EQ(menu->addScreen(0, "missing"), nullptr);  // a layout that cannot be found
    EXPECT_EQ(menu->getScreen(0), nullptr);
    menu->showScreen(0);  // does nothing on a null screen
    menu->removeAllScreens();
    EXPECT_EQ(ui.destroyed, (Log{"old", "new", "(null)"}));
}

TEST_F(UseCaseTest, DomainEventsReachTheChosenScreen) {
    LoggingUseCase* menu = make("menu");
    auto* main = static_cast<TestScreen*>(menu->addScreen(0, "main"));
    menu->sendDomainEvent(0, VykUi::DomainStringEvent(9, "text"));
    menu->sendDomainEvent(3, VykUi::DomainStringEvent(9, "nowhere"));
    // The test screen writes the event's kind and then its id, so "4/9" is a string event with id
    // 9. The event for id 3, where no screen was added, is dropped.
    EXPECT_EQ(main->domainEvents, (Log{"4/9"}));
    // Only the count is compared, because the widget keeps the address of an event that was a
    // temporary and is gone by now.
    EXPECT_EQ(main->first->received.size(), 1u);  // the container passed it on
}

TEST_F(UseCaseTest, SuspendThenResumeRestoresVisibleScreensAndHiddenWidgets) {
    LoggingUseCase* hud = make("hud");
    auto* shown = static_cast<TestScreen*>(hud->addScreen(0, "shown"));
    auto* hidden = static_cast<TestScreen*>(hud->addScreen(1, "hidden"));
    hud->suspendScreens();  // not active: nothing
    hud->start();
    hud->showScreen(0);
    // Has to come after showScreen, since showing a test screen shows its children as well and
    // would undo the hiding.
    shown->second->hide();

    hud->suspendScreens();
    EXPECT_FALSE(shown->isVisible());
    // Suspending also empties the shown list, so resuming has to restore the list as well as the
    // visibility.
    EXPECT_EQ(hud->getScreen(UseCase::kFrontScreen), nullptr);

    hud->resumeScreens();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->first->isVisible());
    EXPECT_FALSE(shown->second->isVisible());  // shown again with its screen, hidden again
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hud->getScreen(UseCase::kFrontScreen), shown);
}

// A use case deleted while on the stack (its owner let it go) leaves the stack without onStop,
// so a later pop never resumes the deleted object.
TEST_F(UseCaseTest, DestroyingAnActiveUseCaseTakesItOffTheStackWithoutStoppingIt) {
    LoggingUseCase* menu = make("menu");
    // Not registered with the subsystem, unlike those from make(), because the test deletes this
    // one itself.
    auto* race = new LoggingUseCase("race", log);
    LoggingUseCase* dialog = make("dialog");
    race->addScreen(0, "main");
    menu->start();
    race->start();
    dialog->start();
    log.clear();
    delete race;
    EXPECT_EQ(log, (Log{"delete race"}));  // no onStop
    EXPECT_EQ(ui.destroyed, (Log{"main"}));
    // The stack was menu, race, dialog and is now menu, dialog. Stopping dialog therefore resumes
    // menu directly.
    EXPECT_EQ(subsystem->getStackSize(), 2u);
    dialog->stop();
    EXPECT_EQ(log, (Log{"delete race", "stop dialog", "resume menu after dialog"}));
}

// Going down, a use case whose destructor stops another must not resume one deleted before it.
TEST_F(UseCaseTest, ShutdownResumesNoUseCaseAlreadyDeleted) {
    struct Closing : LoggingUseCase {
        Closing(std::vector<std::string>& log, UseCase* page) : LoggingUseCase("closing", log), page(page) {}
        // Runs before the base destructor, which is why "stop page" comes ahead of "delete
        // closing" in the log. The page must still be alive then, so it has to be registered
        // before this use case.
        ~Closing() override { page->stop(); }
        UseCase* page;
    };
    LoggingUseCase* page = make("page");
    auto* closing = new Closing(log, page);
    subsystem->registerUseCase(closing);
    LoggingUseCase* hud = make("hud");  // deleted first, though it lies below the page
    hud->start();
    closing->start();
    page->start();
    log.clear();
    subsystem.reset();
    // The stack was hud, closing, page. When closing stops the page, hud is already deleted and
    // closing is being destroyed, so the pop finds nobody to resume and the log holds no "resume"
    // line.
    EXPECT_EQ(log, (Log{"delete hud", "stop page", "delete closing", "delete page"}));
}

// No use-case subsystem exists here, so the test owns the use case itself and can let it outlive
// the UI that built its screen.
TEST(UseCaseWithoutUi, ScreensOutliveTheUiSubsystemSafely) {
    std::vector<std::string> log;
    auto ui = std::make_unique<TestUi>();
    auto menu = std::make_unique<LoggingUseCase>("menu", log);
    VykUi::Widget* screen = menu->addScreen(0, "main");
    ui->destroyWindow(screen);  // as the root window takes its windows along
    ui.reset();
    menu.reset();  // must neither throw nor touch the screen again
    EXPECT_EQ(log, (std::vector<std::string>{"delete menu"}));
}
