/*
 * Checks a message router that either delivers a message at once or queues it until flush(),
 * passing it to the consumers whose category and type masks both match. A recording consumer notes
 * the code of each message it gets and can then run an action, which is how the tests subscribe,
 * unsubscribe, post or throw in the middle of a dispatch. Router and consumers refer to each
 * other, so both orders of destruction are covered. Only one router may exist at a time, so the
 * tests that build their own do not use the fixture.
 */
#include "core/error.h"
#include "support/error_text.h"
#include "core/events/vornx_message_router.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using VykVORNX::VORNXMessage;
using VykVORNX::VORNXMessageConsumer;
using VykVORNX::VORNXMessageRouter;

// The word layout readers rely on; the object fields sit beside the words.
static_assert(offsetof(VORNXMessage, category) == 0);
static_assert(offsetof(VORNXMessage, type) == 2);
static_assert(offsetof(VORNXMessage, code) == 4);
static_assert(offsetof(VORNXMessage, lane) == 8);
static_assert(offsetof(VORNXMessage, value0) == 12);
// Sixteen bytes after value0, which leaves four for each step from value0 to value4.
static_assert(offsetof(VORNXMessage, value4) == 28);
static_assert(offsetof(VORNXMessage, time) == 32);
// Only a lower bound, because alignment may differ between platforms: after the word at 32, a
// field aligned to 8 bytes starts at 40 rather than 36.
static_assert(offsetof(VORNXMessage, laneObject) >= 36);

namespace {

// Category and type are bit masks that decide who receives the message; the code plays no part in
// that and serves the tests as a label.
VORNXMessage message(std::uint16_t category, std::uint16_t type, std::uint16_t code = 0) {
    VORNXMessage m;
    m.category = category;
    m.type = type;
    m.code = code;
    return m;
}

// Records what it receives and runs an optional action on each message.
struct Recorder : VORNXMessageConsumer {
    std::vector<std::uint16_t> codes;
    std::function<void(const VORNXMessage&)> onMessage;
    void handleMessage(const VORNXMessage& m) override {
        // Noted before the action runs, so a message whose action throws or unsubscribes the
        // consumer still counts as received.
        codes.push_back(m.code);
        if (onMessage)
            onMessage(m);
    }
};


class RouterTest : public ::testing::Test {
protected:
    VORNXMessageRouter router;
};

} // namespace

TEST_F(RouterTest, DeliversWhenCategoryAndTypeBothShareABit) {
    Recorder race;
    router.subscribe(&race, 16, 31);
    struct Case { std::uint16_t category, type; bool delivered; };
    // The subscription takes category 16 and types 31, that is bits 1 to 16. Type 32 lies outside
    // that mask, and a zero on either side can share no bit. For 18 and 3, 18 & 16 = 16 and 3 & 31
    // = 3 are both nonzero, so the message is delivered.
    const Case cases[] = {
        {16, 1, true}, {16, 16, true}, {2, 1, false}, {16, 32, false}, {0, 1, false}, {16, 0, false},
        {18, 3, true},  // several bits: one in common is enough
    };
    for (const Case& c : cases) {
        race.codes.clear();
        router.postMessage(message(c.category, c.type), 1);
        EXPECT_EQ(race.codes.size(), c.delivered ? 1u : 0u) << c.category << "/" << c.type;
    }
}

TEST_F(RouterTest, ImmediatePostIsDeliveredAtOnceAndLeavesTheQueueAlone) {
    Recorder r;
    router.subscribe(&r, 16, 31);
    router.postMessage(message(16, 1, 1), 0);
    router.postMessage(message(16, 1, 2), 1);
    // Message 2 overtakes message 1, which stays queued: an immediate post does not flush what was
    // waiting before it.
    EXPECT_EQ(r.codes, (std::vector<std::uint16_t>{2}));
    EXPECT_EQ(router.getOutstanding(), 1);
    router.postMessage(message(16, 1, 3), 2);  // only exactly 1 means immediate
    EXPECT_EQ(router.getOutstanding(), 2);
    router.flush();
    EXPECT_EQ(r.codes, (std::vector<std::uint16_t>{2, 1, 3}));
    EXPECT_EQ(router.getOutstanding(), 0);
}

TEST_F(RouterTest, FullQueueRefusesEveryPost) {
    Recorder r;
    router.subscribe(&r, 16, 31);
    for (int i = 0; i < VORNXMessageRouter::kMaxOutstanding; ++i)
        router.postMessage(message(16, 1), 0);
    // An immediate post needs no place in the queue, yet it is refused as well while the queue is
    // full.
    for (int immediate : {0, 1}) {
        try {
            router.postMessage(message(16, 1, 99), immediate);
            ADD_FAILURE() << "no overflow";
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), "VORNXMessageRouter::postMessage: Outstanding message buffer overflow");
        }
    }
    // Neither refused post was delivered or changed the queue.
    EXPECT_TRUE(r.codes.empty());
    EXPECT_EQ(router.getOutstanding(), VORNXMessageRouter::kMaxOutstanding);
}

TEST_F(RouterTest, MessagePostedDuringAFlushJoinsThatFlush) {
    Recorder r;
    // Only message 1 triggers a post; without the condition each delivery would queue another
    // message and the flush would not end.
    r.onMessage = [this](const VORNXMessage& m) {
        if (m.code == 1)
            router.postMessage(message(16, 1, 3), 0);
    };
    router.subscribe(&r, 16, 31);
    router.postMessage(message(16, 1, 1), 0);
    router.postMessage(message(16, 1, 2), 0);
    router.flush();
    // Message 3 is queued while 1 is being handled, so it goes behind 2 and is still delivered by
    // the same flush.
    EXPECT_EQ(r.codes, (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(router.getOutstanding(), 0);
}

TEST_F(RouterTest, ConsumerSubscribedTwiceHearsTwiceUntilUnsubscribedOnce) {
    Recorder r;
    router.subscribe(&r, 16, 31);
    router.subscribe(&r, 16, 31);
    router.postMessage(message(16, 1), 1);
    EXPECT_EQ(r.codes.size(), 2u);
    // Removes one entry, not all of them, so the next message adds one code and brings the total
    // from 2 to 3.
    router.unsubscribe(&r);
    EXPECT_TRUE(r.isAttached());  // still listed once
    router.postMessage(message(16, 1), 1);
    EXPECT_EQ(r.codes.size(), 3u);
    router.unsubscribe(&r);
    EXPECT_FALSE(r.isAttached());
    EXPECT_EQ(router.getSubscriberCount(), 0u);
}

TEST_F(RouterTest, ConsumerSubscribedTwiceIsFullyRemovedOnDestruction) {
    {
        Recorder r;
        router.subscribe(&r, 16, 31);
        // The second entry has different masks, so removal on destruction has to go by consumer
        // and not by what it subscribed to.
        router.subscribe(&r, 2, 1);
    }
    EXPECT_EQ(router.getSubscriberCount(), 0u);
    router.postMessage(message(16, 1), 1);  // ASan reports a call into the dead consumer
}

TEST_F(RouterTest, UnsubscribingAnUnlistedConsumerIsIgnored) {
    Recorder r;
    // Must leave the consumer unattached and the list empty rather than fail.
    router.unsubscribe(&r);
    EXPECT_FALSE(r.isAttached());
    EXPECT_EQ(router.getSubscriberCount(), 0u);
}

TEST(Router, OneRouterAtATime) {
    VORNXMessageRouter router;
    EXPECT_EQ(VORNXMessageRouter::getSingletonPtr(), &router);
    try {
        VORNXMessageRouter second;
        FAIL() << "a second router";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "VORNXMessageRouter::VORNXMessageRouter: Game message system already initialized");
    }
    // The failed construction must not have replaced or cleared the pointer to the first router.
    EXPECT_EQ(VORNXMessageRouter::getSingletonPtr(), &router);
}

TEST(Router, AccessorMakesARouterWhenThereIsNone) {
    // The accessor creates the router on demand and the test takes ownership. Left alive, it would
    // make the constructor of the next test's router throw.
    std::unique_ptr<VORNXMessageRouter> made(VORNXMessageRouter::getSingletonPtr());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(VORNXMessageRouter::getSingletonPtr(), made.get());
}

// Faults mended: the router's destruction used to leave its consumers pointing at it, and their
// destructors then unsubscribed from freed memory.
TEST(RouterFaults, RouterDestroyedBeforeItsConsumersDetachesThem) {
    // Declared outside the block, so its destructor runs after the router's.
    Recorder outlives;
    {
        VORNXMessageRouter router;
        router.subscribe(&outlives, 16, 31);
        EXPECT_EQ(outlives.getRouter(), &router);
    }
    EXPECT_FALSE(outlives.isAttached());
    EXPECT_EQ(outlives.getRouter(), nullptr);
}  // ASan reports the consumer's destructor reaching the dead router

TEST_F(RouterTest, UnsubscribeDuringDispatchSkipsTheRemovedAndKeepsWalking) {
    auto doomed = std::make_unique<Recorder>();
    Recorder killer, last;
    // killer comes first in the list, so doomed is removed before the walk reaches it. On the
    // second message the pointer is already empty and the reset does nothing.
    killer.onMessage = [&](const VORNXMessage&) { doomed.reset(); };  // unsubscribes in its destructor
    router.subscribe(&killer, 16, 31);
    router.subscribe(doomed.get(), 16, 31);
    router.subscribe(&last, 16, 31);
    router.postMessage(message(16, 1), 1);
    // The removal must not make the walk stop early or step over the consumer behind the gap.
    EXPECT_EQ(last.codes.size(), 1u);
    EXPECT_EQ(router.getSubscriberCount(), 2u);
    router.postMessage(message(16, 1), 1);
    EXPECT_EQ(killer.codes.size(), 2u);
    EXPECT_EQ(last.codes.size(), 2u);
}

TEST_F(RouterTest, ConsumerUnsubscribingItselfDuringDispatch) {
    Recorder self, other;
    self.onMessage = [&](const VORNXMessage&) { router.unsubscribe(&self); };
    router.subscribe(&self, 16, 31);
    router.subscribe(&other, 16, 31);
    router.postMessage(message(16, 1), 1);
    router.postMessage(message(16, 1), 1);
    EXPECT_EQ(self.codes.size(), 1u);
    // other follows directly behind the entry that removes itself and must not be skipped on the
    // first message.
    EXPECT_EQ(other.codes.size(), 2u);
}

TEST_F(RouterTest, ConsumerSubscribedDuringDispatchWaitsForTheNextMessage) {
    Recorder late, adder;
    adder.onMessage = [&](const VORNXMessage&) {
        // Keeps the second message from subscribing late again, which would make it hear that
        // message twice or later ones double.
        if (!late.isAttached())
            router.subscribe(&late, 16, 31);
    };
    router.subscribe(&adder, 16, 31);
    router.postMessage(message(16, 1, 1), 1);
    router.postMessage(message(16, 1, 2), 1);
    EXPECT_EQ(late.codes, (std::vector<std::uint16_t>{2}));
}

// A consumer that throws used to leave the whole broken flush queued, to be delivered again.
TEST_F(RouterTest, ConsumerThrowingInFlushLeavesOnlyUndeliveredMessagesQueued) {
    Recorder r;
    r.onMessage = [](const VORNXMessage& m) {
        if (m.code == 2)
            throw std::runtime_error("consumer failed");
    };
    router.subscribe(&r, 16, 31);
    for (std::uint16_t code = 1; code <= 4; ++code)
        router.postMessage(message(16, 1, code), 0);
    EXPECT_THROW(router.flush(), std::runtime_error);
    // Message 1 was delivered and message 2 had left the queue before its consumer threw, so 3 and
    // 4 remain. Were 2 still queued, the next flush would throw again.
    EXPECT_EQ(router.getOutstanding(), 2);
    router.flush();
    EXPECT_EQ(r.codes, (std::vector<std::uint16_t>{1, 2, 3, 4}));
}

namespace {
// Marks itself attached without a router, which its destructor used to throw about.
struct SelfAttached : VORNXMessageConsumer {
    SelfAttached() { attached(true, nullptr); }
};
} // namespace

// The destructor's report depends on the build: with NDEBUG it writes to stderr and carries on,
// without it the process ends, so that case needs a death test.
TEST(RouterFaults, ConsumerDestroyedWhileMarkedAttachedReportsInsteadOfThrowing) {
#ifdef NDEBUG
    // Has to start before the consumer is destroyed, since the text is written by the destructor.
    testing::internal::CaptureStderr();
    { SelfAttached consumer; }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Consumer is enabled upon destruction"),
              std::string::npos);
#else
    // This style runs the statement in a freshly started copy of the test program instead of only
    // forking the current one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH({ SelfAttached consumer; }, "Consumer is enabled upon destruction");
#endif
}

TEST(VORNXMessage, ValueWordsCarryFloats) {
    VORNXMessage m;
    // The word has to keep the float's full value: a numeric conversion to an integer would turn
    // 4.25 into 4 and fail the comparison.
    m.value1 = VORNXMessage::floatToWord(4.25f);
    EXPECT_EQ(VORNXMessage::wordToFloat(m.value1), 4.25f);
}
