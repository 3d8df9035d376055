#pragma once
// Processor and operating-system faults as the game's exception, and the process-wide hooks the
// entry point installs first.
//
// A fault (access violation, division by zero, stack overflow, ...) inside runTranslated() ends
// the code that faulted and arrives as a thrown SEHError, thrown at the runTranslated() call (the
// signal layer cannot throw from the fault itself: see platform/fault/fault_guard.h). Its
// description is a multi-line report naming the exception code, the faulting address and the
// module, segment and offset it lies in.

#include "core/error.h"

#include <cstdint>
#include <functional>

namespace VykError {

// The platform's record of a fault. Held by value, so an SEHError can be described at any time.
struct ExceptionInformation {
    std::uint32_t code = 0;
    std::uintptr_t address = 0;  // the faulting instruction
};

class SEHError : public Error {
public:
    // Message "Unexpected exception! " and the code's name; class and method "Unknown".
    SEHError(std::uint32_t exceptionCode, const ExceptionInformation& exceptionInformation);

    // "Unexpected exception!\nType: 0x<code> <name>\nAddress: 0x<address> <segment>:<offset>\n"
    // "Module: <path or Unknown!>"
    std::string getDescription() const override;

    std::uint32_t getExceptionCode() const { return _exceptionCode; }
    const ExceptionInformation& getExceptionInformation() const { return _information; }

    // The name of a Windows exception code ("ACCESS_VIOLATION"); other codes as lower-case hex
    // digits without leading zeros.
    static std::string getExceptionCodeName(std::uint32_t code);

private:
    std::uint32_t _exceptionCode;
    ExceptionInformation _information;
};

// Makes faults on the calling thread reportable; runTranslated turns them into SEHError.
void installStructuredExceptionTranslator();

// Runs body; a fault inside it is thrown here as SEHError. Exceptions of body pass through.
void runTranslated(const std::function<void()>& body);

// Installed for exceptions that leave a function that may not throw (std::terminate): builds
// Error("A bad exception was thrown!", "Unknown", "Unknown"), hands its description to the
// reporter set below (the entry point logs it and starts the error program), and ends the
// process with exit code -1. Throwing from the handler, as a handler of old did, is not allowed
// in C++ and would only abort.
void installUnexpectedHandler();
using UnexpectedReporter = void (*)(const std::string& description);
void setUnexpectedReporter(UnexpectedReporter reporter);

} // namespace VykError
