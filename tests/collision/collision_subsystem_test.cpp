/*
 * Tests the global objects that collision handling leans on: the subsystem singleton with its
 * analyzer list, the developer-mode flag, and the ids by which entities are found. Subsystem tests
 * destroy the singleton before they end, because a second create throws and SingletonTexts expects
 * none to exist at its start. A collision message goes from broadcast() through a live
 * CollisionManager to handleCollision() of the entities whose ids it carries. CountingAnalyzer and
 * FakeCar just record their calls for comparison.
 */
#include "dynamics/core/collision_manager.h"
#include "collision/collision_message.h"
#include "collision/collision_subsystem.h"

#include "core/build_number.h"
#include "core/developer_mode.h"
#include "core/error.h"
#include "dynamics/core/entity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using VykCollision::CollisionSubsystem;

// Several analyzers share one log, held by reference, so it shows the order of runs across all of
// them and must outlive each analyzer.
struct CountingAnalyzer : VykCollision::CollisionAnalyzer {
    CountingAnalyzer(std::vector<int>& log, int id) : runs(log), name(id) {}
    void analyze() override { runs.push_back(name); }
    std::vector<int>& runs;
    int name;
};

// Takes a plain function pointer, so the lambdas passed in can't capture anything. An exception
// that isn't a VykError::Error passes through and fails the calling test.
std::string describeFailure(void (*action)()) {
    try {
        action();
    } catch (const VykError::Error& error) {
        return error.getDescription();
    }
    return "";
}

TEST(CollisionSubsystem, SingletonTexts) {
    ASSERT_FALSE(CollisionSubsystem::exists());
    EXPECT_EQ(describeFailure([] { CollisionSubsystem::getSingletonPtr(); }),
              "CollisionSubsystem::getSingletonPtr: Collision subsystem singleton does not exist");
    CollisionSubsystem::createSingleton();
    CollisionSubsystem* first = CollisionSubsystem::getSingletonPtr();
    EXPECT_EQ(describeFailure([] { CollisionSubsystem::createSingleton(); }),
              "CollisionSubsystem::createSingleton: Collision subsystem singleton already exists");
    EXPECT_EQ(CollisionSubsystem::getSingletonPtr(), first);
    EXPECT_TRUE(first->isEnabled());
    CollisionSubsystem::destroySingleton();
    EXPECT_FALSE(CollisionSubsystem::exists());
    CollisionSubsystem::destroySingleton();  // nothing to do
}

TEST(CollisionSubsystem, RunsAnalyzersInOrderAndRemovesEveryEntry) {
    CollisionSubsystem::createSingleton();
    CollisionSubsystem* subsystem = CollisionSubsystem::getSingletonPtr();
    std::vector<int> runs;
    CountingAnalyzer a(runs, 1), b(runs, 2);
    subsystem->update(false);  // none: nothing happens
    EXPECT_EQ(subsystem->getFirstAnalyzer(), nullptr);
    subsystem->addAnalyzer(&a);
    subsystem->addAnalyzer(&b);
    // Listed twice on purpose: the list keeps duplicates, and one update then runs 1, 2, 1.
    subsystem->addAnalyzer(&a);
    EXPECT_EQ(subsystem->getFirstAnalyzer(), &a);
    subsystem->update(false);
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 1}));
    // One call takes out both entries of a, so the count drops from 3 to 1 and the next update
    // adds only a 2 to the log.
    subsystem->removeAnalyzer(&a);
    EXPECT_EQ(subsystem->getAnalyzerCount(), 1u);
    subsystem->update(false);
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 1, 2}));
    subsystem->removeAnalyzer(&b);
    CollisionSubsystem::destroySingleton();
}

// Destroying the subsystem with an analyzer still listed used to throw out of the shutdown;
// it is logged and the subsystem goes.
TEST(CollisionSubsystem, DestroyWithAnalyzersListedLogsAndGoesOn) {
    CollisionSubsystem::createSingleton();
    std::vector<int> runs;
    CountingAnalyzer a(runs, 1);
    CollisionSubsystem::getSingletonPtr()->addAnalyzer(&a);
    // Capturing has to start before the destroy that writes the message. GetCapturedStderr() ends
    // the capture, so the text can be fetched only once.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(CollisionSubsystem::destroySingleton());
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "CollisionAnalyzer::~CollisionAnalyzer(): Not all collision analyzers have been destroyed."),
              std::string::npos);
    EXPECT_FALSE(CollisionSubsystem::exists());
}

TEST(DeveloperMode, OffUntilSetAndVersionTexts) {
    EXPECT_FALSE(VykApplication::isDeveloperModeEnabled());
    VykApplication::setDeveloperModeEnabled(true);
    EXPECT_TRUE(VykApplication::isDeveloperModeEnabled());
    // The flag is global, so it is switched back off for later tests.
    VykApplication::setDeveloperModeEnabled(false);
    EXPECT_EQ(VykApplication::buildVersionString(), "v1.0 (Build 365) Dec  4 2003");
    EXPECT_EQ(VykApplication::buildNumber(), 365);
}

class FakeCar : public VykDynamics::Entity {
public:
    // The id is allocated for this object and given back in the destructor, so find() doesn't
    // return a destroyed car.
    FakeCar() : id(allocateId(this)) {}
    ~FakeCar() { releaseId(id); }
    void handleCollision(const VykCollision::CollisionMessage& message, bool isFirst) override {
        calls.push_back({message.colliderPointIndex, isFirst});
    }
    std::int32_t id;
    std::vector<std::pair<int, bool>> calls;
};

TEST(CollisionManager, DeliversToTheFirstThenTheSecondEntity) {
    FakeCar one, two;
    auto manager = std::make_unique<VykVORNX::CollisionManager>();
    VykCollision::CollisionMessage impact;
    impact.firstEntityId = one.id;
    impact.secondEntityId = two.id;
    impact.colliderPointIndex = 7;
    impact.broadcast();
    ASSERT_EQ(one.calls.size(), 1u);
    EXPECT_EQ(one.calls[0], (std::pair<int, bool>{7, true}));
    ASSERT_EQ(two.calls.size(), 1u);
    EXPECT_FALSE(two.calls[0].second);

    VykCollision::CollisionMessage unknownFirst;
    // No entity has id 0, so nobody is called as first, yet the second car still gets its call.
    unknownFirst.firstEntityId = 0;
    unknownFirst.secondEntityId = two.id;
    unknownFirst.broadcast();
    EXPECT_EQ(one.calls.size(), 1u);
    EXPECT_EQ(two.calls.size(), 2u);

    // With one car on both sides, a single broadcast calls it twice, taking its count from 1 to 3.
    VykCollision::CollisionMessage self;
    self.firstEntityId = one.id;
    self.secondEntityId = one.id;
    self.broadcast();
    EXPECT_EQ(one.calls.size(), 3u);

    VykEvent::Event other("SomethingElse");
    manager->onCollision(&other);  // another type is ignored
    // Delivery ends with the manager's life, so the counts below stay at 3 and 2.
    manager.reset();
    impact.broadcast();  // nobody listens any more
    EXPECT_EQ(one.calls.size(), 3u);
    EXPECT_EQ(two.calls.size(), 2u);
}

TEST(Entity, IdsAreNonZeroUniqueAndReleased) {
    FakeCar a;
    std::int32_t released = 0;
    {
        FakeCar b;
        released = b.id;
        EXPECT_NE(a.id, 0);
        EXPECT_NE(a.id, b.id);
        EXPECT_EQ(VykDynamics::Entity::find(b.id), &b);
    }
    EXPECT_EQ(VykDynamics::Entity::find(released), nullptr);
    EXPECT_EQ(VykDynamics::Entity::find(0), nullptr);
}

} // namespace
