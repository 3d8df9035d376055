/*
 * Runs a small state machine whose actions write to a log, then compares the log and the final
 * state with what each event should cause. The owner holds both the machine and the log and passes
 * itself to every call, because the actions are its member functions. A change of state runs the
 * exit action, the transition's action and the entry action in that order, and the new state
 * counts only if none of them throws.
 */
#include "core/error.h"
#include "core/usecase/state_machine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Undefined gets no transition in the constructor, so it stands for an event the current state
// does not handle. The last enumerator is no event but the size of the table.
enum Event { Go, Stay, Undefined, Chain, Boom, kEventCount };
enum State { A, B, C, kStateCount };

struct Owner {
    using Machine = VykApplication::StateMachine<Event, kEventCount, State, kStateCount, Owner>;
    Machine machine;
    std::vector<std::string> log;

    void exitA() { log.push_back("exit A"); }
    void entryA() { log.push_back("entry A"); }
    void exitB() { log.push_back("exit B"); }
    void entryB() { log.push_back("entry B"); }
    void entryC() { log.push_back("entry C"); }
    void go() { log.push_back("go"); }
    void stay() { log.push_back("stay"); }
    void chain() {
        log.push_back("chain");
        // With recursion enabled both events wait until this action has returned, then run in
        // turn: the first goes from A to B, the second from B to C. With recursion refused the
        // first call throws, so the second is never reached.
        machine.event(Go, this);
        machine.event(Go, this);
    }
    void boom() {
        log.push_back("boom");
        // By now the exit action of A has run but the entry action of B has not, so the log keeps
        // "exit A" while the state stays A.
        throw std::runtime_error("action failed");
    }
    void inState() { log.push_back("in state"); }

    Owner() {
        machine.setExitAction(A, &Owner::exitA);
        machine.setEntryAction(A, &Owner::entryA);
        machine.setExitAction(B, &Owner::exitB);
        machine.setEntryAction(B, &Owner::entryB);
        machine.setEntryAction(C, &Owner::entryC);
        machine.addTransition(Go, A, &Owner::go, B);
        machine.addTransition(Go, B, &Owner::go, C);
        // A transition back to the same state runs its action alone, without the exit and entry
        // actions of A.
        machine.addTransition(Stay, A, &Owner::stay, A);
        machine.addTransition(Chain, A, &Owner::chain, A);
        machine.addTransition(Boom, A, &Owner::boom, B);
    }
};

} // namespace

// The rows of the table atop state_machine.h.
TEST(StateMachine, HandlesEventsAsTheTableSays) {
    struct Row { const char* name; bool recursive; Event event; std::vector<std::string> runs; State after; };
    // The last row passes 5 + 2 = 7, an event beyond the table's five, which is ignored like one
    // without a transition.
    const Row rows[] = {
        {"change of state", false, Go, {"exit A", "go", "entry B"}, B},
        {"same state with action", false, Stay, {"stay"}, A},
        {"no transition", false, Undefined, {}, A},
        {"raised, recursive", true, Chain, {"chain", "exit A", "go", "entry B", "exit B", "go", "entry C"}, C},
        {"raised, refused", false, Chain, {"chain"}, A},
        {"action throws", false, Boom, {"exit A", "boom"}, A},
        {"outside the table", false, static_cast<Event>(kEventCount + 2), {}, A},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owner owner;
        owner.machine.setRecursive(row.recursive);
        try {
            owner.machine.event(row.event, &owner);
        } catch (const VykError::Error& e) {
            // The refusal is thrown inside the action and passes out through the outer event call.
            EXPECT_EQ(e.getMessage(), "Recursive event detected when recursive events are not enabled");
            EXPECT_EQ(e.getClassName(), "StateMachin");
            EXPECT_EQ(e.getMethodName(), "event");
        } catch (const std::runtime_error&) {
        }
        // Checked after a throw as well, since a failed event must leave the machine in its old
        // state.
        EXPECT_EQ(owner.log, row.runs);
        EXPECT_EQ(owner.machine.getState(), row.after);
    }
}

TEST(StateMachine, StartsInTheFirstState) {
    Owner owner;
    EXPECT_EQ(owner.machine.getState(), A);
}

// An action that threw used to leave its event queued, so every later event was taken for a
// recursive one and the machine never moved again.
TEST(StateMachine, ActionThatThrowsDoesNotWedgeTheMachine) {
    // Boom fails through its own exception, Chain through the refused recursive event, as
    // recursion is off unless it is enabled.
    for (Event failing : {Boom, Chain}) {
        Owner owner;
        EXPECT_ANY_THROW(owner.machine.event(failing, &owner));
        // Drops what the failed event logged, such as "exit A" and "boom", so that only the
        // following Go is compared.
        owner.log.clear();
        owner.machine.event(Go, &owner);
        EXPECT_EQ(owner.machine.getState(), B);
        EXPECT_EQ(owner.log, (std::vector<std::string>{"exit A", "go", "entry B"}));
    }
}

TEST(StateMachine, TransitionsInAndFromAllStates) {
    Owner owner;
    owner.machine.addTransitionInAllStates(Stay, &Owner::stay);
    // This entry is there before the one for all states is added, and the later call fills only
    // states that have none for the event. A and B therefore go to C, while C goes to A.
    owner.machine.addTransition(Undefined, C, &Owner::go, A);
    owner.machine.addTransitionFromAllStates(Undefined, &Owner::stay, C);
    for (State from : {A, B}) {
        owner.machine.setState(from);
        owner.log.clear();
        owner.machine.event(Stay, &owner);
        EXPECT_EQ(owner.log, (std::vector<std::string>{"stay"}));
        EXPECT_EQ(owner.machine.getState(), from);
        owner.machine.event(Undefined, &owner);
        EXPECT_EQ(owner.machine.getState(), C);
    }
    owner.log.clear();
    owner.machine.event(Undefined, &owner);  // in C it keeps its own entry
    EXPECT_EQ(owner.machine.getState(), A);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"go", "entry A"}));
}

TEST(StateMachine, SetStateRunsNoActionAndRefusesStatesOutsideTheTable) {
    Owner owner;
    owner.machine.setState(C);
    // kStateCount is 3, one past the last state, so the call is ignored and C stays.
    owner.machine.setState(kStateCount);
    EXPECT_EQ(owner.machine.getState(), C);
    EXPECT_TRUE(owner.log.empty());
}

TEST(StateMachine, StateActionRunsOnlyWhenAsked) {
    Owner owner;
    owner.machine.setStateAction(B, &Owner::inState);
    // The machine is still in A, which has no state action, so the call does nothing.
    owner.machine.runStateAction(&owner);
    EXPECT_TRUE(owner.log.empty());
    owner.machine.setState(B);
    owner.machine.runStateAction(&owner);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"in state"}));
}

TEST(StateMachine, CopiesCarryTablesAndState) {
    Owner owner;
    owner.machine.event(Go, &owner);
    Owner::Machine copy = owner.machine;
    // The owner is passed with each call and not kept in the machine, so a copy can act on the
    // same owner. Go takes the copy from B to C and leaves the original in B.
    copy.event(Go, &owner);
    EXPECT_EQ(copy.getState(), C);
    EXPECT_EQ(owner.machine.getState(), B);
}
