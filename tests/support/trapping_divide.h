// An integer division the compiler cannot fold or check, so dividing by zero really traps.
#pragma once

namespace VykTest {

__attribute__((noinline, no_sanitize("undefined"))) inline int trappingDivide(int a, int b) {
    volatile int numerator = a;
    volatile int denominator = b;
    volatile int quotient = numerator / denominator;  // kept: the trap is the point
    return quotient;
}

} // namespace VykTest
