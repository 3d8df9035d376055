/*
 * Turns low-level faults into C++ exceptions and gives the process a last report when an exception
 * escapes everything. A guarded run yields a fault record, which becomes an SEHError whose text is
 * composed on request. The terminate path is separate: it builds a plain Error, passes its text to
 * the registered reporter and ends the process.
 */
#include "core/seh_error.h"

#include "platform/fault/fault_guard.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace VykError {

namespace {

struct CodeName {
    std::uint32_t code;
    const char* name;
};

// Windows exception codes. Codes are unique here, so the order of entries does not affect the
// lookup.
constexpr CodeName kCodeNames[] = {
    {0x80000001u, "GUARD_PAGE"},
    {0x80000002u, "DATATYPE_MISALIGNMENT"},
    {0x80000003u, "BREAKPOINT"},
    {0x80000004u, "SINGLE_STEP"},
    {0xC0000005u, "ACCESS_VIOLATION"},
    {0xC0000006u, "IN_PAGE_ERROR"},
    {0xC0000008u, "INVALID_HANDLE"},
    {0xC000001Du, "ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026u, "INVALID_DISPOSITION"},
    {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Du, "FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "FLT_INEXACT_RESULT"},
    {0xC0000090u, "FLT_INVALID_OPERATION"},
    {0xC0000091u, "FLT_OVERFLOW"},
    {0xC0000092u, "FLT_STACK_CHECK"},
    {0xC0000093u, "FLT_UNDERFLOW"},
    {0xC0000094u, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "INT_OVERFLOW"},
    {0xC0000096u, "PRIV_INSTRUCTION"},
    {0xC00000FDu, "STACK_OVERFLOW"},
};

// While this is null, the terminate path writes to stderr instead.
UnexpectedReporter g_reporter = nullptr;

[[noreturn]] void onUnexpected() {
    // If the reporter itself ends in terminate, the second entry skips the report and goes
    // straight to the exit below.
    static bool reporting = false;  // a fault while reporting must not report again
    if (!reporting) {
        reporting = true;
        const Error error("A bad exception was thrown!", "Unknown", "Unknown");
        if (g_reporter != nullptr)
            g_reporter(error.getDescription());
        else
            std::fprintf(stderr, "%s\n", error.getDescription().c_str());
    }
    // _Exit runs no destructors or atexit handlers and need not flush streams, so buffered output
    // is written out first. A terminate handler must not return.
    std::fflush(nullptr);
    std::_Exit(-1);
}

} // namespace

SEHError::SEHError(std::uint32_t exceptionCode, const ExceptionInformation& exceptionInformation)
    : Error("Unexpected exception! " + getExceptionCodeName(exceptionCode), "Unknown", "Unknown"),
      _exceptionCode(exceptionCode), _information(exceptionInformation) {}

std::string SEHError::getExceptionCodeName(std::uint32_t code) {
    for (const CodeName& entry : kCodeNames) {
        if (entry.code == code)
            return entry.name;
    }
    char digits[16];
    // An unlisted code becomes bare lower-case hex: 0xC0000001 gives "c0000001". Eight digits and
    // the terminator fit the buffer.
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(code));
    return digits;
}

std::string SEHError::getDescription() const {
    // The module is looked up at each call, not when the error is created.
    const VykPlatform::ModuleLocation where = VykPlatform::locateAddress(_information.address);
    char type[64];
    std::snprintf(type, sizeof type, "Type: 0x%08X ", static_cast<unsigned>(_exceptionCode));
    char address[96];
    // Eight digits is a minimum width; a 64-bit address may print up to sixteen, which the buffer
    // still holds.
    std::snprintf(address, sizeof address, "Address: 0x%08llX %04X:%08llX",
                  static_cast<unsigned long long>(_information.address), where.segment,
                  static_cast<unsigned long long>(where.offset));
    const std::string module = where.inModule && !where.modulePath.empty() ? where.modulePath : "Unknown!";
    return "Unexpected exception!\n" + std::string(type) + getExceptionCodeName(_exceptionCode) + "\n" + address +
           "\nModule: " + module;
}

void installStructuredExceptionTranslator() { VykPlatform::installFaultHandlers(); }

void runTranslated(const std::function<void()>& body) {
    std::function<void()> call = body;
    VykPlatform::FaultRecord fault;
    // The throw happens after runGuarded has returned, in ordinary code, so callers can catch a
    // fault like any other exception.
    if (!VykPlatform::runGuarded(call, fault))
        throw SEHError(fault.code, ExceptionInformation{fault.code, fault.address});
}

// Replaces the process-wide terminate handler, which also runs when an exception leaves a noexcept
// function.
void installUnexpectedHandler() { std::set_terminate(onUnexpected); }

void setUnexpectedReporter(UnexpectedReporter reporter) { g_reporter = reporter; }

} // namespace VykError
