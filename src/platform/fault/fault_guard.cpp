/*
 * Runs a function so that a processor fault inside it comes back as a failed call with a code and
 * an address. installFaultHandlers must have run on the thread first; runGuarded then publishes a
 * jump buffer in t_guard, and onFault fills t_fault and jumps to that buffer. This state is
 * thread-local, so a fault finds only the guard of its own thread. locateAddress stands apart: it
 * walks the loaded modules to place an address such as the recorded one.
 */
#include "platform/fault/fault_guard.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <link.h>
#include <pthread.h>
#include <sys/ucontext.h>
#include <unistd.h>

namespace VykPlatform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr std::size_t kAlternateStackSize = 256 * 1024;  // bytes; room for the sanitizers' runtime too
constexpr std::uintptr_t kStackGuardReach = 256 * 1024;  // bytes below the stack still counted as overflow

// The innermost active guard of this thread, or null when none runs. It points into runGuarded's
// frame, so it must be reset before that frame ends.
thread_local sigjmp_buf* t_guard = nullptr;
// Carries the fault across the jump, since siglongjmp itself passes only an int.
thread_local FaultRecord t_fault;
thread_local char* t_alternateStack = nullptr;  // kept reachable for the thread's life
thread_local std::uintptr_t t_stackLow = 0;  // lowest address of this thread's stack

std::uintptr_t instructionAddress(const siginfo_t* info, const void* context) {
    const auto* machine = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    if (machine != nullptr)
        return static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (machine != nullptr)
        return static_cast<std::uintptr_t>(machine->uc_mcontext.pc);
#else
    (void)machine;
#endif
    // Less exact: for a bad memory access, si_addr is the address accessed, not the instruction.
    return reinterpret_cast<std::uintptr_t>(info->si_addr);
}

bool inStackGuard(int signal, const siginfo_t* info) {
    // A low address of 0 means the stack's bounds could not be read; overflows are then reported
    // as plain access violations.
    if (signal != SIGSEGV || t_stackLow == 0)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    // Accepts the lowest stack page and the reach below it. With 4096-byte pages and a stack low
    // of 0x100000, addresses 0xC0000 to 0x100FFF count. Adding the reach to the address avoids an
    // unsigned underflow for a low stack.
    return address < t_stackLow + static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)) &&
           address + kStackGuardReach >= t_stackLow;
}

void onFault(int signal, siginfo_t* info, void* context) {
    if (t_guard == nullptr) {
        // Unguarded: let the default action end the process once this handler returns.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        // The signal is blocked while its handler runs, so this one stays pending and takes the
        // default action on return.
        raise(signal);
        return;
    }
    t_fault.code = exceptionCodeForSignal(signal, info->si_code, inStackGuard(signal, info));
    t_fault.address = instructionAddress(info, context);
    // Also restores the signal mask saved by sigsetjmp. Without that the signal would stay
    // blocked, and a second fault of the same kind would end the process.
    siglongjmp(*t_guard, 1);
}

// After an overflow the normal stack has no room for a handler, so each thread needs its own
// alternate one; sigaltstack applies to the calling thread only.
void installAlternateStack() {
    if (t_alternateStack != nullptr)
        return;
    // Never freed: the kernel may switch to it at any fault while the thread lives.
    t_alternateStack = new char[kAlternateStackSize];
    stack_t stack {};
    stack.ss_sp = t_alternateStack;
    stack.ss_size = kAlternateStackSize;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);

    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* low = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attributes, &low, &size) == 0)
            t_stackLow = reinterpret_cast<std::uintptr_t>(low);
        pthread_attr_destroy(&attributes);
    }
}

struct LocateQuery {
    std::uintptr_t address;
    ModuleLocation* result;
};

// Callback of dl_iterate_phdr: 0 moves on to the next module, and any other value ends the walk.
int visitModule(dl_phdr_info* info, std::size_t, void* data) {
    auto* query = static_cast<LocateQuery*>(data);
    const std::uintptr_t base = info->dlpi_addr;
    // Keeps the unsigned subtraction below from wrapping.
    if (query->address < base)
        return 0;
    const std::uintptr_t relative = query->address - base;
    std::uintptr_t low = UINTPTR_MAX;
    std::uintptr_t high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        low = std::min<std::uintptr_t>(low, segment.p_vaddr);
        high = std::max<std::uintptr_t>(high, segment.p_vaddr + segment.p_memsz);
    }
    // low keeps its start value when the module has no loadable segment. The upper bound is
    // exclusive.
    if (low == UINTPTR_MAX || relative < low || relative >= high)
        return 0;

    ModuleLocation& result = *query->result;
    result.inModule = true;
    result.modulePath = info->dlpi_name != nullptr ? info->dlpi_name : "";
    // The main program is listed with an empty name, so its path is read from /proc.
    if (result.modulePath.empty()) {
        char path[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
        // readlink adds no terminator and cuts long paths silently; a result that fills the buffer
        // may be cut, so it is dropped and the path stays empty.
        if (length > 0 && static_cast<std::size_t>(length) < sizeof path)
            result.modulePath.assign(path, static_cast<std::size_t>(length));
    }
    unsigned number = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        // Counts loadable segments only, not all headers. With segments at 0 (size 0x800) and
        // 0x1000 (size 0x500), relative address 0x1234 gives segment 2, offset 0x234.
        ++number;
        const std::uintptr_t start = segment.p_vaddr;
        const std::uintptr_t size = std::max<std::uintptr_t>(segment.p_memsz, segment.p_filesz);
        if (start <= relative && relative <= start + size) {
            result.segment = number;
            result.offset = relative - start;
            break;
        }
    }
    return 1;
}

} // namespace

void installFaultHandlers() {
    // Comes before the installed check because handlers belong to the whole process but the
    // alternate stack to one thread.
    installAlternateStack();
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

bool runGuarded(void (*body)(void*), void* context, FaultRecord& fault) {
    sigjmp_buf buffer;
    // Kept for nesting, and never changed after sigsetjmp, so its value is still defined after the
    // jump.
    sigjmp_buf* const previous = t_guard;
    // Returns 0 when it saves the context and 1 when onFault jumps back. The second argument asks
    // for the signal mask to be saved too.
    if (sigsetjmp(buffer, 1) != 0) {
        t_guard = previous;
        fault = t_fault;
        return false;
    }
    // Set only once the buffer is filled, as a fault would otherwise jump through an unset one.
    t_guard = &buffer;
    try {
        body(context);
    } catch (...) {
        // An exception leaves this frame too, so the outer guard must be back in place first.
        t_guard = previous;
        throw;
    }
    t_guard = previous;
    return true;
}

std::uint32_t exceptionCodeForSignal(int signal, int signalCode, bool inStackGuardArea) {
    switch (signal) {
    case SIGSEGV:
        return inStackGuardArea ? 0xC00000FDu : 0xC0000005u;
    case SIGBUS:
        return signalCode == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
    case SIGILL:
        return (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG) ? 0xC0000096u : 0xC000001Du;
    case SIGTRAP:
        return signalCode == TRAP_TRACE ? 0x80000004u : 0x80000003u;
    case SIGFPE:
        switch (signalCode) {
        case FPE_INTDIV: return 0xC0000094u;
        case FPE_INTOVF: return 0xC0000095u;
        case FPE_FLTDIV: return 0xC000008Eu;
        case FPE_FLTOVF: return 0xC0000091u;
        case FPE_FLTUND: return 0xC0000093u;
        case FPE_FLTRES: return 0xC000008Fu;
        case FPE_FLTSUB: return 0xC000008Cu;
        default: return 0xC0000090u;  // FPE_FLTINV and anything the kernel adds later
        }
    default:
        return 0xC0000025u;  // not one of ours: reported as a noncontinuable exception
    }
}

ModuleLocation locateAddress(std::uintptr_t address) {
    ModuleLocation result;
    LocateQuery query{address, &result};
    dl_iterate_phdr(visitModule, &query);
    // When no module matches, the defaults remain: inModule false, an empty path and segment 0.
    return result;
}

} // namespace VykPlatform
