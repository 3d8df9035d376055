#pragma once
// The registry of every use case (owned, deleted at shutdown in reverse order of registration)
// and the stack of started ones, top at the back; only the top is ticked.

#include "core/subsystem.h"

#include <deque>
#include <list>

namespace VykApplication {

class UseCase;

class UseCaseSubsystem : public Subsystem {
public:
    // Registers itself, replacing an earlier registration.
    UseCaseSubsystem();
    // Deletes every registered use case, last registered first; the stack is discarded
    // without calling any use case.
    ~UseCaseSubsystem() override;
    UseCaseSubsystem(const UseCaseSubsystem&) = delete;
    UseCaseSubsystem& operator=(const UseCaseSubsystem&) = delete;

    // Throws "UseCaseSubsystem singleton does not exist!" when there is none.
    static UseCaseSubsystem* getSingletonPtr();
    static UseCaseSubsystem* findSingletonPtr();  // null when there is none

    void registerUseCase(UseCase* useCase);
    void unregisterUseCase(UseCase* useCase);  // every entry equal to it

    UseCase* top() const;  // null when the stack is empty
    void push(UseCase* useCase);
    // Removes the top; the new top (returned) hears onResume(removed). Null when nothing is left.
    UseCase* pop();
    // Takes the use case's topmost entry off the stack wherever it stands; when it was the top,
    // this is pop. False when it is not on the stack.
    bool remove(UseCase* useCase);
    // Takes every entry of a use case that is going away off the stack, resuming nobody.
    void forget(UseCase* useCase);

    // Ticks the top; a done top is stopped and popped first, and the next top looked at.
    void update(bool skip) override;

    std::size_t getStackSize() const { return _stack.size(); }

private:
    std::list<UseCase*> _registry;  // owned, in registration order
    std::deque<UseCase*> _stack;    // not owned, top at the back
};

} // namespace VykApplication
