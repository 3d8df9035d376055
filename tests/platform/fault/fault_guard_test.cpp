/*
 * Raises real processor faults inside runGuarded and checks that each comes back as false, with a
 * Windows exception code in the FaultRecord. The handlers have to be installed first: the fixture
 * does so before each of its tests, and the death test does it inside its own child process. A
 * body that ends normally gives true, and a C++ exception passes through the guard to the caller.
 * The last tests check the signal-to-code table and the address lookup directly, with no fault
 * raised.
 */
#include "platform/fault/fault_guard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <stdexcept>

using VykPlatform::FaultRecord;

namespace {

// Kept out of the sanitizers' sight: the point is the processor's own trap.
__attribute__((noinline, no_sanitize("undefined")))
int divide(int a, int b) {
    // Volatile operands keep the compiler from working out 7 / 0 itself, so the division really
    // runs.
    volatile int numerator = a;
    volatile int denominator = b;
    volatile int quotient = numerator / denominator;  // kept: the trap is the point
    return quotient;
}

// The address comes through a volatile so the compiler cannot see the bad access.
volatile std::uintptr_t g_badAddress = 16;

__attribute__((noinline, no_sanitize("address", "undefined")))
int readBadAddress() { return *reinterpret_cast<volatile int*>(g_badAddress); }

volatile bool g_keepRecursing = true;

// Each call takes at least 4096 bytes of stack, so the limit is soon reached. The addition after
// the inner call keeps it from being a tail call, which could be turned into a loop that uses no
// stack.
__attribute__((noinline, no_sanitize("address", "undefined")))
int recurse(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (!g_keepRecursing)
        return frame[0];
    return recurse(depth + 1) + frame[0];
}

class FaultGuard : public ::testing::Test {
protected:
    void SetUp() override { VykPlatform::installFaultHandlers(); }
};

} // namespace

TEST_F(FaultGuard, IntegerDivisionByZeroComesBackAsItsCode) {
    FaultRecord fault;
    volatile int result = 0;
    auto body = [&] { result = divide(7, 0); };
    EXPECT_FALSE(VykPlatform::runGuarded(body, fault));
    EXPECT_EQ(fault.code, 0xC0000094u);
    const VykPlatform::ModuleLocation where = VykPlatform::locateAddress(fault.address);
    EXPECT_TRUE(where.inModule);
    // Segments count from 1; 0 is kept for an address found in no module.
    EXPECT_GE(where.segment, 1u);
    // The fault lies in divide(), which is linked into this test program, so the check depends on
    // the name of the executable.
    EXPECT_NE(where.modulePath.find("platform_fault_tests"), std::string::npos) << where.modulePath;
}

TEST_F(FaultGuard, BadReadIsAnAccessViolation) {
    FaultRecord fault;
    auto body = [&] { readBadAddress(); };
    EXPECT_FALSE(VykPlatform::runGuarded(body, fault));
    EXPECT_EQ(fault.code, 0xC0000005u);
}

TEST_F(FaultGuard, StackOverflowIsCaughtOnTheAlternateStack) {
    FaultRecord fault;
    auto body = [&] { recurse(0); };
    EXPECT_FALSE(VykPlatform::runGuarded(body, fault));
    // The system may report this with the same signal as a bad read, so the code shows whether the
    // handler recognised the stack.
    EXPECT_EQ(fault.code, 0xC00000FDu);
}

TEST_F(FaultGuard, CleanRunAndExceptionsPassThrough) {
    FaultRecord fault;
    int calls = 0;
    auto body = [&] { ++calls; };
    EXPECT_TRUE(VykPlatform::runGuarded(body, fault));
    EXPECT_EQ(calls, 1);
    auto thrower = [] { throw std::runtime_error("x"); };
    EXPECT_THROW(VykPlatform::runGuarded(thrower, fault), std::runtime_error);
    // The guard was taken down by the throw: a later guarded fault still comes back.
    auto body2 = [&] { readBadAddress(); };
    EXPECT_FALSE(VykPlatform::runGuarded(body2, fault));
}

TEST_F(FaultGuard, NestedGuardReportsToTheInnermost) {
    FaultRecord outer;
    FaultRecord inner;
    bool innerFaulted = false;
    auto innerBody = [&] { divide(1, 0); };
    auto outerBody = [&] { innerFaulted = !VykPlatform::runGuarded(innerBody, inner); };
    // The inner guard uses up the fault and returns false, after which the outer body ends
    // normally; hence true here.
    EXPECT_TRUE(VykPlatform::runGuarded(outerBody, outer));
    EXPECT_TRUE(innerFaulted);
    EXPECT_EQ(inner.code, 0xC0000094u);
}

// With no guard active the handler must not swallow the fault: the child has to die by SIGSEGV
// itself, as it would with no handler installed.
TEST(FaultGuardDeath, UnguardedFaultTakesTheDefaultAction) {
    EXPECT_EXIT(
        {
            VykPlatform::installFaultHandlers();
            readBadAddress();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

TEST(FaultCodes, SignalsMapToTheWindowsCodes) {
    // code is the signal's si_code, which separates causes that share a signal. stack marks a
    // fault on the stack, which turns SIGSEGV from an access violation into a stack overflow.
    struct Case { int signal; int code; bool stack; std::uint32_t expected; };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, 0xC0000005u}, {SIGSEGV, SEGV_ACCERR, true, 0xC00000FDu},
        {SIGBUS, BUS_ADRALN, false, 0x80000002u},   {SIGBUS, BUS_ADRERR, false, 0xC0000006u},
        {SIGILL, ILL_ILLOPC, false, 0xC000001Du},   {SIGILL, ILL_PRVOPC, false, 0xC0000096u},
        {SIGTRAP, TRAP_BRKPT, false, 0x80000003u},  {SIGTRAP, TRAP_TRACE, false, 0x80000004u},
        {SIGFPE, FPE_INTDIV, false, 0xC0000094u},   {SIGFPE, FPE_INTOVF, false, 0xC0000095u},
        {SIGFPE, FPE_FLTDIV, false, 0xC000008Eu},   {SIGFPE, FPE_FLTOVF, false, 0xC0000091u},
        {SIGFPE, FPE_FLTUND, false, 0xC0000093u},   {SIGFPE, FPE_FLTRES, false, 0xC000008Fu},
        {SIGFPE, FPE_FLTINV, false, 0xC0000090u},   {SIGFPE, FPE_FLTSUB, false, 0xC000008Cu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VykPlatform::exceptionCodeForSignal(c.signal, c.code, c.stack), c.expected)
            << c.signal << "/" << c.code;
}

TEST(FaultLocation, AddressOutsideEveryModuleIsNotFound) {
    const VykPlatform::ModuleLocation where = VykPlatform::locateAddress(16);
    EXPECT_FALSE(where.inModule);
    EXPECT_EQ(where.segment, 0u);
    EXPECT_EQ(where.offset, 0u);
}
