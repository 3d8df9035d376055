/*
 * Checks how a typed event travels from a multiplexer to the maps subscribed to its type, on to
 * child multiplexers, and from a map to a member function of its receiver. The receivers write
 * into one log owned by the fixture, so the order of calls across several of them can be compared
 * as a single list. Maps and multiplexers refer to each other, so many tests destroy one side,
 * sometimes in the middle of a delivery, and check who is still reached.
 */
#include "core/events/event.h"
#include "core/events/event_map.h"
#include "core/events/event_mux.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using VykEvent::Event;
using VykEvent::EventMap;
using VykEvent::EventMux;

namespace {

// A receiver that records which of its handlers ran, in order.
struct Receiver {
    // The map receives `this` before name, log and hook are initialised, so handlers are added
    // only after construction.
    Receiver(EventMux* mux, const std::string& name) : map(mux, this), name(name) {}
    // Logs before running the hook, so the entry is there whatever the hook destroys or
    // subscribes.
    void onFirst(Event* e) { log->push_back(name + ":first:" + e->getName()); if (hook) hook(); }
    void onSecond(Event* e) { log->push_back(name + ":second:" + e->getName()); }
    EventMap<Receiver> map;
    std::string name;
    // Must be set before the first event arrives, since the handlers use it unchecked; receiver()
    // does so, and a Receiver built directly has to do it itself.
    std::vector<std::string>* log = nullptr;
    std::function<void()> hook;
};

class TypedEventTest : public ::testing::Test {
protected:
    // Built on the heap so that the map keeps one address while the multiplexer refers to it, and
    // so that a test can destroy the receiver at a chosen moment.
    std::unique_ptr<Receiver> receiver(EventMux* mux, const std::string& name) {
        auto r = std::make_unique<Receiver>(mux, name);
        r->log = &log;
        return r;
    }
    std::vector<std::string> log;
    EventMux mux;
};

} // namespace

TEST(EventTypeIds, AreDenseInFirstAskedOrderAndStable) {
    const int first = Event::getTypeId("test.ids.first");
    const int second = Event::getTypeId("test.ids.second");
    // Holds because the two names are asked for back to back and are used nowhere else in these
    // tests; a new name asked for in between would take the next id.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(Event::getTypeId("test.ids.first"), first);
    EXPECT_EQ(Event("test.ids.second").getType(), second);
}

TEST_F(TypedEventTest, MapsHearTheirTypesOnlyAndUnhandledTypesAreQuiet) {
    auto a = receiver(&mux, "a");
    a->map.addHandler("tire", &Receiver::onFirst);
    a->map.addHandler("beam", &Receiver::onSecond);
    Event tire("tire"), beam("beam"), nobody("collision.nobody");
    mux.deliver(&tire);
    mux.deliver(&beam);
    // No map has subscribed to this type, so the delivery must pass without effect.
    mux.deliver(&nobody);
    // A map subscribed by hand to a type it has no handler for ignores it.
    mux.subscribe(nobody.getType(), &a->map);
    mux.deliver(&nobody);
    EXPECT_EQ(log, (std::vector<std::string>{"a:first:tire", "a:second:beam"}));
}

TEST_F(TypedEventTest, MapSubscribedTwiceHearsTwice) {
    auto a = receiver(&mux, "a");
    a->map.addHandler("tire", &Receiver::onFirst);
    a->map.addHandler("tire", &Receiver::onSecond);  // replaces the handler, subscribes again
    Event tire("tire");
    mux.deliver(&tire);
    // A map keeps one handler per type but adds a subscription with each addHandler call, so both
    // subscriptions lead to the second handler.
    EXPECT_EQ(log, (std::vector<std::string>{"a:second:tire", "a:second:tire"}));
}

// Destroying the map used to unsubscribe each type once, leaving the second entry behind.
TEST_F(TypedEventTest, MapSubscribedTwiceIsGoneAfterDestruction) {
    auto a = receiver(&mux, "a");
    a->map.addHandler("tire", &Receiver::onFirst);
    a->map.addHandler("tire", &Receiver::onFirst);
    // Takes the map with it, which has to remove both of its subscriptions.
    a.reset();
    Event tire("tire");
    mux.deliver(&tire);  // ASan reports a call into the dead map
    EXPECT_TRUE(log.empty());
}

TEST_F(TypedEventTest, SendEventMarksTheSenderAndNeedsAMux) {
    auto a = receiver(&mux, "a");
    a->map.addHandler("tire", &Receiver::onFirst);
    Event tire("tire");
    a->map.sendEvent(&tire);
    EXPECT_EQ(tire.getSender(), &a->map);
    // The sender is subscribed to its own multiplexer and hears the event it sent.
    EXPECT_EQ(log.size(), 1u);

    // Without a multiplexer the event is still marked with its sender, but it reaches nobody, not
    // even the sending map's own handler.
    Receiver loose(nullptr, "loose");
    loose.log = &log;
    loose.map.addHandler("tire", &Receiver::onFirst);
    Event other("tire");
    loose.map.sendEvent(&other);
    EXPECT_EQ(other.getSender(), &loose.map);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TypedEventTest, BroadcastGoesThroughTheRootWithoutSender) {
    auto a = receiver(&VykEvent::rootEventMux(), "a");
    a->map.addHandler("test.broadcast", &Receiver::onFirst);
    Event e("test.broadcast");
    // Set beforehand so that the null found afterwards proves that broadcast() clears it.
    e.setSender(&a->map);
    e.broadcast();
    EXPECT_EQ(e.getSender(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:first:test.broadcast"}));
}

TEST_F(TypedEventTest, MultiplexerReachesItsOwnMapsThenItsSubtreeDepthFirst) {
    // Declared before the receivers, so that the receivers are destroyed first.
    EventMux child1(&mux), child2(&mux);
    EventMux grandchild(&child1);
    auto top = receiver(&mux, "top"), c1 = receiver(&child1, "c1"), c2 = receiver(&child2, "c2"),
         g = receiver(&grandchild, "g");
    for (Receiver* r : {top.get(), c1.get(), c2.get(), g.get()})
        r->map.addHandler("tire", &Receiver::onFirst);
    Event tire("tire");
    mux.deliver(&tire);
    // child1's whole subtree, including g, comes before its sibling child2.
    EXPECT_EQ(log, (std::vector<std::string>{"top:first:tire", "c1:first:tire", "g:first:tire", "c2:first:tire"}));
}

TEST_F(TypedEventTest, DestroyedMultiplexerHandsItsChildrenToItsParent) {
    auto middle = std::make_unique<EventMux>(&mux);
    EventMux leaf(middle.get());
    auto r = receiver(&leaf, "leaf");
    r->map.addHandler("tire", &Receiver::onFirst);
    auto orphaned = receiver(middle.get(), "orphaned");
    orphaned->map.addHandler("tire", &Receiver::onFirst);
    // Child multiplexers and maps fare differently: leaf moves up to mux and goes on hearing its
    // events, while the map subscribed directly to middle is cut loose and hears nothing more.
    middle.reset();
    EXPECT_EQ(leaf.getParent(), &mux);
    EXPECT_EQ(orphaned->map.getMux(), nullptr);  // it must not unsubscribe from freed memory
    Event tire("tire");
    mux.deliver(&tire);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:first:tire"}));
}

// Subscribing or unsubscribing inside a handler used to invalidate the walk.
TEST_F(TypedEventTest, HandlerDestroyingAnotherReceiverDuringDeliverySkipsIt) {
    auto killer = receiver(&mux, "killer");
    auto doomed = receiver(&mux, "doomed");
    auto last = receiver(&mux, "last");
    for (Receiver* r : {killer.get(), doomed.get(), last.get()})
        r->map.addHandler("tire", &Receiver::onFirst);
    // killer subscribed first, so doomed disappears before its turn; last shows that the walk
    // continues past the gap.
    killer->hook = [&] { doomed.reset(); };
    Event tire("tire");
    mux.deliver(&tire);
    EXPECT_EQ(log, (std::vector<std::string>{"killer:first:tire", "last:first:tire"}));
}

TEST_F(TypedEventTest, HandlerSubscribingDuringDeliveryIsHeardFromTheNextEvent) {
    auto first = receiver(&mux, "first");
    std::unique_ptr<Receiver> late;
    first->map.addHandler("tire", &Receiver::onFirst);
    first->hook = [&] {
        // The hook runs on both deliveries, and the guard keeps the second from replacing the
        // receiver.
        if (!late) {
            late = receiver(&mux, "late");
            late->map.addHandler("tire", &Receiver::onFirst);
            // A name not used before gets a new type id, so the subscription table grows while it
            // is being walked.
            late->map.addHandler("a.new.type.grows.the.table", &Receiver::onSecond);
        }
    };
    Event tire("tire");
    mux.deliver(&tire);
    EXPECT_EQ(log, (std::vector<std::string>{"first:first:tire"}));
    mux.deliver(&tire);
    EXPECT_EQ(log.back(), "late:first:tire");
}
