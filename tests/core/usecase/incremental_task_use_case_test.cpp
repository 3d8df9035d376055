/*
 * Drives a loading use case with scripted tasks and a screen that records what it is told. On a
 * tick the use case steps the task at the front of its queue, sends that task's description and
 * fraction to the loading screen, and moves on once the task answers 1.0. When no task is left it
 * counts as done, and the subsystem takes it off the stack in a later update. The UI subsystem has
 * to exist before addScreen, because the screen is built through it.
 */
#include "core/usecase/incremental_task.h"
#include "core/usecase/incremental_task_use_case.h"
#include "core/events/domain_string_event.h"
#include "core/events/domain_value_event.h"
#include "use_case_fixture.h"

#include <deque>

using VykApplication::IncrementalTaskUseCase;

namespace {

// Answers the fractions it was given, one per step.
class ScriptedTask : public VykApplication::IncrementalTask {
public:
    ScriptedTask(std::string description, std::deque<float> fractions)
        : _description(std::move(description)), _fractions(std::move(fractions)) {}
    float step() override {
        ++steps;
        // The last fraction is never removed, so a task stepped more often than its script is long
        // repeats its final answer. The script must hold at least one fraction, since front() on
        // an empty deque is undefined.
        const float f = _fractions.front();
        if (_fractions.size() > 1)
            _fractions.pop_front();
        return f;
    }
    float getWeight() override { return 0.25f; }
    const std::string& getDescription() override { return _description; }
    int steps = 0;

private:
    std::string _description;
    std::deque<float> _fractions;
};

// Keeps what the loading screen was told, as its widgets would.
class ProgressScreen : public VykUi::Widget {
public:
    ProgressScreen() : Widget("loading", nullptr) {}
    void handleDomainEvent(const VykUi::DomainEvent& event) override {
        // The kind decides which derived event the static_cast may assume, so it has to be tested
        // before each cast.
        if (event.getKind() == VykUi::DomainEvent::kString)
            texts.push_back(std::to_string(event.getId()) + ":" +
                            static_cast<const VykUi::DomainStringEvent&>(event).getString());
        if (event.getKind() == VykUi::DomainEvent::kValue)
            values.push_back(static_cast<const VykUi::DomainValueEvent&>(event).getValue());
    }
    std::vector<std::string> texts;
    std::vector<float> values;
};

class LoadingUi : public TestUi {
public:
    VykUi::Widget* buildScreen(const std::string&, VykUi::TriggerEventSubscriber*) override {
        // Keeps a plain pointer to the latest screen built, so ui.screen is null until addScreen
        // has run.
        return screen = new ProgressScreen();
    }
    ProgressScreen* screen = nullptr;
};

class IncrementalTaskTest : public ::testing::Test {
protected:
    IncrementalTaskUseCase* makeLoading() {
        auto* loading = new IncrementalTaskUseCase("loading");
        subsystem->registerUseCase(loading);
        loading->addScreen(IncrementalTaskUseCase::kLoadingScreen, "Loading.sdf");
        return loading;
    }
    std::vector<std::string> log;
    // Members are destroyed in reverse order, so the subsystem and the use cases it deletes go
    // first, while the UI and the log they use still exist.
    LoadingUi ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> subsystem =
        std::make_unique<VykApplication::UseCaseSubsystem>();
};

} // namespace

// The rows of the table atop incremental_task_use_case.h.
TEST_F(IncrementalTaskTest, RunsOneSlicePerTickAsTheTableSays) {
    ScriptedTask a("Track", {0.5f, 1.0f});
    ScriptedTask b("Cars", {1.0f});
    IncrementalTaskUseCase* loading = makeLoading();
    loading->addTask(&a);
    loading->addTask(&b);
    EXPECT_FLOAT_EQ(loading->getTotalWeight(), 0.5f);
    loading->start();
    EXPECT_EQ(loading->getDescription(), "Track");
    EXPECT_TRUE(ui.screen->isVisible());

    struct Row { int aSteps, bSteps; float progress; bool done; };
    // Track needs two ticks (0.5, then 1.0) and Cars one, so the third tick finishes the queue and
    // the fourth steps nothing. The progress shown is the current task's own fraction: weighted
    // over both tasks, the first tick would give 0.25 instead of 0.5.
    const Row rows[] = {{1, 0, 0.5f, false}, {2, 0, 1.0f, false}, {2, 1, 1.0f, true}, {2, 1, 1.0f, true}};
    for (const Row& row : rows) {
        loading->tick();
        EXPECT_EQ(a.steps, row.aSteps);
        EXPECT_EQ(b.steps, row.bSteps);
        EXPECT_EQ(loading->getShownProgress(), row.progress);
        EXPECT_EQ(loading->isDone(), row.done);
    }
    EXPECT_EQ(ui.screen->values, (std::vector<float>{0.5f, 1.0f, 1.0f}));  // none on the idle tick
    EXPECT_EQ(ui.screen->texts, (std::vector<std::string>{"2:Track", "2:Track", "2:Cars"}));
}

TEST_F(IncrementalTaskTest, AlmostFinishedTaskStaysAtTheFront) {
    // A single fraction is repeated at every step, so the task stays at 0.999 and is never rounded
    // up to finished.
    ScriptedTask task("Physics", {0.999f});
    IncrementalTaskUseCase* loading = makeLoading();
    loading->addTask(&task);
    loading->start();
    for (int i = 0; i < 3; ++i)
        loading->tick();
    EXPECT_EQ(task.steps, 3);
    EXPECT_FALSE(loading->isDone());
}

TEST_F(IncrementalTaskTest, DoneLoadingScreenIsPoppedByTheNextUpdate) {
    auto* menu = new LoggingUseCase("menu", log);
    subsystem->registerUseCase(menu);
    menu->start();
    IncrementalTaskUseCase* loading = makeLoading();
    loading->start();  // no tasks: done on its first tick
    subsystem->update(false);
    EXPECT_TRUE(loading->isDone());
    // An update looks for done use cases before it ticks, so one that becomes done in its tick
    // stays on top until the next update.
    EXPECT_EQ(subsystem->top(), loading);
    log.clear();
    subsystem->update(false);
    EXPECT_EQ(subsystem->top(), menu);
    EXPECT_FALSE(ui.screen->isVisible());  // hidden by its stop
    EXPECT_EQ(log, (std::vector<std::string>{"resume menu after loading", "tick menu"}));
}

TEST_F(IncrementalTaskTest, RegistersTheLoadingScreensDomainNames) {
    IncrementalTaskUseCase* loading = makeLoading();
    EXPECT_EQ(loading->getDomainEventId("SET_PROGRESS_DESCRIPTION"), 2);
    EXPECT_EQ(loading->getDomainEventId("SET_OVERALL_PROGRESS"), 1);
}
