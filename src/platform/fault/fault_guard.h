#pragma once
// Processor faults (bad memory access, integer division by zero, illegal instruction, stack
// overflow, ...) caught with signals and reported under the Windows exception codes that the
// game's error reports name.
//
// [x] SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGTRAP handled with sigaction on an alternate signal
//     stack, so that a stack overflow is caught as well
// [x] codes: SIGSEGV 0xC0000005 (0xC00000FD when the address lies in the stack's guard area),
//     SIGBUS 0x80000002 (misaligned) or 0xC0000006, SIGFPE by si_code (integer division
//     0xC0000094, integer overflow 0xC0000095, float 0xC000008C..0xC0000093), SIGILL 0xC000001D
//     (0xC0000096 for privileged instructions), SIGTRAP 0x80000003 or 0x80000004
// [x] the faulting instruction's address (x86-64 and AArch64 machine context; si_addr else)
// [x] the loaded module, segment number and offset of an address (dl_iterate_phdr)
// [ ] throwing from the fault point: see runGuarded
// [ ] faults on other threads: only the thread that runs a guard has its faults reported; any
//     other fault takes the signal's default action (the process ends with a core dump)
//
// Why a jump and not a throw: a C++ exception cannot be thrown portably from a signal handler
// (it needs every frame between the fault and the catch compiled with -fnon-call-exceptions,
// and a fault inside the C library or a driver has no unwind tables at all). So a fault inside
// runGuarded jumps back (siglongjmp) to the guard, which reports it there; the caller then
// throws the game's exception from that point. The frames between the fault and the guard are
// abandoned without running their destructors, which is acceptable for the one guard the game
// has: the entry point's, after which the process logs the fault and ends.

#include <cstdint>
#include <string>

namespace VykPlatform {

struct FaultRecord {
    std::uint32_t code = 0;      // Windows exception code
    std::uintptr_t address = 0;  // the faulting instruction
};

// Installs the handlers and the calling thread's alternate stack; calling it again only adds
// the alternate stack for a new thread.
void installFaultHandlers();

// Runs body(context). Returns true when it ran to its end (or threw: exceptions pass through);
// false when a fault ended it, with the fault in `fault`. Guards nest.
bool runGuarded(void (*body)(void*), void* context, FaultRecord& fault);

template <typename Body>
bool runGuarded(Body& body, FaultRecord& fault) {
    return runGuarded([](void* context) { (*static_cast<Body*>(context))(); }, &body, fault);
}

// The Windows exception code for a signal and its si_code.
std::uint32_t exceptionCodeForSignal(int signal, int signalCode, bool inStackGuard);

// Where an address lies among the loaded modules.
struct ModuleLocation {
    bool inModule = false;       // the address lies within a loaded module's image
    std::string modulePath;      // that module's file, absolute when the system says so
    unsigned segment = 0;        // 1-based number of its loadable segment holding the address
    std::uintptr_t offset = 0;   // bytes from that segment's start
};
ModuleLocation locateAddress(std::uintptr_t address);

} // namespace VykPlatform
