#include "core/time/timeout_timer_factory.h"

namespace VykTime {

const TimeoutTimerFactory::Texts TimeoutTimerFactory::kOneShotTexts = {
    "One shot timer requires a method on the client class to be called at timeout",
    "One shot timer requires a parent clock or timer",
    "One shot timer requires a client pointer",
    "createOneShotTimer"};

const TimeoutTimerFactory::Texts TimeoutTimerFactory::kPeriodicTexts = {
    "Periodic timer requires a method on the client class to be called at timeout",
    "Periodic timer requires a parent clock or timer",
    "Periodic timer requires a client pointer",
    "createPeriodicTimer"};

void TimeoutTimerFactory::check(bool hasMethod, bool hasParent, bool hasOwner, const Texts& texts) {
    const char* message = !hasMethod ? texts.noMethod
                        : !hasParent ? texts.noParent
                        : !hasOwner  ? texts.noOwner
                                     : nullptr;
    if (message != nullptr)
        throw VykError::Error(message, "TimeoutTimerFactory", texts.methodName);
}

} // namespace VykTime
