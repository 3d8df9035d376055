#pragma once
// The few steps every front-end screen takes the same way: registering a new screen with the
// use-case subsystem, requiring a built layout, sending values and texts to its screens.

#include "core/error.h"
#include "core/events/domain_string_event.h"
#include "core/events/domain_value_event.h"
#include "core/usecase/use_case.h"
#include "core/usecase/use_case_subsystem.h"

#include <string>

namespace VykVORNX::FrontEnd {

// Registers a screen just made by its accessor with the use-case subsystem and hands it back.
template <class Screen>
Screen* registerScreen(Screen* screen) {
    VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(screen);
    return screen;
}

// Takes a screen off the use-case subsystem's registry, as its destructor does.
inline void unregisterScreen(VykApplication::UseCase* screen) {
    if (VykApplication::UseCaseSubsystem* subsystem = VykApplication::UseCaseSubsystem::findSingletonPtr())
        subsystem->unregisterUseCase(screen);
}

// A layout that is missing gives no screen: as unusable as one that does not parse, so both
// are an Error for the constructor's guarded block.
inline VykUi::Widget* requireScreen(VykUi::Widget* screen, const std::string& layout, const char* owner) {
    if (screen == nullptr)
        throw VykError::Error("Screen layout not found: " + layout, owner, owner);
    return screen;
}

inline void sendValue(VykApplication::UseCase* owner, int screen, int domainId, float value) {
    owner->sendDomainEvent(screen, VykUi::DomainValueEvent(domainId, value));
}

inline void sendText(VykApplication::UseCase* owner, int screen, int domainId, const std::string& text) {
    owner->sendDomainEvent(screen, VykUi::DomainStringEvent(domainId, text));
}

} // namespace VykVORNX::FrontEnd
