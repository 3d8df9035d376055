/*
 * Owns the registered use cases and decides which one runs. Starting pushes onto the stack,
 * update() ticks the top, and a pop hands control to the one below through onResume(). The
 * registry governs lifetime and the stack only borrows its pointers, so a use case being deleted
 * must be forgotten by the stack.
 */
#include "core/usecase/use_case_subsystem.h"

#include "core/error.h"
#include "core/usecase/use_case.h"

#include <iterator>

namespace VykApplication {

namespace {
UseCaseSubsystem* g_useCaseSubsystem = nullptr;
}

UseCaseSubsystem::UseCaseSubsystem() {
    g_useCaseSubsystem = this;
}

UseCaseSubsystem::~UseCaseSubsystem() {
    // The stack goes first: a use case stopping another while it is deleted must not resume one
    // that was deleted before it.
    _stack.clear();
    while (!_registry.empty()) {
        UseCase* last = _registry.back();
        // Leaves the registry before deletion; remove() drops equal entries too, so a double
        // registration is deleted once.
        _registry.remove(last);
        delete last;
    }
    // Cleared after the deletions, whose destructors still look the subsystem up, and only if no
    // later instance took over.
    if (g_useCaseSubsystem == this)
        g_useCaseSubsystem = nullptr;
}

UseCaseSubsystem* UseCaseSubsystem::getSingletonPtr() {
    if (g_useCaseSubsystem == nullptr)
        throw VykError::Error("UseCaseSubsystem singleton does not exist!", "UseCaseSubsystem",
                              "getSingletonPtr");
    return g_useCaseSubsystem;
}

UseCaseSubsystem* UseCaseSubsystem::findSingletonPtr() {
    return g_useCaseSubsystem;
}

bool UseCaseSubsystem::remove(UseCase* useCase) {
    if (!_stack.empty() && _stack.back() == useCase) {
        pop();
        return true;
    }
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it)
        if (*it == useCase) {
            // A reverse iterator's base() lies one past its element, hence the extra step. In A,
            // B, A, C, removing A erases the third entry.
            _stack.erase(std::next(it).base());
            return true;
        }
    return false;
}

void UseCaseSubsystem::forget(UseCase* useCase) {
    std::erase(_stack, useCase);
}

void UseCaseSubsystem::registerUseCase(UseCase* useCase) {
    _registry.push_back(useCase);
}

void UseCaseSubsystem::unregisterUseCase(UseCase* useCase) {
    _registry.remove(useCase);
}

UseCase* UseCaseSubsystem::top() const {
    return _stack.empty() ? nullptr : _stack.back();
}

void UseCaseSubsystem::push(UseCase* useCase) {
    _stack.push_back(useCase);
}

UseCase* UseCaseSubsystem::pop() {
    if (_stack.empty())
        return nullptr;
    UseCase* removed = _stack.back();
    _stack.pop_back();
    if (_stack.empty())
        return nullptr;
    UseCase* next = _stack.back();
    // The removal is complete by now, so onResume() may itself push or pop.
    next->onResume(removed);
    return next;
}

void UseCaseSubsystem::update(bool skip) {
    // If C and B are done above a running A, one call stops both and ticks A.
    while (UseCase* current = top()) {
        if (!current->isDone()) {
            current->update(skip);
            return;
        }
        current->stop();  // pops it and lets the next top resume
    }
}

} // namespace VykApplication
